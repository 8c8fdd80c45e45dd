/*
 * Builds a daily list screen that fixes today's date when it is created. It uses that date for the
 * print title and passes it, with the kind, to DailyLists::source.
 */
#include "bookings/DailyListScreen.h"

#include "output/ListReport.h"
#include "platform/Clock.h"
#include "platform/ListScreen.h"

TDailyList::TDailyList(QWidget *parent, DailyLists::Kind kind, const QString &caption, const QString &banner,
                       ShowRecord show)
    : TArchiveList(parent, caption, banner, 1400, std::move(show)), m_kind(kind), m_today(Clock::today())
{
    list->setPrintTitle(DailyLists::printTitle(kind, m_today), ListReportPrinter());
}

RecordList::Source TDailyList::source() const { return DailyLists::source(m_kind, m_today); }
