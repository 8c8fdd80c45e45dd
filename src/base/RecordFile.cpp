// Opening an archive and its companion, reading records and appending them.
#include "base/RecordFile.h"

#include "base/ArchiveHome.h"
#include "base/RecordIo.h"
#include "base/SafeFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace RecordIo;

RecordFile::RecordFile(const QString &path, int recordSize) : RecordFile(path, recordSize, Seams()) {}

RecordFile::RecordFile(const QString &path, int recordSize, const QString &companionPath, int companionSize)
    : RecordFile(path, recordSize, companionPath, companionSize, Seams())
{}

RecordFile::RecordFile(const QString &path, int recordSize, const Seams &seams)
    : RecordFile(path, recordSize, QString(), 0, seams)
{}

RecordFile::RecordFile(const QString &path, int recordSize, const QString &companionPath, int companionSize,
                       const Seams &seams)
    : m_seams(seams)
{
    m_main.path = path;
    m_main.size = recordSize;
    m_extra.path = companionPath;
    m_extra.size = companionSize;
    if (const QString stored = ArchiveHome::storedName(path); !stored.isEmpty())
        m_store =
            ArchiveHome::server()->archive(stored, recordSize, ArchiveHome::storedName(companionPath), companionSize);
}

RecordFile::~RecordFile() { close(); }

void RecordFile::fail(const char *what) const
{
    throw ArchiveError(QStringLiteral("%1: %2 (%3)")
                           .arg(m_main.path, QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno))));
}

void RecordFile::refuseUnlocked(bool held) const
{
    if (!held)
        throw ArchiveError(
            QStringLiteral("%1: lock (%2)").arg(m_main.path, QString::fromLocal8Bit(std::strerror(errno))),
            ArchiveError::Kind::LockUnavailable);
}

void RecordFile::open() { openWith(true); }

void RecordFile::openForReading() { openWith(false); }

void RecordFile::openWith(bool writable)
{
    close();
    if (m_store)
        return;
    SafeFile::ignoreSizeSignal();
    openPart(m_main, writable, true);
    if (!m_extra.path.isEmpty())
        openPart(m_extra, writable, false);
    if (!m_main.absent)
        recover();
}

