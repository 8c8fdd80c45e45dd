/*
 * Reads the registry's booking records, with their optional companion records, into Stay views and
 * links related bookings. A Stay keeps pointers to the record and companion it was read from plus
 * the parsed flag and the arrival and departure days; its other accessors parse fields on demand.
 * Parties ties each family or group member to a head, and Chains counts the nights a guest spent
 * in bookings leading straight into the current one. Both collect entries with add and rebuild
 * their maps lazily on the first query after any add.
 */
#include "records/Stays.h"

#include "base/Cp1252.h"
#include "base/Dates.h"
#include "base/RecordFile.h"
#include "base/Text.h"
#include "base/TextField.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace Stays {

namespace {

namespace F = VisitaField;
namespace X = VisitaExtraField;

bool equals(const char *record, FieldSpec f, QByteArrayView bytes)
{
    // Compared on trimmed bytes, exactly: "no" or "NO" does not match "No".
    return TextField::trimmedBytes(record, f) == bytes;
}

// The digits of a field as a number; 0 for anything that is not digits alone.
qint64 numberOf(const char *record, FieldSpec f)
{
    // A null record, such as a missing companion, reads as 0.
    if (!record)
        return 0;
    const QByteArrayView t = TextField::trimmedBytes(record, f);
    // At most 12 digits, so the result never overflows qint64: "0042" gives 42, while "4a", an
    // empty field or 13 digits give 0.
    if (t.isEmpty() || t.size() > 12)
        return 0;
    qint64 n = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

// A null record reads as an empty string, so accessors of companion fields stay usable without a
// companion.
QString textOf(const char *record, FieldSpec f) { return record ? TextField::read(record, f) : QString(); }

bool isHeadType(int t) { return t == FamilyHead || t == GroupHead; }
bool isMemberType(int t) { return t == FamilyMember || t == GroupMember; }

} // namespace

bool Stay::earlyMorning() const
{
    // Only a counted stay that starts and ends on the same day can be an early-morning one.
    if (!counted() || departure != arrival)
        return false;
    // hh:mm, as the card writes it, before 06:00.
    const QByteArrayView t = TextField::trimmedBytes(record, F::OraEnt);
    // Exactly five characters with the colon in the middle: "05:30" passes, "5:30" and "05.30" do
    // not.
    if (t.size() != 5 || t[2] != ':')
        return false;
    for (int i : {0, 1, 3, 4})
        if (t[i] < '0' || t[i] > '9')
            return false;
    const int hour = (t[0] - '0') * 10 + (t[1] - '0'), minute = (t[3] - '0') * 10 + (t[4] - '0');
    // "05:30" gives hour 5 and counts; "06:00" does not; "05:75" fails on the minute check.
    return hour < 6 && minute < 60;
}

bool Stay::writtenIn(int year, int month) const
{
    // Month 3 of year 999 gives the tail "/03/0999"; a 10-character date ending with it was
    // written in that month.
    const QByteArray tail =
        QStringLiteral("/%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year, 4, 10, QLatin1Char('0')).toLatin1();
    for (FieldSpec f : {F::DataEnt, F::DataUsc}) {
        const QByteArrayView t = TextField::trimmedBytes(record, f);
        if (t.size() == 10 && t.endsWith(tail))
            return true;
    }
    return false;
}

qint64 Stay::nightsEnd() const
{
    // A stay not counted ends where it starts: no nights.
    if (!counted())
        return arrival;
    if (departure == arrival)
        return earlyMorning() ? arrival + 1 : arrival;
    return departure;
}

int Stay::guestType() const
{
    const qint64 t = numberOf(record, F::CodTipo);
    // Codes outside the range from Single to GroupMember, and non-numeric ones, read as 0.
    return t >= Single && t <= GroupMember ? int(t) : 0;
}

bool Stay::isHead() const { return isHeadType(guestType()); }
bool Stay::isMember() const { return isMemberType(guestType()); }
qint64 Stay::namedHead() const { return numberOf(extra, X::PosCapo); }
qint64 Stay::card() const { return numberOf(extra, X::PosCliente); }
qint64 Stay::agencyReservation() const { return numberOf(extra, X::PosEsterna); }
QByteArrayView Stay::roomBytes() const { return TextField::trimmedBytes(record, F::Camera); }
QString Stay::room() const { return Cp1252::toUnicode(roomBytes()); }
QString Stay::residenceState() const { return textOf(extra, X::CodStatoRes); }
QString Stay::residenceMunicipality() const { return textOf(extra, X::CodComuneRes); }
QString Stay::residenceMunicipalityName() const { return Text::trimmed(textOf(extra, X::ComuneRes)); }
QString Stay::residenceProvince() const { return Text::trimmed(textOf(extra, X::ProvRes)).toUpper(); }
Stay::Desk Stay::desk() const
{
    const QString state = textOf(extra, X::StatoArrivo);
    // "A" is in house and "P" departed; anything else, an empty companion included, is expected.
    return state == u"A" ? Desk::InHouse : state == u"P" ? Desk::Departed : Desk::Expected;
}

bool booked(const char *record) { return equals(record, F::Disdetta, "No"); }

Stay read(qint64 position, const char *record, const char *extra)
{
    Stay s;
    s.position = position;
    s.record = record;
    s.extra = extra;
    const QByteArrayView flag = TextField::trimmedBytes(record, F::Disdetta);
    // "No" is booked and the file's other recognised answer is cancelled; any other text, blank
    // included, stays unanswered.
    s.flag = flag == "No" ? Flag::Booked : flag == "S\xec" ? Flag::Cancelled : Flag::Unanswered;
    // Days become Julian day numbers, so a departure minus an arrival is the number of nights.
    s.arrival = Dates::julianDayOf(TextField::trimmedBytes(record, F::DataEnt));
    s.departure = Dates::julianDayOf(TextField::trimmedBytes(record, F::DataUsc));
    return s;
}

void scan(const QString &registro, const QString &companion, const std::function<bool(const Stay &)> &fn,
          const QList<ArchiveHome::Condition> &narrowing)
{
    // Adapts the raw record callback to Stays, handing fn's result back to the scan.
    const auto each = [&](qint64 position, const char *rec, const char *extra) {
        return fn(read(position, rec, extra));
    };
    // Without a companion name the registry is opened alone, with the same narrowing.
    if (companion.isEmpty()) {
        RecordFile f(registro, TVisita::Size);
        f.openForReading();
        f.scanWithCompanion(each, narrowing);
        return;
    }
    RecordFile f(registro, TVisita::Size, companion, TVisitaExtra::Size);
    f.openForReading();
    f.scanWithCompanion(each, narrowing);
}

ArchiveHome::Condition meeting(const QDate &first, const QDate &last)
{
    // The narrowing condition pairs DataEnt and DataUsc with the Julian days of first and last
    // under the Meets operator.
    return {F::DataEnt, ArchiveHome::Condition::Op::Meets, {}, first.toJulianDay(), F::DataUsc, last.toJulianDay()};
}

void scan(const RecordFile &registro, const std::function<bool(const Stay &)> &fn)
{
    // Scans a file the caller has already opened, without narrowing.
    registro.scanWithCompanion(
        [&](qint64 position, const char *rec, const char *extra) { return fn(read(position, rec, extra)); });
}

bool arrivesOn(const char *record, QByteArrayView dayText)
{
    // Only booked records count, and dayText must match the trimmed DataEnt bytes exactly, so it
    // has to be written as the card writes dates.
    return booked(record) && equals(record, F::DataEnt, dayText);
}

bool leavesOn(const char *record, QByteArrayView dayText)
{
    return booked(record) && equals(record, F::DataUsc, dayText);
}

bool arrivesAfter(const char *record, const QDate &day)
{
    if (!booked(record))
        return false;
    const qint64 in = Dates::julianDayOf(TextField::trimmedBytes(record, F::DataEnt));
    // An arrival that reads as day 0 never counts as after the given day.
    return in != 0 && in > day.toJulianDay();
}

void Parties::add(const Stay &s)
{
    // Only booked stays of a head or member type take part; the room bytes are copied, so the
    // entry owns them.
    if (!s.booked())
        return;
    const int type = s.guestType();
    if (!isHeadType(type) && !isMemberType(type))
        return;
    m_entries.push_back({s.position, s.arrival, s.departure, s.namedHead(), s.roomBytes().toByteArray(), type});
    // Any add invalidates the maps built so far.
    m_resolved = false;
}

void Parties::resolve()
{
    if (m_resolved)
        return;
    m_resolved = true;
    // Every resolve rebuilds the map from scratch over all entries.
    m_headOf.clear();
    // Heads by position, and the first head of each kind in each room with each pair of dates.
    QHash<qint64, int> headType;
    std::map<std::tuple<QByteArray, qint64, qint64, int>, qint64> firstHead;
    for (const Entry &e : m_entries) {
        if (!isHeadType(e.type))
            continue;
        headType.insert(e.position, e.type);
        // A head is its own head, so sameParty links a head with its members.
        m_headOf.insert(e.position, e.position);
        const auto key = std::make_tuple(e.room, e.arrival, e.departure, e.type);
        const auto it = firstHead.find(key);
        // The lowest position wins: heads at 12 and 8 with the same room, dates and type give 8.
        if (it == firstHead.end() || it->second > e.position)
            firstHead[key] = e.position;
    }
    for (const Entry &e : m_entries) {
        if (!isMemberType(e.type))
            continue;
        // A member's head is of its own kind: a family member's the head of family (type less two).
        const int wanted = e.type - 2;
        if (e.named != 0) {
            // A named head counts only if it is of the member's kind; a named member whose head
            // does not qualify gets no head, with no fallback to the room.
            if (headType.value(e.named) == wanted)
                m_headOf.insert(e.position, e.named);
            continue;
        }
        // An unnamed member without a room cannot be matched and gets no head.
        if (e.room.isEmpty())
            continue;
        const auto it = firstHead.find(std::make_tuple(e.room, e.arrival, e.departure, wanted));
        if (it != firstHead.end())
            m_headOf.insert(e.position, it->second);
    }
}

qint64 Parties::headOf(qint64 position)
{
    resolve();
    // 0 means the position has no head.
    return m_headOf.value(position, 0);
}

QSet<qint64> Parties::headsOf(const QList<qint64> &positions)
{
    QSet<qint64> heads;
    for (qint64 p : positions)
        if (const qint64 h = headOf(p))
            heads.insert(h);
    return heads;
}

bool Parties::sameParty(qint64 a, qint64 b)
{
    const qint64 ha = headOf(a);
    // Two positions without a head are never the same party.
    return ha != 0 && ha == headOf(b);
}

void Chains::add(const Stay &s)
{
    // Only overnight stays can lead into another booking.
    if (!s.overnight())
        return;
    Entry e{s.position, s.arrival, s.nightsEnd(), s.card(), QString()};
    const QString surname = Text::foldAZ(Text::trimmed(textOf(s.record, F::Cognome)));
    const QString name = Text::foldAZ(Text::trimmed(textOf(s.record, F::Nome)));
    const QString birth = Text::trimmed(textOf(s.record, F::DataNasc));
    // The identity key is built only when surname, name and birth date are all present; otherwise
    // only the card number can link the booking.
    if (!surname.isEmpty() && !name.isEmpty() && !birth.isEmpty())
        e.person = surname + u'\n' + name + u'\n' + birth;
    m_entries.push_back(std::move(e));
    m_resolved = false;
}

void Chains::resolve()
{
    if (m_resolved)
        return;
    m_resolved = true;
    m_before.clear();
    // In order of arrival, each booking follows the first earlier one of the same guest that
    // leaves on its arrival day.
    std::vector<size_t> order(m_entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorting by arrival, then position, handles every possible predecessor before the bookings
    // that follow it, in the same order on every run.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Entry &x = m_entries[a], &y = m_entries[b];
        return std::tie(x.arrival, x.position) < std::tie(y.arrival, y.position);
    });
    // Maps an end day to the indices of the bookings already handled that end on it.
    QMultiHash<qint64, size_t> endingOn;
    std::vector<int> before(m_entries.size(), 0);
    for (size_t i : order) {
        const Entry &e = m_entries[i];
        // The candidates are the bookings ending on this arrival day; the first one with the same
        // card (not 0) or the same person is taken.
        for (auto it = endingOn.constFind(e.arrival); it != endingOn.constEnd() && it.key() == e.arrival; ++it) {
            const Entry &p = m_entries[*it];
            const bool sameCard = e.card != 0 && e.card == p.card;
            const bool samePerson = !e.person.isEmpty() && e.person == p.person;
            if (sameCard || samePerson) {
                // The nights add up along the chain: with A from day 10 to 12 and B from 12 to 15,
                // B has 2 before it; a C arriving on day 15 has 2 + 3 = 5.
                before[i] = before[*it] + int(p.end - p.arrival);
                break;
            }
        }
        // Inserted only after its own look-up, so a booking never follows itself.
        endingOn.insert(e.end, i);
    }
    // Only positive counts are stored; the rest read as the default 0.
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (before[i] > 0)
            m_before.insert(m_entries[i].position, before[i]);
}

int Chains::nightsBefore(qint64 position)
{
    resolve();
    // 0 means no booking of the same guest leads into this one.
    return m_before.value(position, 0);
}

} // namespace Stays
