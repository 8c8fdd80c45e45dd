/*
 * Shows the room tableau: days across, rooms down, and each stay drawn as a bar in its room's row.
 * TfrmTableau owns the Occupancy::Plan read from the register, the structure's rooms and the
 * agencies' calendar file. showWindow asks Occupancy for the Window of m_days days from m_first
 * and hands the grid a pointer to m_plan along with that window. TableauGrid only paints,
 * hit-tests and reports double-clicks and hovers back through signals, which the form turns into
 * card, arrival and agency actions. Marking a stay, closing an arrival or a finished calendar
 * fetch all end in refresh, which rereads only while the window is visible.
 */
#include "bookings/Tableau.h"

#include "base/Dates.h"
#include "base/Formats.h"
#include "base/RecordFile.h"
#include "bookings/Arrivals.h"
#include "bookings/Arrivo.h"
#include "bookings/Conflitti.h"
#include "bookings/TableauReport.h"
#include "calendars/Calendari.h"
#include "calendars/Fetch.h"
#include "calendars/Settings.h"
#include "output/ListReport.h"
#include "platform/ArchiveList.h"
#include "platform/Calendario.h"
#include "platform/Clock.h"
#include "platform/ListScreen.h"
#include "platform/Messages.h"
#include "platform/Screen.h"
#include "platform/ScreenKit.h"
#include "records/Visita.h"
#include "report/ReportPrinter.h"
#include "structure/Struttura.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QToolTip>
#include <QVBoxLayout>

#include <array>

namespace {

// Report::Rgb is read as an ARGB value, so any alpha the report colours carry is kept.
QColor colour(Report::Rgb c) { return QColor::fromRgba(c); }

// Indexed by QDate::dayOfWeek() - 1, since Qt numbers Monday 1 through Sunday 7.
const std::array<const char *, 7> kWeekdays = {"lun", "mar", "mer", "gio", "ven", "sab", "dom"};

// In Qt's numbering Saturday is 6 and Sunday is 7.
bool weekend(const QDate &d) { return d.dayOfWeek() >= 6; }

// The bookings that no bar can show, listed as the daily lists are; a double-click brings one
// onto the card.
class TfrmTableauNonValide : public TArchiveList {
public:
    TfrmTableauNonValide(QWidget *parent, TfrmTableau::ShowBooking show)
        : TArchiveList(parent, QStringLiteral(" Prenotazioni con date non valide"),
                       QStringLiteral("PRENOTAZIONI CON DATE NON VALIDE"), 1000, std::move(show))
    {
        setObjectName(QStringLiteral("frmTableauNonValide"));
        list->setPrintTitle(QStringLiteral("Prenotazioni con date non valide"), ListReportPrinter());
    }

protected:
    // The list's rows come from Occupancy's source of bookings whose dates could not be placed on
    // a bar.
    RecordList::Source source() const override { return Occupancy::invalidSource(); }
};

} // namespace

// ---- TableauGrid ----

TableauGrid::TableauGrid(QWidget *parent) : QAbstractScrollArea(parent)
{
    ScreenKit::applyHouseStyle();
    // Move events then arrive with no button held, which the hover handling in mouseMoveEvent
    // depends on.
    viewport()->setMouseTracking(true);
    // paintEvent fills the whole viewport white before drawing, so Qt need not clear it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // One arrow step scrolls exactly one room row or one day column.
    verticalScrollBar()->setSingleStep(rowHeight);
    horizontalScrollBar()->setSingleStep(dayWidth);
}

// The plan is kept by pointer, so it must outlive this grid's painting; the form passes its own
// m_plan member. The hovered index is reset because stay indices of an earlier plan may name
// another bar in the new one.
void TableauGrid::setWindow(const Occupancy::Plan *plan, Occupancy::Window window, const QDate &today)
{
    m_plan = plan;
    m_window = std::move(window);
    m_today = today;
    m_hovered = -1;
    updateScrollBars();
    viewport()->update();
}

// The rows' area is the viewport less the day header above and the counts strip below; clamped to
// zero on a very small viewport.
int TableauGrid::bodyHeight() const { return qMax(0, viewport()->height() - headerHeight - countsHeight); }

void TableauGrid::updateScrollBars()
{
    const int rows = int(m_window.visible.size());
    // The range is the rows' full height less what fits: if rowHeight were 20, 30 rows in a
    // 400-pixel body would scroll from 0 to 200.
    verticalScrollBar()->setRange(0, qMax(0, rows * rowHeight - bodyHeight()));
    verticalScrollBar()->setPageStep(qMax(rowHeight, bodyHeight()));
    // The room column stays fixed at the left, so only the remaining width shows days.
    const int width = viewport()->width() - roomWidth;
    horizontalScrollBar()->setRange(0, qMax(0, m_window.days * dayWidth - width));
    horizontalScrollBar()->setPageStep(qMax(dayWidth, width));
}

void TableauGrid::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
}

// Painting reads the scroll bars' values directly, so scrolling needs only a repaint, not moved
// pixels.
void TableauGrid::scrollContentsBy(int, int) { viewport()->update(); }

// Maps a row and a day index of the window to viewport pixels: past the fixed room column and day
// header, minus the scroll offsets. The rectangle may lie outside the viewport.
QRect TableauGrid::cellRect(int room, int day) const
{
    return QRect(roomWidth + day * dayWidth - horizontalScrollBar()->value(),
                 headerHeight + room * rowHeight - verticalScrollBar()->value(), dayWidth, rowHeight);
}

