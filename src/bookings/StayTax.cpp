/*
 * Holds the installed preparer in a function-local static; prepare calls it, or returns an empty
 * Compute while none is installed.
 */
#include "bookings/StayTax.h"

namespace StayTax {

namespace {
Prepare &installed()
{
    static Prepare p;
    return p;
}
} // namespace

void install(Prepare prepare) { installed() = std::move(prepare); }

Compute prepare() { return installed() ? installed()() : Compute(); }

} // namespace StayTax
