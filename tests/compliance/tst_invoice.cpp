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

private:
    static QByteArray expected(const char *name)
    {
        QFile f(QStringLiteral(LUNARESCA_TEST_DATA "/") + QLatin1String(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

namespace {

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
    QVERIFY(Structure::save(dir.file(QStringLiteral("Struttura.ini")), hotel()));
    dir.write(QStringLiteral("Clienti.pro"), QByteArray(card.bytes.data(), TCliente::Size));
    dir.write(QStringLiteral("Clienti_Extra.pro"), QByteArray(extra.bytes.data(), TClienteExtra::Size));
}

} // namespace

void TestInvoice::billInvoiceBytesAndSchema()
{
    const QByteArray xml = Invoice::xml(document());
    if (qEnvironmentVariableIsSet("LUNARESCA_WRITE_EXPECTED")) {
        QFile f(QStringLiteral(LUNARESCA_TEST_DATA "/IT01234567897_00001.xml"));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(xml) == xml.size());
    }
    QCOMPARE(xml, expected("IT01234567897_00001.xml"));
    QCOMPARE(InvoiceSchema::validate(xml), QStringList());
    QCOMPARE(Invoice::fileName(document()), QStringLiteral("IT01234567897_00001.xml"));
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
    QCOMPARE(money(d.summaries[1].rounding), QStringLiteral("0.00"));
    QCOMPARE(d.summaries[2].vat.code(), QStringLiteral("N1"));
    QCOMPARE(money(d.summaries[2].taxable), QStringLiteral("22.50"));
    QCOMPARE(money(d.total), QStringLiteral("609.00")); // the bill's total to the cent
    QCOMPARE(d.lines[0].from, QDate(2026, 3, 1));
    QCOMPARE(d.lines[0].to, QDate(2026, 3, 4));
    // Three lines of 0,10 at 10 %: each 0,09 without VAT, the group 0,27: no rounding.
    Invoice::Document small;
    for (int i = 0; i < 3; ++i)
        small.lines.append({i + 1, QStringLiteral("x"), {}, {}, 1000, Invoice::Vat{10, {}}, 0, true});
    Invoice::computeSummaries(small);
    QCOMPARE(money(small.summaries[0].taxable), QStringLiteral("0.27"));
    QCOMPARE(money(small.summaries[0].tax), QStringLiteral("0.03"));
    QCOMPARE(money(small.summaries[0].rounding), QStringLiteral("0.00"));
    // Lines that miss the group's taxable by rounding: three of 0,10 at 22 % are 0,08 each
    // without VAT (0,24), the group 0,30 is 0,25: the cent goes into Arrotondamento.
    Invoice::Document odd;
    for (int i = 0; i < 3; ++i)
        odd.lines.append({i + 1, QStringLiteral("x"), {}, {}, 1000, Invoice::Vat{22, {}}, 0, true});
    Invoice::computeSummaries(odd);
    QCOMPARE(money(odd.lines[0].taxable), QStringLiteral("0.08"));
    QCOMPARE(money(odd.summaries[0].taxable), QStringLiteral("0.25"));
    QCOMPARE(money(odd.summaries[0].rounding), QStringLiteral("0.01"));
    QCOMPARE(money(odd.summaries[0].tax), QStringLiteral("0.05"));
    const QStringList sums = Invoice::check(odd, QDate::currentDate(), QDate());
    QVERIFY(!sums.contains(QStringLiteral("Il riepilogo dell'aliquota 22 non corrisponde alle sue righe.")));
}

void TestInvoice::schemaTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("euro") << "Minibar 20 €"
                          << "Minibar 20 EUR";
    QTest::newRow("dashes and quotes") << "Sala “Blu” – mezza giornata…"
                                       << "Sala \"Blu\" - mezza giornata...";
    QTest::newRow("Latin-1 stays") << "Caffè e brioche"
                                   << "Caffè e brioche";
    QTest::newRow("letters outside") << "Łukaszewicz Šťastný"
                                     << "Lukaszewicz Stastný";
    QTest::newRow("control characters") << "Riga\tuno\ndue"
                                        << "Riga uno due";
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
    xml.replace("<Descrizione>Minibar</Descrizione>", "<Descrizione>Minibar \xE2\x82\xAC</Descrizione>");
    QVERIFY(!InvoiceSchema::validate(xml).isEmpty());
    QByteArray noNumber = Invoice::xml(document());
    noNumber.replace("<Numero>12/2026</Numero>", "");
    const QStringList problems = InvoiceSchema::validate(noNumber);
    QVERIFY(!problems.isEmpty());
    QVERIFY2(problems.first().startsWith(QStringLiteral("riga ")), qPrintable(problems.first()));
}

