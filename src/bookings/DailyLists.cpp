/*
 * Defines three daily lists over the booking register: arrivals today, departures today, and
 * arrivals after today. For each kind, compose lays out the text line and selectsDay decides
 * whether a record belongs. source bundles both with the grid columns and a server-side condition
 * on the same day, and printTitle gives the printed heading. Today is formatted once into a Today
 * value, so the per-record tests compare texts without reformatting.
 */
#include "bookings/DailyLists.h"

#include "base/Dates.h"
#include "records/Stays.h"
#include "records/Visita.h"

namespace DailyLists {

namespace F = VisitaField;
using RecordList::LineBuilder;

namespace {

void compose(Kind kind, LineBuilder &b)
{
    // Every kind starts with the name in 30 characters. The fields after it differ by kind, so the
    // column indices in source follow the branch taken here: for arrivals, 2 is the room, 3 the
    // departure and 4 the rate.
    b.name(F::Cognome, F::Nome, 30).text(QLatin1StringView("  Cel. "));
    switch (kind) {
    case Kind::ArrivalsToday:
        b.padded(F::Cellulare, 15)
            .text(QLatin1StringView("  Camera: "))
            .padded(F::Camera, 18)
            .text(QLatin1StringView("  Partenza: "))
            .padded(F::DataUsc, 10)
            .text(QLatin1StringView("  "))
            .field(F::Tariffa);
        break;
    case Kind::DeparturesToday:
        b.padded(F::Cellulare, 15)
            .text(QLatin1StringView("  Camera: "))
            .padded(F::Camera, 18)
            .text(QLatin1StringView("  Arrivo: "))
            .padded(F::DataEnt, 10)
            .text(QLatin1StringView("  "))
            .field(F::Tariffa);
        break;
    case Kind::FutureArrivals:
        b.padded(F::Cellulare, 18)
            .text(QLatin1StringView("  Camera: "))
            .padded(F::Camera, 20)
            .text(QLatin1StringView("  Arrivo: "))
            .padded(F::DataEnt, 10)
            .text(QLatin1StringView("  Partenza: "))
            .padded(F::DataUsc, 10)
            .text(QLatin1StringView("  Adulti: "))
            .padded(F::Adulti, 2)
            .text(QLatin1StringView("  Bambini: "))
            .field(F::Bambini);
        break;
    }
}

} // namespace

QString line(Kind kind, const char *record)
{
    LineBuilder b(record);
    compose(kind, b);
    return b.take();
}

namespace {

// Today as the text the daily lists compare.
struct Today {
    QDate day;
    // The same day written as the register's date text, used for the exact-match tests of arrivals
    // and departures.
    QByteArray text;
    explicit Today(const QDate &d) : day(d), text(Dates::format(d).toLatin1()) {}
};

bool selectsDay(Kind kind, const Today &today, const char *record)
{
    switch (kind) {
    case Kind::ArrivalsToday:
        // Arrivals and departures compare the date text. Future arrivals compare the QDate,
        // because they need an ordering rather than equality.
        return Stays::arrivesOn(record, today.text);
    case Kind::DeparturesToday:
        return Stays::leavesOn(record, today.text);
    case Kind::FutureArrivals:
        return Stays::arrivesAfter(record, today.day);
    }
    // None of the three kinds reaches this return.
    return false;
}

} // namespace

// Tests a single record. It formats today on every call, whereas source builds its Today once for
// the whole scan.
bool selects(Kind kind, const QDate &today, const char *record) { return selectsDay(kind, Today(today), record); }

RecordList::Source source(Kind kind, const QDate &today)
{
    // Captured by value in the selection lambda, so every record test reuses the one formatted
    // date.
    const Today day(today);
    const auto composeKind = [kind](LineBuilder &b) { compose(kind, b); };
    // What the front desk reads first comes first: the guest, the room, the dates.
    QList<RecordList::Column> columns;
    switch (kind) {
    case Kind::ArrivalsToday:
        columns = RecordList::columns(
            composeKind, {{0, "Cognome e nome"}, {2, "Camera"}, {3, "Partenza"}, {1, "Cellulare"}, {4, "Tariffa"}});
        break;
    case Kind::DeparturesToday:
        columns = RecordList::columns(
            composeKind, {{0, "Cognome e nome"}, {2, "Camera"}, {3, "Arrivo"}, {1, "Cellulare"}, {4, "Tariffa"}});
        break;
    case Kind::FutureArrivals:
        columns = RecordList::columns(composeKind, {{0, "Cognome e nome"},
                                                    {2, "Camera"},
                                                    {3, "Arrivo"},
                                                    {4, "Partenza"},
                                                    {5, "Adulti"},
                                                    {6, "Bambini"},
                                                    {1, "Cellulare"}});
        break;
    }
    // A server sends only the bookings of the day asked (or after it).
    using Op = ArchiveHome::Condition::Op;
    // The condition carries today as a Julian day number: the day itself for arrivals and
    // departures, days after it for future arrivals. selectsDay still tests every record the
    // source reads.
    const qint64 jd = today.toJulianDay();
    const ArchiveHome::Condition narrowing =
        kind == Kind::ArrivalsToday     ? ArchiveHome::Condition{F::DataEnt, Op::DayEquals, {}, jd}
        : kind == Kind::DeparturesToday ? ArchiveHome::Condition{F::DataUsc, Op::DayEquals, {}, jd}
                                        : ArchiveHome::Condition{F::DataEnt, Op::DayAfter, {}, jd};
    return {registroPath(),
            TVisita::Size,
            [kind, day](const char *rec) { return selectsDay(kind, day, rec); },
            [kind](const char *rec) { return line(kind, rec); },
            composeKind,
            columns,
            {narrowing}};
}

QString printTitle(Kind kind, const QDate &today)
{
    switch (kind) {
    case Kind::ArrivalsToday:
        return QStringLiteral("Clienti in arrivo in data ") + Dates::format(today);
    case Kind::DeparturesToday:
        return QStringLiteral("Clienti in partenza in data ") + Dates::format(today);
    case Kind::FutureArrivals:
        break;
    }
    // Future arrivals reach this return after the switch, and their title carries no date.
    return QStringLiteral("Clienti in arrivo da domani in poi");
}

} // namespace DailyLists
