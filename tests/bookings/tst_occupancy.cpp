#include "base/Text.h"
#include "bookings/Conflitti.h"
#include "bookings/Occupancy.h"
#include "bookings/TableauReport.h"
#include "calendars/AgencyFile.h"
#include "records/VisitaExtra.h"
#include "support/TestSupport.h"
#include "tst_tableau_records.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace TableauRecords;

namespace {

qsizetype indexOf(const Occupancy::Plan &plan, qint64 position)
{
    for (size_t i = 0; i < plan.stays.size(); ++i)
        if (plan.stays[i].position == position)
            return qsizetype(i);
    return -1;
}

QList<qint64> positionsOf(const Occupancy::Plan &plan, const Occupancy::Window &w, int room)
{
    QList<qint64> out;
    for (qsizetype i : w.visible[size_t(room)])
        out << plan.stays[size_t(i)].position;
    return out;
}

QList<int> toList(const std::vector<int> &v) { return QList<int>(v.begin(), v.end()); }

const Report::Item *itemOf(const Report::PreparedPage &page, const QString &name)
{
    for (const Report::Item &i : page.items)
        if (i.name == name)
            return &i;
    return nullptr;
}

} // namespace

class TestOccupancy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void roomOrder_data();
    void roomOrder();
    void intervalsFromTheRegister();
    void dayCountsOverARange();
    void aLaterRangeDropsWhatItDoesNotShow();
    void invalidBookingsAreListed();
    void missingRegisterIsEmpty();
    void familyAndGroupAreOneStay();
    void structureRoomsComeFirst();
    void printSplitsALongRangeAcrossPages();
    void printSplitsManyRoomsDownPages();
    void agenciesBesideTheRegister();
    void unreadableAgenciesLeaveTheRegister();

private:
    TempProgramFolder *m_dir = nullptr;
};

void TestOccupancy::initTestCase()
{
    m_dir = new TempProgramFolder;
    Clock::setFixed(QDateTime(kToday, QTime(9, 0)));
}

void TestOccupancy::roomOrder_data()
{
    QTest::addColumn<QStringList>("rooms");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("numbers by value") << QStringList{"101", "10", "2"} << QStringList{"2", "10", "101"};
    QTest::newRow("numbers before names")
        << QStringList{"Suite", "101", "Attico", "2"} << QStringList{"2", "101", "Attico", "Suite"};
    QTest::newRow("leading zeros") << QStringList{"010", "9", "07", "7"} << QStringList{"07", "7", "9", "010"};
    QTest::newRow("names ignore case") << QStringList{"suite", "Bosco", "attico"}
                                       << QStringList{"attico", "Bosco", "suite"};
    QTest::newRow("mixed is a name") << QStringList{"12B", "12", "3"} << QStringList{"3", "12", "12B"};
    QTest::newRow("longer than any int") << QStringList{"123456789012345678901", "99"}
                                         << QStringList{"99", "123456789012345678901"};
}

void TestOccupancy::roomOrder()
{
    QFETCH(QStringList, rooms);
    QFETCH(QStringList, sorted);
    std::sort(rooms.begin(), rooms.end(), Occupancy::roomLess);
    QCOMPARE(rooms, sorted);
}

