// The agencies' calendars from the booking side: every save of a booking writes the published
// rooms' calendars again; the tableau opens the calendars' screen, fetches them, shows the
// agencies' reservations with their conflicts, and turns one into a booking on the card.
#include "app/Program.h"
#include "bookings/Conflitti.h"
#include "bookings/Registro.h"
#include "bookings/Tableau.h"
#include "calendars/AgencyFile.h"
#include "calendars/Calendari.h"
#include "calendars/Feed.h"
#include "calendars/Fetch.h"
#include "records/VisitaExtra.h"
#include "support/FeedServer.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

// Every slot runs against a fixed clock, so the read times in labels and hover texts can be
// compared exactly.
class TestCalendarsCard : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first slot.
    void initTestCase() { Program::setUp(); }
    // 1 March 2027 at 10:00 is the "now" behind the label that names the last read of the
    // calendars.
    void init() { Clock::setFixed(QDateTime(QDate(2027, 3, 1), QTime(10, 0))); }
    void cleanup() { Clock::reset(); }
    void everySaveRepublishes();
    void aCalendarThatCannotBeWrittenIsTold();
    void tableauOpensTheCalendars();
    void theAgenciesNightsAreAskedAbout();
    void aReservationBecomesABooking();
    void conflictsAreShownAndListed();
    void theTableauFetchesTheCalendars();
};

// A save writes the feed of each room listed under [Pubblica]; only room 101 is listed here.
void TestCalendarsCard::everySaveRepublishes()
{
    TempProgramFolder folder;
    // Points the program folder at the temporary folder, so the ini, the register and the
    // calendars are read and written there.
    ProgramFolder::setForTests(folder.path());
    folder.write("Calendari.ini", "[Pubblica]\r\n1=101\r\n");
    // Records the message boxes instead of showing them, and gives the queued answers to
    // questions.
    MessageRecorder msgs;
    TfrmRegistro card;
    card.show();
    card.txtCamera->setText("101");
    card.txtDataEnt->setText("10/03/2027");
    card.txtDataUsc->setText("13/03/2027");
    card.txtGiorni->setText("3");
    card.txtCognome->setText("Rossi");
    card.txtNome->setText("Mario");
    card.txtCellulare->setText("3331234567");
    QTest::mouseClick(card.cmdSalva, Qt::LeftButton);
    QCOMPARE(msgs.lastKind(), Msg::Kind::Information);
    // The published feed of a room is named after its number, inside the Calendari folder.
    const QByteArray first = folder.read("Calendari/101.ics");
    QCOMPARE(Calendars::parseFeed(first).events.size(), size_t(1));
    // The UID is built from the booking's position in the register, here the first record.
    QVERIFY(first.contains("UID:prenotazione-1@lunaresca\r\n"));
    // iCalendar DATE end values are exclusive, so the departure day 13/03 stays free for the next
    // arrival.
    QVERIFY(first.contains("DTEND;VALUE=DATE:20270313\r\n"));
    // The published feed carries no surname and no phone number of the guest.
    QVERIFY(!first.contains("Rossi") && !first.contains("3331234567"));

    // Cancelled: its nights are open again, and the agencies read it at their next fetch.
    card.chkDisdetta->setChecked(true);
    QTest::mouseClick(card.cmdSalva, Qt::LeftButton);
    // With the only booking cancelled, the feed has no events, and parsing it yields the
    // empty-calendar error.
    QCOMPARE(Calendars::parseFeed(folder.read("Calendari/101.ics")).error, QString("il calendario ricevuto è vuoto"));
}

