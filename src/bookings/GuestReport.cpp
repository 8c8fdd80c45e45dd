#include "bookings/GuestReport.h"

namespace GuestReport {

namespace {
Make &maker()
{
    static Make m;
    return m;
}
} // namespace

void install(Make make) { maker() = std::move(make); }

QDialog *make(QWidget *parent, const QDate &day, ShowRecord show)
{
    return maker() ? maker()(parent, day, std::move(show)) : nullptr;
}

} // namespace GuestReport