void TestOccupancy::intervalsFromTheRegister()
{
    m_dir->write(QStringLiteral("Registro.pro"), hotel());
    const Occupancy::Plan plan = Occupancy::read(registroPath());
    QVERIFY(plan.complete);
    // A room with blanks and a tab around it is the same room "2".
    QCOMPARE(plan.rooms, (QStringList{"2", "10", "101", "Suite"}));
    // Leaving on the arrival day is a day use, not a date that makes no stay.
    QCOMPARE(QList<qint64>(plan.invalid.begin(), plan.invalid.end()), (QList<qint64>{4}));

    // Grouped by room in row order, each room's by arrival; cancelled and invalid ones left out.
    QList<qint64> order;
    for (const Occupancy::Stay &s : plan.stays)
        order << s.position;
    QCOMPARE(order, (QList<qint64>{2, 6, 7, 9, 1, 10, 11, 8, 3}));

    struct Expected {
        qint64 position;
        int room;
        QDate arrival, departure;
        int nights, persons;
        bool overbooked;
        Occupancy::When when;
        QString label;
    };
    using W = Occupancy::When;
    const QList<Expected> expected = {
        {1, 2, {2026, 12, 30}, {2027, 1, 2}, 3, 3, false, W::InHouse, "Rossi Mario"},
        {2, 0, {2026, 12, 31}, {2027, 1, 1}, 1, 1, false, W::InHouse, "Bianchi Anna"},
        {6, 1, {2026, 12, 30}, {2027, 1, 1}, 2, 1, true, W::InHouse, "Blu Carla"},
        {7, 1, {2026, 12, 31}, {2027, 1, 2}, 2, 2, true, W::InHouse, "Viola Dario"},
        {8, 3, {2027, 1, 1}, {2027, 1, 2}, 1, 2, false, W::Future, "Costa Elena"},
        {9, 1, {2027, 1, 2}, {2027, 1, 4}, 2, 4, false, W::Future, "Ferri Gino"},
        {10, 3, {2026, 12, 1}, {2026, 12, 31}, 30, 1, true, W::Past, "Moretti Ugo"},
        {11, 3, {2026, 12, 5}, {2026, 12, 6}, 1, 1, true, W::Past, "Greco Ida"},
        // On its day, with no night.
        {3, 3, {2027, 1, 5}, {2027, 1, 5}, 0, 1, false, W::Future, "Verdi Luca"},
    };
    for (const Expected &e : expected) {
        const qsizetype i = indexOf(plan, e.position);
        QVERIFY2(i >= 0, qPrintable(QString::number(e.position)));
        const Occupancy::Stay &s = plan.stays[size_t(i)];
        QCOMPARE(s.room, e.room);
        QCOMPARE(s.arrivalDate(), e.arrival);
        QCOMPARE(s.departureDate(), e.departure);
        QCOMPARE(s.nights(), e.nights);
        QCOMPARE(s.persons(), e.persons);
        QCOMPARE(s.overbooked, e.overbooked);
        QVERIFY(Occupancy::whenOf(s, kToday) == e.when);
        QCOMPARE(plan.label(s), e.label);
    }
    const Occupancy::Stay &rossi = plan.stays[size_t(indexOf(plan, 1))];
    QCOMPARE(Occupancy::details(plan, rossi, QStringLiteral("80 euro"), QStringLiteral("3331234567")),
             QStringLiteral("Rossi Mario: dal 30/12/2026 al 02/01/2027, 3 notti; adulti 2, bambini 1; "
                            "tariffa: 80 euro; cellulare: 3331234567"));
    QCOMPARE(Occupancy::details(plan, plan.stays[size_t(indexOf(plan, 2))], QString(), QString()),
             QStringLiteral("Bianchi Anna: dal 31/12/2026 al 01/01/2027, 1 notte; adulti 1, bambini 0"));
}

void TestOccupancy::dayCountsOverARange()
{
    m_dir->write(QStringLiteral("Registro.pro"), hotel());
    const Occupancy::Plan plan = Occupancy::read(registroPath());
    // 29/12/2026 to 04/01/2027.
    const Occupancy::Window w = Occupancy::window(plan, QDate(2026, 12, 29), 7);
    QCOMPARE(positionsOf(plan, w, 0), (QList<qint64>{2}));
    QCOMPARE(positionsOf(plan, w, 1), (QList<qint64>{6, 7, 9}));
    QCOMPARE(positionsOf(plan, w, 2), (QList<qint64>{1}));
    // The long stay reaches into the range past the short one inside it, which does not.
    QCOMPARE(positionsOf(plan, w, 3), (QList<qint64>{10, 8}));

    const QList<QList<int>> takers = {
        {0, 0, 1, 0, 0, 0, 0}, {0, 1, 2, 1, 1, 1, 0}, {0, 1, 1, 1, 0, 0, 0}, {1, 1, 0, 1, 0, 0, 0}};
    for (int r = 0; r < 4; ++r)
        for (int d = 0; d < 7; ++d)
            QVERIFY2(w.takersAt(r, d) == takers[r][d], qPrintable(QStringLiteral("room %1 day %2").arg(r).arg(d)));
    QCOMPARE(toList(w.occupiedRooms), (QList<int>{1, 3, 3, 3, 1, 1, 0}));
    QCOMPARE(toList(w.persons), (QList<int>{1, 5, 7, 7, 4, 4, 0}));
    QCOMPARE(w.overbookedRoomNights, 1);

    // The two stays sharing a night stand one above the other; the one arriving as the first
    // leaves takes the first lane again.
    QCOMPARE(w.lanes[1], 2);
    QCOMPARE(QList<int>(w.lane[1].begin(), w.lane[1].end()), (QList<int>{0, 1, 0}));
    QCOMPARE(w.lanes[0], 1);
    const int newYearsEve = w.dayIndex(QDate(2026, 12, 31));
    QCOMPARE(plan.stays[size_t(Occupancy::stayAt(plan, w, 1, newYearsEve, 0))].position, 6);
    QCOMPARE(plan.stays[size_t(Occupancy::stayAt(plan, w, 1, newYearsEve, 1))].position, 7);
    QCOMPARE(plan.stays[size_t(Occupancy::stayAt(plan, w, 1, newYearsEve))].position, 6);
    QCOMPARE(Occupancy::stayAt(plan, w, 0, w.dayIndex(QDate(2027, 1, 1))), -1);
    QCOMPARE(Occupancy::stayAt(plan, w, 1, 0), -1);
    QCOMPARE(Occupancy::stayAt(plan, w, 9, 0), -1);
    QCOMPARE(Occupancy::stayAt(plan, w, 1, 7), -1);
}

