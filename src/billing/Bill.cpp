/*
 * Works out a bill's balance and turns a Bill into its one-page printed report and its spreadsheet
 * export. balance parses the deposit and the total and gives their difference, or a blank text;
 * print and sheet both call it, so the deposit and balance rows appear only when it is not blank.
 * print places every item in page coordinates, shifted down by the height of the structure's
 * header. sheet gives the exporter a callback that reads a shared copy of the thirty lines.
 */
#include "billing/Bill.h"

#include "base/Amount.h"
#include "base/Text.h"
#include "output/FormPrint.h"

#include <memory>

QString Bill::balance() const
{
    const auto paid = Amount::parse(Text::trimmed(deposit));
    const auto sum = Amount::parse(Text::trimmed(total));
    // A deposit of zero counts as none, so a deposit typed as zero shows no balance; a deposit or
    // total that does not parse gives a blank result too.
    if (!paid || !sum || *paid == 0)
        return QString();
    // The result is the total minus the deposit; a deposit larger than the total makes it
    // negative.
    return Amount::padDecimals(Amount::shortest(*sum - *paid));
}

namespace BillOutput {

using namespace Report;
using namespace FormPrint;

Report::Document print(const Bill &bill, const QDateTime &when)
{
    Band *page = nullptr;
    // page starts null and is given the page band by portraitPage; every item below is added to
    // it.
    Document doc = portraitPage(QStringLiteral("Conto del cliente"), page);
    // The structure's lines go above the bill, which moves down by as much.
    double y = 0;
    // Each header line takes a row: the first is 5.2 high in size 11, the rest 4.2 in size 8, and
    // y adds the heights up, so three lines give 5.2 + 4.2 + 4.2 = 13.6.
    for (int i = 0; i < bill.header.size(); ++i) {
        const double size = i == 0 ? 5.2 : 4.2;
        text(*page, QStringLiteral("Struttura") + two(i + 1), QRectF(1, 1 + y, 188, size), bill.header[i],
             i == 0 ? 11 : 8, Qt::AlignLeft);
        y += size;
    }
    // dy is how far everything below moves down: 0 with no header, otherwise the header's height
    // plus a gap of 3, so the three lines above give 13.6 + 3 = 16.6.
    const double dy = bill.header.isEmpty() ? 0 : y + 3;
    centredBar(*page, QStringLiteral("Titolo"), QRectF(1, 1 + dy, 188, 5.8), Text::trimmed(bill.title), 9,
               LightSteelBlue);

    // The heading row sits at 10 + dy, just under the 5.8-high title bar that starts at 1 + dy.
    page->addBox(QStringLiteral("Intestazione"), QRectF(1, 10 + dy, 188, RowHeight), NoColour, true);
    const double headTop = 10 + dy + TextInset;
    text(*page, QStringLiteral("IntestazioneData"), QRectF(2, headTop, 22, TextHeight), QStringLiteral("DATA"), 7,
         Qt::AlignHCenter);
    text(*page, QStringLiteral("IntestazioneDescrizione"), QRectF(27, headTop, 134.4, TextHeight),
         QStringLiteral("DESCRIZIONE SERVIZIO O CONSUMAZIONE"), 7, Qt::AlignHCenter);
    text(*page, QStringLiteral("IntestazioneImporto"), QRectF(165, headTop, 22, TextHeight), QStringLiteral("IMPORTO"),
         7, Qt::AlignHCenter);

    for (int n = 1; n <= 30; ++n) {
        // n - 1 runs from 0 to 29, always inside the array of thirty, so at never throws here.
        const BillLine &line = bill.lines.at(size_t(n - 1));
        const double top = 15 + dy + 5 * (n - 1);
        const QString s = two(n);
        page->addBox(QStringLiteral("Riga") + s, QRectF(1, top, 188, RowHeight), NoColour, true);
        text(*page, QStringLiteral("Data") + s, QRectF(2, top + TextInset, 22, TextHeight), Text::trimmed(line.date), 7,
             Qt::AlignHCenter);
        text(*page, QStringLiteral("Descrizione") + s, QRectF(27, top + TextInset, 134.4, TextHeight),
             Text::trimmed(line.description), 7, Qt::AlignLeft);
        text(*page, QStringLiteral("Importo") + s, QRectF(165, top + TextInset, 22, TextHeight),
             Text::trimmed(line.amount), 7, Qt::AlignRight);
    }
    // The two vertical dividers start at the heading's top and run down 154.6, through the heading
    // and the rows, separating the date and amount columns from the description.
    page->addLine(QStringLiteral("DivisoreData"), 25.5, 10 + dy, 0, 154.6);
    page->addLine(QStringLiteral("DivisoreImporto"), 163, 10 + dy, 0, 154.6);

    // The total's label and box sit under the rows at 168 + dy, right-aligned against the amount
    // column.
    text(*page, QStringLiteral("DidascaliaTotale"), QRectF(138, 168.5 + dy, 22, 4), QStringLiteral("TOTALE: "), 9,
         Qt::AlignRight);
    page->addBox(QStringLiteral("RiquadroTotale"), QRectF(163, 168 + dy, 26, 5), NoColour, true);
    Item &total = page->addText(QStringLiteral("Totale"), QRectF(164, 168 + dy, 23.8, 5), Text::trimmed(bill.total),
                                arial(9), Qt::AlignRight | Qt::AlignVCenter);
    total.expands = false;
    // The deposit paid and the balance, so a bill with a deposit never reads as all still due.
    double footerTop = 179 + dy;
    // The deposit and balance rows are added only when the deposit and the total both parse and
    // the deposit is not zero.
    const QString balance = bill.balance();
    if (!balance.isEmpty()) {
        const QString labels[] = {QStringLiteral("ACCONTO VERSATO: "), QStringLiteral("DA SALDARE: ")};
        const QString amounts[] = {Amount::normaliseLine(Text::trimmed(bill.deposit)), balance};
        const QString names[] = {QStringLiteral("Acconto"), QStringLiteral("DaSaldare")};
        for (int i = 0; i < 2; ++i) {
            // The two rows stand at 174.5 + dy and 180 + dy; footerTop moves from 179 + dy to 190
            // + dy so the footer clears them.
            const double top = 174.5 + dy + 5.5 * i;
            text(*page, QStringLiteral("Didascalia") + names[i], QRectF(118, top + 0.5, 42, 4), labels[i], 9,
                 Qt::AlignRight);
            page->addBox(QStringLiteral("Riquadro") + names[i], QRectF(163, top, 26, 5), NoColour, true);
            Item &item = page->addText(names[i], QRectF(164, top, 23.8, 5), amounts[i], arial(9),
                                       Qt::AlignRight | Qt::AlignVCenter);
            item.expands = false;
        }
        footerTop += 11;
    }
    footer(*page, footerTop, when);
    return doc;
}

Export::Sheet sheet(const Bill &bill)
{
    Export::Sheet s;
    // The file and worksheet names come from the same inline functions the header declares, so the
    // printed name and the exported one stay in step.
    s.fileName = fileName();
    s.worksheet = worksheet();
    s.question = Export::Question::Bill;
    s.columns = {{QStringLiteral("Data"), 150, false},
                 {QStringLiteral("Descrizione servizio o consumazione"), 500, false},
                 {QStringLiteral("Importo"), 200, true},
                 {QStringLiteral("IVA"), 80, false}};
    // rowCount is always 30, the fixed size of the lines array.
    s.rowCount = qsizetype(bill.lines.size());
    // The sheet may outlive the caller's bill: it keeps a copy of its own.
    auto lines = std::make_shared<std::array<BillLine, 30>>(bill.lines);
    // The cell for a row is chosen by column: 0 is the date, 1 the description, 2 the amount, and
    // any other column the VAT code.
    s.cell = [lines](qsizetype row, int column) {
        const BillLine &l = lines->at(size_t(row));
        return column == 0 ? l.date : column == 1 ? l.description : column == 2 ? l.amount : l.vat;
    };
    s.total = bill.total;
    const QString balance = bill.balance();
    // The deposit is normalised the same way print shows it, so the sheet and the page carry the
    // same figures.
    if (!balance.isEmpty())
        s.afterTotal = {{QStringLiteral("ACCONTO:"), Amount::normaliseLine(Text::trimmed(bill.deposit))},
                        {QStringLiteral("DA SALDARE:"), balance}};
    // The amounts as numbers a spreadsheet sums, whatever its decimal separator.
    s.amountValue = [](QStringView text) -> std::optional<QString> {
        // A text that is not an amount gives nullopt; an amount is written in its shortest form,
        // with its comma turned into a dot.
        const std::optional<Amount::Units> v = Amount::parse(text);
        if (!v)
            return std::nullopt;
        return Amount::shortest(*v).replace(u',', u'.');
    };
    return s;
}

} // namespace BillOutput
