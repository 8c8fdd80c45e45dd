/*
 * Lays bands out on A4 pages in printable-area millimetres. Every band except the page footer
 * flows down the pages in the order it was added; a MasterData band is split where no text line or
 * item is halved, and any other band that does not fit moves whole to a fresh page. Each placed
 * item is a copy moved into page coordinates, and a multi-line text becomes one single-line item
 * per line. Page-footer bands are added to every page only after the flowing pass, once the number
 * of pages is known.
 */
#include "report/Report.h"

#include <algorithm>

namespace Report {

namespace {
// Measures come from pixel conversions; a thousandth of a millimetre is "the same place".
constexpr double eps = 1e-3;
} // namespace

// A text without the placeholder comes back as it is, with no copy made; otherwise every "[DATE]"
// becomes the date as dd/MM/yyyy.
QString expandVariables(const QString &text, const QDate &today)
{
    if (!text.contains(QLatin1String("[DATE]")))
        return text;
    QString out = text;
    return out.replace(QLatin1String("[DATE]"), today.toString(QStringLiteral("dd/MM/yyyy")));
}

// The first item with that name; the pointer goes stale once `items` grows, as do the references
// the builders below return.
Item *Band::item(const QString &itemName)
{
    for (Item &i : items)
        if (i.name == itemName)
            return &i;
    return nullptr;
}

Item &Band::addBox(const QString &itemName, const QRectF &mm, Rgb fill, bool framed)
{
    Item i;
    i.kind = ItemKind::Box;
    i.name = itemName;
    i.rect = mm;
    i.fill = fill;
    i.framed = framed;
    items.append(i);
    return items.last();
}

Item &Band::addLine(const QString &itemName, double x, double y, double dx, double dy)
{
    Item i;
    i.kind = ItemKind::Line;
    i.name = itemName;
    i.rect = QRectF(x, y, dx, dy);
    items.append(i);
    return items.last();
}

Item &Band::addText(const QString &itemName, const QRectF &mm, const QString &text, const Font &font,
                    Qt::Alignment alignment, Rgb colour, Rgb fill)
{
    Item i;
    i.kind = ItemKind::Text;
    i.name = itemName;
    i.rect = mm;
    i.text = text;
    i.font = font;
    i.alignment = alignment;
    i.colour = colour;
    i.fill = fill;
    items.append(i);
    return items.last();
}

// Box and line items are left out; only texts are gathered.
QStringList PreparedPage::texts() const
{
    QList<const Item *> found;
    for (const Item &i : items)
        if (i.kind == ItemKind::Text)
            found.append(&i);
    // Tops within a thousandth of a millimetre count as the same row, and the stable sort keeps
    // such items in the order they were added.
    std::stable_sort(found.begin(), found.end(),
                     [](const Item *a, const Item *b) { return a->rect.top() < b->rect.top() - eps; });
    QStringList out;
    for (const Item *i : found)
        out.append(i->text);
    return out;
}

Document::Document(const QString &name) : m_name(name) {}

QSizeF Document::pageSize() const
{
    // A4 in millimetres, with width and height swapped for landscape.
    return m_orientation == Orientation::Portrait ? QSizeF(210, 297) : QSizeF(297, 210);
}

QSizeF Document::printableSize() const
{
    const QSizeF s = pageSize();
    // With the default 10 mm margin in portrait: 190 × 277.
    return QSizeF(s.width() - 2 * m_margin, s.height() - 2 * m_margin);
}

// The reference points into m_bands and goes stale after the next addBand.
Band &Document::addBand(const QString &name, BandKind kind, double height)
{
    Band b;
    b.name = name;
    b.kind = kind;
    b.height = height;
    m_bands.append(b);
    return m_bands.last();
}

Band *Document::band(const QString &name)
{
    for (Band &b : m_bands)
        if (b.name == name)
            return &b;
    return nullptr;
}

Item *Document::item(const QString &name)
{
    for (Band &b : m_bands)
        if (Item *i = b.item(name))
            return i;
    return nullptr;
}

// The lowest place at or above `limit` where the band can be cut without halving a line of
// text or an item that starts below `from`.
double Document::cutBefore(const Band &band, double from, double limit) const
{
    // The loop repeats until nothing moves the cut, since raising it to one item's top can make
    // the cut cross another item. Example: limit 100, a multi-line text with lines of 6 mm, one of
    // them from 96 to 102, gives a cut of 96.
    double cut = limit;
    bool moved = true;
    while (moved) {
        moved = false;
        for (const Item &i : band.items) {
            if (i.isMultiLine()) {
                for (int k = 0; k < i.lines.size(); ++k) {
                    const double top = i.rect.top() + k * i.lineHeight;
                    if (top < cut - eps && top + i.lineHeight > cut + eps) {
                        cut = top;
                        moved = true;
                    }
                }
            } else if (i.rect.top() > from + eps && i.rect.top() < cut - eps && i.rect.bottom() > cut + eps) {
                cut = i.rect.top();
                moved = true;
            }
        }
    }
    return cut;
}

void Document::placeSlice(const Band &band, double from, double to, double y, PreparedPage &page,
                          const QDate &day) const
{
    // A multi-line text places only the lines that lie wholly inside [from, to], each one as its
    // own single-line item.
    for (const Item &i : band.items) {
        if (i.isMultiLine()) {
            for (int k = 0; k < i.lines.size(); ++k) {
                const double top = i.rect.top() + k * i.lineHeight;
                if (top < from - eps || top + i.lineHeight > to + eps)
                    continue;
                Item line = i;
                line.lines.clear();
                line.lineHeight = 0;
                line.text = i.expands ? expandVariables(i.lines.at(k), day) : i.lines.at(k);
                line.rect = QRectF(i.rect.left(), y + top - from, i.rect.width(), i.lineHeight);
                page.items.append(line);
            }
            continue;
        }
        // An item belongs to the slice where its top lies.
        if (i.rect.top() < from - eps || (i.rect.top() >= to - eps && to < band.height - eps))
            continue;
        Item placed = i;
        // Moves the item from band coordinates to the page: its top at `from` lands at `y`.
        placed.rect.translate(0, y - from);
        placed.text = i.expands ? expandVariables(i.text, day) : i.text;
        page.items.append(placed);
    }
}

void Document::prepare(const QDate &today)
{
    m_pages.clear();
    m_pages.append(PreparedPage());
    const double pageHeight = printableSize().height();
    // `y` is how much of the current page's printable height is already used.
    double y = 0;
    for (const Band &band : m_bands) {
        if (!band.flowing())
            continue;
        double from = 0;
        for (;;) {
            const double room = pageHeight - y;
            const double rest = band.height - from;
            // The rest of the band fits on this page.
            if (rest <= room + eps) {
                placeSlice(band, from, band.height, y, m_pages.last(), today);
                y += rest;
                break;
            }
            if (!band.splits()) {
                // A whole band that does not fit, on a page that is not empty, is retried at the
                // top of a fresh page.
                if (y > eps) {
                    m_pages.append(PreparedPage());
                    y = 0;
                    continue;
                }
                // Taller than a page and not splittable: it stands alone, cut by the page edge.
                placeSlice(band, from, band.height, y, m_pages.last(), today);
                y += rest;
                break;
            }
            // Example: page 277, y 200, a 150 mm MasterData band gives room 77; with a text line
            // from 74 to 80 the cut is 74, and the next page takes the remaining 76 mm.
            double cut = cutBefore(band, from, from + room);
            // No cut above `limit` leaves anything on this page, because the first line is taller
            // than the room left; only at a page's top is the line cut where the page ends.
            if (cut <= from + eps) {
                if (y > eps) {
                    m_pages.append(PreparedPage());
                    y = 0;
                    continue;
                }
                cut = from + room; // a single line taller than a page: cut it anyway
            }
            placeSlice(band, from, cut, y, m_pages.last(), today);
            from = cut;
            // A split band always continues, so each slice is followed by a new page.
            m_pages.append(PreparedPage());
            y = 0;
        }
    }
    // A single page gets no page footer.
    if (m_pages.size() < 2)
        return;
    const QString pages = QString::number(m_pages.size());
    for (const Band &band : m_bands) {
        if (band.flowing())
            continue;
        for (qsizetype n = 0; n < m_pages.size(); ++n)
            for (const Item &i : band.items) {
                Item placed = i;
                // The footer's items start at the bottom edge of the printable area, in the
                // margin, taking no room from the flowing bands.
                placed.rect.translate(0, pageHeight);
                // Footer texts expand whatever their `expands` flag says, and they take the total
                // and this page's 1-based number.
                placed.text = expandVariables(i.text, today)
                                  .replace(QLatin1String("[PAGES]"), pages)
                                  .replace(QLatin1String("[PAGE]"), QString::number(n + 1));
                m_pages[n].items.append(placed);
            }
    }
}

} // namespace Report
