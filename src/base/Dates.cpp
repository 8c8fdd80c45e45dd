#include "base/Dates.h"

#include "base/Formats.h"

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
    if (!d.isValid() || v[2] == 0)
        return std::nullopt;
    return d;
}

QString format(const QDate &d) { return d.toString(Formats::shortDateFormat()); }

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
    return v[2] * 10000 + v[1] * 100 + v[0];
}

qint64 julianDayOf(QByteArrayView t)
{
    const int ymd = yyyymmddOf(t);
    const int y = ymd / 10000, m = ymd / 100 % 100, d = ymd % 100;
    if (y == 0 || !QDate::isValid(y, m, d))
        return 0;
    return QDate(y, m, d).toJulianDay();
}

} // namespace Dates
