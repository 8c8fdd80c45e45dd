/*
 * Builds the parts of the one-page forms: a portrait document with a single page band, text boxes
 * that keep their size, framed caption-and-value rows, and a gold footer bar with the print note.
 */
#include "output/FormPrint.h"

namespace FormPrint {

using namespace Report;

QString printNote(const QDateTime &when)
{
    return QStringLiteral("Stampa eseguita in data ") + when.date().toString(QStringLiteral("dd/MM/yyyy"))
           + QStringLiteral(" alle ore ") + when.time().toString(QStringLiteral("HH:mm:ss"));
}

// The width is a minimum: 7 gives "07", and 123 stays "123".
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

Font arial(double points) { return {QStringLiteral("Arial"), points, false}; }

Document portraitPage(const QString &name, Band *&page)
{
    Document doc(name);
    doc.setOrientation(Orientation::Portrait);
    doc.setMargin(10);
    // The page band is as high as the printable area, so this one band makes up the whole page.
    page = &doc.addBand(QStringLiteral("Pagina"), BandKind::Page, doc.printableSize().height());
    return doc;
}

Item &text(Band &band, const QString &name, const QRectF &mm, const QString &value, double points,
           Qt::Alignment alignment, Rgb fill)
{
    // Top alignment is always added, and expands is off so the value prints as it stands.
    Item &t = band.addText(name, mm, value, arial(points), alignment | Qt::AlignTop, Black, fill);
    t.expands = false;
    return t;
}

Item &centredBar(Band &band, const QString &name, const QRectF &mm, const QString &value, double points, Rgb fill)
{
    Item &t = band.addText(name, mm, value, arial(points), Qt::AlignHCenter | Qt::AlignVCenter, Black, fill);
    t.expands = false;
    return t;
}

void fieldRow(Band &band, const QString &suffix, double top, const QString &caption, const QString &value)
{
    // A row at top 10 gets its frame from 10 to 14.6 mm, and both texts from 10.5 to 14.1 mm, the
    // caption at 2 mm and the value at 44 mm.
    band.addBox(QStringLiteral("Riga") + suffix, QRectF(1, top, 188, RowHeight), NoColour, true);
    text(band, QStringLiteral("Didascalia") + suffix, QRectF(2, top + TextInset, 37.8, TextHeight), caption, 7,
         Qt::AlignLeft);
    text(band, QStringLiteral("Valore") + suffix, QRectF(44, top + TextInset, 144, TextHeight), value, 7,
         Qt::AlignLeft);
}

void footer(Band &band, double top, const QDateTime &when)
{
    centredBar(band, QStringLiteral("Piede"), QRectF(1, top, 188, 5.8), printNote(when), 8, Gold);
}

} // namespace FormPrint
