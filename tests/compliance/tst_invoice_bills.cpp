// Three hundred bills made as people type them, all issued and every file valid against the schema
// and the exchange system's arithmetic: each line's total its price by its quantity, each rate's
// taxable its lines' (within the euro of tolerance) and its tax the taxable at the rate (within the
// cent), a nature only at 0 % and always there, a summary for every rate and nature of the lines
// and no other, no generic nature, a tax code or VAT number for every buyer; foreign postcodes and
// long addresses; the stamp duty of a flat-rate structure; the amount due after the deposit.
#include "InvoiceRecords.h"
#include "billing/BillVat.h"
#include "compliance/InvoiceRegister.h"
#include "compliance/InvoiceSchema.h"
#include "compliance/Invoicing.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTest>
#include <QXmlStreamReader>

#include <random>

using namespace InvoiceRecords;

// Builds hundreds of guest bills from a seeded generator, writes them as card files, issues an
// invoice for each and checks every file against the schema and the arithmetic rules in
// arithmetic().
class TestInvoiceBills : public QObject {
    Q_OBJECT
private slots:
    // Two rows, each with a fiscal regime and a number of bills: 250 ordinary bills under RF01 and
    // 60 flat-rate bills under RF19.
    void generatedBills_data();
    void generatedBills();
};

