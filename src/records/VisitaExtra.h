#pragma once
#include "base/TextField.h"

#include <QString>

#include <array>

// What the program knows of a booking beyond Registro.pro's fixed layout: one record of 256
// bytes per booking in Registro_Extra.pro, record n belonging to booking n. Fields are
// length-prefixed Windows-1252 texts like the register's; a field's unused bytes are zero, and
// a record written by an older program reads its newer fields as blank.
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
// The regional survey's values of the stay (their list's two-digit index, blank: not given): the
// kind of tourism, the means of transport, the booking channel.
constexpr FieldSpec TipoTurismo{156, 2};
constexpr FieldSpec MezzoTrasporto{159, 2};
constexpr FieldSpec CanalePrenotazione{162, 2};
// The guest at the desk: blank expected, "A" arrived (in the house), "P" departed; with the time
// it happened, yyyyMMddhhmm.
constexpr FieldSpec StatoArrivo{165, 1};
constexpr FieldSpec OraStato{167, 12};
// The identity checked in person: how ("P" in person, "V" by a video call at the entrance), by
// whom (the operator's name), when (yyyyMMddhhmm).
constexpr FieldSpec IdentitaModo{180, 1};
constexpr FieldSpec IdentitaOperatore{182, 20};
constexpr FieldSpec IdentitaQuando{203, 12};
// The police report sent through the portal's web service: the outcome ("A" accepted, "R"
// refused, "I" outcome unknown), when (yyyyMMddhhmm), the fingerprint of the line sent and of the
// account's user name (FNV-1a, 32 bits, eight hexadecimal digits).
constexpr FieldSpec InvioEsito{216, 1};
constexpr FieldSpec InvioQuando{218, 12};
constexpr FieldSpec InvioImpronta{231, 8};
constexpr FieldSpec InvioConto{240, 8};
// The agency's reservation this booking took in (its position in Calendari_Esterni.pro, blank:
// none).
constexpr FieldSpec PosEsterna{249, 6};
// Every byte of the record has its field.
constexpr int FirstReserved = 256;

static_assert(CodStatoRes.offset == StatoRes.end() && ComuneRes.offset == CodStatoRes.end()
              && CodComuneRes.offset == ComuneRes.end() && ProvRes.offset == CodComuneRes.end()
              && PosCapo.offset == ProvRes.end() && PosCliente.offset == PosCapo.end()
              && EsenzioneImposta.offset == PosCliente.end() && RiscossioneImposta.offset == EsenzioneImposta.end()
              && ImportoRiscosso.offset == RiscossioneImposta.end() && DataRiscossione.offset == ImportoRiscosso.end()
              && TipoTurismo.offset == DataRiscossione.end() && MezzoTrasporto.offset == TipoTurismo.end()
              && CanalePrenotazione.offset == MezzoTrasporto.end() && StatoArrivo.offset == CanalePrenotazione.end()
              && OraStato.offset == StatoArrivo.end() && IdentitaModo.offset == OraStato.end()
              && IdentitaOperatore.offset == IdentitaModo.end() && IdentitaQuando.offset == IdentitaOperatore.end()
              && InvioEsito.offset == IdentitaQuando.end() && InvioQuando.offset == InvioEsito.end()
              && InvioImpronta.offset == InvioQuando.end() && InvioConto.offset == InvioImpronta.end()
              && PosEsterna.offset == InvioConto.end() && FirstReserved == PosEsterna.end());

} // namespace VisitaExtraField

struct TVisitaExtra {
    static constexpr int Size = 256;
    std::array<char, Size> bytes{};

    QString get(FieldSpec f) const { return TextField::read(bytes.data(), f); }
    void set(FieldSpec f, const QString &text) { TextField::write(bytes.data(), f, text); }
};

// Registro_Extra.pro in the program's folder.
QString registroExtraPath();
