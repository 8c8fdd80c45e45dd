#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>
#include <qnamespace.h>

#include <optional>

// Amounts of the bill and the price list: texts with a comma as decimal separator and no
// thousands separator. Values are kept exactly, as whole ten-thousandths of a euro, so
// 0,1 + 0,2 is 0,30 and never a binary approximation.
namespace Amount {

using Units = qint64; // ten-thousandths
constexpr Units PerEuro = 10000;
// Texts with more integer digits than this are out of range and read as unreadable
// (the bill's fields hold 10 characters, so only a hand-made text can get there); thirty
// amounts of this size still add up without overflow.
constexpr int MaxIntegerDigits = 13;

// Reads a trimmed text made of an optional sign, digits and at most one comma (at least one
// digit). Decimals beyond the fourth are rounded half away from zero. Anything else
// (letters, a period, a second comma, blanks inside) is unreadable.
std::optional<Units> parse(QStringView text);
// Half away from zero to `decimals` places (0 to 4).
Units round(Units v, int decimals);
// The shortest text of a value: no trailing zeros after the comma, no comma for whole values.
QString shortest(Units v);
// Gives a text at least two decimals: 12 -> 12,00; 0,5 -> 0,50; ",5" -> 0,50; "12," -> 12,00.
QString padDecimals(QString text);

// A bill line or the deposit when the operator leaves it: empty stays empty, four decimals
// at most, at least two, unreadable text becomes 0,00.
QString normaliseLine(QStringView text);
// A price of the price list: exactly two decimals; empty or unreadable becomes 0,00.
QString normalisePrice(QStringView text);
// The bill total: blank lines count nothing; one unreadable line makes the total 0,00.
QString total(const QStringList &amounts);

// What an amount field does with a key press.
enum class KeyUse {
    Pass,  // the field takes it: digits, the comma, editing, moving, selecting, Tab, Enter, shortcuts
    Drop,  // any other character: letters, blanks, signs
    Comma, // the decimal comma typed instead: a dot, or the keypad's decimal key, in a text without one
};
// The key filter of every amount field; `holdsComma`: the text, less what typing would
// replace, already has its comma.
KeyUse keyUse(int key, Qt::KeyboardModifiers modifiers, QStringView typed, bool holdsComma);

// The warning for a text that is not an amount when the operator leaves its field; `where`
// names the field ("nella riga 07 del conto").
QString refusalText(const QString &where, const QString &text);

} // namespace Amount
