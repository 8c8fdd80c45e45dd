/*
 * Turns a guest's bill card and its companion record into an electronic invoice, writes it as
 * FPR12 XML for the exchange system, reads such a file back, and lists what would keep a document
 * from being issued. fromBill fills the seller from the structure's data and the buyer and lines
 * from the card, then calls computeSummaries, which sets each line's taxable part, the per-rate
 * summaries and the total, and then stampDue. fromBill does not set the number, the progressive or
 * the type, which xml() and fileName() write. Every text written passes through schemaText, and
 * amounts through amount() or unitPrice().
 */
#include "compliance/Invoice.h"

#include "base/Dates.h"
#include "base/Text.h"
#include "base/Translit.h"
#include "billing/BillVat.h"
#include "checks/CheckRules.h"
#include "codes/CodeTables.h"
#include "records/Cliente.h"
#include "records/ClienteExtra.h"
#include "structure/Struttura.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <map>

namespace Invoice {

namespace {

namespace C = ClienteField;
namespace E = ClienteExtraField;

// The police code of Italy on the card; fromBill treats a blank state of residence the same way.
const QString kItaly = QStringLiteral("100000100");
const QString kNamespace = QStringLiteral("http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2");

// The ISO code of the states a buyer most often comes from, by their police code; a buyer of
// another state gives it as the country of the VAT number.
QString isoOfState(const QString &code)
{
    // Keys are matched after trimming. A code missing from the table gives an empty string, which
    // leaves the buyer's country blank for check() to report.
    static const QHash<QString, QString> iso = {
        {"100000100", "IT"}, {"100000201", "AL"}, {"100000202", "AD"}, {"100000203", "AT"}, {"100000206", "BE"},
        {"100000209", "BG"}, {"100000212", "DK"}, {"100000214", "FI"}, {"100000215", "FR"}, {"100000216", "DE"},
        {"100000219", "GB"}, {"100000220", "GR"}, {"100000221", "IE"}, {"100000223", "IS"}, {"100000225", "LI"},
        {"100000226", "LU"}, {"100000227", "MT"}, {"100000229", "MC"}, {"100000231", "NO"}, {"100000232", "NL"},
        {"100000233", "PL"}, {"100000234", "PT"}, {"100000235", "RO"}, {"100000236", "SM"}, {"100000239", "ES"},
        {"100000240", "SE"}, {"100000241", "CH"}, {"100000243", "UA"}, {"100000244", "HU"}, {"100000245", "RU"},
        {"100000246", "VA"}, {"100000247", "EE"}, {"100000248", "LV"}, {"100000249", "LT"}, {"100000250", "HR"},
        {"100000251", "SI"}, {"100000252", "BA"}, {"100000253", "MK"}, {"100000255", "SK"}, {"100000256", "BY"},
        {"100000257", "CZ"}, {"100001000", "RS"}, {"100001001", "ME"}, {"100000315", "CY"}, {"100000351", "TR"},
        {"100000536", "US"}, {"100000509", "CA"}, {"100000605", "BR"}, {"100000602", "AR"}, {"100000606", "CL"},
        {"100000527", "MX"}, {"100000314", "CN"}, {"100000326", "JP"}, {"100000320", "KR"}, {"100000330", "IN"},
        {"100000334", "IL"}, {"100000419", "EG"}, {"100000436", "MA"}, {"100000460", "TN"}, {"100000701", "AU"},
    };
    return iso.value(Text::trimmed(code));
}

// Rounds to two decimals with Amount::round and divides by 100 to get whole cents, then prints the
// sign apart so the remainder is never negative: -105 cents gives "-1.05", and 5 cents gives
// "0.05" through the zero padding.
QString amount(Amount::Units v)
{
    const Amount::Units cents = Amount::round(v, 2) / 100;
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    const qint64 a = qAbs(cents);
    return sign + QStringLiteral("%1.%2").arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}

// Rates are whole percentages: 22 is written 22.00, and the rate 0 of a nature line is written
// 0.00.
QString rateText(int rate) { return QStringLiteral("%1.00").arg(rate); }

// A whole quantity as the schema writes it.
QString quantityText(int q) { return QStringLiteral("%1.00").arg(q); }

} // namespace

// Accepts only the rates 22, 10, 5 and 4, each with no nature, or a code from BillVat's list that
// starts with N, taken as rate 0 with the code as nature. The input is trimmed and uppercased
// first, so " n2.2" gives nature N2.2. Anything else, a blank code or an unlisted rate included,
// gives nullopt, which fromBill records as vatKnown false.
std::optional<Vat> Vat::parse(const QString &code)
{
    const QString c = Text::trimmed(code).toUpper();
    if (c == QLatin1String("22") || c == QLatin1String("10") || c == QLatin1String("5") || c == QLatin1String("4"))
        return Vat{c.toInt(), QString()};
    if (vatCodes().contains(c) && c.startsWith(u'N'))
        return Vat{0, c};
    return std::nullopt;
}

QStringList vatCodes() { return BillVat::codes(); }

// The legal reference written in RiferimentoNormativo of a nature's summary. Every N3 and N6
// sub-code shares one text, and any other code gives an empty string.
QString natureReference(const QString &nature)
{
    if (nature == QLatin1String("N1"))
        return QStringLiteral("Escluse ex art. 15 DPR 633/72");
    if (nature == QLatin1String("N2.1"))
        return QStringLiteral("Non soggette ad IVA ai sensi degli artt. da 7 a 7-septies DPR 633/72");
    if (nature == QLatin1String("N2.2"))
        return QStringLiteral("Non soggette - altri casi (art. 1, c. 54-89, L. 190/2014 per il regime forfettario)");
    if (nature.startsWith(QLatin1String("N3")))
        return QStringLiteral("Non imponibili");
    if (nature == QLatin1String("N4"))
        return QStringLiteral("Esenti ex art. 10 DPR 633/72");
    if (nature == QLatin1String("N5"))
        return QStringLiteral("Regime del margine / IVA non esposta in fattura");
    if (nature.startsWith(QLatin1String("N6")))
        return QStringLiteral("Inversione contabile");
    if (nature == QLatin1String("N7"))
        return QStringLiteral("IVA assolta in altro stato UE");
    return QString();
}

QString schemaDate(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

QString schemaAmount(Amount::Units v) { return amount(v); }

// Brings text to the characters the XML takes, after Translit::toWindows1252Letters. Control
// characters become spaces, Latin-1 characters stay, and the signs in the table are spelled out:
// what reaches the loop as an en dash becomes "-" and a euro sign becomes "EUR". Anything else
// above U+00FF becomes '?'.
QString schemaText(const QString &text)
{
    static const QHash<char16_t, const char *> plain = {
        {u'€', "EUR"}, {u'–', "-"},  {u'—', "-"},          {u'‐', "-"}, {u'‑', "-"}, {u'“', "\""},
        {u'”', "\""},  {u'„', "\""}, {u'‘', "'"},          {u'’', "'"}, {u'‚', "'"}, {u'…', "..."},
        {u'•', "-"},   {u'™', "TM"}, {u'‰', " per mille"}, {u'Š', "S"}, {u'š', "s"}, {u'Ž', "Z"},
        {u'ž', "z"},   {u'Œ', "OE"}, {u'œ', "oe"},         {u'Ÿ', "Y"}, {u'ƒ', "f"}, {u'ˆ', "^"},
        {u'˜', "~"},   {u'‹', "<"},  {u'›', ">"},          {u'†', "+"}, {u'‡', "+"},
    };
    const QString letters = Translit::toWindows1252Letters(text);
    QString out;
    out.reserve(letters.size());
    for (QChar c : letters) {
        const char16_t u = c.unicode();
        // The range 0x7F-0x9F holds no printable character and becomes a space. The final trim
        // removes any such spaces that end up at either end.
        if (u < 0x20 || (u >= 0x7F && u < 0xA0 && !plain.contains(u)))
            out += u' ';
        else if (u <= 0xFF)
            out += c;
        else if (const char *p = plain.value(u, nullptr))
            out += QLatin1String(p);
        else
            out += u'?';
    }
    return Text::trimmed(out);
}

// The payment codes the invoice accepts; paymentName() and check() treat any code not listed here
// as not allowed.
QList<PaymentWay> paymentWays()
{
    return {{"MP01", "Contanti"}, {"MP08", "Carta di pagamento"},
            {"MP05", "Bonifico"}, {"MP02", "Assegno"},
            {"MP12", "RIBA"},     {"MP23", "PagoPA"}};
}

// A linear lookup by exact code. An unknown or blank code gives an empty name, which makes
// fromBill keep the Document's own payment and makes check() report it.
QString paymentName(const QString &code)
{
    for (const PaymentWay &w : paymentWays())
        if (code == QLatin1String(w.code))
            return QString::fromLatin1(w.name);
    return QString();
}

// Applies only under regime RF19. It sums the taxable amount of every rate-0 summary and compares
// its size with StampThreshold, so the negative sums of a credit note count as well. It reads
// d.summaries, so computeSummaries must run first; xml() writes the result as a virtual stamp of
// 2.00.
bool stampDue(const Document &d)
{
    if (d.seller.regimeFiscale != QLatin1String("RF19"))
        return false;
    Amount::Units outside = 0;
    for (const Summary &s : d.summaries)
        if (s.vat.rate == 0)
            outside += s.taxable;
    return qAbs(outside) > StampThreshold;
}

namespace {

constexpr int kAddressWidth = 60;

// An address as the exchange system takes it: at most 60 characters, the house number in a field
// of its own when the whole does not fit, what still does not fit left out at a word.
void fitAddress(Party &p, const QString &whose, QStringList &notices)
{
    // An address that fits in 60 characters after cleaning is left as typed, house number
    // included; xml() cleans it again when writing.
    const QString full = schemaText(p.indirizzo);
    if (full.size() <= kAddressWidth)
        return;
    // Splits a trailing house number that follows a space or comma: "Via Garibaldi, 12/B" gives
    // street "Via Garibaldi" and number "12/B", and "Corso Italia n. 5 A" gives the number "n. 5
    // A". A captured part longer than 8 characters is not taken as a number.
    static const QRegularExpression number(
        QStringLiteral("^(.*?)[ ,]+((?:n\\.? ?)?[0-9]+(?: ?[A-Za-z]|/[A-Za-z0-9]{1,3})?)$"));
    QString street = full;
    const QRegularExpressionMatch m = number.match(full);
    if (m.hasMatch() && m.captured(2).size() <= 8) {
        street = Text::trimmed(m.captured(1));
        p.numeroCivico = m.captured(2);
    }
    if (street.size() > kAddressWidth) {
        // lastIndexOf searches back from position 60, so the cut falls at the last space that
        // keeps the street within 60 characters. A space before position 30, or none at all (-1),
        // would lose too much, so the street is then cut hard at 60. The notice names the part
        // kept, the house number if it was split off, and the part dropped.
        int cut = int(street.lastIndexOf(u' ', kAddressWidth));
        if (cut < kAddressWidth / 2)
            cut = kAddressWidth;
        const QString kept = Text::trimmed(street.left(cut));
        notices << QStringLiteral("L'indirizzo %1 supera i 60 caratteri della fattura elettronica: è scritto "
                                  "\"%2\"%3, senza \"%4\".")
                       .arg(whose, kept,
                            p.numeroCivico.isEmpty() ? QString()
                                                     : QStringLiteral(" con numero civico %1").arg(p.numeroCivico),
                            Text::trimmed(street.mid(cut)));
        street = kept;
    }
    // The street stored here is the cleaned text, so a long address also loses the characters that
    // schemaText changed.
    p.indirizzo = street;
}

} // namespace

// Reads the buyer from the companion record when it holds a company name, else from the card's
// name and home. The VAT identifier comes from the record, else from the card's VAT field. An
// amount that does not parse becomes 0 with readable false, and an unknown VAT code gives vatKnown
// false, so fromBill itself never fails and check() reports these cases. defaultVat applies only
// to lines with no code of their own.
Document fromBill(const TCliente &card, const TClienteExtra &extra, const Structure::Data &s, qint64 cardNumber,
                  const QDate &date, const QString &defaultVat)
{
    Document d;
    d.card = cardNumber;
    d.date = date;
    d.seller.denominazione = s.denominazione;
    d.seller.idPaese = QStringLiteral("IT");
    d.seller.idCodice = s.partitaIva;
    // Left blank when equal to the VAT number, so optional() leaves CodiceFiscale out of the XML.
    d.seller.codiceFiscale = s.codiceFiscale == s.partitaIva ? QString() : s.codiceFiscale.toUpper();
    d.seller.indirizzo = s.indirizzo;
    d.seller.cap = s.cap;
    d.seller.comune = s.comune;
    d.seller.provincia = s.provincia.toUpper();
    d.seller.nazione = QStringLiteral("IT");
    d.seller.regimeFiscale = s.regimeFiscale;
    fitAddress(d.seller, QStringLiteral("della struttura"), d.notices);

    Party &b = d.buyer;
    b.denominazione = extra.get(E::Denominazione);
    d.companyBuyer = !Text::trimmed(b.denominazione).isEmpty();
    if (b.denominazione.isEmpty()) {
        b.nome = card.get(C::Nome);
        b.cognome = card.get(C::Cognome);
    }
    b.idCodice = extra.get(E::IdCodice);
    if (b.idCodice.isEmpty())
        b.idCodice = card.get(C::Iva);
    b.idPaese = extra.get(E::IdPaese).toUpper();
    const QString state = extra.get(E::CodStatoRes);
    // A blank state of residence counts as Italy.
    const bool italian = state.isEmpty() || state == kItaly;
    // The VAT country is derived only when a VAT identifier exists; a foreign state missing from
    // the table leaves it blank.
    if (b.idPaese.isEmpty() && !b.idCodice.isEmpty())
        b.idPaese = italian ? QStringLiteral("IT") : isoOfState(state);
    if (d.companyBuyer) {
        // The company's own data only: the guest's tax code and home are not the buyer's.
        b.codiceFiscale = Text::trimmed(extra.get(E::CodFiscSocieta)).toUpper();
        b.indirizzo = extra.get(E::ViaSocieta);
        b.cap = Text::trimmed(extra.get(E::CapSocieta));
        b.comune = extra.get(E::ComuneSocieta);
        b.nazione = Text::trimmed(extra.get(E::NazioneSocieta)).toUpper();
        // Not typed: the country of the VAT number, else of the card's residence.
        if (b.nazione.isEmpty())
            b.nazione = !b.idPaese.isEmpty() ? b.idPaese : italian ? QStringLiteral("IT") : isoOfState(state);
        b.provincia = b.nazione == QLatin1String("IT") ? Text::trimmed(extra.get(E::ProvSocieta)).toUpper() : QString();
        if (b.idPaese.isEmpty() && !b.idCodice.isEmpty())
            b.idPaese = b.nazione;
    } else {
        b.codiceFiscale = card.get(C::CodFisc).toUpper();
        b.indirizzo = card.get(C::Via);
        b.cap = card.get(C::Cap);
        b.comune = card.get(C::ComuneRes);
        // A foreign resident gets no province, and a state missing from the table falls back to
        // the VAT country, which may also be blank.
        b.provincia = italian ? card.get(C::ProvRes).toUpper() : QString();
        b.nazione = italian ? QStringLiteral("IT") : isoOfState(state);
        if (b.nazione.isEmpty())
            b.nazione = b.idPaese;
    }
    // A blank country also counts as abroad, so it gets the zero postcode and the foreign defaults
    // below.
    const bool abroad = b.nazione != QLatin1String("IT");
    const bool business = !b.idCodice.isEmpty();
    // The schema's postcode is Italian: five digits. A foreign one is written as zeros.
    if (abroad)
        b.cap = QStringLiteral("00000");
    fitAddress(b, d.companyBuyer ? QStringLiteral("della sede della società") : QStringLiteral("del cliente"),
               d.notices);
    // A foreign private person without an Italian tax code: the country of residence and the
    // number of the identity document stand for the identifier the exchange system wants.
    if (abroad && b.codiceFiscale.isEmpty() && b.idCodice.isEmpty() && b.nazione.size() == 2) {
        b.idPaese = b.nazione;
        // Only the first 28 characters of the document number are kept as IdCodice.
        b.idCodice = Text::trimmed(card.get(C::NumDoc)).toUpper().left(28);
    }

    d.pec = Text::trimmed(extra.get(E::Pec));
    d.recipientCode = extra.get(E::CodiceDestinatario).toUpper();
    // A code is chosen only when the record has none. A San Marino buyer with a VAT identifier
    // gets the office's route. Any other foreign buyer gets XXXXXXX, unless it is a private person
    // with a 16-character tax code. Everyone else gets 0000000. For example, a German company gets
    // XXXXXXX and an Italian private person gets 0000000.
    if (d.recipientCode.isEmpty()) {
        if (abroad && b.nazione == QLatin1String("SM") && business)
            d.recipientCode = QStringLiteral("2R4GT08"); // the San Marino office's route
        else if (abroad && !(b.codiceFiscale.size() == 16 && !business))
            d.recipientCode = QStringLiteral("XXXXXXX");
        else
            d.recipientCode = QStringLiteral("0000000");
    }
    if (d.recipientCode != QLatin1String("0000000"))
        d.pec.clear(); // a recipient code wins over the PEC
    // This only warns: the text goes into d.notices, not into check()'s list, so it does not stop
    // the invoice.
    if (!abroad && business && d.recipientCode == QLatin1String("0000000") && d.pec.isEmpty())
        d.notices << QStringLiteral("Il cliente ha la partita IVA ma né il codice destinatario né la PEC: la fattura "
                                    "va con il codice 0000000 e il cliente la trova nel suo cassetto fiscale.");

    // Finds the first two dd/MM/yyyy dates in a description; it is used for lines whose card slot
    // gives no nights.
    static const QRegularExpression twoDates(
        QStringLiteral("([0-9]{2}/[0-9]{2}/[0-9]{4}).*?([0-9]{2}/[0-9]{2}/[0-9]{4})"));
    for (int n = 1; n <= 30; ++n) {
        const QString price = card.get(C::Prezzo(n));
        if (price.isEmpty())
            continue;
        Line l;
        l.number = int(d.lines.size()) + 1;
        l.description = card.get(C::Desc(n));
        const auto gross = Amount::parse(price);
        l.gross = gross.value_or(0);
        const QString code = extra.get(E::Iva(n));
        l.vatCode = code.isEmpty() ? defaultVat : code;
        const auto vat = Vat::parse(l.vatCode);
        l.vatKnown = vat.has_value();
        l.vat = vat.value_or(Vat{});
        const QString qty = Text::trimmed(extra.get(E::Quantita(n)));
        // A quantity that is zero, blank or unreadable keeps the Line's default.
        if (qty.toInt() > 0)
            l.quantity = qty.toInt();
        const int nights = Text::trimmed(extra.get(E::Notti(n))).toInt();
        const auto first = Dates::parse(Text::trimmed(card.get(C::Data(n))));
        const QRegularExpressionMatch m = twoDates.match(l.description);
        // The period runs from the first night to the last: 3 nights from day D end on day D+2.
        if (nights > 0 && first) {
            // A line of the stay: its first and last night.
            l.from = *first;
            l.to = first->addDays(nights - 1);
        } else if (m.hasMatch()) {
            l.from = Dates::parse(m.captured(1)).value_or(QDate());
            l.to = Dates::parse(m.captured(2)).value_or(QDate());
            // A reversed pair in the description is put in order. An unreadable date leaves that
            // end invalid, and xml() then writes no period for the line.
            if (l.from.isValid() && l.to.isValid() && l.from > l.to)
                std::swap(l.from, l.to);
        }
        l.readable = gross.has_value();
        d.lines.append(l);
    }
    // An unreadable deposit counts as 0.
    d.deposit = Amount::parse(card.get(C::Acconto)).value_or(0);
    const QString payment = extra.get(E::ModalitaPagamento);
    // Only a listed payment code replaces the Document's own value.
    if (!paymentName(payment).isEmpty())
        d.payment = payment;
    // The order matters here: stampDue reads the summaries that computeSummaries has just built.
    computeSummaries(d);
    d.stamp = stampDue(d);
    return d;
}

void computeSummaries(Document &d)
{
    std::map<QString, Summary> groups;
    QList<QString> order;
    for (Line &l : d.lines) {
        const QString key = l.vat.code();
        auto it = groups.find(key);
        if (it == groups.end()) {
            it = groups.emplace(key, Summary{l.vat, 0, 0, 0, 0}).first;
            order << key;
        }
        it->second.gross += l.gross;
        constexpr Amount::Units hundred = 100;
        // The gross includes the tax: 110.00 at 10% gives a taxable part of 100.00, and rate 0
        // leaves the gross as it is.
        l.taxable = l.vat.rate == 0 ? l.gross : Amount::round(l.gross * hundred / (hundred + l.vat.rate), 2);
    }
    d.summaries.clear();
    d.total = 0;
    // Rates from the highest down, natures after them, as invoices usually list them.
    std::sort(order.begin(), order.end(), [&](const QString &a, const QString &b) {
        // operator[] here only reads keys that order already holds, so it adds no entry to groups.
        const Vat &x = groups[a].vat, &y = groups[b].vat;
        return x.rate != y.rate ? x.rate > y.rate : x.nature < y.nature;
    });
    for (const QString &key : order) {
        Summary s = groups[key];
        constexpr Amount::Units hundred = 100;
        s.taxable = s.vat.rate == 0 ? s.gross : Amount::round(s.gross * hundred / (hundred + s.vat.rate), 2);
        // The tax is what is left of the gross, so taxable plus tax always gives the gross
        // exactly.
        s.tax = s.gross - s.taxable;
        Amount::Units lines = 0;
        for (const Line &l : d.lines)
            if (l.vat == s.vat)
                lines += l.taxable;
        s.rounding = s.taxable - lines;
        d.summaries.append(s);
        d.total += s.gross;
    }
}

// Up to 99999 the number is zero-padded to five digits, so 42 gives "00042". Past that point the
// count goes on in base 36 from "A0000", because 10·36⁴ is the value of a leading A: 100000 gives
// "A0000", 100001 gives "A0001" and 100036 gives "A0010".
QString progressiveOf(qint64 n)
{
    if (n <= 99999)
        return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
    // Past 99999: five characters of digits and capital letters, after every number.
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    qint64 v = n - 100000 + 36LL * 36 * 36 * 36 * 10; // from "A0000" on
    QString out(5, u'0');
    for (int i = 4; i >= 0; --i, v /= 36)
        out[i] = QLatin1Char(digits[v % 36]);
    return out;
}

// The file name is IT, then the seller's VAT number, then the progressive: with progressive 00042
// the name ends in _00042.xml.
QString fileName(const Document &d) { return QStringLiteral("IT%1_%2.xml").arg(d.seller.idCodice, d.progressive); }

// Writes the document in the FPR12 layout. Only the root element carries the namespace prefix p,
// and every child element is unqualified. optional() leaves out an element whose value is blank,
// while text() writes it even when it is empty, so the fields that check() requires are always
// present.
QByteArray xml(const Document &d)
{
    QByteArray out;
    QXmlStreamWriter x(&out);
    x.setAutoFormatting(true);
    x.setAutoFormattingIndent(2);
    x.writeStartDocument();
    x.writeNamespace(kNamespace, QStringLiteral("p"));
    x.writeStartElement(kNamespace, QStringLiteral("FatturaElettronica"));
    x.writeAttribute(QStringLiteral("versione"), QStringLiteral("FPR12"));
    auto text = [&](const char *name, const QString &value) {
        x.writeTextElement(QLatin1String(name), schemaText(value));
    };
    auto optional = [&](const char *name, const QString &value) {
        if (!Text::trimmed(value).isEmpty())
            text(name, value);
    };
    auto start = [&](const char *name) { x.writeStartElement(QLatin1String(name)); };
    auto end = [&] { x.writeEndElement(); };
    auto idFiscale = [&](const char *name, const QString &country, const QString &code) {
        start(name);
        text("IdPaese", country);
        text("IdCodice", code);
        end();
    };
    auto sede = [&](const Party &p) {
        start("Sede");
        text("Indirizzo", p.indirizzo);
        optional("NumeroCivico", p.numeroCivico);
        text("CAP", p.cap);
        text("Comune", p.comune);
        optional("Provincia", p.provincia);
        text("Nazione", p.nazione);
        end();
    };
    // A company or structure is written by Denominazione; only without one are Nome and Cognome
    // written.
    auto anagrafica = [&](const Party &p) {
        start("Anagrafica");
        if (!p.denominazione.isEmpty()) {
            text("Denominazione", p.denominazione);
        } else {
            text("Nome", p.nome);
            text("Cognome", p.cognome);
        }
        end();
    };

    start("FatturaElettronicaHeader");
    start("DatiTrasmissione");
    // The structure transmits for itself, so the transmitter's identifier is the seller's VAT
    // number.
    idFiscale("IdTrasmittente", d.seller.idPaese, d.seller.idCodice);
    text("ProgressivoInvio", d.progressive);
    text("FormatoTrasmissione", QStringLiteral("FPR12"));
    text("CodiceDestinatario", d.recipientCode);
    optional("PECDestinatario", d.pec);
    end();
    start("CedentePrestatore");
    start("DatiAnagrafici");
    idFiscale("IdFiscaleIVA", d.seller.idPaese, d.seller.idCodice);
    optional("CodiceFiscale", d.seller.codiceFiscale);
    anagrafica(d.seller);
    text("RegimeFiscale", d.seller.regimeFiscale);
    end();
    sede(d.seller);
    end();
    start("CessionarioCommittente");
    start("DatiAnagrafici");
    // The IdFiscaleIVA block is written only when the buyer has an identifier; otherwise
    // CodiceFiscale alone identifies the buyer.
    if (!d.buyer.idCodice.isEmpty())
        idFiscale("IdFiscaleIVA", d.buyer.idPaese, d.buyer.idCodice);
    optional("CodiceFiscale", d.buyer.codiceFiscale);
    anagrafica(d.buyer);
    end();
    sede(d.buyer);
    end();
    end(); // header

    start("FatturaElettronicaBody");
    start("DatiGenerali");
    start("DatiGeneraliDocumento");
    text("TipoDocumento", d.type);
    text("Divisa", QStringLiteral("EUR"));
    text("Data", schemaDate(d.date));
    text("Numero", d.number);
    // The stamp amount is a fixed 2.00; d.stamp comes from stampDue or from a file read back.
    if (d.stamp) {
        start("DatiBollo");
        text("BolloVirtuale", QStringLiteral("SI"));
        text("ImportoBollo", QStringLiteral("2.00"));
        end();
    }
    text("ImportoTotaleDocumento", amount(d.total));
    end();
    // Written only for a document that refers to another one, as a credit note must.
    if (!d.refersTo.isEmpty()) {
        start("DatiFattureCollegate");
        text("IdDocumento", d.refersTo);
        if (d.refersToDate.isValid())
            text("Data", schemaDate(d.refersToDate));
        end();
    }
    end(); // DatiGenerali
    start("DatiBeniServizi");
    for (const Line &l : d.lines) {
        start("DettaglioLinee");
        text("NumeroLinea", QString::number(l.number));
        // An empty description is written as "-", so the element never goes out empty.
        text("Descrizione", l.description.isEmpty() ? QStringLiteral("-") : l.description);
        text("Quantita", quantityText(l.quantity));
        if (l.from.isValid() && l.to.isValid()) {
            text("DataInizioPeriodo", schemaDate(l.from));
            text("DataFinePeriodo", schemaDate(l.to));
        }
        // The unit price is the taxable part divided by the quantity, with up to eight decimals,
        // while the line total is the taxable part itself.
        text("PrezzoUnitario", unitPrice(l.taxable, l.quantity));
        text("PrezzoTotale", amount(l.taxable));
        text("AliquotaIVA", rateText(l.vat.rate));
        optional("Natura", l.vat.nature);
        end();
    }
    for (const Summary &s : d.summaries) {
        start("DatiRiepilogo");
        text("AliquotaIVA", rateText(s.vat.rate));
        optional("Natura", s.vat.nature);
        // Arrotondamento is written only when the summary differs from the sum of its lines.
        if (s.rounding != 0)
            text("Arrotondamento", amount(s.rounding));
        text("ImponibileImporto", amount(s.taxable));
        text("Imposta", amount(s.tax));
        // A rated summary states that the VAT is due at once (I); a nature summary gives its legal
        // reference instead.
        if (s.vat.nature.isEmpty())
            text("EsigibilitaIVA", QStringLiteral("I"));
        else
            text("RiferimentoNormativo", natureReference(s.vat.nature));
        end();
    }
    end(); // DatiBeniServizi
    // Only an invoice of type TD01 carries payment data, so a credit note has none.
    if (d.type == QLatin1String("TD01")) {
        // Paid at once, in the way chosen, of what the deposit left to pay.
        start("DatiPagamento");
        text("CondizioniPagamento", QStringLiteral("TP02"));
        start("DettaglioPagamento");
        text("ModalitaPagamento", d.payment);
        // A deposit larger than the total would make this amount negative; check() reports that
        // case.
        text("ImportoPagamento", amount(d.total - d.deposit));
        end();
        end();
    }
    end(); // body
    x.writeEndElement();
    x.writeEndDocument();
    return out;
}

// Reads back a file written by xml(). A stack of open element names gives each text node its
// element and parent, and the pointers party, line and summary mark the block being read. Text is
// matched by priority: inside a line, then inside a summary, then inside a party, then the
// document-level elements. Returns nullopt when the XML is malformed or has no Numero. What the
// file does not hold, such as the company flag, the lines' gross or the credit note's reference,
// keeps the Document's defaults.
std::optional<Document> fromXml(const QByteArray &bytes)
{
    Document d;
    QXmlStreamReader x(bytes);
    QStringList path;
    Party *party = nullptr;
    Line *line = nullptr;
    Summary *summary = nullptr;
    std::optional<Amount::Units> paid;
    // The schema writes a decimal point, which is changed to a comma before Amount::parse; an
    // unreadable amount gives 0.
    auto amountOf = [](const QString &t) { return Amount::parse(QString(t).replace(u'.', u',')).value_or(0); };
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const QString name = x.name().toString();
            path << name;
            if (name == QLatin1String("CedentePrestatore"))
                party = &d.seller;
            else if (name == QLatin1String("CessionarioCommittente"))
                party = &d.buyer;
            else if (name == QLatin1String("DettaglioLinee")) {
                d.lines.append(Line{});
                // This pointer into d.lines is cleared at the element's end, before the next
                // append, so it is never used after another line is added; the summary pointer
                // follows the same rule.
                line = &d.lines.last();
            } else if (name == QLatin1String("DatiRiepilogo")) {
                d.summaries.append(Summary{Vat{0, QString()}, 0, 0, 0, 0});
                summary = &d.summaries.last();
            }
            continue;
        }
        if (x.isEndElement()) {
            const QString name = path.isEmpty() ? QString() : path.takeLast();
            if (name == QLatin1String("CedentePrestatore") || name == QLatin1String("CessionarioCommittente"))
                party = nullptr;
            else if (name == QLatin1String("DettaglioLinee"))
                line = nullptr;
            else if (name == QLatin1String("DatiRiepilogo"))
                summary = nullptr;
            continue;
        }
        // Only non-blank text inside some element is read, so the indentation between elements is
        // skipped.
        if (!x.isCharacters() || x.isWhitespace() || path.isEmpty())
            continue;
        const QString name = path.last(), t = x.text().toString();
        const QString parent = path.size() > 1 ? path[path.size() - 2] : QString();
        if (line) {
            if (name == QLatin1String("NumeroLinea"))
                line->number = t.toInt();
            else if (name == QLatin1String("Descrizione"))
                line->description = t;
            else if (name == QLatin1String("DataInizioPeriodo"))
                line->from = QDate::fromString(t, Qt::ISODate);
            else if (name == QLatin1String("DataFinePeriodo"))
                line->to = QDate::fromString(t, Qt::ISODate);
            else if (name == QLatin1String("PrezzoTotale"))
                line->taxable = amountOf(t);
            else if (name == QLatin1String("Quantita"))
                line->quantity = qMax(1, int(amountOf(t) / Amount::PerEuro));
            else if (name == QLatin1String("AliquotaIVA"))
                line->vat.rate = int(amountOf(t) / Amount::PerEuro);
            else if (name == QLatin1String("Natura"))
                line->vat.nature = t;
        } else if (summary) {
            if (name == QLatin1String("AliquotaIVA"))
                summary->vat.rate = int(amountOf(t) / Amount::PerEuro);
            else if (name == QLatin1String("Natura"))
                summary->vat.nature = t;
            else if (name == QLatin1String("Arrotondamento"))
                summary->rounding = amountOf(t);
            else if (name == QLatin1String("ImponibileImporto"))
                summary->taxable = amountOf(t);
            else if (name == QLatin1String("Imposta"))
                summary->tax = amountOf(t);
        } else if (party) {
            // Only the identifier inside IdFiscaleIVA is taken; the transmitter's identifier lies
            // outside any party and is not read here.
            if (parent == QLatin1String("IdFiscaleIVA") && name == QLatin1String("IdPaese"))
                party->idPaese = t;
            else if (parent == QLatin1String("IdFiscaleIVA") && name == QLatin1String("IdCodice"))
                party->idCodice = t;
            else if (name == QLatin1String("CodiceFiscale"))
                party->codiceFiscale = t;
            else if (name == QLatin1String("Denominazione"))
                party->denominazione = t;
            else if (name == QLatin1String("Nome"))
                party->nome = t;
            else if (name == QLatin1String("Cognome"))
                party->cognome = t;
            else if (name == QLatin1String("RegimeFiscale"))
                party->regimeFiscale = t;
            else if (name == QLatin1String("Indirizzo"))
                party->indirizzo = t;
            else if (name == QLatin1String("NumeroCivico"))
                party->numeroCivico = t;
            else if (name == QLatin1String("CAP"))
                party->cap = t;
            else if (name == QLatin1String("Comune"))
                party->comune = t;
            else if (name == QLatin1String("Provincia"))
                party->provincia = t;
            else if (name == QLatin1String("Nazione"))
                party->nazione = t;
        } else if (name == QLatin1String("CodiceDestinatario")) {
            d.recipientCode = t;
        } else if (name == QLatin1String("PECDestinatario")) {
            d.pec = t;
        } else if (parent == QLatin1String("DatiGeneraliDocumento")) {
            if (name == QLatin1String("TipoDocumento"))
                d.type = t;
            else if (name == QLatin1String("Data"))
                d.date = QDate::fromString(t, Qt::ISODate);
            else if (name == QLatin1String("Numero"))
                d.number = t;
            else if (name == QLatin1String("ImportoTotaleDocumento"))
                d.total = amountOf(t);
        } else if (name == QLatin1String("ProgressivoInvio")) {
            d.progressive = t;
        } else if (name == QLatin1String("ModalitaPagamento")) {
            d.payment = t;
        } else if (name == QLatin1String("ImportoPagamento")) {
            paid = amountOf(t);
        } else if (name == QLatin1String("BolloVirtuale")) {
            d.stamp = t == QLatin1String("SI");
        }
    }
    if (x.hasError() || d.number.isEmpty())
        return std::nullopt;
    // Each summary's gross is rebuilt as taxable plus tax, the same split that computeSummaries
    // makes.
    for (Summary &s : d.summaries)
        s.gross = s.taxable + s.tax;
    // The deposit is whatever ImportoPagamento leaves of the total; a file with no payment block,
    // such as a credit note, keeps the default deposit.
    if (paid)
        d.deposit = d.total - *paid;
    return d;
}

