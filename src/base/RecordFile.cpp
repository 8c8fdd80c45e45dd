#include "base/RecordFile.h"

#include "base/SafeFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

RecordFile::LockCall g_lockCall = nullptr;
RecordFile::WritePause g_writePause = nullptr;

QStringList &notices()
{
    static QStringList list;
    return list;
}

// A descriptor closed when it goes out of scope.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
};

bool fullPread(int fd, char *buf, size_t n, off_t off)
{
    while (n > 0) {
        const ssize_t r = ::pread(fd, buf, n, off);
        if (r < 0 && errno == EINTR)
            continue;
        if (r == 0)
            errno = EIO;
        if (r <= 0)
            return false;
        buf += r;
        n -= size_t(r);
        off += r;
    }
    return true;
}

bool fullPwrite(int fd, const char *buf, size_t n, off_t off)
{
    while (n > 0) {
        const ssize_t r = ::pwrite(fd, buf, n, off);
        if (r < 0 && errno == EINTR)
            continue;
        if (r == 0)
            errno = EIO;
        if (r <= 0)
            return false;
        buf += r;
        n -= size_t(r);
        off += r;
    }
    return true;
}

// A record goes out in one write; the test seam cuts it into pieces with a pause between, as a
// slow network write is, so that a kill can leave it half written.
bool writeRecord(int fd, const char *record, int size, off_t at)
{
    if (!g_writePause)
        return fullPwrite(fd, record, size_t(size), at);
    constexpr int kPiece = 512;
    for (int done = 0; done < size;) {
        const int n = qMin(kPiece, size - done);
        if (!fullPwrite(fd, record + done, size_t(n), at + done))
            return false;
        done += n;
        g_writePause(done, size);
    }
    return true;
}

