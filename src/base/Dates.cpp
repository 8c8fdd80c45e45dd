/*
 * Turns dd/mm/yyyy texts into days and back, and builds the two messages a card shows for a date
 * it may not save. parse is the strict check. parseTyped first widens what an operator types
 * (eight bare digits, a one-digit day or month) into that strict form and hands it to parse.
 * yyyymmddOf and julianDayOf apply the same digit rule to a field's raw bytes, so register scans
 * build no QString per record.
 */
#include "base/Dates.h"

#include "base/Formats.h"
#include "base/Text.h"

#include <QStringList>

#include <algorithm>

namespace Dates {

std::optional<QDate> parse(const QString &text)
{
    if (text.size() != 10 || text[2] != u'/' || text[5] != u'/')
        return std::nullopt;
    int v[3] = {0, 0, 0};
    const int starts[3] = {0, 3, 6}, lens[3] = {2, 2, 4};
    for (int f = 0; f < 3; ++f)
        for (int i = 0; i < lens[f]; ++i) {
            const QChar c = text[starts[f] + i];
            if (c < u'0' || c > u'9')
                return std::nullopt;
            v[f] = v[f] * 10 + (c.unicode() - u'0');
        }
    const QDate d(v[2], v[1], v[0]);
    // Year 0000 is refused here whatever QDate makes of it.
    if (!d.isValid() || v[2] == 0)
        return std::nullopt;
    return d;
}

QString format(const QDate &d) { return d.toString(Formats::shortDateFormat()); }

QString slashed(const QString &typed)
{
    const QString text = Text::trimmed(typed);
    // Only a run of exactly eight digits gets slashes: "01032026" gives "01/03/2026"; "1032026"
    // comes back trimmed and unchanged.
    if (text.size() == 8 && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return text.left(2) + u'/' + text.mid(2, 2) + u'/' + text.mid(4);
    return text;
}

std::optional<QDate> parseTyped(const QString &typed)
{
    const QString text = slashed(typed);
    const QStringList parts = text.split(u'/');
    if (parts.size() != 3 || parts[0].size() > 2 || parts[1].size() > 2 || parts[2].size() != 4)
        return std::nullopt;
    // Day and month are padded before the strict check: "1/3/2026" becomes "01/03/2026".
    // "123/1/2026" or "1/3/26" were already refused by the part sizes above.
    return parse(parts[0].rightJustified(2, u'0') + u'/' + parts[1].rightJustified(2, u'0') + u'/' + parts[2]);
}

namespace {
// Line feed before carriage return, as every paragraph break of the cards' messages.
const QString kBreak = QStringLiteral("\n\r\n\r");
} // namespace

QString notADayText(const QString &which, const QString &text)
{
    return QStringLiteral("Attenzione: la data di ") + which + u' ' + text + QStringLiteral(" non esiste.") + kBreak
           + QStringLiteral(
               "Per poter salvare la scheda è necessario indicare una data valida nel formato gg/mm/aaaa.");
}

QString afterTodayText(const QString &which, const QString &text)
{
    return QStringLiteral("Attenzione: la data di ") + which + u' ' + text
           + QStringLiteral(" è successiva alla data odierna.") + kBreak
           + QStringLiteral("Per poter salvare la scheda è necessario indicare una data valida.");
}

QString formatTime(const QTime &t) { return t.toString(QStringLiteral("hh:mm")); }

int yyyymmddOf(QByteArrayView t)
{
    if (t.size() != 10 || t[2] != '/' || t[5] != '/')
        return 0;
    int v[3] = {0, 0, 0};
    const int starts[3] = {0, 3, 6}, lens[3] = {2, 2, 4};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < lens[k]; ++i) {
            const char c = t[starts[k] + i];
            if (c < '0' || c > '9')
                return 0;
            v[k] = v[k] * 10 + (c - '0');
        }
    // No calendar check here: "31/02/2026" gives 20260231, and any non-digit gives 0.
    return v[2] * 10000 + v[1] * 100 + v[0];
}

qint64 julianDayOf(QByteArrayView t)
{
    const int ymd = yyyymmddOf(t);
    const int y = ymd / 10000, m = ymd / 100 % 100, d = ymd % 100;
    // Text that yyyymmddOf rejects arrives as 0 and fails on y == 0. A digit form that is no real
    // day, such as 20260231, fails QDate::isValid.
    if (y == 0 || !QDate::isValid(y, m, d))
        return 0;
    return QDate(y, m, d).toJulianDay();
}

} // namespace Dates
