// One register read by the tableau, the room question, ISTAT, the tourist tax and the police
// report: a day use, an arrival after midnight, a family over two rooms and a guest who changes
// room must mean the same stay to each of them.
#include "base/TextField.h"
#include "bookings/Occupancy.h"
#include "compliance/Istat.h"
#include "compliance/Schedine.h"
#include "compliance/TouristTax.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"
#include "support/TestSupport.h"

#include <QTest>

#include <algorithm>

namespace F = VisitaField;
namespace X = VisitaExtraField;

namespace {

struct Booking {
    QString arrival, time, departure, room, surname, name, type, head;
    QString birth = QStringLiteral("01/01/1980");
};

TVisita visita(const Booking &b)
{
    TVisita v;
    v.set(F::DataEnt, b.arrival);
    v.set(F::OraEnt, b.time);
    v.set(F::DataUsc, b.departure);
    v.set(F::Camera, b.room);
    v.set(F::Cognome, b.surname);
    v.set(F::Nome, b.name);
    v.set(F::CodTipo, b.type);
    v.set(F::CodSesso, QStringLiteral("1"));
    v.set(F::DataNasc, b.birth);
    v.set(F::Giorni, QStringLiteral("00"));
    v.set(F::Adulti, QStringLiteral("1"));
    v.setDisdetta(false);
    return v;
}

// Positions 1 to 8 of the register.
const QList<Booking> kRegister = {
    {"10/12/2026", "10:00", "10/12/2026", "101", "Rossi", "Anna", "16", ""},  // 1 a day use
    {"10/12/2026", "02:30", "10/12/2026", "102", "Bianchi", "Ugo", "16", ""}, // 2 arrived in the night
    {"10/12/2026", "15:00", "13/12/2026", "103", "Verdi", "Paolo", "17", ""}, // 3 head of family
    {"10/12/2026", "15:00", "13/12/2026", "103", "Verdi", "Lia", "19", ""},   // 4 in the head's room
    {"10/12/2026", "15:00", "13/12/2026", "104", "Verdi", "Ada", "19", "3"},  // 5 in another room
    {"10/12/2026", "15:00", "13/12/2026", "104", "Verdi", "Leo", "19", "3"},  // 6 with her
    {"01/12/2026", "12:00", "05/12/2026", "201", "Neri", "Sara", "16", ""},   // 7 then a room change
    {"05/12/2026", "12:00", "09/12/2026", "202", "Neri", "Sara", "16", ""},   // 8
};

const QByteArray kRules = "[Periodo1]\r\nDal=01/01/2026\r\nAl=\r\nTariffa=2,00\r\nMaxNotti=5\r\n";

} // namespace

class TestStayRules : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tableauAndRoomQuestion();
    void istatCountsNights();
    void touristTax();
    void policeReportDays();

private:
    TempProgramFolder *m_dir = nullptr;
};

void TestStayRules::init()
{
    m_dir = new TempProgramFolder;
    QByteArray reg, ext;
    for (const Booking &b : kRegister) {
        const TVisita v = visita(b);
        TVisitaExtra x;
        x.set(X::PosCapo, b.head);
        x.set(X::CodStatoRes, QStringLiteral("100000100"));
        x.set(X::ProvRes, QStringLiteral("MI"));
        reg += QByteArray(v.bytes.data(), TVisita::Size);
        ext += QByteArray(x.bytes.data(), TVisitaExtra::Size);
    }
    m_dir->write(QStringLiteral("Registro.pro"), reg);
    m_dir->write(QStringLiteral("Registro_Extra.pro"), ext);
}

void TestStayRules::cleanup()
{
    delete m_dir;
    m_dir = nullptr;
}