void TestOccupancy::aLaterRangeDropsWhatItDoesNotShow()
{
    m_dir->write(QStringLiteral("Registro.pro"), hotel());
    const Occupancy::Plan plan = Occupancy::read(registroPath());
    // From New Year's Day: the overlap on the 31st is outside, so nothing is overbooked here,
    // though the two bars keep their warning colour.
    const Occupancy::Window w = Occupancy::window(plan, QDate(2027, 1, 1), 3);
    QCOMPARE(positionsOf(plan, w, 1), (QList<qint64>{7, 9}));
    QCOMPARE(w.lanes[1], 1);
    QCOMPARE(w.overbookedRoomNights, 0);
    QCOMPARE(toList(w.occupiedRooms), (QList<int>{3, 1, 1}));
    QCOMPARE(TableauReport::barColour(plan.stays[size_t(indexOf(plan, 7))], kToday), 0xffdc143cu);
    const Occupancy::Window none = Occupancy::window(plan, QDate(2030, 1, 1), 5);
    QCOMPARE(toList(none.occupiedRooms), (QList<int>{0, 0, 0, 0, 0}));
    QVERIFY(none.visible[1].empty());
}

void TestOccupancy::invalidBookingsAreListed()
{
    m_dir->write(QStringLiteral("Registro.pro"), hotel());
    const RecordList::Gathered g = RecordList::gather(Occupancy::invalidSource());
    auto line = [](const QString &name, const QString &room, const QString &in, const QString &out) {
        return Text::pad(name, 30) + QStringLiteral("  Camera: ") + Text::pad(room, 20) + QStringLiteral("  Arrivo: ")
               + Text::pad(in, 10) + QStringLiteral("  Partenza: ") + out;
    };
    QCOMPARE(g.lines, (QStringList{line("Neri Paolo", "10", "3/1/2027", "05/01/2027")}));
    QCOMPARE(RecordList::findLast(Occupancy::invalidSource(), g.lines.at(0)), 4);
    QCOMPARE(Occupancy::invalidText(2), QStringLiteral("2 prenotazioni con date non valide"));
}

void TestOccupancy::missingRegisterIsEmpty()
{
    FOLDER_ONLY();
    QFile::remove(registroPath());
    const Occupancy::Plan plan = Occupancy::read(registroPath());
    QVERIFY(plan.complete);
    QVERIFY(plan.rooms.isEmpty());
    const Occupancy::Window w = Occupancy::window(plan, kToday, 35);
    QCOMPARE(int(w.occupiedRooms.size()), 35);
    // A folder where the register should be: the pass fails and says so.
    QVERIFY(QFile::remove(registroPath()));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Registro.pro")));
    QVERIFY(!Occupancy::read(registroPath()).complete);
    QDir(m_dir->path()).rmdir(QStringLiteral("Registro.pro"));
}

