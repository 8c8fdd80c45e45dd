// "Invia al portale" on the police screen, the account on the structure screen and the receipts'
// screen, driven as an operator would against the stand-in of the portal.
#include "AlloggiatiFixture.h"
#include "compliance/RicevuteAlloggiatiScreen.h"
#include "compliance/SchedineInvio.h"
#include "compliance/SchedineScreen.h"
#include "structure/StrutturaScreen.h"

#include <QDirIterator>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace TestAlloggiati;

namespace {

// Drives the real screens inside this process: TfrmStruttura for the account, TfrmSchedine's
// Invia, Risolvi and Ricevute buttons, and the TfrmRicevuteAlloggiati dialog. Their modal dialogs
// are answered through whenModalOpens, and their messages are read from MessageRecorder. init()
// fixes Clock, forgets any session password and writes a folder with the day's register,
// checkedIdentities(8) as its companion, and settings pointing at a new FakeAlloggiati that
// refuses one line; cleanup() undoes all of it. Each test judges the outcome by the messages
// recorded, the requests FakeAlloggiati received, and the ColPortale text that cell() and rowOf()
// read by guest name.
QString cell(const TfrmSchedine &s, int row, int col) { return s.lstSchedine->topLevelItem(row)->text(col).trimmed(); }

// A linear search on the trimmed name column; returns -1 when no row matches.
int rowOf(const TfrmSchedine &s, const QString &name)
{
    for (int i = 0; i < s.lstSchedine->topLevelItemCount(); ++i)
        if (cell(s, i, TfrmSchedine::ColNome) == name)
            return i;
    return -1;
}

} // namespace

class TestInvioScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void accountIsSavedWithoutPassword();
    void testedShownConfirmedSentAndRecorded();
    void declinedConfirmationSendsNothing();
    void timeoutLeavesUncertainThenSettled();
    void editedAfterSendingIsFlagged();
    void wrongPasswordIsToldAndAskedAgain();
    void receiptsScreenDownloads();
    void passwordIsInNoFileOfTheFolder();

private:
    // Answers the password's dialog with `password` when it opens.
    void answerPassword(const QString &password);
    // Invia runs the whole flow synchronously: password, test, confirmation, send, final message.
    // The checks can therefore follow the click directly.
    void clickInvia(TfrmSchedine &s) { QTest::mouseClick(s.btnInvia, Qt::LeftButton); }
    FakeAlloggiati *m_fake = nullptr;
    TempProgramFolder *m_dir = nullptr;
    MessageRecorder *m_msgs = nullptr;
    ShellRecorder *m_shell = nullptr;
    // Counts the password dialogs answered, so the tests can tell whether the session kept the
    // password; init() resets it.
    int m_asked = 0;
};

void TestInvioScreen::initTestCase() { Q_INIT_RESOURCE(assets); }

void TestInvioScreen::init()
{
    // A fixed clock, so the sending times shown in ColPortale can be compared against fixed
    // strings.
    Clock::setFixed(kNow);
    // The password is kept for the session. Without this, a previous test's password would skip
    // the dialog and m_asked would stay 0.
    PortalAccess::forgetPassword();
    m_fake = new FakeAlloggiati;
    m_fake->refuse(kRefusedNeedle, kRefusedDetail);
    m_dir = new TempProgramFolder;
    m_dir->write(QStringLiteral("Registro.pro"), dayRegister());
    // The companion file is compared byte for byte later to prove that declining records nothing.
    m_dir->write(QStringLiteral("Registro_Extra.pro"), checkedIdentities(8));
    m_dir->write(QStringLiteral("Struttura.ini"), structureIni(*m_fake));
    m_msgs = new MessageRecorder;
    m_shell = new ShellRecorder;
    m_asked = 0;
}

void TestInvioScreen::cleanup()
{
    // Recorders go first, then FakeAlloggiati and the folder; Clock::reset lets later tests see
    // real time again.
    delete m_shell;
    delete m_msgs;
    delete m_fake;
    delete m_dir;
    Clock::reset();
}

void TestInvioScreen::answerPassword(const QString &password)
{
    // Handles the next modal dialog. Any modal other than the password dialog, matched by its
    // object name, is closed unanswered.
    whenModalOpens([this, password](QWidget *w) {
        auto *d = qobject_cast<QInputDialog *>(w);
        if (!d || d->objectName() != QLatin1String(PortalAccess::PasswordDialogName)) {
            w->close();
            return;
        }
        ++m_asked;
        // The dialog must name the account and hide what is typed.
        QVERIFY(d->labelText().contains(QStringLiteral("HOTEL.LUNA")));
        QCOMPARE(d->textEchoMode(), QLineEdit::Password);
        auto *edit = d->findChild<QLineEdit *>();
        QTest::keyClicks(edit, password);
        d->accept();
    });
}

