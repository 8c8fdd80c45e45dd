// `lunaresca --fattura SCHEDA [dd/mm/yyyy]` run as a real process in a program folder of its own.
#include "InvoiceRecords.h"
#include "support/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace InvoiceRecords;

class TestInvoiceCommand : public CommandFolder {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void issuedExitsZero();
    void refusedExitsOne();
    void failuresExitTwo_data();
    void failuresExitTwo();

private:
    ProgramRun run(const QStringList &args)
    {
        return ProgramRun::of(m_program, QStringList{QStringLiteral("--fattura")} + args);
    }
    void prepare(const TCliente &card, const TClienteExtra &extra)
    {
        QVERIFY(Structure::save(file(QStringLiteral("Struttura.ini")), hotel()));
        write(QStringLiteral("Clienti.pro"), QByteArray(card.bytes.data(), TCliente::Size));
        write(QStringLiteral("Clienti_Extra.pro"), QByteArray(extra.bytes.data(), TClienteExtra::Size));
    }
};

void TestInvoiceCommand::initTestCase() { copyProgram(QStringLiteral(LUNARESCA_PROGRAM)); }

void TestInvoiceCommand::init() { emptyFolder(); }

void TestInvoiceCommand::issuedExitsZero()
{
    const auto [card, extra] = bill();
    prepare(card, extra);
    const ProgramRun r = run({QStringLiteral("1"), QStringLiteral("04/03/2026")});
    QVERIFY(r.normalExit);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("IT01234567897_00001.xml\n"));
    QFile xml(file(QStringLiteral("Fatture_Elettroniche/IT01234567897_00001.xml")));
    QVERIFY(xml.open(QIODevice::ReadOnly));
    QVERIFY(xml.readAll().contains("<Numero>1/2026</Numero>"));
    QCOMPARE(QFileInfo(file(QStringLiteral("Registro_Fatture.pro"))).size(), 512);
}

void TestInvoiceCommand::refusedExitsOne()
{
    auto [card, extra] = bill();
    card.set(ClienteField::CodFisc, QString());
    extra.set(ClienteExtraField::IdCodice, QString());
    prepare(card, extra);
    const ProgramRun r = run({QStringLiteral("1"), QStringLiteral("04/03/2026")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.contains(QStringLiteral("Non emessa: Il cliente deve avere il codice fiscale o la partita IVA.\n")),
             qPrintable(r.out));
    // Nothing numbered, nothing written.
    QVERIFY(QDir(file(QStringLiteral("Fatture_Elettroniche"))).entryList(QDir::Files).isEmpty());
    QCOMPARE(QFileInfo(file(QStringLiteral("Registro_Fatture.pro"))).size(), 0);
}

void TestInvoiceCommand::failuresExitTwo_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("spoil");
    QTest::newRow("no card") << QStringList{} << QString();
    QTest::newRow("not a number") << QStringList{"uno"} << QString();
    QTest::newRow("not a date") << QStringList{"1", "31/02/2026"} << QString();
    QTest::newRow("no such card") << QStringList{"9", "04/03/2026"} << QString();
    QTest::newRow("structure a folder") << QStringList{"1", "04/03/2026"} << "Struttura.ini";
    QTest::newRow("invoice folder a file") << QStringList{"1", "04/03/2026"} << "Fatture_Elettroniche";
}

void TestInvoiceCommand::failuresExitTwo()
{
    QFETCH(QStringList, args);
    QFETCH(QString, spoil);
    const auto [card, extra] = bill();
    prepare(card, extra);
    if (spoil == QLatin1String("Struttura.ini")) {
        QFile::remove(file(spoil));
        QVERIFY(QDir(m_dir.path()).mkdir(spoil));
    } else if (!spoil.isEmpty()) {
        write(spoil, "not a folder");
    }
    const ProgramRun r = run(args);
    QVERIFY(r.normalExit);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(!r.err.isEmpty());
}

QTEST_GUILESS_MAIN(TestInvoiceCommand)
#include "tst_invoice_command.moc"
