// `lunaresca --invia-schedine dd/mm/yyyy` and `lunaresca --ricevute` run as real processes
// against the stand-in of the portal, which answers from this test's own event loop.
#include "AlloggiatiFixture.h"
#include "base/Cp1252.h"
#include "base/Dates.h"
#include "support/ProgramRun.h"

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QProcess>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

using namespace TestAlloggiati;
namespace X = VisitaExtraField;

// Runs the built program as a child process with --invia-schedine or --ricevute and checks three
// things: its exit code and printed lines, the files it leaves in the folder, and the requests a
// FakeAlloggiati server living in this process received. Each test writes Registro.pro and
// Struttura.ini, through prepareDay or by hand, before calling run(), which feeds the password on
// standard input. init() gives every test an empty folder and a new FakeAlloggiati, and cleanup()
// deletes it. The exit codes checked are 0 when nothing is left to check, 1 when some line or
// receipt needs attention, and 2 for credentials, network, settings or usage errors.
class TestInvioCommand : public CommandFolder {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sendsTheDayAndNeverTwice();
    void timeoutLeavesUncertainAndNoResend();
    void wrongPasswordAndNoNetworkExitTwo();
    void receiptsDownloadedAndMissing();
    void passwordIsInNoFileOfTheFolder();

private:
    // Runs the program while this test's event loop keeps the stand-in answering.
    ProgramRun run(const QStringList &args, const QByteArray &input);
    // Used both as the command's date argument and as the entry date prepareDay writes, so the day
    // asked for always holds the moved cards.
    QString today() const { return Dates::format(QDate::currentDate()); }
    // wait reaches structureIni; the timeout test passes 3 so the program gives up quickly and
    // prints "entro 3 secondi".
    void prepareDay(int wait = 60);
    // One object per test serves every run inside it, so a second run's checks see the first run's
    // Send. A new one per test keeps requests and acquired lines from carrying over.
    FakeAlloggiati *m_fake = nullptr;
};

// The copied program stays in the folder and is one of the files the password check walks over.
void TestInvioCommand::initTestCase() { copyProgram(QStringLiteral(LUNARESCA_PROGRAM)); }

void TestInvioCommand::init()
{
    emptyFolder();
    m_fake = new FakeAlloggiati;
    // In the test step, every test's server refuses the line matching kRefusedNeedle with
    // kRefusedDetail. That is why a day's send ends with exit code 1 and one line left to check.
    m_fake->refuse(kRefusedNeedle, kRefusedDetail);
}

void TestInvioCommand::cleanup() { delete m_fake; }

// Waits in a local QEventLoop rather than with waitForFinished because FakeAlloggiati answers from
// this process's event loop. Blocking here would leave the child's requests unanswered until its
// own timeout.
ProgramRun TestInvioCommand::run(const QStringList &args, const QByteArray &input)
{
    QProcess p;
    // The graphics platform and display variables are dropped, so the program runs as a console
    // process whatever the test runner's environment sets.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    p.setProcessEnvironment(env);
    // The working directory is set away from the test folder, so the checks below pass only if the
    // program finds its files without relying on the current directory.
    p.setWorkingDirectory(QDir::tempPath());
    QEventLoop loop;
    connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    // A 60-second cap. Whichever of finished or the timer comes first ends loop.exec().
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    p.start(m_program, args);
    // The password goes in, then the write channel is closed, so a program that reads more input
    // sees end of file instead of waiting until the cap.
    p.write(input);
    p.closeWriteChannel();
    loop.exec();
    ProgramRun r;
    // Still running after the cap: the process is killed and a default ProgramRun is returned, so
    // the test's checks fail instead of hanging.
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.normalExit = p.exitStatus() == QProcess::NormalExit;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void TestInvioCommand::prepareDay(int wait)
{
    // dayRegister() moved to today, so that the date is one the portal takes.
    QByteArray cards = dayRegister();
    // Walks whole records of TVisita::Size bytes; a trailing part shorter than a record is left
    // untouched.
    for (qsizetype at = 0; at + TVisita::Size <= cards.size(); at += TVisita::Size) {
        char *rec = cards.data() + at;
        // Only cards entered on kDay move to today, but every card, moved or not, gets an exit
        // date three days from now.
        if (TextField::read(rec, VisitaField::DataEnt) == kDay)
            TextField::write(rec, VisitaField::DataEnt, today());
        TextField::write(rec, VisitaField::DataUsc, Dates::format(QDate::currentDate().addDays(3)));
    }
    write(QStringLiteral("Registro.pro"), cards);
    // Struttura.ini points the program at this test's FakeAlloggiati address.
    write(QStringLiteral("Struttura.ini"), structureIni(*m_fake, wait));
}

void TestInvioCommand::sendsTheDayAndNeverTwice()
{
    prepareDay();
    // The newline ends the password line the program reads from standard input.
    const QByteArray password = m_fake->password.toUtf8() + "\n";
    ProgramRun r = run({QStringLiteral("--invia-schedine"), today()}, password);
    QVERIFY2(r.normalExit, qPrintable(r.err));
    // Exit code 1 even though five lines went out, because the refused line is left to check.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.contains(QStringLiteral("Rifiutata dal portale: Verdi Paolo (scheda 4): 12 "
                                           "SCHEDINA_CAMPO_NON_CORRETTO: Data di Nascita Errata\n")),
             qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("Inviata: Rossi Mario (scheda 1)\n")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral(": 5 inviate, 1 da controllare.")), qPrintable(r.out));
    // One Test and one Send for the whole day: the lines travel as a batch. The refused line stays
    // out of the Send, so five are acquired.
    QCOMPARE(m_fake->acquired.size(), 5);
    QCOMPARE(m_fake->count(QStringLiteral("Test")), 1);
    QCOMPARE(m_fake->count(QStringLiteral("Send")), 1);
    // The first card's companion record now holds "A" in InvioEsito; the timeout test expects "I"
    // in the same field.
    QCOMPARE(TestAlloggiati::extraAt(file(QStringLiteral("Registro_Extra.pro")), 1).get(X::InvioEsito),
             QStringLiteral("A"));

    // Again: nothing accepted goes out a second time; the refused line is tested again alone.
    r = run({QStringLiteral("--invia-schedine"), today()}, password);
    // Second run: still exit 1 for the refused line, and the accepted ones are reported with their
    // sending date instead of being sent.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.contains(QStringLiteral("Rossi Mario (scheda 1): inviata il ")), qPrintable(r.out));
    QCOMPARE(m_fake->count(QStringLiteral("Send")), 1);
    // The last request is a Test carrying only the refused line; no new Send was made.
    QCOMPARE(m_fake->requests.last().method, QStringLiteral("Test"));
    QCOMPARE(m_fake->requests.last().lines.size(), 1);
    QCOMPARE(m_fake->acquired.size(), 5);

    // --solo-test sends nothing.
    r = run({QStringLiteral("--invia-schedine"), today(), QStringLiteral("--solo-test")}, password);
    // Exit code 1 again, because the refused line is still unsettled even when only testing.
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.contains(QStringLiteral("Solo prova: nessuna schedina inviata.")));
    QCOMPARE(m_fake->count(QStringLiteral("Send")), 1);
}

