// No invoice is ever orphaned: a number left "in corso" by an attempt cut short is completed when
// its file is the one fingerprinted, written again from its bill when the file is missing or
// another, and voided (its number kept) when the bill can no longer be invoiced; a file the
// register does not know is entered in it; the invoices of a bill are told.
#include "InvoiceRecords.h"
#include "compliance/InvoiceRegister.h"
#include "compliance/InvoiceSchema.h"
#include "compliance/Invoicing.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cstring>

using namespace InvoiceRecords;

class TestInvoiceRecovery : public QObject {
    Q_OBJECT
private slots:
    void settledAtTheNextAttempt_data();
    void settledAtTheNextAttempt();
    void fileWithoutRecordEntered();
    void unreadableFileSetAside();
    void invoicesOfABill();
};

namespace {

const QDate kDay(2026, 3, 4);

// The structure and two guest cards with the same bill.
void prepare(TempProgramFolder &dir)
{
    QVERIFY(Structure::save(dir.file(QStringLiteral("Struttura.ini")), hotel()));
    const auto [card, extra] = bill();
    QByteArray cards, extras;
    for (int i = 0; i < 2; ++i) {
        cards.append(card.bytes.data(), TCliente::Size);
        extras.append(extra.bytes.data(), TClienteExtra::Size);
    }
    dir.write(QStringLiteral("Clienti.pro"), cards);
    dir.write(QStringLiteral("Clienti_Extra.pro"), extras);
}

// Puts record `n` of the register back "in corso", as a program killed before marking it left it.
void leaveInCorso(TempProgramFolder &dir, int n)
{
    QByteArray reg = dir.read(QStringLiteral("Registro_Fatture.pro"));
    TFattura t;
    std::memcpy(t.bytes.data(), reg.constData() + (n - 1) * TFattura::Size, TFattura::Size);
    t.set(InvoiceRegisterField::Stato, QStringLiteral("P"));
    reg.replace((n - 1) * TFattura::Size, TFattura::Size, QByteArray(t.bytes.data(), TFattura::Size));
    dir.write(QStringLiteral("Registro_Fatture.pro"), reg);
}

} // namespace

void TestInvoiceRecovery::settledAtTheNextAttempt_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("state"); // of the record after the next attempt
    QTest::addColumn<QString>("note");
    QTest::newRow("file written, record in corso") << "kept"
                                                   << "E"
                                                   << "con il file IT01234567897_00001.xml già scritto";
    QTest::newRow("record in corso, no file") << "removed"
                                              << "E"
                                              << "rimasta in corso senza il suo file";
    QTest::newRow("record in corso, another file") << "changed"
                                                   << "E"
                                                   << "rimasta in corso senza il suo file";
    QTest::newRow("bill no longer invoiceable") << "refused"
                                                << "A"
                                                << "il numero resta nel registro come annullato";
    QTest::newRow("bill no longer invoiceable, another file") << "changed, refused"
                                                              << "A"
                                                              << "il numero resta nel registro come annullato";
}

void TestInvoiceRecovery::settledAtTheNextAttempt()
{
    QFETCH(QString, left);
    QFETCH(QString, state);
    QFETCH(QString, note);
    TempProgramFolder dir;
    prepare(dir);
    QCOMPARE(Invoicing::issue(1, kDay, kDay).kind, Invoicing::Outcome::Kind::Issued);
    const QString name = QStringLiteral("Fatture_Elettroniche/IT01234567897_00001.xml");
    const QByteArray written = dir.read(name);
    leaveInCorso(dir, 1);
    if (left == QLatin1String("removed") || left == QLatin1String("refused"))
        dir.remove(name);
    if (left.startsWith(QLatin1String("changed")))
        dir.write(name, "<not the invoice/>");
    if (left.endsWith(QLatin1String("refused"))) {
        // The card's buyer lost both its codes: the bill is no longer invoiceable.
        auto [card, extra] = bill();
        card.set(ClienteField::CodFisc, QString());
        extra.set(ClienteExtraField::IdCodice, QString());
        extra.set(ClienteExtraField::CodFiscSocieta, QString());
        QByteArray cards = dir.read(QStringLiteral("Clienti.pro")),
                   extras = dir.read(QStringLiteral("Clienti_Extra.pro"));
        cards.replace(0, TCliente::Size, QByteArray(card.bytes.data(), TCliente::Size));
        extras.replace(0, TClienteExtra::Size, QByteArray(extra.bytes.data(), TClienteExtra::Size));
        dir.write(QStringLiteral("Clienti.pro"), cards);
        dir.write(QStringLiteral("Clienti_Extra.pro"), extras);
    }
    QCOMPARE(InvoiceRegister::read(InvoiceRegister::path()).first().state, QStringLiteral("P"));
    QCOMPARE(InvoiceRegister::stateText(InvoiceRegister::read(InvoiceRegister::path()).first(), {}),
             QStringLiteral("in corso"));

    // The next attempt (card 2) settles number 1 first and takes number 2.
    const Invoicing::Outcome o = Invoicing::issue(2, kDay, kDay);
    QCOMPARE(o.kind, Invoicing::Outcome::Kind::Issued);
    QCOMPARE(o.document.number, QStringLiteral("2/2026"));
    QCOMPARE(o.file, QStringLiteral("IT01234567897_00002.xml"));
    QCOMPARE(o.notices.size(), 1);
    QVERIFY2(o.notices[0].startsWith(QStringLiteral("La fattura n. 1/2026 ")) && o.notices[0].contains(note),
             qPrintable(o.notices[0]));
    const QList<InvoiceRegister::Entry> reg = InvoiceRegister::read(InvoiceRegister::path());
    QCOMPARE(reg.size(), 2);
    QCOMPARE(reg[0].state, state);
    QCOMPARE(reg[1].state, QStringLiteral("E"));
    if (state == QLatin1String("E")) {
        // The same invoice as it would have been, and the register's fingerprint is its file's.
        QCOMPARE(dir.read(name), written);
        QCOMPARE(reg[0].fingerprint, InvoiceRegister::fingerprint(written));
    } else {
        QVERIFY(!dir.exists(name));
        QCOMPARE(InvoiceRegister::stateText(reg[0], reg), QStringLiteral("annullata"));
        // A file that is not the voided invoice is set aside, never sent with that number.
        if (left.startsWith(QLatin1String("changed")))
            QCOMPARE(dir.read(name + QStringLiteral(".scartato")), QByteArray("<not the invoice/>"));
    }
    // Nothing left to settle.
    QCOMPARE(Invoicing::recover(), QStringList());
}