namespace {

// Cents of "123.45".
qint64 cents(const QString &t)
{
    // The sign is split off first, so a negative amount with no whole part keeps its minus:
    // "-0.50" gives -(0*100 + 50) = -50. The fraction is cut or padded to two digits: "1.239"
    // gives 123, "12.5" gives 1250 and "7" gives 700.
    const qint64 sign = t.startsWith(u'-') ? -1 : 1;
    const QString a = sign < 0 ? t.mid(1) : t;
    return sign
           * (a.section(u'.', 0, 0).toLongLong() * 100
              + a.section(u'.', 1, 1).left(2).leftJustified(2, u'0').toLongLong());
}

// One generated bill: the card and extra records that are written to the files, plus the amounts
// that arithmetic() checks the invoice against.
struct Bill {
    TCliente card;
    TClienteExtra extra;
    // gross is the sum of the typed line prices; outside is the part of it on lines whose code
    // starts with N.
    qint64 gross = 0, deposit = 0, outside = 0; // cents
    bool abroad = false;
};

// Some of these streets are longer than 60 characters, so the cut-address notice counted at the
// end does fire. The last two hold non-ASCII letters, which is why they are read with fromUtf8.
const char *const kStreets[] = {
    "Via Roma 3",
    "Piazza del Duomo",
    "Via dei Cavalieri di Vittorio Veneto e della Resistenza partigiana, 112/B",
    "Corso Vittorio Emanuele II angolo Largo dei Caduti di tutte le guerre 7",
    "Strada vicinale delle Cascine Basse del Comune di Sant'Angelo Lodigiano senza numero",
    "Mariahilfer Straße 1",
    "Rue du Faubourg Saint-Honoré 55",
};
// A foreign buyer's state code, postcode and ISO country code, stored together so the three always
// match.
struct Abroad {
    const char *state, *cap, *iso;
};
const Abroad kAbroad[] = {{"100000203", "1010", "AT"},  {"100000241", "8001", "CH"},  {"100000219", "SW1A 1AA", "GB"},
                          {"100000215", "75008", "FR"}, {"100000216", "10115", "DE"}, {"100000236", "47890", "SM"},
                          {"100000536", "10001", "US"}};

Bill make(std::mt19937 &rng, int n, bool flatRate)
{
    // Gives a value in [0, k). Each call consumes the shared rng, so the order of calls in make()
    // fixes which bills a seed produces.
    auto pick = [&](int k) { return int(rng() % unsigned(k)); };
    Bill b;
    TCliente &c = b.card;
    TClienteExtra &x = b.extra;
    c.set(ClienteField::Cognome, QStringLiteral("Bianchi"));
    c.set(ClienteField::Nome, QStringLiteral("Anna Maria"));
    c.set(ClienteField::Via, QString::fromUtf8(kStreets[pick(int(std::size(kStreets)))]));
    c.set(ClienteField::ComuneRes, QStringLiteral("Città"));
    const int kind = pick(8);
    // 0 Italian private, 1 company with its code, 2 with a PEC, 3 with neither, 4 foreign company,
    // 5 foreign private person, 6 non-resident with an Italian tax code, 7 company with code and PEC.
    b.abroad = kind == 4 || kind == 5 || kind == 6;
    if (b.abroad) {
        const Abroad &a = kAbroad[pick(int(std::size(kAbroad)))];
        x.set(ClienteExtraField::CodStatoRes, QString::fromLatin1(a.state));
        c.set(ClienteField::Cap, QString::fromLatin1(a.cap));
        if (kind == 4) {
            x.set(ClienteExtraField::Denominazione, QStringLiteral("Beispiel Reisen GmbH %1").arg(n));
            x.set(ClienteExtraField::IdPaese, QString::fromLatin1(a.iso));
            x.set(ClienteExtraField::IdCodice, QStringLiteral("U%1").arg(10000000 + n));
            x.set(ClienteExtraField::ViaSocieta, QStringLiteral("Hauptstrasse %1").arg(n));
            // The company postcode keeps at most five characters, so "SW1A 1AA" is stored as "SW1A
            // ".
            x.set(ClienteExtraField::CapSocieta, QString::fromLatin1(a.cap).left(5));
            x.set(ClienteExtraField::ComuneSocieta, QStringLiteral("Wien"));
            x.set(ClienteExtraField::NazioneSocieta, QString::fromLatin1(a.iso));
        } else if (kind == 5) {
            c.set(ClienteField::NumDoc, QStringLiteral("P%1X").arg(n));
        } else {
            c.set(ClienteField::CodFisc, QStringLiteral("RSSMRA80A01H501U"));
        }
    } else {
        x.set(ClienteExtraField::CodStatoRes, QStringLiteral("100000100"));
        c.set(ClienteField::Cap, QStringLiteral("20121"));
        // The province and, for kind 0, the tax code are typed in lower case, the way people type
        // them; the issued file must still pass the schema.
        c.set(ClienteField::ProvRes, QStringLiteral("mi"));
        if (kind == 0) {
            c.set(ClienteField::CodFisc, QStringLiteral("rssmra80a01h501u"));
        } else {
            x.set(ClienteExtraField::Denominazione, QStringLiteral("Congressi Milano S.p.A."));
            x.set(ClienteExtraField::IdPaese, QStringLiteral("IT"));
            x.set(ClienteExtraField::IdCodice, QStringLiteral("12345678903"));
            x.set(ClienteExtraField::CodFiscSocieta, QStringLiteral("12345678903"));
            x.set(ClienteExtraField::ViaSocieta, c.get(ClienteField::Via).left(50));
            x.set(ClienteExtraField::CapSocieta, QStringLiteral("20121"));
            x.set(ClienteExtraField::ComuneSocieta, QStringLiteral("Milano"));
            x.set(ClienteExtraField::ProvSocieta, QStringLiteral("mi"));
            if (kind == 1 || kind == 7)
                x.set(ClienteExtraField::CodiceDestinatario, QStringLiteral("ABC1234"));
            if (kind == 2 || kind == 7)
                x.set(ClienteExtraField::Pec, QStringLiteral("amministrazione@pec.congressi.it"));
        }
    }
    QStringList codes = BillVat::codes();
    if (flatRate)
        codes = {"N2.2", "N1"};
    const int lines = 1 + pick(8);
    for (int l = 1; l <= lines; ++l) {
        const qint64 price = 1 + pick(flatRate ? 9000 : 99999);
        const QString code =
            l <= int(codes.size()) && n < 30 ? codes[(n + l) % codes.size()] : codes[pick(int(codes.size()))];
        // With l from 1 to 8, 1 + l % 9 runs from 2 to 9, so every date keeps a single digit after
        // its leading 0.
        c.set(ClienteField::Data(l), QStringLiteral("0%1/03/2026").arg(1 + l % 9));
        // One description in three names a stay that ends before it begins and contains
        // typographic quotes, a dash and a euro sign. The check at 181 fails any line whose period
        // in the file runs backwards.
        c.set(ClienteField::Desc(l), pick(3) == 0 ? QStringLiteral("Camera dal 05/03/2026 al 02/03/2026 – “vista” €")
                                                  : QStringLiteral("Servizio %1").arg(l));
        // Cents are written with a comma, as typed on the card: 12345 becomes "123,45" and 7
        // becomes "0,07".
        c.set(ClienteField::Prezzo(l),
              QStringLiteral("%1,%2").arg(price / 100).arg(price % 100, 2, 10, QLatin1Char('0')));
        // A blank code is the default rate, as most bills leave it.
        x.set(ClienteExtraField::Iva(l), !flatRate && code == QLatin1String("10") && pick(2) ? QString() : code);
        b.gross += price;
        if (code.startsWith(u'N'))
            b.outside += price;
    }
    // About one bill in three gets a deposit of 0 to 100 % of the gross, rounded down. With a
    // gross of 12345 and 33 %, the deposit is 407385 / 100 = 4073 cents.
    if (pick(3) == 0) {
        b.deposit = b.gross * pick(101) / 100;
        c.set(ClienteField::Acconto,
              QStringLiteral("%1,%2").arg(b.deposit / 100).arg(b.deposit % 100, 2, 10, QLatin1Char('0')));
    }
    // Only the first six payment ways are drawn.
    x.set(ClienteExtraField::ModalitaPagamento, QString::fromLatin1(Invoice::paymentWays()[pick(6)].code));
    return b;
}

// The file read as the exchange system reads it, each rule checked; what fails, named.
QStringList arithmetic(const QByteArray &xml, const Bill &b, bool flatRate)
{
    QStringList out;
    QXmlStreamReader r(xml);
    // The stack of open element names. Text is filed under the innermost name and sorted by
    // whether a line, a summary or the buyer encloses it.
    QStringList path;
    QMap<QString, QString> line;
    QMap<QString, qint64> linesTaxable;
    QMap<QString, QString> summary;
    QMap<QString, std::pair<qint64, qint64>> summaries; // taxable, tax
    QMap<QString, qint64> rounding;
    QMap<QString, QString> top;
    bool buyerHasId = false, stamp = false;
    // The rate and nature as written in the file, for example "0.00/N2.2". Lines and summaries
    // meet under the same key only if both write the rate the same way.
    auto key = [](const QMap<QString, QString> &m) { return m.value("AliquotaIVA") + u'/' + m.value("Natura"); };
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            path << r.name().toString();
            if (path.last() == QLatin1String("DettaglioLinee"))
                line.clear();
            if (path.last() == QLatin1String("DatiRiepilogo"))
                summary.clear();
            if (path.last() == QLatin1String("DatiBollo"))
                stamp = true;
        } else if (r.isEndElement()) {
            const QString name = path.takeLast();
            if (name == QLatin1String("DettaglioLinee")) {
                // Quantity is in hundredths, so the product is divided by 100. A price of 12.50
                // times a quantity of 2.00 gives 1250 * 200 / 100 = 2500, and the total may differ
                // from that by at most one cent.
                if (qAbs(cents(line["PrezzoTotale"]) - cents(line["PrezzoUnitario"]) * cents(line["Quantita"]) / 100)
                    > 1)
                    out << "00423 line " + line["NumeroLinea"];
                if ((cents(line["AliquotaIVA"]) == 0) != line.contains("Natura"))
                    out << "00400/00401 line " + line["NumeroLinea"];
                // Only the bare generic natures are rejected; subcodes such as "N2.2" don't match.
                if (QStringList{"N2", "N3", "N6"}.contains(line.value("Natura")))
                    out << "00445 line " + line["NumeroLinea"];
                if (line.contains("DataInizioPeriodo") && line["DataInizioPeriodo"] > line["DataFinePeriodo"])
                    out << "period line " + line["NumeroLinea"];
                linesTaxable[key(line)] += cents(line["PrezzoTotale"]);
            } else if (name == QLatin1String("DatiRiepilogo")) {
                if ((cents(summary["AliquotaIVA"]) == 0) != summary.contains("Natura"))
                    out << "00429/00430 " + key(summary);
                summaries[key(summary)] = {cents(summary["ImponibileImporto"]), cents(summary["Imposta"])};
                // A summary without Arrotondamento counts as having zero rounding.
                rounding[key(summary)] = cents(summary.value("Arrotondamento", "0.00"));
            }
        } else if (r.isCharacters() && !r.isWhitespace() && path.size() > 1) {
            // The size check skips text directly under the root element.
            const QString name = path.last(), text = r.text().toString();
            if (path.contains(QLatin1String("DettaglioLinee")))
                line[name] = text;
            else if (path.contains(QLatin1String("DatiRiepilogo")))
                summary[name] = text;
            else if (path.contains(QLatin1String("CessionarioCommittente"))) {
                if (name == QLatin1String("IdCodice") || name == QLatin1String("CodiceFiscale"))
                    buyerHasId = true;
                // Buyer fields get a "Buyer" prefix, such as BuyerNazione and BuyerCAP, so they
                // stay apart from the seller's fields with the same names.
                top["Buyer" + name] = text;
            } else
                top[name] = text;
        }
    }
    if (r.hasError())
        out << "not well formed";
    if (!buyerHasId)
        out << "00417";
    // QMap keys come out sorted, so this compares the two key sets. There must be exactly one
    // summary for each rate and nature used by the lines.
    if (summaries.keys() != linesTaxable.keys())
        out << "00419/00443/00444";
    qint64 total = 0;
    for (auto it = summaries.cbegin(); it != summaries.cend(); ++it) {
        // The key's rate text becomes whole percent: "10.00" gives 1000 cents, then 10.
        const qint64 rate = cents(it.key().section(u'/', 0, 0)) / 100;
        if (qAbs(linesTaxable[it.key()] + rounding[it.key()] - it->first) > 100)
            out << "00422 " + it.key();
        // Rounds half up in integers. A taxable of 1005 at 10 gives (20100 + 100) / 200 = 101
        // cents, where the exact tax would be 100.5.
        const qint64 expected = (it->first * rate * 2 + 100) / 200; // half up, positive amounts
        if (qAbs(it->second - expected) > 1)
            out << "00421 " + it.key();
        total += it->first + it->second;
    }
    // Taxable plus tax over all summaries must rebuild both the document total and the sum of the
    // typed prices.
    if (cents(top["ImportoTotaleDocumento"]) != total || total != b.gross)
        out << "total";
    if (cents(top["ImportoPagamento"]) != b.gross - b.deposit)
        out << "payment";
    // A stamp is expected exactly when the structure is flat-rate and the amount on N lines is
    // over 7747 cents.
    if (stamp != (flatRate && b.outside > 7747))
        out << "stamp";
    if (top["BuyerNazione"] != QLatin1String("IT") && top["BuyerCAP"] != QLatin1String("00000"))
        out << "foreign postcode";
    // A PEC address is allowed only together with the all-zero recipient code.
    if (top.contains("PECDestinatario") && top["CodiceDestinatario"] != QLatin1String("0000000"))
        out << "PEC with a code";
    return out;
}

} // namespace