// Returns the problems found as Italian messages, one per problem, in a fixed order: seller,
// buyer, lines and sums, payment, then dates and references. An empty list means nothing was
// found. lastDate is the date of the last invoice issued, and an invalid one skips that test. Only
// the Document is read, so a document built by fromBill and one read by fromXml are tested the
// same way.
QStringList check(const Document &d, const QDate &today, const QDate &lastDate)
{
    QStringList out;
    auto need = [&](const QString &value, const QString &what) {
        if (Text::trimmed(value).isEmpty())
            out << QStringLiteral("Manca %1.").arg(what);
    };
    // The seller: the structure's data.
    need(d.seller.denominazione, QStringLiteral("la denominazione della struttura (Dati della struttura)"));
    if (!PartitaIvaCheck::isValid(d.seller.idCodice))
        out << QStringLiteral("La partita IVA della struttura (Dati della struttura) manca o non è corretta.");
    need(d.seller.regimeFiscale, QStringLiteral("il regime fiscale della struttura (Dati della struttura)"));
    need(d.seller.indirizzo, QStringLiteral("l'indirizzo della struttura (Dati della struttura)"));
    // The seller's postcode is tested only for its length, while an Italian buyer's postcode must
    // be five digits.
    if (d.seller.cap.size() != 5)
        out << QStringLiteral("Il CAP della struttura (Dati della struttura) deve essere di cinque cifre.");
    need(d.seller.comune, QStringLiteral("il comune della struttura (Dati della struttura)"));
    // The buyer.
    if (d.buyer.denominazione.isEmpty() && (d.buyer.nome.isEmpty() || d.buyer.cognome.isEmpty()))
        out << QStringLiteral("Il cliente deve avere la denominazione (se è un'azienda) oppure nome e cognome.");
    if (d.buyer.codiceFiscale.isEmpty() && d.buyer.idCodice.isEmpty() && d.buyer.nazione == QLatin1String("IT"))
        out << QStringLiteral("Il cliente deve avere il codice fiscale o la partita IVA.");
    if (!d.buyer.idCodice.isEmpty() && d.buyer.idPaese == QLatin1String("IT")
        && !PartitaIvaCheck::isValid(d.buyer.idCodice))
        out << QStringLiteral("La partita IVA del cliente non è corretta.");
    if (!d.buyer.idCodice.isEmpty() && d.buyer.idPaese.size() != 2)
        out << QStringLiteral("Manca il paese della partita IVA del cliente (due lettere, per esempio DE).");
    // An 11-character tax code is tested with the VAT-number rule; any other length goes to the
    // personal tax-code test.
    if (!d.buyer.codiceFiscale.isEmpty() && d.buyer.nazione == QLatin1String("IT")
        && !(d.buyer.codiceFiscale.size() == 11 ? PartitaIvaCheck::isValid(d.buyer.codiceFiscale)
                                                : CodFiscCheck::isValid(d.buyer.codiceFiscale)))
        out << QStringLiteral("Il codice fiscale del cliente non è corretto.");
    if (d.companyBuyer) {
        need(d.buyer.indirizzo, QStringLiteral("l'indirizzo della sede della società (Sede: via e numero civico)"));
        need(d.buyer.comune, QStringLiteral("il comune della sede della società"));
        if (d.buyer.nazione == QLatin1String("IT"))
            need(d.buyer.provincia, QStringLiteral("la provincia della sede della società"));
    } else {
        need(d.buyer.indirizzo, QStringLiteral("l'indirizzo del cliente (Via)"));
        need(d.buyer.comune, QStringLiteral("il comune di residenza del cliente"));
    }
    if (d.buyer.nazione.size() != 2)
        out << QStringLiteral("Manca lo stato di residenza del cliente come codice di due lettere: indicarlo come "
                              "paese della partita IVA.");
    if (d.buyer.nazione == QLatin1String("IT")
        && !QRegularExpression(QStringLiteral("^[0-9]{5}$")).match(d.buyer.cap).hasMatch())
        out << (d.companyBuyer ? QStringLiteral("Il CAP della sede della società deve essere di cinque cifre.")
                               : QStringLiteral("Il CAP del cliente deve essere di cinque cifre."));
    if (d.recipientCode.size() != 7)
        out << QStringLiteral("Il codice destinatario deve essere di sette caratteri.");
    if (d.buyer.nazione != QLatin1String("IT") && d.buyer.nazione.size() == 2 && d.buyer.codiceFiscale.isEmpty()
        && d.buyer.idCodice.isEmpty())
        out << QStringLiteral("Per un cliente straniero senza codice fiscale né partita IVA serve il numero del "
                              "documento d'identità (campo Numero documento della scheda): la fattura lo indica "
                              "come identificativo.");
    // The lines and their sums.
    if (d.lines.isEmpty())
        out << QStringLiteral("Il conto non ha righe con un importo.");
    for (const Line &l : d.lines) {
        if (!l.readable)
            out << QStringLiteral("L'importo della riga %1 non è leggibile.").arg(l.number);
        // With an unknown code the rate and nature mean nothing, so the line's other VAT tests are
        // skipped.
        if (!l.vatKnown) {
            out << QStringLiteral(
                       "Riga %1: il codice IVA \"%2\" non è tra quelli ammessi (22, 10, 5, 4 o una natura da "
                       "N1 a N7 con il suo dettaglio, per esempio N2.2): sceglierlo nel conto.")
                       .arg(l.number)
                       .arg(l.vatCode);
            continue;
        }
        if (d.seller.regimeFiscale == QLatin1String("RF19") && l.vat.rate > 0)
            out << QStringLiteral("Riga %1: la struttura è in regime forfettario e non applica l'IVA: indicare la "
                                  "natura N2.2 al posto dell'aliquota %2%.")
                       .arg(l.number)
                       .arg(l.vat.rate);
        // Rate 0 and a nature must go together: the message appears when exactly one of "rate is
        // 0" and "nature given" holds.
        if ((l.vat.rate == 0) != !l.vat.nature.isEmpty())
            out << QStringLiteral("Riga %1: la natura va indicata solo con l'aliquota 0 e sempre con essa.")
                       .arg(l.number);
    }
    Amount::Units summaries = 0;
    for (const Summary &s : d.summaries) {
        Amount::Units taxable = 0;
        for (const Line &l : d.lines)
            if (l.vat == s.vat)
                taxable += l.taxable;
        // Re-tests the rule computeSummaries keeps: the lines' taxable parts plus the rounding
        // must equal the summary's taxable part. A file read back whose lines disagree with its
        // summary fails here.
        if (taxable + s.rounding != s.taxable)
            out << QStringLiteral("Il riepilogo dell'aliquota %1 non corrisponde alle sue righe.").arg(s.vat.code());
        // The tax may differ from rate times taxable by at most one cent (PerEuro/100), because
        // computeSummaries derives it by subtraction: 24.59 at 22% gives 5.4098, which rounds to
        // 5.41.
        if (s.vat.rate > 0 && qAbs(s.tax - Amount::round(s.taxable * s.vat.rate / 100, 2)) > Amount::PerEuro / 100)
            out << QStringLiteral("L'imposta dell'aliquota %1 non è calcolata sull'imponibile.").arg(s.vat.code());
        summaries += s.taxable + s.tax;
    }
    // This is an exact comparison: the total must be the sum of every summary's taxable part plus
    // tax.
    if (summaries != d.total)
        out << QStringLiteral("Il totale del documento non corrisponde ai riepiloghi.");
    if (d.type == QLatin1String("TD01") && d.deposit > d.total)
        out << QStringLiteral(
                   "L'acconto (%1 euro) è maggiore del totale del conto (%2 euro): correggerlo nella scheda.")
                   .arg(amount(d.deposit).replace(u'.', u','), amount(d.total).replace(u'.', u','));
    if (paymentName(d.payment).isEmpty())
        out << QStringLiteral("La modalità di pagamento \"%1\" non è tra quelle ammesse.").arg(d.payment);
    // Dates and numbers.
    if (d.date > today)
        out << QStringLiteral("La data della fattura (%1) è successiva a oggi.").arg(Dates::format(d.date));
    // An invoice may not be dated before the last one issued; an invalid lastDate skips this test.
    if (lastDate.isValid() && d.date < lastDate)
        out << QStringLiteral("La data della fattura (%1) è precedente a quella dell'ultima fattura emessa (%2).")
                   .arg(Dates::format(d.date), Dates::format(lastDate));
    if (d.type == QLatin1String("TD04") && d.refersTo.isEmpty())
        out << QStringLiteral("La nota di credito deve indicare la fattura a cui si riferisce.");
    return out;
}

} // namespace Invoice

namespace Invoice {

// Divides the taxable part by the quantity, which is at least 1, to eight decimals. Half the
// divisor is added before the integer division, so ties round away from zero. Trailing zeros are
// then dropped, but two decimals are always kept: 100.00 over 3 gives 33.33333333, 50.00 over 2
// gives 25.00, and 12.5 over 1 gives 12.50.
QString unitPrice(Amount::Units taxable, int quantity)
{
    const qint64 q = qMax(1, quantity);
    // In hundred-millionths of a euro, half away from zero.
    const qint64 scaled = taxable * 10000;
    const qint64 v = (scaled >= 0 ? scaled + q / 2 : scaled - q / 2) / q;
    const QString sign = v < 0 ? QStringLiteral("-") : QString();
    const qint64 a = qAbs(v);
    QString decimals = QStringLiteral("%1").arg(a % 100000000, 8, 10, QLatin1Char('0'));
    while (decimals.size() > 2 && decimals.endsWith(u'0'))
        decimals.chop(1);
    return sign + QString::number(a / 100000000) + u'.' + decimals;
}

} // namespace Invoice
