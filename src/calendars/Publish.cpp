/*
 * Turns each published room into an iCalendar file. publish reads the agencies' reservations into
 * a map from register position to folded room. For each room it collects the nights with
 * takenNights, builds the text with roomCalendar, and writes it through SafeFile::Writer under the
 * name calendarFileName gives. A room that fails is noted in the Publication and the loop goes on;
 * only a folder that cannot be made stops every room.
 */
#include "calendars/Publish.h"

#include "base/RecordFile.h"
#include "base/SafeFile.h"
#include "base/Text.h"
#include "records/Stays.h"
#include "records/VisitaExtra.h"
#include "structure/Struttura.h"

#include <QDir>

#include <libical/ical.h>

#include <algorithm>

namespace Calendars {

namespace {

icaltimetype dateOf(const QDate &d)
{
    // A null date marks the value as date-only, so DTSTART and DTEND go out as whole days with no
    // time or zone.
    icaltimetype t = icaltime_null_date();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    return t;
}

} // namespace

std::vector<Taken> takenNights(const QString &registro, const QString &companion, const QString &room,
                               const QHash<qint64, QString> &reservationRooms)
{
    std::vector<Taken> out;
    const QString wanted = Text::foldAZ(Text::trimmed(room));
    Stays::scan(registro, companion, [&](const Stays::Stay &s) {
        // Stays without a night, or in another room, are passed over. A booking that took in
        // reservation r is left out only when r's room is this room: one reserved for room A that
        // the desk put in B finds no match in B's calendar and closes B's nights.
        if (!s.overnight() || Text::foldAZ(s.room()) != wanted)
            return true;
        // The agency that sold it has it already.
        if (const qint64 r = s.agencyReservation(); r != 0 && reservationRooms.value(r) == wanted)
            return true;
        out.push_back({s.position, s.arrivalDate(), QDate::fromJulianDay(s.nightsEnd())});
        return true;
    });
    return out;
}

QString calendarName(const QString &room, const QString &cin)
{
    const QString c = Text::trimmed(cin);
    return c.isEmpty() ? QString() : QStringLiteral("Camera %1 - CIN %2").arg(Text::trimmed(room), c);
}

QByteArray roomCalendar(const std::vector<Taken> &nights, const QDateTime &now, const QString &name)
{
    // A party's bookings in one room with the same dates are one event: the first booking's.
    std::vector<Taken> events = nights;
    // Sorted by dates, then by position, so unique keeps the lowest position of each run of equal
    // dates: bookings 40 and 37 with the same arrival and end give one event, with UID
    // prenotazione-37.
    std::sort(events.begin(), events.end(), [](const Taken &a, const Taken &b) {
        return std::tie(a.arrival, a.end, a.position) < std::tie(b.arrival, b.end, b.position);
    });
    events.erase(std::unique(events.begin(), events.end(),
                             [](const Taken &a, const Taken &b) { return a.arrival == b.arrival && a.end == b.end; }),
                 events.end());

    const QDateTime utc = now.toUTC();
    icaltimetype stamp = icaltime_null_time();
    stamp.year = utc.date().year();
    stamp.month = utc.date().month();
    stamp.day = utc.date().day();
    stamp.hour = utc.time().hour();
    stamp.minute = utc.time().minute();
    stamp.second = utc.time().second();
    stamp.zone = icaltimezone_get_utc_timezone();

    icalcomponent *calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent_add_property(calendar, icalproperty_new_prodid("-//Lunaresca//Calendari//IT"));
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_calscale("GREGORIAN"));
    icalcomponent_add_property(calendar, icalproperty_new_method(ICAL_METHOD_PUBLISH));
    if (!name.isEmpty()) {
        // Written only when there is a name, that is when the structure has a CIN.
        icalproperty *calname = icalproperty_new_x(name.toUtf8().constData());
        icalproperty_set_x_name(calname, "X-WR-CALNAME");
        icalcomponent_add_property(calendar, calname);
    }
    for (const Taken &t : events) {
        icalcomponent *event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        // Built from the register position, so one booking keeps the same UID at every rewrite.
        const QByteArray uid = "prenotazione-" + QByteArray::number(t.position) + "@lunaresca";
        icalcomponent_add_property(event, icalproperty_new_uid(uid.constData()));
        icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
        icalcomponent_add_property(event, icalproperty_new_dtstart(dateOf(t.arrival)));
        icalcomponent_add_property(event, icalproperty_new_dtend(dateOf(t.end)));
        icalcomponent_add_property(event, icalproperty_new_summary("Non disponibile"));
        icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_OPAQUE));
        icalcomponent_add_component(calendar, event);
    }
    // The _r call hands over a string the caller must free; the bytes are copied out before both
    // it and the calendar are freed.
    char *text = icalcomponent_as_ical_string_r(calendar);
    QByteArray bytes(text);
    free(text);
    icalcomponent_free(calendar);
    return bytes;
}

QString calendarFileName(const QString &room)
{
    QString name;
    // Only ASCII letters, digits and '-' stay: "Suite 2" gives Suite_2.ics, and a blank room gives
    // camera.ics.
    for (QChar c : Text::trimmed(room))
        name += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' ? c : u'_';
    return (name.isEmpty() ? QStringLiteral("camera") : name) + QStringLiteral(".ics");
}

Publication publish(const Settings &settings, const QString &registro, const QString &companion, const QDateTime &now,
                    const QString &agencies)
{
    Publication out;
    // With nothing published the result is an empty, ok Publication, and no folder is made.
    if (settings.published.isEmpty())
        return out;
    QHash<qint64, QString> reservationRooms;
    // An unreadable agencies file leaves the map empty, so no booking is left out of any calendar.
    try {
        for (const AgencyBooking &b : readAll(agencies))
            reservationRooms.insert(b.position, Text::foldAZ(Text::trimmed(b.room)));
    } catch (const ArchiveError &) {}
    const QString folder = settings.publishFolder();
    if (!SafeFile::makeFolder(folder)) {
        out.errors.append(QStringLiteral("La cartella %1 non si può creare.").arg(QDir::toNativeSeparators(folder)));
        return out;
    }
    const QString cin = Structure::currentCin();
    for (const QString &room : settings.published) {
        const QString file = folder + calendarFileName(room);
        std::vector<Taken> nights;
        // The register is read again for each room; a failed read costs only this room.
        try {
            nights = takenNights(registro, companion, room, reservationRooms);
        } catch (const ArchiveError &) {
            out.errors.append(QStringLiteral("Camera %1: il registro non si può leggere.").arg(room));
            continue;
        }
        SafeFile::Writer w(file);
        // The file is replaced only at commit; any failing step leaves the old one and reports the
        // writer's text.
        if (!w.open() || !w.write(roomCalendar(nights, now, calendarName(room, cin))) || !w.commit()) {
            out.errors.append(QStringLiteral("Camera %1: %2").arg(room, w.errorText()));
            continue;
        }
        out.written.append(file);
    }
    return out;
}

} // namespace Calendars