void TestInvioScreen::accountIsSavedWithoutPassword()
{
    // Settings without any account, so the saved file shows only what was typed on the screen.
    m_dir->write(QStringLiteral("Struttura.ini"), "[Struttura]\r\nDenominazione=Albergo Luna\r\n");
    TfrmStruttura s;
    s.show();
    QTest::keyClicks(s.txtUtenteAlloggiati, QStringLiteral("HOTEL.LUNA"));
    QTest::keyClicks(s.txtWsKeyAlloggiati, QStringLiteral("AbCdEf0123456789"));
    // A blank service field is allowed, and the placeholder shows what it stands for.
    QVERIFY(!s.txtServizioAlloggiati->placeholderText().isEmpty());
    QTest::mouseClick(s.cmdSalva, Qt::LeftButton);
    const QByteArray ini = m_dir->read(QStringLiteral("Struttura.ini"));
    QVERIFY2(ini.contains("UtenteAlloggiati=HOTEL.LUNA\r\n"), ini.constData());
    QVERIFY(ini.contains("WsKeyAlloggiati=AbCdEf0123456789\r\n"));
    // Blank: the official address.
    QVERIFY(ini.contains("ServizioAlloggiati=\r\n") || !ini.contains("ServizioAlloggiati"));
    // No key holding a password at all, whatever its value.
    QVERIFY(!ini.contains("Password"));
    // Read back into a new screen.
    TfrmStruttura again;
    // A new screen reads Struttura.ini when it is built, so these fields show the file's content,
    // not the first screen's.
    QCOMPARE(again.txtUtenteAlloggiati->text(), QStringLiteral("HOTEL.LUNA"));
    QCOMPARE(again.txtWsKeyAlloggiati->text(), QStringLiteral("AbCdEf0123456789"));
}

void TestInvioScreen::testedShownConfirmedSentAndRecorded()
{
    TfrmSchedine s(nullptr);
    s.show();
    // Before any send, each guest shows "non inviata".
    QCOMPARE(cell(s, rowOf(s, QStringLiteral("Rossi Mario")), TfrmSchedine::ColPortale), QStringLiteral("non inviata"));
    answerPassword(m_fake->password);
    // The confirmation question is answered yes.
    m_msgs->answers = {true};
    clickInvia(s);
    // One password dialog for the first send.
    QCOMPARE(m_asked, 1);
    // The confirmation named the refused line and its reason before anything was sent.
    QVERIFY(m_msgs->count() >= 2);
    // The first message is the confirmation question, asked after the test and before the send,
    // listing the refused line with its reason.
    const QString confirm = m_msgs->messages[0].text;
    QCOMPARE(m_msgs->messages[0].kind, Msg::Kind::Question);
    QVERIFY2(confirm.contains(QStringLiteral("5 schedine corrette, 1 rifiutate")), qPrintable(confirm));
    QVERIFY(confirm.contains(QStringLiteral("Verdi Paolo: 12 SCHEDINA_CAMPO_NON_CORRETTO: Data di Nascita Errata")));
    QVERIFY2(m_msgs->lastText().contains(QStringLiteral("Schedine inviate e acquisite dal portale: 5.")),
             qPrintable(m_msgs->lastText()));
    QCOMPARE(m_fake->acquired.size(), 5);
    QCOMPARE(m_fake->count(QStringLiteral("Test")), 1);
    // Each line's outcome beside its guest.
    QCOMPARE(cell(s, rowOf(s, QStringLiteral("Rossi Mario")), TfrmSchedine::ColPortale),
             QStringLiteral("inviata il 10/08/2024 alle 10:30"));
    // The refused line keeps "non inviata", followed by why the test refused it.
    QCOMPARE(cell(s, rowOf(s, QStringLiteral("Verdi Paolo")), TfrmSchedine::ColPortale),
             QStringLiteral("non inviata; rifiutata nella prova: 12 SCHEDINA_CAMPO_NON_CORRETTO: Data di Nascita "
                            "Errata"));

    // Sending the day again sends nothing accepted: only Verdi is tested, and refused again.
    m_msgs->clear();
    // Second click: no password dialog, no new Send, and only the refused line is tested.
    clickInvia(s);
    QCOMPARE(m_asked, 1); // the password was kept for the session
    QCOMPARE(m_fake->count(QStringLiteral("Send")), 1);
    QCOMPARE(m_fake->requests.last().lines.size(), 1);
    // The final message says every line was refused, since the only one tested was.
    QVERIFY(m_msgs->lastText().contains(QStringLiteral("rifiutato tutte le schedine")));
    QCOMPARE(m_fake->acquired.size(), 5);
}

