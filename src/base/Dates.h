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
// A date as the operator types it: dd/mm/yyyy, d/m/yyyy or the eight digits ddmmyyyy, blanks
// around it ignored; nothing when it is no real day.
std::optional<QDate> parseTyped(const QString &text);
// Eight digits typed for a date, with their slashes ("31022026": "31/02/2026", real day or
// not); any other text trimmed.
QString slashed(const QString &text);
// The messages of a card's date that may not be saved; `which` completes "la data di"
// ("arrivo", "nascita"), `text` is the date as it stands, trimmed.
QString notADayText(const QString &which, const QString &text);
QString afterTodayText(const QString &which, const QString &text);
// The same rule on a field's bytes, for scans of a whole register: the Julian day, 0 when the
// bytes hold no real date.
qint64 julianDayOf(QByteArrayView text);
// The digits of a dd/mm/yyyy text as yyyymmdd, with no calendar check ("31/02/2026" gives
// 20260231): a quick filter before julianDayOf. 0 when the text is not of that form.
int yyyymmddOf(QByteArrayView text);
QString formatTime(const QTime &t);

} // namespace Dates