void TestOccupancy::familyAndGroupAreOneStay()
{
    auto typed = [](QByteArray r, const QString &type) {
        TextField::write(r.data(), F::CodTipo, type);
        return r;
    };
    const QString in = QStringLiteral("30/12/2026"), out = QStringLiteral("02/01/2027");
    m_dir->write(QStringLiteral("Registro.pro"),
                 concat({
                     // 1-3: a family in 102, the head's booking counting all three, a member's
                     // copied from it, the other counting herself.
                     typed(stay("102", "Verdi", "Paolo", in, out, 2, 1), QStringLiteral("17")),
                     typed(stay("102", "Verdi", "Anna", in, out, 2, 1), QStringLiteral("19")),
                     typed(stay("102", "Verdi", "Lia", in, out, 1, 0), QStringLiteral("19")),
                     // 4-6: a group in 103, its members counting one each, more than the head says.
                     typed(stay("103", "Gita", "Capo", in, out, 1, 0), QStringLiteral("18")),
                     typed(stay("103", "Gita", "Uno", in, out, 1, 0), QStringLiteral("20")),
                     typed(stay("103", "Gita", "Due", in, out, 1, 0), QStringLiteral("20")),
                     // 7: a family member in the group's room: no head of hers there, a stay of her own.
                     typed(stay("103", "Rosa", "Ida", in, out, 1, 0), QStringLiteral("19")),
                     // 8: a member of the family in 102 leaving a day later: not on its head's dates.
                     typed(stay("102", "Verdi", "Zio", in, QStringLiteral("03/01/2027"), 1, 0), QStringLiteral("19")),
                 }));
    const Occupancy::Plan plan = Occupancy::read(registroPath());
    const auto stayOf = [&](qint64 p) -> const Occupancy::Stay & { return plan.stays[size_t(indexOf(plan, p))]; };
    QCOMPARE(stayOf(2).head, indexOf(plan, 1));
    QCOMPARE(stayOf(3).head, indexOf(plan, 1));
    QCOMPARE(stayOf(5).head, indexOf(plan, 4));
    QCOMPARE(stayOf(6).head, indexOf(plan, 4));
    QCOMPARE(stayOf(7).head, -1);
    QCOMPARE(stayOf(8).head, -1);
    QCOMPARE(stayOf(1).persons(), 3);
    QCOMPARE(stayOf(4).persons(), 3);

    const Occupancy::Window w = Occupancy::window(plan, QDate(2026, 12, 30), 4);
    const int r102 = int(plan.rooms.indexOf(QStringLiteral("102"))),
              r103 = int(plan.rooms.indexOf(QStringLiteral("103")));
    // Each party is one bar; the member not on her head's dates, and the stranger, are others.
    QCOMPARE(positionsOf(plan, w, r102), (QList<qint64>{1, 8}));
    QCOMPARE(positionsOf(plan, w, r103), (QList<qint64>{4, 7}));
    // The only overbooking is theirs: three nights in 103, three (and Zio's fourth alone) in 102.
    QVERIFY(stayOf(1).overbooked && stayOf(8).overbooked);
    QVERIFY(stayOf(4).overbooked && stayOf(7).overbooked);
    QVERIFY(!stayOf(2).overbooked && !stayOf(5).overbooked);
    QCOMPARE(w.overbookedRoomNights, 6);
    // Persons: each guest once, 3 + 1 in 102 and 3 + 1 in 103.
    QCOMPARE(toList(w.persons), (QList<int>{8, 8, 8, 1}));

    // Without the stranger and the late leaver, nothing is overbooked at all.
    m_dir->write(QStringLiteral("Registro.pro"),
                 concat({typed(stay("102", "Verdi", "Paolo", in, out, 2, 1), QStringLiteral("17")),
                         typed(stay("102", "Verdi", "Anna", in, out, 2, 1), QStringLiteral("19")),
                         typed(stay("103", "Gita", "Capo", in, out, 1, 0), QStringLiteral("18")),
                         typed(stay("103", "Gita", "Uno", in, out, 1, 0), QStringLiteral("20"))}));
    const Occupancy::Plan calm = Occupancy::read(registroPath());
    const Occupancy::Window cw = Occupancy::window(calm, QDate(2026, 12, 30), 3);
    QCOMPARE(cw.overbookedRoomNights, 0);
    for (const Occupancy::Stay &s : calm.stays)
        QVERIFY(!s.overbooked);
    QCOMPARE(toList(cw.persons), (QList<int>{5, 5, 5}));
    QCOMPARE(toList(cw.occupiedRooms), (QList<int>{2, 2, 2}));
}

