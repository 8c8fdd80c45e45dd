// The agencies' feeds read, merged into Calendari_Esterni.pro, and our rooms' calendars written.
#include "../base/Unprivileged.h"
#include "base/RecordFile.h"
#include "bookings/tst_lists_records.h"
#include "calendars/AgencyFile.h"
#include "calendars/Feed.h"
#include "calendars/Publish.h"
#include "calendars/Settings.h"
#include "records/VisitaExtra.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QtTest>

using namespace Calendars;

namespace {

// Opens the file under the test data folder fixed at build time; a missing file ends the whole run
// through qFatal, so a broken data install is never read as an empty feed.
QByteArray dataFile(const QString &name)
{
    QFile f(QStringLiteral(LUNARESCA_TEST_DATA "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing test data %s", qPrintable(name));
    return f.readAll();
}

// Gives the word the expected lines use for a Kind; any value other than Block or Closed prints as
// "reservation".
QString kindText(Kind k) { return k == Kind::Block ? "block" : k == Kind::Closed ? "closed" : "reservation"; }

// One event as a line: uid, dates, kind, summary.
QStringList lines(const std::vector<FeedEvent> &events)
{
    // Events are written in the order the vector holds them, so comparing the lists checks that
    // order as well as the content.
    QStringList out;
    for (const FeedEvent &e : events)
        out.append(QStringList{e.uid, e.arrival.toString("dd/MM/yyyy"), e.departure.toString("dd/MM/yyyy"),
                               kindText(e.kind), e.summary}
                       .join(" | "));
    return out;
}

// Gives the event the summary an agency feed carries for its kind: Block gets the not-available
// text, and every other kind gets "Reserved".
FeedEvent feedEvent(const QString &uid, const QDate &arrival, const QDate &departure, Kind kind = Kind::Reservation)
{
    return FeedEvent{uid, arrival, departure, kind == Kind::Block ? "Airbnb (Not available)" : "Reserved", kind};
}

// Wraps raw VEVENT text in the smallest VCALENDAR envelope, with CRLF line ends, so a test can
// hand parseFeed exactly the events it wants.
QByteArray calendar(const QByteArray &events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//EN\r\n" + events + "END:VCALENDAR\r\n";
}

// Gives one line per stored record: its 1-based position, room, uid, arrival-departure as
// day/month, and a state letter. A is Active, S is Moved, and D is any other state.
QString summaryOf(const std::vector<AgencyBooking> &all)
{
    QStringList out;
    for (const AgencyBooking &b : all)
        out.append(QStringLiteral("%1 %2 %3 %4-%5 %6")
                       .arg(b.position)
                       .arg(b.room, b.uid, b.arrival.toString("dd/MM"), b.departure.toString("dd/MM"))
                       .arg(b.state == State::Active  ? "A"
                            : b.state == State::Moved ? "S"
                                                      : "D"));
    return out.join('\n');
}

} // namespace

// Each private slot is a QtTest case; a slot ending in _data supplies rows, and QtTest runs the
// slot of the same name once for each row.
class TestCalendarFeed : public QObject {
    Q_OBJECT
private slots:
    void readsTheAgenciesFeeds_data();
    void readsTheAgenciesFeeds();
    void refusesWhatIsNoWholeCalendar_data();
    void refusesWhatIsNoWholeCalendar();
    void agencyRecordLayout();
    void mergeAddsMovesCancelsAndKeepsArrived();
    void mergeKeepsEachFeedApartAndTheFileOnlyGrows();
    void settingsReadAndWritten();
    void publishedCalendarHasOnlyOurNights();
    void publishedUidsAreStableAndTheOldFileStaysOnFailure();
};

// Each row pairs a feed file with the exact lines expected from it, in feed order, with UIDs and
// summaries compared as written.
void TestCalendarFeed::readsTheAgenciesFeeds_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");
    // Folded UID and description, escaped commas and semicolons, whole days: the departure day
    // is the DTEND as written, never moved through UTC.
    QTest::newRow("Airbnb") << "airbnb.ics"
                            << QStringList{
                                   "1418fb94e984-7c1ecd2e4a4fe1e18b9c2e7ae1f3a6b5@airbnb.com | 12/03/2027 | "
                                   "15/03/2027 | reservation | Reserved",
                                   "0bd5fb6b7c27-a4a1f1ad4ac1e6b9a8a2e4c2a9b1f7d1@airbnb.com | 31/03/2027 | "
                                   "02/04/2027 | block | Airbnb (Not available)",
                                   "9f1e0c2d3b4a-5e6f7a8b9c0d1e2f3a4b5c6d7e8f9a0b1c@airbnb.com | 17/04/2027 | "
                                   "20/04/2027 | reservation | Reserved",
                               };
    QTest::newRow("Booking.com") << "booking.ics"
                                 << QStringList{
                                        "7d3c1b9a44e0d7f2c3b1a0e9d8c7b6a5@booking.com | 05/03/2027 | 08/03/2027 | "
                                        "closed | CLOSED - Not available",
                                        "a1b2c3d4e5f60718293a4b5c6d7e8f90@booking.com | 10/03/2027 | 11/03/2027 | "
                                        "closed | CLOSED - Not available",
                                    };
    // A TZID date-time keeps its own day; 23:00 UTC on 20/03 is already 21/03 in Italy; an end
    // given as a duration; a cancelled event left out.
    QTest::newRow("TZID") << "tzid.ics"
                          << QStringList{
                                 "vrbo-4411 | 10/03/2027 | 14/03/2027 | reservation | Reserved - Guest",
                                 "vrbo-4412 | 21/03/2027 | 22/03/2027 | reservation | Reserved",
                                 "vrbo-4413 | 01/04/2027 | 03/04/2027 | block | Blocked",
                             };
}

