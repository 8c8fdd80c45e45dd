/*
 * A daily list screen of the guests arriving from tomorrow onward, a TDailyList given the
 * future-arrivals kind and its two titles.
 */
#include "bookings/ArriviFuturi.h"

TfrmArriviFuturi::TfrmArriviFuturi(QWidget *parent, ShowRecord show)
    : TDailyList(parent, DailyLists::Kind::FutureArrivals, QStringLiteral(" Clienti in arrivo da domani in poi"),
                 QStringLiteral("CLIENTI IN ARRIVO DA DOMANI IN POI"), std::move(show))
{
    setObjectName(QStringLiteral("frmArriviFuturi"));
}