void TestCalendarsCard::aCalendarThatCannotBeWrittenIsTold()
{
    TempProgramFolder folder;
    ProgramFolder::setForTests(folder.path());
    // The publishing folder is a file: nothing can be written there.
    folder.write("Calendari.ini", "[Calendari]\r\nCartella=occupata\r\n[Pubblica]\r\n1=101\r\n");
    // A plain file with that name stops the folder from being created.
    folder.write("occupata", "a file");
    MessageRecorder msgs;
    TfrmRegistro card;
    card.show();
    card.txtCamera->setText("101");
    card.txtDataEnt->setText("10/03/2027");
    card.txtDataUsc->setText("11/03/2027");
    card.txtGiorni->setText("1");
    card.txtCognome->setText("Rossi");
    card.txtNome->setText("Mario");
    QTest::mouseClick(card.cmdSalva, Qt::LeftButton);
    // The booking is still stored as record 1; a calendar that cannot be written does not stop the
    // save.
    QCOMPARE(card.lblPosizione->text(), QString("1"));
    // The warning comes first and the save confirmation comes last.
    QCOMPARE(msgs.count(), 2);
    QCOMPARE(msgs.messages[0].kind, Msg::Kind::Warning);
    QCOMPARE(msgs.messages[0].text, "Attenzione: i calendari delle camere pubblicati per le agenzie non sono stati "
                                    "aggiornati.\n\r\n\rLa cartella "
                                        + folder.file("occupata/") + " non si può creare.");
    QCOMPARE(msgs.lastText(), QString("La scheda corrente è stata inserita in archivio."));
}

// The tableau is built with no parent and two callbacks that do nothing.
void TestCalendarsCard::tableauOpensTheCalendars()
{
    TempProgramFolder folder;
    ProgramFolder::setForTests(folder.path());
    MessageRecorder msgs;
    TfrmTableau tableau(
        nullptr, [](qint64) {}, [](const QString &, const QDate &) {});
    tableau.show();
    QString opened;
    // Runs when a modal window opens; any window other than the calendars screen is closed so the
    // test cannot block on it.
    whenModalOpens([&](QWidget *w) {
        if (auto *c = qobject_cast<TfrmCalendari *>(w)) {
            opened = c->windowTitle();
            QTest::mouseClick(c->btnChiudi, Qt::LeftButton);
        } else {
            w->close();
        }
    });
    QTest::mouseClick(tableau.btnCalendari, Qt::LeftButton);
    QCOMPARE(opened, QString("Calendari delle agenzie"));
    // The calendars screen opens on a folder with no Calendari.ini and shows no message.
    QCOMPARE(msgs.count(), 0);
}

