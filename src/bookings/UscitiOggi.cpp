/*
 * Today's departures list on TDailyList, with a DeskMarks button, held as btnPartito, that takes
 * its label, letter and the F6 key from here.
 */
#include "bookings/UscitiOggi.h"

#include "bookings/DeskMarks.h"

TfrmUscitiOggi::TfrmUscitiOggi(QWidget *parent, ShowRecord show)
    : TDailyList(parent, DailyLists::Kind::DeparturesToday, QStringLiteral(" Clienti in partenza oggi"),
                 QStringLiteral("CLIENTI IN PARTENZA OGGI"), std::move(show))
{
    setObjectName(QStringLiteral("frmUscitiOggi"));
    // The desk: the guest chosen marked departed (F6).
    marks = new DeskMarks(this, QStringLiteral("btnPartito"), QStringLiteral("Partito (F6)"), u'P', Qt::Key_F6);
    btnPartito = marks->button();
}