// A readable feed must come back with an empty error and with events that match the expected lines
// one for one.
void TestCalendarFeed::readsTheAgenciesFeeds()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    const ParsedFeed feed = parseFeed(dataFile(file));
    QCOMPARE(feed.error, QString());
    QCOMPARE(lines(feed.events), expected);
}

// Each row is a reply that must be refused as a whole, paired with the Italian message the user is
// shown for it.
void TestCalendarFeed::refusesWhatIsNoWholeCalendar_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty calendar") << dataFile("empty.ics") << "il calendario ricevuto è vuoto";
    // Zero bytes count as no calendar at all, not as an empty calendar, so they get the other
    // message.
    QTest::newRow("nothing") << QByteArray() << "la risposta non è un calendario iCalendar";
    QTest::newRow("a login page") << QByteArray("<html><body>Accedi</body></html>")
                                  << "la risposta non è un calendario iCalendar";
    // The only event is cancelled, so once it is left out nothing remains and the reply is
    // reported as empty rather than accepted.
    QTest::newRow("only cancelled") << calendar("BEGIN:VEVENT\r\nUID:a\r\nDTSTART;VALUE=DATE:20270101\r\n"
                                                "DTEND;VALUE=DATE:20270102\r\nSTATUS:CANCELLED\r\nEND:VEVENT\r\n")
                                    << "il calendario ricevuto è vuoto";
    // One event that cannot be read spoils the feed: the others must not look cancelled.
    const QByteArray good = "BEGIN:VEVENT\r\nUID:ok\r\nDTSTART;VALUE=DATE:20270101\r\n"
                            "DTEND;VALUE=DATE:20270103\r\nEND:VEVENT\r\n";
    // The good event comes first, so the error must come from the second one. Parsing may not stop
    // after the events it could read and return them alone.
    QTest::newRow("no start") << calendar(good + "BEGIN:VEVENT\r\nUID:b\r\nDTEND;VALUE=DATE:20270102\r\nEND:VEVENT\r\n")
                              << "un evento del calendario non ha la data di inizio";
    QTest::newRow("end before start") << calendar(good
                                                  + "BEGIN:VEVENT\r\nUID:c\r\nDTSTART;VALUE=DATE:20270105\r\n"
                                                    "DTEND;VALUE=DATE:20270102\r\nEND:VEVENT\r\n")
                                      << "un evento del calendario ha date non valide";
    // "2027" is a DATE value of four digits where eight are needed, so the end cannot be read as a
    // date.
    QTest::newRow("end no date") << calendar(good
                                             + "BEGIN:VEVENT\r\nUID:d\r\nDTSTART;VALUE=DATE:20270101\r\n"
                                               "DTEND;VALUE=DATE:2027\r\nEND:VEVENT\r\n")
                                 << "un evento del calendario ha date non valide";
    // Letters inside the start value make it no date. It still counts as "invalid dates", not as a
    // missing start, because the property is present.
    QTest::newRow("start no date") << calendar(good
                                               + "BEGIN:VEVENT\r\nUID:d\r\nDTSTART;VALUE=DATE:2027xx01\r\n"
                                                 "DTEND;VALUE=DATE:20270102\r\nEND:VEVENT\r\n")
                                   << "un evento del calendario ha date non valide";
}