void TestCalendarsCard::theAgenciesNightsAreAskedAbout()
{
    using Calendars::FeedEvent;
    using Calendars::Kind;
    TempProgramFolder folder;
    ProgramFolder::setForTests(folder.path());
    const QString agencies = folder.file("Calendari_Esterni.pro");
    // Time of the read that is recorded with the merged events.
    const QDateTime seen(QDate(2027, 2, 1), QTime(9, 0));
    // The first merge stores r1 and r2; the second omits r2, which the merge treats as cancelled.
    Calendars::merge(agencies, "101", "Airbnb",
                     {FeedEvent{"r1", QDate(2027, 3, 12), QDate(2027, 3, 15), "Reserved", Kind::Reservation},
                      FeedEvent{"r2", QDate(2027, 3, 20), QDate(2027, 3, 22), "Reserved", Kind::Reservation}},
                     seen);
    // r2 cancelled by disappearing; room 102 closed on Booking.com.
    Calendars::merge(agencies, "101", "Airbnb",
                     {FeedEvent{"r1", QDate(2027, 3, 12), QDate(2027, 3, 15), "Reserved", Kind::Reservation}}, seen);
    // The closure covers the whole of March for room 102.
    Calendars::merge(agencies, "102", "Booking.com",
                     {FeedEvent{"b1", QDate(2027, 3, 1), QDate(2027, 3, 31), "CLOSED - Not available", Kind::Closed}},
                     seen);
    MessageRecorder msgs;
    TfrmRegistro card;
    card.show();
    struct Case {
        const char *room, *arrival, *departure, *question;
    };
    // A null question means the save must pass without asking; end dates are exclusive, so
    // arriving on 15/03 does not overlap 12/03-15/03.
    const Case cases[] = {
        {"101", "10/03/2027", "13/03/2027",
         "La camera 101 è già occupata dal 12/03 al 15/03 da una prenotazione di Airbnb. Salvare comunque?"},
        {"101", "15/03/2027", "17/03/2027", nullptr}, // arrives as the agency's guest leaves
        {"101", "20/03/2027", "22/03/2027", nullptr}, // the agency's stay was cancelled
        {"102", "05/03/2027", "06/03/2027",
         "La camera 102 è già occupata dal 01/03 al 31/03 da una chiusura o prenotazione di Booking.com. Salvare "
         "comunque?"},
    };
    for (const Case &c : cases) {
        // Starts each case from an empty card, so the save adds a new record instead of changing
        // the one saved before.
        card.Clear();
        card.txtCamera->setText(c.room);
        card.txtDataEnt->setText(c.arrival);
        card.txtDataUsc->setText(c.departure);
        // Days are derived from the dates: 10/03 to 13/03 gives 3.
        card.txtGiorni->setText(QString::number(
            QDate::fromString(c.arrival, "dd/MM/yyyy").daysTo(QDate::fromString(c.departure, "dd/MM/yyyy"))));
        card.txtCognome->setText("Rossi");
        card.txtNome->setText("Mario");
        msgs.clear();
        // Called off at the question: nothing saved.
        msgs.answers = {false};
        QTest::mouseClick(card.cmdSalva, Qt::LeftButton);
        if (!c.question) {
            QCOMPARE(msgs.lastText(), QString("La scheda corrente è stata inserita in archivio."));
            continue;
        }
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.lastKind(), Msg::Kind::Question);
        QCOMPARE(msgs.lastText(), QString(c.question));
        // An empty position shows that nothing was stored after the refusal.
        QCOMPARE(card.lblPosizione->text(), QString());
        msgs.clear();
        // With no answer queued, the test expects the second click to get past the question and
        // save.
        QTest::mouseClick(card.cmdSalva, Qt::LeftButton);
        QCOMPARE(msgs.lastText(), QString("La scheda corrente è stata inserita in archivio."));
    }
}

namespace {

// The tableau the card opened beside it.
TfrmTableau *tableauOf(TfrmRegistro &card)
{
    // The card opens the tableau as its child; waiting for exposure gives the grid a real geometry
    // for barRect, and nullptr is returned when it never appears.
    QTest::mouseClick(card.cmdTableau, Qt::LeftButton);
    auto *t = card.findChild<TfrmTableau *>();
    return t && QTest::qWaitForWindowExposed(t) ? t : nullptr;
}

// The stay of the plan that an agency's record at `position` stands for; -1 for none.
qsizetype agencyStay(const TfrmTableau &t, qint64 position)
{
    // Bookings and agency records can share a position number, so fromAgency is checked together
    // with the position.
    const auto &stays = t.plan().stays;
    for (size_t i = 0; i < stays.size(); ++i)
        if (stays[i].fromAgency() && stays[i].position == position)
            return qsizetype(i);
    return -1;
}

void doubleClick(TfrmTableau &t, qsizetype stay)
{
    // A click first, at the centre of the stay's bar on the viewport, then the double click on the
    // same point.
    QWidget *vp = t.grdTableau->viewport();
    const QPoint at = t.grdTableau->barRect(stay).center();
    QTest::mouseClick(vp, Qt::LeftButton, {}, at);
    QTest::mouseDClick(vp, Qt::LeftButton, {}, at);
}

// Wraps events in a minimal VCALENDAR with CRLF line ends.
QByteArray calendar(const QByteArray &events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//EN\r\n" + events + "END:VCALENDAR\r\n";
}

// An all-day event with DATE values and the summary "Reserved".
QByteArray reserved(const char *uid, const char *from, const char *to)
{
    return QByteArray("BEGIN:VEVENT\r\nUID:") + uid + "\r\nDTSTART;VALUE=DATE:" + from + "\r\nDTEND;VALUE=DATE:" + to
           + "\r\nSUMMARY:Reserved\r\nEND:VEVENT\r\n";
}

} // namespace