// The archive must open (or be absent where the folder takes no file); a companion that cannot
// be opened reads as empty, and only a save that needs it fails.
void RecordFile::openPart(Part &part, bool writable, bool required)
{
    const QByteArray p = QFile::encodeName(part.path);
    for (int attempt = 0; part.fd < 0 && attempt < 3; ++attempt) {
        if (writable) {
            part.fd = openExisting(p, O_RDWR);
            part.writable = part.fd >= 0;
            if (part.fd < 0 && errno == ENOENT) {
                part.fd = createNew(p);
                part.writable = part.fd >= 0;
            }
            if (part.fd >= 0 || errno == EEXIST)
                continue;
            if (!isAccessError(errno)) {
                if (!required)
                    break;
                fail("open");
            }
        }
        part.fd = openExisting(p, O_RDONLY);
        if (part.fd < 0 && errno == ENOENT) {
            // A companion is never created by a reader: missing, it is simply empty.
            part.fd = required ? createNew(p) : -1;
            if (part.fd < 0 && (!required || isAccessError(errno))) {
                // A folder that allows no new file: the archive is simply empty.
                part.absent = true;
                return;
            }
        }
        if (part.fd < 0 && errno != EEXIST) {
            if (!required)
                break;
            fail("open");
        }
    }
    struct stat st {};
    if (part.fd >= 0 && ::fstat(part.fd, &st) == 0 && S_ISREG(st.st_mode))
        return;
    const int e = part.fd < 0 ? errno : (S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    closePart(part);
    if (!required) {
        part.absent = true;
        return;
    }
    errno = e;
    fail("open");
}

void RecordFile::closePart(Part &part)
{
    if (part.fd >= 0) {
        ::close(part.fd);
        part.fd = -1;
    }
    part.writable = false;
    part.absent = false;
    part.pendingPosition = 0;
    part.pendingRecord.clear();
}

void RecordFile::close()
{
    closePart(m_main);
    closePart(m_extra);
}

qint64 RecordFile::Part::count() const
{
    if (absent || fd < 0)
        return 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return -1;
    return qint64(st.st_size) / size;
}

qint64 RecordFile::count() const
{
    if (m_store)
        return m_store->count();
    if (m_main.absent)
        return 0;
    const qint64 n = m_main.fd < 0 ? -1 : m_main.count();
    if (n < 0)
        fail("stat");
    return n;
}

void RecordFile::readPart(const Part &part, qint64 position, char *record) const
{
    if (!fullPread(part.fd, record, size_t(part.size), off_t(position - 1) * part.size))
        fail("read");
    patch(part, position - 1, 1, record);
}

void RecordFile::read(qint64 position, char *record) const
{
    if (position < 1 || position > count())
        throw ArchiveError(QStringLiteral("%1: no record %2").arg(m_main.path).arg(position));
    if (m_store)
        return m_store->read(position, record);
    readPart(m_main, position, record);
}

void RecordFile::readCompanion(qint64 position, char *record) const
{
    if (position < 1 || position > count())
        throw ArchiveError(QStringLiteral("%1: no record %2").arg(m_main.path).arg(position));
    std::memset(record, 0, size_t(m_extra.size));
    if (m_store) {
        if (!m_extra.path.isEmpty())
            m_store->readCompanion(position, record);
        return;
    }
    // A companion that cannot be read is an empty one: the card is shown all the same.
    if (position <= m_extra.count()
        && !fullPread(m_extra.fd, record, size_t(m_extra.size), off_t(position - 1) * m_extra.size))
        std::memset(record, 0, size_t(m_extra.size));
    patch(m_extra, position - 1, 1, record);
}

void RecordFile::patch(const Part &part, qint64 first, qint64 n, char *buf)
{
    if (part.pendingPosition > first && part.pendingPosition <= first + n)
        std::memcpy(buf + (part.pendingPosition - 1 - first) * part.size, part.pendingRecord.constData(),
                    size_t(part.size));
}

void RecordFile::overwrite(qint64 position, const char *record, const char *companion)
{
    if (m_store) {
        m_store->overwrite(position, record, m_extra.path.isEmpty() ? nullptr : companion, nullptr, nullptr);
        return;
    }
    writeInPlace(position, record, nullptr, companion, nullptr);
}

RecordFile::Outcome RecordFile::overwriteIfUnchanged(qint64 position, const char *loaded, const char *record,
                                                     const char *loadedCompanion, const char *companion)
{
    if (m_store) {
        const bool extra = !m_extra.path.isEmpty();
        return m_store->overwrite(position, record, extra ? companion : nullptr, loaded,
                                  extra ? loadedCompanion : nullptr)
                   ? Outcome::Written
                   : Outcome::ChangedElsewhere;
    }
    return writeInPlace(position, record, loaded, companion, loadedCompanion) ? Outcome::Written
                                                                              : Outcome::ChangedElsewhere;
}

qint64 RecordFile::append(const char *record, const char *companion)
{
    const bool withCompanion = companion && !m_extra.path.isEmpty();
    if (m_store)
        return m_store->append([&](qint64) {
            return std::pair(QByteArray(record, m_main.size),
                             withCompanion ? QByteArray(companion, m_extra.size) : QByteArray());
        });
    if (m_main.fd < 0 || !m_main.writable || (withCompanion && !m_extra.writable)) {
        errno = EBADF;
        fail("write");
    }
    Lock lock(m_seams, m_main.fd, F_WRLCK, true);
    refuseUnlocked(lock.held());
    settleJournal(true, m_main.fd, m_extra.fd, m_extra.writable);
    const qint64 n = count();
    if (withCompanion) {
        // The companion record goes first, at the card's position: records past the archive's
        // end (left by an append that died before its card) are cut away, and a companion shorter
        // than the archive is padded with empty records. Until the card is written the new
        // companion record belongs to no card, so a crash in between changes nothing visible.
        if (::ftruncate(m_extra.fd, off_t(n) * m_extra.size) != 0
            || !writeRecord(m_seams, m_extra.fd, companion, m_extra.size, off_t(n) * m_extra.size)
            || !syncData(m_seams, m_extra.fd)) {
            const int e = errno;
            (void)!::ftruncate(m_extra.fd, off_t(n) * m_extra.size);
            errno = e;
            fail("write");
        }
    }
    appendAt(n, record, withCompanion);
    return n + 1;
}

qint64 RecordFile::appendComputed(const std::function<QByteArray(qint64 count)> &make)
{
    if (m_store)
        return m_store->append([&](qint64 n) {
            QByteArray record = make(n);
            if (!record.isEmpty() && record.size() != m_main.size)
                throw ArchiveError(QStringLiteral("%1: record of %2 bytes").arg(m_main.path).arg(record.size()));
            return std::pair(record, QByteArray());
        });
    if (m_main.fd < 0 || !m_main.writable) {
        errno = EBADF;
        fail("write");
    }
    Lock lock(m_seams, m_main.fd, F_WRLCK, true);
    refuseUnlocked(lock.held());
    settleJournal(true, m_main.fd, m_extra.fd, m_extra.writable);
    const qint64 n = count();
    const QByteArray record = make(n);
    if (record.isEmpty())
        return 0;
    if (record.size() != m_main.size)
        throw ArchiveError(QStringLiteral("%1: record of %2 bytes").arg(m_main.path).arg(record.size()));
    appendAt(n, record.constData(), false);
    return n + 1;
}

void RecordFile::appendAt(qint64 n, const char *record, bool withCompanion)
{
    if (writeRecord(m_seams, m_main.fd, record, m_main.size, off_t(n) * m_main.size) && syncData(m_seams, m_main.fd))
        return;
    // Not known to be on the disk (a share may report a deferred write error only at the
    // flush): the card is cut away again, still under the lock, so a save reported failed
    // leaves no card that a second try would duplicate and no number without its document.
    const int e = errno;
    const bool cut = ::ftruncate(m_main.fd, off_t(n) * m_main.size) == 0;
    if (cut)
        syncData(m_seams, m_main.fd);
    if (withCompanion)
        (void)!::ftruncate(m_extra.fd, off_t(n) * m_extra.size);
    errno = e;
    fail(cut ? "write" : "write, and the record written could not be removed");
}
