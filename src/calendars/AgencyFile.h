#pragma once
#include "base/TextField.h"
#include "calendars/Feed.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// The agencies' reservations and blocks as the program last saw them in their feeds:
// Calendari_Esterni.pro beside the register, one record of 448 bytes each, never removed, so a
// booking can name the reservation it took in by its position (VisitaExtra's PosEsterna).
// Fields are length-prefixed Windows-1252 texts like the register's; unused bytes are zero.
namespace EsternaField {

constexpr FieldSpec Camera{0, 20};   // the room, as the structure's list names it
constexpr FieldSpec Agenzia{21, 30}; // the feed's label ("Booking.com")
// The event's UID; one longer than the field keeps its first 246 characters, "~" and the FNV-1a
// (32 bits, eight hexadecimal digits) of the whole.
constexpr FieldSpec Uid{52, 255};
constexpr FieldSpec Arrivo{308, 10};   // dd/mm/yyyy, the first night
constexpr FieldSpec Partenza{319, 10}; // dd/mm/yyyy, the day after the last night
constexpr FieldSpec Sommario{330, 60};
// "P" a reservation, "B" a block, "C" closed without telling which (Booking.com).
constexpr FieldSpec Tipo{391, 1};
// "A" active, "S" moved by the agency (the earlier dates below), "D" cancelled (gone from the
// feed before its arrival).
constexpr FieldSpec Stato{393, 1};
constexpr FieldSpec PrimaVista{395, 12};  // yyyyMMddhhmm, first fetched
constexpr FieldSpec UltimaVista{408, 12}; // yyyyMMddhhmm, last fetched
// The dates before the latest move (blank: never moved).
constexpr FieldSpec ArrivoPrima{421, 10};
constexpr FieldSpec PartenzaPrima{432, 10};
constexpr int FirstReserved = 443;

static_assert(Agenzia.offset == Camera.end() && Uid.offset == Agenzia.end() && Arrivo.offset == Uid.end()
              && Partenza.offset == Arrivo.end() && Sommario.offset == Partenza.end() && Tipo.offset == Sommario.end()
              && Stato.offset == Tipo.end() && PrimaVista.offset == Stato.end()
              && UltimaVista.offset == PrimaVista.end() && ArrivoPrima.offset == UltimaVista.end()
              && PartenzaPrima.offset == ArrivoPrima.end() && FirstReserved == PartenzaPrima.end());

} // namespace EsternaField

namespace Calendars {

struct TEsterna {
    static constexpr int Size = 448;
    std::array<char, Size> bytes{};

    QString get(FieldSpec f) const { return TextField::read(bytes.data(), f); }
    void set(FieldSpec f, const QString &text) { TextField::write(bytes.data(), f, text); }
};

enum class State { Active, Moved, Cancelled };

// One record read.
struct AgencyBooking {
    qint64 position = 0;
    QString room, agency, uid, summary;
    QDate arrival, departure, previousArrival, previousDeparture;
    Kind kind = Kind::Reservation;
    State state = State::Active;
    QDateTime firstSeen, lastSeen;

    // Takes its nights: active or moved, with dates that make a stay.
    bool takesNights() const
    {
        return state != State::Cancelled && arrival.isValid() && departure.isValid() && departure > arrival;
    }
};

QString fileName();
// Calendari_Esterni.pro in the program's folder.
QString path();

AgencyBooking decode(qint64 position, const char *record);
TEsterna encode(const AgencyBooking &b);
// The UID as the file keeps it (see EsternaField::Uid).
QString storedUid(const QString &uid);

// Every record in file order (a missing file: none). Throws ArchiveError when it cannot be read.
std::vector<AgencyBooking> readAll(const QString &path);
// The record at `position`; nothing outside the file.
std::optional<AgencyBooking> readAt(const QString &path, qint64 position);

struct MergeCount {
    int added = 0, moved = 0, cancelled = 0, seen = 0;
};

// A feed of `room` labelled `agency` fetched whole at `now`, with at least one event: each
// event is added, or found by its UID and brought up to date (other dates: moved, its earlier
// dates kept; back after a cancellation: active again). A reservation of that feed missing from
// it is cancelled when its arrival is after `now`'s day; one whose guest has arrived (or that is
// over) is kept as it was, since the agencies drop past events. Each record is written under the
// file's lock and only when unchanged on the disk since it was read, so two workstations
// fetching at once neither add a reservation twice nor undo each other. Throws ArchiveError.
MergeCount merge(const QString &path, const QString &room, const QString &agency, const std::vector<FeedEvent> &events,
                 const QDateTime &now);

// The agencies' reservation or block (the earliest arriving) that takes a night of `room` from
// `arrival` to the day before `end`, those at the positions `linked` apart (the reservations
// bookings of the register took in, which stand for them); nothing when none does or the file
// cannot be read (the register's own question still stands).
std::optional<AgencyBooking> clashOf(const QString &path, const QString &room, const QDate &arrival, const QDate &end,
                                     const QSet<qint64> &linked = {});
// Who takes the nights, for the booking card's question: "una prenotazione di Airbnb", "un blocco
// di Airbnb", "una chiusura o prenotazione di Booking.com".
QString clashLabel(const AgencyBooking &b);

} // namespace Calendars