void TestCalendarsCard::aReservationBecomesABooking()
{
    using Calendars::FeedEvent;
    using Calendars::Kind;
    TempProgramFolder folder;
    ProgramFolder::setForTests(folder.path());
    // Both rooms publish feeds, so it can be checked which one receives each booking.
    folder.write("Calendari.ini", "[Pubblica]\r\n1=101\r\n2=102\r\n");
    const QString agencies = folder.file("Calendari_Esterni.pro");
    // The agency records take positions 1, 2 and 3 in the order of this list, which is what
    // agencyStay(..., 1..3) relies on below.
    Calendars::merge(
        agencies, "101", "Airbnb",
        {FeedEvent{"r1@airbnb.com", QDate(2027, 3, 2), QDate(2027, 3, 5), "Reserved", Kind::Reservation},
         FeedEvent{"r2@airbnb.com", QDate(2027, 3, 10), QDate(2027, 3, 12), "Reserved", Kind::Reservation},
         FeedEvent{"b1@airbnb.com", QDate(2027, 3, 6), QDate(2027, 3, 8), "Airbnb (Not available)", Kind::Block}},
        QDateTime(QDate(2027, 2, 20), QTime(8, 0)));
    MessageRecorder msgs;
    TfrmRegistro card;
    card.show();
    TfrmTableau *tableau = tableauOf(card);
    QVERIFY(tableau);
    // The first reservation is in the plan and has a bar drawn in the grid.
    QVERIFY(agencyStay(*tableau, 1) >= 0 && !tableau->grdTableau->barRect(agencyStay(*tableau, 1)).isNull());

    // A block has no guest to register: said, and the card stays as it was.
    doubleClick(*tableau, agencyStay(*tableau, 3));
    QCOMPARE(msgs.count(), 1);
    QCOMPARE(msgs.lastText(), QString("Questo è un blocco di Airbnb: notti chiuse sull'agenzia, senza una "
                                      "prenotazione né un ospite da registrare."));
    // The room stays empty: the block filled nothing on the card.
    QCOMPARE(card.txtCamera->text(), QString());

    // The reservation prepares the card for its room and nights; the guest is typed on arrival.
    doubleClick(*tableau, agencyStay(*tableau, 1));
    QCOMPARE(card.txtCamera->text(), QString("101"));
    QCOMPARE(card.txtDataEnt->text(), QString("02/03/2027"));
    QCOMPARE(card.txtDataUsc->text(), QString("05/03/2027"));
    // The 3 nights are padded to two digits on the card.
    QCOMPARE(card.txtGiorni->text(), QString("03"));
    // txtPosEsterna keeps the position of the agency record the booking comes from.
    QCOMPARE(card.txtPosEsterna->text(), QString("1"));
    QCOMPARE(card.lblPosizione->text(), QString());
    card.txtCognome->setText("Rossi");
    card.txtNome->setText("Mario");
    msgs.clear();
    QTest::mouseClick(card.cmdSalva, Qt::LeftButton);
    // Its own reservation is no night taken by someone else.
    QCOMPARE(msgs.count(), 1);
    QCOMPARE(msgs.lastText(), QString("La scheda corrente è stata inserita in archivio."));
    // The link, in the companion's bytes 249-255: the length, then the position's digits.
    const QByteArray extra = folder.read("Registro_Extra.pro");
    // The companion file holds exactly one record.
    QCOMPARE(extra.size(), TVisitaExtra::Size);
    QCOMPARE(extra.mid(249, 7), QByteArray("\x01"
                                           "1\0\0\0\0\0",
                                           7));
    QCOMPARE(extra.left(249), QByteArray(249, '\0'));
    // The agency does not get its own booking back in the room's calendar.
    QCOMPARE(Calendars::parseFeed(folder.read("Calendari/101.ics")).error, QString("il calendario ricevuto è vuoto"));

    // The second one's guest is put in 102 at the desk: 102's calendar closes those nights.
    doubleClick(*tableau, agencyStay(*tableau, 2));
    QCOMPARE(card.txtPosEsterna->text(), QString("2"));
    card.txtCamera->setText("102");
    card.txtCognome->setText("Verdi");
    card.txtNome->setText("Luca");
    msgs.clear();
    QTest::mouseClick(card.cmdSalva, Qt::LeftButton);
    QCOMPARE(msgs.count(), 1);
    // Verdi's booking is stored as record 2.
    QCOMPARE(card.lblPosizione->text(), QString("2"));
    const Calendars::ParsedFeed room102 = Calendars::parseFeed(folder.read("Calendari/102.ics"));
    QCOMPARE(room102.events.size(), size_t(1));
    QCOMPARE(room102.events[0].uid, QString("prenotazione-2@lunaresca"));
    QCOMPARE(Calendars::parseFeed(folder.read("Calendari/101.ics")).error, QString("il calendario ricevuto è vuoto"));

    // Counted once: the bookings stand in the tableau for the reservations, which no longer show
    // and overbook nothing.
    QCOMPARE(agencyStay(*tableau, 1), -1);
    QCOMPARE(agencyStay(*tableau, 2), -1);
    QVERIFY(agencyStay(*tableau, 3) >= 0);
    // Two bookings and the block remain.
    QCOMPARE(tableau->plan().stays.size(), size_t(3));
    for (const Occupancy::Stay &s : tableau->plan().stays)
        QVERIFY(!s.overbooked);
    QVERIFY(!tableau->lblConflitti->isVisible());

    // 101 on the second reservation's nights is free: its guest is in 102, and no question comes
    // of the reservation Verdi's booking stands for.
    struct Case {
        const char *arrival, *departure;
        QStringList questions;
    };
    // 10/03-11/03 raises no question because the reservation on those nights is now Verdi's
    // booking in 102; 03/03-04/03 overlaps Rossi's stay, and the question names the guest.
    const Case cases[] = {
        {"10/03/2027", "11/03/2027", {}},
        {"03/03/2027",
         "04/03/2027",
         {"La camera 101 è già occupata dal 02/03 al 05/03 da Rossi Mario. Salvare comunque?"}},
    };
    for (const Case &c : cases) {
        card.Clear();
        card.txtCamera->setText("101");
        card.txtDataEnt->setText(c.arrival);
        card.txtDataUsc->setText(c.departure);
        card.txtGiorni->setText("1");
        card.txtCognome->setText("Bianchi");
        card.txtNome->setText("Anna");
        msgs.clear();
        QTest::mouseClick(card.cmdSalva, Qt::LeftButton);
        // Only questions are collected, because the confirmation is recorded as well.
        QStringList asked;
        for (const RecordedMessage &m : msgs.messages)
            if (m.kind == Msg::Kind::Question)
                asked << m.text;
        QCOMPARE(asked, c.questions);
        QCOMPARE(msgs.lastText(), QString("La scheda corrente è stata inserita in archivio."));
    }

    // A copy of the booking is no agency's reservation.
    card.ShowBookingAt(1);
    QCOMPARE(card.txtPosEsterna->text(), QString("1"));
    // Duplicating clears the link, so the copy does not claim the same reservation.
    QTest::mouseClick(card.cmdDuplica, Qt::LeftButton);
    QCOMPARE(card.txtPosEsterna->text(), QString());
}

