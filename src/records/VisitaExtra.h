#pragma once
#include "base/TextField.h"

#include <QString>

#include <array>

// What the program knows of a booking beyond Registro.pro's fixed layout: one record of 256
// bytes per booking in Registro_Extra.pro, record n belonging to booking n. Fields are
// length-prefixed Windows-1252 texts like the register's; bytes no field names are reserved,
// written zero and kept as found, so later fields can take them without touching older files.
namespace VisitaExtraField {

// Residence: the state and, for Italy (100000100), the municipality with its province.
constexpr FieldSpec StatoRes{0, 40};
constexpr FieldSpec CodStatoRes{41, 9};
constexpr FieldSpec ComuneRes{51, 40};
constexpr FieldSpec CodComuneRes{92, 9};
constexpr FieldSpec ProvRes{102, 2};
// The record position of the head of family or group that this member follows (blank: none).
constexpr FieldSpec PosCapo{105, 7};
// The guest card the booking was imported from (blank: none).
constexpr FieldSpec PosCliente{113, 7};
// The tourist tax: the comune's exemption reason (its two-digit code, blank: none), and the
// collection: "riscossa" (collected, with amount and date) or "rifiutata" (the guest refused to
// pay), blank while nothing happened.
constexpr FieldSpec EsenzioneImposta{121, 2};
constexpr FieldSpec RiscossioneImposta{124, 9};
constexpr FieldSpec ImportoRiscosso{134, 10};
constexpr FieldSpec DataRiscossione{145, 10};
// Bytes 156 to 255 are reserved.
constexpr int FirstReserved = 156;

static_assert(CodStatoRes.offset == StatoRes.end() && ComuneRes.offset == CodStatoRes.end()
              && CodComuneRes.offset == ComuneRes.end() && ProvRes.offset == CodComuneRes.end()
              && PosCapo.offset == ProvRes.end() && PosCliente.offset == PosCapo.end()
              && EsenzioneImposta.offset == PosCliente.end() && RiscossioneImposta.offset == EsenzioneImposta.end()
              && ImportoRiscosso.offset == RiscossioneImposta.end() && DataRiscossione.offset == ImportoRiscosso.end()
              && FirstReserved == DataRiscossione.end());

} // namespace VisitaExtraField

struct TVisitaExtra {
    static constexpr int Size = 256;
    std::array<char, Size> bytes{};

    QString get(FieldSpec f) const { return TextField::read(bytes.data(), f); }
    void set(FieldSpec f, const QString &text) { TextField::write(bytes.data(), f, text); }
};

// Registro_Extra.pro in the program's folder.
QString registroExtraPath();
