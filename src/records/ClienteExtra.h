#pragma once
#include "base/TextField.h"

#include <QString>

#include <array>

// What the program knows of a guest beyond Clienti.pro's fixed layout: one record of 1024 bytes
// per guest card in Clienti_Extra.pro, record n belonging to card n. Fields are length-prefixed
// Windows-1252 texts like the archive's; bytes no field names are reserved, written zero and kept as found.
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
// Bill line n (1..30) as a quantity times a unit price: the quantity (whole units, blank: 1),
// the unit price as the bill writes amounts (blank: the line was typed as an amount), and for a
// line of the stay its nights from the line's date (its period on the invoice; blank: none).
// The line's amount in Clienti.pro stays the total, so older readers see the same money.
constexpr FieldSpec Quantita(int n) { return {448 + 4 * (n - 1), 3}; }
constexpr FieldSpec PrezzoUnitario(int n) { return {568 + 8 * (n - 1), 7}; }
constexpr FieldSpec Notti(int n) { return {808 + 3 * (n - 1), 2}; }
// The day the bill was paid in full ("Saldato"), yyyyMMdd; blank: not yet.
constexpr FieldSpec Saldato{898, 8};
// The company as the buyer: its own tax code and registered office, which an invoice to a company
// takes instead of the guest's own (the street with its house number; a foreign office has its
// town typed and the country's two letters).
constexpr FieldSpec CodFiscSocieta{907, 16};
constexpr FieldSpec ViaSocieta{924, 50};
constexpr FieldSpec CapSocieta{975, 5};
constexpr FieldSpec ComuneSocieta{981, 35};
constexpr FieldSpec ProvSocieta{1017, 2};
constexpr FieldSpec NazioneSocieta{1020, 2};
// Byte 1023 is reserved.
constexpr int FirstReserved = 1023;

static_assert(CodStatoRes.offset == StatoRes.end() && CodComuneRes.offset == CodStatoRes.end()
              && Denominazione.offset == CodComuneRes.end() && IdPaese.offset == Denominazione.end()
              && IdCodice.offset == IdPaese.end() && CodiceDestinatario.offset == IdCodice.end()
              && Pec.offset == CodiceDestinatario.end() && Iva(1).offset == Pec.end()
              && ModalitaPagamento.offset == Iva(30).end() && Quantita(1).offset == ModalitaPagamento.end()
              && PrezzoUnitario(1).offset == Quantita(30).end() && Notti(1).offset == PrezzoUnitario(30).end()
              && Saldato.offset == Notti(30).end() && CodFiscSocieta.offset == Saldato.end()
              && ViaSocieta.offset == CodFiscSocieta.end() && CapSocieta.offset == ViaSocieta.end()
              && ComuneSocieta.offset == CapSocieta.end() && ProvSocieta.offset == ComuneSocieta.end()
              && NazioneSocieta.offset == ProvSocieta.end() && NazioneSocieta.end() == FirstReserved);

} // namespace ClienteExtraField

struct TClienteExtra {
    static constexpr int Size = 1024;
    std::array<char, Size> bytes{};

    QString get(FieldSpec f) const { return TextField::read(bytes.data(), f); }
    void set(FieldSpec f, const QString &text) { TextField::write(bytes.data(), f, text); }
};

// Clienti_Extra.pro in the program's folder.
QString clientiExtraPath();
