// The electronic invoice of a hand-made bill: its exact XML, valid against the official schema;
// the amounts per rate; the texts the schema allows; the exchange system's rules; numbering and
// the register, the credit note.
#include "InvoiceRecords.h"
#include "base/Dates.h"
#include "base/RecordFile.h"
#include "compliance/Invoice.h"
#include "compliance/InvoiceRegister.h"
#include "compliance/InvoiceSchema.h"
#include "compliance/Invoicing.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace InvoiceRecords;

// Builds invoices with Invoice::fromBill from the card pair returned by bill() and the hotel()
// settings, then checks the document's lines and summaries, the bytes of Invoice::xml,
// InvoiceSchema's validation and explanations, and the findings of Invoice::check for a given
// today and last invoice date. Invoicing::issue and creditNote run against a TempProgramFolder
// filled by prepare(): they number the documents, write XML under Fatture_Elettroniche and add
// entries to Registro_Fatture.pro. Most tests alter one field of bill()'s records, or of the built
// document, to reach a single case. Data-driven tests pair a _data table with a function that
// applies its change by name.
class TestInvoice : public QObject {
    Q_OBJECT
private slots:
    void billInvoiceBytesAndSchema();
    void amountsPerRate();
    void schemaTexts_data();
    void schemaTexts();
    void schemaRefusesWhatItCannotHold();
    void refusals_data();
    void refusals();
    void numberingAcrossTheYearAndAfterARefusal();
    void creditNoteCancelsAnInvoice();
    void buyers_data();
    void buyers();
    void vatCodesOutsideTheList_data();
    void vatCodesOutsideTheList();
    void flatRateStampDuty();
    void staysDepositAndPayment();
    void schemaFindingsToldAsFields();

private:
    // Returns an empty array when the file can't be opened, so a missing expected file fails the
    // comparison instead of stopping the run.
    static QByteArray expected(const char *name)
    {
        QFile f(QStringLiteral(LUNARESCA_TEST_DATA "/") + QLatin1String(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

namespace {

// Dated 04/03/2026. Number and progressive are set by hand, with progressive 1 giving the _00001
// file name.
Invoice::Document document()
{
    const auto [card, extra] = bill();
    Invoice::Document d = Invoice::fromBill(card, extra, hotel(), 7, QDate(2026, 3, 4));
    d.number = QStringLiteral("12/2026");
    d.progressive = Invoice::progressiveOf(1);
    return d;
}

// A folder with the structure's data and one guest card (number 1) with the bill.
void prepare(TempProgramFolder &dir, const TCliente &card, const TClienteExtra &extra)
{
    // Struttura.ini, Clienti.pro and its companion, each holding exactly one record, so the card
    // is number 1 for Invoicing::issue.
    QVERIFY(Structure::save(dir.file(QStringLiteral("Struttura.ini")), hotel()));
    dir.write(QStringLiteral("Clienti.pro"), QByteArray(card.bytes.data(), TCliente::Size));
    dir.write(QStringLiteral("Clienti_Extra.pro"), QByteArray(extra.bytes.data(), TClienteExtra::Size));
}

} // namespace

void TestInvoice::billInvoiceBytesAndSchema()
{
    const QByteArray xml = Invoice::xml(document());
    // With LUNARESCA_WRITE_EXPECTED set, the current XML is first written over the expected file,
    // so the byte comparison then passes by construction.
    if (qEnvironmentVariableIsSet("LUNARESCA_WRITE_EXPECTED")) {
        QFile f(QStringLiteral(LUNARESCA_TEST_DATA "/IT01234567897_00001.xml"));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(xml) == xml.size());
    }
    QCOMPARE(xml, expected("IT01234567897_00001.xml"));
    // An empty list means the XML is valid.
    QCOMPARE(InvoiceSchema::validate(xml), QStringList());
    QCOMPARE(Invoice::fileName(document()), QStringLiteral("IT01234567897_00001.xml"));
    // A null last date means no earlier invoice to compare against.
    QCOMPARE(Invoice::check(document(), QDate(2026, 3, 4), QDate()), QStringList());
}

void TestInvoice::amountsPerRate()
{
    const Invoice::Document d = document();
    // 330,00 + 12,50 at 10 %: 342,50 -> 311,36 taxable, 31,14 tax; 244,00 at 22 %: 200,00 and
    // 44,00; 22,50 outside VAT. The lines at 10 % round to 300,00 + 11,36: no rounding left.
    QCOMPARE(d.summaries.size(), 3);
    auto money = [](Amount::Units v) { return Invoice::schemaAmount(v); };
    QCOMPARE(d.summaries[0].vat.code(), QStringLiteral("22"));
    QCOMPARE(money(d.summaries[0].taxable), QStringLiteral("200.00"));
    QCOMPARE(money(d.summaries[0].tax), QStringLiteral("44.00"));
    QCOMPARE(d.summaries[1].vat.code(), QStringLiteral("10"));
    QCOMPARE(money(d.summaries[1].taxable), QStringLiteral("311.36"));
    QCOMPARE(money(d.summaries[1].tax), QStringLiteral("31.14"));
    // 311,36 + 31,14 is exactly 342,50, so nothing is left for Arrotondamento.
    QCOMPARE(money(d.summaries[1].rounding), QStringLiteral("0.00"));
    QCOMPARE(d.summaries[2].vat.code(), QStringLiteral("N1"));
    QCOMPARE(money(d.summaries[2].taxable), QStringLiteral("22.50"));
    // 200,00 + 44,00 + 311,36 + 31,14 + 22,50 = 609,00.
    QCOMPARE(money(d.total), QStringLiteral("609.00")); // the bill's total to the cent
    // The first line's stay dates are taken from the bill, from 01/03/2026 to 04/03/2026.
    QCOMPARE(d.lines[0].from, QDate(2026, 3, 1));
    QCOMPARE(d.lines[0].to, QDate(2026, 3, 4));
    // Three lines of 0,10 at 10 %: each 0,09 without VAT, the group 0,27: no rounding.
    Invoice::Document small;
    for (int i = 0; i < 3; ++i)
        small.lines.append(
            {i + 1, QStringLiteral("x"), {}, {}, 1000, Invoice::Vat{10, {}}, 0, true, QStringLiteral("10"), true});
    // computeSummaries fills the summaries from the lines alone.
    Invoice::computeSummaries(small);
    // 0,30 / 1,10 = 0,2727 rounds to 0,27, and each line's 0,0909 rounds to 0,09; three of them
    // are also 0,27, so no rounding is needed.
    QCOMPARE(money(small.summaries[0].taxable), QStringLiteral("0.27"));
    QCOMPARE(money(small.summaries[0].tax), QStringLiteral("0.03"));
    QCOMPARE(money(small.summaries[0].rounding), QStringLiteral("0.00"));
    // Lines that miss the group's taxable by rounding: three of 0,10 at 22 % are 0,08 each
    // without VAT (0,24), the group 0,30 is 0,25: the cent goes into Arrotondamento.
    Invoice::Document odd;
    for (int i = 0; i < 3; ++i)
        odd.lines.append(
            {i + 1, QStringLiteral("x"), {}, {}, 1000, Invoice::Vat{22, {}}, 0, true, QStringLiteral("22"), true});
    Invoice::computeSummaries(odd);
    QCOMPARE(money(odd.lines[0].taxable), QStringLiteral("0.08"));
    // 0,10 / 1,22 = 0,082 rounds to 0,08 per line, 0,24 in all, while 0,30 / 1,22 = 0,246 rounds
    // to 0,25: the 0,01 gap is the rounding.
    QCOMPARE(money(odd.summaries[0].taxable), QStringLiteral("0.25"));
    QCOMPARE(money(odd.summaries[0].rounding), QStringLiteral("0.01"));
    QCOMPARE(money(odd.summaries[0].tax), QStringLiteral("0.05"));
    const QStringList sums = Invoice::check(odd, QDate::currentDate(), QDate());
    // check() accepts the group, because its rounding accounts for the gap with its lines.
    QVERIFY(!sums.contains(QStringLiteral("Il riepilogo dell'aliquota 22 non corrisponde alle sue righe.")));
}

void TestInvoice::schemaTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    // Each row pairs a text with what schemaText must make of it.
    QTest::newRow("euro") << "Minibar 20 €"
                          << "Minibar 20 EUR";
    QTest::newRow("dashes and quotes") << "Sala “Blu” – mezza giornata…"
                                       << "Sala \"Blu\" - mezza giornata...";
    // Letters in Latin-1 stay as they are.
    QTest::newRow("Latin-1 stays") << "Caffè e brioche"
                                   << "Caffè e brioche";
    // Letters outside Latin-1 lose their mark, while those already in Latin-1 stay.
    QTest::newRow("letters outside") << "Łukaszewicz Šťastný"
                                     << "Lukaszewicz Stastný";
    // Tabs and line breaks become single spaces.
    QTest::newRow("control characters") << "Riga\tuno\ndue"
                                        << "Riga uno due";
    // A character with no Latin form becomes one '?' each.
    QTest::newRow("nothing Latin") << "東京"
                                   << "??";
}

void TestInvoice::schemaTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(Invoice::schemaText(text), written);
}

void TestInvoice::schemaRefusesWhatItCannotHold()
{
    QByteArray xml = Invoice::xml(document());
    QVERIFY(InvoiceSchema::validate(xml).isEmpty());
    // A character schemaText would have replaced, put straight into the XML, makes validation
    // fail.
    xml.replace("<Descrizione>Minibar</Descrizione>", "<Descrizione>Minibar \xE2\x82\xAC</Descrizione>");
    QVERIFY(!InvoiceSchema::validate(xml).isEmpty());
    QByteArray noNumber = Invoice::xml(document());
    noNumber.replace("<Numero>12/2026</Numero>", "");
    const QStringList problems = InvoiceSchema::validate(noNumber);
    QVERIFY(!problems.isEmpty());
    // With the number removed, the first finding starts with "riga ", locating the problem in the
    // XML.
    QVERIFY2(problems.first().startsWith(QStringLiteral("riga ")), qPrintable(problems.first()));
}

void TestInvoice::refusals_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");
    // Each change names an alteration made in refusals(), and reason is one of the findings
    // check() must then give.
    QTest::newRow("buyer without tax code or VAT") << "nocodes"
                                                   << "Il cliente deve avere il codice fiscale o la partita IVA.";
    QTest::newRow("nature with a rate") << "nature"
                                        << "Riga 2: la natura va indicata solo con l'aliquota 0 e sempre con essa.";
    QTest::newRow("summary off its lines") << "summary"
                                           << "Il riepilogo dell'aliquota 22 non corrisponde alle sue righe.";
    QTest::newRow("total off the summaries") << "total"
                                             << "Il totale del documento non corrisponde ai riepiloghi.";
    QTest::newRow("date in the future") << "future"
                                        << "La data della fattura (05/03/2026) è successiva a oggi.";
    QTest::newRow("date before the last invoice")
        << "before"
        << "La data della fattura (04/03/2026) è precedente a quella dell'ultima fattura emessa (10/03/2026).";
    QTest::newRow("seller without VAT")
        << "seller"
        << "La partita IVA della struttura (Dati della struttura) manca o non è corretta.";
    QTest::newRow("unreadable amount") << "amount"
                                       << "L'importo della riga 2 non è leggibile.";
}

