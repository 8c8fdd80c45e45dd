// `lunaresca --imposta dd/mm/yyyy dd/mm/yyyy [FILE]` run as a real process in a program folder of
// its own: the period's summary byte for byte, and the exit status.
#include "TaxRecords.h"
#include "support/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace TaxRecords;

// Runs the tax command against a folder set up through CommandFolder: initTestCase copies the
// program once, and init rewrites the folder before each case.
class TestTouristTaxCommand : public CommandFolder {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void periodSummary();
    void warningsExitOne();
    void failuresExitTwo_data();
    void failuresExitTwo();

private:
    // Puts "--imposta" in front of the given arguments, so each case passes only the dates and the
    // optional output file.
    ProgramRun run(const QStringList &args)
    {
        return ProgramRun::of(m_program, QStringList{QStringLiteral("--imposta")} + args);
    }
};

void TestTouristTaxCommand::initTestCase() { copyProgram(QStringLiteral(LUNARESCA_PROGRAM)); }

void TestTouristTaxCommand::init()
{
    emptyFolder();
    // Rewritten for every case because the failure rows overwrite the rules file or replace it
    // with a folder.
    write(QStringLiteral("Imposta_Soggiorno.ini"), kRules);
    write(QStringLiteral("Struttura.ini"), "[Struttura]\r\nCodComune=412058091\r\n");
}

void TestTouristTaxCommand::periodSummary()
{
    const auto [reg, ext] = november();
    write(QStringLiteral("Registro.pro"), reg);
    write(QStringLiteral("Registro_Extra.pro"), ext);
    // With no FILE argument the summary goes to a name built from the two dates as yyyymmdd, read
    // below.
    const ProgramRun r = run({QStringLiteral("01/11/2026"), QStringLiteral("30/11/2026")});
    QVERIFY(r.normalExit);
    QCOMPARE(r.exitCode, 0);
    // The TOTALE row sums each column: nights 2+2+2+11+15 = 32, taxable 2+10 = 12, exempt 2+2+11+5
    // = 20, amount 15+75 = 90,00, with a decimal comma.
    QCOMPARE(read(QStringLiteral("Imposta_20261101_20261130.csv")),
             QByteArray("Scheda;Cognome;Nome;Notti;Imponibili;Esenti;Importo\r\n"
                        "1;Rossi;Mario;2;2;0;15,00\r\n"
                        "2;Rossi;Luca;2;0;2;0,00\r\n"
                        "4;Bianchi;Ugo;2;0;2;0,00\r\n"
                        "5;Neri;Sara;11;0;11;0,00\r\n"
                        "6;Galli;Pia;15;10;5;75,00\r\n"
                        "TOTALE;;;32;12;20;90,00\r\n"));
}

void TestTouristTaxCommand::warningsExitOne()
{
    QByteArray reg, ext;
    addGuest(reg, ext, {"Rossi", "Mario", "10/11/2026", "12/11/2026", ""});         // no birth date
    addGuest(reg, ext, {"Neri", "Sara", "31/11/2026", "02/12/2026", "01/01/1990"}); // no such day
    write(QStringLiteral("Registro.pro"), reg);
    write(QStringLiteral("Registro_Extra.pro"), ext);
    const ProgramRun r =
        run({QStringLiteral("01/11/2026"), QStringLiteral("30/11/2026"), file(QStringLiteral("n.csv"))});
    // Warnings still produce the output file but end with status 1.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.contains(QStringLiteral("Attenzione: Rossi Mario, camera 12 (scheda 1): data di nascita mancante")),
             qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("Attenzione: Neri Sara, camera 12 (scheda 2): date di arrivo o di partenza "
                                           "non valide")),
             qPrintable(r.out));
    // Only Rossi is counted (2 taxable nights, 15,00); the stay with an impossible arrival day
    // adds nothing to the total.
    QVERIFY(read(QStringLiteral("n.csv")).endsWith("TOTALE;;;2;2;0;15,00\r\n"));
}

void TestTouristTaxCommand::failuresExitTwo_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("spoil");
    // An empty spoil leaves the folder as init made it, "overlap" rewrites the rules, and any
    // other value is replaced by a directory of that name.
    QTest::newRow("one date") << QStringList{"01/11/2026"} << QString();
    QTest::newRow("backwards") << QStringList{"30/11/2026", "01/11/2026"} << QString();
    QTest::newRow("not a date") << QStringList{"31/11/2026", "01/12/2026"} << QString();
    QTest::newRow("register a folder") << QStringList{"01/11/2026", "30/11/2026"} << "Registro.pro";
    QTest::newRow("rules a folder") << QStringList{"01/11/2026", "30/11/2026"} << "Imposta_Soggiorno.ini";
    QTest::newRow("rules overlapping") << QStringList{"01/11/2026", "30/11/2026"} << "overlap";
    QTest::newRow("file a folder") << QStringList{"01/11/2026", "30/11/2026"} << "Imposta_20261101_20261130.csv";
}

void TestTouristTaxCommand::failuresExitTwo()
{
    QFETCH(QStringList, args);
    QFETCH(QString, spoil);
    if (spoil == QLatin1String("overlap")) {
        write(QStringLiteral("Imposta_Soggiorno.ini"),
              "[Periodo1]\nDal=01/01/2024\nTariffa=1\n[Periodo2]\nDal=01/06/2024\n"
              "Tariffa=2\n");
    } else if (!spoil.isEmpty()) {
        // The file is removed first because mkdir fails on an existing path; for the output-file
        // row nothing exists yet, so the remove does nothing.
        QFile::remove(file(spoil));
        QVERIFY(QDir(m_dir.path()).mkdir(spoil));
    }
    const ProgramRun r = run(args);
    QVERIFY(r.normalExit);
    QCOMPARE(r.exitCode, 2);
    // Every failure also writes something to standard error.
    QVERIFY(!r.err.isEmpty());
}

QTEST_GUILESS_MAIN(TestTouristTaxCommand)
#include "tst_tourist_tax_command.moc"
