// The day's lines tested and sent to the stand-in of the portal, and what each booking's
// companion record keeps of it: never sent twice, changed after sending, outcome unknown.
#include "AlloggiatiFixture.h"
#include "compliance/RicevuteAlloggiati.h"
#include "compliance/SchedineInvio.h"
#include "structure/Struttura.h"

#include <QFile>
#include <QTest>

using namespace TestAlloggiati;
using namespace SchedineInvio;
namespace X = VisitaExtraField;

// The portal is FakeAlloggiati, which counts each call by name and keeps the lines it acquired.
// Each test gets a fresh fake, a fresh program folder and a fixed clock, so the sending stamps are
// predictable.
class TestSchedineInvio : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void testThenSendRecordsEachBooking();
    void sendingAgainSendsNothingAccepted();
    void bookingChangedAfterSendingIsFlagged();
    void timeoutAfterSendLeavesUncertainAndNoResend();
    void noConnectionMarksNothing();
    void uncertainIsSettledByTheOperator();
    void receiptsListedDownloadedAndNoticed();

private:
    AlloggiatiWeb::Client client(const QString &password = QString());
    Schedine::Day day() const { return Schedine::select(QDate(2024, 8, 10)); }
    QString user() const { return m_fake->user; }
    FakeAlloggiati *m_fake = nullptr;
    TempProgramFolder *m_dir = nullptr;
};

void TestSchedineInvio::init()
{
    // The clock is fixed first, so every stamp written to a companion record is kNow. The fake
    // refuses the line matched by kRefusedNeedle with kRefusedDetail, and the first test expects
    // that line to be Verdi Paolo's.
    Clock::setFixed(kNow);
    m_fake = new FakeAlloggiati;
    m_fake->refuse(kRefusedNeedle, kRefusedDetail);
    m_dir = new TempProgramFolder;
    m_dir->write(QStringLiteral("Registro.pro"), dayRegister());
    // Struttura.ini is built from the fake, so the client loads settings that point at it.
    m_dir->write(QStringLiteral("Struttura.ini"), structureIni(*m_fake));
}

void TestSchedineInvio::cleanup()
{
    delete m_fake;
    delete m_dir;
    // Reset here so the fixed clock does not carry over into later tests.
    Clock::reset();
}

AlloggiatiWeb::Client TestSchedineInvio::client(const QString &password)
{
    // Settings are loaded from the Struttura.ini written in init. An empty password means the
    // fake's own password, so only noConnectionMarksNothing passes a wrong one.
    AlloggiatiWeb::Client c(AlloggiatiWeb::Settings::of(*Structure::load(Structure::path())));
    c.setPassword(password.isEmpty() ? m_fake->password : password);
    return c;
}

void TestSchedineInvio::testThenSendRecordsEachBooking()
{
    const QByteArray cards = m_dir->read(QStringLiteral("Registro.pro"));
    const Schedine::Day d = day();
    // sendable returns indices into d.guests of lines still to be sent. With nothing sent yet,
    // that is all six guests of the day.
    const std::vector<size_t> todo = sendable(d, user());
    QCOMPARE(todo.size(), size_t(6));
    AlloggiatiWeb::Client c = client();
    // test() checks the lines without sending them, which is why acquired is still empty
    // afterwards.
    const Outcome tested = test(c, d, todo);
    QVERIFY2(tested.ok(), qPrintable(tested.message));
    QCOMPARE(tested.lines.size(), 6);
    QCOMPARE(tested.passed(), 5);
    // The refused line is Verdi Paolo's, with the service's reason.
    std::vector<size_t> passed;
    for (const LineOutcome &l : tested.lines) {
        if (l.esito.ok)
            passed.push_back(l.guest);
        else {
            QCOMPARE(d.guests[l.guest].name(), QStringLiteral("Verdi Paolo"));
            QCOMPARE(l.esito.text(), QStringLiteral("12 SCHEDINA_CAMPO_NON_CORRETTO: Data di Nascita Errata"));
        }
    }
    QVERIFY(m_fake->acquired.isEmpty());
    // Only the lines that passed are sent. A single GenerateToken call across both test and send
    // shows the token is reused between them.
    const Outcome sent = send(c, d, passed);
    QVERIFY2(sent.ok(), qPrintable(sent.message));
    QCOMPARE(sent.passed(), 5);
    QCOMPARE(m_fake->acquired.size(), 5);
    QCOMPARE(m_fake->count(QStringLiteral("GenerateToken")), 1);

    // The card records are untouched; each companion record holds the sending, byte for byte.
    QCOMPARE(m_dir->read(QStringLiteral("Registro.pro")), cards);
    const QString extraPath = m_dir->file(QStringLiteral("Registro_Extra.pro"));
    const Schedine::Guest &rossi = d.guests[0];
    // position is the card's number in the register, starting at 1, and it also selects the
    // companion record.
    QCOMPARE(rossi.position, qint64(1));
    const TVisitaExtra e = extraAt(extraPath, 1);
    // Each stored value is a length byte followed by its characters: 0x01 then A, and 0x0c (12)
    // then the twelve-character stamp 202408101030, which matches "alle 10:30". Offsets 231 and
    // 240 hold 8-character fingerprints of the sent line and of HOTEL.LUNA.
    QCOMPARE(QByteArray(e.bytes.data() + 216, 2), QByteArray("\x01"
                                                             "A"));
    QCOMPARE(QByteArray(e.bytes.data() + 218, 13), QByteArray("\x0c"
                                                              "202408101030"));
    QCOMPARE(QByteArray(e.bytes.data() + 231, 9), "\x08" + AlloggiatiWeb::fingerprint(rossi.line).toLatin1());
    QCOMPARE(QByteArray(e.bytes.data() + 240, 9), "\x08" + AlloggiatiWeb::fingerprint("HOTEL.LUNA").toLatin1());
    // The refused member was never sent: nothing recorded for it.
    QCOMPARE(extraAt(extraPath, 4).get(X::InvioEsito), QString());
    // The day is reloaded from disk, so each status comes from the records just written, not from
    // memory.
    const Schedine::Day after = day();
    for (const Schedine::Guest &g : after.guests) {
        const Status s = statusOf(g, user());
        if (g.position == 4)
            QCOMPARE(s.state, State::NotSent);
        else {
            QCOMPARE(s.state, State::Accepted);
            QCOMPARE(s.text(), QStringLiteral("inviata il 10/08/2024 alle 10:30"));
        }
    }
}

