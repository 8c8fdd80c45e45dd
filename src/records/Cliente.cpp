/*
 * Lists each Clienti.pro text field with the card control bound to it, and turns the Segnala flag
 * to and from its stored text. The list is built once: the 44 named fields in record order, then
 * the 30 bill dates, 30 descriptions and 30 amounts, then the three attachment names and their
 * descriptions, 140 entries in all. Segnala stays out of the list and is read and written only
 * through segnala and setSegnala.
 */
#include "records/Cliente.h"

#include "base/FlagText.h"
#include "base/ProgramFolder.h"

namespace ClienteField {

const std::vector<Binding> &textFields()
{
    // The lambda runs on the first call only; every later call returns the same vector by
    // reference.
    static const std::vector<Binding> list = [] {
        std::vector<Binding> v = {
            // clang-format off
            {Cognome, QStringLiteral("txtCognome")},
            {Nome, QStringLiteral("txtNome")},
            {Sesso, QStringLiteral("txtSesso")},
            {CodSesso, QStringLiteral("txtCodSesso")},
            {CodFisc, QStringLiteral("txtCodFisc")},
            {Tipo, QStringLiteral("txtTipo")},
            {CodTipo, QStringLiteral("txtCodTipo")},
            {DataNasc, QStringLiteral("txtDataNasc")},
            {ComuneNasc, QStringLiteral("txtComuneNasc")},
            {CodComuneNasc, QStringLiteral("txtCodComuneNasc")},
            {ProvNasc, QStringLiteral("txtProvNasc")},
            {StatoNasc, QStringLiteral("txtStatoNasc")},
            {CodStatoNasc, QStringLiteral("txtCodStatoNasc")},
            {Cittadinanza, QStringLiteral("txtCittadinanza")},
            {CodCittadinanza, QStringLiteral("txtCodCittadinanza")},
            {Via, QStringLiteral("txtVia")},
            {Cap, QStringLiteral("txtCap")},
            {ComuneRes, QStringLiteral("txtComuneRes")},
            {ProvRes, QStringLiteral("txtProvRes")},
            {Iva, QStringLiteral("txtIva")},
            {TipoDoc, QStringLiteral("txtTipoDoc")},
            {CodTipoDoc, QStringLiteral("txtCodTipoDoc")},
            {NumDoc, QStringLiteral("txtNumDoc")},
            {LuogoRil, QStringLiteral("txtLuogoRil")},
            {CodLuogoRil, QStringLiteral("txtCodLuogoRil")},
            {DataRil, QStringLiteral("txtDataRil")},
            {DataSca, QStringLiteral("txtDataSca")},
            {TelCasa, QStringLiteral("txtTelCasa")},
            {TelUff, QStringLiteral("txtTelUff")},
            {Cellulare, QStringLiteral("txtCellulare")},
            {Fax, QStringLiteral("txtFax")},
            {Email, QStringLiteral("txtEmail")},
            {Carta, QStringLiteral("txtCarta")},
            {ScadeCarta, QStringLiteral("txtScadeCarta")},
            {Iban, QStringLiteral("txtIban")},
            {Intestatario, QStringLiteral("txtIntestatario")},
            {Tariffa, QStringLiteral("txtTariffa")},
            {Tipologia, QStringLiteral("txtTipologia")},
            {Formula, QStringLiteral("txtFormula")},
            {Supplementi, QStringLiteral("txtSupplementi")},
            {Servizi, QStringLiteral("txtServizi")},
            {Note, QStringLiteral("txtNote")},
            {Questioni, QStringLiteral("txtQuestioni")},
            {Acconto, QStringLiteral("txtAcconto")},
            // clang-format on
        };
        for (int i = 1; i <= 30; ++i)
            v.push_back({Data(i), QStringLiteral("txtData%1").arg(i, 2, 10, QLatin1Char('0'))});
        for (int i = 1; i <= 30; ++i)
            v.push_back({Desc(i), QStringLiteral("txtDesc%1").arg(i, 2, 10, QLatin1Char('0'))});
        for (int i = 1; i <= 30; ++i)
            v.push_back({Prezzo(i), QStringLiteral("txtPrezzo%1").arg(i, 2, 10, QLatin1Char('0'))});
        // Attachments are bound to labels, "lblFile01" to "lblFile03" and "lblDesc01" to
        // "lblDesc03", not to text fields.
        for (int i = 1; i <= 3; ++i)
            v.push_back({File(i), QStringLiteral("lblFile%1").arg(i, 2, 10, QLatin1Char('0'))});
        for (int i = 1; i <= 3; ++i)
            v.push_back({DescFile(i), QStringLiteral("lblDesc%1").arg(i, 2, 10, QLatin1Char('0'))});
        return v;
    }();
    return list;
}

} // namespace ClienteField

// Parsing goes through FlagText, so the card's flag follows the same text rules as the other
// flags.
std::optional<bool> TCliente::segnala() const { return FlagText::parse(get(ClienteField::Segnala)); }

// Writes FlagText's text for on or off into the two bytes of Segnala.
void TCliente::setSegnala(bool on) { set(ClienteField::Segnala, FlagText::of(on)); }

// The path is resolved through ProgramFolder, so it follows wherever the program's folder is.
QString clientiPath() { return ProgramFolder::file(QStringLiteral("Clienti.pro")); }
