#include "base/Translit.h"

#include "base/Cp1252.h"

#include <QHash>

namespace Translit {

namespace {

// Letters and marks with no decomposition into a letter the code page holds.
const QHash<char16_t, const char *> &table()
{
    static const QHash<char16_t, const char *> t = {
        // Latin letters without a canonical decomposition.
        {u'Ł', "L"},
        {u'ł', "l"},
        {u'Đ', "D"},
        {u'đ', "d"},
        {u'Ħ', "H"},
        {u'ħ', "h"},
        {u'ı', "i"},
        {u'ĸ', "k"},
        {u'Ŀ', "L"},
        {u'ŀ', "l"},
        {u'Ŋ', "N"},
        {u'ŋ', "n"},
        {u'Ŧ', "T"},
        {u'ŧ', "t"},
        {u'ſ', "s"},
        {u'Ə', "E"},
        {u'ə', "e"},
        {u'Ɨ', "I"},
        {u'ɨ', "i"},
        {u'Ƶ', "Z"},
        {u'ƶ', "z"},
        {u'Ĳ', "IJ"},
        {u'ĳ', "ij"},
        {u'ŉ', "n"},
        // Marks.
        {u'ʼ', "'"},
        {u'ʻ', "'"},
        {u'ʹ', "'"},
        {u'′', "'"},
        {u'″', "\""},
        {u'‐', "-"},
        {u'‑', "-"},
        {u'‒', "-"},
        {u'―', "-"},
        {u'−', "-"},
        {u'‛', "'"},
        {u'‟', "\""},
        // Cyrillic (ICAO Doc 9303).
        {u'А', "A"},
        {u'Б', "B"},
        {u'В', "V"},
        {u'Г', "G"},
        {u'Д', "D"},
        {u'Е', "E"},
        {u'Ё', "E"},
        {u'Ж', "ZH"},
        {u'З', "Z"},
        {u'И', "I"},
        {u'Й', "I"},
        {u'К', "K"},
        {u'Л', "L"},
        {u'М', "M"},
        {u'Н', "N"},
        {u'О', "O"},
        {u'П', "P"},
        {u'Р', "R"},
        {u'С', "S"},
        {u'Т', "T"},
        {u'У', "U"},
        {u'Ф', "F"},
        {u'Х', "KH"},
        {u'Ц', "TS"},
        {u'Ч', "CH"},
        {u'Ш', "SH"},
        {u'Щ', "SHCH"},
        {u'Ъ', "IE"},
        {u'Ы', "Y"},
        {u'Ь', ""},
        {u'Э', "E"},
        {u'Ю', "IU"},
        {u'Я', "IA"},
        {u'Є', "IE"},
        {u'І', "I"},
        {u'Ї', "I"},
        {u'Ґ', "G"},
        {u'Ў', "U"},
        {u'Ђ', "D"},
        {u'Ј', "J"},
        {u'Љ', "LJ"},
        {u'Њ', "NJ"},
        {u'Ћ', "C"},
        {u'Џ', "DZ"},
        {u'Ѓ', "G"},
        {u'Ќ', "K"},
        {u'Ѕ', "DZ"},
        // Greek (ICAO Doc 9303).
        {u'Α', "A"},
        {u'Β', "V"},
        {u'Γ', "G"},
        {u'Δ', "D"},
        {u'Ε', "E"},
        {u'Ζ', "Z"},
        {u'Η', "I"},
        {u'Θ', "TH"},
        {u'Ι', "I"},
        {u'Κ', "K"},
        {u'Λ', "L"},
        {u'Μ', "M"},
        {u'Ν', "N"},
        {u'Ξ', "X"},
        {u'Ο', "O"},
        {u'Π', "P"},
        {u'Ρ', "R"},
        {u'Σ', "S"},
        {u'Τ', "T"},
        {u'Υ', "Y"},
        {u'Φ', "F"},
        {u'Χ', "CH"},
        {u'Ψ', "PS"},
        {u'Ω', "O"},
        {u'ς', "s"},
    };
    return t;
}

bool holds(QChar c) { return Cp1252::charToByte(c) >= 0; }

// A capital's rendering of several letters is all capitals inside a word of capitals
// ("ЖУК" -> "ZHUK") and capitalised before small letters ("Жук" -> "Zhuk").
QString rendering(QChar c, QChar next)
{
    const QChar upper = c.toUpper();
    const char *t = table().value(c.unicode(), nullptr);
    const bool small = c.isLower();
    if (!t && small)
        t = table().value(upper.unicode(), nullptr);
    if (!t)
        return {};
    QString out = QString::fromLatin1(t);
    if (out.isEmpty())
        return out;
    if (small)
        return out.toLower();
    if (out.size() > 1 && next.isLetter() && next.isLower())
        return out.left(1) + out.mid(1).toLower();
    return out;
}

} // namespace

QString toWindows1252Letters(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (holds(c)) {
            out += c;
            continue;
        }
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        QString r = rendering(c, next);
        if (r.isNull()) {
            // A letter with marks the code page lacks: its base letter, when the code page has it.
            const QString d = QString(c).normalized(QString::NormalizationForm_D);
            if (d.size() > 1 && holds(d[0])) {
                bool marks = true;
                for (qsizetype k = 1; k < d.size(); ++k)
                    marks = marks && d[k].isMark();
                if (marks)
                    r = d.left(1);
            }
            // Greek letters with an accent: the accent goes, the letter is rendered as above.
            if (r.isNull() && d.size() > 1 && d[1].isMark())
                r = rendering(d[0], next);
        }
        out += r.isNull() ? QString(c) : r;
    }
    return out;
}

} // namespace Translit