void TestInvoice::refusals()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);
    auto [card, extra] = bill();
    Structure::Data s = hotel();
    // Invoice date and today match and there is no last invoice, so only the change under test
    // makes check() complain.
    QDate date(2026, 3, 4), today(2026, 3, 4), last;
    if (change == QLatin1String("nocodes")) {
        card.set(ClienteField::CodFisc, QString());
        extra.set(ClienteExtraField::IdCodice, QString());
        extra.set(ClienteExtraField::CodFiscSocieta, QString());
    } else if (change == QLatin1String("future")) {
        date = QDate(2026, 3, 5);
    } else if (change == QLatin1String("before")) {
        // The invoice date 04/03 falls before the last invoice's 10/03, while today is later than
        // both.
        last = QDate(2026, 3, 10);
        today = QDate(2026, 3, 20);
    } else if (change == QLatin1String("seller")) {
        s.partitaIva.clear();
    } else if (change == QLatin1String("amount")) {
        // A price with two decimal commas can't be read.
        card.set(ClienteField::Prezzo(2), QStringLiteral("12,50,00"));
    }
    Invoice::Document d = Invoice::fromBill(card, extra, s, 1, date);
    // These changes are made to the built document, because fromBill computes summaries and total
    // consistently with the lines.
    if (change == QLatin1String("nature"))
        d.lines[1].vat.nature = QStringLiteral("N4");
    else if (change == QLatin1String("summary"))
        d.summaries[0].taxable += 100;
    else if (change == QLatin1String("total"))
        d.total += 100;
    const QStringList found = Invoice::check(d, today, last);
    // Other findings may appear as well; only the expected one is required.
    QVERIFY2(found.contains(reason), qPrintable(found.join(QStringLiteral(" | "))));
}

