#pragma once
#include "base/TextField.h"

#include <array>

// What a known guest brings into a booking when the operator picks it in the guest search from
// the booking card: the guest card's own data, field by field, into the booking's field of the
// same meaning and capacity. Dates, room, persons and the position stay as they are.
namespace GuestImport {

struct Field {
    FieldSpec guest;   // in TCliente
    FieldSpec booking; // in TVisita
};
const std::array<Field, 23> &fields();

// The guest's residence into the booking's companion record: from the guest card (ComuneRes and
// ProvRes) or its companion record (the state and the codes).
struct Residence {
    FieldSpec guest;
    bool guestCompanion; // in TClienteExtra rather than TCliente
    FieldSpec booking;   // in TVisitaExtra
};
const std::array<Residence, 5> &residence();

} // namespace GuestImport