// Returns -1 over the day header, the counts strip, the room column, or below the last row.
int TableauGrid::roomAt(const QPoint &p) const
{
    if (p.y() < headerHeight || p.y() >= headerHeight + bodyHeight() || p.x() < roomWidth)
        return -1;
    // Pixel to row: if headerHeight were 30 and rowHeight 20, with the bar scrolled to 40, y 75
    // gives (75 - 30 + 40) / 20 = 4.
    const int r = (p.y() - headerHeight + verticalScrollBar()->value()) / rowHeight;
    return r < int(m_window.visible.size()) ? r : -1;
}

// Unlike roomAt, y is not checked, so a point in the header or counts strip still yields its day
// column.
int TableauGrid::dayAt(const QPoint &p) const
{
    if (p.x() < roomWidth)
        return -1;
    const int d = (p.x() - roomWidth + horizontalScrollBar()->value()) / dayWidth;
    return d < m_window.days ? d : -1;
}

// Finds where a stay is drawn: its position k in its room's visible list selects lane[room][k],
// the sub-row inside the row. An index out of range, or a stay not in view, gives an empty
// rectangle.
QRect TableauGrid::barRect(qsizetype stay) const
{
    if (!m_plan || stay < 0 || stay >= qsizetype(m_plan->stays.size()))
        return QRect();
    const Occupancy::Stay &s = m_plan->stays[size_t(stay)];
    const auto &vis = m_window.visible[size_t(s.room)];
    for (size_t k = 0; k < vis.size(); ++k) {
        if (vis[k] != stay)
            continue;
        const qint64 from = m_window.first.toJulianDay();
        // The bar is cut to the window: a stay arriving before the first day starts at column 0
        // and one leaving after the last ends at days. The departure day is excluded, so arrival 3
        // and departure 5 span columns 3 and 4.
        const int a = int(qMax<qint64>(s.arrival - from, 0)), b = int(qMin<qint64>(s.departure - from, m_window.days));
        const QRect first = cellRect(s.room, a);
        const int lanes = m_window.lanes[size_t(s.room)];
        // The row height less 4 pixels of margin is shared evenly by its lanes: two lanes in a
        // 24-pixel row get 10 pixels each.
        const int laneHeight = (rowHeight - 4) / lanes;
        // The +1 and -2 leave a pixel on each side, so bars on neighbouring days stay apart.
        return QRect(first.left() + 1, first.top() + 2 + m_window.lane[size_t(s.room)][k] * laneHeight,
                     (b - a) * dayWidth - 2, laneHeight);
    }
    return QRect();
}

// Returns the index in m_plan->stays of the bar under a point, or -1.
qsizetype TableauGrid::stayAt(const QPoint &p) const
{
    const int room = roomAt(p), day = dayAt(p);
    if (!m_plan || room < 0 || day < 0)
        return -1;
    const int lanes = m_window.lanes[size_t(room)];
    const QRect cell = cellRect(room, day);
    // The lane is taken from the pixel offset inside the cell and clamped to the row's lanes.
    // qMax(1, ...) keeps the divisor from reaching zero when a row has more lanes than pixels.
    const int lane = qBound(0, (p.y() - cell.top() - 2) / qMax(1, (rowHeight - 4) / lanes), lanes - 1);
    const qsizetype inLane = Occupancy::stayAt(*m_plan, m_window, room, day, lane);
    // If the lane under the pointer has nothing on that day, Occupancy::stayAt is asked again
    // without a lane, so a pointer between lanes can still find a bar.
    return inLane >= 0 ? inLane : Occupancy::stayAt(*m_plan, m_window, room, day);
}