void TestInvoice::numberingAcrossTheYearAndAfterARefusal()
{
    TempProgramFolder dir;
    const auto [card, extra] = bill();
    prepare(dir, card, extra);
    using K = Invoicing::Outcome::Kind;
    // Arguments: card number, invoice date, today.
    Invoicing::Outcome o = Invoicing::issue(1, QDate(2026, 12, 30), QDate(2026, 12, 30));
    QCOMPARE(o.kind, K::Issued);
    QCOMPARE(o.document.number, QStringLiteral("1/2026"));
    QCOMPARE(o.file, QStringLiteral("IT01234567897_00001.xml"));
    // Refused: no number taken, nothing written.
    o = Invoicing::issue(1, QDate(2026, 12, 29), QDate(2026, 12, 31));
    QCOMPARE(o.kind, K::Refused);
    QVERIFY(o.reasons.first().contains(QStringLiteral("precedente a quella dell'ultima fattura")));
    o = Invoicing::issue(1, QDate(2026, 12, 31), QDate(2026, 12, 31));
    QCOMPARE(o.document.number, QStringLiteral("2/2026"));
    QCOMPARE(o.file, QStringLiteral("IT01234567897_00002.xml"));
    // A new year starts again from 1; the file's progressive goes on.
    o = Invoicing::issue(1, QDate(2027, 1, 2), QDate(2027, 1, 2));
    QCOMPARE(o.document.number, QStringLiteral("1/2027"));
    QCOMPARE(o.file, QStringLiteral("IT01234567897_00003.xml"));
    const QList<InvoiceRegister::Entry> reg = InvoiceRegister::read(dir.file(QStringLiteral("Registro_Fatture.pro")));
    QCOMPARE(reg.size(), 3);
    QCOMPARE(reg[2].year, 2027);
    QCOMPARE(reg[2].buyer, QStringLiteral("Congressi Milano S.p.A."));
    QCOMPARE(reg[2].total, QStringLiteral("609,00"));
    // The register's summary lists rate=taxable/tax per rate, separated by ';', with comma
    // decimals.
    QCOMPARE(reg[2].summary, QStringLiteral("22=200,00/44,00;10=311,36/31,14;N1=22,50/0,00"));
    // Three files for three invoices; the refused attempt wrote none.
    QCOMPARE(dir.list(QStringLiteral("Fatture_Elettroniche")).size(), 3);
    QCOMPARE(Invoice::progressiveOf(99999), QStringLiteral("99999"));
    // Past five digits the progressive turns to a letter followed by four digits: 100000 gives
    // A0000, 100001 gives A0001.
    QCOMPARE(Invoice::progressiveOf(100000), QStringLiteral("A0000"));
    QCOMPARE(Invoice::progressiveOf(100001), QStringLiteral("A0001"));
}

