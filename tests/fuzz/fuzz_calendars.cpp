// An agency's feed as it comes over the wire: reading it never crashes, what it gives is a stay
// (dates that make at least one night), each event survives the agencies' file as stored, and
// our own calendar of those nights reads back with the same nights.
#include "FuzzInput.h"
#include "calendars/AgencyFile.h"
#include "calendars/Feed.h"
#include "calendars/Publish.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Calendars::ParsedFeed feed = Calendars::parseFeed(FuzzInput::bytes(data, size));
    FuzzInput::require(feed.ok() == !feed.events.empty());
    std::vector<Calendars::Taken> nights;
    qint64 position = 0;
    for (const Calendars::FeedEvent &e : feed.events) {
        FuzzInput::require(e.arrival.isValid() && e.departure.isValid() && e.departure > e.arrival);
        Calendars::AgencyBooking b;
        b.uid = e.uid;
        b.summary = e.summary;
        b.arrival = e.arrival;
        b.departure = e.departure;
        b.kind = e.kind;
        const Calendars::TEsterna r = Calendars::encode(b);
        const Calendars::AgencyBooking back = Calendars::decode(1, r.bytes.data());
        // Years before 1000 have no dd/mm/yyyy text; the parser never gives them.
        FuzzInput::require(back.arrival == e.arrival && back.departure == e.departure && back.kind == e.kind);
        nights.push_back({++position, e.arrival, e.departure});
    }
    if (!nights.empty()) {
        const Calendars::ParsedFeed ours =
            Calendars::parseFeed(Calendars::roomCalendar(nights, QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC)));
        FuzzInput::require(ours.ok());
        for (const Calendars::FeedEvent &e : ours.events)
            FuzzInput::require(std::any_of(nights.begin(), nights.end(), [&](const Calendars::Taken &t) {
                return t.arrival == e.arrival && t.end == e.departure;
            }));
    }
    return 0;
}
