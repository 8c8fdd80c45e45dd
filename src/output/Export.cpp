/*
 * Turns a Sheet into an HTML table that office suites open as a one-sheet workbook, and either
 * saves it or returns it whole. writeAll builds opening(), a bold header row, one row per sheet
 * row, the optional total and after-total rows, then closing(), all into the Blocks buffer. Amount
 * columns go through appendAmount, and every text goes through appendValue. Blocks hands the
 * buffer to the writer once it passes a block, or keeps all of it when there is no writer, as
 * bytes() does. save stops at a file the office suite holds open, and commits only after the whole
 * table is written.
 */
#include "output/Export.h"

#include "base/Cp1252.h"
#include "base/SafeFile.h"
#include "base/Text.h"

#include <QFileInfo>

namespace Export {

namespace {

// The buffer goes to the file once it holds at least this many bytes (1 MiB), checked after each
// row; a row may carry it past the mark, so writes are about this size, not exactly.
constexpr qsizetype kBlock = 1 << 20;

// x:str keeps every cell a text for Excel; LibreOffice reads the cell's own text format instead,
// without which a postal code or a phone number loses its leading zeros and "=1+1" is worked out.
const char kTextFormat[] = " sdnum=\"1040;0;@\">";
// Opening of every left-aligned text cell: the alignment style followed by the same text format as
// kTextFormat.
const char kLeft[] = "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">";
// Style pieces that appendAmount puts inside a cell's style attribute, ahead of the number format.
const char kRight[] = "text-align: right;";
const char kRightBold[] = "text-align: right; font-weight: bold;";
const char kEnd[] = "</td>";

// Codes 0 to 32, the space and the control characters, count as blank at either end of a value.
bool isBlankCode(char16_t c) { return c <= 32; }

// Builds the file piece by piece and hands it to the file a block at a time (to none: the
// whole file stays in memory).
class Blocks {
public:
    explicit Blocks(SafeFile::Writer *file) : m_file(file) { m_buf.reserve(kBlock + 4096); }
    QByteArray &buf() { return m_buf; }
    bool spill(bool always)
    {
        // After a failed write the flag stays false, and nothing more reaches the file. With no
        // file, or when the buffer is under a block and the call is not forced, the bytes stay
        // where they are.
        if (!m_ok || !m_file || (!always && m_buf.size() < kBlock))
            return m_ok;
        m_ok = m_file->write(m_buf);
        m_buf.clear();
        return m_ok;
    }

private:
    SafeFile::Writer *m_file;
    QByteArray m_buf;
    bool m_ok = true;
};

// An amount is a number a spreadsheet can sum, shown with two decimals: Excel reads x:num and
// its named format, LibreOffice sdval in the language of sdnum; the cell still holds the
// amount's own text. A text that is no amount stays a text; an empty cell keeps the format.
// Counts are numbers too, shown without decimals.
void appendAmount(QByteArray &out, const char *style, const Sheet &sheet, QStringView text, bool whole = false)
{
    // Without an amountValue function no text counts as an amount, so every non-blank amount cell
    // becomes a text cell.
    const std::optional<QString> number = sheet.amountValue ? sheet.amountValue(text) : std::nullopt;
    out += "<td style=\"";
    out += style;
    // If amountValue gives "12.5" for a cell's text, the cell gets the number format plus x:num
    // and sdval of "12.5", and still shows its own text. A blank cell gets the format only. Any
    // other text closes the style and takes the text format.
    if (number || Text::isBlank(text)) {
        out += whole ? " mso-number-format:0;\"" : " mso-number-format:Fixed;\"";
        if (number) {
            // The number is written as Latin-1 bytes, once into x:num and once into sdval.
            const QByteArray n = number->toLatin1();
            out += " x:num=\"" + n + "\" sdval=\"" + n + '"';
        }
        out += whole ? " sdnum=\"1033;0;0\">" : " sdnum=\"1033;0;0.00\">";
    } else {
        out += '"';
        out += kTextFormat;
    }
    appendValue(out, text);
    out += kEnd;
}

bool writeAll(Blocks &w, const Sheet &sheet)
{
    QByteArray &out = w.buf();
    out += opening(sheet.worksheet);
    out += "<tr>";
    for (const Column &c : sheet.columns) {
        out += "<td style=\"text-align: left; font-weight: bold;\" width=";
        out += QByteArray::number(c.width);
        out += '>';
        appendValue(out, c.title);
        out += kEnd;
    }
    out += "</tr>";
    const int columns = int(sheet.columns.size());
    for (qsizetype r = 0; r < sheet.rowCount; ++r) {
        out += "<tr>";
        for (int c = 0; c < columns; ++c) {
            // A sheet without a cell function exports its rows blank.
            const QString value = sheet.cell ? sheet.cell(r, c) : QString();
            if (sheet.columns.at(c).amount) {
                appendAmount(out, kRight, sheet, value, sheet.columns.at(c).whole);
                continue;
            }
            out += kLeft;
            appendValue(out, value);
            out += kEnd;
        }
        out += "</tr>";
        // Checked after every row: the first failed write stops the export, and false goes back to
        // save.
        if (!w.spill(false))
            return false;
    }
    // The total row puts "TOTALE:" in the second column and the total, with two decimals, in the
    // third; the after-total rows use the same layout with their own labels.
    if (sheet.total) {
        out += "<tr><td style=\"text-align: left;\"> </td>"
               "<td style=\"text-align: right; font-weight: bold;\">TOTALE:</td>";
        appendAmount(out, kRightBold, sheet, *sheet.total);
        out += "</tr>";
    }
    for (const auto &[label, amount] : sheet.afterTotal) {
        out += "<tr><td style=\"text-align: left;\"> </td><td style=\"text-align: right; font-weight: bold;\">";
        appendValue(out, label);
        out += kEnd;
        appendAmount(out, kRightBold, sheet, amount);
        out += "</tr>";
    }
    out += closing();
    // Forced, so the last part of the table reaches the file even when it is under a block.
    return w.spill(true);
}

} // namespace

// Fixed texts shown by Export::run: the confirmation chosen by Sheet::question, the offer to open
// the written file, and the message chosen by a failed save.
QString archiveQuestion()
{
    return QStringLiteral("L'esportazione dei dati in Excel può richiedere diversi minuti a seconda del numero di "
                          "schede presenti in archivio.\n\r\n\rSi vuole esportare i dati adesso?");
}

QString billQuestion()
{
    return QStringLiteral("Questa operazione esporterà in un foglio di Excel i servizi e le consumazioni presenti nel "
                          "conto del cliente.\n\r\n\rSi conferma l'esportazione dei dati?");
}

QString doneQuestion()
{
    return QStringLiteral("Le schede in archivio sono state esportate con successo.\n\r\n\r"
                          "Si vuole aprire il file di Excel?");
}

QString failureText()
{
    return QStringLiteral("Attenzione: il sistema non permette di esportare i dati.\n\r\n\r"
                          "Accertarsi che il file di Excel non sia già aperto.");
}

QString permissionText()
{
    return QStringLiteral("Attenzione: il sistema non permette di esportare i dati.\n\r\n\r"
                          "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del "
                          "programma.");
}

QByteArray opening(const QString &worksheet)
{
    QByteArray out = "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
                     "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
                     "xmlns=\"http://www.w3.org/TR/REC-html40\">"
                     "<head>"
                     "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
                     "<!--[if gte mso 9]><xml>"
                     "<x:ExcelWorkbook>"
                     "<x:ExcelWorksheets>"
                     "<x:ExcelWorksheet>"
                     "<x:Name>";
    // The sheet's name goes through the same trimming, escaping and byte mapping as any cell.
    appendValue(out, worksheet);
    out += "</x:Name>"
           "<x:WorksheetOptions>"
           "<x:Selected/>"
           "<x:Panes>"
           "<x:Pane>"
           "<x:Number>1</x:Number>"
           "<x:ActiveRow>3</x:ActiveRow>"
           "</x:Pane>"
           "</x:Panes>"
           "<x:ProtectContents>False</x:ProtectContents>"
           "<x:ProtectObjects>False</x:ProtectObjects>"
           "<x:ProtectScenarios>False</x:ProtectScenarios>"
           "</x:WorksheetOptions>"
           "</x:ExcelWorksheet>"
           "</x:ExcelWorksheets>"
           "</x:ExcelWorkbook>"
           "</xml><![endif]-->"
           "</head>"
           "<body>"
           "<table x:str>";
    return out;
}

QByteArray closing() { return QByteArrayLiteral("</table></body></html>"); }

void appendValue(QByteArray &out, QStringView value)
{
    // Blanks are cut at both ends before anything is written; for example "  a<b\n" is written as
    // "a&lt;b".
    qsizetype from = 0, to = value.size();
    while (from < to && isBlankCode(value.at(from).unicode()))
        ++from;
    while (to > from && isBlankCode(value.at(to - 1).unicode()))
        --to;
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = value.at(i);
        switch (c.unicode()) {
        case u'&':
            out += "&amp;";
            continue;
        case u'<':
            out += "&lt;";
            continue;
        case u'>':
            out += "&gt;";
            continue;
        default:
            break;
        }
        // A character outside the basic plane arrives as a surrogate pair, has no Windows-1252
        // byte, and becomes one "?", not two.
        if (c.isHighSurrogate() && i + 1 < to && value.at(i + 1).isLowSurrogate()) {
            out += '?';
            ++i;
            continue;
        }
        // A character that charToByte cannot map (a negative answer) is written as "?".
        const int b = Cp1252::charToByte(c);
        out += b < 0 ? '?' : char(b);
    }
}

