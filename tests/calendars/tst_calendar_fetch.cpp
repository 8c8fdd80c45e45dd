// The agencies' feeds fetched from a stand-in web server on 127.0.0.1 that the test runs.
#include "calendars/AgencyFile.h"
#include "calendars/Fetch.h"
#include "calendars/Schedule.h"
#include "calendars/Settings.h"
#include "support/FeedServer.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

using namespace Calendars;

namespace {

// Reads a test data file; a missing one ends the whole run through qFatal.
QByteArray dataFile(const QString &name)
{
    QFile f(QStringLiteral(LUNARESCA_TEST_DATA "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing test data %s", qPrintable(name));
    return f.readAll();
}

// Runs one refresh to its end; the limit is for a hung run, not a measure.
QList<FeedOutcome> refresh(const Settings &s, const TempProgramFolder &folder, int timeoutMs = 5000)
{
    Refresh r(s, folder.file("Calendari_Esterni.pro"), folder.file("Calendari_Stato.ini"));
    r.setTimeout(timeoutMs);
    QSignalSpy done(&r, &Refresh::finished);
    r.start();
    if (!done.wait(120000))
        qFatal("the refresh never ended");
    if (!r.stateSaved())
        qWarning("state not saved");
    return r.outcomes();
}

// Gives one "label: ok" or "label: error" line per outcome.
QStringList errors(const QList<FeedOutcome> &outcomes)
{
    QStringList out;
    for (const FeedOutcome &o : outcomes)
        out.append(o.feed.label + ": " + (o.error.isEmpty() ? QStringLiteral("ok") : o.error));
    return out;
}

QByteArray calendar(const QByteArray &events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//EN\r\n" + events + "END:VCALENDAR\r\n";
}

// Builds one whole-day VEVENT with a fixed "Reserved" summary.
QByteArray vevent(const char *uid, const char *from, const char *to)
{
    return QByteArray("BEGIN:VEVENT\r\nUID:") + uid + "\r\nDTSTART;VALUE=DATE:" + from + "\r\nDTEND;VALUE=DATE:" + to
           + "\r\nSUMMARY:Reserved\r\nEND:VEVENT\r\n";
}

} // namespace

class TestCalendarFetch : public QObject {
    Q_OBJECT
private slots:
    // The clock is fixed before each test and reset after it, so lastGood and lastAttempt can be
    // compared exactly with Clock::current().
    void init() { Clock::setFixed(QDateTime(QDate(2027, 3, 1), QTime(10, 0))); }
    void cleanup() { Clock::reset(); }
    void everyKindOfFeed();
    void aFailedFetchChangesNothing();
    void timedRounds();
};

void TestCalendarFetch::everyKindOfFeed()
{
    TempProgramFolder folder;
    FeedServer server;
    // An answer whose third value is true gets no reply from the server, so only the refresh
    // timeout can end that fetch.
    server.answers = {{"/airbnb.ics", {200, dataFile("airbnb.ics")}},
                      {"/booking.ics", {200, dataFile("booking.ics")}},
                      {"/vrbo.ics", {200, dataFile("tzid.ics")}},
                      {"/empty.ics", {200, dataFile("empty.ics")}},
                      {"/broken.ics", {500, "Internal Server Error"}},
                      {"/login", {200, "<html>Accedi</html>"}},
                      {"/slow.ics", {200, {}, true}}};
    Settings s;
    s.feeds = {{"101", "Airbnb", server.url("/airbnb.ics")},
               {"102", "Booking.com", server.url("/booking.ics")},
               {"Suite", "Vrbo", server.url("/vrbo.ics")},
               {"103", "Vuoto", server.url("/empty.ics")},
               {"104", "Guasto", server.url("/broken.ics")},
               {"104", "Pagina", server.url("/login")},
               {"105", "Lento", server.url("/slow.ics")},
               // Never sent: the address is a secret that must not travel in clear.
               {"106", "In chiaro", "http://calendar.example.com/x.ics"}};
    // The 2000 ms timeout is what the slow feed's "2 secondi" message reports.
    const QList<FeedOutcome> outcomes = refresh(s, folder, 2000);
    // Each feed fails or succeeds on its own, and the outcomes follow the settings order.
    QCOMPARE(
        errors(outcomes),
        (QStringList{"Airbnb: ok", "Booking.com: ok", "Vrbo: ok", "Vuoto: il calendario ricevuto è vuoto",
                     "Guasto: il sito ha risposto con l'errore HTTP 500",
                     "Pagina: la risposta non è un calendario iCalendar", "Lento: nessuna risposta entro 2 secondi",
                     "In chiaro: l'indirizzo deve iniziare con https://"}));
    QCOMPARE(outcomes[0].count.added, 3);
    QStringList kept;
    for (const AgencyBooking &b : readAll(folder.file("Calendari_Esterni.pro")))
        kept.append(QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(b.room, b.agency, b.arrival.toString("dd/MM"), b.departure.toString("dd/MM"),
                             b.kind == Kind::Block    ? "B"
                             : b.kind == Kind::Closed ? "C"
                                                      : "P"));
    // Only the three readable feeds write records, in feed order; every failed or empty feed adds
    // nothing.
    QCOMPARE(kept, (QStringList{"101 Airbnb 12/03 15/03 P", "101 Airbnb 31/03 02/04 B", "101 Airbnb 17/04 20/04 P",
                                "102 Booking.com 05/03 08/03 C", "102 Booking.com 10/03 11/03 C",
                                "Suite Vrbo 10/03 14/03 P", "Suite Vrbo 21/03 22/03 P", "Suite Vrbo 01/04 03/04 B"}));
    const QList<FeedState> states = loadStates(folder.file("Calendari_Stato.ini"));
    // All eight feeds get a state entry, failures included. A feed that never fetched well has an
    // empty lastGood.
    QCOMPARE(states.size(), 8);
    QCOMPARE(stateOf(states, s.feeds[0]).lastGood, Clock::current());
    QCOMPARE(stateOf(states, s.feeds[4]).lastGood, QDateTime());
    QCOMPARE(stateOf(states, s.feeds[4]).error, QString("il sito ha risposto con l'errore HTTP 500"));
}

void TestCalendarFetch::aFailedFetchChangesNothing()
{
    TempProgramFolder folder;
    FeedServer server;
    Settings s;
    s.feeds = {{"101", "Airbnb", server.url("/feed.ics")}};
    server.answers["/feed.ics"] = {200,
                                   calendar(vevent("a", "20270310", "20270312") + vevent("b", "20270320", "20270322")
                                            + vevent("c", "20270225", "20270303"))};
    QCOMPARE(errors(refresh(s, folder)), QStringList{"Airbnb: ok"});
    // The bytes and time of the last good fetch, which every failure below must leave as they are.
    const QByteArray good = folder.read("Calendari_Esterni.pro");
    const QDateTime goodTime = Clock::current();

    // Whatever goes wrong, the reservations stay as the last good fetch left them, and the
    // feed's state keeps that fetch's time beside the error.
    const QList<std::pair<FeedServer::Answer, QString>> failures{
        {{500, "oops"}, "il sito ha risposto con l'errore HTTP 500"},
        {{404, "gone"}, "il sito ha risposto con l'errore HTTP 404"},
        {{200, calendar("")}, "il calendario ricevuto è vuoto"},
        {{200, ""}, "la risposta non è un calendario iCalendar"},
        {{200, calendar(vevent("a", "20270310", "2027"))}, "un evento del calendario ha date non valide"},
        {{200, {}, true}, "nessuna risposta entro un secondo"},
    };
    for (const auto &[answer, error] : failures) {
        // Advancing 30 minutes each round keeps lastAttempt apart from lastGood.
        Clock::setFixed(Clock::current().addSecs(1800));
        server.answers["/feed.ics"] = answer;
        // The unanswered request gets a 1000 ms timeout, which gives the "un secondo" message.
        QCOMPARE(errors(refresh(s, folder, answer.silent ? 1000 : 5000)), QStringList{"Airbnb: " + error});
        QCOMPARE(folder.read("Calendari_Esterni.pro"), good);
        const FeedState st = stateOf(loadStates(folder.file("Calendari_Stato.ini")), s.feeds[0]);
        QCOMPARE(st.lastGood, goodTime);
        QCOMPARE(st.lastAttempt, Clock::current());
        QCOMPARE(st.error, error);
    }

    // A good fetch again: "a" moved, "b" gone before its arrival (cancelled), "c" gone with its
    // guest in the house (kept).
    Clock::setFixed(QDateTime(QDate(2027, 3, 2), QTime(9, 0)));
    server.answers["/feed.ics"] = {200, calendar(vevent("a", "20270311", "20270313"))};
    const QList<FeedOutcome> o = refresh(s, folder);
    QCOMPARE(errors(o), QStringList{"Airbnb: ok"});
    QCOMPARE(o[0].count.moved, 1);
    QCOMPARE(o[0].count.cancelled, 1);
    const std::vector<AgencyBooking> all = readAll(folder.file("Calendari_Esterni.pro"));
    // The move rewrites "a" in place, so there are still three records.
    QCOMPARE(all.size(), size_t(3));
    QCOMPARE(all[0].state, State::Moved);
    QCOMPARE(all[0].arrival, QDate(2027, 3, 11));
    QCOMPARE(all[1].state, State::Cancelled);
    QCOMPARE(all[2].state, State::Active);
    const FeedState st = stateOf(loadStates(folder.file("Calendari_Stato.ini")), s.feeds[0]);
    QCOMPARE(st.lastGood, Clock::current());
    QCOMPARE(st.error, QString());
}

void TestCalendarFetch::timedRounds()
{
    TempProgramFolder folder;
    ProgramFolder::setForTests(folder.path());
    Schedule schedule;
    // Nothing to fetch: no fetch, the next round after the usual interval.
    schedule.round();
    QVERIFY(!schedule.running());
    QCOMPARE(schedule.timer().interval(), 30 * 60 * 1000);
    QVERIFY(schedule.timer().isActive());

    FeedServer server;
    server.answers["/feed.ics"] = {200, calendar(vevent("a", "20270310", "20270312"))};
    // The interval as Calendari.ini has it at each round, never under five minutes.
    const QList<std::pair<const char *, int>> intervals{{"45", 45}, {"2", 5}, {"x", 30}, {"", 30}};
    for (const auto &[typed, minutes] : intervals) {
        folder.write("Calendari.ini", QByteArray("[Calendari]\r\nIntervallo=") + typed + "\r\n[Feed]\r\n1=101;Airbnb;"
                                          + server.url("/feed.ics").toLatin1() + "\r\n");
        // New spies each round, so the counts cover this round only.
        QSignalSpy ended(&schedule, &Schedule::fetched);
        QSignalSpy told(&Updates::instance(), &Updates::fetched);
        schedule.round();
        // The interval is read again from Calendari.ini at every round.
        QCOMPARE(schedule.timer().interval(), minutes * 60 * 1000);
        QVERIFY(schedule.running());
        QVERIFY(Refresh::anyRunning());
        // A round while its fetch runs starts no other.
        Refresh *first = schedule.running();
        schedule.round();
        QCOMPARE(schedule.running(), first);
        QVERIFY(ended.wait(120000));
        // Updates::instance() announces the finished fetch exactly once per round, even though
        // round() was called twice.
        QCOMPARE(told.count(), 1);
        QVERIFY(!Refresh::anyRunning());
    }
    const std::vector<AgencyBooking> all = readAll(folder.file("Calendari_Esterni.pro"));
    QCOMPARE(all.size(), size_t(1));
    QCOMPARE(all[0].arrival, QDate(2027, 3, 10));
    QCOMPARE(stateOf(loadStates(folder.file("Calendari_Stato.ini")), {"101", "Airbnb", {}}).lastGood, Clock::current());

    // The operator's fetch running: the round lets it be.
    Settings s;
    s.feeds = {{"101", "Airbnb", server.url("/feed.ics")}};
    // A Refresh started apart from the schedule, writing the same files.
    Refresh operators(s, folder.file("Calendari_Esterni.pro"), folder.file("Calendari_Stato.ini"));
    QSignalSpy done(&operators, &Refresh::finished);
    operators.start();
    // round() sees a refresh already running and starts none of its own.
    schedule.round();
    QVERIFY(!schedule.running());
    // Waiting for the finish keeps the refresh alive until it ends.
    QVERIFY(done.wait(120000));
}

// Builds main with a QCoreApplication and runs every slot of TestCalendarFetch.
QTEST_GUILESS_MAIN(TestCalendarFetch)
#include "tst_calendar_fetch.moc"
