/*
 * Checks the arrival state of bookings (none, arrived "A", departed "P", each with a time) as set
 * from the arrivals and departures lists and from the tableau's bar menu, and read back from
 * Registro_Extra.pro. Also checks how the state changes the tableau's bar colours and the guest
 * order on the police screen. The clock stays fixed on kToday at 11:05. init gives every case a
 * fresh folder with two rooms and three bookings saved through Arrivals::save, and cleanup deletes
 * it; a case that moves the clock puts it back before it ends.
 */
#include "bookings/Arrivals.h"
#include "bookings/Arrivo.h"
#include "bookings/DeskMarks.h"
#include "bookings/EntratiOggi.h"
#include "bookings/Tableau.h"
#include "bookings/TableauReport.h"
#include "bookings/UscitiOggi.h"
#include "compliance/SchedineScreen.h"
#include "platform/ListScreen.h"
#include "records/VisitaExtra.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace VX = VisitaExtraField;

namespace {

// The single "today" every case works against; the fixed clock and the expected time stamps both
// derive from it.
const QDate kToday(2026, 12, 13);

// Builds a guest born in France, with a fixed birth date and citizenship. Type 19 gets no document
// fields; every other type gets a passport.
Arrivals::Person person(const char *surname, const char *name, int type, const char *room)
{
    Arrivals::Person p;
    p.surname = QString::fromLatin1(surname);
    p.name = QString::fromLatin1(name);
    p.type = type;
    p.room = QString::fromLatin1(room);
    p.sex = QStringLiteral("1");
    p.birth = QStringLiteral("01/01/1980");
    p.birthStateCode = QStringLiteral("100000215");
    p.birthState = QStringLiteral("FRANCIA");
    p.citizenshipCode = QStringLiteral("100000215");
    p.citizenship = QStringLiteral("FRANCIA");
    if (type != 19) {
        p.docTypeCode = QStringLiteral("PASOR");
        p.docType = QStringLiteral("PASSAPORTO ORDINARIO");
        p.docNumber = QStringLiteral("X1");
        p.docPlaceCode = QStringLiteral("100000215");
        p.docPlace = QStringLiteral("FRANCIA");
    }
    return p;
}

// Reads record number booking (counting from 1) of the companion file; for example booking 3
// starts at byte 2 × TVisitaExtra::Size. It returns the state and its time joined by "|", so "|"
// alone means no state. The file must already hold that many records.
QString stateOf(const TempProgramFolder &dir, qint64 booking)
{
    const QByteArray extras = dir.read(QStringLiteral("Registro_Extra.pro"));
    TVisitaExtra x;
    std::copy_n(extras.constData() + (booking - 1) * TVisitaExtra::Size, TVisitaExtra::Size, x.bytes.data());
    return x.get(VX::StatoArrivo) + u'|' + x.get(VX::OraStato);
}

} // namespace

// The arrival state of a booking set where the desk works: the daily lists, the tableau; and
// what follows from it there and on the police screen.
class TestDeskStates : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void listsMarkArrivedAndDeparted();
    void tableauPaintsAndMarksTheStates();
    void tableauFreeNightOpensArrivo();
    void policeScreenOffersTheGuestsInTheHouseFirst();

private:
    TempProgramFolder *m_dir = nullptr;
    MessageRecorder *m_msgs = nullptr;
};

void TestDeskStates::initTestCase()
{
    Q_INIT_RESOURCE(assets);
    // Every mark made without moving the clock is stamped 202612131105.
    Clock::setFixed(QDateTime(kToday, QTime(11, 5)));
    m_msgs = new MessageRecorder;
}

void TestDeskStates::cleanupTestCase()
{
    delete m_msgs;
    Clock::reset();
}

// Booking 1: the Martin family (head and member) arriving today in 101, not yet at the desk;
// booking 3: Dupont, arrived yesterday, leaving today from 102.
void TestDeskStates::init()
{
    // A fresh folder, or database, for every case: no archive left by the one before.
    m_dir = new TempProgramFolder;
    // Two rooms, 101 and 102, which the tableau shows as its rows.
    m_dir->write(QStringLiteral("Struttura.ini"), "[Camere]\r\n1=101;2;\r\n2=102;2;\r\n");
    std::vector<Arrivals::Person> family{person("Martin", "Paul", 17, "101"), person("Martin", "Lea", 19, "101")};
    const Arrivals::Stay today{QStringLiteral("13/12/2026"), QString(), QStringLiteral("15/12/2026")};
    // Saved with false, the family starts with no state. Dupont below is saved with true and
    // yesterday 18:00, and later shows as "in casa dalle 18:00".
    QVERIFY(Arrivals::save(today, family, false, Clock::current()).done());
    std::vector<Arrivals::Person> single{person("Dupont", "Jean", 16, "102")};
    const Arrivals::Stay yesterday{QStringLiteral("12/12/2026"), QString(), QStringLiteral("13/12/2026")};
    QVERIFY(Arrivals::save(yesterday, single, true, QDateTime(kToday.addDays(-1), QTime(18, 0))).done());
    // The saves may have reported messages, so the recorder is cleared; each case then counts only
    // its own.
    m_msgs->clear();
}

