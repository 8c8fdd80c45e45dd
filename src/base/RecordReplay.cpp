// The journalled overwrite of a record in place, and the replay of a journal a dead writer left.
#include "base/RecordFile.h"

#include "base/RecordIo.h"
#include "base/RecordJournal.h"
#include "base/SafeFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace RecordIo;
using RecordJournal::Entry;
using RecordJournal::Expected;
using RecordJournal::Journal;
using RecordJournal::nameOf;

namespace {

QStringList &notices()
{
    static QStringList list;
    return list;
}

} // namespace

QStringList RecordFile::takeNotices()
{
    QStringList out;
    out.swap(notices());
    return out;
}

void RecordFile::recover()
{
    struct stat st {};
    if (::lstat(QFile::encodeName(journalPath(m_main.path)).constData(), &st) != 0) {
        if (errno == ENOENT)
            return;
    } else if (S_ISDIR(st.st_mode) && !m_main.writable) {
        return; // no journal, and only the writers need its place
    }
    int mainFd = m_main.fd, extraFd = m_extra.fd;
    Fd spareMain, spareExtra;
    if (!m_main.writable) {
        // A reader puts the old records back too, where it may write.
        spareMain.fd = openExisting(QFile::encodeName(m_main.path), O_RDWR);
        if (spareMain.fd >= 0)
            mainFd = spareMain.fd;
    }
    const bool canWrite = m_main.writable || spareMain.fd >= 0;
    bool extraWritable = m_extra.writable;
    if (canWrite && !extraWritable && !m_extra.path.isEmpty()) {
        spareExtra.fd = openExisting(QFile::encodeName(m_extra.path), O_RDWR);
        if (spareExtra.fd >= 0) {
            extraFd = spareExtra.fd;
            extraWritable = true;
        }
    }
    // Under the lock a live writer holds for its whole overwrite: a journal still there
    // afterwards was left by one that died. Without a lock nobody can tell, so the journal is
    // only read, never replayed or moved.
    Lock lock(m_seams, mainFd, canWrite ? F_WRLCK : F_RDLCK, false);
    settleJournal(canWrite && lock.held(), mainFd, extraFd, extraWritable);
}

