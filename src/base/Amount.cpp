/*
 * Keeps euro amounts as whole ten-thousandths. parse is the only reader, round and shortest shape
 * the value, and padDecimals shapes the text. normaliseLine, normalisePrice and total chain these
 * steps for the bill and the price list, and each turns unreadable text into 0,00. keyUse and
 * refusalText serve the amount fields.
 */
#include "base/Amount.h"

#include "base/Text.h"

#include <Qt>

namespace Amount {

namespace {
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
} // namespace

std::optional<Units> parse(QStringView text)
{
    const QString t = Text::trimmed(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    Units whole = 0;
    int wholeDigits = 0, digits = 0;
    for (; i < t.size() && isDigit(t[i]); ++i, ++digits) {
        // Leading zeros do not count toward MaxIntegerDigits, so "00000000000000012" reads; the
        // fourteenth significant digit returns nothing before whole can overflow, while digits
        // counts every digit so a text with none is refused.
        if (wholeDigits > 0 || t[i] != u'0')
            ++wholeDigits;
        if (wholeDigits > MaxIntegerDigits)
            return std::nullopt;
        whole = whole * 10 + (t[i].unicode() - u'0');
    }
    Units fraction = 0;
    bool roundUp = false;
    if (i < t.size() && t[i] == u',') {
        ++i;
        for (int place = 0; i < t.size() && isDigit(t[i]); ++i, ++place, ++digits) {
            const int d = t[i].unicode() - u'0';
            // Four places are kept and the fifth only decides rounding: "1,23456" gives fraction
            // 2345 with roundUp, so 12346; a sixth digit onward is ignored.
            if (place < 4)
                fraction = fraction * 10 + d;
            else if (place == 4)
                roundUp = d >= 5;
        }
        // Fewer than four decimals: scale what was read up to ten-thousandths.
        const qsizetype comma = t.indexOf(u',');
        // places counts every decimal read: "2,5" gives places 1 and fraction 5 times 1000, so
        // 5000; at four or more places nothing is scaled.
        const qsizetype places = i - comma - 1;
        for (qsizetype p = places; p < 4; ++p)
            fraction *= 10;
    }
    // Refuses trailing text ("12a", "1,2,3", "1.5") and texts with no digit ("-", ",").
    if (i != t.size() || digits == 0)
        return std::nullopt;
    Units v = whole * PerEuro + fraction + (roundUp ? 1 : 0);
    // The sign is applied after rounding up, so "-0,00005" gives -1, away from zero.
    return negative ? -v : v;
}

Units round(Units v, int decimals)
{
    // For 2 decimals step is 100: 12345 leaves 45, and 90 < 100 rounds down to 12300; 12350 leaves
    // 50, and 100 >= 100 rounds up to 12400.
    Units step = 1;
    for (int d = decimals; d < 4; ++d)
        step *= 10;
    const Units magnitude = v < 0 ? -v : v;
    Units r = magnitude - magnitude % step;
    if (magnitude % step * 2 >= step)
        r += step;
    return v < 0 ? -r : r;
}

QString shortest(Units v)
{
    const Units magnitude = v < 0 ? -v : v;
    // -12500 gives "1" and "2500", trimmed to "25", so "-1,25"; 30000 gives "3" with no comma.
    QString s = QString::number(magnitude / PerEuro);
    QString fraction = QStringLiteral("%1").arg(magnitude % PerEuro, 4, 10, QLatin1Char('0'));
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        s += u',' + fraction;
    return v < 0 ? u'-' + s : s;
}

QString padDecimals(QString text)
{
    if (!text.contains(u','))
        text += QStringLiteral(",00");
    // A lone "," already holds a comma, so the first step leaves it and this one makes it 0,00.
    if (Text::trimmed(text) == QStringLiteral(","))
        text = QStringLiteral("0,00");
    if (text.startsWith(u','))
        text.prepend(u'0');
    if (text.endsWith(u','))
        text += QStringLiteral("00");
    // Only one decimal gets a zero added ("12,5" becomes 12,50); three or four decimals stay as
    // they are.
    if (text.size() >= 2 && text[text.size() - 2] == u',' && isDigit(text.back()))
        text += u'0';
    return text;
}

QString normaliseLine(QStringView text)
{
    if (Text::isBlank(text))
        return QString();
    const auto v = parse(text);
    // "1,23450" reads 12345, prints as 1,2345 and stays; blank stays empty but "abc" becomes 0,00.
    return v ? padDecimals(shortest(*v)) : QStringLiteral("0,00");
}

QString normalisePrice(QStringView text)
{
    const auto v = parse(text);
    // A blank text has no digit, so parse fails and the price becomes 0,00.
    return v ? padDecimals(shortest(round(*v, 2))) : QStringLiteral("0,00");
}

QString total(const QStringList &amounts)
{
    Units sum = 0;
    for (const QString &a : amounts) {
        if (Text::isBlank(a))
            continue;
        const auto v = parse(a);
        // The builtin reports overflow instead of wrapping; rounding happens once on the sum, so
        // 0,005 + 0,005 is 0,01.
        if (!v || __builtin_add_overflow(sum, *v, &sum))
            return QStringLiteral("0,00");
    }
    return padDecimals(shortest(round(sum, 2)));
}

KeyUse keyUse(int key, Qt::KeyboardModifiers modifiers, QStringView typed, bool holdsComma)
{
    // Shortcuts (select all, copy, paste, undo) are the field's own; a pasted text that is not
    // an amount is refused when the field is left.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return KeyUse::Pass;
    // The keypad's decimal key sends a period or a comma depending on the layout; either one
    // counts.
    const bool keypadDecimal = (modifiers & Qt::KeypadModifier) && (key == Qt::Key_Period || key == Qt::Key_Comma);
    // A second dot is dropped when the text already has its comma.
    if (typed == u"." || keypadDecimal)
        return holdsComma ? KeyUse::Drop : KeyUse::Comma;
    // Empty text (arrows, function keys) and multi-character input pass untouched.
    if (typed.size() != 1)
        return KeyUse::Pass;
    const QChar c = typed[0];
    // Enter, Tab, Backspace, Delete, Escape: control characters that edit or move.
    if (c.unicode() < 32 || c.unicode() == 127)
        return KeyUse::Pass;
    return isDigit(c) || c == u',' ? KeyUse::Pass : KeyUse::Drop;
}

QString refusalText(const QString &where, const QString &text)
{
    return QStringLiteral("Attenzione: l'importo indicato ") + where + QStringLiteral(" (") + text
           + QStringLiteral(") non è valido.\n\r\n\rIndicare un numero con la virgola come separatore dei "
                            "decimali, per esempio 12,50.");
}

} // namespace Amount