// Besides the message, no event may leave a refused feed, so a caller never gets a partial list to
// merge.
void TestCalendarFeed::refusesWhatIsNoWholeCalendar()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    const ParsedFeed feed = parseFeed(text);
    QCOMPARE(feed.error, error);
    QVERIFY(feed.events.empty());
}

// Checks the fixed byte layout of one TEsterna record. Each text field is a one-byte length
// followed by its bytes, at a fixed offset.
void TestCalendarFeed::agencyRecordLayout()
{
    AgencyBooking b;
    b.room = "101";
    b.agency = "Booking.com";
    b.uid = QString(300, 'u');
    b.summary = "CLOSED - Not available";
    b.arrival = QDate(2027, 3, 5);
    b.departure = QDate(2027, 3, 8);
    b.previousArrival = QDate(2027, 3, 4);
    b.previousDeparture = QDate(2027, 3, 7);
    b.kind = Kind::Closed;
    b.state = State::Moved;
    b.firstSeen = QDateTime(QDate(2027, 3, 1), QTime(9, 5));
    b.lastSeen = QDateTime(QDate(2027, 3, 2), QTime(17, 45));
    const TEsterna r = encode(b);
    const QByteArray bytes(r.bytes.data(), TEsterna::Size);
    // field(offset, text) holds when the byte at offset equals text's length and the bytes after
    // it equal text.
    auto field = [&](int offset, const QByteArray &text) {
        return bytes.mid(offset, 1 + text.size()) == char(text.size()) + text;
    };
    QVERIFY(field(0, "101"));
    QVERIFY(field(21, "Booking.com"));
    // A UID longer than the field: its head, "~" and the FNV-1a of the whole.
    QCOMPARE(bytes.at(52), char(255));
    QCOMPARE(bytes.mid(53, 247), QByteArray(246, 'u') + '~');
    QVERIFY(QByteArray("0123456789abcdef").contains(bytes.at(300)));
    // Dates are stored as dd/MM/yyyy, 10 characters plus the length byte, so each date field takes
    // 11 bytes: 308 and then 319.
    QVERIFY(field(308, "05/03/2027"));
    QVERIFY(field(319, "08/03/2027"));
    // The summary field runs from 330 up to 390. The kind ("C" for Closed) and the state ("S" for
    // Moved) each take 2 bytes, at 391 and 393.
    QVERIFY(field(330, "CLOSED - Not available"));
    QVERIFY(field(391, "C"));
    QVERIFY(field(393, "S"));
    // Times are stored as yyyyMMddhhmm, 12 characters plus the length byte, so 13 bytes each: 395
    // and then 408.
    QVERIFY(field(395, "202703010905"));
    QVERIFY(field(408, "202703021745"));
    // The previous dates follow at 421 and 432 and end at 442. The five zero bytes from 443 make
    // TEsterna::Size 448.
    QVERIFY(field(421, "04/03/2027"));
    QVERIFY(field(432, "07/03/2027"));
    QCOMPARE(bytes.mid(443), QByteArray(5, '\0'));
    // decode takes the position from the caller, not from the bytes. The UID comes back in its
    // stored, shortened form rather than as the original 300 characters.
    const AgencyBooking back = decode(7, r.bytes.data());
    QCOMPARE(back.position, 7);
    QCOMPARE(back.uid, storedUid(b.uid));
    QCOMPARE(back.arrival, b.arrival);
    QCOMPARE(back.previousDeparture, b.previousDeparture);
    QCOMPARE(back.kind, Kind::Closed);
    QCOMPARE(back.state, State::Moved);
    QCOMPARE(back.lastSeen, b.lastSeen);
    // Two long UIDs that differ only at their end stay apart.
    QVERIFY(storedUid(QString(300, 'u')) != storedUid(QString(299, 'u') + 'v'));
}