void TestInvoiceBills::generatedBills_data()
{
    QTest::addColumn<QString>("regime");
    QTest::addColumn<int>("count");
    QTest::newRow("ordinary") << "RF01" << 250;
    QTest::newRow("flat rate") << "RF19" << 60;
}

void TestInvoiceBills::generatedBills()
{
    QFETCH(QString, regime);
    QFETCH(int, count);
    const bool flatRate = regime == QLatin1String("RF19");
    TempProgramFolder dir;
    Structure::Data s = hotel();
    s.regimeFiscale = regime;
    QVERIFY(Structure::save(dir.file(QStringLiteral("Struttura.ini")), s));
    // Fixed seeds make every run build the same bills, so a failing bill number can be reproduced.
    std::mt19937 rng(flatRate ? 19 : 1);
    QList<Bill> bills;
    QByteArray cards, extras;
    for (int n = 1; n <= count; ++n) {
        bills << make(rng, n, flatRate);
        // Records are appended whole and in order, so card n, counted from 1, is bills[n - 1], the
        // one that issue(n) is checked against.
        cards.append(bills.last().card.bytes.data(), TCliente::Size);
        extras.append(bills.last().extra.bytes.data(), TClienteExtra::Size);
    }
    dir.write(QStringLiteral("Clienti.pro"), cards);
    dir.write(QStringLiteral("Clienti_Extra.pro"), extras);
    const QDate day(2026, 3, 6);
    int abroad = 0, cut = 0;
    for (int n = 1; n <= count; ++n) {
        const Invoicing::Outcome o = Invoicing::issue(n, day, day);
        QVERIFY2(o.kind == Invoicing::Outcome::Kind::Issued,
                 qPrintable(QStringLiteral("bill %1: %2%3").arg(n).arg(o.reasons.join(u'|'), o.error)));
        const QByteArray xml = dir.read(QStringLiteral("Fatture_Elettroniche/") + o.file);
        QCOMPARE(InvoiceSchema::validate(xml), QStringList());
        const QStringList wrong = arithmetic(xml, bills[n - 1], flatRate);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("bill %1: %2").arg(n).arg(wrong.join(u'|'))));
        abroad += bills[n - 1].abroad ? 1 : 0;
        // Counts the invoices whose notices report an address cut at 60 characters.
        cut += o.notices.join(u' ').contains(QStringLiteral("supera i 60 caratteri")) ? 1 : 0;
    }
    // The mix did hold what it is for.
    QVERIFY(abroad > count / 5);
    QVERIFY(cut > 0);
    // The register must hold one entry for each issued invoice.
    QCOMPARE(InvoiceRegister::read(InvoiceRegister::path()).size(), count);
}

QTEST_GUILESS_MAIN(TestInvoiceBills)
#include "tst_invoice_bills.moc"
