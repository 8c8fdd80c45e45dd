#pragma once
#include "base/RecordList.h"
#include "calendars/AgencyFile.h"
#include "records/Stays.h"
#include "records/VisitaExtra.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The occupancy of the rooms over the booking register: which room is taken on which night and
// by whom. One pass over Registro.pro and its companion reads each booking as a stay
// (records/Stays) and keeps only room, nights, names, persons and party; the agencies'
// reservations, blocks and closures as their calendars were last read (Calendari_Esterni.pro)
// stand beside them. The tableau and its print ask for any range of days from the result without
// reading it again.
namespace Occupancy {

// A booking that takes its room for the nights from its arrival to the day before its departure.
// A day use takes no night: it stands on its day alone (departure is the day after, for the
// bars) and never counts as taken or overbooked.
struct Stay {
    qint64 position = 0; // in Registro.pro
    int room = -1;       // row in Plan::rooms
    qint64 arrival = 0;  // Julian day numbers; departure is the first night not taken
    qint64 departure = 0;
    bool dayUse = false;
    // "Surname Name" in Plan::labels.
    qint32 labelAt = 0, labelLength = 0;
    int adults = 0, children = 0;
    // Shares at least one night of its room with another stay.
    bool overbooked = false;
    // The guest type's code as a number (16 to 20), 0 for none.
    int guestType = 0;
    // The position of the head of the party the booking belongs to (records/Stays), 0 for none:
    // bookings of one party never overbook one another.
    qint64 partyHead = 0;
    // The bookings of one party in one room with the same dates are one bar (Builder::finish):
    // all but the first stay in the plan with `head` the index of the first, and are neither
    // shown nor counted on their own; the first holds `party` bookings, the most persons one of
    // them declares being `declared`.
    qsizetype head = -1;
    int party = 1;
    int declared = 0;
    // What an agency sold or closed, from its calendar: the agency (an index into Plan::agencies)
    // and the record read (into Plan::agencyBookings, whose file `position` then counts in);
    // both -1 for the desk's own bookings.
    int agency = -1;
    int agencyBooking = -1;
    Calendars::Kind kind = Calendars::Kind::Reservation;

    bool fromAgency() const { return agency >= 0; }

    // Arrived, departed or still expected, as the desk marked it.
    Stays::Stay::Desk desk = Stays::Stay::Desk::Expected;

    QDate arrivalDate() const { return QDate::fromJulianDay(arrival); }
    QDate departureDate() const { return QDate::fromJulianDay(dayUse ? arrival : departure); }
    int nights() const { return dayUse ? 0 : int(departure - arrival); }
    // Each guest once: a family or a group is as many persons as its bookings, or as the most
    // persons one of its bookings declares (a head's booking often counts the whole family).
    int persons() const { return party > 1 ? qMax(declared, party) : adults + children; }
};

enum class When { Past, InHouse, Future };
// Past: gone before today; in house: today is one of its nights; future: not arrived yet.
When whenOf(const Stay &s, const QDate &today);

// The rooms in row order: numbers in numeric order, then names in alphabetical order.
bool roomLess(const QString &a, const QString &b);

struct Plan {
    // The structure's rooms in its list's order, then every other distinct room of the
    // register, trimmed, in row order (cancelled bookings count: their room is still a room of
    // the house).
    QStringList rooms;
    // The stays grouped by room in row order, each room's by arrival.
    std::vector<Stay> stays;
    // The stays of room r are stays[roomStart[r]] up to stays[roomStart[r + 1]].
    std::vector<qsizetype> roomStart;
    // The latest departure among a room's stays up to and including this one, so the stays
    // reaching into a range are found by halving instead of walking from the first.
    std::vector<qint64> reach;
    // The stays' labels one after the other: one block instead of two texts per booking.
    QString labels;
    // Booked stays whose dates make no stay (records/Stays): nothing is painted for them; their
    // positions, in file order.
    std::vector<qint64> invalid;
    // False when the register failed part way; what was read before stays.
    bool complete = true;
    QString reason = {}; // then the server's reason, when it was the server

    // The agencies' labels as their feeds name them, each once (A-Z folded), in the order met.
    QStringList agencies;
    // The agencies' records that stand in the plan, as read.
    std::vector<Calendars::AgencyBooking> agencyBookings;
    // False when the agencies' file could not be read: the register's bookings alone are shown.
    bool agenciesRead = true;

    // Nights two stays of one room share that the house must settle: an agency's reservation, or
    // a closure that may be one, on a booking of ours; or two agencies' reservations on each
    // other. An agency's block on a booking of ours is none: a host closes the nights the desk
    // sold. Indices into `stays` (the agency's first), the nights shared from `from` to the day
    // before `to`; in room and arrival order.
    struct Conflict {
        qsizetype agency = -1, other = -1;
        QDate from, to;
    };
    std::vector<Conflict> conflicts;

    // A reservation a booking of the register took in (the booking stands for it in the plan)
    // that its agency has since moved to other nights or cancelled.
    struct Changed {
        qint64 booking = 0; // in Registro.pro
        QDate arrival, end; // the booking's nights
        Calendars::AgencyBooking reservation;
    };
    std::vector<Changed> changed;

