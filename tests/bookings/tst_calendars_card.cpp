// The agencies' calendars from the booking side: every save of a booking writes the published
// rooms' calendars again, and the tableau opens the calendars' screen.
#include "app/Program.h"
#include "bookings/Registro.h"
#include "bookings/Tableau.h"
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

QTEST_MAIN(TestCalendarsCard)
#include "tst_calendars_card.moc"
