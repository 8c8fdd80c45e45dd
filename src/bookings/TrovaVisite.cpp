/*
 * Searches the bookings in the archive on the shared TArchiveSearch screen. bookingFilters puts a
 * label on each filter BookingSearch declares, and the constructor picks up their edit boxes by
 * control name. source hands the chosen filters to BookingSearch, and take passes a booking on
 * only when memory() is "registro".
 */
#include "bookings/TrovaVisite.h"

#include "base/Text.h"
#include "bookings/BookingSearch.h"
#include "output/ListReport.h"
#include "platform/ListScreen.h"

namespace {

QList<TArchiveSearch::Filter> bookingFilters()
{
    // The i-th label goes with the i-th filter of BookingSearch::filters(), so the two must keep
    // the same order and the same count.
    static const char *labels[] = {
        "Data arrivo:", "Data partenza:",     "Cognome cliente:",  "Nome cliente:",      "Camera n.",
        "Cellulare:",   "Comune di nascita:", "Numero documento:", "Tariffa applicata:", "Supplementi:"};
    QList<TArchiveSearch::Filter> out;
    int i = 0;
    for (const auto &f : BookingSearch::filters())
        out.append({QLatin1String(f.control), QString::fromUtf8(labels[i++]), f.field});
    return out;
}

} // namespace

TfrmTrovaVisite::TfrmTrovaVisite(QWidget *parent, ShowRecord show)
    : TArchiveSearch(parent, QStringLiteral(" Trova prenotazioni in archivio"), QStringLiteral("TROVA PRENOTAZIONI"),
                     bookingFilters(), 1400, std::move(show))
{
    setObjectName(QStringLiteral("frmTrovaVisite"));
    txtDataEnt = filter(QStringLiteral("txtDataEnt"));
    txtDataUsc = filter(QStringLiteral("txtDataUsc"));
    txtCognome = filter(QStringLiteral("txtCognome"));
    txtNome = filter(QStringLiteral("txtNome"));
    txtCamera = filter(QStringLiteral("txtCamera"));
    txtCellulare = filter(QStringLiteral("txtCellulare"));
    txtComuneNasc = filter(QStringLiteral("txtComuneNasc"));
    txtNumDoc = filter(QStringLiteral("txtNumDoc"));
    txtTariffa = filter(QStringLiteral("txtTariffa"));
    txtSupplementi = filter(QStringLiteral("txtSupplementi"));
    list->setPrintTitle(QStringLiteral("Riepilogo prenotazioni in archivio"), ListReportPrinter());
}

RecordList::Source TfrmTrovaVisite::source(const RecordList::SearchFilters &filters) const
{
    return BookingSearch::source(filters);
}

void TfrmTrovaVisite::take(qint64 n)
{
    // memory() is trimmed before the comparison; for any other value a chosen booking is not
    // passed on.
    if (Text::trimmed(memory()) == QLatin1String("registro"))
        TArchiveSearch::take(n);
}