    int roomCount() const { return int(rooms.size()); }
    // Surname and first name of a stay; an agency's name (and what it closed) for theirs.
    QString label(const Stay &s) const { return labels.mid(s.labelAt, s.labelLength); }
    const Calendars::AgencyBooking &agencyOf(const Stay &s) const { return agencyBookings[size_t(s.agencyBooking)]; }
};

// Builds a plan from records handed in file order.
class Builder {
public:
    Builder();
    void reserve(qint64 records);
    void add(const Stays::Stay &stay);
    // An agency's record, after every booking of the register: one a booking took in is left
    // out (that booking stands for it), and told in Plan::changed when the agency has moved or
    // cancelled it since; one that takes no night (cancelled, no dates) is left out.
    void addAgency(const Calendars::AgencyBooking &b);
    // The structure's rooms, which come first in the plan, in this order, booked or not.
    void listRooms(const QStringList &rooms);
    Plan finish();

private:
    struct Link {
        qint64 booking = 0;
        qint64 arrival = 0, end = 0;
    };
    Plan m_plan;
    std::vector<Stay> m_stays;           // rooms as first met
    QHash<QByteArrayView, int> m_roomOf; // views of m_roomBytes
    std::vector<QByteArray> m_roomBytes;
    QStringList m_listed;
    Stays::Parties m_parties;
    // The agencies' reservations the register's bookings took in, by their position.
    QHash<qint64, Link> m_links;
    // The room of each agency's stay (by its index in m_stays), matched in finish().
    std::vector<std::pair<size_t, QString>> m_agencyRooms;
};

// One pass over the register at `path` (created empty when missing) and its companion;
// `listedRooms` (the structure's rooms) come first in their order, booked or not, then the
// register's other rooms. With `agencies` (Calendari_Esterni.pro), the agencies' reservations,
// blocks and closures too; a room only they name has its row among the register's.
Plan read(const QString &path, const QStringList &listedRooms = {}, const QString &companion = registroExtraPath(),
          const QString &agencies = QString());

// What a range of days shows.
struct Window {
    QDate first;
    int days = 0;
    // Per room, the indices (into Plan::stays) of the stays with a night in the range.
    std::vector<std::vector<qsizetype>> visible;
    // The lane of each visible stay (parallel to `visible`) and the lanes each room needs:
    // overlapping stays share the row one above the other.
    std::vector<std::vector<int>> lane;
    std::vector<int> lanes;
    // Per day: rooms taken, persons (adults and children) staying that night.
    std::vector<int> occupiedRooms;
    std::vector<int> persons;
    // Per day and room, how many stays take the night, room-major (room * days + day).
    std::vector<int> takers;
    // Room-nights of the range taken by more than one stay.
    int overbookedRoomNights = 0;

    int dayIndex(const QDate &d) const { return int(first.daysTo(d)); }
    int takersAt(int room, int day) const { return takers[size_t(room) * size_t(days) + size_t(day)]; }
};

Window window(const Plan &plan, const QDate &first, int days);

// The stay of `room` that takes the night `day` (in `lane` when it is not negative); -1 when
// the night is free.
qsizetype stayAt(const Plan &plan, const Window &w, int room, int day, int lane = -1);

// A booking about to be saved whose room another stay takes on one of its nights: the room,
// the other stay's dates and its guest.
struct Clash {
    QString room;
    QDate arrival, departure;
    QString label;
};
// The first stay (by arrival) of the register at `path` that shares a night of its room with
// `record` (and its companion record `extra`) once saved at `position` (0: appended as a new
// booking), the booking's own party apart; nothing when none does, or when the booking takes no
// night of a room (cancelled, no room, dates that are no stay, a day use).
// `linked`, when given, receives the agencies' reservations the other bookings of the register
// (not cancelled) took in: theirs are no nights the agencies still hold.
std::optional<Clash> clashOf(const QString &path, qint64 position, const char *record, const char *extra,
                             const QString &companion = registroExtraPath(), QSet<qint64> *linked = nullptr);
// "La camera 101 è già occupata dal 11/12 al 12/12 da Rossi Mario. Salvare comunque?"
QString clashQuestion(const Clash &c);

// The hover text of a stay; rate and mobile come from its record.
QString details(const Plan &plan, const Stay &s, const QString &rate, const QString &mobile);
// The hover text of an agency's stay: what it is, its nights, when its calendar gave it, an
// earlier move.
QString agencyDetails(const Plan &plan, const Stay &s);
// What an agency's record is, for a sentence: "prenotazione di Airbnb", "blocco di Airbnb",
// "chiusura o prenotazione di Booking.com".
QString agencyWhat(const Calendars::AgencyBooking &b);

// A booked stay that no bar can show: its dates make no stay.
bool hasInvalidDates(const char *record);
// The list of those bookings in Registro.pro, one line each (name, room, the two dates as typed).
RecordList::Source invalidSource();

// The count line under the grid: "N prenotazioni con date non valide".
QString invalidText(qsizetype n);

} // namespace Occupancy