void TestOccupancy::structureRoomsComeFirst()
{
    m_dir->write(QStringLiteral("Registro.pro"), hotel());
    // The structure's list: a room of the register written otherwise, an unbooked one, and the
    // register's "2"; the register's other rooms follow in their usual order.
    const Occupancy::Plan plan =
        Occupancy::read(registroPath(), {QStringLiteral("suite"), QStringLiteral("Mansarda"), QStringLiteral("2")});
    QCOMPARE(plan.rooms, (QStringList{"Suite", "Mansarda", "2", "10", "101"}));
    // The stays follow their rooms; the unbooked room has none.
    const qsizetype mansarda = plan.roomStart[2] - plan.roomStart[1];
    QCOMPARE(mansarda, 0);
    for (const Occupancy::Stay &s : plan.stays)
        QVERIFY(plan.rooms[s.room] != QLatin1String("Mansarda"));
    const Occupancy::Plan plain = Occupancy::read(registroPath());
    QCOMPARE(plan.stays.size(), plain.stays.size());
}

void TestOccupancy::printSplitsALongRangeAcrossPages()
{
    m_dir->write(QStringLiteral("Registro.pro"), hotel());
    const Occupancy::Plan plan = Occupancy::read(registroPath());
    const QDate first(2026, 12, 29);
    Report::Document doc = TableauReport::build(plan, first, 50, kToday);
    QCOMPARE(doc.name(), QStringLiteral("Tableau delle camere"));
    QVERIFY(doc.orientation() == Report::Orientation::Landscape);
    doc.prepare(kToday);
    QCOMPARE(TableauReport::daysPerPage(), 36);
    QCOMPARE(doc.pages().size(), 2);
    const Report::PreparedPage &p1 = doc.pages().at(0), &p2 = doc.pages().at(1);
    const QString title = QStringLiteral("Tableau delle camere dal 29/12/2026 al 16/02/2027");
    for (const Report::PreparedPage *p : {&p1, &p2}) {
        QCOMPARE(p->texts().first(), title);
        for (int r = 0; r < 4; ++r)
            QCOMPARE(itemOf(*p, QStringLiteral("camera%1").arg(r))->text, QStringLiteral(" ") + plan.rooms.at(r));
    }
    // Days 0 to 35 on the first page, 36 to 49 on the second, each starting with its month.
    QCOMPARE(itemOf(p1, "data0")->text, QStringLiteral("29/12"));
    QCOMPARE(itemOf(p1, "data3")->text, QStringLiteral("01/01"));
    QCOMPARE(itemOf(p1, "data35")->text, QStringLiteral("02"));
    QVERIFY(!itemOf(p1, "data36"));
    QCOMPARE(itemOf(p2, "data36")->text, QStringLiteral("03/02"));
    QCOMPARE(itemOf(p2, "data49")->text, QStringLiteral("16"));
    QCOMPARE(itemOf(p1, "giorno2")->fill, Report::Gold);     // today
    QCOMPARE(itemOf(p1, "giorno3")->fill, Report::NoColour); // Friday 01/01/2027
    QCOMPARE(itemOf(p1, "giorno4")->fill, 0xffe8e8e8u);      // Saturday

    // Bars over their nights, in the colours of their stays, stacked where they overlap.
    const Report::Item *rossi = itemOf(p1, "bar1");
    QCOMPARE(rossi->text, QStringLiteral("Rossi Mario"));
    QCOMPARE(rossi->rect.left(), 24 + 7 + 0.3);
    QCOMPARE(rossi->rect.width(), 3 * 7 - 0.6);
    QCOMPARE(rossi->fill, 0xff2e8b57u);
    QCOMPARE(itemOf(p1, "bar9")->fill, 0xff4169e1u);
    const Report::Item *blu = itemOf(p1, "bar6"), *viola = itemOf(p1, "bar7");
    QCOMPARE(blu->fill, 0xffdc143cu);
    QCOMPARE(viola->fill, 0xffdc143cu);
    QCOMPARE(blu->rect.height(), 2.0);
    QCOMPARE(viola->rect.top(), blu->rect.bottom());
    QVERIFY(!itemOf(p1, "bar5") && !itemOf(p1, "bar4") && !itemOf(p1, "bar11"));
    // The day use on its one day, in its own colour.
    const Report::Item *dayUse = itemOf(p1, "bar3");
    QVERIFY(dayUse);
    QCOMPARE(dayUse->rect.width(), 7 - 0.6);
    QCOMPARE(dayUse->fill, 0xff8fbc8fu);
    QVERIFY(!itemOf(p2, "bar1"));

    // Counts under each page's rooms; the date bar only after the last page's rows.
    QCOMPARE(itemOf(p1, "lblOccupate")->text, QStringLiteral(" Occupate su 4"));
    QCOMPARE(itemOf(p1, "occupate2")->text, QStringLiteral("3"));
    QCOMPARE(itemOf(p1, "persone2")->text, QStringLiteral("7"));
    QCOMPARE(itemOf(p2, "occupate49")->text, QStringLiteral("0"));
    QVERIFY(!p1.texts().contains(QStringLiteral("Stampa eseguita in data 31/12/2026")));
    QCOMPARE(p2.texts().last(), QStringLiteral("Stampa eseguita in data 31/12/2026"));
    QVERIFY(itemOf(p2, "txtPagina")->rect.top() > itemOf(p2, "persone49")->rect.bottom());
}

