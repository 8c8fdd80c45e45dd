// The one reading of a booking as a stay: what is counted, a day use, an early-morning arrival,
// a party across rooms, and one guest's consecutive bookings.
#include "base/TextField.h"
#include "records/Stays.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"

#include <QTest>

namespace F = VisitaField;
namespace X = VisitaExtraField;

namespace {

struct Booking {
    Booking(const char *arrival, const char *departure, const char *time, const char *room, const char *type,
            const char *flag = "No", const char *head = "", const char *card = "", const char *surname = "Rossi",
            const char *name = "Mario", const char *birth = "01/01/1980")
        : arrival(QString::fromUtf8(arrival)), departure(QString::fromUtf8(departure)), time(QString::fromUtf8(time)),
          room(QString::fromUtf8(room)), type(QString::fromUtf8(type)), flag(QString::fromUtf8(flag)),
          head(QString::fromUtf8(head)), card(QString::fromUtf8(card)), surname(QString::fromUtf8(surname)),
          name(QString::fromUtf8(name)), birth(QString::fromUtf8(birth))
    {}
    QString arrival, departure, time, room, type, flag, head, card, surname, name, birth;
};

struct Stored {
    TVisita v;
    TVisitaExtra x;
    Stays::Stay read(qint64 position) const { return Stays::read(position, v.bytes.data(), x.bytes.data()); }
};

Stored stored(const Booking &b)
{
    Stored s;
    s.v.set(F::DataEnt, b.arrival);
    s.v.set(F::DataUsc, b.departure);
    s.v.set(F::OraEnt, b.time);
    s.v.set(F::Camera, b.room);
    s.v.set(F::CodTipo, b.type);
    s.v.set(F::Disdetta, b.flag);
    s.v.set(F::Cognome, b.surname);
    s.v.set(F::Nome, b.name);
    s.v.set(F::DataNasc, b.birth);
    s.x.set(X::PosCapo, b.head);
    s.x.set(X::PosCliente, b.card);
    return s;
}

qint64 jd(int d, int m) { return QDate(2026, m, d).toJulianDay(); }

} // namespace

class TestStays : public QObject {
    Q_OBJECT
private slots:
    void reading_data();
    void reading();
    void parties();
    void consecutiveBookings();
};

void TestStays::reading_data()
{
    QTest::addColumn<QString>("arrival");
    QTest::addColumn<QString>("departure");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("counted");
    QTest::addColumn<bool>("dayUse");
    QTest::addColumn<int>("nights");
    QTest::addColumn<qint64>("leaving");
    QTest::addColumn<int>("reportedDays");
    // clang-format off
    QTest::newRow("three nights") << "10/12/2026" << "13/12/2026" << "15:00" << "No" << true << false << 3 << jd(13, 12) << 3;
    QTest::newRow("day use") << "10/12/2026" << "10/12/2026" << "10:00" << "No" << true << true << 0 << jd(10, 12) << 1;
    QTest::newRow("day use, no time") << "10/12/2026" << "10/12/2026" << "" << "No" << true << true << 0 << jd(10, 12) << 1;
    QTest::newRow("after midnight, same day") << "10/12/2026" << "10/12/2026" << "02:30" << "No" << true << false << 1 << jd(11, 12) << 1;
    QTest::newRow("05:59 still counts") << "10/12/2026" << "10/12/2026" << "05:59" << "No" << true << false << 1 << jd(11, 12) << 1;
    QTest::newRow("06:00 is a day use") << "10/12/2026" << "10/12/2026" << "06:00" << "No" << true << true << 0 << jd(10, 12) << 1;
    QTest::newRow("after midnight, a longer stay") << "10/12/2026" << "12/12/2026" << "01:00" << "No" << true << false << 2 << jd(12, 12) << 2;
    QTest::newRow("departure before arrival") << "10/12/2026" << "09/12/2026" << "" << "No" << false << false << 0 << qint64(0) << 1;
    QTest::newRow("no real day") << "31/02/2026" << "03/03/2026" << "" << "No" << false << false << 0 << qint64(0) << 1;
    QTest::newRow("cancelled") << "10/12/2026" << "13/12/2026" << "" << "Sì" << false << false << 0 << qint64(0) << 1;
    QTest::newRow("no answer") << "10/12/2026" << "13/12/2026" << "" << "no" << false << false << 0 << qint64(0) << 1;
    // clang-format on
}