void TestCalendarsCard::conflictsAreShownAndListed()
{
    using Calendars::FeedEvent;
    using Calendars::Kind;
    TempProgramFolder folder;
    ProgramFolder::setForTests(folder.path());
    MessageRecorder msgs;
    TfrmRegistro card;
    card.show();
    card.txtCamera->setText("101");
    card.txtDataEnt->setText("02/03/2027");
    card.txtDataUsc->setText("04/03/2027");
    card.txtGiorni->setText("2");
    card.txtCognome->setText("Rossi");
    card.txtNome->setText("Mario");
    // Rossi takes the nights of 2 and 3 March.
    QTest::mouseClick(card.cmdSalva, Qt::LeftButton);
    QCOMPARE(card.lblPosizione->text(), QString("1"));
    // Read afterwards from Booking.com: its closure on Rossi's second night.
    Calendars::merge(
        folder.file("Calendari_Esterni.pro"), "101", "Booking.com",
        {FeedEvent{"c1@booking.com", QDate(2027, 3, 3), QDate(2027, 3, 6), "CLOSED - Not available", Kind::Closed}},
        QDateTime(QDate(2027, 3, 1), QTime(9, 30)));
    TfrmTableau *tableau = tableauOf(card);
    QVERIFY(tableau);
    // The closure is the only agency record, so it has position 1.
    const qsizetype closed = agencyStay(*tableau, 1);
    QVERIFY(closed >= 0);
    // The closure covers the nights of 3, 4 and 5 March and Rossi covers 2 and 3, so they overlap
    // on one night, as the label says.
    QVERIFY(tableau->plan().stays[size_t(closed)].overbooked);
    QCOMPARE(tableau->lblSovrapposizioni->text(), QString("Sovrapposizioni nel periodo: 1 notti-camera"));
    QVERIFY(tableau->lblConflitti->isVisible() && tableau->btnConflitti->isVisible());
    QCOMPARE(tableau->lblConflitti->text(), QString("Conflitti con le agenzie: 1"));

    // Hovering tells what it is, without reading the register at its position.
    QWidget *vp = tableau->grdTableau->viewport();
    const QPoint on = tableau->grdTableau->barRect(closed).center();
    // A mouse move with no button, sent directly to the viewport, fills the hover panel.
    QMouseEvent move(QEvent::MouseMove, on, vp->mapToGlobal(on), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    // 03/03 to 06/03 gives 3 nights, and the read time comes from the merge call above.
    QCOMPARE(tableau->panInfo->text(),
             QString("Chiusura o prenotazione di Booking.com: dal 03/03/2027 al 06/03/2027, 3 notti (\"CLOSED - Not "
                     "available\"); l'agenzia non distingue le prenotazioni dalle chiusure; letta dal calendario il "
                     "01/03/2027 alle 09:30"));

    QStringList row;
    // Reads every cell of the single row, selects it and presses Mostra, which should load the
    // booking onto the card.
    whenModalOpens([&](QWidget *w) {
        auto *list = qobject_cast<TfrmConflitti *>(w);
        QVERIFY(list);
        QCOMPARE(list->grdConflitti->rowCount(), 1);
        for (int c = 0; c < list->grdConflitti->columnCount(); ++c)
            row << list->grdConflitti->item(0, c)->text();
        list->grdConflitti->setCurrentCell(0, 0);
        QTest::mouseClick(list->btnMostra, Qt::LeftButton);
    });
    // Emptying the card first means that position 1 afterwards can only come from Mostra.
    card.Clear();
    QTest::mouseClick(tableau->btnConflitti, Qt::LeftButton);
    // The listed range is only the overlap, the one night from 03/03 to 04/03.
    QCOMPARE(row, (QStringList{"101", "dal 03/03/2027 al 04/03/2027", "chiusura o prenotazione di Booking.com",
                               "Rossi Mario (scheda n. 1)",
                               "Booking.com non distingue le prenotazioni dalle chiusure: può essere la chiusura di "
                               "notti già vendute"}));
    // Mostra nella scheda brought the booking onto the card.
    QCOMPARE(card.lblPosizione->text(), QString("1"));
    // Still only the confirmation of the first save: neither the tableau nor the list adds a
    // message.
    QCOMPARE(msgs.count(), 1);
}

void TestCalendarsCard::theTableauFetchesTheCalendars()
{
    TempProgramFolder folder;
    ProgramFolder::setForTests(folder.path());
    MessageRecorder msgs;
    TfrmTableau tableau(
        nullptr, [](qint64) {}, [](const QString &, const QDate &) {});
    // Limits each fetch to 5000 ms.
    tableau.setFetchTimeout(5000);
    tableau.show();
    // The label stays empty while no feed is configured.
    QCOMPARE(tableau.lblCalendari->text(), QString());
    QTest::mouseClick(tableau.btnAggiornaCalendari, Qt::LeftButton);
    // With no feed, the button only explains and starts no fetch.
    QCOMPARE(msgs.lastText(),
             QString("Non c'è nessun calendario di agenzia da leggere: aggiungerli con il pulsante Calendari."));
    QVERIFY(!tableau.refreshRunning());

    // A local HTTP server answers 101 with one reservation and 102 with HTTP 500.
    FeedServer server;
    server.answers = {{"/101.ics", {200, calendar(reserved("r1", "20270303", "20270306"))}},
                      {"/102.ics", {500, "Internal Server Error"}}};
    // Each [Feed] entry reads room;agency;URL.
    folder.write("Calendari.ini", "[Feed]\r\n1=101;Airbnb;" + server.url("/101.ics").toLatin1() + "\r\n2=102;Vrbo;"
                                      + server.url("/102.ics").toLatin1() + "\r\n");
    // Reloading makes the tableau read the new settings, so the label now reports that the feeds
    // were never read.
    tableau.refresh();
    QCOMPARE(tableau.lblCalendari->text(), QString("Calendari delle agenzie mai letti"));
    msgs.clear();
    QTest::mouseClick(tableau.btnAggiornaCalendari, Qt::LeftButton);
    // The fetch runs asynchronously, and the button stays disabled until it finishes.
    QVERIFY(tableau.refreshRunning());
    QVERIFY(!tableau.btnAggiornaCalendari->isEnabled());
    // Polls for up to 120 s.
    QTRY_VERIFY_WITH_TIMEOUT(!tableau.refreshRunning(), 120000);
    QVERIFY(tableau.btnAggiornaCalendari->isEnabled());
    // The reservation read is in the grid at once; the feed that failed is told.
    QVERIFY(agencyStay(tableau, 1) >= 0);
    // Only 101 appears: the failed feed of 102 added no stay.
    QCOMPARE(tableau.plan().rooms, QStringList{"101"});
    QCOMPARE(msgs.count(), 1);
    QCOMPARE(msgs.lastKind(), Msg::Kind::Warning);
    QCOMPARE(msgs.lastText(), QString("Attenzione: alcuni calendari delle agenzie non sono stati letti; per ciascuno "
                                      "resta valida l'ultima lettura riuscita.\n\r\n\rVrbo (camera 102): il sito ha "
                                      "risposto con l'errore HTTP 500"));
    // The fixed clock gives the read time, and the failed feed is counted in the label.
    QCOMPARE(tableau.lblCalendari->text(),
             QString("Calendari delle agenzie letti il 01/03/2027 alle 10:00 (1 non letto: vedere Calendari)"));

    // A fetch that some other part of the program ran is followed too.
    server.answers["/101.ics"] = {
        200, calendar(reserved("r1", "20270303", "20270306") + reserved("r2", "20270310", "20270312"))};
    // A Refresh with its own settings and paths, started outside the tableau.
    Calendars::Settings s;
    s.feeds = {{"101", "Airbnb", server.url("/101.ics")}};
    Calendars::Refresh other(s, Calendars::path(), Calendars::statePath());
    QSignalSpy done(&other, &Calendars::Refresh::finished);
    other.start();
    // Meanwhile the tableau's own button waits for it.
    msgs.clear();
    // While the other fetch runs, the tableau's button starts nothing and only says so.
    QTest::mouseClick(tableau.btnAggiornaCalendari, Qt::LeftButton);
    QCOMPARE(msgs.lastText(), QString("La lettura dei calendari delle agenzie è già in corso: il tableau si "
                                      "aggiornerà da solo alla fine."));
    // Once the other fetch finishes, r2 appears in the tableau without a click, which shows that
    // the tableau follows fetches it did not start.
    QVERIFY(done.wait(120000));
    QVERIFY(agencyStay(tableau, 2) >= 0);
}

// A full QApplication, because the card and the tableau are widgets.
QTEST_MAIN(TestCalendarsCard)
#include "tst_calendars_card.moc"