void TestInvioScreen::declinedConfirmationSendsNothing()
{
    TfrmSchedine s(nullptr);
    s.show();
    answerPassword(m_fake->password);
    // The confirmation is declined.
    m_msgs->answers = {false};
    clickInvia(s);
    // The test still ran, but no Send was made.
    QCOMPARE(m_fake->count(QStringLiteral("Test")), 1);
    QCOMPARE(m_fake->count(QStringLiteral("Send")), 0);
    // The companion file is unchanged byte for byte, while ColPortale still shows the passed test
    // for the guests in memory.
    QCOMPARE(m_dir->read(QStringLiteral("Registro_Extra.pro")), checkedIdentities(8));
    QCOMPARE(cell(s, rowOf(s, QStringLiteral("Rossi Mario")), TfrmSchedine::ColPortale),
             QStringLiteral("non inviata; prova superata"));
}

void TestInvioScreen::timeoutLeavesUncertainThenSettled()
{
    // Send goes unanswered, and Struttura.ini gets a 3-second wait so the click returns quickly.
    m_fake->silent << QStringLiteral("Send");
    m_dir->write(QStringLiteral("Struttura.ini"), structureIni(*m_fake, 3));
    TfrmSchedine s(nullptr);
    s.show();
    answerPassword(m_fake->password);
    m_msgs->answers = {true};
    clickInvia(s);
    // The error names the step that timed out and the uncertain outcome.
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Error);
    QVERIFY2(m_msgs->lastText().contains(QStringLiteral("non ha risposto entro 3 secondi (Send)")),
             qPrintable(m_msgs->lastText()));
    QVERIFY(m_msgs->lastText().contains(QStringLiteral("esito incerto")));
    const int rossi = rowOf(s, QStringLiteral("Rossi Mario"));
    // The guest's cell gives the uncertain outcome together with the day of the attempt.
    QVERIFY2(
        cell(s, rossi, TfrmSchedine::ColPortale).startsWith(QStringLiteral("esito incerto (invio del 10/08/2024)")),
        qPrintable(cell(s, rossi, TfrmSchedine::ColPortale)));
    // Invia again: the lines in doubt are not sent again (only Verdi is tested, and refused).
    m_fake->silent.clear();
    m_msgs->clear();
    // Invia again: lines marked uncertain are left out, so nothing is sent twice.
    clickInvia(s);
    // The stand-in acquired the lines and kept silent: each is there once.
    QCOMPARE(m_fake->count(QStringLiteral("Send")), 1);
    QCOMPARE(m_fake->acquired.size(), 5);

    // The receipt read, the operator settles Rossi Mario's line as acquired.
    s.lstSchedine->setCurrentItem(s.lstSchedine->topLevelItem(rossi));
    // With the row selected, the question Risolvi asks is answered Yes, turning the uncertain line
    // into a sent one with the attempt's date.
    m_msgs->choices = {Msg::Answer::Yes};
    QTest::mouseClick(s.btnRisolvi, Qt::LeftButton);
    QVERIFY(cell(s, rossi, TfrmSchedine::ColPortale).startsWith(QStringLiteral("esito incerto")) == false);
    QVERIFY(cell(s, rossi, TfrmSchedine::ColPortale).startsWith(QStringLiteral("inviata il 10/08/2024")));
}

void TestInvioScreen::editedAfterSendingIsFlagged()
{
    TfrmSchedine s(nullptr);
    s.show();
    answerPassword(m_fake->password);
    m_msgs->answers = {true};
    clickInvia(s);
    QCOMPARE(m_fake->acquired.size(), 5);
    QByteArray cards = m_dir->read(QStringLiteral("Registro.pro"));
    // Changes the document number of the first card in the file after it was sent; recheck() reads
    // the files again and flags the difference.
    TextField::write(cards.data(), VisitaField::NumDoc, QStringLiteral("AX7654321"));
    m_dir->write(QStringLiteral("Registro.pro"), cards);
    s.recheck();
    QCOMPARE(cell(s, rowOf(s, QStringLiteral("Rossi Mario")), TfrmSchedine::ColPortale),
             QStringLiteral("inviata il 10/08/2024 alle 10:30 - modificata dopo l'invio"));
}