QByteArray bytes(const Sheet &sheet)
{
    // With no file, spill always answers true and nothing leaves the buffer, so the buffer
    // returned holds the whole document.
    Blocks w(nullptr);
    writeAll(w, sheet);
    return w.buf();
}

QString lockFileOf(const QString &path)
{
    const QFileInfo target(path);
    // For "/data/ospiti.xls" this gives "/data/.~lock.ospiti.xls#".
    return target.absolutePath() + QStringLiteral("/.~lock.") + target.fileName() + u'#';
}

Saved save(const QString &path, const Sheet &sheet)
{
    // Replaced under the office suite's open window, the file would be written over by its next
    // save, or show what the operator no longer has.
    if (QFileInfo::exists(lockFileOf(path)))
        return Saved::Open;
    SafeFile::Writer file(path, SafeFile::Writer::Mode::Restricted);
    file.allowWritingInPlace();
    // Opening is the step that tells a refusal (Refused, shown as the permission text) from any
    // other failure.
    if (!file.open())
        return file.refused() ? Saved::Refused : Saved::Failed;
    Blocks w(&file);
    // Because of &&, commit() runs only after the whole table was written; a failed write skips it
    // and the answer is Failed.
    return writeAll(w, sheet) && file.commit() ? Saved::Written : Saved::Failed;
}

} // namespace Export