void RecordFile::settleJournal(bool canWrite, int mainFd, int extraFd, bool extraWritable)
{
    const QString journal = journalPath(m_main.path);
    const QByteArray jp = QFile::encodeName(journal);
    struct stat st {};
    if (::lstat(jp.constData(), &st) != 0) {
        if (errno == ENOENT)
            return;
        fail("journal");
    }
    if (S_ISDIR(st.st_mode)) {
        // The journal's place is taken and no overwrite could be made safe: the folder is moved
        // away whole, for the operator to look at; a reader has no need of the place.
        if (canWrite)
            setAside(QString(), true);
        return;
    }
    const bool withCompanion = !m_extra.path.isEmpty();
    // An opener that does not know the companion still reads the card's part of a journal.
    const QList<Expected> expected{
        {nameOf(m_main.path), m_main.size},
        {withCompanion ? nameOf(m_extra.path) : QByteArray(), withCompanion ? m_extra.size : 0}};
    const qsizetype largest = RecordJournal::largest(m_main.size, withCompanion ? m_extra.size : 0);
    auto foreign = [&](const QString &why) {
        if (canWrite)
            setAside(why);
    };
    if (!S_ISREG(st.st_mode))
        return foreign(QStringLiteral("non è un file ordinario"));
    if (st.st_size > largest)
        return foreign(QStringLiteral("è più grande di quanto possa esserlo un file di ripristino di questo archivio"));
    QByteArray bytes(largest + 1, '\0');
    qsizetype got = 0;
    {
        Fd j(openExisting(jp, O_RDONLY | O_NOFOLLOW));
        if (j.fd < 0) {
            if (errno == ENOENT)
                return; // replayed or set aside meanwhile by a reader that could write
            // Another user's journal this one may not read: no writer here can ever judge it,
            // so it goes aside; a reader reads the archive as it is.
            if (isAccessError(errno))
                return foreign(QStringLiteral("questo utente non ha il permesso di leggerlo"));
            fail("journal");
        }
        for (;;) {
            const ssize_t r = ::read(j.fd, bytes.data() + got, size_t(bytes.size() - got));
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0)
                fail("journal");
            if (r == 0 || (got += r) == bytes.size())
                break;
        }
    }
    bytes.truncate(got);
    const Journal j = RecordJournal::parse(bytes, expected);
    const bool pair = j.entries.size() == 2;
    // A companion this opener cannot read or write leaves the journal to one that can.
    const bool known = !pair || (withCompanion && extraFd >= 0);
    if (j.status == Journal::Unfinished) {
        if (canWrite)
            dropJournal();
        return;
    }
    if (j.status == Journal::Foreign)
        return foreign(QStringLiteral("è di un altro archivio o è danneggiato"));
    // The state of each record: 0 the old bytes, 1 the new, 2 torn between them.
    QList<int> states;
    for (int i = 0; i < (known ? j.entries.size() : 1); ++i) {
        const Entry &e = j.entries[i];
        const int fd = i == 0 ? mainFd : extraFd;
        QByteArray current(e.size, '\0');
        struct stat fst {};
        const qint64 have = ::fstat(fd, &fst) == 0 ? qint64(fst.st_size) / e.size : 0;
        if (i == 0 && e.position > have)
            return foreign(QStringLiteral("la scheda n. %1 che riguarda non c'è nell'archivio").arg(e.position));
        // A companion without the record reads as the empty one.
        if (e.position <= have && !fullPread(fd, current.data(), size_t(e.size), off_t(e.position - 1) * e.size))
            fail("read");
        int state = current == e.old ? 0 : current == e.record ? 1 : 2;
        if (state == 2)
            for (int b = 0; b < e.size; ++b)
                if (current[b] != e.old[b] && current[b] != e.record[b])
                    return foreign(QStringLiteral("la scheda n. %1 non contiene né i dati di prima né quelli del "
                                                  "salvataggio interrotto (l'archivio è stato sostituito, per "
                                                  "esempio da una copia)")
                                       .arg(e.position));
        states.append(state);
    }
    if (!known) {
        // Only the card can be judged here: a torn one is read as it was.
        if (states[0] == 2) {
            m_main.pendingPosition = j.entries[0].position;
            m_main.pendingRecord = j.entries[0].old;
        }
        return;
    }
    // Every record written whole, or none touched: the save's outcome stands either way.
    if (!states.contains(2) && (!states.contains(0) || !states.contains(1))) {
        if (canWrite && (!pair || extraWritable))
            dropJournal();
        return;
    }
    // Otherwise every record goes back to its old bytes, so card and companion stay together.
    if (!canWrite || (pair && !extraWritable)) {
        m_main.pendingPosition = j.entries[0].position;
        m_main.pendingRecord = j.entries[0].old;
        if (pair) {
            m_extra.pendingPosition = j.entries[1].position;
            m_extra.pendingRecord = j.entries[1].old;
        }
        return;
    }
    for (int i = int(j.entries.size()) - 1; i >= 0; --i) {
        const Entry &e = j.entries[i];
        const int fd = i == 0 ? mainFd : extraFd;
        if (!fullPwrite(fd, e.old.constData(), size_t(e.size), off_t(e.position - 1) * e.size)
            || !syncData(m_seams, fd))
            fail("write");
    }
    dropJournal();
}

void RecordFile::dropJournal()
{
    if (::unlink(QFile::encodeName(journalPath(m_main.path)).constData()) != 0 && errno != ENOENT)
        fail("journal");
    if (!SafeFile::syncFolderOf(m_main.path))
        fail("journal");
}

