/*
 * Lays out the printed tableau as a Report::Document and picks the colours of its bars. build
 * first splits the range into pages with plan, each a run of days by a run of rooms. It then adds
 * one Page band per page with the title, the day header with weekend and today tints, one row per
 * room with its bars clipped to the page's days, and the occupied and persons rows on the page
 * that ends the rooms; a Footer band closes the document. fillOf gives each bar its fill, passing
 * the desk's stays to barColour and giving agency records agencyColour, and textOn picks the text
 * over that fill.
 */
#include "bookings/TableauReport.h"

#include "base/Dates.h"
#include "base/Text.h"

namespace TableauReport {

using namespace Report;

namespace {

constexpr Rgb Past = 0xffa9a9a9u;
constexpr Rgb InHouse = 0xff2e8b57u;
constexpr Rgb Future = 0xff4169e1u;
// Due today and not yet at the desk: the in-house colour, lighter.
constexpr Rgb Expected = 0xffa3d9bbu;
constexpr Rgb Overbooked = 0xffdc143cu;
// A day use: on its day, lighter than a stay with nights.
constexpr Rgb DayUse = 0xff8fbc8fu;
constexpr Rgb Weekend = 0xffe8e8e8u;
constexpr Rgb TodayColumn = 0xfffff3b0u;

// Indexed by dayOfWeek() - 1, Monday first.
const char *const kWeekdays[7] = {"lu", "ma", "me", "gi", "ve", "sa", "do"};

Font small(double pt, bool bold = false) { return {QStringLiteral("Arial"), pt, bold}; }

// dayOfWeek() gives 6 and 7 for Saturday and Sunday.
bool weekend(const QDate &d) { return d.dayOfWeek() >= 6; }

// One printed page: a run of days and a run of rooms, with the day counts when it ends the rooms.
struct PageSpec {
    int firstDay, dayCount; // within the range
    int firstRoom, roomCount;
    bool counts;
};

// Cuts the range into pages. The outer loop steps through runs of daysPerPage() days and the inner
// one through the rooms. Only the page that ends a run of rooms carries the two count rows. Zero
// or fewer days still give one run, with no days.
std::vector<PageSpec> plan(int rooms, int days, double printableHeight)
{
    std::vector<PageSpec> pages;
    const int perPageDays = daysPerPage();
    // For a printable height of 190 mm this is (190 - 8 - 8) / 5 = 34 rows, and never fewer than
    // 3.
    const int perPageRows = qMax(3, int((printableHeight - titleHeight - headerHeight) / rowHeight));
    // The last page also keeps room for the date bar after its last row.
    const int footerRows = int(8 / rowHeight) + 1;
    for (int day = 0; day < qMax(days, 1); day += perPageDays) {
        const int dayCount = qMin(perPageDays, days - day);
        // True for the run of days that reaches the end of the range, the one the footer band
        // follows.
        const bool lastDays = day + perPageDays >= days;
        int room = 0;
        for (;;) {
            const int left = rooms - room;
            // The rooms left, plus the two count rows, plus int(8 / 5) + 1 = 2 rows on the last
            // run. With 34 rows and 40 rooms: 40 + 4 > 34 takes 34 rooms without counts, then 6 +
            // 4 fits and ends the run with counts. When the rooms left just fill a page, the
            // counts go alone onto the next one.
            const int need = left + 2 + (lastDays ? footerRows : 0);
            if (need <= perPageRows) {
                pages.push_back({day, qMax(dayCount, 0), room, left, true});
                break;
            }
            const int take = qMin(left, perPageRows);
            pages.push_back({day, qMax(dayCount, 0), room, take, false});
            room += take;
        }
    }
    return pages;
}

} // namespace

// The last day is first + days - 1; fewer than 1 day counts as 1, giving the same date twice.
QString title(const QDate &first, int days)
{
    return QStringLiteral("Tableau delle camere dal ") + Dates::format(first) + QStringLiteral(" al ")
           + Dates::format(first.addDays(qMax(days, 1) - 1));
}

// Takes the page height of a default Document as the landscape width, less the two 10 mm margins;
// with 297 mm that is (277 - 24) / 7 = 36 days.
int daysPerPage()
{
    const double width = Document().pageSize().height() - 20; // landscape, 10 mm margins
    return int((width - roomWidth) / dayWidth);
}

// The checks run in order: overbooked wins over everything, then the desk's marks, then a day use,
// then the dates. Reaching the InHouse case means the desk has not marked the guest arrived, so a
// stay arriving today shows as Expected and one that arrived earlier as InHouse.
Rgb barColour(const Occupancy::Stay &s, const QDate &today)
{
    using Desk = Stays::Stay::Desk;
    if (s.overbooked)
        return Overbooked;
    const Occupancy::When when = Occupancy::whenOf(s, today);
    // What the desk marked wins over the dates while the stay is not over.
    if (s.desk == Desk::Departed)
        return Past;
    if (s.desk == Desk::InHouse && when != Occupancy::When::Past)
        return InHouse;
    if (s.dayUse && when != Occupancy::When::Past)
        return DayUse;
    switch (when) {
    case Occupancy::When::Past:
        return Past;
    case Occupancy::When::InHouse:
        return s.arrival == today.toJulianDay() ? Expected : InHouse;
    case Occupancy::When::Future:
        break;
    }
    return Future;
}

// Names are matched folded and trimmed, by substring, so any name containing one of those words
// gets that colour. Any other name gets one of the four colours by a 32-bit FNV-1a hash of its
// UTF-16 units, so the same name always gets the same colour.
Rgb agencyColour(const QString &agency)
{
    const QString name = Text::foldAZ(Text::trimmed(agency));
    if (name.contains(QLatin1StringView("booking")))
        return 0xffef6c00u; // orange
    if (name.contains(QLatin1StringView("airbnb")))
        return 0xff8e24aau; // purple
    if (name.contains(QLatin1StringView("vrbo")))
        return 0xff00897bu; // teal
    constexpr Rgb others[] = {0xff795548u, 0xff9e9d24u, 0xffad1457u, 0xff546e7au};
    quint32 h = 2166136261u;
    for (QChar c : name) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return others[h % (sizeof others / sizeof others[0])];
}

// s.agency indexes plan.agencies. For a block or a closure each channel is averaged with 255 and
// the alpha is made opaque: a channel of 0x00 becomes 0x7f, and 0xff stays 0xff.
Rgb fillOf(const Occupancy::Plan &plan, const Occupancy::Stay &s, const QDate &today)
{
    if (!s.fromAgency() || s.overbooked)
        return barColour(s, today);
    const Rgb c = agencyColour(plan.agencies.at(s.agency));
    if (s.kind == Calendars::Kind::Reservation)
        return c;
    // Halfway to white: closed nights, not a guest.
    auto half = [c](int shift) { return ((((c >> shift) & 0xffu) + 0xffu) / 2) << shift; };
    return 0xff000000u | half(16) | half(8) | half(0);
}

// Black on the Past fill and on the lightened agency fills, by the same test fillOf uses to
// lighten them; white on every other fill, including Expected and DayUse.
Rgb textOn(const Occupancy::Stay &s, Rgb fill)
{
    if (fill == Past)
        return Black;
    if (s.fromAgency() && !s.overbooked && s.kind != Calendars::Kind::Reservation)
        return Black;
    return White;
}

// The window w gives, for each room, the visible stays, the lane of each and the lane count, and
// for each day of the range the occupied rooms and the persons; each page reads it through its
// firstDay and firstRoom.
Document build(const Occupancy::Plan &plan_, const QDate &first, int days, const QDate &today)
{
    Document doc(reportName());
    doc.setOrientation(Orientation::Landscape);
    doc.setMargin(10);
    const QSizeF area = doc.printableSize();
    const Occupancy::Window w = Occupancy::window(plan_, first, days);
    const std::vector<PageSpec> pages = plan(plan_.roomCount(), days, area.height());
    const QString heading = title(first, days);

    for (size_t p = 0; p < pages.size(); ++p) {
        const PageSpec &pg = pages[p];
        const bool last = p + 1 == pages.size();
        const int bodyRows = pg.roomCount + (pg.counts ? 2 : 0);
        // The body starts below the title and the day header on every page, the first room row
        // included.
        const double bodyTop = titleHeight + headerHeight;
        const double bodyBottom = bodyTop + bodyRows * rowHeight;
        const double right = roomWidth + pg.dayCount * dayWidth;
        // A page before the last fills its sheet, so the next one starts on a sheet of its own.
        Band &band =
            doc.addBand(QStringLiteral("Pagina%1").arg(p + 1), BandKind::Page, last ? bodyBottom : area.height());

        band.addText(QStringLiteral("txtTitolo"), QRectF(2, 1, 273, 5), heading, {QStringLiteral("Verdana"), 9, true},
                     Qt::AlignHCenter | Qt::AlignVCenter, White, SlateGrey);
        band.addText(QStringLiteral("lblCamera"), QRectF(0, titleHeight, roomWidth, headerHeight),
                     QStringLiteral("Camera"), small(7, true), Qt::AlignCenter)
            .framed = true;

        for (int d = 0; d < pg.dayCount; ++d) {
            const QDate day = first.addDays(pg.firstDay + d);
            const double x = roomWidth + d * dayWidth;
            // Today's header is gold and a weekend header grey; the today column below gets its
            // own lighter fill, while a weekend column repeats its header tint.
            const Rgb tint = day == today ? Gold : (weekend(day) ? Weekend : NoColour);
            band.addBox(QStringLiteral("giorno%1").arg(pg.firstDay + d), QRectF(x, titleHeight, dayWidth, headerHeight),
                        tint, true);
            const Rgb column = day == today ? TodayColumn : tint;
            if (column != NoColour)
                band.addBox(QString(), QRectF(x, bodyTop, dayWidth, bodyBottom - bodyTop), column, false);
            band.addText(QString(), QRectF(x, titleHeight, dayWidth, headerHeight / 2),
                         QString::fromLatin1(kWeekdays[day.dayOfWeek() - 1]), small(6), Qt::AlignCenter);
            // The month is shown on the page's first day and on each first of a month, in a
            // smaller font so that it fits the 7 mm cell.
            const bool withMonth = d == 0 || day.day() == 1;
            band.addText(QStringLiteral("data%1").arg(pg.firstDay + d),
                         QRectF(x, titleHeight + headerHeight / 2, dayWidth, headerHeight / 2),
                         withMonth ? day.toString(QStringLiteral("dd/MM")) : day.toString(QStringLiteral("dd")),
                         small(withMonth ? 5 : 6, true), Qt::AlignCenter);
            band.addLine(QString(), x, bodyTop, 0, bodyBottom - bodyTop);
        }
        band.addLine(QString(), right, bodyTop, 0, bodyBottom - bodyTop);

        for (int k = 0; k < pg.roomCount; ++k) {
            const int room = pg.firstRoom + k;
            const double y = bodyTop + k * rowHeight;
            band.addText(QStringLiteral("camera%1").arg(room), QRectF(0, y, roomWidth, rowHeight),
                         QStringLiteral(" ") + plan_.rooms.at(room), small(7, true), Qt::AlignLeft | Qt::AlignVCenter)
                .framed = true;
            band.addLine(QString(), roomWidth, y + rowHeight, right - roomWidth, 0);
            // The page's days as a half-open span of Julian days [from, to).
            const qint64 from = first.toJulianDay() + pg.firstDay, to = from + pg.dayCount;
            const auto &vis = w.visible[size_t(room)];
            const int lanes = w.lanes[size_t(room)];
            // The row's 5 mm less 1 mm is split between the lanes: two lanes get 2 mm each.
            const double laneHeight = (rowHeight - 1) / lanes;
            for (size_t v = 0; v < vis.size(); ++v) {
                const Occupancy::Stay &s = plan_.stays[size_t(vis[v])];
                // Stays wholly outside the page's days are skipped; the others are clipped to its
                // edges below.
                if (s.departure <= from || s.arrival >= to)
                    continue;
                // A stay arriving at from - 2 and leaving at from + 3 is clipped to x0 = 24 and x1
                // = 24 + 3 * 7 = 45.
                const double x0 = roomWidth + double(qMax(s.arrival, from) - from) * dayWidth;
                const double x1 = roomWidth + double(qMin(s.departure, to) - from) * dayWidth;
                const Rgb fill = fillOf(plan_, s, today);
                band.addText(
                    (s.fromAgency() ? QStringLiteral("agenzia%1") : QStringLiteral("bar%1")).arg(s.position),
                    QRectF(x0 + 0.3, y + 0.5 + w.lane[size_t(room)][v] * laneHeight, x1 - x0 - 0.6, laneHeight),
                    plan_.label(s), small(lanes > 1 ? 5 : 6), Qt::AlignLeft | Qt::AlignVCenter, textOn(s, fill), fill);
            }
        }

        if (pg.counts) {
            const double y = bodyTop + pg.roomCount * rowHeight;
            band.addText(QStringLiteral("lblOccupate"), QRectF(0, y, roomWidth, rowHeight),
                         QStringLiteral(" Occupate su %1").arg(plan_.roomCount()), small(6, true),
                         Qt::AlignLeft | Qt::AlignVCenter)
                .framed = true;
            band.addText(QStringLiteral("lblPersone"), QRectF(0, y + rowHeight, roomWidth, rowHeight),
                         QStringLiteral(" Persone"), small(6, true), Qt::AlignLeft | Qt::AlignVCenter)
                .framed = true;
            for (int d = 0; d < pg.dayCount; ++d) {
                const int day = pg.firstDay + d;
                const double x = roomWidth + d * dayWidth;
                band.addText(QStringLiteral("occupate%1").arg(day), QRectF(x, y, dayWidth, rowHeight),
                             QString::number(w.occupiedRooms[size_t(day)]), small(6), Qt::AlignCenter)
                    .framed = true;
                band.addText(QStringLiteral("persone%1").arg(day), QRectF(x, y + rowHeight, dayWidth, rowHeight),
                             QString::number(w.persons[size_t(day)]), small(6), Qt::AlignCenter)
                    .framed = true;
            }
        }
    }

    // The 8 mm height is the one plan reserves after the last row.
    Band &footer = doc.addBand(QStringLiteral("Footer"), BandKind::Footer, 8);
    footer.addText(QStringLiteral("txtPagina"), QRectF(3, 2, 272, 5), QStringLiteral("Stampa eseguita in data [DATE]"),
                   {QStringLiteral("Verdana"), 8, true}, Qt::AlignHCenter | Qt::AlignVCenter, White, SlateGrey);
    return doc;
}

} // namespace TableauReport
