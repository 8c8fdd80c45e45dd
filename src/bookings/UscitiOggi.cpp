#include "bookings/UscitiOggi.h"

TfrmUscitiOggi::TfrmUscitiOggi(QWidget *parent, ShowRecord show)
    : TDailyList(parent, DailyLists::Kind::DeparturesToday, QStringLiteral(" Clienti in partenza oggi"),
                 QStringLiteral("CLIENTI IN PARTENZA OGGI"), std::move(show))
{
    setObjectName(QStringLiteral("frmUscitiOggi"));
}
