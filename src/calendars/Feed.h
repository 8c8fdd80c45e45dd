#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>

#include <vector>

// An agency's calendar as it comes over the wire (iCalendar, read with libical): the nights it
// holds for one of our rooms. The agencies put no guest in their feeds, only dates, a label and
// an id; this keeps just that.
namespace Calendars {

// What a feed's event stands for. Airbnb tells its reservations ("Reserved") from the dates the
// host closed ("Airbnb (Not available)"); Booking.com calls everything "CLOSED - Not available",
// so there the two cannot be told apart.
enum class Kind { Reservation, Block, Closed };

struct FeedEvent {
    QString uid;
    QDate arrival;   // the first night
    QDate departure; // the day after the last night (iCalendar's DTEND is exclusive)
    QString summary;
    Kind kind = Kind::Reservation;
};

struct ParsedFeed {
    // Empty when the feed could be read whole and holds at least one event; otherwise why not,
    // in Italian, for the list of feeds.
    QString error;
    std::vector<FeedEvent> events;
    bool ok() const { return error.isEmpty(); }
};

// Reads a feed. A date (VALUE=DATE) is a local day as written; a date-time with TZID or floating
// gives the day as written in its zone, one in UTC the day in Italy. Cancelled events are left
// out. A text that is no calendar, a calendar without events or an event whose dates cannot be
// read make the whole feed unreadable: a reservation must never look gone because the feed was
// damaged.
ParsedFeed parseFeed(const QByteArray &text);

// How a summary is read: "CLOSED ..." cannot be told, "... Not available" and "Blocked" are
// blocks, anything else a reservation.
Kind kindOf(const QString &summary);

} // namespace Calendars
