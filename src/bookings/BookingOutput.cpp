/*
 * Builds the printable summary sheet of one booking and the column list for booking grids.
 * printValues turns the booking's fields into sixteen text lines, and print lays those lines out
 * twice on one portrait page, the guest's copy at the top and the house's copy 108 units lower,
 * with a cut line between them. columns returns one static list that is built once and shared by
 * every caller.
 */
#include "bookings/BookingOutput.h"

#include "base/Text.h"
#include "output/FormPrint.h"

namespace BookingOutput {

using namespace Report;
using namespace FormPrint;

QStringList printValues(const FieldText &booking)
{
    namespace F = VisitaField;
    // Every value is read through the FieldText callable and trimmed, so padding stored in a field
    // never reaches the sheet.
    auto v = [&](FieldSpec f) { return Text::trimmed(booking(f)); };
    const QString sep = QStringLiteral("   -   ");
    // Line n is printed beside captions[n - 1] in print, so the order here must match that caption
    // table. The first four lines join several fields with sep, for example the arrival date and
    // the arrival time on one line.
    return {
        QStringLiteral("Data: ") + v(F::DataEnt) + sep + QStringLiteral("Ora: ") + v(F::OraEnt),
        QStringLiteral("Data: ") + v(F::DataUsc) + sep + QStringLiteral("Ora: ") + v(F::OraUsc),
        v(F::Camera) + sep + QStringLiteral("Adulti: ") + v(F::Adulti) + sep + QStringLiteral("Bambini: ")
            + v(F::Bambini) + sep + QStringLiteral("Giorni: ") + v(F::Giorni),
        v(F::Cognome) + QLatin1Char(' ') + v(F::Nome) + sep + QStringLiteral("Sesso: ") + v(F::Sesso),
        v(F::Cellulare),
        v(F::Tipo),
        v(F::DataNasc),
        v(F::ComuneNasc),
        v(F::StatoNasc),
        v(F::Cittadinanza),
        v(F::TipoDoc),
        v(F::NumDoc),
        v(F::LuogoRil),
        v(F::Email),
        v(F::Tariffa),
        v(F::Supplementi),
    };
}

Report::Document print(const FieldText &booking, bool cancelled, const QDateTime &when)
{
    // There are sixteen captions, one for each line of printValues. Adding a line means changing
    // this table, printValues and the loop bound below together.
    static const char *const captions[16] = {
        "Arrivo:",
        "Partenza:",
        "Camera:",
        "Cognome e nome Cliente:",
        "Cellulare:",
        "Tipo di alloggiato:",
        "Data di nascita:",
        "Comune di nascita:",
        "Stato di nascita:",
        "Cittadinanza:",
        "Tipo documento:",
        "Numero documento:",
        "Luogo di rilascio:",
        "E-mail Cliente:",
        "Tariffa applicata:",
        "Supplementi:",
    };
    const QStringList values = printValues(booking);
    Band *page = nullptr;
    // portraitPage points page at the band that takes the items. page is then used below without a
    // null check, so it relies on that call having set it.
    Document doc = portraitPage(QStringLiteral("Scheda riepilogativa arrivo e partenza cliente"), page);
    const struct {
        double offset;
        const char *suffix;
        const char *tag;
    } copies[2] = {{0, "Cliente", "COPIA PER CLIENTE"}, {108, "Struttura", "COPIA PER STRUTTURA RICETTIVA"}};
    for (const auto &copy : copies) {
        const QString s = QString::fromLatin1(copy.suffix);
        const double o = copy.offset;
        centredBar(*page, QStringLiteral("Titolo") + s, QRectF(1, 1 + o, 188, 5.8),
                   QStringLiteral("SCHEDA RIEPILOGATIVA ARRIVO E PARTENZA CLIENTE"), 9, LightSteelBlue);
        // The rows are 5 apart, starting at 7 + o, so row 16 lies at 82 + o. That is above the tag
        // bar at 89 + o.
        for (int n = 1; n <= 16; ++n)
            fieldRow(*page, s + two(n), 7 + o + 5 * (n - 1), QString::fromUtf8(captions[n - 1]), values.at(n - 1));
        page->addLine(QStringLiteral("Divisore") + s, 42, 7 + o, 0, 79.6);
        centredBar(*page, QStringLiteral("Copia") + s, QRectF(109, 89 + o, 80, 5.8), QString::fromLatin1(copy.tag), 9,
                   LightSteelBlue);
        // A cancelled booking says so on the guest's copy and on the house's, beside the tag.
        if (cancelled) {
            // This mark takes the left half of the tag bar's row, x 1 to 81, while the tag sits at
            // x 109 to 189.
            Item &mark = centredBar(*page, QStringLiteral("Disdetta") + s, QRectF(1, 89 + o, 80, 5.8),
                                    QStringLiteral("PRENOTAZIONE DISDETTA"), 9, NoColour);
            mark.font.bold = true;
            mark.framed = true;
        }
    }
    // The first copy ends with its tag bar at 94.8, and the second copy's title starts at 109. The
    // cut line at 102 falls between them.
    page->addLine(QStringLiteral("Taglio"), 0, 102, 190, 0);
    footer(*page, 270, when);
    return doc;
}

// The list is a function-local static, so it is built on first use and the returned reference
// stays valid for the rest of the program.
const QList<RecordGridModel::Column> &columns()
{
    namespace F = VisitaField;
    // clang-format off
    static const QList<RecordGridModel::Column> columns = {
        {QStringLiteral("Data arrivo"), F::DataEnt, QStringLiteral("Data arrivo"), 180, false},
        {QStringLiteral("Ora arrivo"), F::OraEnt, QStringLiteral("Ora arrivo"), 180, true},
        {QStringLiteral("Data partenza"), F::DataUsc, QStringLiteral("Data partenza"), 180, true},
        {QStringLiteral("Ora partenza"), F::OraUsc, QStringLiteral("Ora partenza"), 180, false},
        {QStringLiteral("Giorni"), F::Giorni, QStringLiteral("Giorni"), 150, false},
        {QStringLiteral("Camera"), F::Camera, QStringLiteral("Camera"), 200, false},
        {QStringLiteral("Adulti"), F::Adulti, QStringLiteral("Adulti"), 150, false},
        {QStringLiteral("Bambini"), F::Bambini, QStringLiteral("Bambini"), 150, false},
        {QStringLiteral("Cognome cliente"), F::Cognome, QStringLiteral("Cognome cliente"), 250, false},
        {QStringLiteral("Nome cliente"), F::Nome, QStringLiteral("Nome cliente"), 250, true},
        {QStringLiteral("Sesso"), F::Sesso, QStringLiteral("Sesso"), 120, true},
        {QStringLiteral("Cellulare"), F::Cellulare, QStringLiteral("Cellulare"), 180, false},
        {QStringLiteral("Tipo di alloggiato"), F::Tipo, QStringLiteral("Tipo di alloggiato"), 200, false},
        {QStringLiteral("Data nascita"), F::DataNasc, QStringLiteral("Data di nascita"), 200, true},
        {QStringLiteral("Comune nascita"), F::ComuneNasc, QStringLiteral("Comune di nascita"), 250, true},
        {QStringLiteral("Prov."), F::ProvNasc, QStringLiteral("Prov."), 100, true},
        {QStringLiteral("Stato nascita"), F::StatoNasc, QStringLiteral("Stato di nascita"), 250, true},
        {QStringLiteral("Tipo documento"), F::TipoDoc, QStringLiteral("Tipo documento"), 250, true},
        {QStringLiteral("Numero documento"), F::NumDoc, QStringLiteral("Numero documento"), 250, true},
        {QStringLiteral("Luogo di rilascio"), F::LuogoRil, QStringLiteral("Luogo di rilascio"), 250, true},
        {QStringLiteral("Cittadinanza"), F::Cittadinanza, QStringLiteral("Cittadinanza"), 250, true},
        {QStringLiteral("E-mail"), F::Email, QStringLiteral("Email"), 250, true},
        {QStringLiteral("Tariffa applicata"), F::Tariffa, QStringLiteral("Tariffa applicata"), 250, true},
        {QStringLiteral("Supplemento"), F::Supplementi, QStringLiteral("Supplementi"), 250, true},
        {QStringLiteral("Disdetta"), F::Disdetta, QStringLiteral("Disdetta"), 100, true},
    };
    // clang-format on
    return columns;
}

} // namespace BookingOutput
