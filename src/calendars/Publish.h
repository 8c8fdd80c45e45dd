#pragma once
#include "calendars/AgencyFile.h"
#include "calendars/Settings.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// Our own calendars, which the agencies read to close the nights sold at the desk: one iCalendar
// file per published room, written whole with libical. Each booking that takes nights of the
// room is one event of whole days (VALUE=DATE, the departure exclusive) named "Non disponibile",
// with a UID made of its position in the register so it stays the same at every rewrite; nothing
// else of the booking leaves the house: no name, no phone, no e-mail, no price. A booking taken
// in from an agency's reservation (its companion's PosEsterna) is left out of the calendar of the
// reservation's room, so an agency never gets its own booking back; a guest the desk put in
// another room closes that room's nights like any booking.
namespace Calendars {

struct Taken {
    qint64 position = 0; // in Registro.pro
    QDate arrival, end;  // end: the day after the last night
};

// The nights each room's bookings take, by room as the structure names it (A-Z folded, trimmed):
// counted stays with at least one night, but for those that took in a reservation of this room
// (`reservationRooms`: the agencies' records' rooms, A-Z folded and trimmed, by position). Throws
// ArchiveError when the register cannot be read.
std::vector<Taken> takenNights(const QString &registro, const QString &companion, const QString &room,
                               const QHash<qint64, QString> &reservationRooms = {});

// The calendar of one room, stamped `now`; the same nights (one booking's party with the same
// dates once) give the same events. A `name` is the calendar's name the agencies show
// (X-WR-CALNAME): the room with the structure's CIN, which must appear wherever it is advertised.
QByteArray roomCalendar(const std::vector<Taken> &nights, const QDateTime &now, const QString &name = QString());
// "Camera <room> - CIN <cin>"; empty without a CIN (the calendar then has no name).
QString calendarName(const QString &room, const QString &cin);

// The file of a room in the publishing folder: its letters and digits, anything else "_", ".ics".
QString calendarFileName(const QString &room);

struct Publication {
    QStringList written; // the files written, whole paths
    QStringList errors;  // one line per room that could not be written, in Italian
    bool ok() const { return errors.isEmpty(); }
};

// Writes every published room's calendar into the settings' folder (created when missing); a
// file that cannot be written leaves the old one whole and is told in `errors`. The agencies'
// reservations are read from `agencies`; when it cannot be read, the bookings that took one in are
// published too (the agency's nights closed twice rather than left open).
Publication publish(const Settings &settings, const QString &registro, const QString &companion, const QDateTime &now,
                    const QString &agencies = path());

} // namespace Calendars
