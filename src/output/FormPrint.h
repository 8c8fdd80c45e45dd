#pragma once
#include "base/TextField.h"
#include "report/Report.h"

#include <QDateTime>
#include <QRectF>
#include <QString>

#include <functional>

// The pieces of the one-page forms printed from the cards (the guest card, the bill, the booking
// card): a portrait A4 page with 10 mm margins, laid out in millimetres from the top-left corner
// of its printable area, framed rows of a caption and a value, centred bars, and the footer with
// the day and time of printing. Every text is printed as it stands: a value holding "[DATE]" is
// the operator's text.
namespace FormPrint {

// The text a card shows for one of its record's fields: the forms print the screen's own texts,
// so a letter the record cannot hold prints as typed.
using FieldText = std::function<QString(FieldSpec field)>;

constexpr double RowHeight = 4.6;
constexpr double TextInset = 0.5;
constexpr double TextHeight = RowHeight - 2 * TextInset;

// "Stampa eseguita in data dd/mm/yyyy alle ore hh:mm:ss".
QString printNote(const QDateTime &when);
// n with two digits ("01"), for the names of numbered items.
QString two(int n);
Report::Font arial(double points);

// A document of one page band named "Pagina", which `page` points to.
Report::Document portraitPage(const QString &name, Report::Band *&page);
Report::Item &text(Report::Band &band, const QString &name, const QRectF &mm, const QString &value, double points,
                   Qt::Alignment alignment, Report::Rgb fill = Report::NoColour);
Report::Item &centredBar(Report::Band &band, const QString &name, const QRectF &mm, const QString &value, double points,
                         Report::Rgb fill);
// A framed row with a caption and a value: items "Riga", "Didascalia" and "Valore" + suffix.
void fieldRow(Report::Band &band, const QString &suffix, double top, const QString &caption, const QString &value);
// The gold bar "Piede" with the print note.
void footer(Report::Band &band, double top, const QDateTime &when);

} // namespace FormPrint