void TestStays::reading()
{
    QFETCH(QString, arrival);
    QFETCH(QString, departure);
    QFETCH(QString, time);
    QFETCH(QString, flag);
    QFETCH(bool, counted);
    QFETCH(bool, dayUse);
    QFETCH(int, nights);
    QFETCH(qint64, leaving);
    QFETCH(int, reportedDays);
    const Stored s = stored(
        Booking(qPrintable(arrival), qPrintable(departure), qPrintable(time), "101", "16", flag.toUtf8().constData()));
    const Stays::Stay stay = s.read(1);
    QCOMPARE(stay.counted(), counted);
    QCOMPARE(stay.dayUse(), dayUse);
    QCOMPARE(stay.nights(), nights);
    QCOMPARE(stay.overnight(), nights > 0);
    if (counted)
        QCOMPARE(stay.leaving(), leaving);
    QCOMPARE(stay.reportedDays(), reportedDays);
    QCOMPARE(stay.badDates(), flag == QLatin1String("No") && !counted);
    QCOMPARE(Stays::booked(s.v.bytes.data()), flag == QLatin1String("No"));
}

void TestStays::parties()
{
    // A family over two rooms: the head in 101 with a member sharing its room and dates, a member
    // in 102 naming the head, and one in 102 naming no head (a stay of its own); a group member
    // naming a family head is no member of it; a member in the head's room with other dates is not
    // either; a cancelled head has no party.
    const QList<Booking> bookings = {
        {"10/12/2026", "13/12/2026", "", "101", "17"},            // 1 head
        {"10/12/2026", "13/12/2026", "", "101", "19"},            // 2
        {"10/12/2026", "12/12/2026", "", "102", "19", "No", "1"}, // 3 names 1
        {"10/12/2026", "12/12/2026", "", "102", "19"},            // 4 alone
        {"10/12/2026", "13/12/2026", "", "101", "20", "No", "1"}, // 5 wrong kind
        {"10/12/2026", "12/12/2026", "", "101", "19"},            // 6 other dates
        {"10/12/2026", "13/12/2026", "", "201", "18", "Sì"},      // 7 cancelled
        {"10/12/2026", "13/12/2026", "", "201", "20"},            // 8
        {"10/12/2026", "13/12/2026", "", "301", "17"},            // 9 second head
        {"10/12/2026", "13/12/2026", "", "301", "17"},            // 10 third head
        {"10/12/2026", "13/12/2026", "", "301", "19"},            // 11 first head's
    };
    Stays::Parties parties;
    QList<Stored> all;
    for (const Booking &b : bookings)
        all.append(stored(b));
    for (int i = 0; i < all.size(); ++i)
        parties.add(all[i].read(i + 1));
    const QList<qint64> expected = {1, 1, 1, 0, 0, 0, 0, 0, 9, 10, 9};
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(parties.headOf(i + 1) == expected[i], qPrintable(QStringLiteral("booking %1").arg(i + 1)));
    QVERIFY(parties.sameParty(2, 3));
    QVERIFY(!parties.sameParty(3, 4));
    QVERIFY(!parties.sameParty(4, 5)); // neither in a party
}

void TestStays::consecutiveBookings()
{
    // Rossi moves from room 101 to 102 and back on consecutive days; Bianchi comes back after a
    // night away; Verdi's second booking names the same guest card under another spelling; a day
    // use in between is no night and no link.
    const QList<Booking> bookings = {
        {"01/12/2026", "04/12/2026", "", "101", "16"},                                                    // 1
        {"04/12/2026", "06/12/2026", "", "102", "16"},                                                    // 2
        {"06/12/2026", "09/12/2026", "", "101", "16"},                                                    // 3
        {"01/12/2026", "03/12/2026", "", "201", "16", "No", "", "", "Bianchi", "Ada", "02/02/1990"},      // 4
        {"04/12/2026", "06/12/2026", "", "201", "16", "No", "", "", "Bianchi", "Ada", "02/02/1990"},      // 5
        {"01/12/2026", "03/12/2026", "", "301", "16", "No", "", "7", "Verdi", "Ugo", "03/03/1970"},       // 6
        {"03/12/2026", "05/12/2026", "", "302", "16", "No", "", "7", "VERDI", "Ugo Maria", "03/03/1970"}, // 7
        {"03/12/2026", "03/12/2026", "", "401", "16", "No", "", "", "Neri", "Eva", "04/04/1985"},         // 8
        {"01/12/2026", "03/12/2026", "", "401", "16", "No", "", "", "Neri", "Eva", "04/04/1985"},         // 9
        {"03/12/2026", "04/12/2026", "", "401", "16", "No", "", "", "Neri", "Eva", "04/04/1985"},         // 10
        {"04/12/2026", "05/12/2026", "", "501", "16", "No", "", "", "Gialli", "Eva", "04/04/1985"},       // 11
    };
    Stays::Chains chains;
    QList<Stored> all;
    for (const Booking &b : bookings)
        all.append(stored(b));
    for (int i = all.size() - 1; i >= 0; --i) // the order of the register does not matter
        chains.add(all[i].read(i + 1));
    const QList<int> expected = {0, 3, 5, 0, 0, 0, 2, 0, 0, 2, 0};
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(chains.nightsBefore(i + 1) == expected[i],
                 qPrintable(QStringLiteral("booking %1: %2").arg(i + 1).arg(chains.nightsBefore(i + 1))));
}

QTEST_MAIN(TestStays)
#include "tst_stays.moc"