void TestInvoice::creditNoteCancelsAnInvoice()
{
    TempProgramFolder dir;
    const auto [card, extra] = bill();
    prepare(dir, card, extra);
    // 1/2026 is issued first, so the credit note has something to cancel.
    QCOMPARE(Invoicing::issue(1, QDate(2026, 3, 4), QDate(2026, 3, 4)).kind, Invoicing::Outcome::Kind::Issued);
    const Invoicing::Outcome note =
        Invoicing::creditNote(QStringLiteral("1/2026"), QDate(2026, 3, 5), QDate(2026, 3, 5));
    QCOMPARE(note.kind, Invoicing::Outcome::Kind::Issued);
    // The credit note takes the next number in the same series.
    QCOMPARE(note.document.number, QStringLiteral("2/2026"));
    const QByteArray xml = dir.read(QStringLiteral("Fatture_Elettroniche/") + note.file);
    QVERIFY(!xml.isEmpty());
    QCOMPARE(InvoiceSchema::validate(xml), QStringList());
    QVERIFY(xml.contains("<TipoDocumento>TD04</TipoDocumento>"));
    // The XML links to the cancelled invoice by its number and date.
    QVERIFY(xml.contains(
        "<DatiFattureCollegate>\n        <IdDocumento>1/2026</IdDocumento>\n        <Data>2026-03-04</Data>"));
    QVERIFY(xml.contains("<ImportoTotaleDocumento>609.00</ImportoTotaleDocumento>"));
    // Once only.
    const Invoicing::Outcome again =
        Invoicing::creditNote(QStringLiteral("1/2026"), QDate(2026, 3, 5), QDate(2026, 3, 5));
    // A second credit note for the same invoice fails.
    QCOMPARE(again.kind, Invoicing::Outcome::Kind::Failed);
    QVERIFY(again.error.contains(QStringLiteral("già stata stornata")));
}

