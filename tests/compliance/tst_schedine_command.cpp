// `lunaresca --schedine dd/mm/yyyy [FILE]` run as a real process. The program's folder is the
// folder of the executable, so each test copies the program into a folder of its own.
#include "support/ProgramRun.h"
#include "support/TestSupport.h"
#include "tst_schedine_records.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSchedine;

// Each test runs the copied program as a process of its own, with --schedine prepended, and checks
// its exit code, what it printed and the files left behind. m_program and m_dir are not declared
// here, so they come from CommandFolder.
class TestSchedineCommand : public CommandFolder {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void everyGuestWrittenExitsZero();
    void guestsLeftOutExitOne();
    void fileNamedOnTheCommandLine();
    void guestNotCheckedInPersonIsToldAndWritten();
    void failuresExitTwo_data();
    void failuresExitTwo();

private:
    ProgramRun run(const QStringList &args, const QString &workingDir = QString());
};

// The program is copied once for the whole class, because its folder is where it looks for the
// register and where it writes the day's file.
void TestSchedineCommand::initTestCase() { copyProgram(QStringLiteral(LUNARESCA_PROGRAM)); }

// Emptied before each test so that no register, companion record or output file from an earlier
// test is seen.
void TestSchedineCommand::init() { emptyFolder(); }

ProgramRun TestSchedineCommand::run(const QStringList &args, const QString &workingDir)
{
    // An empty workingDir is passed on unchanged, so ProgramRun::of decides where the process
    // runs.
    return ProgramRun::of(m_program, QStringList{QStringLiteral("--schedine")} + args, workingDir);
}

void TestSchedineCommand::everyGuestWrittenExitsZero()
{
    QFile reg(file(QStringLiteral("Registro.pro")));
    QVERIFY(reg.open(QIODevice::WriteOnly));
    reg.write(dayRegister());
    reg.close();

    // Six of the eight cards in dayRegister() arrive on kDay and are not cancelled, so the summary
    // reads 6 ospiti, 0 esclusi. The default output name comes from the date: 10/08/2024 gives
    // Alloggiati_20240810.txt.
    const ProgramRun r = run({kDay});
    QVERIFY(r.normalExit);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(read(QStringLiteral("Alloggiati_20240810.txt")), expectedFile());
    QVERIFY2(!r.out.contains(QStringLiteral("Escluso")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("6 ospiti, 0 esclusi.")), qPrintable(r.out));
}

// Without a window nobody can be asked: the guest goes into the file, and the output says so.
void TestSchedineCommand::guestNotCheckedInPersonIsToldAndWritten()
{
    // Only one companion record is written, so card 1 (Rossi Mario) has an identity checked in
    // person and card 2 (Bianchi Ada) has none.
    write(QStringLiteral("Registro.pro"), concat({single(QStringLiteral("Rossi"), QStringLiteral("Mario")),
                                                  single(QStringLiteral("Bianchi"), QStringLiteral("Ada"))}));
    write(QStringLiteral("Registro_Extra.pro"), checkedIdentities(1));
    const ProgramRun r = run({kDay});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains(QStringLiteral("Attenzione: Bianchi Ada (scheda 2): identità non verificata di persona\n")),
             qPrintable(r.out));
    QVERIFY2(!r.out.contains(QStringLiteral("Rossi Mario (scheda 1): identità")), qPrintable(r.out));
    // Both guests are still written: two 168-byte lines and one CR LF between them make 2 * 168 +
    // 2 = 338 bytes.
    QCOMPARE(read(QStringLiteral("Alloggiati_20240810.txt")).size(), 2 * 168 + 2);
}

void TestSchedineCommand::guestsLeftOutExitOne()
{
    const QString none;
    QFile reg(file(QStringLiteral("Registro.pro")));
    QVERIFY(reg.open(QIODevice::WriteOnly));
    // Bianchi Ada has empty sex and citizenship codes. She is left out with both reasons in that
    // order, and Rossi Mario is the only line written.
    reg.write(concat(
        {single(QStringLiteral("Rossi"), QStringLiteral("Mario")),
         single(QStringLiteral("Bianchi"), QStringLiteral("Ada"), {{F::CodSesso, none}, {F::CodCittadinanza, none}})}));
    reg.close();

    const ProgramRun r = run({kDay});
    // A file is written, yet the exit code is 1 because a guest was left out.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.contains(
                 QStringLiteral("Escluso: Bianchi Ada, camera 5 (scheda 2): manca il sesso; manca la cittadinanza\n")),
             qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("1 ospite, 1 escluso.")), qPrintable(r.out));
    const QByteArray written = read(QStringLiteral("Alloggiati_20240810.txt"));
    QCOMPARE(written.size(), 168);
    // The surname starts at byte 14, after the type (2), the arrival date (10) and the days (2).
    QCOMPARE(written.mid(14, 5), QByteArray("Rossi"));
}

void TestSchedineCommand::fileNamedOnTheCommandLine()
{
    QFile reg(file(QStringLiteral("Registro.pro")));
    QVERIFY(reg.open(QIODevice::WriteOnly));
    reg.write(single(QStringLiteral("Rossi"), QStringLiteral("Mario")));
    reg.close();

    // A relative name is taken from where the command runs, not from the program's folder.
    QTemporaryDir elsewhere;
    // The register is still read from the program's folder. Only the output name is resolved
    // against the working folder, elsewhere.
    const ProgramRun r = run({kDay, QStringLiteral("oggi.txt")}, elsewhere.path());
    QCOMPARE(r.exitCode, 0);
    QFile out(elsewhere.filePath(QStringLiteral("oggi.txt")));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll().size(), 168);
    QVERIFY(!QFile::exists(file(QStringLiteral("Alloggiati_20240810.txt"))));
}

void TestSchedineCommand::failuresExitTwo_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("folder"); // made where a file should be
    QTest::addColumn<QString>("message");
    // The first two rows put a folder where the register or the output file should be. The last
    // three are usage errors that never reach the register.
    QTest::newRow("register is a folder")
        << QStringList{kDay} << QStringLiteral("Registro.pro") << QStringLiteral("Impossibile leggere l'archivio");
    QTest::newRow("file is a folder") << QStringList{kDay} << QStringLiteral("Alloggiati_20240810.txt")
                                      << QStringLiteral("Impossibile scrivere il file");
    // The date has the right shape but 31/02/2024 is not a real day, so it is rejected with the
    // usage text.
    QTest::newRow("not a date") << QStringList{QStringLiteral("31/02/2024")} << QString()
                                << QStringLiteral("Uso: lunaresca --schedine gg/mm/aaaa [FILE]");
    QTest::newRow("no date") << QStringList{} << QString() << QStringLiteral("Uso:");
    QTest::newRow("too many words") << QStringList{kDay, QStringLiteral("a"), QStringLiteral("b")} << QString()
                                    << QStringLiteral("Uso:");
}

void TestSchedineCommand::failuresExitTwo()
{
    QFETCH(QStringList, args);
    QFETCH(QString, folder);
    QFETCH(QString, message);
    // An empty folder column means no folder is made.
    if (!folder.isEmpty())
        QVERIFY(QDir(m_dir.path()).mkdir(folder));
    const ProgramRun r = run(args);
    QVERIFY(r.normalExit);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // For the row where a folder takes the output name, QFile::exists would report that folder, so
    // the check is skipped there.
    if (folder != QStringLiteral("Alloggiati_20240810.txt"))
        QVERIFY(!QFile::exists(file(QStringLiteral("Alloggiati_20240810.txt"))));
}

QTEST_GUILESS_MAIN(TestSchedineCommand)
#include "tst_schedine_command.moc"
