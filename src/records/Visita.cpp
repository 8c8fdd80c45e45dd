/*
 * Binds the booking card's controls to Registro.pro's fields, reads and writes the cancellation
 * flag through FlagText, and gives the register's path in the program's folder. The binding list
 * is built once and handed out by reference, so callers walk the same vector on every call.
 */
#include "records/Visita.h"

#include "base/FlagText.h"

#include "base/ProgramFolder.h"

namespace VisitaField {

// The list follows the fields' offsets in the record; Disdetta is left out and goes only through
// disdetta() and setDisdetta().
const std::vector<Binding> &textFields()
{
    // A function-local static is built on the first call only, and the reference returned stays
    // valid for the whole run.
    static const std::vector<Binding> list = {
        // clang-format off
        {DataEnt, QStringLiteral("txtDataEnt")},
        {OraEnt, QStringLiteral("txtOraEnt")},
        {Camera, QStringLiteral("txtCamera")},
        {Adulti, QStringLiteral("txtAdulti")},
        {Bambini, QStringLiteral("txtBambini")},
        {Giorni, QStringLiteral("txtGiorni")},
        {Cellulare, QStringLiteral("txtCellulare")},
        {Cognome, QStringLiteral("txtCognome")},
        {Nome, QStringLiteral("txtNome")},
        {Tipo, QStringLiteral("txtTipo")},
        {CodTipo, QStringLiteral("txtCodTipo")},
        {Sesso, QStringLiteral("txtSesso")},
        {CodSesso, QStringLiteral("txtCodSesso")},
        {DataNasc, QStringLiteral("txtDataNasc")},
        {ComuneNasc, QStringLiteral("txtComuneNasc")},
        {CodComuneNasc, QStringLiteral("txtCodComuneNasc")},
        {ProvNasc, QStringLiteral("txtProvNasc")},
        {StatoNasc, QStringLiteral("txtStatoNasc")},
        {CodStatoNasc, QStringLiteral("txtCodStatoNasc")},
        {TipoDoc, QStringLiteral("txtTipoDoc")},
        {CodTipoDoc, QStringLiteral("txtCodTipoDoc")},
        {NumDoc, QStringLiteral("txtNumDoc")},
        {LuogoRil, QStringLiteral("txtLuogoRil")},
        {CodLuogoRil, QStringLiteral("txtCodLuogoRil")},
        {Cittadinanza, QStringLiteral("txtCittadinanza")},
        {CodCittadinanza, QStringLiteral("txtCodCittadinanza")},
        {Email, QStringLiteral("txtEmail")},
        {DataUsc, QStringLiteral("txtDataUsc")},
        {OraUsc, QStringLiteral("txtOraUsc")},
        {Tariffa, QStringLiteral("txtTariffa")},
        {Supplementi, QStringLiteral("txtSupplementi")},
        // clang-format on
    };
    return list;
}

} // namespace VisitaField

// An empty optional keeps a flag that is neither answer apart from both, so a card can leave its
// box as it was.
std::optional<bool> TVisita::disdetta() const { return FlagText::parse(get(VisitaField::Disdetta)); }

// Only the two answers can be written here; a flag with no answer, once overwritten, cannot be
// restored through this call.
void TVisita::setDisdetta(bool cancelled) { set(VisitaField::Disdetta, FlagText::of(cancelled)); }

QString registroPath() { return ProgramFolder::file(QStringLiteral("Registro.pro")); }
