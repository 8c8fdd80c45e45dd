/*
 * Keeps the agencies' reservations, blocks and closures, as read from their calendars, in a file
 * of fixed-size TEsterna records in the program folder. decode and encode convert between the
 * records and AgencyBooking, and readAll and readAt read records by position from 1. merge folds
 * one fetch of a room's agency feed into the file, writing through appendComputed and through
 * overwriteIfUnchanged, which gets the bytes as scanned. clashOf and clashLabel find and name an
 * agency record that overlaps a stay.
 */
#include "calendars/AgencyFile.h"

#include "base/ArchiveHome.h"
#include "base/Dates.h"
#include "base/ProgramFolder.h"
#include "base/RecordFile.h"
#include "base/Text.h"

#include <QFile>
#include <QHash>
#include <QSet>

namespace Calendars {

namespace F = EsternaField;

namespace {

const QString kStamp = QStringLiteral("yyyyMMddhhmm");

// decode reads these codes back and takes any code it does not know as Reservation.
QString kindCode(Kind k)
{
    switch (k) {
    case Kind::Block:
        return QStringLiteral("B");
    case Kind::Closed:
        return QStringLiteral("C");
    case Kind::Reservation:
        break;
    }
    return QStringLiteral("P");
}

// The same scheme for states: any code decode does not know reads as Active.
QString stateCode(State s)
{
    switch (s) {
    case State::Moved:
        return QStringLiteral("S");
    case State::Cancelled:
        return QStringLiteral("D");
    case State::Active:
        break;
    }
    return QStringLiteral("A");
}

QString dateText(const QDate &d) { return d.isValid() ? Dates::format(d) : QString(); }

QString stampText(const QDateTime &t) { return t.isValid() ? t.toString(kStamp) : QString(); }

quint32 fnv1a32(const QByteArray &bytes)
{
    quint32 h = 2166136261u;
    for (char c : bytes) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return h;
}

bool sameFeed(const AgencyBooking &b, const QString &room, const QString &agency)
{
    return Text::foldAZ(b.room) == Text::foldAZ(Text::trimmed(room))
           && Text::foldAZ(b.agency) == Text::foldAZ(Text::trimmed(agency));
}

} // namespace

QString fileName() { return QStringLiteral("Calendari_Esterni.pro"); }

QString path() { return ProgramFolder::file(fileName()); }

// A trimmed UID too long for the field keeps its first 246 characters, then '~' and 8 hex digits
// of the hash of its UTF-8 bytes, 255 characters in all, so long UIDs sharing a start are told
// apart by the hash. merge compares UIDs only in this stored form.
QString storedUid(const QString &uid)
{
    const QString t = Text::trimmed(uid);
    if (t.size() <= F::Uid.capacity)
        return t;
    return t.left(246) + u'~' + QStringLiteral("%1").arg(fnv1a32(t.toUtf8()), 8, 16, QLatin1Char('0'));
}

// Dates that do not parse and empty stamps come back invalid; unknown kind and state codes fall
// back to Reservation and Active.
AgencyBooking decode(qint64 position, const char *record)
{
    AgencyBooking b;
    auto get = [record](FieldSpec f) { return TextField::read(record, f); };
    b.position = position;
    b.room = get(F::Camera);
    b.agency = get(F::Agenzia);
    b.uid = get(F::Uid);
    b.summary = get(F::Sommario);
    b.arrival = Dates::parse(get(F::Arrivo)).value_or(QDate());
    b.departure = Dates::parse(get(F::Partenza)).value_or(QDate());
    b.previousArrival = Dates::parse(get(F::ArrivoPrima)).value_or(QDate());
    b.previousDeparture = Dates::parse(get(F::PartenzaPrima)).value_or(QDate());
    const QString kind = get(F::Tipo), state = get(F::Stato);
    b.kind = kind == u"B" ? Kind::Block : kind == u"C" ? Kind::Closed : Kind::Reservation;
    b.state = state == u"S" ? State::Moved : state == u"D" ? State::Cancelled : State::Active;
    b.firstSeen = QDateTime::fromString(get(F::PrimaVista), kStamp);
    b.lastSeen = QDateTime::fromString(get(F::UltimaVista), kStamp);
    return b;
}

// Invalid dates and stamps are written empty, which decode reads back as invalid.
TEsterna encode(const AgencyBooking &b)
{
    TEsterna r;
    r.set(F::Camera, b.room);
    r.set(F::Agenzia, b.agency);
    r.set(F::Uid, storedUid(b.uid));
    r.set(F::Arrivo, dateText(b.arrival));
    r.set(F::Partenza, dateText(b.departure));
    r.set(F::Sommario, b.summary);
    r.set(F::Tipo, kindCode(b.kind));
    r.set(F::Stato, stateCode(b.state));
    r.set(F::PrimaVista, stampText(b.firstSeen));
    r.set(F::UltimaVista, stampText(b.lastSeen));
    r.set(F::ArrivoPrima, dateText(b.previousArrival));
    r.set(F::PartenzaPrima, dateText(b.previousDeparture));
    return r;
}

// A missing file reads as no records.
std::vector<AgencyBooking> readAll(const QString &path)
{
    std::vector<AgencyBooking> out;
    if (!ArchiveHome::exists(path))
        return out;
    RecordFile f(path, TEsterna::Size);
    f.openForReading();
    f.scan([&](qint64 position, const char *record) {
        out.push_back(decode(position, record));
        return true;
    });
    return out;
}

// Positions start at 1; a position past the record count gives nothing.
std::optional<AgencyBooking> readAt(const QString &path, qint64 position)
{
    if (position < 1 || !ArchiveHome::exists(path))
        return std::nullopt;
    RecordFile f(path, TEsterna::Size);
    f.openForReading();
    if (position > f.count())
        return std::nullopt;
    TEsterna r;
    f.read(position, r.bytes.data());
    return decode(position, r.bytes.data());
}

// Scans once for the records of this room and agency. Then, for each event, it updates the event's
// record or appends a new one, and at the end it cancels the records this fetch no longer lists.
MergeCount merge(const QString &path, const QString &room, const QString &agency, const std::vector<FeedEvent> &events,
                 const QDateTime &now)
{
    MergeCount count;
    RecordFile f(path, TEsterna::Size);
    f.open();
    // The feed's records as they are now, by UID.
    QHash<QString, std::pair<qint64, TEsterna>> known;
    f.scan([&](qint64 position, const char *record) {
        const AgencyBooking b = decode(position, record);
        if (sameFeed(b, room, agency)) {
            TEsterna r;
            std::copy(record, record + TEsterna::Size, r.bytes.begin());
            known.insert(b.uid, {position, r});
        }
        return true;
    });
    const QDate today = now.date();
    QSet<QString> fetched;
    for (const FeedEvent &e : events) {
        const QString uid = storedUid(e.uid);
        fetched.insert(uid);
        AgencyBooking b;
        const auto found = known.constFind(uid);
        if (found == known.constEnd()) {
            b.room = Text::trimmed(room);
            b.agency = Text::trimmed(agency);
            b.uid = uid;
            b.firstSeen = now;
        } else {
            b = decode(found->first, found->second.bytes.data());
        }
        // An event whose dates differ from the stored ones keeps the old dates as the previous
        // ones and becomes Moved. A Moved record fetched again with the same dates stays Moved,
        // and a Cancelled one that comes back turns Active.
        const bool moved = found != known.constEnd() && (b.arrival != e.arrival || b.departure != e.departure);
        if (moved) {
            b.previousArrival = b.arrival;
            b.previousDeparture = b.departure;
            b.state = State::Moved;
            ++count.moved;
        } else if (b.state == State::Cancelled) {
            b.state = State::Active;
        }
        b.arrival = e.arrival;
        b.departure = e.departure;
        b.summary = e.summary;
        b.kind = e.kind;
        b.lastSeen = now;
        const TEsterna record = encode(b);
        if (found == known.constEnd()) {
            // Another workstation may have added it since the scan: looked for again under the lock.
            const qint64 at = f.appendComputed([&](qint64) {
                bool there = false;
                f.scan([&](qint64 position, const char *r) {
                    there = sameFeed(decode(position, r), room, agency) && TextField::read(r, F::Uid) == uid;
                    return !there;
                });
                return there ? QByteArray() : QByteArray(record.bytes.data(), TEsterna::Size);
            });
            // at is zero when the search found the UID and nothing was appended, so only real
            // additions are counted.
            if (at)
                ++count.added;
        } else {
            // Counted as seen whatever the overwrite returns.
            ++count.seen;
            f.overwriteIfUnchanged(found->first, found->second.bytes.data(), record.bytes.data());
        }
    }
    // Only the UIDs of this feed's records that this fetch did not list.
    for (auto it = known.constBegin(); it != known.constEnd(); ++it) {
        if (fetched.contains(it.key()))
            continue;
        AgencyBooking b = decode(it->first, it->second.bytes.data());
        // Agencies drop events once the guest has come: only a stay still ahead is called off.
        if (b.state == State::Cancelled || !b.arrival.isValid() || b.arrival <= today)
            continue;
        b.state = State::Cancelled;
        const TEsterna record = encode(b);
        // Counted only when the overwrite reports Written.
        if (f.overwriteIfUnchanged(it->first, it->second.bytes.data(), record.bytes.data())
            == RecordFile::Outcome::Written)
            ++count.cancelled;
    }
    return count;
}

// A read error counts as no clash. The overlap is half-open: a stay up to the 12th and a block
// from the 12th do not clash, since 12 < 12 fails. Records in linked and records taking no nights
// are skipped, and among the rest the earliest arrival wins.
std::optional<AgencyBooking> clashOf(const QString &path, const QString &room, const QDate &arrival, const QDate &end,
                                     const QSet<qint64> &linked)
{
    std::vector<AgencyBooking> all;
    try {
        all = readAll(path);
    } catch (const ArchiveError &) {
        return std::nullopt;
    }
    std::optional<AgencyBooking> first;
    const QString wanted = Text::foldAZ(Text::trimmed(room));
    for (const AgencyBooking &b : all) {
        if (linked.contains(b.position) || !b.takesNights() || Text::foldAZ(b.room) != wanted)
            continue;
        if (b.arrival < end && arrival < b.departure && (!first || b.arrival < first->arrival))
            first = b;
    }
    return first;
}

// Names the record with its agency; Closed is named as either a closure or a reservation.
QString clashLabel(const AgencyBooking &b)
{
    switch (b.kind) {
    case Kind::Block:
        return QStringLiteral("un blocco di ") + b.agency;
    case Kind::Closed:
        return QStringLiteral("una chiusura o prenotazione di ") + b.agency;
    case Kind::Reservation:
        break;
    }
    return QStringLiteral("una prenotazione di ") + b.agency;
}

} // namespace Calendars
