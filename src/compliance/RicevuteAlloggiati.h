#pragma once
#include "compliance/AlloggiatiWeb.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

class QTextStream;

// The portal's receipts: one digitally signed PDF per day on which lines were sent, which the
// portal keeps for 30 days and the structure must keep for five years (a printout is not the
// proof). Kept as Ricevute_Alloggiati/yyyy-mm-dd.pdf in the program's folder, written whole or
// not at all, 0660, and never replaced by a different file.
namespace Receipts {

// How many days back the portal keeps a receipt.
constexpr int PortalDays = 30;

QString folder();
QString fileName(const QDate &day);
QString path(const QDate &day);

struct Day {
    enum class Kind { Downloaded, Missing, NoReceipt, Failed };
    QDate day;
    Kind kind = Kind::Missing;
    int sent = 0;   // lines sent that day as the bookings record them (accepted or in doubt)
    QString reason; // Failed: why
    // "scaricata", "da scaricare", "nessuna ricevuta: nessun invio quel giorno", "non scaricata: ..."
    QString text() const;
    // Days the portal still keeps it (0 on the last day).
    int daysLeft(const QDate &today) const { return PortalDays - int(day.daysTo(today)); }
};

// Lines sent per day (accepted or in doubt), from one pass over the bookings' companion
// records. Throws ArchiveError when the register cannot be read.
QMap<QDate, int> sentDays();
// The last 30 days before today (a receipt exists only for a day that is over), newest first.
QList<Day> list(const QDate &today);

// Stores a receipt: false with `error` when the bytes are not a PDF, the file cannot be
// written, or a different file of that day is already there (never overwritten).
bool store(const QDate &day, const QByteArray &pdf, QString *error = nullptr);

// Fetches every missing day of `days` (those not yet downloaded); each gets its new kind. A
// failure of the connection or of the credentials stops at once: returned, the days left as
// they were.
AlloggiatiWeb::CallResult download(AlloggiatiWeb::Client &client, QList<Day> &days);

// The start-up notice: the days of the last 30 with lines sent and no receipt, with the days
// the portal still keeps each; empty when none. `dueToday` false when it was already given
// today (it is given once a day: the day is remembered in the receipts' folder).
QString notice(const QDate &today);
bool noticeDue(const QDate &today);
void noticeGiven(const QDate &today);

// `lunaresca --ricevute`: fetches every missing receipt of the last 30 days (password from
// standard input). 0 when every day with lines sent has its receipt, 1 when some are missing or
// failed, 2 with no connection, wrong settings or credentials.
int runCommand(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace Receipts