// Merge rules, traced over three merges of one room and agency into one file.
void TestCalendarFeed::mergeAddsMovesCancelsAndKeepsArrived()
{
    TempProgramFolder folder;
    const QString file = folder.file("Calendari_Esterni.pro");
    const QDateTime first(QDate(2027, 3, 1), QTime(10, 0));
    const std::vector<FeedEvent> fetched{feedEvent("arrived", QDate(2027, 2, 27), QDate(2027, 3, 3)),
                                         feedEvent("today", QDate(2027, 3, 5), QDate(2027, 3, 6)),
                                         feedEvent("ahead", QDate(2027, 3, 10), QDate(2027, 3, 12)),
                                         feedEvent("block", QDate(2027, 3, 20), QDate(2027, 3, 22), Kind::Block),
                                         feedEvent("mover", QDate(2027, 3, 14), QDate(2027, 3, 16))};
    // The first merge into a file that does not exist appends one record per event, so the file
    // holds 5 × TEsterna::Size bytes.
    MergeCount c = merge(file, "101", "Airbnb", fetched, first);
    QCOMPARE(c.added, 5);
    QCOMPARE(QFileInfo(file).size(), 5 * TEsterna::Size);

    // Days later: "mover" moved, "ahead" and "block" gone before their arrival, "arrived" gone
    // after its guest came, "today" gone on its arrival day.
    const QDateTime later(QDate(2027, 3, 5), QTime(8, 30));
    // Only "mover" is in the feed. Of the four that are missing, the two whose arrival is after
    // the merge day are cancelled. "arrived" is kept, and so is "today", whose arrival falls on
    // the merge day itself.
    c = merge(file, "101", "Airbnb", {feedEvent("mover", QDate(2027, 3, 15), QDate(2027, 3, 18))}, later);
    QCOMPARE(c.added, 0);
    QCOMPARE(c.moved, 1);
    QCOMPARE(c.cancelled, 2);
    // Records keep the order they were appended in. The moved one is rewritten in place with its
    // new dates, not appended again.
    QCOMPARE(summaryOf(readAll(file)), QString("1 101 arrived 27/02-03/03 A\n"
                                               "2 101 today 05/03-06/03 A\n"
                                               "3 101 ahead 10/03-12/03 D\n"
                                               "4 101 block 20/03-22/03 D\n"
                                               "5 101 mover 15/03-18/03 S"));
    // readAt counts from 1. The moved record keeps its old dates and its firstSeen, and lastSeen
    // becomes the merge time.
    const AgencyBooking mover = *readAt(file, 5);
    QCOMPARE(mover.previousArrival, QDate(2027, 3, 14));
    QCOMPARE(mover.previousDeparture, QDate(2027, 3, 16));
    QCOMPARE(mover.firstSeen, first);
    QCOMPARE(mover.lastSeen, later);
    // A cancelled record no longer holds any nights.
    QVERIFY(!readAt(file, 3)->takesNights());
    // "arrived" was absent from the second feed, so its lastSeen still holds the first merge time:
    // only events present in a feed get a new lastSeen.
    QCOMPARE(readAt(file, 1)->lastSeen, first);

    // Back in the feed: active again, in the same record.
    c = merge(file, "101", "Airbnb",
              {feedEvent("mover", QDate(2027, 3, 15), QDate(2027, 3, 18)),
               feedEvent("ahead", QDate(2027, 3, 10), QDate(2027, 3, 12))},
              later.addSecs(3600));
    // Neither event counts as added or moved. "mover" comes with the dates it already has, and
    // "ahead" is made active again in its own record.
    QCOMPARE(c.added, 0);
    QCOMPARE(c.moved, 0);
    QCOMPARE(readAt(file, 3)->state, State::Active);
    // The Moved state stays while the dates stay the same as at the move.
    QCOMPARE(readAt(file, 5)->state, State::Moved);
    // Nothing was appended, so the file still holds five records.
    QCOMPARE(QFileInfo(file).size(), 5 * TEsterna::Size);
}

