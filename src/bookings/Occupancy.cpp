/*
 * Builds a room-by-night occupancy plan from the bookings register and the agencies' calendars,
 * then cuts display windows from it. The Builder takes register stays through add and agency
 * bookings through addAgency. Agency bookings must come after the register, because addAgency
 * matches them against the links add recorded. finish gives every room a row, sorts the stays by
 * room and arrival, joins each party into one bar, computes each stay's reach and flags
 * overbookings and agency conflicts. window lays a date range's visible stays into lanes and
 * counts the nights taken. clashOf rebuilds a plan with one edited booking to test it before
 * saving.
 */
#include "bookings/Occupancy.h"

#include "base/Cp1252.h"
#include "base/Dates.h"
#include "base/RecordFile.h"
#include "base/RecordList.h"
#include "base/Text.h"
#include "records/Visita.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>

namespace Occupancy {

namespace F = VisitaField;

namespace {

void appendText(QString &to, const char *record, FieldSpec f)
{
    // The trimmed bytes are decoded one at a time from Windows-1252 and appended to the shared
    // label text.
    const QByteArrayView t = TextField::trimmedBytes(record, f);
    for (char c : t)
        to.append(Cp1252::byteToChar(static_cast<unsigned char>(c)));
}

// Adults and children: the digits of the field, nothing for anything else.
int countOf(const char *record, FieldSpec f)
{
    const QByteArrayView t = TextField::trimmedBytes(record, f);
    int n = 0;
    for (char c : t) {
        // One non-digit voids the whole field: "12" gives 12, while "2a" and "1 2" give 0. An
        // empty field also gives 0.
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

// One bar for a party in a room (records/Stays): the bookings of one party with the same room,
// arrival and departure stand in the bar of the first of them, the head's own booking first when
// it is there. Such a bar takes its room once and counts each guest once (Stay::persons). The
// stays of one room, [begin, end), are in order of arrival.
void joinParties(Plan &plan, qsizetype begin, qsizetype end)
{
    // The key is the party head with the arrival and departure, and the value is the index of the
    // stay chosen as that key's bar.
    std::map<std::tuple<qint64, qint64, qint64>, qsizetype> bars;
    for (qsizetype i = begin; i < end; ++i) {
        const Stay &s = plan.stays[size_t(i)];
        // Stays with no party, and day uses, are never joined to a bar.
        if (s.partyHead == 0 || s.dayUse)
            continue;
        const auto key = std::make_tuple(s.partyHead, s.arrival, s.departure);
        const auto it = bars.find(key);
        if (it == bars.end()) {
            bars.emplace(key, i);
            continue;
        }
        const Stay &held = plan.stays[size_t(it->second)];
        // The head's own booking takes the bar from any other; otherwise the lowest position wins.
        // For head 10 with stays 14 then 10, 10 becomes the bar. Without the head, 14 then 12
        // gives 12. Once the head's booking holds the bar it is never replaced.
        const bool headFirst = s.position == s.partyHead && held.position != held.partyHead;
        if (headFirst || (held.position != held.partyHead && s.position < held.position))
            it->second = i;
    }
    for (qsizetype i = begin; i < end; ++i) {
        Stay &s = plan.stays[size_t(i)];
        if (s.partyHead == 0 || s.dayUse)
            continue;
        // at() always finds the key, because the first loop inserted every key this loop builds.
        const qsizetype bar = bars.at(std::make_tuple(s.partyHead, s.arrival, s.departure));
        if (bar == i)
            continue;
        Stay &lead = plan.stays[size_t(bar)];
        // The joined stay points at its bar. The bar counts one more booking and keeps the larger
        // declared number of persons.
        s.head = bar;
        ++lead.party;
        lead.declared = qMax(lead.declared, s.declared);
    }
}

// Two stays of one room that share a night, unless they belong to one party. An agency's block
// overbooks nothing (the host closed the nights, nobody sold them); two agencies' records only when
// both are reservations of different agencies: one agency's closures include the stays it read from
// the others' calendars, and one agency's own events are its business.
bool overbook(const Stay &a, const Stay &b)
{
    if (a.dayUse || b.dayUse)
        return false;
    if (a.partyHead != 0 && a.partyHead == b.partyHead)
        return false;
    // Nights are half-open, [arrival, departure). Stays 1..3 and 3..5 do not overlap, because the
    // departure day is free for the next arrival.
    if (!(a.arrival < b.departure && b.arrival < a.departure))
        return false;
    if ((a.fromAgency() && a.kind == Calendars::Kind::Block) || (b.fromAgency() && b.kind == Calendars::Kind::Block))
        return false;
    if (a.fromAgency() && b.fromAgency())
        return a.kind == Calendars::Kind::Reservation && b.kind == Calendars::Kind::Reservation && a.agency != b.agency;
    return true;
}

bool isNumber(QStringView s)
{
    // An empty name is not a number, so it sorts with the names.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

When whenOf(const Stay &s, const QDate &today)
{
    const qint64 t = today.toJulianDay();
    // The departure day already counts as past; a stay arriving today is in the house.
    if (s.departure <= t)
        return When::Past;
    if (s.arrival <= t)
        return When::InHouse;
    return When::Future;
}

// Strict order for room names: numeric names come first and are compared by value, then other
// names in list order, with exact text breaking ties.
bool roomLess(const QString &a, const QString &b)
{
    const bool na = isNumber(a), nb = isNumber(b);
    if (na != nb)
        return na;
    if (na) {
        // Any number of digits: without leading zeros the longer is the larger.
        QStringView x(a), y(b);
        // Leading zeros are stripped but one digit is always kept: "000" becomes "0". So "9" <
        // "10" by length, and "007" against "7" falls to the tie-break, where "007" comes first.
        while (x.size() > 1 && x[0] == u'0')
            x = x.sliced(1);
        while (y.size() > 1 && y[0] == u'0')
            y = y.sliced(1);
        if (x.size() != y.size())
            return x.size() < y.size();
        const int c = x.compare(y);
        if (c != 0)
            return c < 0;
        return a < b; // "07" and "7": two rooms, always in the same order
    }
    const int c = Text::compareListOrder(a, b);
    // A plain comparison breaks list-order ties, so two different names are never equal.
    return c != 0 ? c < 0 : a < b;
}

Builder::Builder() { m_stays.reserve(1024); }

void Builder::reserve(qint64 records)
{
    // The reservation is clamped to 0..4,194,304 records, with about 16 label characters per
    // record.
    const size_t n = size_t(qBound(qint64(0), records, qint64(1) << 22));
    m_stays.reserve(n);
    m_plan.labels.reserve(qsizetype(n) * 16);
}

void Builder::add(const Stays::Stay &stay)
{
    const char *record = stay.record;
    const QByteArrayView room = stay.roomBytes();
    int r = -1;
    // A room gets its index before the booked check, so every room named anywhere in the register
    // gets a row even if no booking in it counts.
    if (!room.isEmpty()) {
        auto it = m_roomOf.constFind(room);
        if (it == m_roomOf.constEnd()) {
            r = int(m_roomBytes.size());
            m_roomBytes.push_back(room.toByteArray());
            // The view points into the stored bytes, which stay where they are.
            m_roomOf.insert(QByteArrayView(m_roomBytes.back()), r);
        } else {
            r = *it;
        }
    }
    if (!stay.booked())
        return;
    // An agency reservation linked to this booking is remembered with the booking's position, its
    // arrival and its end; the end is 0 when the dates do not count.
    if (const qint64 reservation = stay.agencyReservation())
        m_links.insert(reservation, {stay.position, stay.arrival, stay.counted() ? stay.nightsEnd() : 0});
    if (!stay.counted()) {
        // Bookings with dates that do not count are listed as invalid and drawn nowhere, though
        // their agency link stays recorded above.
        m_plan.invalid.push_back(stay.position);
        return;
    }
    // A booking without a room has no row to stand in.
    if (r < 0)
        return;
    m_parties.add(stay);
    Stay s;
    s.position = stay.position;
    s.room = r;
    s.arrival = stay.arrival;
    s.dayUse = stay.dayUse();
    // A day use stands on its day.
    s.departure = s.dayUse ? stay.arrival + 1 : stay.nightsEnd();
    QString &labels = m_plan.labels;
    // A label is stored as an offset and a length into the plan's shared text, here "Cognome
    // Nome".
    s.labelAt = qint32(labels.size());
    appendText(labels, record, F::Cognome);
    labels.append(QLatin1Char(' '));
    appendText(labels, record, F::Nome);
    s.labelLength = qint32(labels.size()) - s.labelAt;
    s.adults = countOf(record, F::Adulti);
    s.children = countOf(record, F::Bambini);
    // declared starts as this booking's own persons; joinParties may raise it on a bar.
    s.declared = s.persons();
    s.guestType = stay.guestType();
    s.desk = stay.desk();
    m_stays.push_back(std::move(s));
}

void Builder::addAgency(const Calendars::AgencyBooking &b)
{
    // An agency booking linked to a register booking is never drawn. It is reported only when
    // cancelled, or when it takes nights on dates other than the booking's. For example, a link of
    // 100..103 against an agency 100..104 counts as moved. A link end of 0 never reports a move.
    if (const auto link = m_links.constFind(b.position); link != m_links.constEnd()) {
        const bool cancelled = b.state == Calendars::State::Cancelled;
        const bool moved = link->end != 0 && b.takesNights()
                           && (b.arrival.toJulianDay() != link->arrival || b.departure.toJulianDay() != link->end);
        if (cancelled || moved)
            m_plan.changed.push_back(
                {link->booking, QDate::fromJulianDay(link->arrival), QDate::fromJulianDay(link->end), b});
        return;
    }
    // Agency bookings that take no nights and have no link are dropped.
    if (!b.takesNights())
        return;
    Stay s;
    s.position = b.position;
    s.arrival = b.arrival.toJulianDay();
    s.departure = b.departure.toJulianDay();
    s.kind = b.kind;
    // Agencies are matched by their A-Z folded name; the first spelling seen is the one kept.
    const QString key = Text::foldAZ(b.agency);
    for (int i = 0; i < m_plan.agencies.size() && s.agency < 0; ++i)
        if (Text::foldAZ(m_plan.agencies.at(i)) == key)
            s.agency = i;
    if (s.agency < 0) {
        s.agency = int(m_plan.agencies.size());
        m_plan.agencies.append(b.agency);
    }
    s.agencyBooking = int(m_plan.agencyBookings.size());
    m_plan.agencyBookings.push_back(b);
    QString &labels = m_plan.labels;
    s.labelAt = qint32(labels.size());
    labels.append(b.agency);
    if (b.kind == Calendars::Kind::Block)
        labels.append(QStringLiteral(" - blocco"));
    else if (b.kind == Calendars::Kind::Closed)
        labels.append(QStringLiteral(" - chiuso"));
    s.labelLength = qint32(labels.size()) - s.labelAt;
    // The room is resolved in finish, where the register's room names are decoded; here only the
    // stay's index and the trimmed name are kept.
    m_agencyRooms.emplace_back(m_stays.size(), Text::trimmed(b.room));
    m_stays.push_back(std::move(s));
}

Plan Builder::finish()
{
    Plan plan = std::move(m_plan);
    // Room names are decoded from the stored bytes once, and indexes into names are the room
    // numbers given in add.
    std::vector<QString> names(m_roomBytes.size());
    for (size_t r = 0; r < names.size(); ++r)
        names[r] = Cp1252::toUnicode(m_roomBytes[r]);
    // An agency's room is the register's room of that name (A-Z folded), or a room of its own
    // among the register's.
    for (const auto &[at, room] : m_agencyRooms) {
        const QString key = Text::foldAZ(room);
        int r = -1;
        for (size_t k = 0; k < names.size() && r < 0; ++k)
            if (Text::foldAZ(names[k]) == key)
                r = int(k);
        if (r < 0) {
            r = int(names.size());
            names.push_back(room);
        }
        m_stays[at].room = r;
    }
    // found counts the register's rooms plus the rooms only agencies named. Rooms appended by the
    // list loop below lie beyond it.
    const size_t found = names.size();
    // The structure's rooms first, in its list's order, booked or not (a register room of the
    // same name, A-Z folded, stands in that row); then every other room of the register.
    std::vector<int> order;
    std::vector<bool> placed(found, false);
    for (const QString &listed : m_listed) {
        const QString key = Text::foldAZ(Text::trimmed(listed));
        if (key.isEmpty())
            continue;
        int at = -1;
        for (size_t r = 0; r < names.size() && at < 0; ++r)
            if (!(r < found && placed[r]) && Text::foldAZ(names[r]) == key)
                at = int(r);
        if (at < 0) {
            at = int(names.size());
            names.push_back(Text::trimmed(listed));
        } else if (size_t(at) < found) {
            placed[size_t(at)] = true;
        } else {
            // The name was added earlier by this loop, so it gets no second row.
            continue; // listed twice
        }
        order.push_back(at);
    }
    std::vector<int> rest;
    for (size_t r = 0; r < found; ++r)
        if (!placed[r])
            rest.push_back(int(r));
    // Rooms not in the structure's list follow in roomLess order.
    std::sort(rest.begin(), rest.end(), [&](int a, int b) { return roomLess(names[size_t(a)], names[size_t(b)]); });
    order.insert(order.end(), rest.begin(), rest.end());
    const int n = int(order.size());
    // rowOf maps each name index to its row. Every name is in order, so each stay's room becomes a
    // row number.
    std::vector<int> rowOf(names.size());
    for (int row = 0; row < n; ++row) {
        rowOf[size_t(order[size_t(row)])] = row;
        plan.rooms.append(names[size_t(order[size_t(row)])]);
    }
    for (Stay &s : m_stays)
        s.room = rowOf[size_t(s.room)];
    // Within a room, stays sort by arrival; at the same arrival desk stays come before agency
    // ones, then by position. window's binary searches rely on the arrival order.
    std::sort(m_stays.begin(), m_stays.end(), [](const Stay &a, const Stay &b) {
        if (a.room != b.room)
            return a.room < b.room;
        if (a.arrival != b.arrival)
            return a.arrival < b.arrival;
        if (a.fromAgency() != b.fromAgency())
            return !a.fromAgency();
        return a.position < b.position;
    });
    for (Stay &s : m_stays)
        if (!s.fromAgency())
            s.partyHead = m_parties.headOf(s.position);
    plan.stays = std::move(m_stays);
    // Per-room counts are stored one place to the right and then summed, so room r's stays are
    // [roomStart[r], roomStart[r+1]). Counts 2, 0, 3 give 0, 2, 2, 5.
    plan.roomStart.assign(size_t(n) + 1, 0);
    for (const Stay &s : plan.stays)
        ++plan.roomStart[size_t(s.room) + 1];
    for (int r = 0; r < n; ++r)
        plan.roomStart[size_t(r) + 1] += plan.roomStart[size_t(r)];
    for (int r = 0; r < n; ++r)
        joinParties(plan, plan.roomStart[size_t(r)], plan.roomStart[size_t(r) + 1]);
    // reach is the running latest departure within the room. It never decreases, so window can
    // binary-search it.
    plan.reach.resize(plan.stays.size());
    for (int r = 0; r < n; ++r) {
        // The stays still taking nights as each one arrives: the only ones it can overbook.
        std::vector<qsizetype> taking;
        qint64 furthest = 0;
        for (qsizetype i = plan.roomStart[size_t(r)]; i < plan.roomStart[size_t(r) + 1]; ++i) {
            Stay &s = plan.stays[size_t(i)];
            furthest = qMax(furthest, s.departure);
            plan.reach[size_t(i)] = furthest;
            // A booking joined to its party's bar takes what the bar takes.
            if (s.head >= 0)
                continue;
            // Stays that departed by this arrival can no longer overlap it or any later arrival.
            std::erase_if(taking, [&](qsizetype k) { return plan.stays[size_t(k)].departure <= s.arrival; });
            for (qsizetype k : taking) {
                Stay &o = plan.stays[size_t(k)];
                if (!overbook(o, s))
                    continue;
                s.overbooked = true;
                o.overbooked = true;
                // Only pairs involving an agency become conflicts, with the agency's stay first.
                // Their dates are the shared nights: an agency stay 100..105 against a desk stay
                // 103..108 gives 103..105.
                if (o.fromAgency() || s.fromAgency()) {
                    const bool agencyFirst = o.fromAgency() && (!s.fromAgency() || o.arrival <= s.arrival);
                    plan.conflicts.push_back({agencyFirst ? k : i, agencyFirst ? i : k,
                                              QDate::fromJulianDay(qMax(o.arrival, s.arrival)),
                                              QDate::fromJulianDay(qMin(o.departure, s.departure))});
                }
            }
            taking.push_back(i);
        }
    }
    // The room maps are cleared; the stays and plan were moved out above.
    m_roomOf.clear();
    m_roomBytes.clear();
    return plan;
}

void Builder::listRooms(const QStringList &rooms) { m_listed = rooms; }

Plan read(const QString &path, const QStringList &listedRooms, const QString &companion, const QString &agencies)
{
    Builder b;
    b.listRooms(listedRooms);
    bool complete = true;
    QString reason;
    // A register error keeps what was scanned before it, marks the plan incomplete and gives the
    // reason.
    try {
        RecordFile f(path, TVisita::Size, companion, TVisitaExtra::Size);
        f.open();
        b.reserve(f.count());
        Stays::scan(f, [&](const Stays::Stay &s) {
            b.add(s);
            return true;
        });
    } catch (const ArchiveError &e) {
        complete = false;
        reason = e.reason();
    }
    bool agenciesRead = true;
    // Agencies are read after the register so their links can be matched. A failure here only
    // clears agenciesRead.
    if (!agencies.isEmpty()) {
        try {
            for (const Calendars::AgencyBooking &a : Calendars::readAll(agencies))
                b.addAgency(a);
        } catch (const ArchiveError &) {
            agenciesRead = false;
        }
    }
    Plan plan = b.finish();
    plan.complete = complete;
    plan.reason = reason;
    plan.agenciesRead = agenciesRead;
    return plan;
}

Window window(const Plan &plan, const QDate &first, int days)
{
    Window w;
    w.first = first;
    // A negative day count gives an empty window.
    w.days = qMax(0, days);
    const int rooms = plan.roomCount();
    w.visible.resize(size_t(rooms));
    w.lane.resize(size_t(rooms));
    w.lanes.assign(size_t(rooms), 1);
    w.occupiedRooms.assign(size_t(w.days), 0);
    w.persons.assign(size_t(w.days), 0);
    // takers is flat: room r, day d lies at r * days + d.
    w.takers.assign(size_t(rooms) * size_t(w.days), 0);
    const qint64 from = first.toJulianDay(), to = from + w.days;
    for (int r = 0; r < rooms; ++r) {
        const auto begin = plan.stays.begin() + plan.roomStart[size_t(r)];
        const auto end = plan.stays.begin() + plan.roomStart[size_t(r) + 1];
        // The first stay whose reach passes the range's first night, and the first that
        // arrives after its last.
        const auto reachBegin = plan.reach.begin() + plan.roomStart[size_t(r)];
        const auto reachEnd = plan.reach.begin() + plan.roomStart[size_t(r) + 1];
        // Every stay before lo departs on or before the first night, since reach is the latest
        // departure so far. hi is the first stay arriving on or after the day past the range.
        const qsizetype lo = plan.roomStart[size_t(r)] + (std::upper_bound(reachBegin, reachEnd, from) - reachBegin);
        const auto hiIt = std::lower_bound(begin, end, to, [](const Stay &s, qint64 day) { return s.arrival < day; });
        const qsizetype hi = hiIt - plan.stays.begin();
        std::vector<qint64> laneEnds;
        // The party last counted on each night: a party's bars take a night of the room once.
        std::vector<qint64> partyOn(size_t(w.days), 0);
        // Per night: the desk's stays, the agencies' reservations and closures, the agency of the
        // first reservation and whether another agency's reservation takes it too.
        std::vector<int> desk(size_t(w.days), 0), agency(size_t(w.days), 0), reserving(size_t(w.days), -1);
        std::vector<bool> twoAgencies(size_t(w.days), false);
        for (qsizetype i = lo; i < hi; ++i) {
            const Stay &s = plan.stays[size_t(i)];
            // Between lo and hi, stays may still end before the range, because reach came from an
            // earlier stay; stays joined to a bar are drawn through it.
            if (s.departure <= from || s.head >= 0)
                continue;
            // Each stay takes the first lane whose last stay has left by its arrival. A 1..4 and B
            // 2..5 take lanes 0 and 1, then C 4..6 reuses lane 0.
            int lane = 0;
            while (lane < int(laneEnds.size()) && laneEnds[size_t(lane)] > s.arrival)
                ++lane;
            if (lane == int(laneEnds.size()))
                laneEnds.push_back(s.departure);
            else
                laneEnds[size_t(lane)] = s.departure;
            w.visible[size_t(r)].push_back(i);
            w.lane[size_t(r)].push_back(lane);
            // A day use is shown on its day but takes no night.
            if (s.dayUse)
                continue;
            // a and b are the stay's first and past-last nights, clipped to the window and counted
            // from its first day.
            const int a = int(qMax(s.arrival, from) - from), b = int(qMin(s.departure, to) - from);
            if (s.fromAgency()) {
                // A block closes the room without taking it.
                if (s.kind == Calendars::Kind::Block)
                    continue;
                for (int d = a; d < b; ++d) {
                    ++w.takers[size_t(r) * size_t(w.days) + size_t(d)];
                    ++agency[size_t(d)];
                    if (s.kind != Calendars::Kind::Reservation)
                        continue;
                    if (reserving[size_t(d)] < 0)
                        reserving[size_t(d)] = s.agency;
                    else if (reserving[size_t(d)] != s.agency)
                        twoAgencies[size_t(d)] = true;
                }
                continue;
            }
            for (int d = a; d < b; ++d) {
                // When this room's last counted party on a night is the same party, its further
                // bar adds persons but no taker.
                if (s.partyHead == 0 || partyOn[size_t(d)] != s.partyHead) {
                    ++w.takers[size_t(r) * size_t(w.days) + size_t(d)];
                    ++desk[size_t(d)];
                }
                partyOn[size_t(d)] = s.partyHead;
                w.persons[size_t(d)] += s.persons();
            }
        }
        w.lanes[size_t(r)] = qMax(1, int(laneEnds.size()));
        for (int d = 0; d < w.days; ++d) {
            if (w.takersAt(r, d) > 0)
                ++w.occupiedRooms[size_t(d)];
            const size_t n = size_t(d);
            // A night is overbooked when two desk stays take it, when a desk stay and an agency
            // stay (reservation or closure) take it together, or when two agencies reserve it.
            if (desk[n] > 1 || (desk[n] > 0 && agency[n] > 0) || twoAgencies[n])
                ++w.overbookedRoomNights;
        }
    }
    return w;
}

qsizetype stayAt(const Plan &plan, const Window &w, int room, int day, int lane)
{
    // Out-of-range rooms and days give -1, like an empty cell.
    if (room < 0 || room >= int(w.visible.size()) || day < 0 || day >= w.days)
        return -1;
    const qint64 night = w.first.toJulianDay() + day;
    const auto &vis = w.visible[size_t(room)];
    for (size_t k = 0; k < vis.size(); ++k) {
        const Stay &s = plan.stays[size_t(vis[k])];
        // The first visible stay covering the night is returned; a negative lane accepts any lane.
        if (s.arrival <= night && night < s.departure && (lane < 0 || w.lane[size_t(room)][k] == lane))
            return vis[k];
    }
    return -1;
}

std::optional<Clash> clashOf(const QString &path, qint64 position, const char *record, const char *extra,
                             const QString &companion, QSet<qint64> *linked)
{
    Builder b;
    qint64 last = 0;
    try {
        // The stored copy of the edited booking is skipped; the edited record below stands in its
        // place.
        RecordFile f(path, TVisita::Size, companion, TVisitaExtra::Size);
        f.openForReading();
        // The extra slot is for the edited record added after the scan.
        b.reserve(f.count() + 1);
        Stays::scan(f, [&](const Stays::Stay &s) {
            last = s.position;
            if (s.position == position)
                return true;
            b.add(s);
            // Reservations linked by the other bookings are gathered for the caller, when asked
            // for.
            if (linked && s.booked() && s.agencyReservation())
                linked->insert(s.agencyReservation());
            return true;
        });
    } catch (const ArchiveError &) {
        // What could be read is weighed; the save that follows tells of the archive.
    }
    // A new booking (position 0 or less) takes the position after the last scanned one.
    const qint64 own = position > 0 ? position : last + 1;
    b.add(Stays::read(own, record, extra));
    const Plan plan = b.finish();
    const auto me =
        std::find_if(plan.stays.begin(), plan.stays.end(), [own](const Stay &s) { return s.position == own; });
    // A booking that did not count, has no room or is a day use cannot clash.
    if (me == plan.stays.end() || me->dayUse)
        return std::nullopt;
    // A booking joined to its party's bar is weighed through that bar.
    const qsizetype mine = me->head >= 0 ? me->head : qsizetype(me - plan.stays.begin());
    const Stay &stay = plan.stays[size_t(mine)];
    for (qsizetype i = plan.roomStart[size_t(stay.room)]; i < plan.roomStart[size_t(stay.room) + 1]; ++i) {
        const Stay &o = plan.stays[size_t(i)];
        // A party's bookings joined to a bar are weighed in its place.
        if (i == mine || o.head >= 0)
            continue;
        // Only the first clash in the room's order is reported.
        if (overbook(o, stay))
            return Clash{plan.rooms.at(stay.room), o.arrivalDate(), o.departureDate(), plan.label(o)};
    }
    return std::nullopt;
}

QString clashQuestion(const Clash &c)
{
    const QString dayMonth = QStringLiteral("dd/MM");
    // Dates show only day and month.
    return QStringLiteral("La camera ") + c.room + QStringLiteral(" è già occupata dal ") + c.arrival.toString(dayMonth)
           + QStringLiteral(" al ") + c.departure.toString(dayMonth) + QStringLiteral(" da ") + c.label
           + QStringLiteral(". Salvare comunque?");
}

QString details(const Plan &plan, const Stay &s, const QString &rate, const QString &mobile)
{
    QString t = plan.label(s) + QStringLiteral(": dal ") + Dates::format(s.arrivalDate()) + QStringLiteral(" al ")
                + Dates::format(s.departureDate()) + QStringLiteral(", ")
                + (s.dayUse ? QStringLiteral("uso in giornata, senza notte")
                            : QString::number(s.nights())
                                  + (s.nights() == 1 ? QStringLiteral(" notte") : QStringLiteral(" notti")))
                + QStringLiteral("; adulti ") + QString::number(s.adults) + QStringLiteral(", bambini ")
                + QString::number(s.children);
    if (!rate.isEmpty())
        t += QStringLiteral("; tariffa: ") + rate;
    if (!mobile.isEmpty())
        t += QStringLiteral("; cellulare: ") + mobile;
    return t;
}

QString agencyWhat(const Calendars::AgencyBooking &b)
{
    switch (b.kind) {
    case Calendars::Kind::Block:
        return QStringLiteral("blocco di ") + b.agency;
    case Calendars::Kind::Closed:
        return QStringLiteral("chiusura o prenotazione di ") + b.agency;
    case Calendars::Kind::Reservation:
        break;
    }
    // Reservation leaves the switch and gets the plain wording here.
    return QStringLiteral("prenotazione di ") + b.agency;
}

QString agencyDetails(const Plan &plan, const Stay &s)
{
    const Calendars::AgencyBooking &b = plan.agencyOf(s);
    QString what = agencyWhat(b);
    // agencyWhat always starts with a word, so the first character exists to capitalise.
    what[0] = what[0].toUpper();
    QString t = what + QStringLiteral(": dal ") + Dates::format(b.arrival) + QStringLiteral(" al ")
                + Dates::format(b.departure) + QStringLiteral(", ") + QString::number(s.nights())
                + (s.nights() == 1 ? QStringLiteral(" notte") : QStringLiteral(" notti"));
    if (!b.summary.isEmpty())
        t += QStringLiteral(" (\"") + b.summary + QStringLiteral("\")");
    if (b.kind == Calendars::Kind::Closed)
        t += QStringLiteral("; l'agenzia non distingue le prenotazioni dalle chiusure");
    if (b.state == Calendars::State::Moved && b.previousArrival.isValid())
        t += QStringLiteral("; spostata dall'agenzia, prima dal ") + Dates::format(b.previousArrival)
             + QStringLiteral(" al ") + Dates::format(b.previousDeparture);
    if (b.lastSeen.isValid())
        t += QStringLiteral("; letta dal calendario il ")
             + b.lastSeen.toString(QStringLiteral("dd/MM/yyyy 'alle' hh:mm"));
    return t;
}

// Position 0 is passed only because just the record's dates are checked.
bool hasInvalidDates(const char *record) { return Stays::read(0, record).badDates(); }

RecordList::Source invalidSource()
{
    // One static line layout serves both the line builder below and the source's own layout field.
    static const auto compose = [](RecordList::LineBuilder &b) {
        b.name(F::Cognome, F::Nome, 30)
            .text(QLatin1StringView("  Camera: "))
            .padded(F::Camera, 20)
            .text(QLatin1StringView("  Arrivo: "))
            .padded(F::DataEnt, 10)
            .text(QLatin1StringView("  Partenza: "))
            .field(F::DataUsc);
    };
    // The source lists only register records whose dates fail hasInvalidDates.
    return {registroPath(), TVisita::Size, [](const char *rec) { return hasInvalidDates(rec); },
            [](const char *rec) {
                RecordList::LineBuilder b(rec);
                compose(b);
                return b.take();
            },
            compose};
}

// The count is always shown with the plural wording.
QString invalidText(qsizetype n) { return QString::number(n) + QStringLiteral(" prenotazioni con date non valide"); }

} // namespace Occupancy
