/*
 * Helpers for trimming, padding, case folding, search folding and list order. Any code unit of 32
 * or less counts as blank. Every fold maps one UTF-16 unit to one, so lengths and positions never
 * change. foldChar touches only A to Z and underlies foldAZ, containsFolded and compareListOrder.
 * foldForSearch widens it to the Latin-1 letters, a few Windows-1252 letters and the apostrophe
 * look-alikes. No state is shared between calls.
 */
#include "base/Text.h"

namespace Text {

QString trimmed(QStringView s)
{
    qsizetype b = 0, e = s.size();
    // Both ends move inward past units of 32 or less. An all-blank or empty input leaves b equal
    // to e and returns an empty string.
    while (b < e && s[b].unicode() <= 32)
        ++b;
    while (e > b && s[e - 1].unicode() <= 32)
        --e;
    return s.sliced(b, e - b).toString();
}

bool isBlank(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() > 32)
            return false;
    return true;
}

// pad("abc", 5) gives "abc" plus two spaces, pad("abcdef", 3) gives "abc", and any w of 0 or less
// gives an empty string.
QString pad(QStringView s, int w)
{
    if (w <= 0)
        return QString();
    QString out = s.left(w).toString();
    if (out.size() < w)
        out.append(QString(w - out.size(), QLatin1Char(' ')));
    return out;
}

namespace {
template <class Fold> QString folded(QStringView s, Fold fold)
{
    // Folds the copy in place, unit by unit, so a surrogate pair is passed through fold as two
    // separate units.
    QString out = s.toString();
    for (QChar &c : out)
        c = QChar(fold(c.unicode()));
    return out;
}
} // namespace

QString foldAZ(QStringView s) { return folded(s, foldChar); }

char16_t foldForSearch(char16_t c)
{
    // U+00C0 to U+00FF, capitals then small letters: the letter each stands for.
    static constexpr char16_t latin1[] = u"aaaaaa\u00e6ceeeeiiiidnooooo\u00d7ouuuuy\u00fe\u00df"
                                         u"aaaaaa\u00e6ceeeeiiiidnooooo\u00f7ouuuuy\u00fey";
    // 64 entries for U+00C0 to U+00FF plus the terminator. A code unit c in that range reads entry
    // c - 0xC0.
    static_assert(sizeof latin1 / sizeof latin1[0] == 64 + 1);
    // The backtick is tested before the ASCII branch, because foldChar would return it unchanged.
    if (c == u'`')
        return u'\'';
    if (c < 0x80)
        return foldChar(c);
    if (c >= 0xC0 && c <= 0xFF)
        return latin1[c - 0xC0];
    switch (c) {
    case u'\u0160': // Š, in Windows-1252 as the others below
    case u'\u0161':
        return u's';
    case u'\u017D':
    case u'\u017E':
        return u'z';
    case u'\u0178':
        return u'y';
    case u'\u2018':
    case u'\u2019':
    case u'\u00B4':
    case u'\u02BC':
        return u'\'';
    default:
        return c;
    }
}

QString foldSearch(QStringView s) { return folded(s, foldForSearch); }

bool containsFolded(QStringView haystack, QStringView needle)
{
    const qsizetype n = needle.size(), h = haystack.size();
    if (n == 0)
        return true;
    if (n > h)
        return false;
    // A direct scan that compares folded units, with the needle's first unit folded once. For
    // haystack "ABcd" and needle "bc": at i = 1, 'b' matches, k reaches 2 and the result is true.
    // Accents are not folded here.
    const char16_t first = foldChar(needle[0].unicode());
    for (qsizetype i = 0; i + n <= h; ++i) {
        if (foldChar(haystack[i].unicode()) != first)
            continue;
        qsizetype k = 1;
        while (k < n && foldChar(haystack[i + k].unicode()) == foldChar(needle[k].unicode()))
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

int compareListOrder(QStringView a, QStringView b)
{
    // A line that is a prefix of the other sorts first ("ab" before "ABC"). Since letters fold to
    // lower case, "_" (0x5F) sorts before "a" (0x61), and "Z" comes after "_".
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = foldChar(a[i].unicode()), y = foldChar(b[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

QString upperAscii(QStringView s)
{
    QString out = s.toString();
    for (QChar &c : out)
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(char16_t(c.unicode() - 32));
    return out;
}

QString twoDigits(const QString &s)
{
    const QString t = trimmed(s);
    // Only a trimmed length of 1 is padded: " 3 " gives "03". Any other length returns s
    // untouched, blanks and all, so "" stays "".
    return t.size() == 1 ? QStringLiteral("0") + t : s;
}

} // namespace Text
