/*
 * Builds the guest card's one-page printed form and the column list of the guest archive grid,
 * both from ClienteField specs. print reads each of thirty fields through the caller's FieldText
 * function, so it prints whatever that function returns. columns is built once and handed out by
 * reference.
 */
#include "guests/GuestOutput.h"

#include "base/Text.h"
#include "output/FormPrint.h"

namespace GuestOutput {

using namespace Report;
using namespace FormPrint;

Report::Document print(const FieldText &card, const QDateTime &when)
{
    namespace F = ClienteField;
    // clang-format off
    const struct { const char *caption; FieldSpec field; } rows[30] = {
        {"Cognome:", F::Cognome}, {"Nome:", F::Nome}, {"Tipo di alloggiato:", F::Tipo},
        {"Codice fiscale:", F::CodFisc}, {"Data nascita:", F::DataNasc}, {"Comune nascita:", F::ComuneNasc},
        {"Stato nascita:", F::StatoNasc}, {"Cittadinanza:", F::Cittadinanza}, {"Via e numero civico:", F::Via},
        {"CAP:", F::Cap}, {"Comune residenza:", F::ComuneRes}, {"Prov.", F::ProvRes}, {"Partita IVA:", F::Iva},
        {"Tipo documento:", F::TipoDoc}, {"Numero documento:", F::NumDoc}, {"Luogo rilascio:", F::LuogoRil},
        {"Data rilascio:", F::DataRil}, {"Data scadenza:", F::DataSca}, {"Tel. casa:", F::TelCasa},
        {"Tel. ufficio:", F::TelUff}, {"Cellulare:", F::Cellulare}, {"Fax:", F::Fax}, {"Email:", F::Email},
        {"Tariffa applicata:", F::Tariffa}, {"Tipologia camera:", F::Tipologia}, {"Formula:", F::Formula},
        {"Supplementi:", F::Supplementi}, {"Servizi richiesti:", F::Servizi}, {"Note:", F::Note},
        {"Questioni in sospeso:", F::Questioni},
    };
    // clang-format on
    Band *page = nullptr;
    // portraitPage sets `page` to the band the rows are drawn on. It must run before any use of
    // *page, which starts null.
    Document doc = portraitPage(QStringLiteral("Scheda anagrafica del cliente"), page);
    centredBar(*page, QStringLiteral("Titolo"), QRectF(1, 1, 188, 5.8), QStringLiteral("SCHEDA ANAGRAFICA DEL CLIENTE"),
               9, LightSteelBlue);
    // Row n starts 5 units below row n - 1, beginning at 7: row 1 is at 7 and row 30 at 7 + 5 * 29
    // = 152. Values are trimmed so leading and trailing spaces of a field do not print.
    for (int n = 1; n <= 30; ++n)
        fieldRow(*page, two(n), 7 + 5 * (n - 1), QString::fromUtf8(rows[n - 1].caption),
                 Text::trimmed(card(rows[n - 1].field)));
    page->addLine(QStringLiteral("Divisore"), 42, 7, 0, 149.6);
    // The footer sits at 160, below the last row, which starts at 152 and ends at 157.
    footer(*page, 160, when);
    return doc;
}

// The list is built on the first call and shared by every later caller. It holds 25 columns: the
// printed card's thirty rows minus the five identity-document fields (type, number, place, issue
// and expiry date). The export screen shows each width at 7/10, so 250 appears as 175.
const QList<RecordGridModel::Column> &columns()
{
    namespace F = ClienteField;
    // clang-format off
    static const QList<RecordGridModel::Column> columns = {
        {QStringLiteral("Cognome"), F::Cognome, QStringLiteral("Cognome"), 250, false},
        {QStringLiteral("Nome"), F::Nome, QStringLiteral("Nome"), 250, false},
        {QStringLiteral("Tipo di alloggiato"), F::Tipo, QStringLiteral("Tipo di alloggiato"), 250, false},
        {QStringLiteral("Codice fiscale"), F::CodFisc, QStringLiteral("Codice fiscale"), 200, false},
        {QStringLiteral("Data nascita"), F::DataNasc, QStringLiteral("Data nascita"), 150, false},
        {QStringLiteral("Comune nascita"), F::ComuneNasc, QStringLiteral("Comune nascita"), 250, true},
        {QStringLiteral("Stato nascita"), F::StatoNasc, QStringLiteral("Stato nascita"), 250, false},
        {QStringLiteral("Cittadinanza"), F::Cittadinanza, QStringLiteral("Cittadinanza"), 250, false},
        {QStringLiteral("Via e numero civico"), F::Via, QStringLiteral("Via e numero civico"), 250, false},
        {QStringLiteral("CAP"), F::Cap, QStringLiteral("CAP"), 80, false},
        {QStringLiteral("Comune residenza"), F::ComuneRes, QStringLiteral("Comune di residenza"), 250, true},
        {QStringLiteral("Prov."), F::ProvRes, QStringLiteral("Prov."), 60, false},
        {QStringLiteral("Partita IVA"), F::Iva, QStringLiteral("Partita IVA"), 200, false},
        {QStringLiteral("Tel. casa"), F::TelCasa, QStringLiteral("Tel. casa"), 200, false},
        {QStringLiteral("Tel. ufficio"), F::TelUff, QStringLiteral("Tel. ufficio"), 200, true},
        {QStringLiteral("Cellulare"), F::Cellulare, QStringLiteral("Cellulare"), 200, false},
        {QStringLiteral("Fax"), F::Fax, QStringLiteral("Fax"), 200, true},
        {QStringLiteral("E-mail"), F::Email, QStringLiteral("E-mail"), 250, true},
        {QStringLiteral("Tariffa applicata"), F::Tariffa, QStringLiteral("Tariffa applicata"), 250, true},
        {QStringLiteral("Tipologia camera"), F::Tipologia, QStringLiteral("Tipologia camera"), 250, true},
        {QStringLiteral("Formula"), F::Formula, QStringLiteral("Formula"), 250, false},
        {QStringLiteral("Supplementi"), F::Supplementi, QStringLiteral("Supplementi"), 280, true},
        {QStringLiteral("Servizi richiesti"), F::Servizi, QStringLiteral("Servizi richiesti"), 300, true},
        {QStringLiteral("Note"), F::Note, QStringLiteral("Note"), 300, true},
        {QStringLiteral("Questioni in sospeso"), F::Questioni, QStringLiteral("Questioni in sospeso"), 300, true},
    };
    // clang-format on
    return columns;
}

} // namespace GuestOutput
