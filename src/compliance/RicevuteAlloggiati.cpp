/*
 * Keeps the portal's daily receipts as one file per day in a single folder. list builds the last
 * PortalDays days, marking a day downloaded when its file exists and adding the count of lines
 * sent from the bookings' companion records. download asks the client for every day not yet on
 * disk and hands each PDF to store. store writes the file beside its target and then links it in,
 * so a different file is never replaced. notice, noticeDue and noticeGiven build the start-up
 * reminder and record, in a file of the same folder, the day it was last given; runCommand drives
 * list and download from the command line.
 */
#include "compliance/RicevuteAlloggiati.h"

#include "base/ArchiveHome.h"
#include "base/Dates.h"
#include "base/ProgramFolder.h"
#include "base/RecordFile.h"
#include "base/SafeFile.h"
#include "compliance/SchedineInvio.h"
#include "platform/Clock.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"
#include "structure/Struttura.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Receipts {

using AlloggiatiWeb::Failure;

namespace {

// Holds only the ISO date of the last day the notice was given; noticeDue compares it with today.
const QString kNoticeFile = QStringLiteral("avviso.txt");

// Empty when the file cannot be opened, so a missing file never compares equal to a receipt, whose
// bytes always start with %PDF-.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Loops because write may take fewer bytes than asked; EINTR retries the same chunk, and any other
// error or a zero count stops with false.
bool writeAll(int fd, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QString daysText(int n) { return n == 1 ? QStringLiteral("1 giorno") : QStringLiteral("%1 giorni").arg(n); }

} // namespace

QString folder() { return ArchiveHome::documentsPath(QStringLiteral("Ricevute_Alloggiati")); }

// The yyyy-MM-dd pattern makes the names sort in the same order as the days.
QString fileName(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf"); }

QString path(const QDate &day) { return folder() + u'/' + fileName(day); }

// Missing mentions the count only when lines were sent; Failed appends the reason that download or
// store gave.
QString Day::text() const
{
    switch (kind) {
    case Kind::Downloaded:
        return QStringLiteral("scaricata");
    case Kind::Missing:
        return sent > 0 ? QStringLiteral("da scaricare (%1 schedine inviate)").arg(sent)
                        : QStringLiteral("da scaricare");
    case Kind::NoReceipt:
        return QStringLiteral("nessuna ricevuta: nessuna schedina inviata quel giorno");
    case Kind::Failed:
        return QStringLiteral("non scaricata: ") + reason;
    }
    return QString();
}

// Counts a record only when its send outcome is A or I. Only the first eight characters of the
// send time are read as yyyyMMdd, so anything after the date is ignored. A blank or malformed time
// gives an invalid date and is skipped.
QMap<QDate, int> sentDays()
{
    QMap<QDate, int> out;
    RecordFile f(registroPath(), TVisita::Size, registroExtraPath(), TVisitaExtra::Size);
    f.openForReading();
    // Returning true keeps the scan going over every record.
    f.scanWithCompanion([&](qint64, const char *, const char *extra) {
        const QByteArrayView esito = TextField::trimmedBytes(extra, VisitaExtraField::InvioEsito);
        if (esito == "A" || esito == "I") {
            const QByteArrayView when = TextField::trimmedBytes(extra, VisitaExtraField::InvioQuando);
            const QDate d = QDate::fromString(QString::fromLatin1(when.first(qMin<qsizetype>(8, when.size()))),
                                              QStringLiteral("yyyyMMdd"));
            if (d.isValid())
                ++out[d];
        }
        return true;
    });
    f.close();
    return out;
}

QList<Day> list(const QDate &today)
{
    QMap<QDate, int> sent;
    try {
        sent = sentDays();
    } catch (const ArchiveError &) {
        // The list of files is told all the same; the counts are unknown.
    }
    QList<Day> out;
    // Starts at back = 1 because a receipt exists only for a day that is over; with PortalDays 30
    // and today the 31st of a month, the list runs from the 30th down to the 1st.
    for (int back = 1; back <= PortalDays; ++back) {
        Day d;
        d.day = today.addDays(-back);
        d.sent = sent.value(d.day);
        // Only the file's presence decides Downloaded; its content is not checked here.
        d.kind = QFile::exists(path(d.day)) ? Day::Kind::Downloaded : Day::Kind::Missing;
        out.append(d);
    }
    return out;
}

bool store(const QDate &day, const QByteArray &pdf, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Rejects any answer whose bytes do not begin as a PDF, an empty one included.
    if (!pdf.startsWith("%PDF-"))
        return fail(QStringLiteral("il servizio non ha mandato un file PDF"));
    const QString target = path(day);
    // The same bytes stored twice count as success, so a repeated download is harmless; different
    // bytes are refused, never overwritten.
    if (QFile::exists(target)) {
        if (fileBytes(target) == pdf)
            return true;
        return fail(QStringLiteral("nella cartella c'è già una ricevuta diversa di quel giorno (%1): non viene "
                                   "sostituita")
                        .arg(fileName(day)));
    }
    if (!SafeFile::makeFolder(folder()))
        return fail(QStringLiteral("impossibile creare la cartella Ricevute_Alloggiati"));
    // The whole file beside the target, then linked under its name: a file of that name that
    // appeared meanwhile is never replaced, and a failure leaves no half receipt.
    QByteArray temp = QFile::encodeName(folder() + QStringLiteral("/.") + fileName(day) + QStringLiteral(".XXXXXX"));
    // mkstemp fills in the XXXXXX and creates the file exclusively; the leading dot keeps the
    // temporary name apart from the yyyy-MM-dd.pdf names.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return fail(QStringLiteral("impossibile scrivere nella cartella Ricevute_Alloggiati (%1)")
                        .arg(QString::fromLocal8Bit(std::strerror(errno))));
    ::fchmod(fd, SafeFile::FileMode);
    // fsync runs before the link so the final name never points at data not yet on disk; errno is
    // saved at once because close may change it.
    const bool written = writeAll(fd, pdf) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temp.constData());
        return fail(QStringLiteral("impossibile scrivere la ricevuta (%1)")
                        .arg(QString::fromLocal8Bit(std::strerror(writeErrno))));
    }
    const QByteArray final = QFile::encodeName(target);
    // EEXIST means a file took the name after the check above; the temporary is removed and the
    // same comparison of bytes decides.
    if (::link(temp.constData(), final.constData()) != 0) {
        const int linkErrno = errno;
        if (linkErrno == EEXIST) {
            ::unlink(temp.constData());
            if (fileBytes(target) == pdf)
                return true;
            return fail(QStringLiteral("nella cartella c'è già una ricevuta diversa di quel giorno (%1): non viene "
                                       "sostituita")
                            .arg(fileName(day)));
        }
        // A folder without hard links (some network shares): renamed, after looking once more.
        if (QFile::exists(target) || ::rename(temp.constData(), final.constData()) != 0) {
            ::unlink(temp.constData());
            return fail(QStringLiteral("impossibile salvare la ricevuta (%1)")
                            .arg(QString::fromLocal8Bit(std::strerror(linkErrno))));
        }
    } else {
        ::unlink(temp.constData());
    }
    // Syncs the folder so the new directory entry is on disk too; if the folder cannot be opened
    // this is skipped, since the file is already in place.
    const int dir = ::open(QFile::encodeName(folder()).constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// Per day, a PDF that arrives is stored, and the service's NoReceipt description marks the day
// NoReceipt. A Network, Credentials or Settings failure returns at once, leaving this day and the
// later ones as they were. Any other failure marks only this day Failed and goes on.
AlloggiatiWeb::CallResult download(AlloggiatiWeb::Client &client, QList<Day> &days)
{
    for (Day &d : days) {
        if (d.kind == Day::Kind::Downloaded)
            continue;
        if (QFile::exists(path(d.day))) {
            d.kind = Day::Kind::Downloaded;
            continue;
        }
        AlloggiatiWeb::CallResult r = client.receipt(d.day);
        if (r.ok()) {
            QString why;
            if (store(d.day, r.answer.pdf, &why)) {
                d.kind = Day::Kind::Downloaded;
            } else {
                d.kind = Day::Kind::Failed;
                d.reason = why;
            }
            continue;
        }
        if (r.failure == Failure::Service && r.answer.result.description == QLatin1String(AlloggiatiWeb::NoReceipt)) {
            d.kind = Day::Kind::NoReceipt;
            continue;
        }
        if (r.failure == Failure::Network || r.failure == Failure::Credentials || r.failure == Failure::Settings)
            return r;
        d.kind = Day::Kind::Failed;
        d.reason = r.message;
    }
    // The default result stands for success here; failures of single days are read from the kinds
    // in days.
    return AlloggiatiWeb::CallResult{};
}

// Works from the sent days, so only days with lines sent appear; an unreadable register gives no
// notice at all.
QString notice(const QDate &today)
{
    QMap<QDate, int> sent;
    try {
        sent = sentDays();
    } catch (const ArchiveError &) {
        return QString();
    }
    QStringList days;
    for (auto it = sent.constBegin(); it != sent.constEnd(); ++it) {
        const QDate d = it.key();
        // With PortalDays 30, a day sent 30 days ago gives left 0, the last day, and a day sent
        // yesterday gives left 29.
        const int back = int(d.daysTo(today));
        if (back < 1 || back > PortalDays || QFile::exists(path(d)))
            continue;
        const int left = PortalDays - back;
        days << QStringLiteral("%1 (%2 schedine inviate): %3")
                    .arg(Dates::format(d))
                    .arg(it.value())
                    .arg(left == 0 ? QStringLiteral("oggi è l'ultimo giorno per scaricarla")
                                   : QStringLiteral("il portale la conserva ancora per ") + daysText(left));
    }
    if (days.isEmpty())
        return QString();
    return QStringLiteral("Ricevute Alloggiati Web da scaricare (vanno conservate cinque anni; il portale le tiene "
                          "solo trenta giorni):\n")
           + days.join(u'\n') + QStringLiteral("\n\nScaricarle da \"Ricevute Alloggiati\".");
}

bool noticeDue(const QDate &today)
{
    // Any content other than today's ISO date, a missing file included, makes the notice due;
    // after noticeGiven writes today, it is not due again until the date changes.
    return fileBytes(folder() + u'/' + kNoticeFile).trimmed() != today.toString(Qt::ISODate).toLatin1();
}

void noticeGiven(const QDate &today)
{
    // Nothing is recorded when the folder cannot be made, so the notice stays due.
    if (!SafeFile::makeFolder(folder()))
        return;
    SafeFile::writeWhole(folder() + u'/' + kNoticeFile, today.toString(Qt::ISODate).toLatin1());
}

int runCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (!args.isEmpty()) {
        err << "Uso: lunaresca --ricevute  (la password dall'input standard)\n";
        err.flush();
        return 2;
    }
    // When the settings are unusable it returns before the password is read from standard input.
    const std::optional<AlloggiatiWeb::Settings> account = AlloggiatiWeb::Settings::forCommand(err);
    if (!account)
        return 2;
    const AlloggiatiWeb::Settings &settings = *account;
    QList<Day> days = list(Clock::today());
    AlloggiatiWeb::Client client(settings);
    client.setPassword(SchedineInvio::readPassword(err));
    const AlloggiatiWeb::CallResult r = download(client, days);
    if (!r.ok()) {
        err << r.message << "\n";
        err.flush();
        return 2;
    }
    int missing = 0;
    // After a successful download no day is left Missing. missing counts Failed days and NoReceipt
    // days that have lines sent. NoReceipt days with nothing sent are not printed.
    for (const Day &d : days) {
        if (d.kind == Day::Kind::Failed)
            ++missing;
        if (d.kind != Day::Kind::NoReceipt || d.sent > 0)
            out << Dates::format(d.day) << ": " << d.text()
                << (d.kind == Day::Kind::Downloaded ? QStringLiteral(" (Ricevute_Alloggiati/") + fileName(d.day) + u')'
                                                    : QString())
                << "\n";
        if (d.kind == Day::Kind::NoReceipt && d.sent > 0)
            ++missing; // lines recorded as sent that day, and the portal has no receipt
    }
    out << "Ricevute: " << missing << (missing == 1 ? " mancante.\n" : " mancanti.\n");
    out.flush();
    return missing == 0 ? 0 : 1;
}

} // namespace Receipts
