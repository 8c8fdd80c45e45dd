#include "bookings/StayTax.h"

namespace StayTax {

namespace {
Compute &installed()
{
    static Compute c;
    return c;
}
} // namespace

void install(Compute compute) { installed() = std::move(compute); }

Tax of(const Booking &b) { return installed() ? installed()(b) : Tax{}; }

} // namespace StayTax