void TestDeskStates::cleanup()
{
    delete m_dir;
    // Nulled so no case can reach a folder that has been freed.
    m_dir = nullptr;
}

void TestDeskStates::listsMarkArrivedAndDeparted()
{
    QCOMPARE(stateOf(*m_dir, 1), QStringLiteral("|"));
    {
        TfrmEntratiOggi arrivals;
        arrivals.show();
        // Offscreen, the key presses below only reach the window once it is active.
        QApplication::setActiveWindow(&arrivals);
        QVERIFY(QTest::qWaitForWindowActive(&arrivals));
        // Only the two Martins arrive today; Dupont arrived yesterday.
        QCOMPARE(arrivals.list->count(), 2);
        arrivals.list->setCurrentRow(1);
        QCOMPARE(arrivals.marks->stateLabel()->text(), QStringLiteral("Stato: prenotata"));
        // One click marks the chosen guest, the key F5 the next one.
        QTest::mouseClick(arrivals.btnArrivato, Qt::LeftButton);
        QCOMPARE(arrivals.marks->stateLabel()->text(), QStringLiteral("Stato: in casa dalle 11:05"));
        arrivals.list->setCurrentRow(0);
        // After the click marked row 1, F5 marks row 0. Both writes must be visible once the
        // window's scope closes.
        QTest::keyClick(arrivals.windowHandle(), Qt::Key_F5);
    }
    QCOMPARE(stateOf(*m_dir, 1), QStringLiteral("A|202612131105"));
    QCOMPARE(stateOf(*m_dir, 2), QStringLiteral("A|202612131105"));

    // Moved so the departure stamp, 11:40, can be told apart from the arrival stamps.
    Clock::setFixed(QDateTime(kToday, QTime(11, 40)));
    {
        TfrmUscitiOggi departures;
        departures.show();
        QApplication::setActiveWindow(&departures);
        QVERIFY(QTest::qWaitForWindowActive(&departures));
        QCOMPARE(departures.list->count(), 1);
        // Nothing chosen: told, nothing marked.
        QTest::mouseClick(departures.btnPartito, Qt::LeftButton);
        // With no row chosen, the button only shows the message and marks nothing.
        QCOMPARE(m_msgs->lastText(), QStringLiteral("Scegliere prima l'ospite nell'elenco."));
        departures.list->setCurrentRow(0);
        QCOMPARE(departures.marks->stateLabel()->text(), QStringLiteral("Stato: in casa dalle 18:00"));
        // F6 marks the chosen guest as departed with the current time.
        QTest::keyClick(departures.windowHandle(), Qt::Key_F6);
        QCOMPARE(departures.marks->stateLabel()->text(), QStringLiteral("Stato: partita alle 11:40"));
    }
    QCOMPARE(stateOf(*m_dir, 3), QStringLiteral("P|202612131140"));
    // Puts back the 11:05 that later cases expect in their stamps, such as P|202612131105.
    Clock::setFixed(QDateTime(kToday, QTime(11, 5)));
}