void TestInvioCommand::timeoutLeavesUncertainAndNoResend()
{
    // A 3-second wait, so the unanswered Send ends the run quickly.
    prepareDay(3);
    // FakeAlloggiati takes the Send but never answers it, so the program cannot know whether the
    // lines were acquired.
    m_fake->silent << QStringLiteral("Send");
    const QByteArray password = m_fake->password.toUtf8() + "\n";
    ProgramRun r = run({QStringLiteral("--invia-schedine"), today()}, password);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("non ha risposto entro 3 secondi (Send)")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("esito incerto")), qPrintable(r.err));
    // The unknown outcome is recorded as "I" on the card's companion record, which is what keeps
    // the next run from sending it again.
    QCOMPARE(TestAlloggiati::extraAt(file(QStringLiteral("Registro_Extra.pro")), 1).get(X::InvioEsito),
             QStringLiteral("I"));
    m_fake->silent.clear();
    r = run({QStringLiteral("--invia-schedine"), today()}, password);
    QVERIFY2(r.out.contains(QStringLiteral("Rossi Mario (scheda 1): esito incerto")), qPrintable(r.out));
    // The stand-in acquired the lines and kept silent: each is there once.
    QCOMPARE(m_fake->count(QStringLiteral("Send")), 1);
    QCOMPARE(m_fake->acquired.size(), 5);
}

void TestInvioCommand::wrongPasswordAndNoNetworkExitTwo()
{
    prepareDay();
    // A wrong password: exit code 2 and no Test request, so the credentials are refused before any
    // line is examined.
    ProgramRun r = run({QStringLiteral("--invia-schedine"), today()}, "sbagliata\n");
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(QStringLiteral("non ha accettato le credenziali dell'utente HOTEL.LUNA")),
             qPrintable(r.err));
    QCOMPARE(m_fake->count(QStringLiteral("Test")), 0);
    // Receipts with the same wrong password also exit with 2.
    r = run({QStringLiteral("--ricevute")}, "sbagliata\n");
    QCOMPARE(r.exitCode, 2);

    // A free port is found by listening on port 0, then closed, so connecting to it is refused at
    // once instead of timing out.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    QByteArray ini = structureIni(*m_fake);
    // Only the service address in the settings changes; the account stays the same.
    ini.replace(m_fake->address().toUtf8(), QStringLiteral("http://127.0.0.1:%1/x").arg(port).toUtf8());
    write(QStringLiteral("Struttura.ini"), ini);
    r = run({QStringLiteral("--invia-schedine"), today()}, m_fake->password.toUtf8());
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(QStringLiteral("Impossibile collegarsi al servizio Alloggiati Web")), qPrintable(r.err));
    r = run({QStringLiteral("--ricevute")}, m_fake->password.toUtf8());
    QCOMPARE(r.exitCode, 2);

    // Settings missing, wrong arguments.
    write(QStringLiteral("Struttura.ini"), "[Struttura]\r\nDenominazione=Albergo\r\n");
    // Settings with no account at all: refused with exit code 2 before any password is used.
    r = run({QStringLiteral("--invia-schedine"), today()}, "x\n");
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.err.contains(QStringLiteral("Manca il nome utente")));
    // 31/02/2024 is not a real date, so the argument is refused with the usage line.
    r = run({QStringLiteral("--invia-schedine"), QStringLiteral("31/02/2024")}, "x\n");
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.err.contains(QStringLiteral("Uso: lunaresca --invia-schedine")));
}