void TestCalendarFeed::mergeKeepsEachFeedApartAndTheFileOnlyGrows()
{
    TempProgramFolder folder;
    const QString file = folder.file("Calendari_Esterni.pro");
    const QDateTime now(QDate(2027, 3, 1), QTime(10, 0));
    // A record is keyed by room, agency and uid together, so the same uid under room 102 below
    // becomes a separate record.
    merge(file, "101", "Airbnb", {feedEvent("same-uid", QDate(2027, 3, 10), QDate(2027, 3, 12))}, now);
    merge(file, "101", "Booking.com", {feedEvent("b1", QDate(2027, 3, 20), QDate(2027, 3, 22), Kind::Closed)}, now);
    merge(file, "102", "Airbnb", {feedEvent("same-uid", QDate(2027, 4, 1), QDate(2027, 4, 3))}, now);
    // Room 101's Airbnb feed now holds another stay: only its own "same-uid" is cancelled.
    const MergeCount c =
        merge(file, " 101 ", "airbnb", {feedEvent("other", QDate(2027, 5, 1), QDate(2027, 5, 2))}, now.addSecs(60));
    // Room and agency match after trimming and ignoring case, so " 101 " with "airbnb" is the feed
    // stored first. Only its record is cancelled, the other agency's and room 102's are untouched,
    // and "other" is appended as record 4.
    QCOMPARE(c.cancelled, 1);
    QCOMPARE(summaryOf(readAll(file)), QString("1 101 same-uid 10/03-12/03 D\n"
                                               "2 101 b1 20/03-22/03 A\n"
                                               "3 102 same-uid 01/04-03/04 A\n"
                                               "4 101 other 01/05-02/05 A"));
    // A position outside 1..count reads as nullopt, both 9 past the end and 0 below the first
    // record.
    QCOMPARE(readAt(file, 9), std::nullopt);
    QCOMPARE(readAt(file, 0), std::nullopt);
}