// Each kind of buyer as the exchange system wants it: recipient code, PEC, postcode, identifiers,
// and an address too long for the schema. Every document is valid against the schema.
void TestInvoice::buyers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QStringList>("written");    // parts the XML must hold
    QTest::addColumn<QStringList>("notWritten"); // parts it must not
    QTest::addColumn<QString>("notice");         // part of a notice; empty: none
    // The expected XML parts hold the codes and postcodes as they must appear after the buyer's
    // data is written.
    QTest::newRow("Austrian company, postcode 1010")
        << "at"
        << "XXXXXXX" << QStringList{"<IdPaese>AT</IdPaese>", "<CAP>00000</CAP>", "<Nazione>AT</Nazione>"}
        << QStringList{"<CAP>1010</CAP>", "<Provincia>MI</Provincia>"} << "";
    QTest::newRow("Swiss private person without tax code")
        << "ch"
        << "XXXXXXX"
        << QStringList{"<IdPaese>CH</IdPaese>\n          <IdCodice>X1234567</IdCodice>", "<CAP>00000</CAP>"}
        << QStringList{"<CodiceFiscale>", "<Provincia>"} << "";
    QTest::newRow("San Marino company") << "sm"
                                        << "2R4GT08" << QStringList{"<IdPaese>SM</IdPaese>"} << QStringList{} << "";
    QTest::newRow("non-resident with an Italian tax code")
        << "decf"
        << "0000000" << QStringList{"<CodiceFiscale>RSSMRA80A01H501U</CodiceFiscale>", "<Nazione>DE</Nazione>"}
        << QStringList{"<IdFiscaleIVA>\n          <IdPaese>DE"} << "";
    QTest::newRow("Italian company without code or PEC")
        << "itnone"
        << "0000000" << QStringList{} << QStringList{"<PECDestinatario>"} << "cassetto fiscale";
    QTest::newRow("code and PEC: the code wins")
        << "itboth"
        << "ABC1234" << QStringList{} << QStringList{"<PECDestinatario>"} << "";
    QTest::newRow("PEC alone") << "itpec"
                               << "0000000"
                               << QStringList{"<PECDestinatario>fatture@pec.congressi.it</PECDestinatario>"}
                               << QStringList{} << "";
    QTest::newRow("long address, the number apart and the rest cut")
        << "long"
        << "ABC1234"
        << QStringList{"<Indirizzo>Via dei Cavalieri di Vittorio Veneto e della Resistenza</Indirizzo>",
                       "<NumeroCivico>12/B</NumeroCivico>"}
        << QStringList{} << "senza \"partigiana lombarda\"";
    QTest::newRow("long address that fits without its number")
        << "fits"
        << "ABC1234"
        << QStringList{"<Indirizzo>Viale dei Caduti sul Lavoro della Provincia di Milano Nord</Indirizzo>",
                       "<NumeroCivico>123</NumeroCivico>"}
        << QStringList{} << "";
}