// A file of the next number written by an earlier version that died before its record: entered in
// the register, and the invoices after it go on.
void TestInvoiceRecovery::fileWithoutRecordEntered()
{
    TempProgramFolder dir;
    prepare(dir);
    QCOMPARE(Invoicing::issue(1, kDay, kDay).kind, Invoicing::Outcome::Kind::Issued);
    const auto [card, extra] = bill();
    Invoice::Document d = Invoice::fromBill(card, extra, hotel(), 2, kDay);
    d.number = QStringLiteral("2/2026");
    d.progressive = Invoice::progressiveOf(2);
    const QByteArray orphan = Invoice::xml(d);
    dir.write(QStringLiteral("Fatture_Elettroniche/IT01234567897_00002.xml"), orphan);

    const Invoicing::Outcome o = Invoicing::issue(1, kDay, kDay);
    QCOMPARE(o.kind, Invoicing::Outcome::Kind::Issued);
    QCOMPARE(o.document.number, QStringLiteral("3/2026"));
    QCOMPARE(o.file, QStringLiteral("IT01234567897_00003.xml"));
    QCOMPARE(o.notices,
             QStringList{QStringLiteral("La fattura n. 2/2026 (file IT01234567897_00002.xml) era nella cartella "
                                        "Fatture_Elettroniche ma non nel registro: ora è registrata.")});
    const QList<InvoiceRegister::Entry> reg = InvoiceRegister::read(InvoiceRegister::path());
    QCOMPARE(reg.size(), 3);
    QCOMPARE(reg[1].number, QStringLiteral("2/2026"));
    QCOMPARE(reg[1].card, QString()); // the file does not say which card it came from
    QCOMPARE(reg[1].total, QStringLiteral("609,00"));
    QCOMPARE(reg[1].fingerprint, InvoiceRegister::fingerprint(orphan));
    QCOMPARE(dir.read(QStringLiteral("Fatture_Elettroniche/IT01234567897_00002.xml")), orphan);
}

// A file of the next number that cannot be read as an invoice is set aside, and that number goes
// to the next invoice.
void TestInvoiceRecovery::unreadableFileSetAside()
{
    TempProgramFolder dir;
    prepare(dir);
    QCOMPARE(Invoicing::issue(1, kDay, kDay).kind, Invoicing::Outcome::Kind::Issued);
    const QString stray = QStringLiteral("Fatture_Elettroniche/IT01234567897_00002.xml");
    dir.write(stray, "<rotto");

    const Invoicing::Outcome o = Invoicing::issue(2, kDay, kDay);
    QCOMPARE(o.kind, Invoicing::Outcome::Kind::Issued);
    QCOMPARE(o.document.number, QStringLiteral("2/2026"));
    QCOMPARE(o.notices,
             QStringList{QStringLiteral("Il file IT01234567897_00002.xml nella cartella Fatture_Elettroniche "
                                        "non è nel registro e non è leggibile: è stato rinominato "
                                        "IT01234567897_00002.xml.scartato.")});
    QCOMPARE(dir.read(stray + QStringLiteral(".scartato")), QByteArray("<rotto"));
    const QList<InvoiceRegister::Entry> reg = InvoiceRegister::read(InvoiceRegister::path());
    QCOMPARE(reg.size(), 2);
    QCOMPARE(reg[1].fingerprint, InvoiceRegister::fingerprint(dir.read(stray)));
    QCOMPARE(Invoicing::recover(), QStringList());
}

void TestInvoiceRecovery::invoicesOfABill()
{
    TempProgramFolder dir;
    prepare(dir);
    QVERIFY(Invoicing::invoicesOf(1).isEmpty());
    QCOMPARE(Invoicing::issue(1, kDay, kDay).kind, Invoicing::Outcome::Kind::Issued);
    QCOMPARE(Invoicing::invoicesOf(1).size(), 1);
    QCOMPARE(Invoicing::describe(Invoicing::invoicesOf(1).first()),
             QStringLiteral("la fattura n. 1/2026 del 04/03/2026"));
    QVERIFY(Invoicing::invoicesOf(2).isEmpty());
    // Cancelled by a credit note, the bill stands uninvoiced again.
    QCOMPARE(Invoicing::creditNote(QStringLiteral("1/2026"), kDay, kDay).kind, Invoicing::Outcome::Kind::Issued);
    QVERIFY(Invoicing::invoicesOf(1).isEmpty());
    const QList<InvoiceRegister::Entry> reg = InvoiceRegister::read(InvoiceRegister::path());
    QCOMPARE(InvoiceRegister::stateText(reg[0], reg), QStringLiteral("stornata da nota n. 2/2026"));
    QCOMPARE(InvoiceRegister::stateText(reg[1], reg), QStringLiteral("nota di credito di n. 1/2026"));
}

QTEST_GUILESS_MAIN(TestInvoiceRecovery)
#include "tst_invoice_recovery.moc"