void TestOccupancy::printSplitsManyRoomsDownPages()
{
    QList<QByteArray> records;
    for (int room = 1; room <= 40; ++room)
        records << stay(QString::number(room), QStringLiteral("Ospite"), QString::number(room), "31/12/2026",
                        "02/01/2027");
    m_dir->write(QStringLiteral("Registro.pro"), concat(records));
    const Occupancy::Plan plan = Occupancy::read(registroPath());
    Report::Document doc = TableauReport::build(plan, kToday, 10, kToday);
    doc.prepare(kToday);
    QCOMPARE(doc.pages().size(), 2);
    const Report::PreparedPage &p1 = doc.pages().at(0), &p2 = doc.pages().at(1);
    // 34 rows fill the first sheet; the rest, the counts and the date bar follow on the next.
    QVERIFY(itemOf(p1, "camera33") && !itemOf(p1, "camera34") && !itemOf(p1, "lblOccupate"));
    QCOMPARE(itemOf(p2, "camera34")->text, QStringLiteral(" 35"));
    QCOMPARE(itemOf(p2, "camera34")->rect.top(), TableauReport::titleHeight + TableauReport::headerHeight);
    QCOMPARE(itemOf(p2, "occupate0")->text, QStringLiteral("40"));
    QCOMPARE(itemOf(p2, "data0")->text, QStringLiteral("31/12"));
    QCOMPARE(p2.texts().last(), QStringLiteral("Stampa eseguita in data 31/12/2026"));
    for (const Report::Item &i : p1.items)
        QVERIFY(i.rect.bottom() <= doc.printableSize().height() + 1e-6);
}

namespace {

// The register's companion: empty records up to the bookings that took in an agency's
// reservation, theirs naming its position.
QByteArray companionLinking(int records, const QList<std::pair<int, qint64>> &links)
{
    QByteArray all(records * TVisitaExtra::Size, '\0');
    for (const auto &[booking, reservation] : links)
        TextField::write(all.data() + (booking - 1) * TVisitaExtra::Size, VisitaExtraField::PosEsterna,
                         QString::number(reservation));
    return all;
}

} // namespace