void RecordFile::setAside(const QString &why, bool folder)
{
    const QString journal = journalPath(m_main.path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString kept = journal + QStringLiteral(".scartato-") + stamp;
    // Any entry of that name counts, a symbolic link included.
    auto taken = [](const QString &name) {
        struct stat st {};
        return ::lstat(QFile::encodeName(name).constData(), &st) == 0 || errno != ENOENT;
    };
    for (int n = 2; taken(kept) && n < 1000; ++n)
        kept = journal + QStringLiteral(".scartato-%1-%2").arg(stamp).arg(n);
    if (::rename(QFile::encodeName(journal).constData(), QFile::encodeName(kept).constData()) != 0)
        fail("journal");
    if (!SafeFile::syncFolderOf(m_main.path))
        fail("journal");
    if (folder) {
        notices().append(
            QStringLiteral("Attenzione: accanto all'archivio \"%1\", al posto del file di ripristino dei salvataggi, "
                           "è stata trovata una cartella, che impediva ogni salvataggio.\n\r\n\rLa cartella è stata "
                           "messa da parte come \"%2\" con tutto il suo contenuto; le schede dell'archivio non sono "
                           "state modificate.")
                .arg(QFileInfo(m_main.path).fileName(), QFileInfo(kept).fileName()));
        return;
    }
    notices().append(
        QStringLiteral(
            "Attenzione: accanto all'archivio \"%1\" è stato trovato il file di ripristino di un salvataggio "
            "interrotto, che non è stato applicato perché %2.\n\r\n\rIl file è stato messo da parte come "
            "\"%3\" per un eventuale controllo; le schede dell'archivio non sono state modificate.")
            .arg(QFileInfo(m_main.path).fileName(), why, QFileInfo(kept).fileName()));
}

bool RecordFile::writeInPlace(qint64 position, const char *record, const char *expected, const char *companion,
                              const char *expectedCompanion)
{
    const bool withCompanion = companion && !m_extra.path.isEmpty();
    if (m_main.fd < 0 || !m_main.writable || (withCompanion && !m_extra.writable)) {
        errno = EBADF;
        fail("write");
    }
    Lock lock(m_seams, m_main.fd, F_WRLCK, true);
    refuseUnlocked(lock.held());
    // A journal found under the lock is a dead writer's: its card is mended before anything else.
    settleJournal(true, m_main.fd, m_extra.fd, m_extra.writable);
    if (position < 1 || position > count())
        throw ArchiveError(QStringLiteral("%1: no record %2").arg(m_main.path).arg(position));
    // The card, and its companion record when one comes with it: the journal leads with the card.
    QList<Entry> entries;
    QList<int> fds;
    auto entryOf = [&](const Part &part, const char *next, const char *loaded) {
        Entry e{nameOf(part.path), part.size, position, QByteArray(part.size, '\0'), QByteArray(next, part.size)};
        // A companion without the record holds the empty one.
        if (position <= part.count()
            && !fullPread(part.fd, e.old.data(), size_t(part.size), off_t(position - 1) * part.size))
            fail("read");
        if (loaded && std::memcmp(e.old.constData(), loaded, size_t(part.size)) != 0)
            return false;
        entries.append(e);
        fds.append(part.fd);
        return true;
    };
    if (!entryOf(m_main, record, expected) || (withCompanion && !entryOf(m_extra, companion, expectedCompanion)))
        return false;
    if (std::all_of(entries.cbegin(), entries.cend(), [](const Entry &e) { return e.old == e.record; }))
        return true;
    // A companion shorter than the card grows with empty records first, which it reads as already.
    if (withCompanion && m_extra.count() < position && ::ftruncate(m_extra.fd, off_t(position) * m_extra.size) != 0)
        fail("write");

    const QString journal = journalPath(m_main.path);
    const QByteArray jp = QFile::encodeName(journal);
    const QByteArray j = RecordJournal::encode(entries);
    // Created exclusively: a journal that is there now belongs to a writer that holds no lock,
    // and is never truncated from under it.
    Fd jfd(openExisting(jp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW));
    if (jfd.fd < 0)
        fail("journal");
    ::fchmod(jfd.fd, SafeFile::FileMode);
    const bool journalled = fullPwrite(jfd.fd, j.constData(), size_t(j.size()), 0) && syncData(m_seams, jfd.fd)
                            && ::close(std::exchange(jfd.fd, -1)) == 0 && SafeFile::syncFolderOf(journal);
    if (!journalled) {
        const int saved = errno;
        ::unlink(jp.constData());
        errno = saved;
        fail("journal");
    }
    // The companion first, the card last: while the card is still the old one, a reader sees
    // the old card with either companion record, and the journal puts the pair back together.
    bool written = true;
    for (int i = int(entries.size()) - 1; i >= 0 && written; --i) {
        const Entry &e = entries[i];
        written = writeRecord(m_seams, fds[i], e.record.constData(), e.size, off_t(position - 1) * e.size)
                  && syncData(m_seams, fds[i]);
    }
    if (!written) {
        const int e = errno;
        // Put the old records back at once; when even that fails the journal stays for the next writer.
        bool back = true;
        for (int i = 0; i < entries.size(); ++i)
            back = back
                   && fullPwrite(fds[i], entries[i].old.constData(), size_t(entries[i].size),
                                 off_t(position - 1) * entries[i].size)
                   && syncData(m_seams, fds[i]);
        if (back)
            ::unlink(jp.constData());
        errno = e;
        fail("write");
    }
    // Gone for good before Save reports success, or a power cut would bring the old card back.
    if (::unlink(jp.constData()) != 0 || !SafeFile::syncFolderOf(journal))
        fail("journal");
    return true;
}