void TestDeskStates::tableauPaintsAndMarksTheStates()
{
    TfrmTableau tableau(nullptr, {}, {});
    tableau.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tableau));
    // Gives the index in the plan of the stay at a file position, or -1 if there is none.
    auto stayAt = [&](qint64 position) {
        const auto &stays = tableau.plan().stays;
        for (size_t i = 0; i < stays.size(); ++i)
            if (stays[i].position == position)
                return qsizetype(i);
        return qsizetype(-1);
    };
    auto colour = [&](qint64 position) {
        return TableauReport::barColour(tableau.plan().stays[size_t(stayAt(position))], kToday);
    };
    // The family is one bar; expected today it is lighter than guests in the house.
    Occupancy::Stay here;
    here.arrival = kToday.toJulianDay();
    here.departure = here.arrival + 2;
    here.desk = Stays::Stay::Desk::InHouse;
    // The reference stay is in the house today for two nights; an expected stay must be painted
    // differently from it.
    const Report::Rgb expected = colour(1), inHouse = TableauReport::barColour(here, kToday);
    QVERIFY(expected != inHouse);

    // Marked arrived from the bar's menu: the whole family, painted as in the house.
    QMenu *menu = tableau.contextMenuAt(tableau.grdTableau->barRect(stayAt(1)).center());
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 3);
    menu->actions()[0]->trigger();
    delete menu;
    QCOMPARE(stateOf(*m_dir, 1).left(1), QStringLiteral("A"));
    // Marking the single bar also marked record 2, so the whole family shares the state.
    QCOMPARE(stateOf(*m_dir, 2).left(1), QStringLiteral("A"));
    QCOMPARE(colour(1), inHouse);

    // Departed: grey as the past, though its dates still hold tonight.
    menu = tableau.contextMenuAt(tableau.grdTableau->barRect(stayAt(1)).center());
    menu->actions()[1]->trigger();
    delete menu;
    QCOMPARE(stateOf(*m_dir, 1), QStringLiteral("P|202612131105"));
    Occupancy::Stay past;
    past.arrival = kToday.toJulianDay() - 3;
    past.departure = kToday.toJulianDay() - 2;
    // The reference past stay ended two days ago; a departed bar takes the same colour.
    QCOMPARE(colour(1), TableauReport::barColour(past, kToday));

    // And back to expected.
    menu = tableau.contextMenuAt(tableau.grdTableau->barRect(stayAt(1)).center());
    menu->actions()[2]->trigger();
    delete menu;
    // The third action clears both the state and the time.
    QCOMPARE(stateOf(*m_dir, 1), QStringLiteral("|"));
    QCOMPARE(colour(1), expected);
}

void TestDeskStates::tableauFreeNightOpensArrivo()
{
    TfrmTableau tableau(nullptr, {}, {});
    tableau.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tableau));
    // Room 102 is free from tomorrow.
    const int room102 = int(tableau.plan().rooms.indexOf(QStringLiteral("102")));
    // Dupont leaves room 102 today, so tomorrow (14/12/2026) is its first free night.
    const QPoint free =
        tableau.grdTableau->cellRect(room102, int(tableau.firstDay().daysTo(kToday.addDays(1)))).center();
    QMenu *menu = tableau.contextMenuAt(free);
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions()[0]->text(), QStringLiteral("Arrivo..."));
    bool opened = false;
    // Runs when the modal dialog opens. It checks the prefilled date and room, and that the guest
    // is not marked in the house, then closes the dialog so trigger() can return.
    whenModalOpens([&](QWidget *w) {
        auto *a = qobject_cast<TfrmArrivo *>(w);
        QVERIFY(a);
        opened = true;
        QCOMPARE(a->txtDataEnt->text(), QStringLiteral("14/12/2026"));
        QCOMPARE(a->cboCamera->currentText(), QStringLiteral("102"));
        QVERIFY(!a->chkInCasa->isChecked());
        a->cmdChiudi->click();
    });
    menu->actions()[0]->trigger();
    delete menu;
    // Checked after trigger() because the callback may not have run if no dialog opened.
    QVERIFY(opened);
    QCOMPARE(m_msgs->count(), 0);
}

void TestDeskStates::policeScreenOffersTheGuestsInTheHouseFirst()
{
    std::vector<Arrivals::Person> later{person("Bernard", "Luc", 16, "102")};
    const Arrivals::Stay today{QStringLiteral("13/12/2026"), QString(), QStringLiteral("14/12/2026")};
    // Bernard is saved as already in the house, arriving today.
    QVERIFY(Arrivals::save(today, later, true, Clock::current()).done());
    TfrmSchedine schedine(nullptr);
    schedine.setDate(kToday);
    schedine.show();
    QVERIFY(QTest::qWaitForWindowExposed(&schedine));
    QStringList names;
    for (int i = 0; i < schedine.lstSchedine->topLevelItemCount(); ++i)
        names << schedine.lstSchedine->topLevelItem(i)->text(TfrmSchedine::ColNome);
    // Guests in the house come first and are tagged; members follow their head, indented by four
    // blanks.
    QCOMPARE(names, (QStringList{"Bernard Luc (in casa)", "Martin Paul", "    Martin Lea"}));
    // The file keeps the day's order: each head with its members.
    QCOMPARE(schedine.day().guests.front().name(), QStringLiteral("Martin Paul"));
}

QTEST_MAIN(TestDeskStates)
#include "tst_desk_states.moc"
