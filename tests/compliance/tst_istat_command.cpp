// `lunaresca --istat mm/yyyy [FILE]` run as a real process in a program folder of its own.
#include "IstatRecords.h"
#include "support/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace IstatRecords;

// Runs the program as a separate process: initTestCase copies it into the folder once, and init
// empties the folder before each test function.
class TestIstatCommand : public CommandFolder {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void everyoneCountedExitsZero();
    void leftOutAndWithoutResidenceExitOne();
    void failuresExitTwo_data();
    void failuresExitTwo();
    void regionalUpload();

private:
    // Every run starts its arguments with --istat; workingDir decides where a relative output name
    // is resolved.
    ProgramRun run(const QStringList &args, const QString &workingDir = QString())
    {
        return ProgramRun::of(m_program, QStringList{QStringLiteral("--istat")} + args, workingDir);
    }
    // Writes both files in the same order, so register and companion records pair up by position.
    void writeRegister(const QList<Booking> &bookings)
    {
        QByteArray reg, ext;
        for (const Booking &b : bookings) {
            reg += record(b);
            ext += extra(b);
        }
        write(QStringLiteral("Registro.pro"), reg);
        write(QStringLiteral("Registro_Extra.pro"), ext);
    }
};

void TestIstatCommand::initTestCase() { copyProgram(QStringLiteral(LUNARESCA_PROGRAM)); }

void TestIstatCommand::init() { emptyFolder(); }

void TestIstatCommand::everyoneCountedExitsZero()
{
    // Two bookings that both have residence and valid dates: the CSV holds only their rows, with a
    // total of 0+1 = 1 arrival and 2+7 = 9 nights.
    writeRegister({december()[0], december()[5]});
    const ProgramRun r = run({QStringLiteral("12/2026")});
    QVERIFY(r.normalExit);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(read(QStringLiteral("ISTAT_202612.csv")), QByteArray("Provenienza;Codice;Arrivi;Presenze\r\n"
                                                                  "LAZIO - ROMA;RM;0;2\r\n"
                                                                  "GERMANIA;100000216;1;7\r\n"
                                                                  "TOTALE;;1;9\r\n"));
    // When every booking is counted, neither kind of report line may be printed.
    QVERIFY2(!r.out.contains(QStringLiteral("Escluso")) && !r.out.contains(QStringLiteral("Senza residenza")),
             qPrintable(r.out));
}

void TestIstatCommand::leftOutAndWithoutResidenceExitOne()
{
    // Exit code 1 means the file was written, but some booking was left out or has no residence,
    // and each one is printed on stdout.
    writeRegister(december());
    // A relative file name is taken from where the command runs.
    QTemporaryDir elsewhere;
    // The relative name is resolved in the working directory, not in the program folder.
    const ProgramRun r = run({QStringLiteral("12/2026"), QStringLiteral("dicembre.csv")}, elsewhere.path());
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.contains(QStringLiteral("Escluso: Neri Sara, camera 104 (scheda 4): data di arrivo o di partenza "
                                           "non valida\n")),
             qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("Senza residenza: Conti Lia, camera 107 (scheda 7)\n")), qPrintable(r.out));
    QFile written(elsewhere.filePath(QStringLiteral("dicembre.csv")));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().endsWith("TOTALE;;6;20\r\n"));
    // With a file name given, the default name is not written as well.
    QVERIFY(!QFile::exists(file(QStringLiteral("ISTAT_202612.csv"))));
}

void TestIstatCommand::failuresExitTwo_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("folderInsteadOf");
    // Each row must exit with code 2: a missing or invalid month, extra words, or a folder
    // standing where the register or the output file should be.
    QTest::newRow("no month") << QStringList{} << QString();
    QTest::newRow("month 13") << QStringList{"13/2026"} << QString();
    QTest::newRow("too many words") << QStringList{"12/2026", "a.csv", "b.csv"} << QString();
    QTest::newRow("register a folder") << QStringList{"12/2026"} << "Registro.pro";
    QTest::newRow("file a folder") << QStringList{"12/2026"} << "ISTAT_202612.csv";
}

void TestIstatCommand::failuresExitTwo()
{
    QFETCH(QStringList, args);
    QFETCH(QString, folderInsteadOf);
    // The register is written except in the case where a folder takes its place.
    if (folderInsteadOf != QLatin1String("Registro.pro"))
        writeRegister(december());
    if (!folderInsteadOf.isEmpty())
        QVERIFY(QDir(m_dir.path()).mkdir(folderInsteadOf));
    const ProgramRun r = run(args);
    QVERIFY(r.normalExit);
    QCOMPARE(r.exitCode, 2);
    // A failure must explain itself on stderr.
    QVERIFY(!r.err.isEmpty());
}

void TestIstatCommand::regionalUpload()
{
    writeRegister({december()[0], december()[5]});
    // The structure file supplies the code that opens the XML and a single room.
    write(QStringLiteral("Struttura.ini"), "[Struttura]\r\nCodiceIstat=099123\r\n[Camere]\r\n1=101;2;\r\n");
    ProgramRun r = ProgramRun::of(m_program, {QStringLiteral("--ross1000"), QStringLiteral("12/2026")});
    QCOMPARE(r.exitCode, 0);
    const QByteArray xml = read(QStringLiteral("ISTAT_202612.xml"));
    QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<movimenti>\n  <codice>099123</codice>\n"));
    // The regional file holds one movement entry per day of the month, 31 for December.
    QCOMPARE(xml.count("<movimento>"), 31);
    // Without residence: written, and told.
    writeRegister(december());
    r = ProgramRun::of(m_program, {QStringLiteral("--ross1000"), QStringLiteral("12/2026")});
    // Guests without residence are still written, and the exit code becomes 1, as for --istat.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.contains(QStringLiteral("Senza residenza: Conti Lia")), qPrintable(r.out));
    // Only the mm/yyyy form is accepted; yyyy-mm exits with code 2.
    r = ProgramRun::of(m_program, {QStringLiteral("--ross1000"), QStringLiteral("2026-12")});
    QCOMPARE(r.exitCode, 2);
}

QTEST_GUILESS_MAIN(TestIstatCommand)
#include "tst_istat_command.moc"
