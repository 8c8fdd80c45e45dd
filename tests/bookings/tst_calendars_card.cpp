// The agencies' calendars from the booking side: every save of a booking writes the published
// rooms' calendars again, and the tableau opens the calendars' screen.
#include "app/Program.h"
#include "bookings/Registro.h"
#include "bookings/Tableau.h"
#include "calendars/AgencyFile.h"
#include "calendars/Calendari.h"
#include "calendars/Feed.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class TestCalendarsCard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Program::setUp(); }
    void init() { Clock::setFixed(QDateTime(QDate(2027, 3, 1), QTime(10, 0))); }
    void cleanup() { Clock::reset(); }
    void everySaveRepublishes();
    void aCalendarThatCannotBeWrittenIsTold();
    void tableauOpensTheCalendars();
    void theAgenciesNightsAreAskedAbout();
};

void TestCalendarsCard::everySaveRepublishes()
{
    TempProgramFolder folder;
    ProgramFolder::setForTests(folder.path());
    folder.write("Calendari.ini", "[Pubblica]\r\n1=101\r\n");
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
    const QByteArray first = folder.read("Calendari/101.ics");
    QCOMPARE(Calendars::parseFeed(first).events.size(), size_t(1));
    QVERIFY(first.contains("UID:prenotazione-1@lunaresca\r\n"));
    QVERIFY(first.contains("DTEND;VALUE=DATE:20270313\r\n"));
    QVERIFY(!first.contains("Rossi") && !first.contains("3331234567"));

    // Cancelled: its nights are open again, and the agencies read it at their next fetch.
    card.chkDisdetta->setChecked(true);
    QTest::mouseClick(card.cmdSalva, Qt::LeftButton);
    QCOMPARE(Calendars::parseFeed(folder.read("Calendari/101.ics")).error, QString("il calendario ricevuto è vuoto"));
}

void TestCalendarsCard::aCalendarThatCannotBeWrittenIsTold()
{
    TempProgramFolder folder;
    ProgramFolder::setForTests(folder.path());
    // The publishing folder is a file: nothing can be written there.
    folder.write("Calendari.ini", "[Calendari]\r\nCartella=occupata\r\n[Pubblica]\r\n1=101\r\n");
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
    QCOMPARE(card.lblPosizione->text(), QString("1"));
    QCOMPARE(msgs.count(), 2);
    QCOMPARE(msgs.messages[0].kind, Msg::Kind::Warning);
    QCOMPARE(msgs.messages[0].text, "Attenzione: i calendari delle camere pubblicati per le agenzie non sono stati "
                                    "aggiornati.\n\r\n\rLa cartella "
                                        + folder.file("occupata/") + " non si può creare.");
    QCOMPARE(msgs.lastText(), QString("La scheda corrente è stata inserita in archivio."));
}

void TestCalendarsCard::tableauOpensTheCalendars()
{
    TempProgramFolder folder;
    ProgramFolder::setForTests(folder.path());
    MessageRecorder msgs;
    TfrmTableau tableau(
        nullptr, [](qint64) {}, [](const QString &, const QDate &) {});
    tableau.show();
    QString opened;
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
    QCOMPARE(msgs.count(), 0);
}

void TestCalendarsCard::theAgenciesNightsAreAskedAbout()
{
    using Calendars::FeedEvent;
    using Calendars::Kind;
    TempProgramFolder folder;
    ProgramFolder::setForTests(folder.path());
    const QString agencies = folder.file("Calendari_Esterni.pro");
    const QDateTime seen(QDate(2027, 2, 1), QTime(9, 0));
    Calendars::merge(agencies, "101", "Airbnb",
                     {FeedEvent{"r1", QDate(2027, 3, 12), QDate(2027, 3, 15), "Reserved", Kind::Reservation},
                      FeedEvent{"r2", QDate(2027, 3, 20), QDate(2027, 3, 22), "Reserved", Kind::Reservation}},
                     seen);
    // r2 cancelled by disappearing; room 102 closed on Booking.com.
    Calendars::merge(agencies, "101", "Airbnb",
                     {FeedEvent{"r1", QDate(2027, 3, 12), QDate(2027, 3, 15), "Reserved", Kind::Reservation}}, seen);
    Calendars::merge(agencies, "102", "Booking.com",
                     {FeedEvent{"b1", QDate(2027, 3, 1), QDate(2027, 3, 31), "CLOSED - Not available", Kind::Closed}},
                     seen);
    MessageRecorder msgs;
    TfrmRegistro card;
    card.show();
    struct Case {
        const char *room, *arrival, *departure, *question;
    };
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
        card.Clear();
        card.txtCamera->setText(c.room);
        card.txtDataEnt->setText(c.arrival);
        card.txtDataUsc->setText(c.departure);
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
        QCOMPARE(card.lblPosizione->text(), QString());
        msgs.clear();
        QTest::mouseClick(card.cmdSalva, Qt::LeftButton);
        QCOMPARE(msgs.lastText(), QString("La scheda corrente è stata inserita in archivio."));
    }
}

QTEST_MAIN(TestCalendarsCard)
#include "tst_calendars_card.moc"