void TestStayRules::tableauAndRoomQuestion()
{
    const Occupancy::Plan plan = Occupancy::read(registroPath());
    // The day use is no "date non valide": it stands on its day.
    QVERIFY(plan.invalid.empty());
    auto stayOf = [&](qint64 position) {
        return *std::find_if(plan.stays.begin(), plan.stays.end(),
                             [&](const Occupancy::Stay &s) { return s.position == position; });
    };
    QVERIFY(stayOf(1).dayUse);
    QCOMPARE(stayOf(1).nights(), 0);
    QCOMPARE(stayOf(2).nights(), 1);
    for (const Occupancy::Stay &s : plan.stays)
        QVERIFY2(!s.overbooked, qPrintable(QString::number(s.position)));
    // The family takes 103 and 104 once each, and is counted person by person.
    QVERIFY(stayOf(4).head >= 0 && stayOf(6).head >= 0);
    const Occupancy::Window w = Occupancy::window(plan, QDate(2026, 12, 10), 1);
    QCOMPARE(w.overbookedRoomNights, 0);
    // The night of the 10th: 102 (the night arrival), 103, 104; the day use takes no night.
    QCOMPARE(w.occupiedRooms[0], 3);
    QCOMPARE(w.persons[0], 1 + 2 + 2);
    const auto dayUse =
        std::find_if(plan.stays.begin(), plan.stays.end(), [](const Occupancy::Stay &s) { return s.position == 1; });
    QCOMPARE(Occupancy::stayAt(plan, w, int(plan.rooms.indexOf(QStringLiteral("101"))), 0),
             qsizetype(dayUse - plan.stays.begin()));

    // Saving a member of the family again asks nothing; a stranger in room 104 is asked about.
    TVisita member = visita(kRegister[5]);
    TVisitaExtra named;
    named.set(X::PosCapo, QStringLiteral("3"));
    QVERIFY(!Occupancy::clashOf(registroPath(), 6, member.bytes.data(), named.bytes.data()));
    const TVisita stranger = visita({"11/12/2026", "", "12/12/2026", "104", "Gialli", "Eva", "16", ""});
    const TVisitaExtra none;
    const auto clash = Occupancy::clashOf(registroPath(), 0, stranger.bytes.data(), none.bytes.data());
    QVERIFY(clash);
    QCOMPARE(clash->room, QStringLiteral("104"));
    // A day use over an occupied room takes no night of it.
    const TVisita visit = visita({"11/12/2026", "11:00", "11/12/2026", "104", "Gialli", "Eva", "16", ""});
    QVERIFY(!Occupancy::clashOf(registroPath(), 0, visit.bytes.data(), none.bytes.data()));
}

void TestStayRules::istatCountsNights()
{
    const Istat::Month m = Istat::read(registroPath(), registroExtraPath(), 2026, 12);
    QList<qint64> counted;
    for (const Istat::Guest &g : m.guests)
        counted << g.position;
    // No arrival for the day use; the night arrival leaves the next day.
    QCOMPARE(counted, (QList<qint64>{2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(m.guests[0].departure, QDate(2026, 12, 11));
    QVERIFY(m.leftOut.isEmpty());
    const Istat::Summary s = Istat::summarize(m);
    QCOMPARE(s.total.arrivals, 7);
    QCOMPARE(s.total.nights, 1 + 3 * 4 + 4 + 4);
    // Every member carries its head, named or not; the head none.
    for (const Istat::Guest &g : m.guests)
        QCOMPARE(g.head, g.position >= 4 && g.position <= 6 ? qint64(3) : qint64(0));
}

void TestStayRules::touristTax()
{
    m_dir->write(QStringLiteral("Imposta_Soggiorno.ini"), kRules);
    const auto rules = TaxRules::usable(TaxRules::path());
    QVERIFY(rules.ready());
    const TouristTax::Summary s = TouristTax::summarize(registroPath(), registroExtraPath(), rules.rules, QString(),
                                                        QDate(2026, 12, 1), QDate(2026, 12, 31));
    QList<qint64> listed;
    for (const TouristTax::Line &l : s.lines)
        listed << l.position;
    QCOMPARE(listed, (QList<qint64>{2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(s.lines[0].tax.taxable, 1);
    // The room change does not start the limit of five nights again: four before, one taxed.
    QCOMPARE(s.lines[5].tax.taxable, 4);
    QCOMPARE(s.lines[6].tax.taxable, 1);
    QCOMPARE(s.lines[6].tax.exempt, 3);
    QCOMPARE(s.lines[6].tax.amount, 2 * Amount::PerEuro);
}

void TestStayRules::policeReportDays()
{
    // Giorni "00" on every booking: a stay leaving on its arrival day is reported with one day.
    const Schedine::LineField days = Schedine::lineField(Schedine::Column::Giorni);
    for (int i : {0, 1}) {
        const TVisita v = visita(kRegister[i]);
        QVERIFY(!Schedine::ownProblems(v).join(u';').contains(QStringLiteral("giorni")));
        QCOMPARE(Schedine::lineOf(v, QDate(2026, 12, 10)).mid(days.offset, days.width), QByteArray("01"));
    }
    // A longer stay keeps the days as typed, and is told when they are none.
    QVERIFY(Schedine::ownProblems(visita(kRegister[2]))
                .contains(QStringLiteral("giorni di permanenza non compresi tra "
                                         "01 e 30 (00)")));
}

QTEST_MAIN(TestStayRules)
#include "tst_stay_rules.moc"