void TestInvioCommand::receiptsDownloadedAndMissing()
{
    const QDate sentOn = QDate::currentDate().addDays(-2), alsoSent = QDate::currentDate().addDays(-3);
    // Two bookings sent on two days; the portal has the receipt of the first only.
    TVisitaExtra a, b;
    a.set(X::InvioEsito, QStringLiteral("A"));
    // InvioQuando is the sending day as yyyyMMdd followed by the time as HHmm, for example two
    // days ago at 0930.
    a.set(X::InvioQuando, sentOn.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("0930"));
    // This line's outcome is uncertain ("I"), yet its day still counts as one with lines sent, so
    // its receipt is looked for too.
    b.set(X::InvioEsito, QStringLiteral("I"));
    b.set(X::InvioQuando, alsoSent.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("1800"));
    write(QStringLiteral("Registro.pro"), concat({single(QStringLiteral("Rossi"), QStringLiteral("Mario")),
                                                  single(QStringLiteral("Bianchi"), QStringLiteral("Ada"))}));
    // Cards and companion records are written in the same order, so each extra record belongs to
    // the card at the same position.
    write(QStringLiteral("Registro_Extra.pro"),
          QByteArray(a.bytes.data(), TVisitaExtra::Size) + QByteArray(b.bytes.data(), TVisitaExtra::Size));
    write(QStringLiteral("Struttura.ini"), structureIni(*m_fake));
    m_fake->receipts.insert(sentOn, pdf(QStringLiteral("uno")));
    const QByteArray password = m_fake->password.toUtf8() + "\n";

    ProgramRun r = run({QStringLiteral("--ricevute")}, password);
    // Exit code 1 because one day's receipt is still missing.
    QCOMPARE(r.exitCode, 1);
    // Each downloaded receipt is saved under Ricevute_Alloggiati, named by its day in ISO form.
    QCOMPARE(read(QStringLiteral("Ricevute_Alloggiati/") + sentOn.toString(Qt::ISODate) + QStringLiteral(".pdf")),
             pdf(QStringLiteral("uno")));
    QVERIFY2(r.out.contains(Dates::format(sentOn) + QStringLiteral(": scaricata (Ricevute_Alloggiati/")),
             qPrintable(r.out));
    QVERIFY2(r.out.contains(Dates::format(alsoSent) + QStringLiteral(": nessuna ricevuta")), qPrintable(r.out));
    // 30 Ricevuta requests on the first run.
    QCOMPARE(m_fake->count(QStringLiteral("Ricevuta")), 30);

    // The second receipt comes: every day with lines sent has its receipt, and the first is not
    // asked again.
    m_fake->receipts.insert(alsoSent, pdf(QStringLiteral("due")));
    // The second run makes 29 requests, one fewer, because the day already downloaded is not asked
    // again; exit code 0 once none is missing.
    r = run({QStringLiteral("--ricevute")}, password);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(m_fake->count(QStringLiteral("Ricevuta")), 30 + 29);
    QVERIFY(r.out.contains(QStringLiteral("Ricevute: 0 mancanti.")));
}

void TestInvioCommand::passwordIsInNoFileOfTheFolder()
{
    prepareDay();
    m_fake->receipts.insert(QDate::currentDate().addDays(-1), pdf(QStringLiteral("ieri")));
    const QByteArray password = m_fake->password.toUtf8() + "\n";
    // One sending run and one receipts run, so the folder holds every kind of file the two
    // commands write.
    QCOMPARE(run({QStringLiteral("--invia-schedine"), today()}, password).exitCode, 1);
    QCOMPARE(run({QStringLiteral("--ricevute")}, password).exitCode, 0);
    int files = 0;
    // Hidden files and subfolders are included, so the receipts folder and any dotfile are
    // searched too.
    QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        ++files;
        QVERIFY2(!bytes.contains(m_fake->password.toUtf8()), qPrintable(path));
        // The password's CP1252 bytes are searched as well, so it is caught in whichever of the
        // two encodings a file uses.
        QVERIFY2(!bytes.contains(Cp1252::fromUnicode(m_fake->password)), qPrintable(path));
    }
    QVERIFY(files >= 5); // the program, the register and its companion, Struttura.ini, a receipt
}

QTEST_GUILESS_MAIN(TestInvioCommand)
#include "tst_invio_command.moc"