void TestInvioScreen::wrongPasswordIsToldAndAskedAgain()
{
    TfrmSchedine s(nullptr);
    s.show();
    // No confirmation answer is set, because the flow stops at the refused credentials.
    answerPassword(QStringLiteral("sbagliata"));
    clickInvia(s);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Error);
    QVERIFY2(m_msgs->lastText().contains(QStringLiteral("non ha accettato le credenziali dell'utente HOTEL.LUNA")),
             qPrintable(m_msgs->lastText()));
    // No Test was made with the refused credentials.
    QCOMPARE(m_fake->count(QStringLiteral("Test")), 0);
    // The refused password is forgotten: asked again.
    answerPassword(m_fake->password);
    // This time the confirmation is declined, so only the test runs.
    m_msgs->answers = {false};
    clickInvia(s);
    // A second dialog opened, because the refused password was not kept.
    QCOMPARE(m_asked, 2);
    QCOMPARE(m_fake->count(QStringLiteral("Test")), 1);

    // No network: told plainly.
    PortalAccess::forgetPassword();
    // The session password is forgotten first, so the dialog opens again for the run against an
    // address where nothing listens.
    QByteArray ini = structureIni(*m_fake);
    ini.replace(m_fake->address().toUtf8(), "http://127.0.0.1:9/service/Service.asmx");
    m_dir->write(QStringLiteral("Struttura.ini"), ini);
    answerPassword(m_fake->password);
    m_msgs->clear();
    clickInvia(s);
    QVERIFY2(m_msgs->lastText().contains(QStringLiteral("Impossibile collegarsi al servizio Alloggiati Web")),
             qPrintable(m_msgs->lastText()));
}

void TestInvioScreen::receiptsScreenDownloads()
{
    TfrmSchedine s(nullptr);
    s.show();
    answerPassword(m_fake->password);
    m_msgs->answers = {true};
    clickInvia(s);
    // The clock moves a day forward, so the sending day is in the past when receipts are looked
    // for.
    Clock::setFixed(kNow.addDays(1));
    m_fake->receipts.insert(QDate(2024, 8, 10), pdf(QStringLiteral("10/08")));
    QString rowText;
    // The handler runs while the dialog is modal. Its result is copied into rowText and compared
    // after the dialog closes.
    whenModalOpens([&](QWidget *w) {
        auto *r = qobject_cast<TfrmRicevuteAlloggiati *>(w);
        QVERIFY(r);
        // 30 days are listed, newest first, so row 0 is the sending day.
        QCOMPARE(r->lstRicevute->topLevelItemCount(), 30);
        QCOMPARE(r->lstRicevute->topLevelItem(0)->text(TfrmRicevuteAlloggiati::ColGiorno),
                 QStringLiteral("10/08/2024"));
        QVERIFY(r->lstRicevute->topLevelItem(0)
                    ->text(TfrmRicevuteAlloggiati::ColStato)
                    .startsWith(QStringLiteral("da scaricare (5 schedine inviate)")));
        QTest::mouseClick(r->btnScarica, Qt::LeftButton);
        // Row 0 after downloading, its file, and row 1, a day with nothing sent.
        rowText = r->lstRicevute->topLevelItem(0)->text(TfrmRicevuteAlloggiati::ColStato) + u'|'
                  + r->lstRicevute->topLevelItem(0)->text(TfrmRicevuteAlloggiati::ColFile) + u'|'
                  + r->lstRicevute->topLevelItem(1)->text(TfrmRicevuteAlloggiati::ColStato);
        r->close();
    });
    QTest::mouseClick(s.btnRicevute, Qt::LeftButton);
    QCOMPARE(rowText, QStringLiteral("scaricata|Ricevute_Alloggiati/2024-08-10.pdf|nessuna ricevuta: nessuna schedina "
                                     "inviata quel giorno"));
    // The saved file holds exactly the bytes FakeAlloggiati served.
    QCOMPARE(m_dir->read(QStringLiteral("Ricevute_Alloggiati/2024-08-10.pdf")), pdf(QStringLiteral("10/08")));
}

void TestInvioScreen::passwordIsInNoFileOfTheFolder()
{
    TfrmSchedine s(nullptr);
    s.show();
    answerPassword(m_fake->password);
    m_msgs->answers = {true};
    clickInvia(s);
    QCOMPARE(m_fake->acquired.size(), 5);
    // Hidden files and subfolders are searched too.
    QDirIterator it(m_dir->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(!f.readAll().contains(m_fake->password.toUtf8()), qPrintable(path));
        ++files;
    }
    // At least the register, its companion and Struttura.ini.
    QVERIFY(files >= 3);
}

// QTEST_MAIN rather than the guiless form, because these tests build widgets.
QTEST_MAIN(TestInvioScreen)
#include "tst_invio_screen.moc"