void TestInvoice::buyers()
{
    QFETCH(QString, kind);
    QFETCH(QString, recipient);
    QFETCH(QStringList, written);
    QFETCH(QStringList, notWritten);
    QFETCH(QString, notice);
    auto [card, extra] = bill();
    // Moves the buyer abroad: sets the residence state and postcode, and clears province, tax
    // code, recipient code and VAT id, so each case sets only what it needs.
    auto abroad = [&](const char *state, const char *cap) {
        extra.set(ClienteExtraField::CodStatoRes, QString::fromLatin1(state));
        card.set(ClienteField::Cap, QString::fromLatin1(cap));
        card.set(ClienteField::ProvRes, QString());
        card.set(ClienteField::CodFisc, QString());
        extra.set(ClienteExtraField::CodiceDestinatario, QString());
        extra.set(ClienteExtraField::IdPaese, QString());
        extra.set(ClienteExtraField::IdCodice, QString());
    };
    if (kind == QLatin1String("at")) {
        // The foreign postcode 1010 must not be written; the expected XML has CAP 00000 instead.
        abroad("100000203", "1010");
        extra.set(ClienteExtraField::IdPaese, QStringLiteral("AT"));
        extra.set(ClienteExtraField::IdCodice, QStringLiteral("U12345678"));
    } else if (kind == QLatin1String("ch")) {
        // A private person identified by a document number given in lower case; the XML's IdCodice
        // is upper case.
        abroad("100000241", "8001");
        extra.set(ClienteExtraField::Denominazione, QString());
        card.set(ClienteField::NumDoc, QStringLiteral("x1234567"));
    } else if (kind == QLatin1String("sm")) {
        abroad("100000236", "47890");
        extra.set(ClienteExtraField::IdCodice, QStringLiteral("SM12345"));
    } else if (kind == QLatin1String("decf")) {
        abroad("100000216", "10115");
        extra.set(ClienteExtraField::Denominazione, QString());
        card.set(ClienteField::CodFisc, QStringLiteral("RSSMRA80A01H501U"));
    } else if (kind == QLatin1String("itnone")) {
        extra.set(ClienteExtraField::CodiceDestinatario, QString());
    } else if (kind == QLatin1String("itboth")) {
        extra.set(ClienteExtraField::Pec, QStringLiteral("fatture@pec.congressi.it"));
    } else if (kind == QLatin1String("itpec")) {
        extra.set(ClienteExtraField::CodiceDestinatario, QString());
        extra.set(ClienteExtraField::Pec, QStringLiteral("fatture@pec.congressi.it"));
    } else if (kind == QLatin1String("long")) {
        // A person's home: a company's office field is shorter than the invoice's.
        extra.set(ClienteExtraField::Denominazione, QString());
        card.set(ClienteField::Via,
                 QStringLiteral("Via dei Cavalieri di Vittorio Veneto e della Resistenza partigiana lombarda 12/B"));
    } else if (kind == QLatin1String("fits")) {
        extra.set(ClienteExtraField::Denominazione, QString());
        card.set(ClienteField::Via, QStringLiteral("Viale dei Caduti sul Lavoro della Provincia di Milano Nord 123"));
    }
    Structure::Data s = hotel();
    // Seller codes are given in lower case so the test can see them upper-cased.
    s.provincia = QStringLiteral("rm");
    s.codiceFiscale = QStringLiteral("rssmra80a01h501u");
    Invoice::Document d = Invoice::fromBill(card, extra, s, 1, QDate(2026, 3, 4));
    d.number = QStringLiteral("1/2026");
    d.progressive = Invoice::progressiveOf(1);
    // Every buyer case must pass check() and the schema.
    QCOMPARE(Invoice::check(d, QDate(2026, 3, 4), QDate()), QStringList());
    const QByteArray xml = Invoice::xml(d);
    QCOMPARE(InvoiceSchema::validate(xml), QStringList());
    QVERIFY2(xml.contains("<CodiceDestinatario>" + recipient.toLatin1() + "</CodiceDestinatario>"), xml.constData());
    // The structure's own codes upper-cased like the buyer's.
    QVERIFY(xml.contains("<Provincia>RM</Provincia>"));
    QVERIFY(xml.contains("<CodiceFiscale>RSSMRA80A01H501U</CodiceFiscale>"));
    // The buyer's parts, the seller's block left out.
    QByteArray buyer = xml;
    // Cuts the seller's block from its opening tag up to its closing tag, so the seller's own tax
    // code and province can't satisfy the buyer's expectations.
    buyer.remove(xml.indexOf("<CedentePrestatore>"),
                 xml.indexOf("</CedentePrestatore>") - xml.indexOf("<CedentePrestatore>"));
    for (const QString &w : written)
        QVERIFY2(buyer.contains(w.toUtf8()), qPrintable(w));
    for (const QString &w : notWritten)
        QVERIFY2(!buyer.contains(w.toUtf8()), qPrintable(w));
    // Only the cases with a notice may produce one, and then exactly one.
    if (notice.isEmpty())
        QCOMPARE(d.notices, QStringList());
    else
        QVERIFY2(d.notices.size() == 1 && d.notices[0].contains(notice), qPrintable(d.notices.join(u'|')));

    // A foreign private person with neither a tax code nor a document is refused, naming the field.
    if (kind == QLatin1String("ch")) {
        card.set(ClienteField::NumDoc, QString());
        const QStringList found =
            Invoice::check(Invoice::fromBill(card, extra, s, 1, QDate(2026, 3, 4)), QDate(2026, 3, 4), QDate());
        QCOMPARE(found.size(), 1);
        QVERIFY(found[0].contains(QStringLiteral("Numero documento")));
    }
}

