/*
 * Builds the list report template and fills it. makeTemplate lays out the named bands and boxes.
 * fill finds them by name, puts in the title and the lines, and sizes the lines box and its band
 * to the number of lines.
 */
#include "output/ListReport.h"

namespace ListReport {

Report::Document makeTemplate(const QString &reportName)
{
    using namespace Report;
    Document doc(reportName);
    doc.setOrientation(Orientation::Landscape);
    doc.setMargin(10);

    Band &title = doc.addBand(QStringLiteral("ReportTitle"), BandKind::ReportTitle, 8);
    Item t;
    t.name = QStringLiteral("txtTitolo");
    t.rect = QRectF(2, 1, 273, 5);
    t.text = QStringLiteral("Riepilogo");
    t.font = {QStringLiteral("Verdana"), 9, true};
    t.colour = White;
    t.fill = SlateGrey;
    t.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    title.items.append(t);

    // The band starts 10 engine pixels high, the same margin that fill adds under the lines.
    Band &data = doc.addBand(QStringLiteral("MasterData"), BandKind::MasterData, pxToMm(10));
    Item lines;
    lines.name = QStringLiteral("txtRiepilogo");
    lines.rect = QRectF(3, 0, 273, 0);
    // Each line takes this fixed height, the same value that fill multiplies by the number of
    // lines.
    lines.lineHeight = pxToMm(lineHeightPx);
    lines.font = {QStringLiteral("Courier New"), 8, false};
    lines.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // A list line is printed as listed, "[DATE]" in a guest's note included.
    lines.expands = false;
    data.items.append(lines);

    Band &footer = doc.addBand(QStringLiteral("Footer"), BandKind::Footer, 8);
    Item f;
    f.name = QStringLiteral("txtPagina");
    f.rect = QRectF(3, 2, 272, 5);
    f.text = QStringLiteral("Stampa eseguita in data [DATE]");
    f.font = {QStringLiteral("Verdana"), 8, true};
    f.colour = White;
    f.fill = SlateGrey;
    f.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    footer.items.append(f);

    // A list of several pages numbers them, below the last line of each page.
    doc.addBand(QStringLiteral("PageFooter"), BandKind::PageFooter, 5)
        .addText(QStringLiteral("txtNumeroPagina"), QRectF(3, 1.5, 272, 3.5),
                 QStringLiteral("Pagina [PAGE] di [PAGES]"), {QStringLiteral("Verdana"), 7, false},
                 Qt::AlignRight | Qt::AlignVCenter);
    return doc;
}

void fill(Report::Document &report, const QString &title, const QStringList &lines)
{
    if (Report::Item *t = report.item(QStringLiteral("txtTitolo")))
        t->text = title;
    Report::Item *box = report.item(QStringLiteral("txtRiepilogo"));
    Report::Band *band = report.band(QStringLiteral("MasterData"));
    // Without its lines box or its band, the template is left as it is, apart from the title.
    if (!box || !band)
        return;
    box->lines.clear();
    box->lines = lines;
    // Three lines make the box pxToMm(38.466) high, and the band that plus pxToMm(10); no lines
    // shrink the box to 0 and leave the band only the margin.
    const double height = Report::pxToMm(lineHeightPx * double(lines.size()));
    box->rect.setHeight(height);
    band->height = height + Report::pxToMm(10);
}

} // namespace ListReport
