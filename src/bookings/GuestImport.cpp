/*
 * Supplies the fixed tables that pair each guest card field with the booking field filled from it.
 * fields() covers the main records. residence() covers the residence fields, which always land in
 * the booking's companion record. Each table is a function-local static, built on first call and
 * shared by reference afterwards.
 */
#include "bookings/GuestImport.h"

#include "records/Cliente.h"
#include "records/ClienteExtra.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"

namespace GuestImport {

const std::array<Field, 23> &fields()
{
    namespace C = ClienteField;
    namespace V = VisitaField;
    // The order of the pairs is the order in which callers walk them; each guest field goes only
    // to the booking field on the same line.
    static const std::array<Field, 23> list = {{
        // clang-format off
        {C::Cognome, V::Cognome},
        {C::Nome, V::Nome},
        {C::Sesso, V::Sesso},
        {C::CodSesso, V::CodSesso},
        {C::Tipo, V::Tipo},
        {C::CodTipo, V::CodTipo},
        {C::DataNasc, V::DataNasc},
        {C::ComuneNasc, V::ComuneNasc},
        {C::CodComuneNasc, V::CodComuneNasc},
        {C::ProvNasc, V::ProvNasc},
        {C::StatoNasc, V::StatoNasc},
        {C::CodStatoNasc, V::CodStatoNasc},
        {C::Cittadinanza, V::Cittadinanza},
        {C::CodCittadinanza, V::CodCittadinanza},
        {C::TipoDoc, V::TipoDoc},
        {C::CodTipoDoc, V::CodTipoDoc},
        {C::NumDoc, V::NumDoc},
        {C::LuogoRil, V::LuogoRil},
        {C::CodLuogoRil, V::CodLuogoRil},
        {C::Cellulare, V::Cellulare},
        {C::Email, V::Email},
        {C::Tariffa, V::Tariffa},
        {C::Supplementi, V::Supplementi},
        // clang-format on
    }};
    return list;
}

const std::array<Residence, 5> &residence()
{
    namespace C = ClienteField;
    namespace CX = ClienteExtraField;
    namespace VX = VisitaExtraField;
    // Three entries are read from the guest's companion record (guestCompanion true); ComuneRes
    // and ProvRes come from the card itself.
    static const std::array<Residence, 5> list = {{
        {CX::StatoRes, true, VX::StatoRes},
        {CX::CodStatoRes, true, VX::CodStatoRes},
        {C::ComuneRes, false, VX::ComuneRes},
        {CX::CodComuneRes, true, VX::CodComuneRes},
        {C::ProvRes, false, VX::ProvRes},
    }};
    return list;
}

} // namespace GuestImport