void TestInvoice::vatCodesOutsideTheList_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("generic nature abolished") << "N2";
    QTest::newRow("a rate that is not one") << "21";
    QTest::newRow("zero without a nature") << "0";
    QTest::newRow("lower case nature") << "n9";
}

void TestInvoice::vatCodesOutsideTheList()
{
    QFETCH(QString, code);
    auto [card, extra] = bill();
    extra.set(ClienteExtraField::Iva(2), code);
    const Invoice::Document d = Invoice::fromBill(card, extra, hotel(), 1, QDate(2026, 3, 4));
    const QStringList found = Invoice::check(d, QDate(2026, 3, 4), QDate());
    QVERIFY2(found.contains(QStringLiteral("Riga 2: il codice IVA \"%1\" non è tra quelli ammessi (22, 10, 5, 4 o una "
                                           "natura da N1 a N7 con il suo dettaglio, per esempio N2.2): sceglierlo nel "
                                           "conto.")
                                .arg(code)),
             qPrintable(found.join(u'|')));
}

// A flat-rate structure charges no VAT; above 77,47 euro outside VAT the stamp duty is declared.
void TestInvoice::flatRateStampDuty()
{
    Structure::Data s = hotel();
    // With RF19, every line must carry a nature instead of a rate.
    s.regimeFiscale = QStringLiteral("RF19");
    auto [card, extra] = bill();
    for (int n = 1; n <= 4; ++n)
        extra.set(ClienteExtraField::Iva(n), QStringLiteral("N2.2"));
    card.set(ClienteField::Acconto, QString());
    struct Case {
        const char *price;
        bool stamp;
    } cases[] = {{"77,47", false}, {"77,48", true}};
    for (const Case &c : cases) {
        for (int n = 2; n <= 4; ++n)
            card.set(ClienteField::Prezzo(n), QString());
        card.set(ClienteField::Prezzo(1), QString::fromLatin1(c.price));
        Invoice::Document d = Invoice::fromBill(card, extra, s, 1, QDate(2026, 3, 4));
        d.number = QStringLiteral("1/2026");
        d.progressive = Invoice::progressiveOf(1);
        QCOMPARE(d.stamp, c.stamp);
        QCOMPARE(Invoice::check(d, QDate(2026, 3, 4), QDate()), QStringList());
        const QByteArray xml = Invoice::xml(d);
        QCOMPARE(InvoiceSchema::validate(xml), QStringList());
        // The stamp block appears in the XML exactly when d.stamp is set.
        QCOMPARE(xml.contains("<DatiBollo>\n          <BolloVirtuale>SI</BolloVirtuale>\n          "
                              "<ImportoBollo>2.00</ImportoBollo>\n        </DatiBollo>"),
                 c.stamp);
    }
    // A 10 % rate on a flat-rate structure is refused, naming the nature to use.
    extra.set(ClienteExtraField::Iva(1), QStringLiteral("10"));
    const QStringList found =
        Invoice::check(Invoice::fromBill(card, extra, s, 1, QDate(2026, 3, 4)), QDate(2026, 3, 4), QDate());
    QVERIFY(found.contains(QStringLiteral("Riga 1: la struttura è in regime forfettario e non applica l'IVA: indicare "
                                          "la natura N2.2 al posto dell'aliquota 10%.")));
}

