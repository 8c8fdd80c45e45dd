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
// The guest as a buyer, for electronic invoices: the company's name (empty for a person, who is
// the card's surname and name), the VAT number with its country, the exchange system's recipient
// code (seven characters) or a certified e-mail address (PEC). The tax code and the fiscal
// address are the card's own fields.
constexpr FieldSpec Denominazione{61, 80};
constexpr FieldSpec IdPaese{142, 2};
constexpr FieldSpec IdCodice{145, 28};
constexpr FieldSpec CodiceDestinatario{174, 7};
constexpr FieldSpec Pec{182, 80};
// The VAT of bill line n (1..30): a rate ("22", "10", "5", "4") or, for a line outside VAT, its
// nature code ("N1" ... "N7", "N2.2", ...); blank: the structure's default rate.
constexpr FieldSpec Iva(int n) { return {263 + 6 * (n - 1), 5}; }
// The way the bill is paid, as the invoice writes it ("MP01" cash, "MP08" card, "MP05" bank
// transfer ...); blank: the way of the last invoice issued.
constexpr FieldSpec ModalitaPagamento{443, 4};
// Bytes 448 to 1023 are reserved.
constexpr int FirstReserved = 448;

static_assert(CodStatoRes.offset == StatoRes.end() && CodComuneRes.offset == CodStatoRes.end()
              && Denominazione.offset == CodComuneRes.end() && IdPaese.offset == Denominazione.end()
              && IdCodice.offset == IdPaese.end() && CodiceDestinatario.offset == IdCodice.end()
              && Pec.offset == CodiceDestinatario.end() && Iva(1).offset == Pec.end()
              && ModalitaPagamento.offset == Iva(30).end() && ModalitaPagamento.end() == FirstReserved);

} // namespace ClienteExtraField

struct TClienteExtra {
    static constexpr int Size = 1024;
    std::array<char, Size> bytes{};

    QString get(FieldSpec f) const { return TextField::read(bytes.data(), f); }
    void set(FieldSpec f, const QString &text) { TextField::write(bytes.data(), f, text); }
};

// Clienti_Extra.pro in the program's folder.
QString clientiExtraPath();
