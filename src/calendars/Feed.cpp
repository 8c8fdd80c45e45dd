#include "calendars/Feed.h"

#include <QDateTime>
#include <QSet>
#include <QTimeZone>

#include <libical/ical.h>

#include <memory>

namespace Calendars {

namespace {

struct ComponentFree {
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// The day a start or an end of an event falls on, in Italy; invalid when there is none.
QDate dayOf(const icaltimetype &t)
{
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t))
        return QDate();
    const QDate written(t.year, t.month, t.day);
    if (!written.isValid() || t.is_date || !icaltime_is_utc(t))
        return written;
    // Only a time in UTC is moved: a stay from 23:00 UTC begins the next day in Italy. A TZID or
    // floating time already names the local day, and a DATE must never go through UTC.
    const QTimeZone rome("Europe/Rome");
    if (!rome.isValid())
        return written;
    return QDateTime(written, QTime(t.hour, t.minute, t.second), QTimeZone::utc()).toTimeZone(rome).date();
}

QString textOf(const char *s) { return s ? QString::fromUtf8(s).trimmed() : QString(); }

// libical drops a property whose value it cannot read and leaves a note: an event whose dates
// were dropped would otherwise read as one night, or none.
bool datesDropped(icalcomponent *event)
{
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_XLICERROR_PROPERTY)) {
        const QByteArray note = icalproperty_get_xlicerror(p);
        if (note.contains("DTSTART") || note.contains("DTEND") || note.contains("DURATION"))
            return true;
    }
    return false;
}

void collectEvents(icalcomponent *calendar, std::vector<icalcomponent *> &out)
{
    for (icalcomponent *e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
        out.push_back(e);
}

} // namespace

Kind kindOf(const QString &summary)
{
    if (summary.startsWith(QLatin1String("CLOSED"), Qt::CaseInsensitive))
        return Kind::Closed;
    if (summary.contains(QLatin1String("not available"), Qt::CaseInsensitive)
        || summary.contains(QLatin1String("blocked"), Qt::CaseInsensitive)
        || summary.contains(QLatin1String("non disponibile"), Qt::CaseInsensitive))
        return Kind::Block;
    return Kind::Reservation;
}

ParsedFeed parseFeed(const QByteArray &text)
{
    ParsedFeed feed;
    // A damaged feed must give an answer, never end the program.
    icalerror_set_errors_are_fatal(0);
    QByteArray body = text;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    if (!body.trimmed().startsWith("BEGIN:VCALENDAR")) {
        feed.error = QStringLiteral("la risposta non è un calendario iCalendar");
        return feed;
    }
    Component root(icalparser_parse_string(body.constData()));
    std::vector<icalcomponent *> events;
    if (root && icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        collectEvents(root.get(), events);
    } else if (root && icalcomponent_isa(root.get()) == ICAL_XROOT_COMPONENT) {
        for (icalcomponent *c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT); c;
             c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
            collectEvents(c, events);
    } else {
        feed.error = QStringLiteral("il calendario ricevuto non si può leggere");
        return feed;
    }
    QSet<QString> seen;
    for (icalcomponent *e : events) {
        if (icalcomponent_get_first_property(e, ICAL_STATUS_PROPERTY)
            && icalcomponent_get_status(e) == ICAL_STATUS_CANCELLED)
            continue;
        FeedEvent ev;
        ev.summary = textOf(icalcomponent_get_summary(e));
        ev.kind = kindOf(ev.summary);
        if (datesDropped(e)) {
            feed.error = QStringLiteral("un evento del calendario ha date non valide");
            feed.events.clear();
            return feed;
        }
        if (!icalcomponent_get_first_property(e, ICAL_DTSTART_PROPERTY)) {
            feed.error = QStringLiteral("un evento del calendario non ha la data di inizio");
            feed.events.clear();
            return feed;
        }
        const icaltimetype start = icalcomponent_get_dtstart(e);
        ev.arrival = dayOf(start);
        // Without an end (DTEND or DURATION) an event takes the night of its start.
        const bool hasEnd = icalcomponent_get_first_property(e, ICAL_DTEND_PROPERTY)
                            || icalcomponent_get_first_property(e, ICAL_DURATION_PROPERTY);
        ev.departure = hasEnd ? dayOf(icalcomponent_get_dtend(e)) : ev.arrival.addDays(1);
        if (!ev.arrival.isValid() || !ev.departure.isValid() || ev.departure < ev.arrival || ev.arrival.year() < 1900
            || ev.departure.year() > 2200) {
            feed.error = QStringLiteral("un evento del calendario ha date non valide");
            feed.events.clear();
            return feed;
        }
        // A stay arriving and leaving on one day still closes that night to others.
        if (ev.departure == ev.arrival)
            ev.departure = ev.arrival.addDays(1);
        ev.uid = textOf(icalcomponent_get_uid(e));
        // A feed without ids still names each stay the same way at every fetch.
        if (ev.uid.isEmpty())
            ev.uid = QStringLiteral("senza-uid-%1-%2-%3")
                         .arg(ev.arrival.toString(u"yyyyMMdd"), ev.departure.toString(u"yyyyMMdd"), ev.summary);
        if (seen.contains(ev.uid))
            continue;
        seen.insert(ev.uid);
        feed.events.push_back(ev);
    }
    if (feed.events.empty())
        feed.error = QStringLiteral("il calendario ricevuto è vuoto");
    return feed;
}

} // namespace Calendars
