#pragma once
#include <QString>

#include <functional>

// The tourist tax of the booking on the card. The computation belongs to the duties, which sit
// above the bookings; they install it at start-up, and the card shows nothing while none is.
namespace StayTax {

// What the tax needs of the card, as its fields hold it.
struct Booking {
    QString arrival, departure, birth;
    QString municipality; // the nine-digit code of the municipality of residence
    QString exemption;    // the comune's two-digit exemption code
    bool cancelled = false;
};

struct Tax {
    QString text;   // "Imposta di soggiorno: 30,00 € (4 notti, 1 esente)"; empty: nothing to show
    QString amount; // "30,00"
};

using Compute = std::function<Tax(const Booking &)>;
// Reads what the tax needs as it is now (the comune's rules, the structure's comune) and hands
// back the computation over it, so the card reads those files once per card, not once per key.
using Prepare = std::function<Compute()>;
void install(Prepare prepare);
// Empty while none is installed.
Compute prepare();

} // namespace StayTax
