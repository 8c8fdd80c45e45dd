#pragma once
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <optional>

// Dates are texts dd/mm/yyyy everywhere; times are hh:mm.
namespace Dates {

// Strict: two digits, '/', two digits, '/', four digits, and a real calendar day.
std::optional<QDate> parse(const QString &text);
QString format(const QDate &d);
// The same rule on a field's bytes, for scans of a whole register: the Julian day, 0 when the
// bytes hold no real date.
qint64 julianDayOf(QByteArrayView text);
// The digits of a dd/mm/yyyy text as yyyymmdd, with no calendar check ("31/02/2026" gives
// 20260231): a quick filter before julianDayOf. 0 when the text is not of that form.
int yyyymmddOf(QByteArrayView text);
QString formatTime(const QTime &t);

} // namespace Dates
