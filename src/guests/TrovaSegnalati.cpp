/*
 * The flagged-guest list: a TArchiveList fed by GuestSearch::flaggedSource, whose printed summary
 * carries its own title.
 */
#include "guests/TrovaSegnalati.h"

#include "guests/GuestSearch.h"
#include "output/ListReport.h"
#include "platform/ListScreen.h"

TfrmTrovaSegnalati::TfrmTrovaSegnalati(QWidget *parent, ShowRecord show)
    : TArchiveList(parent, QStringLiteral(" Riepilogo clienti segnalati"), QStringLiteral("CLIENTI SEGNALATI"), 2650,
                   std::move(show))
{
    setObjectName(QStringLiteral("frmTrovaSegnalati"));
    list->setPrintTitle(QStringLiteral("Riepilogi clienti segnalati"), ListReportPrinter());
}

RecordList::Source TfrmTrovaSegnalati::source() const { return GuestSearch::flaggedSource(); }