void TestCalendarFeed::settingsReadAndWritten()
{
    TempProgramFolder folder;
    // Points ProgramFolder at the temporary folder, so the default publish folder below resolves
    // inside it.
    ProgramFolder::setForTests(folder.path());
    const QString path = folder.file("Calendari.ini");
    // A settings file that does not exist loads as default Settings.
    QCOMPARE(*load(path), Settings{});
    QCOMPARE(Settings{}.publishFolder(), folder.file("Calendari/"));
    // A key of another tool stays; the address keeps its ";".
    folder.write("Calendari.ini", "[Calendari]\r\nAltro=1\r\nIntervallo=2\r\n");
    Settings s = *load(path);
    // A stored interval of 2 is raised to the five-minute floor by minutes().
    QCOMPARE(s.minutes(), 5);
    s.interval = 40000; // typed by hand: weeks would overflow the timer
    // minutes() caps the interval at 24 × 60 = 1440 minutes.
    QCOMPARE(s.minutes(), 24 * 60);
    s.interval = 45;
    s.folder = "/srv/www/calendari";
    s.published = {"101", "Suite"};
    s.feeds = {{"101", "Airbnb", "https://www.airbnb.com/calendar/ical/1.ics?s=ab;c"},
               {"Suite", "Booking.com", "https://ical.booking.com/v1/export?t=x"}};
    // save keeps the key it does not know and writes its own keys after it. It then writes
    // [Pubblica] and [Feed] entries numbered from 1, each feed as room;name;address with CRLF line
    // ends.
    QVERIFY(save(path, s));
    QCOMPARE(folder.read("Calendari.ini"),
             QByteArray("[Calendari]\r\nAltro=1\r\nIntervallo=45\r\n"
                        "Cartella=/srv/www/calendari\r\n[Pubblica]\r\n1=101\r\n2=Suite\r\n"
                        "[Feed]\r\n1=101;Airbnb;https://www.airbnb.com/calendar/ical/"
                        "1.ics?s=ab;c\r\n2=Suite;Booking.com;https://ical.booking.com/"
                        "v1/export?t=x\r\n"));
    // The address is the last field, so its own ";" survives reading back, and the loaded Settings
    // equal the saved ones.
    QCOMPARE(*load(path), s);
    // publishFolder adds a trailing "/" to the configured folder.
    QCOMPARE(s.publishFolder(), QString("/srv/www/calendari/"));
    // publishes matches the room after trimming and ignoring case.
    QVERIFY(s.publishes(" suite"));
    QVERIFY(!s.publishes("102"));
    QCOMPARE(problems(s), QStringList());

    s.interval = 4;
    s.feeds = {{"101", "Airbnb", "http://www.airbnb.com/x.ics"},
               {"101", "airbnb", "https://a.example/x.ics"},
               {"101", "", "https://a.example/y.ics"},
               {"102", "Vrbo", "http://127.0.0.1:8080/x.ics"}};
    QCOMPARE(problems(s),
             (QStringList{"Gli aggiornamenti non possono essere più frequenti di uno ogni 5 minuti.",
                          "L'indirizzo del calendario \"Airbnb\" deve iniziare con https://.",
                          "La camera 101 ha due calendari di nome \"airbnb\".",
                          "Il calendario \"https://a.example/y.ics\" deve avere camera, nome e indirizzo."}));

    const QList<FeedState> states{{"101", "Airbnb", QDateTime(QDate(2027, 3, 1), QTime(10, 0)),
                                   QDateTime(QDate(2027, 3, 1), QTime(11, 0)),
                                   "il sito ha risposto; errore\nHTTP 500"}};
    // saveStates writes one [Stato] line per state, times as yyyyMMddhhmm. The newline in the
    // error becomes a space so the entry stays on one line, and the error's ";" stays because it
    // is the last field.
    QVERIFY(saveStates(folder.file("Calendari_Stato.ini"), states));
    QCOMPARE(folder.read("Calendari_Stato.ini"),
             QByteArray("[Stato]\r\n1=101;Airbnb;202703011000;202703011100;il sito ha risposto; errore HTTP 500\r\n"));
    // stateOf finds the entry by room and name, ignoring case; the address plays no part in the
    // match.
    const FeedState back = stateOf(loadStates(folder.file("Calendari_Stato.ini")), {"101", "AIRBNB", ""});
    QCOMPARE(back.lastGood, states[0].lastGood);
    QCOMPARE(back.error, QString("il sito ha risposto; errore HTTP 500"));
}