void TestOccupancy::agenciesBesideTheRegister()
{
    using Calendars::FeedEvent;
    using Calendars::Kind;
    const QString agencies = m_dir->file(QStringLiteral("Calendari_Esterni.pro"));
    QFile::remove(agencies);
    const QDateTime seen(kToday, QTime(8, 0));
    auto event = [](const char *uid, const QDate &from, const QDate &to, Kind kind) {
        const char *summary = kind == Kind::Block    ? "Airbnb (Not available)"
                              : kind == Kind::Closed ? "CLOSED - Not available"
                                                     : "Reserved";
        return FeedEvent{QString::fromLatin1(uid), from, to, QString::fromLatin1(summary), kind};
    };
    const QDate d31(2026, 12, 31), d1(2027, 1, 1), d2(2027, 1, 2), d3(2027, 1, 3);
    // 1: on Rossi's last night; 2: a block over Rossi's nights.
    Calendars::merge(agencies, "101", "Airbnb",
                     {event("a1", d1, d3, Kind::Reservation), event("a2", d31, d2, Kind::Block)}, seen);
    // 3: Costa's night, closed or sold on Booking.com; 4: closed alone.
    Calendars::merge(
        agencies, "Suite", "Booking.com",
        {event("b1", d1, d2, Kind::Closed), event("b2", QDate(2027, 1, 10), QDate(2027, 1, 12), Kind::Closed)}, seen);
    // 5: Vrbo's reservation on Booking.com's closure, and on Airbnb's reservation of the 12th (6).
    Calendars::merge(agencies, "suite", "Vrbo",
                     {event("v1", QDate(2027, 1, 10), QDate(2027, 1, 13), Kind::Reservation)}, seen);
    // 7: taken in by booking 14 and moved since by the agency.
    const FeedEvent a3 = event("a3", QDate(2027, 1, 12), QDate(2027, 1, 14), Kind::Reservation);
    Calendars::merge(agencies, "SUITE", "Airbnb",
                     {a3, event("s1", QDate(2027, 1, 20), QDate(2027, 1, 23), Kind::Reservation)}, seen);
    Calendars::merge(agencies, "Suite", "Airbnb",
                     {a3, event("s1", QDate(2027, 1, 21), QDate(2027, 1, 24), Kind::Reservation)}, seen);
    // 8: taken in by booking 13 on its dates; 9: taken in by booking 15, then cancelled.
    const FeedEvent m1 = event("m1", QDate(2027, 1, 5), QDate(2027, 1, 7), Kind::Reservation);
    Calendars::merge(agencies, "Mansarda", "Airbnb",
                     {m1, event("m2", QDate(2027, 1, 20), QDate(2027, 1, 22), Kind::Reservation)}, seen);
    Calendars::merge(agencies, "Mansarda", "Airbnb", {m1}, seen);
    // 10: a room only an agency names.
    Calendars::merge(agencies, "Attico", "Vrbo", {event("x1", d3, QDate(2027, 1, 4), Kind::Reservation)}, seen);

    m_dir->write(QStringLiteral("Registro.pro"),
                 hotel() + stay("Mansarda", "Bruni", "Olga", "05/01/2027", "07/01/2027") // 13
                     + stay("Suite", "Conti", "Rita", "20/01/2027", "23/01/2027")        // 14
                     + stay("Mansarda", "Sala", "Enzo", "20/01/2027", "22/01/2027"));    // 15
    m_dir->write(QStringLiteral("Registro_Extra.pro"), companionLinking(15, {{13, 8}, {14, 7}, {15, 9}}));
    const Occupancy::Plan plan = Occupancy::read(registroPath(), {}, registroExtraPath(), agencies);
    QVERIFY(plan.agenciesRead);
    QCOMPARE(plan.rooms, (QStringList{"2", "10", "101", "Attico", "Mansarda", "Suite"}));
    QCOMPARE(plan.agencies, (QStringList{"Airbnb", "Booking.com", "Vrbo"}));

    // What the agencies hold stands beside the desk's, but for what a booking took in and what
    // was cancelled; a reservation overbooks a booking of ours and another agency's reservation,
    // a closure ours only, a block nothing.
    struct Expected {
        qint64 position;
        const char *room, *label;
        bool overbooked;
        Report::Rgb fill;
    };
    const Expected expected[] = {
        {1, "101", "Airbnb", true, 0xffdc143cu},
        {2, "101", "Airbnb - blocco", false, 0xffc691d4u},
        {3, "Suite", "Booking.com - chiuso", true, 0xffdc143cu},
        {4, "Suite", "Booking.com - chiuso", false, 0xfff7b57fu},
        {5, "Suite", "Vrbo", true, 0xffdc143cu},
        {6, "Suite", "Airbnb", true, 0xffdc143cu},
        {10, "Attico", "Vrbo", false, 0xff00897bu},
    };
    QList<qint64> shown;
    for (const Occupancy::Stay &s : plan.stays)
        if (s.fromAgency())
            shown << s.position;
    QCOMPARE(shown, (QList<qint64>{2, 1, 10, 3, 4, 5, 6}));
    for (const Expected &e : expected) {
        const auto it = std::find_if(plan.stays.begin(), plan.stays.end(), [&](const Occupancy::Stay &s) {
            return s.fromAgency() && s.position == e.position;
        });
        QVERIFY2(it != plan.stays.end(), qPrintable(QString::number(e.position)));
        QCOMPARE(plan.rooms.at(it->room), QString::fromLatin1(e.room));
        QCOMPARE(plan.label(*it), QString::fromUtf8(e.label));
        QCOMPARE(it->overbooked, e.overbooked);
        QCOMPARE(TableauReport::fillOf(plan, *it, kToday), e.fill);
        QCOMPARE(it->persons(), 0);
    }
    const auto desk = [&](qint64 p) -> const Occupancy::Stay & { return plan.stays[size_t(indexOf(plan, p))]; };
    QVERIFY(desk(1).overbooked && desk(8).overbooked);
    QVERIFY(!desk(13).overbooked && !desk(14).overbooked && !desk(15).overbooked);
    const auto block = std::find_if(plan.stays.begin(), plan.stays.end(),
                                    [](const Occupancy::Stay &s) { return s.fromAgency() && s.position == 2; });
    QCOMPARE(Occupancy::agencyDetails(plan, *block),
             QStringLiteral("Blocco di Airbnb: dal 31/12/2026 al 02/01/2027, 2 notti (\"Airbnb (Not available)\"); "
                            "letta dal calendario il 31/12/2026 alle 08:00"));

    // The nights counted: a block takes no room and overbooks nothing.
    const Occupancy::Window w = Occupancy::window(plan, d31, 4);
    QCOMPARE(toList(w.occupiedRooms), (QList<int>{3, 3, 2, 2}));
    QCOMPARE(toList(w.persons), (QList<int>{7, 7, 4, 4}));
    QCOMPARE(w.overbookedRoomNights, 3);
    // Vrbo on Booking.com's closure (10th, 11th) is none; Vrbo and Airbnb on the 12th is one.
    QCOMPARE(Occupancy::window(plan, QDate(2027, 1, 10), 4).overbookedRoomNights, 1);

    // The list of what to settle, from today on.
    QStringList lines;
    for (const AgencyConflicts::Line &l : AgencyConflicts::lines(plan, kToday))
        lines << QStringList{l.room, l.nights, l.agency, l.other, l.note, QString::number(l.booking)}.join(" | ");
    QCOMPARE(lines,
             (QStringList{
                 "101 | dal 01/01/2027 al 02/01/2027 | prenotazione di Airbnb | Rossi Mario (scheda n. 1) |  | 1",
                 "Suite | dal 01/01/2027 al 02/01/2027 | chiusura o prenotazione di Booking.com | Costa Elena (scheda "
                 "n. 8) | Booking.com non distingue le prenotazioni dalle chiusure: può essere la chiusura di notti "
                 "già vendute | 8",
                 "Suite | dal 12/01/2027 al 13/01/2027 | prenotazione di Vrbo | prenotazione di Airbnb |  | 0",
                 "Suite | dal 20/01/2027 al 23/01/2027 | prenotazione di Airbnb | Conti Rita (scheda n. 14) | "
                 "spostata dall'agenzia: ora dal 21/01/2027 al 24/01/2027 | 14",
                 "Mansarda | dal 20/01/2027 al 22/01/2027 | prenotazione di Airbnb | Sala Enzo (scheda n. 15) | "
                 "disdetta dall'agenzia | 15"}));
    // Once their nights are gone, they are no more to settle.
    QCOMPARE(AgencyConflicts::lines(plan, QDate(2027, 1, 13)).size(), size_t(2));
    QCOMPARE(AgencyConflicts::lines(plan, QDate(2027, 1, 30)).size(), size_t(0));

    // The print shows the agencies' bars in their colours, named apart from the register's.
    Report::Document doc = TableauReport::build(plan, d31, 10, kToday);
    doc.prepare(kToday);
    const Report::PreparedPage &page = doc.pages().at(0);
    const Report::Item *attico = itemOf(page, "agenzia10");
    QVERIFY(attico);
    QCOMPARE(attico->text, QStringLiteral("Vrbo"));
    QCOMPARE(attico->fill, 0xff00897bu);
    QCOMPARE(itemOf(page, "agenzia2")->colour, Report::Black);
    QCOMPARE(itemOf(page, "bar1")->text, QStringLiteral("Rossi Mario"));

    m_dir->write(QStringLiteral("Registro.pro"), hotel());
    QFile::remove(m_dir->file(QStringLiteral("Registro_Extra.pro")));
    QFile::remove(agencies);
}

void TestOccupancy::unreadableAgenciesLeaveTheRegister()
{
    FOLDER_ONLY();
    m_dir->write(QStringLiteral("Registro.pro"), hotel());
    const QString agencies = m_dir->file(QStringLiteral("Calendari_Esterni.pro"));
    QFile::remove(agencies);
    QVERIFY(QDir().mkpath(agencies));
    const Occupancy::Plan plan = Occupancy::read(registroPath(), {}, registroExtraPath(), agencies);
    QVERIFY(!plan.agenciesRead);
    QVERIFY(plan.complete);
    QCOMPARE(plan.stays.size(), Occupancy::read(registroPath()).stays.size());
    QVERIFY(QDir(agencies).removeRecursively());
    // No file yet: nothing to tell.
    QVERIFY(Occupancy::read(registroPath(), {}, registroExtraPath(), agencies).agenciesRead);
}

QTEST_GUILESS_MAIN(TestOccupancy)
#include "tst_occupancy.moc"
