#pragma once
#include "base/TextField.h"

#include <QString>

#include <array>

// What the program knows of a guest beyond Clienti.pro's fixed layout: one record of 1024 bytes
// per guest card in Clienti_Extra.pro, record n belonging to card n. Fields are length-prefixed
// Windows-1252 texts like the archive's; bytes no field names are reserved (room for the buyer's
// data and the VAT of the bill's lines), written zero and kept as found.
namespace ClienteExtraField {

// Residence: the state and the municipality's code; the card keeps its own ComuneRes and ProvRes
// texts (a foreign town is typed there).
constexpr FieldSpec StatoRes{0, 40};
constexpr FieldSpec CodStatoRes{41, 9};
constexpr FieldSpec CodComuneRes{51, 9};
// Bytes 61 to 1023 are reserved.
constexpr int FirstReserved = 61;

static_assert(CodStatoRes.offset == StatoRes.end() && CodComuneRes.offset == CodStatoRes.end()
              && FirstReserved == CodComuneRes.end());

} // namespace ClienteExtraField

struct TClienteExtra {
    static constexpr int Size = 1024;
    std::array<char, Size> bytes{};

    QString get(FieldSpec f) const { return TextField::read(bytes.data(), f); }
    void set(FieldSpec f, const QString &text) { TextField::write(bytes.data(), f, text); }
};

// Clienti_Extra.pro in the program's folder.
QString clientiExtraPath();