void TestCalendarFeed::publishedCalendarHasOnlyOurNights()
{
    using namespace TestBookings;
    TempProgramFolder folder;
    ProgramFolder::setForTests(folder.path());
    // Personal fields are filled in so the test can check that none of them reaches the published
    // file.
    QByteArray rossi = booking({{F::Camera, "101"},
                                {F::Cognome, "Rossi"},
                                {F::Nome, "Mario"},
                                {F::Cellulare, "3331234567"},
                                {F::Email, "mario.rossi@example.it"},
                                {F::Tariffa, "80 euro"},
                                {F::DataEnt, "10/03/2027"},
                                {F::DataUsc, "13/03/2027"}});
    // The register is the records laid end to end; the trailing numbers are their 1-based
    // positions, which appear in the published UIDs.
    folder.write("Registro.pro",
                 concat({
                     rossi,                                                                                 // 1
                     booking({{F::Camera, "102"}, {F::DataEnt, "10/03/2027"}, {F::DataUsc, "12/03/2027"}}), // 2
                     booking({{F::Camera, "101"},
                              {F::DataEnt, "20/03/2027"},
                              {F::DataUsc, "22/03/2027"},
                              {F::Disdetta, "Sì"}}), // 3 cancelled
                     booking({{F::Camera, "101"}, {F::DataEnt, "25/03/2027"}, {F::DataUsc, "25/03/2027"}}), // 4 day use
                     booking({{F::Camera, "101"}, {F::DataEnt, "01/04/2027"}, {F::DataUsc, "04/04/2027"}}), // 5 agency
                     booking({{F::Camera, " 101"}, {F::DataEnt, "10/03/2027"}, {F::DataUsc, "13/03/2027"}}), // 6 party
                     booking({{F::Camera, "101"}, {F::DataEnt, "13/03/2027"}, {F::DataUsc, "15/03/2027"}}),  // 7
                     // 8: an agency's guest sold for 102, put in 101 at the desk
                     booking({{F::Camera, "101"}, {F::DataEnt, "16/03/2027"}, {F::DataUsc, "18/03/2027"}}),
                 }));
    // The agencies' reservations: 3 for 101 (taken in by booking 5), 1 for 102 (by booking 8).
    const QDateTime seen(QDate(2027, 2, 1), QTime(9, 0));
    // Agency positions come out as "x" = 1 (room 102), "y" = 2 and "z" = 3 (room 101), in merge
    // order.
    merge(folder.file("Calendari_Esterni.pro"), "102", "Airbnb",
          {FeedEvent{"x", QDate(2027, 3, 16), QDate(2027, 3, 18), "Reserved", Kind::Reservation}}, seen);
    merge(folder.file("Calendari_Esterni.pro"), "101", "Airbnb",
          {FeedEvent{"y", QDate(2027, 3, 20), QDate(2027, 3, 21), "Reserved", Kind::Reservation},
           FeedEvent{"z", QDate(2027, 4, 1), QDate(2027, 4, 4), "Reserved", Kind::Reservation}},
          seen);
    // Builds one extra record whose PosEsterna holds an agency record position.
    auto linking = [](const char *reservation) {
        TVisitaExtra r;
        r.set(VisitaExtraField::PosEsterna, QString::fromLatin1(reservation));
        return QByteArray(r.bytes.data(), TVisitaExtra::Size);
    };
    // Extra records line up with register records by position: booking 5 is linked to agency
    // record 3 ("z", room 101), and booking 8 to agency record 1 ("x", room 102).
    folder.write("Registro_Extra.pro", QByteArray(4 * TVisitaExtra::Size, '\0') + linking("3")
                                           + QByteArray(2 * TVisitaExtra::Size, '\0') + linking("1"));

    Settings s;
    s.published = {"101"};
    // 10:00 in Rome in winter is 09:00 UTC, which is the DTSTAMP checked below.
    const QDateTime now(QDate(2027, 3, 1), QTime(10, 0), QTimeZone("Europe/Rome"));
    const Publication p = publish(s, folder.file("Registro.pro"), folder.file("Registro_Extra.pro"), now);
    QCOMPARE(p.errors, QStringList());
    QCOMPARE(p.written, QStringList{folder.file("Calendari/101.ics")});
    const QByteArray ics = folder.read("Calendari/101.ics");
    // Read back by libical: whole days, the departure exclusive, one event for a party's stay.
    const ParsedFeed back = parseFeed(ics);
    QCOMPARE(back.error, QString());
    // Left out are booking 2 (room 102), booking 3 (cancelled), booking 4 (no night) and booking 5
    // (linked to the agency's own stay in 101). Booking 6 falls inside booking 1's event. Booking
    // 8 stays, because its link is to a room 102 reservation. Agency reservations themselves are
    // not published.
    QCOMPARE(lines(back.events), (QStringList{
                                     "prenotazione-1@lunaresca | 10/03/2027 | 13/03/2027 | block | Non disponibile",
                                     "prenotazione-7@lunaresca | 13/03/2027 | 15/03/2027 | block | Non disponibile",
                                     "prenotazione-8@lunaresca | 16/03/2027 | 18/03/2027 | block | Non disponibile",
                                 }));
    // Dates are written as whole-day values, and DTEND is the departure day itself.
    QVERIFY(ics.contains("DTSTART;VALUE=DATE:20270310\r\n"));
    QVERIFY(ics.contains("DTEND;VALUE=DATE:20270313\r\n"));
    QVERIFY(ics.contains("DTSTAMP:20270301T090000Z\r\n"));
    // None of the personal fields may appear, not even the surname in capitals.
    for (const char *personal : {"Rossi", "Mario", "3331234567", "mario.rossi", "80 euro", "ROSSI"})
        QVERIFY2(!ics.contains(personal), personal);
    // The published file must not be readable by other users.
    QCOMPARE(QFile(folder.file("Calendari/101.ics")).permissions() & QFileDevice::ReadOther,
             QFileDevice::Permissions());
}