void TestInvoice::staysDepositAndPayment()
{
    auto [card, extra] = bill();
    // Dates the wrong way round never give a start after the end.
    card.set(ClienteField::Desc(1), QStringLiteral("Camera doppia dal 04/03/2026 al 01/03/2026"));
    // The payment way is set on the card's companion record.
    extra.set(ClienteExtraField::ModalitaPagamento, QStringLiteral("MP08"));
    Invoice::Document d = Invoice::fromBill(card, extra, hotel(), 1, QDate(2026, 3, 4));
    // Although the description gives its dates in reverse order, the stay still runs from 01/03 to
    // 04/03.
    QCOMPARE(d.lines[0].from, QDate(2026, 3, 1));
    QCOMPARE(d.lines[0].to, QDate(2026, 3, 4));
    d.number = QStringLiteral("1/2026");
    d.progressive = Invoice::progressiveOf(1);
    // Paid by card, of what the deposit of 100,00 left: 509,00.
    const QByteArray xml = Invoice::xml(d);
    // 609,00 minus the 100,00 deposit: 509,00.
    QVERIFY(xml.contains("<CondizioniPagamento>TP02</CondizioniPagamento>\n      <DettaglioPagamento>\n        "
                         "<ModalitaPagamento>MP08</ModalitaPagamento>\n        "
                         "<ImportoPagamento>509.00</ImportoPagamento>"));
    // fromXml reads payment and deposit back from the bytes just written.
    const auto back = Invoice::fromXml(xml);
    QVERIFY(back);
    QCOMPARE(back->payment, QStringLiteral("MP08"));
    QCOMPARE(back->deposit, d.deposit);
    // A deposit larger than the bill is refused, never written as the payment.
    card.set(ClienteField::Acconto, QStringLiteral("700,00"));
    // A 700,00 deposit on a 609,00 bill is refused.
    QVERIFY(Invoice::check(Invoice::fromBill(card, extra, hotel(), 1, QDate(2026, 3, 4)), QDate(2026, 3, 4), QDate())
                .contains(QStringLiteral("L'acconto (700,00 euro) è maggiore del totale del conto (609,00 euro): "
                                         "correggerlo nella scheda.")));

    // Without a way on the card, the invoice takes the last one used.
    TempProgramFolder dir;
    // No deposit for the issued runs.
    card.set(ClienteField::Acconto, QString());
    prepare(dir, card, extra);
    // The first issue takes its payment way from the card.
    QCOMPARE(Invoicing::issue(1, QDate(2026, 3, 4), QDate(2026, 3, 4)).document.payment, QStringLiteral("MP08"));
    extra.set(ClienteExtraField::ModalitaPagamento, QString());
    // The companion file is rewritten without a payment way before issuing again.
    dir.write(QStringLiteral("Clienti_Extra.pro"), QByteArray(extra.bytes.data(), TClienteExtra::Size));
    const Invoicing::Outcome o = Invoicing::issue(1, QDate(2026, 3, 4), QDate(2026, 3, 4));
    // The way comes from the last invoice issued.
    QCOMPARE(o.document.payment, QStringLiteral("MP08"));
    // The register's newest entry also records it.
    QCOMPARE(InvoiceRegister::read(InvoiceRegister::path()).last().payment, QStringLiteral("MP08"));
}

// What the schema refuses is told as the field and what to do, never in the validator's words.
void TestInvoice::schemaFindingsToldAsFields()
{
    Invoice::Document d = document();
    // 70 characters, over the 60 the schema allows.
    d.buyer.indirizzo = QString(70, u'a');
    const QStringList problems = InvoiceSchema::validate(Invoice::xml(d));
    QVERIFY(!problems.isEmpty());
    // explain turns the first finding into the field, its limit and where to correct it.
    const QString told = InvoiceSchema::explain(problems.first());
    QCOMPARE(told, QStringLiteral("La fattura non si può emettere: l'indirizzo (Via) è troppo lungo (al massimo 60 "
                                  "caratteri). Correggerlo nella scheda del cliente, nel conto o nei dati della "
                                  "struttura."));
    // A finding explain doesn't recognise is still turned into text without any '{'.
    QCOMPARE(InvoiceSchema::explain(QStringLiteral("riga 3: something else")).contains(u'{'), false);
}

// Guiless main, since no widget is built here.
QTEST_GUILESS_MAIN(TestInvoice)
#include "tst_invoice.moc"