void TestInvoice::refusals_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");
    QTest::newRow("buyer without tax code or VAT") << "nocodes"
                                                   << "Il cliente deve avere il codice fiscale o la partita IVA.";
    QTest::newRow("business without recipient or PEC")
        << "norecipient"
        << "Per un cliente con partita IVA serve il codice destinatario o l'indirizzo PEC.";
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
    QDate date(2026, 3, 4), today(2026, 3, 4), last;
    if (change == QLatin1String("nocodes")) {
        card.set(ClienteField::CodFisc, QString());
        extra.set(ClienteExtraField::IdCodice, QString());
    } else if (change == QLatin1String("norecipient")) {
        extra.set(ClienteExtraField::CodiceDestinatario, QString());
    } else if (change == QLatin1String("future")) {
        date = QDate(2026, 3, 5);
    } else if (change == QLatin1String("before")) {
        last = QDate(2026, 3, 10);
        today = QDate(2026, 3, 20);
    } else if (change == QLatin1String("seller")) {
        s.partitaIva.clear();
    } else if (change == QLatin1String("amount")) {
        card.set(ClienteField::Prezzo(2), QStringLiteral("12,50,00"));
    }
    Invoice::Document d = Invoice::fromBill(card, extra, s, 1, date);
    if (change == QLatin1String("nature"))
        d.lines[1].vat.nature = QStringLiteral("N4");
    else if (change == QLatin1String("summary"))
        d.summaries[0].taxable += 100;
    else if (change == QLatin1String("total"))
        d.total += 100;
    const QStringList found = Invoice::check(d, today, last);
    QVERIFY2(found.contains(reason), qPrintable(found.join(QStringLiteral(" | "))));
}

void TestInvoice::numberingAcrossTheYearAndAfterARefusal()
{
    TempProgramFolder dir;
    const auto [card, extra] = bill();
    prepare(dir, card, extra);
    using K = Invoicing::Outcome::Kind;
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
    QCOMPARE(reg[2].summary, QStringLiteral("22=200,00/44,00;10=311,36/31,14;N1=22,50/0,00"));
    QCOMPARE(QDir(dir.file(QStringLiteral("Fatture_Elettroniche"))).entryList(QDir::Files).size(), 3);
    QCOMPARE(Invoice::progressiveOf(99999), QStringLiteral("99999"));
    QCOMPARE(Invoice::progressiveOf(100000), QStringLiteral("A0000"));
    QCOMPARE(Invoice::progressiveOf(100001), QStringLiteral("A0001"));
}

void TestInvoice::creditNoteCancelsAnInvoice()
{
    TempProgramFolder dir;
    const auto [card, extra] = bill();
    prepare(dir, card, extra);
    QCOMPARE(Invoicing::issue(1, QDate(2026, 3, 4), QDate(2026, 3, 4)).kind, Invoicing::Outcome::Kind::Issued);
    const Invoicing::Outcome note =
        Invoicing::creditNote(QStringLiteral("1/2026"), QDate(2026, 3, 5), QDate(2026, 3, 5));
    QCOMPARE(note.kind, Invoicing::Outcome::Kind::Issued);
    QCOMPARE(note.document.number, QStringLiteral("2/2026"));
    QFile f(dir.file(QStringLiteral("Fatture_Elettroniche/") + note.file));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    QCOMPARE(InvoiceSchema::validate(xml), QStringList());
    QVERIFY(xml.contains("<TipoDocumento>TD04</TipoDocumento>"));
    QVERIFY(xml.contains(
        "<DatiFattureCollegate>\n        <IdDocumento>1/2026</IdDocumento>\n        <Data>2026-03-04</Data>"));
    QVERIFY(xml.contains("<ImportoTotaleDocumento>609.00</ImportoTotaleDocumento>"));
    // Once only.
    const Invoicing::Outcome again =
        Invoicing::creditNote(QStringLiteral("1/2026"), QDate(2026, 3, 5), QDate(2026, 3, 5));
    QCOMPARE(again.kind, Invoicing::Outcome::Kind::Failed);
    QVERIFY(again.error.contains(QStringLiteral("già stata stornata")));
}

QTEST_GUILESS_MAIN(TestInvoice)
#include "tst_invoice.moc"