void TestSchedineInvio::sendingAgainSendsNothingAccepted()
{
    AlloggiatiWeb::Client c = client();
    Schedine::Day d = day();
    Outcome t = test(c, d, sendable(d, user()));
    std::vector<size_t> passed;
    for (const LineOutcome &l : t.lines)
        if (l.esito.ok)
            passed.push_back(l.guest);
    QVERIFY(send(c, d, passed).ok());
    const QList<QByteArray> first = m_fake->acquired;

    // The same day again: only the refused line is still to send.
    d = day();
    const std::vector<size_t> again = sendable(d, user());
    QCOMPARE(again.size(), size_t(1));
    QCOMPARE(d.guests[again[0]].name(), QStringLiteral("Verdi Paolo"));
    // Even asked to, send() refuses a line already accepted, and sends nothing.
    const Outcome refused = send(c, d, {0});
    QVERIFY(!refused.ok());
    QVERIFY2(refused.message.contains(QStringLiteral("inviata il 10/08/2024")), qPrintable(refused.message));
    QCOMPARE(m_fake->acquired, first);
    QCOMPARE(m_fake->count(QStringLiteral("Send")), 1);
}

void TestSchedineInvio::bookingChangedAfterSendingIsFlagged()
{
    AlloggiatiWeb::Client c = client();
    Schedine::Day d = day();
    QVERIFY(send(c, d, {0}).ok()); // Rossi Mario
    // The document number corrected on the card after sending.
    QByteArray cards = m_dir->read(QStringLiteral("Registro.pro"));
    // The card bytes are edited in place; the companion record keeps the fingerprint of the line
    // as it was sent.
    TextField::write(cards.data(), VisitaField::NumDoc, QStringLiteral("AX7654321"));
    m_dir->write(QStringLiteral("Registro.pro"), cards);
    d = day();
    const Status s = statusOf(d.guests[0], user());
    QCOMPARE(s.state, State::Accepted);
    // The line's fingerprint no longer matches, so it is flagged as changed. It stays Accepted and
    // is not offered again, leaving 6 - 1 = 5 sendable.
    QVERIFY(s.changed);
    QCOMPARE(s.text(), QStringLiteral("inviata il 10/08/2024 alle 10:30 - modificata dopo l'invio"));
    QVERIFY(!s.sendable());
    QCOMPARE(sendable(d, user()).size(), size_t(5));
}

void TestSchedineInvio::timeoutAfterSendLeavesUncertainAndNoResend()
{
    // The fake does not answer Send, and the third argument of structureIni sets the timeout to
    // the 3 seconds named in the message.
    m_fake->silent << QStringLiteral("Send");
    m_dir->write(QStringLiteral("Struttura.ini"), structureIni(*m_fake, 3));
    AlloggiatiWeb::Client c = client();
    Schedine::Day d = day();
    const Outcome o = send(c, d, {0, 1});
    QVERIFY(!o.ok());
    QVERIFY(o.uncertain);
    QVERIFY2(o.message.contains(QStringLiteral("non ha risposto entro 3 secondi")), qPrintable(o.message));
    QVERIFY(o.message.contains(QStringLiteral("esito incerto")));
    d = day();
    // Both guests sent are Uncertain and not sendable, so a retry cannot send them a second time.
    for (size_t i : {0, 1}) {
        const Status s = statusOf(d.guests[i], user());
        QCOMPARE(s.state, State::Uncertain);
        QVERIFY(!s.sendable());
        QVERIFY(s.text().startsWith(QStringLiteral("esito incerto (invio del 10/08/2024)")));
    }
    m_fake->silent.clear();
    const std::vector<size_t> again = sendable(d, user());
    // 6 guests minus the 2 uncertain ones leaves 4, and the single Send count shows nothing was
    // resent.
    QCOMPARE(again.size(), size_t(4));
    QVERIFY(std::find(again.begin(), again.end(), size_t(0)) == again.end());
    QCOMPARE(m_fake->count(QStringLiteral("Send")), 1);
}