bool syncData(int fd)
{
    int rc;
    do {
        rc = ::fdatasync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

int lockCall(int fd, int cmd, struct flock *lk) { return g_lockCall ? g_lockCall(fd, cmd, lk) : ::fcntl(fd, cmd, lk); }

// Waits while another workstation holds the lock. A lock the system cannot give at all (no
// byte-range locks on the share, a lock table full for a moment) is asked again for about a
// second when `patient`, then given up.
bool lockWhole(int fd, short type, bool patient)
{
    struct flock lk {};
    lk.l_type = type;
    lk.l_whence = SEEK_SET;
    for (int attempt = 0;; ++attempt) {
        if (lockCall(fd, F_SETLKW, &lk) == 0)
            return true;
        if (errno == EINTR)
            continue;
        const bool missing = errno == ENOLCK || errno == EDEADLK || errno == EAGAIN;
        if (!missing || !patient || attempt >= 10)
            return false;
        const int saved = errno;
        ::usleep(100 * 1000);
        errno = saved;
    }
}

// Holds the archive's advisory lock for one operation.
class Lock {
public:
    Lock(int fd, short type, bool patient) : m_fd(fd), m_held(lockWhole(fd, type, patient)) {}
    ~Lock()
    {
        if (m_held) {
            const int saved = errno;
            struct flock lk {};
            lk.l_type = F_UNLCK;
            lk.l_whence = SEEK_SET;
            lockCall(m_fd, F_SETLK, &lk);
            errno = saved;
        }
    }
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;
    bool held() const { return m_held; }

private:
    int m_fd;
    bool m_held;
};

bool isAccessError(int e) { return e == EACCES || e == EPERM || e == EROFS; }

// Creates the archive empty, with the mode of the program's files; -1 with EEXIST when
// another workstation created it first.
int createNew(const QByteArray &path)
{
    int fd;
    do {
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, SafeFile::FileMode);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0)
        ::fchmod(fd, SafeFile::FileMode);
    return fd;
}

int openExisting(const QByteArray &path, int flags)
{
    int fd;
    do {
        fd = ::open(path.constData(), flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The journal: "LUNJRNL2", the number of records it covers (1: the card; 2: the card and its
// companion record), then for each: the length and bytes of its file's name, the record size
// (int32), the 1-based position (int64), the old record and the new record; last an FNV-1a hash
// of all that (numbers little-endian). Names and sizes tie it to its files; the two versions of
// each record tell a record torn by the dead write (each byte the old or the new one) from a
// record the journal never belonged to.
constexpr char kMagic[8] = {'L', 'U', 'N', 'J', 'R', 'N', 'L', '2'};
constexpr int kMaxName = 255;

quint64 fnv1a(const char *p, qsizetype n)
{
    quint64 h = 1469598103934665603ull;
    for (qsizetype i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(p[i]);
        h *= 1099511628211ull;
    }
    return h;
}

void appendLittleEndian(QByteArray &out, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

quint64 readLittleEndian(const char *p, int bytes)
{
    quint64 v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= quint64(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}

QByteArray nameOf(const QString &path) { return QFile::encodeName(QFileInfo(path).fileName()).left(kMaxName); }

struct Entry {
    QByteArray name;
    int size = 0;
    qint64 position = 0;
    QByteArray old, record;
};

QByteArray journalOf(const QList<Entry> &entries)
{
    QByteArray j(kMagic, 8);
    j.append(char(entries.size()));
    for (const Entry &e : entries) {
        j.append(char(e.name.size()));
        j.append(e.name);
        appendLittleEndian(j, quint32(e.size), 4);
        appendLittleEndian(j, quint64(e.position), 8);
        j.append(e.old);
        j.append(e.record);
    }
    appendLittleEndian(j, fnv1a(j.constData(), j.size()), 8);
    return j;
}

struct Journal {
    enum Status { Whole, Unfinished, Foreign } status = Foreign;
    QList<Entry> entries;
};

// What a journal of this archive may hold: the card's file first, then (when it has one) the
// companion's; a size of 0 for the companion means "not known to this opener".
struct Expected {
    QByteArray name;
    int size;
};

Journal parseJournal(const QByteArray &j, const QList<Expected> &expected)
{
    Journal out;
    qsizetype at = 0;
    // Bytes that are not all there yet: a journal cut short, as far as it agrees, is one whose
    // writer died while writing it, before any record was touched.
    auto take = [&](qsizetype n, const char *&p) {
        if (at + n > j.size())
            return false;
        p = j.constData() + at;
        at += n;
        return true;
    };
    const char *p = nullptr;
    if (!take(8, p))
        return {QByteArray(kMagic, 8).startsWith(j) ? Journal::Unfinished : Journal::Foreign, {}};
    if (std::memcmp(p, kMagic, 8) != 0 || !take(1, p))
        return {std::memcmp(j.constData(), kMagic, 8) == 0 ? Journal::Unfinished : Journal::Foreign, {}};
    const int count = static_cast<unsigned char>(*p);
    if (count < 1 || count > 2)
        return out;
    const Journal unfinished{Journal::Unfinished, {}};
    for (int i = 0; i < count; ++i) {
        Entry e;
        if (!take(1, p))
            return unfinished;
        const int nameLength = static_cast<unsigned char>(*p);
        if (!take(nameLength, p))
            return unfinished;
        e.name = QByteArray(p, nameLength);
        if (!take(4, p))
            return unfinished;
        e.size = int(readLittleEndian(p, 4));
        // Every entry names its own file and size: the card's first, then the companion's (any
        // companion, for an opener that does not know it).
        if (i >= expected.size() || (!expected[i].name.isEmpty() && e.name != expected[i].name)
            || (expected[i].size != 0 && e.size != expected[i].size) || e.size <= 0 || e.size > (1 << 20))
            return out;
        if (!take(8, p))
            return unfinished;
        e.position = qint64(readLittleEndian(p, 8));
        if (!take(e.size, p))
            return unfinished;
        e.old = QByteArray(p, e.size);
        if (!take(e.size, p))
            return unfinished;
        e.record = QByteArray(p, e.size);
        out.entries.append(e);
    }
    const qsizetype hashed = at;
    if (!take(8, p))
        return unfinished;
    if (at != j.size() || readLittleEndian(p, 8) != fnv1a(j.constData(), hashed))
        return {Journal::Foreign, {}};
    for (const Entry &e : std::as_const(out.entries))
        if (e.position < 1 || e.position > (qint64(1) << 40))
            return {Journal::Foreign, {}};
    out.status = Journal::Whole;
    return out;
}

} // namespace

RecordFile::RecordFile(const QString &path, int recordSize)
{
    m_main.path = path;
    m_main.size = recordSize;
}

RecordFile::RecordFile(const QString &path, int recordSize, const QString &companionPath, int companionSize)
    : RecordFile(path, recordSize)
{
    m_extra.path = companionPath;
    m_extra.size = companionSize;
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

void RecordFile::setLockCall(LockCall call) { g_lockCall = call; }

void RecordFile::setWritePause(WritePause pause) { g_writePause = pause; }

QStringList RecordFile::takeNotices()
{
    QStringList out;
    out.swap(notices());
    return out;
}

void RecordFile::open() { openWith(true); }

void RecordFile::openForReading() { openWith(false); }

void RecordFile::openWith(bool writable)
{
    close();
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
    Lock lock(mainFd, canWrite ? F_WRLCK : F_RDLCK, false);
    settleJournal(canWrite && lock.held(), mainFd, extraFd, extraWritable);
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
        // The journal's place is taken: no overwrite can be made safe until it is cleared.
        errno = EISDIR;
        fail("journal");
    }
    const bool withCompanion = !m_extra.path.isEmpty();
    // An opener that does not know the companion still reads the card's part of a journal.
    const QList<Expected> expected{
        {nameOf(m_main.path), m_main.size},
        {withCompanion ? nameOf(m_extra.path) : QByteArray(), withCompanion ? m_extra.size : 0}};
    const qsizetype largest = 9 + 2 * (1 + kMaxName + 12) + 2 * qsizetype(m_main.size)
                              + 2 * qsizetype(withCompanion ? m_extra.size : (1 << 20)) + 8;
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
    const Journal j = parseJournal(bytes, expected);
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
        if (!fullPwrite(fd, e.old.constData(), size_t(e.size), off_t(e.position - 1) * e.size) || !syncData(fd))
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

void RecordFile::setAside(const QString &why)
{
    const QString journal = journalPath(m_main.path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString kept = journal + QStringLiteral(".scartato-") + stamp;
    for (int n = 2; QFileInfo::exists(kept) || QFileInfo(kept).isSymLink(); ++n)
        kept = journal + QStringLiteral(".scartato-%1-%2").arg(stamp).arg(n);
    if (::rename(QFile::encodeName(journal).constData(), QFile::encodeName(kept).constData()) != 0)
        fail("journal");
    if (!SafeFile::syncFolderOf(m_main.path))
        fail("journal");
    notices().append(
        QStringLiteral(
            "Attenzione: accanto all'archivio \"%1\" è stato trovato il file di ripristino di un salvataggio "
            "interrotto, che non è stato applicato perché %2.\n\r\n\rIl file è stato messo da parte come "
            "\"%3\" per un eventuale controllo; le schede dell'archivio non sono state modificate.")
            .arg(QFileInfo(m_main.path).fileName(), why, QFileInfo(kept).fileName()));
}

qint64 RecordFile::count() const
{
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
    readPart(m_main, position, record);
}

void RecordFile::readCompanion(qint64 position, char *record) const
{
    if (position < 1 || position > count())
        throw ArchiveError(QStringLiteral("%1: no record %2").arg(m_main.path).arg(position));
    std::memset(record, 0, size_t(m_extra.size));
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
    writeInPlace(position, record, nullptr, companion, nullptr);
}

RecordFile::Outcome RecordFile::overwriteIfUnchanged(qint64 position, const char *loaded, const char *record,
                                                     const char *loadedCompanion, const char *companion)
{
    return writeInPlace(position, record, loaded, companion, loadedCompanion) ? Outcome::Written
                                                                              : Outcome::ChangedElsewhere;
}

bool RecordFile::writeInPlace(qint64 position, const char *record, const char *expected, const char *companion,
                              const char *expectedCompanion)
{
    const bool withCompanion = companion && !m_extra.path.isEmpty();
    if (m_main.fd < 0 || !m_main.writable || (withCompanion && !m_extra.writable)) {
        errno = EBADF;
        fail("write");
    }
    Lock lock(m_main.fd, F_WRLCK, true);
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
    const QByteArray j = journalOf(entries);
    // Created exclusively: a journal that is there now belongs to a writer that holds no lock,
    // and is never truncated from under it.
    Fd jfd(openExisting(jp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW));
    if (jfd.fd < 0)
        fail("journal");
    ::fchmod(jfd.fd, SafeFile::FileMode);
    const bool journalled = fullPwrite(jfd.fd, j.constData(), size_t(j.size()), 0) && syncData(jfd.fd)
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
        written = writeRecord(fds[i], e.record.constData(), e.size, off_t(position - 1) * e.size) && syncData(fds[i]);
    }
    if (!written) {
        const int e = errno;
        // Put the old records back at once; when even that fails the journal stays for the next writer.
        bool back = true;
        for (int i = 0; i < entries.size(); ++i)
            back = back
                   && fullPwrite(fds[i], entries[i].old.constData(), size_t(entries[i].size),
                                 off_t(position - 1) * entries[i].size)
                   && syncData(fds[i]);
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

qint64 RecordFile::append(const char *record, const char *companion)
{
    const bool withCompanion = companion && !m_extra.path.isEmpty();
    if (m_main.fd < 0 || !m_main.writable || (withCompanion && !m_extra.writable)) {
        errno = EBADF;
        fail("write");
    }
    Lock lock(m_main.fd, F_WRLCK, true);
    refuseUnlocked(lock.held());
    settleJournal(true, m_main.fd, m_extra.fd, m_extra.writable);
    const qint64 n = count();
    if (withCompanion) {
        // The companion record goes first, at the card's position: records past the archive's
        // end (left by an append that died before its card) are cut away, and a companion shorter
        // than the archive is padded with empty records. Until the card is written the new
        // companion record belongs to no card, so a crash in between changes nothing visible.
        if (::ftruncate(m_extra.fd, off_t(n) * m_extra.size) != 0
            || !writeRecord(m_extra.fd, companion, m_extra.size, off_t(n) * m_extra.size) || !syncData(m_extra.fd))
            fail("write");
    }
    if (!writeRecord(m_main.fd, record, m_main.size, off_t(n) * m_main.size) || !syncData(m_main.fd))
        fail("write");
    return n + 1;
}

qint64 RecordFile::appendComputed(const std::function<QByteArray(qint64 count)> &make)
{
    if (m_main.fd < 0 || !m_main.writable) {
        errno = EBADF;
        fail("write");
    }
    Lock lock(m_main.fd, F_WRLCK, true);
    refuseUnlocked(lock.held());
    settleJournal(true, m_main.fd, m_extra.fd, m_extra.writable);
    const qint64 n = count();
    const QByteArray record = make(n);
    if (record.isEmpty())
        return 0;
    if (record.size() != m_main.size)
        throw ArchiveError(QStringLiteral("%1: record of %2 bytes").arg(m_main.path).arg(record.size()));
    if (!writeRecord(m_main.fd, record.constData(), m_main.size, off_t(n) * m_main.size) || !syncData(m_main.fd))
        fail("write");
    return n + 1;
}

void RecordFile::scan(const std::function<bool(qint64, const char *)> &fn) const
{
    scanWithCompanion([&](qint64 pos, const char *rec, const char *) { return fn(pos, rec); });
}

void RecordFile::scanWithCompanion(const std::function<bool(qint64, const char *, const char *)> &fn) const
{
    const qint64 total = count();
    if (total == 0)
        return;
    const bool companion = !m_extra.path.isEmpty();
    const qint64 extraCount = companion ? qMax<qint64>(0, m_extra.count()) : 0;
    const qint64 perBlock = qMax<qint64>(1, (4 << 20) / m_main.size);
    std::unique_ptr<char[]> buf(new char[size_t(qMin(perBlock, total) * m_main.size)]);
    std::unique_ptr<char[]> extra(companion ? new char[size_t(qMin(perBlock, total) * m_extra.size)] : nullptr);
    for (qint64 first = 0; first < total; first += perBlock) {
        const qint64 n = qMin(perBlock, total - first);
        if (!fullPread(m_main.fd, buf.get(), size_t(n * m_main.size), off_t(first) * m_main.size))
            fail("read");
        patch(m_main, first, n, buf.get());
        if (companion) {
            // The companion's records for this block, zeros past its end or where it cannot be read.
            std::memset(extra.get(), 0, size_t(n * m_extra.size));
            const qint64 have = qBound<qint64>(0, extraCount - first, n);
            if (have > 0
                && !fullPread(m_extra.fd, extra.get(), size_t(have * m_extra.size), off_t(first) * m_extra.size))
                std::memset(extra.get(), 0, size_t(n * m_extra.size));
            patch(m_extra, first, n, extra.get());
        }
        for (qint64 i = 0; i < n; ++i)
            if (!fn(first + i + 1, buf.get() + i * m_main.size, companion ? extra.get() + i * m_extra.size : nullptr))
                return;
    }
}
