/*
 * Keeps one maker per kind of duty screen, keyed by the enum's int value. install stores a maker,
 * and a later install for the same kind replaces it, since QHash::insert overwrites. make calls
 * the stored maker, or returns null when that kind has none. GuestReport forwards both calls with
 * its own kind.
 */
#include "bookings/GuestReport.h"

#include <QHash>

namespace DutyScreens {

namespace {
QHash<int, Make> &makers()
{
    // A function-local static is built on first use, so install works whenever it is first called.
    static QHash<int, Make> m;
    return m;
}
} // namespace

void install(Kind kind, Make make) { makers().insert(int(kind), std::move(make)); }

QDialog *make(Kind kind, QWidget *parent, const QDate &day, ShowRecord show)
{
    // value() gives an empty std::function for a missing kind, which tests false below.
    const Make m = makers().value(int(kind));
    return m ? m(parent, day, std::move(show)) : nullptr;
}

} // namespace DutyScreens

namespace GuestReport {

void install(Make make) { DutyScreens::install(DutyScreens::Kind::GuestReport, std::move(make)); }

QDialog *make(QWidget *parent, const QDate &day, ShowRecord show)
{
    return DutyScreens::make(DutyScreens::Kind::GuestReport, parent, day, std::move(show));
}

} // namespace GuestReport