void TestCalendarFeed::publishedUidsAreStableAndTheOldFileStaysOnFailure()
{
    using namespace TestBookings;
    TempProgramFolder folder;
    ProgramFolder::setForTests(folder.path());
    // The second booking comes later in the register but arrives earlier.
    const QByteArray one = booking({{F::Camera, "Suite"}, {F::DataEnt, "10/03/2027"}, {F::DataUsc, "12/03/2027"}});
    const QByteArray two = booking({{F::Camera, "Suite"}, {F::DataEnt, "01/03/2027"}, {F::DataUsc, "03/03/2027"}});
    folder.write("Registro.pro", one);
    Settings s;
    s.published = {"Suite"};
    s.folder = "Pubblicati";
    const QDateTime now(QDate(2027, 3, 1), QTime(10, 0), QTimeZone::utc());
    // An empty extra path is accepted: publishing works from the register alone.
    QVERIFY(publish(s, folder.file("Registro.pro"), QString(), now).ok());
    const QByteArray before = folder.read("Pubblicati/Suite.ics");
    // The same register gives the same bytes; another booking adds its event, the first keeps
    // its UID.
    QVERIFY(publish(s, folder.file("Registro.pro"), QString(), now).ok());
    // The same register and the same time give identical bytes.
    QCOMPARE(folder.read("Pubblicati/Suite.ics"), before);
    folder.write("Registro.pro", one + two);
    // UIDs follow register positions, so the new booking is prenotazione-2 and the first keeps
    // prenotazione-1. Events are listed by arrival date.
    QVERIFY(publish(s, folder.file("Registro.pro"), QString(), now.addDays(1)).ok());
    const ParsedFeed after = parseFeed(folder.read("Pubblicati/Suite.ics"));
    QCOMPARE(lines(after.events), (QStringList{
                                      "prenotazione-2@lunaresca | 01/03/2027 | 03/03/2027 | block | Non disponibile",
                                      "prenotazione-1@lunaresca | 10/03/2027 | 12/03/2027 | block | Non disponibile",
                                  }));

    // A folder the calendar cannot be written to: told, and the old file whole.
    const QByteArray good = folder.read("Pubblicati/Suite.ics");
    folder.write("Registro.pro", one);
    // The publish folder and the old file are made read-only so the write has to fail.
    QVERIFY(Unprivileged::chmod(folder.path(), 0755));
    QVERIFY(Unprivileged::chmod(folder.file("Registro.pro"), 0644));
    QVERIFY(Unprivileged::chmod(folder.file("Pubblicati"), 0555));
    QVERIFY(Unprivileged::chmod(folder.file("Pubblicati/Suite.ics"), 0444));
    // The publish runs inside Unprivileged::run. It must write nothing and report exactly one
    // error, prefixed with the room.
    const bool refused = Unprivileged::run([&] {
        const Publication p = publish(s, folder.file("Registro.pro"), QString(), now);
        return p.written.isEmpty() && p.errors.size() == 1 && p.errors[0].startsWith("Camera Suite: ");
    });
    // Permissions are restored before the checks, because a failing QVERIFY returns at once and
    // would otherwise leave the folder read-only.
    QVERIFY(Unprivileged::chmod(folder.file("Pubblicati"), 0700));
    QVERIFY(Unprivileged::chmod(folder.path(), 0700));
    QVERIFY(refused);
    // The previous file is still whole, byte for byte.
    QCOMPARE(folder.read("Pubblicati/Suite.ics"), good);
}

// Builds main with a QCoreApplication and runs every slot of TestCalendarFeed.
QTEST_GUILESS_MAIN(TestCalendarFeed)
#include "tst_calendar_feed.moc"
