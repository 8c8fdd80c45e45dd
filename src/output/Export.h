#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

// The spreadsheet files of the three exports: an HTML table with the office namespaces and a
// one-sheet workbook description, in Windows-1252, all on one line, saved as ".xls" in the
// program's folder.
namespace Export {

struct Column {
    QString title;
    int width = 0;
    bool amount = false; // right-aligned cells
    bool whole = false;  // an amount column of counts: numbers shown without decimals
};

enum class Question { Archive, Bill };

// One export: its file, its sheet, the columns and the rows left to right, top to bottom.
struct Sheet {
    QString fileName;
    QString worksheet;
    Question question = Question::Archive;
    QList<Column> columns;
    qsizetype rowCount = 0;
    std::function<QString(qsizetype row, int column)> cell;
    std::optional<QString> total; // the bill's total row
    // Rows after the total, each a bold label and an amount ("ACCONTO:", "DA SALDARE:").
    QList<QPair<QString, QString>> afterTotal;
    // The number an amount cell's text stands for, with a point before the decimals ("-12.5"),
    // or nothing for a text that is no amount: that one stays a text cell.
    std::function<std::optional<QString>(QStringView text)> amountValue;
};

QString archiveQuestion();
QString billQuestion();
QString doneQuestion();
QString failureText();
// Nothing could be written: the program's folder (and the earlier file, if any) refuse this user.
QString permissionText();

// The pieces before the table rows and after them.
QByteArray opening(const QString &worksheet);
QByteArray closing();
// A cell value as written: trimmed, "&", "<" and ">" escaped (so the spreadsheet shows the
// field's own text and a value cannot end the cell), in Windows-1252.
void appendValue(QByteArray &out, QStringView value);

// The whole file in memory.
QByteArray bytes(const Sheet &sheet);

enum class Saved {
    Written,
    Open,    // the office suite holds the file open (its lock file stands beside it): left as it was
    Refused, // neither the folder nor the earlier file may be written by this user
    Failed,  // any other failure: the earlier file stands as it was
};
// Replaces `path` with the file, handed to the disk a block at a time through one whole-file
// write (SafeFile::Writer), or leaves whatever stood there untouched when any step fails. A
// folder that refuses the temporary file but holds a writable earlier export gets it written in
// place. The file holds guests' data: it is made 0660 even over an earlier export of another mode.
Saved save(const QString &path, const Sheet &sheet);
// The office suite's lock file of `path`, which stands beside it while the file is open there.
QString lockFileOf(const QString &path);

} // namespace Export
