/*
 * The guest search screen. It builds its ten filters from GuestSearch's list and gets its records
 * from GuestSearch::searchSource. A pick either goes through the base class's usual handling or,
 * for a booking, reads the card with its companion record and keeps both for the caller.
 */
#include "guests/TrovaClienti.h"

#include "base/RecordFile.h"
#include "base/Text.h"
#include "guests/GuestSearch.h"
#include "output/ListReport.h"
#include "platform/CardArchive.h"
#include "platform/ListScreen.h"

namespace {

QList<TArchiveSearch::Filter> guestFilters()
{
    // These captions follow the order of GuestSearch::filters(). The loop pairs them by index, so
    // both lists must stay ten long and aligned.
    static const char *labels[] = {
        "Cognome:",           "Nome:",        "Codice fiscale:",       "Partita IVA:", "Tipologia camera:", "Formula:",
        "Servizi richiesti:", "Supplementi:", "Questioni in sospeso:", "Note:"};
    QList<TArchiveSearch::Filter> out;
    int i = 0;
    for (const auto &f : GuestSearch::filters())
        out.append({QLatin1String(f.control), QString::fromUtf8(labels[i++]), f.field});
    return out;
}

} // namespace

TfrmTrovaClienti::TfrmTrovaClienti(QWidget *parent, ShowRecord show)
    : TArchiveSearch(parent, QStringLiteral(" Trova clienti in archivio"), QStringLiteral("TROVA CLIENTI"),
                     guestFilters(), 2600, std::move(show))
{
    setObjectName(QStringLiteral("frmTrovaClienti"));
    // Each filter is looked up by the control name that guestFilters passed in, so the names here
    // must match GuestSearch's entries.
    txtCognome = filter(QStringLiteral("txtCognome"));
    txtNome = filter(QStringLiteral("txtNome"));
    txtCodFisc = filter(QStringLiteral("txtCodFisc"));
    txtIva = filter(QStringLiteral("txtIva"));
    txtTipologia = filter(QStringLiteral("txtTipologia"));
    txtFormula = filter(QStringLiteral("txtFormula"));
    txtServizi = filter(QStringLiteral("txtServizi"));
    txtSupplementi = filter(QStringLiteral("txtSupplementi"));
    txtQuestioni = filter(QStringLiteral("txtQuestioni"));
    txtNote = filter(QStringLiteral("txtNote"));
    list->setPrintTitle(QStringLiteral("Riepilogo clienti in archivio"), ListReportPrinter());
}

RecordList::Source TfrmTrovaClienti::source(const RecordList::SearchFilters &filters) const
{
    return GuestSearch::searchSource(filters);
}

void TfrmTrovaClienti::take(qint64 n)
{
    // The marker from memory() decides what a pick means. Any value other than "clienti" or
    // "registro" makes the pick do nothing.
    const QString marker = Text::trimmed(memory());
    if (marker == QLatin1String("clienti")) {
        TArchiveSearch::take(n);
    } else if (marker == QLatin1String("registro")) {
        // A card that cannot be read brings nothing, without a message.
        TCliente guest;
        TClienteExtra extra;
        // The card and its companion record are read in one read-only archive run. The picked
        // state changes only when the run succeeds, so a failed read keeps the previous pick, or
        // none.
        if (CardArchive::run(
                clientiPath(), TCliente::Size, nullptr,
                [&](RecordFile &f) {
                    f.read(n, guest.bytes.data());
                    f.readCompanion(n, extra.bytes.data());
                },
                CardArchive::Access::Read, clientiExtraPath(), TClienteExtra::Size)) {
            m_guest = guest;
            m_guestExtra = extra;
            m_guestAt = n;
        }
    }
}