// Paints in layers, each clipped to its own area: day shading and grid lines, bars, day header,
// room column, corner label, then the counts strip. Later layers cover whatever earlier ones spill
// into.
void TableauGrid::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const QRect all = viewport()->rect();
    p.fillRect(all, Qt::white);
    const int rows = int(m_window.visible.size());
    const int dx = horizontalScrollBar()->value(), dy = verticalScrollBar()->value();
    const int body = bodyHeight();
    // Only the days and rows that meet the viewport are drawn; lastDay and lastRow are capped at
    // the window's last day and last row.
    const int firstDay = dx / dayWidth;
    const int lastDay = qMin(m_window.days - 1, (dx + all.width() - roomWidth) / dayWidth);
    const int firstRow = dy / rowHeight;
    const int lastRow = qMin(rows - 1, (dy + body) / rowHeight);
    const QFont base = font();
    QFont bold = base;
    bold.setBold(true);
    QFont small = base;
    // A smaller font for bar labels, weekday names and counts, never under 6 points.
    small.setPointSizeF(qMax(6.0, base.pointSizeF() - 1));

    // Day columns under the bars: weekends and today.
    p.save();
    p.setClipRect(QRect(roomWidth, headerHeight, all.width() - roomWidth, body));
    for (int d = firstDay; d <= lastDay; ++d) {
        const QDate day = m_window.first.addDays(d);
        const QRect c = cellRect(0, d);
        const QRect column(c.left(), headerHeight, dayWidth, body);
        if (day == m_today)
            p.fillRect(column, m_todayColumn);
        else if (weekend(day))
            p.fillRect(column, m_weekend);
    }
    p.setPen(m_gridLine);
    // One more line than there are days, to close the right edge of the last column.
    for (int d = firstDay; d <= lastDay + 1; ++d) {
        const int x = cellRect(0, d).left();
        // The vertical lines stop at the last row when the rows end above the counts strip.
        p.drawLine(x, headerHeight, x, headerHeight + qMin(body, rows * rowHeight - dy));
    }
    for (int r = firstRow; r <= lastRow; ++r) {
        const int y = cellRect(r, 0).bottom();
        p.drawLine(roomWidth, y, all.width(), y);
    }
    // The bars of the rows in view, cut to the days in view.
    if (m_plan) {
        p.setFont(small);
        for (int r = qMax(0, firstRow); r <= lastRow; ++r) {
            // Each row in view draws all its visible stays; a bar partly outside the days area is
            // drawn and then cut by the clip.
            for (qsizetype i : m_window.visible[size_t(r)]) {
                const Occupancy::Stay &s = m_plan->stays[size_t(i)];
                const QRect bar = barRect(i);
                // Skips bars lying wholly left of the days area or right of the viewport.
                if (bar.right() < roomWidth || bar.left() > all.width())
                    continue;
                // TableauReport picks the fill from the stay and today, and the label colour below
                // is picked against that fill.
                const Report::Rgb fill = TableauReport::fillOf(*m_plan, s, m_today);
                // The hovered bar gets a black 2-pixel edge; every other bar an edge darker than
                // its own fill.
                QPen edge = i == m_hovered ? QPen(Qt::black, 2) : QPen(colour(fill).darker(130));
                // The agencies' bars are edged apart from the desk's whatever their colour.
                if (s.fromAgency())
                    edge = QPen(i == m_hovered ? Qt::black : colour(fill).darker(170), 2, Qt::DashLine);
                p.setPen(edge);
                p.setBrush(colour(fill));
                p.drawRoundedRect(bar, 3, 3);
                p.setPen(colour(TableauReport::textOn(s, fill)));
                // The label rectangle is cut at the room column, so text never runs over the room
                // names.
                const QRect text =
                    bar.adjusted(4, 0, -2, 0).intersected(QRect(roomWidth, 0, all.width(), all.height()));
                p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                           p.fontMetrics().elidedText(m_plan->label(s), Qt::ElideRight, text.width()));
            }
        }
    }
    p.restore();

    // The day header.
    p.fillRect(QRect(0, 0, all.width(), headerHeight), m_header);
    p.save();
    p.setClipRect(QRect(roomWidth, 0, all.width() - roomWidth, headerHeight));
    for (int d = firstDay; d <= lastDay; ++d) {
        const QDate day = m_window.first.addDays(d);
        const QRect c(cellRect(0, d).left(), 0, dayWidth, headerHeight);
        if (day == m_today)
            p.fillRect(c, m_todayHeader);
        else if (weekend(day))
            p.fillRect(c, m_weekend);
        p.setPen(m_gridLine);
        p.drawRect(c.adjusted(0, 0, 0, -1));
        p.setPen(Qt::black);
        p.setFont(small);
        // Weekday abbreviation in the top half of the header cell, day number in the bottom half.
        p.drawText(c.adjusted(0, 2, 0, -c.height() / 2), Qt::AlignCenter,
                   QString::fromLatin1(kWeekdays[day.dayOfWeek() - 1]));
        p.setFont(bold);
        // The month is added on the first column in view and on each month's first day, so the
        // month stays readable after scrolling: 30/5, 31, 1/6, 2.
        const bool withMonth = d == firstDay || day.day() == 1;
        p.drawText(c.adjusted(0, c.height() / 2, 0, -2), Qt::AlignCenter,
                   day.toString(withMonth ? QStringLiteral("d/M") : QStringLiteral("d")));
    }
    p.restore();

    // The room column.
    p.fillRect(QRect(0, headerHeight, roomWidth, body), m_header);
    p.save();
    p.setClipRect(QRect(0, headerHeight, roomWidth, body));
    p.setFont(bold);
    for (int r = firstRow; r <= lastRow; ++r) {
        const QRect c(0, cellRect(r, 0).top(), roomWidth, rowHeight);
        p.setPen(m_gridLine);
        p.drawLine(c.bottomLeft(), c.bottomRight());
        p.setPen(Qt::black);
        // Only rows that have a room in the plan get a name.
        if (m_plan && r < m_plan->roomCount())
            p.drawText(c.adjusted(6, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(m_plan->rooms.at(r), Qt::ElideRight, roomWidth - 10));
    }
    p.restore();
    // The top-left corner is painted after the header and room column, so neither shows through
    // it.
    p.fillRect(QRect(0, 0, roomWidth, headerHeight), m_header);
    p.setPen(Qt::black);
    p.setFont(bold);
    p.drawText(QRect(6, 0, roomWidth - 6, headerHeight), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Camera"));

    // Under the grid, for each day: rooms taken of the rooms listed, and persons.
    const int cy = headerHeight + body;
    // The strip holds two lines of equal height: rooms taken above, persons below.
    const int line = countsHeight / 2;
    p.fillRect(QRect(0, cy, all.width(), countsHeight), m_header);
    p.setPen(m_gridLine);
    p.drawLine(0, cy, all.width(), cy);
    p.setPen(Qt::black);
    p.setFont(small);
    // rows is the number of rooms listed in the window, so the label reads as taken out of that
    // many.
    p.drawText(QRect(6, cy, roomWidth - 6, line), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Occupate su %1").arg(rows));
    p.drawText(QRect(6, cy + line, roomWidth - 6, line), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Persone"));
    // The clip keeps the day counts, which scroll sideways, off the fixed label column.
    p.setClipRect(QRect(roomWidth, cy, all.width() - roomWidth, countsHeight));
    for (int d = firstDay; d <= lastDay; ++d) {
        const int x = cellRect(0, d).left();
        // occupiedRooms and persons hold one entry per day of the window, indexed by the day
        // column.
        p.drawText(QRect(x, cy, dayWidth, line), Qt::AlignCenter, QString::number(m_window.occupiedRooms[size_t(d)]));
        p.drawText(QRect(x, cy + line, dayWidth, line), Qt::AlignCenter, QString::number(m_window.persons[size_t(d)]));
    }
}

// Nothing happens outside the cells. On a bar the stay index is reported; on an empty cell the row
// and day index, which the form turns into a room name and a date.
void TableauGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    const int room = roomAt(pos), day = dayAt(pos);
    if (room < 0 || day < 0)
        return;
    const qsizetype stay = stayAt(pos);
    if (stay >= 0)
        emit stayActivated(stay);
    else
        emit emptyActivated(room, day);
}

void TableauGrid::mouseMoveEvent(QMouseEvent *e)
{
    const qsizetype stay = stayAt(e->position().toPoint());
    // Only a change of bar repaints and emits, so moving inside one bar costs nothing.
    if (stay != m_hovered) {
        m_hovered = stay;
        viewport()->update();
        emit stayHovered(stay);
    }
}

// Leave clears the hover. ToolTip events hover again at the tooltip position and show the grid's
// toolTip, which the form sets to the hovered bar's text; an empty string hides any tooltip away
// from bars.
bool TableauGrid::viewportEvent(QEvent *e)
{
    if (e->type() == QEvent::Leave && m_hovered >= 0) {
        m_hovered = -1;
        viewport()->update();
        emit stayHovered(-1);
    } else if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        const qsizetype stay = stayAt(help->pos());
        if (stay != m_hovered) {
            m_hovered = stay;
            // stayHovered is emitted before toolTip() is read below, so the form's hover slot,
            // called directly, has already set the text.
            emit stayHovered(stay);
        }
        QToolTip::showText(help->globalPos(), stay >= 0 ? toolTip() : QString(), viewport());
        // Returning true keeps the base class from showing a tooltip of its own.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

// ---- TfrmTableau ----

TfrmTableau::TfrmTableau(QWidget *parent, ShowBooking showBooking, PrepareNew prepareNew, TakeIn takeIn)
    : QWidget(parent, Qt::Window), m_showBooking(std::move(showBooking)), m_prepareNew(std::move(prepareNew)),
      m_takeIn(std::move(takeIn)), m_first(Clock::today().addDays(-daysBeforeToday)),
      m_timeoutMs(Calendars::defaultTimeoutMs)
{
    // The first day shown starts daysBeforeToday before today, as the Oggi button also sets it.
    setObjectName(QStringLiteral("frmTableau"));
    setWindowTitle(QStringLiteral(" Tableau delle camere"));
    Formats::applyProcessFormats();
    resize(1320, 760);

    auto button = [this](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    btnMesePrec = button(QStringLiteral("btnMesePrec"), QStringLiteral("« Mese"));
    btnSettimanaPrec = button(QStringLiteral("btnSettimanaPrec"), QStringLiteral("‹ Settimana"));
    btnOggi = button(QStringLiteral("btnOggi"), QStringLiteral("Oggi"));
    btnData = button(QStringLiteral("btnData"), QStringLiteral("Data..."));
    btnSettimanaSucc = button(QStringLiteral("btnSettimanaSucc"), QStringLiteral("Settimana ›"));
    btnMeseSucc = button(QStringLiteral("btnMeseSucc"), QStringLiteral("Mese »"));
    btnNonValide = button(QStringLiteral("btnNonValide"), QStringLiteral("Elenca"));
    btnConflitti = button(QStringLiteral("btnConflitti"), QStringLiteral("Elenca"));
    btnStampa = button(QStringLiteral("btnStampa"), QStringLiteral("Stampa"));
    btnAggiornaCalendari = button(QStringLiteral("btnAggiornaCalendari"), QStringLiteral("Aggiorna calendari"));
    btnCalendari = button(QStringLiteral("btnCalendari"), QStringLiteral("Calendari"));
    btnChiudi = button(QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"));

    lblPeriodo = ScreenKit::label(this, QString(), QStringLiteral("lblPeriodo"));
    QFont big = lblPeriodo->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() + 2);
    lblPeriodo->setFont(big);
    lblSovrapposizioni = ScreenKit::label(this, QString(), QStringLiteral("lblSovrapposizioni"));
    QFont bold = lblSovrapposizioni->font();
    bold.setBold(true);
    lblSovrapposizioni->setFont(bold);
    lblNonValide = ScreenKit::label(this, QString(), QStringLiteral("lblNonValide"));
    lblConflitti = ScreenKit::label(this, QString(), QStringLiteral("lblConflitti"));
    lblConflitti->setFont(bold);
    lblCalendari = ScreenKit::label(this, QString(), QStringLiteral("lblCalendari"));
    panInfo = ScreenKit::label(this, QString(), QStringLiteral("panInfo"));
    panInfo->setMinimumHeight(22);
    // A long hover text (an agency's reservation says much) is cut, never widens the window.
    panInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    panInfo->setFrameShape(QFrame::StyledPanel);
    grdTableau = new TableauGrid(this);
    grdTableau->setObjectName(QStringLiteral("grdTableau"));

    auto *nav = new QHBoxLayout;
    for (QPushButton *b : {btnMesePrec, btnSettimanaPrec, btnOggi, btnData, btnSettimanaSucc, btnMeseSucc})
        nav->addWidget(b);
    nav->addSpacing(16);
    nav->addWidget(lblPeriodo);
    nav->addStretch();
    nav->addWidget(lblCalendari);
    nav->addSpacing(16);
    nav->addWidget(lblSovrapposizioni);

    auto *legend = new QHBoxLayout;
    const QDate today = Clock::today();
    // A legend entry is a 14-pixel swatch of the colour and its text.
    auto addLegend = [&](Report::Rgb c, const QString &text) {
        QPixmap pm(14, 14);
        pm.fill(colour(c));
        auto *sq = new QLabel(this);
        sq->setPixmap(pm);
        legend->addWidget(sq);
        legend->addWidget(new QLabel(text, this));
        legend->addSpacing(12);
    };
    // Sample stays built only to ask TableauReport for each state's colour, so the legend matches
    // the bars: one that left yesterday, one in house today, one expected today, one arriving
    // tomorrow, one overbooked.
    Occupancy::Stay past, now, expected, later, twice;
    past.arrival = today.toJulianDay() - 2;
    past.departure = today.toJulianDay() - 1;
    now.arrival = today.toJulianDay();
    now.departure = now.arrival + 1;
    now.desk = Stays::Stay::Desk::InHouse;
    expected = now;
    expected.desk = Stays::Stay::Desk::Expected;
    later.arrival = today.toJulianDay() + 1;
    later.departure = later.arrival + 1;
    twice.overbooked = true;
    addLegend(TableauReport::barColour(past, today), QStringLiteral("Partiti"));
    addLegend(TableauReport::barColour(now, today), QStringLiteral("In casa oggi"));
    addLegend(TableauReport::barColour(expected, today), QStringLiteral("Attesi oggi"));
    addLegend(TableauReport::barColour(later, today), QStringLiteral("In arrivo"));
    addLegend(TableauReport::barColour(twice, today), QStringLiteral("Sovrapposti"));
    // Agency swatches sit in their own sub-layout, so showAgencies can empty and refill it after
    // each read.
    m_agencyLegend = new QHBoxLayout;
    legend->addLayout(m_agencyLegend);
    legend->addStretch();
    legend->addWidget(lblConflitti);
    legend->addWidget(btnConflitti);
    legend->addSpacing(12);
    legend->addWidget(lblNonValide);
    legend->addWidget(btnNonValide);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btnChiudi);
    bottom->addWidget(panInfo, 1);
    bottom->addWidget(btnAggiornaCalendari);
    bottom->addWidget(btnCalendari);
    bottom->addWidget(btnStampa);

    auto *v = new QVBoxLayout(this);
    v->addLayout(nav);
    v->addWidget(grdTableau, 1);
    v->addLayout(legend);
    v->addLayout(bottom);

    // Hovering a button shows its hint in panInfo, the strip that also shows the hovered bar's
    // details.
    auto *hints = new ScreenKit::Hints(panInfo, this);
    hints->add(btnMesePrec, QStringLiteral("Mostra il periodo che inizia un mese prima."));
    hints->add(btnSettimanaPrec, QStringLiteral("Mostra il periodo che inizia una settimana prima."));
    hints->add(btnOggi, QStringLiteral("Torna al periodo che comprende la data odierna."));
    hints->add(btnData, QStringLiteral("Sceglie dal calendario una data da mostrare."));
    hints->add(btnSettimanaSucc, QStringLiteral("Mostra il periodo che inizia una settimana dopo."));
    hints->add(btnMeseSucc, QStringLiteral("Mostra il periodo che inizia un mese dopo."));
    hints->add(btnNonValide, QStringLiteral("Elenca le prenotazioni con date non valide."));
    hints->add(btnConflitti, QStringLiteral("Elenca le notti che le prenotazioni delle agenzie dividono con le "
                                            "prenotazioni del registro o di un'altra agenzia."));
    hints->add(btnAggiornaCalendari, QStringLiteral("Legge adesso i calendari delle agenzie."));
    hints->add(btnStampa, QStringLiteral("Stampa il tableau del periodo mostrato."));
    hints->add(btnCalendari,
               QStringLiteral("I calendari delle agenzie (Booking.com, Airbnb, Vrbo): quelli da leggere e "
                              "quelli delle camere da pubblicare."));
    hints->add(btnChiudi, QStringLiteral("Chiude il tableau delle camere."));
    panInfo->setText(QStringLiteral("Doppio clic su una prenotazione per richiamarla nella scheda, su una "
                                    "prenotazione di un'agenzia per registrarla, su una cella libera per preparare "
                                    "una nuova prenotazione."));

    connect(btnMesePrec, &QPushButton::clicked, this, &TfrmTableau::btnMesePrecClick);
    connect(btnSettimanaPrec, &QPushButton::clicked, this, &TfrmTableau::btnSettimanaPrecClick);
    connect(btnOggi, &QPushButton::clicked, this, &TfrmTableau::btnOggiClick);
    connect(btnData, &QPushButton::clicked, this, &TfrmTableau::btnDataClick);
    connect(btnSettimanaSucc, &QPushButton::clicked, this, &TfrmTableau::btnSettimanaSuccClick);
    connect(btnMeseSucc, &QPushButton::clicked, this, &TfrmTableau::btnMeseSuccClick);
    connect(btnNonValide, &QPushButton::clicked, this, &TfrmTableau::btnNonValideClick);
    connect(btnStampa, &QPushButton::clicked, this, &TfrmTableau::btnStampaClick);
    connect(btnCalendari, &QPushButton::clicked, this, &TfrmTableau::btnCalendariClick);
    connect(btnAggiornaCalendari, &QPushButton::clicked, this, &TfrmTableau::btnAggiornaCalendariClick);
    connect(btnConflitti, &QPushButton::clicked, this, &TfrmTableau::btnConflittiClick);
    // A fetch of this program, the timed one included, may have brought reservations in.
    connect(&Calendars::Updates::instance(), &Calendars::Updates::fetched, this, &TfrmTableau::refresh);
    connect(btnChiudi, &QPushButton::clicked, this, &QWidget::close);
    // Escape closes the tableau like the Chiudi button.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    connect(grdTableau, &TableauGrid::stayActivated, this, &TfrmTableau::activated);
    // A double-click on an empty cell offers its room name and date to the new-booking callback,
    // when one was given.
    connect(grdTableau, &TableauGrid::emptyActivated, this, [this](int room, int day) {
        if (m_prepareNew)
            m_prepareNew(m_plan.rooms.at(room), m_first.addDays(day));
    });
    connect(grdTableau, &TableauGrid::stayHovered, this, &TfrmTableau::hover);
    grdTableau->viewport()->setContextMenuPolicy(Qt::CustomContextMenu);
    // A menu is built per request and deleted as soon as exec returns.
    connect(grdTableau->viewport(), &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        if (QMenu *menu = contextMenuAt(p)) {
            menu->exec(grdTableau->viewport()->mapToGlobal(p));
            delete menu;
        }
    });
    // Draws the period before any plan is read; the register is read on the first show.
    showWindow();
}

TfrmTableau::~TfrmTableau() = default;

void TfrmTableau::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Reads now when the last refresh was skipped while hidden, or none has read the plan yet.
    if (!m_loaded)
        refresh();
}

// Rereads the plan from the register, the extra register and the agencies' file, with rooms from
// the structure, then redraws everything and reports read problems.
void TfrmTableau::refresh()
{
    // A closed tableau reads the register when it is shown again, not at every save.
    if (!isVisible()) {
        m_loaded = false;
        return;
    }
    m_loaded = true;
    {
        // The busy indication lasts only for the reading, not for the messages below.
        ScreenKit::Busy busy;
        QStringList rooms;
        // If the structure cannot be loaded, rooms stays empty and the read is given no room
        // names.
        if (const auto structure = Structure::load(Structure::path()))
            for (const Structure::Room &r : structure->rooms)
                rooms << r.name;
        m_plan = Occupancy::read(registroPath(), rooms, registroExtraPath(), Calendars::path());
    }
    // Forces the next hover on a register bar to read its record again, since indices of the old
    // plan mean nothing in the new one.
    m_hoverStay = -1;
    showWindow();
    showAgencies();
    showFetchState();
    // An incomplete read is an error; an unreadable agency file only warns, since the register's
    // bookings still show.
    if (!m_plan.complete)
        Msg::error(Msg::accessText(m_plan.reason), this);
    else if (!m_plan.agenciesRead)
        Msg::warning(QStringLiteral("Attenzione: il sistema non permette di leggere le prenotazioni delle agenzie "
                                    "(%1): il tableau mostra soltanto quelle del registro.")
                         .arg(Calendars::fileName()),
                     this);
}

void TfrmTableau::setFirstDay(const QDate &first)
{
    // An invalid date is ignored and the period stays where it was.
    if (!first.isValid())
        return;
    m_first = first;
    showWindow();
}

// Builds the window from m_first for m_days days and updates every label from it and the plan.
void TfrmTableau::showWindow()
{
    const QDate today = Clock::today();
    grdTableau->setWindow(&m_plan, Occupancy::window(m_plan, m_first, m_days), today);
    // Reads the window back from the grid, which holds the copy just built.
    const Occupancy::Window &w = grdTableau->range();
    lblPeriodo->setText(QStringLiteral("dal ") + Dates::format(m_first) + QStringLiteral(" al ")
                        + Dates::format(m_first.addDays(m_days - 1)));
    lblSovrapposizioni->setText(
        QStringLiteral("Sovrapposizioni nel periodo: %1 notti-camera").arg(w.overbookedRoomNights));
    const qsizetype invalid = qsizetype(m_plan.invalid.size());
    lblNonValide->setText(Occupancy::invalidText(invalid));
    lblNonValide->setVisible(invalid > 0);
    btnNonValide->setVisible(invalid > 0);
    // Conflicts are counted against today, not the first day shown, so moving the period does not
    // change the count.
    const int conflicts = openConflicts();
    lblConflitti->setText(QStringLiteral("Conflitti con le agenzie: %1").arg(conflicts));
    lblConflitti->setVisible(conflicts > 0);
    btnConflitti->setVisible(conflicts > 0);
    // setWindow dropped the hover, so any bar's text left in the tooltip is cleared too.
    grdTableau->setToolTip(QString());
}

int TfrmTableau::openConflicts() const { return int(AgencyConflicts::lines(m_plan, Clock::today()).size()); }

void TfrmTableau::showAgencies()
{
    // Removes the previous read's swatches and names; spacer items have no widget, and deleting a
    // null pointer does nothing.
    while (QLayoutItem *item = m_agencyLegend->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString &agency : m_plan.agencies) {
        QPixmap pm(14, 14);
        pm.fill(colour(TableauReport::agencyColour(agency)));
        auto *sq = new QLabel(this);
        sq->setPixmap(pm);
        m_agencyLegend->addWidget(sq);
        m_agencyLegend->addWidget(new QLabel(agency, this));
        m_agencyLegend->addSpacing(12);
    }
}

void TfrmTableau::showFetchState()
{
    // The label stays empty when the calendar settings cannot be read or list no feeds.
    const std::optional<Calendars::Settings> settings = Calendars::load(Calendars::settingsPath());
    if (!settings || settings->feeds.isEmpty()) {
        lblCalendari->clear();
        return;
    }
    const QList<Calendars::FeedState> states = Calendars::loadStates(Calendars::statePath());
    QDateTime last;
    int failed = 0;
    for (const Calendars::Feed &f : settings->feeds) {
        const Calendars::FeedState st = Calendars::stateOf(states, f);
        if (st.lastAttempt.isValid() && (!last.isValid() || st.lastAttempt > last))
            last = st.lastAttempt;
        // Each feed never attempted, or whose last attempt left an error, counts as not read.
        if (!st.lastAttempt.isValid() || !st.error.isEmpty())
            ++failed;
    }
    QString text = last.isValid() ? QStringLiteral("Calendari delle agenzie letti il %1")
                                        .arg(last.toString(QStringLiteral("dd/MM/yyyy 'alle' hh:mm")))
                                  : QStringLiteral("Calendari delle agenzie mai letti");
    // The count is added only when some feed was ever attempted: with three feeds and one in error
    // the label ends in (1 non letto: vedere Calendari).
    if (last.isValid() && failed)
        text += failed == 1 ? QStringLiteral(" (1 non letto: vedere Calendari)")
                            : QStringLiteral(" (%1 non letti: vedere Calendari)").arg(failed);
    lblCalendari->setText(text);
}

// Shows the hovered bar's details in panInfo and as the grid's tooltip, or clears both when no bar
// is under the pointer.
void TfrmTableau::hover(qsizetype stay)
{
    if (stay < 0) {
        panInfo->clear();
        grdTableau->setToolTip(QString());
        return;
    }
    const Occupancy::Stay &s = m_plan.stays[size_t(stay)];
    // Agency details come from the plan alone and are rebuilt on each call.
    if (s.fromAgency()) {
        m_hoverStay = stay;
        m_hoverText = Occupancy::agencyDetails(m_plan, s);
    } else if (stay != m_hoverStay) {
        // Rate and mobile are read from the booking itself, only for the bar under the mouse.
        QString rate, mobile;
        // Any archive error leaves rate and mobile empty, and the details are shown without them.
        try {
            RecordFile f(registroPath(), TVisita::Size);
            f.open();
            TVisita r;
            // s.position locates the booking's record in the register file; the same value opens
            // and marks the booking elsewhere in this form.
            f.read(s.position, r.bytes.data());
            rate = r.get(VisitaField::Tariffa);
            mobile = r.get(VisitaField::Cellulare);
        } catch (const ArchiveError &) {}
        // Remembering the bar lets a later hover on it reuse m_hoverText instead of opening the
        // file again.
        m_hoverStay = stay;
        m_hoverText = Occupancy::details(m_plan, s, rate, mobile);
    }
    panInfo->setText(m_hoverText);
    grdTableau->setToolTip(m_hoverText);
}

// Month steps follow QDate::addMonths, which keeps the day within the target month: 31 January
// plus one month is the last day of February.
void TfrmTableau::btnMesePrecClick() { setFirstDay(m_first.addMonths(-1)); }
void TfrmTableau::btnSettimanaPrecClick() { setFirstDay(m_first.addDays(-7)); }
// Today goes back to daysBeforeToday columns in, not to the left edge.
void TfrmTableau::btnOggiClick() { setFirstDay(Clock::today().addDays(-daysBeforeToday)); }
void TfrmTableau::btnSettimanaSuccClick() { setFirstDay(m_first.addDays(7)); }
void TfrmTableau::btnMeseSuccClick() { setFirstDay(m_first.addMonths(1)); }

void TfrmTableau::btnDataClick()
{
    // The calendar opens on the day that sits daysBeforeToday columns in, and the chosen day is
    // put back at that place, as Oggi does with today.
    if (const auto chosen = TfrmCalendario::choose(this, QStringLiteral("tableau"), m_first.addDays(daysBeforeToday)))
        setFirstDay(chosen->addDays(-daysBeforeToday));
}

void TfrmTableau::btnNonValideClick()
{
    // A modal list of the bookings no bar can show; it is deleted as soon as it closes.
    auto *d = new TfrmTableauNonValide(this, m_showBooking);
    d->exec();
    delete d;
}

void TfrmTableau::btnStampaClick()
{
    // Prints the same plan, period and day count the grid shows.
    Report::Document doc = TableauReport::build(m_plan, m_first, m_days, Clock::today());
    ReportPrinter::print(doc, this);
}

// Register bars open their booking on the card. Agency blocks only inform, as there is no guest;
// other agency bookings go to takeIn with the room's name.
void TfrmTableau::activated(qsizetype stay)
{
    const Occupancy::Stay &s = m_plan.stays[size_t(stay)];
    if (!s.fromAgency()) {
        if (m_showBooking)
            m_showBooking(s.position);
        return;
    }
    const Calendars::AgencyBooking &b = m_plan.agencyOf(s);
    if (b.kind == Calendars::Kind::Block) {
        Msg::information(QStringLiteral("Questo è un blocco di %1: notti chiuse sull'agenzia, senza una prenotazione "
                                        "né un ospite da registrare.")
                             .arg(b.agency),
                         this);
        return;
    }
    if (m_takeIn)
        m_takeIn(m_plan.rooms.at(s.room), b);
}

void TfrmTableau::btnCalendariClick()
{
    runModal(new TfrmCalendari(this));
    // The feeds or their addresses may have changed.
    showFetchState();
}

void TfrmTableau::btnAggiornaCalendariClick()
{
    // A second click while this form's fetch runs does nothing, the button being disabled besides.
    if (m_refresh)
        return;
    // A fetch started elsewhere is left to finish; its fetched signal refreshes this form through
    // the connection made in the constructor.
    if (Calendars::Refresh::anyRunning()) {
        Msg::information(QStringLiteral("La lettura dei calendari delle agenzie è già in corso: il tableau si "
                                        "aggiornerà da solo alla fine."),
                         this);
        return;
    }
    const std::optional<Calendars::Settings> settings = Calendars::load(Calendars::settingsPath());
    if (!settings) {
        Msg::error(QStringLiteral("Attenzione: il sistema non permette di leggere il file dei calendari "
                                  "(Calendari.ini).\n\r\n\rAccertarsi di possedere i privilegi di lettura nella "
                                  "cartella di installazione del programma."),
                   this);
        return;
    }
    if (settings->feeds.isEmpty()) {
        Msg::information(QStringLiteral("Non c'è nessun calendario di agenzia da leggere: aggiungerli con il pulsante "
                                        "Calendari."),
                         this);
        return;
    }
    m_refresh = new Calendars::Refresh(*settings, Calendars::path(), Calendars::statePath(), this);
    m_refresh->setTimeout(m_timeoutMs);
    btnAggiornaCalendari->setEnabled(false);
    lblCalendari->setText(QStringLiteral("Lettura dei calendari delle agenzie in corso..."));
    // The outcomes are read before deleteLater, and m_refresh is cleared so the button can start a
    // new fetch.
    connect(m_refresh, &Calendars::Refresh::finished, this, [this] {
        QStringList failed;
        for (const Calendars::FeedOutcome &o : m_refresh->outcomes())
            if (!o.error.isEmpty())
                failed.append(QStringLiteral("%1 (camera %2): %3").arg(o.feed.label, o.feed.room, o.error));
        m_refresh->deleteLater();
        m_refresh = nullptr;
        btnAggiornaCalendari->setEnabled(true);
        showFetchState();
        if (!failed.isEmpty())
            Msg::warning(QStringLiteral("Attenzione: alcuni calendari delle agenzie non sono stati letti; per "
                                        "ciascuno resta valida l'ultima lettura riuscita.\n\r\n\r")
                             + failed.join(u'\n'),
                         this);
    });
    // Started only after finished is connected, so its end cannot be missed.
    m_refresh->start();
}

void TfrmTableau::btnConflittiClick() { runModal(new TfrmConflitti(this, m_plan, Clock::today(), m_showBooking)); }

// Returns null off the cells and on agency bars; the caller shows the menu and deletes it.
QMenu *TfrmTableau::contextMenuAt(const QPoint &p)
{
    const int room = grdTableau->roomAt(p), day = grdTableau->dayAt(p);
    if (room < 0 || day < 0)
        return nullptr;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuTableau"));
    const qsizetype stay = grdTableau->stayAt(p);
    // An agency's bar is no guest of ours to mark.
    if (stay >= 0 && m_plan.stays[size_t(stay)].fromAgency())
        return nullptr;
    if (stay < 0) {
        const QString roomName = m_plan.rooms.at(room);
        const QDate arrival = m_first.addDays(day);
        // Room name and date are captured by value, so the action does not depend on what the grid
        // shows when it is chosen.
        menu->addAction(QStringLiteral("Arrivo..."), this,
                        [this, roomName, arrival] { openArrival(roomName, arrival); });
        return menu;
    }
    using Desk = Stays::Stay::Desk;
    // Each choice writes a desk state to the bar's bookings and rereads the register.
    menu->addAction(QStringLiteral("Arrivati (in casa)"), this, [this, stay] { markStay(stay, Desk::InHouse); });
    menu->addAction(QStringLiteral("Partiti"), this, [this, stay] { markStay(stay, Desk::Departed); });
    menu->addAction(QStringLiteral("Prenotati (non ancora arrivati)"), this,
                    [this, stay] { markStay(stay, Desk::Expected); });
    return menu;
}

void TfrmTableau::markStay(qsizetype stay, Stays::Stay::Desk desk)
{
    // A bar may stand for a whole family in its room: each of its bookings is marked.
    const Occupancy::Stay &bar = m_plan.stays[size_t(stay)];
    // Collects the bar's own record and that of every stay whose head is this bar's index.
    QList<qint64> positions{bar.position};
    for (size_t i = 0; i < m_plan.stays.size(); ++i)
        if (m_plan.stays[i].head == stay)
            positions << m_plan.stays[i].position;
    // InHouse is written as 'A', Departed as 'P', and Expected as a null QChar.
    const QChar state = desk == Stays::Stay::Desk::InHouse    ? QChar(u'A')
                        : desk == Stays::Stay::Desk::Departed ? QChar(u'P')
                                                              : QChar();
    // An error stops at the first record that fails; those already written stay, and refresh then
    // shows the register as it is.
    try {
        for (qint64 position : positions)
            Arrivals::setState(position, state, Clock::current());
    } catch (const ArchiveError &e) {
        Msg::error(Msg::accessText(e), this);
    }
    refresh();
}

// Opens the arrival form prepared for the room and day chosen on an empty cell, then rereads the
// register, as the arrival may have saved a booking.
void TfrmTableau::openArrival(const QString &room, const QDate &day)
{
    auto *arrivo = new TfrmArrivo(this);
    arrivo->prepare(room, day);
    runModal(arrivo);
    refresh();
}