void TestSchedineInvio::noConnectionMarksNothing()
{
    AlloggiatiWeb::Client c = client(QStringLiteral("sbagliata"));
    Schedine::Day d = day();
    const Outcome o = send(c, d, {0});
    // A wrong password fails before any Send call, so the outcome is not uncertain and no guest is
    // marked.
    QCOMPARE(o.failure, AlloggiatiWeb::Failure::Credentials);
    QVERIFY(!o.uncertain);
    QCOMPARE(m_fake->count(QStringLiteral("Send")), 0);
    QCOMPARE(statusOf(day().guests[0], user()).state, State::NotSent);
}

void TestSchedineInvio::uncertainIsSettledByTheOperator()
{
    // The fake drops Send, so the outcome is uncertain for guests 0 and 1.
    m_fake->dropped << QStringLiteral("Send");
    AlloggiatiWeb::Client c = client();
    Schedine::Day d = day();
    QVERIFY(send(c, d, {0, 1}).uncertain);
    // settle takes card positions, not indices. Position 1 is Rossi Mario (index 0), now Accepted;
    // position 3 is Rossi Anna (index 1), now NotSent.
    QVERIFY(settle(1, true));
    QVERIFY(settle(3, false));
    d = day();
    QCOMPARE(statusOf(d.guests[0], user()).state, State::Accepted);
    QCOMPARE(statusOf(d.guests[1], user()).state, State::NotSent);
}

void TestSchedineInvio::receiptsListedDownloadedAndNoticed()
{
    // Lines sent on the 10th; two days later the receipt of the 10th is due.
    AlloggiatiWeb::Client c = client();
    Schedine::Day d = day();
    QVERIFY(send(c, d, {0, 1, 2}).ok());
    // Two days on: today is 12/08/2024.
    Clock::setFixed(kNow.addDays(2));
    const QDate today = Clock::today();
    QVERIFY(Receipts::noticeDue(today));
    const QString notice = Receipts::notice(today);
    QVERIFY2(notice.contains(QStringLiteral("10/08/2024 (3 schedine inviate): il portale la conserva ancora per 28 "
                                            "giorni")),
             qPrintable(notice));
    // The notice is recorded as given today, so it is not due again today, but it is due tomorrow.
    Receipts::noticeGiven(today);
    QVERIFY(!Receipts::noticeDue(today));
    QVERIFY(Receipts::noticeDue(today.addDays(1)));

    QList<Receipts::Day> days = Receipts::list(today);
    // The list starts the day before today, so days[0] is 11/08 and days[1] is 10/08, with 30 days
    // in all.
    QCOMPARE(days.size(), 30);
    QCOMPARE(days[0].day, QDate(2024, 8, 11));
    QCOMPARE(days[1].sent, 3);
    // Lines were sent on 10/08 but no receipt is held for that day yet.
    QCOMPARE(days[1].kind, Receipts::Day::Kind::Missing);
    m_fake->receipts.insert(QDate(2024, 8, 10), pdf(QStringLiteral("10/08")));
    c.dropToken();
    const AlloggiatiWeb::CallResult r = Receipts::download(c, days);
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(days[1].kind, Receipts::Day::Kind::Downloaded);
    // The fake holds no receipt for 11/08, so that day is marked NoReceipt.
    QCOMPARE(days[0].kind, Receipts::Day::Kind::NoReceipt);
    // The receipt is saved under Ricevute_Alloggiati, named after the day as yyyy-mm-dd.
    QCOMPARE(m_dir->read(QStringLiteral("Ricevute_Alloggiati/2024-08-10.pdf")), pdf(QStringLiteral("10/08")));
    QVERIFY(Receipts::notice(today).isEmpty());
    // Downloaded days are not asked again.
    const int asked = m_fake->count(QStringLiteral("Ricevuta"));
    // One Ricevuta call for each of the 30 listed days.
    QCOMPARE(asked, 30);
    days = Receipts::list(today);
    QCOMPARE(days[1].kind, Receipts::Day::Kind::Downloaded);
    QVERIFY(Receipts::download(c, days).ok());
    // The second download asks only 29 days, because 10/08 is already Downloaded.
    QCOMPARE(m_fake->count(QStringLiteral("Ricevuta")), asked + 29);
}

QTEST_GUILESS_MAIN(TestSchedineInvio)
#include "tst_schedine_invio.moc"
