#include "base/RecordFile.h"

#include "base/SafeFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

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

// The journal: "LUNJRNL2", the 1-based position (int64), the record size (int32), the length
// and bytes of the archive's file name, the old record, the new record, and an FNV-1a hash of
// all that (numbers little-endian). The name and size tie it to its archive; the two records
// tell a card torn by the dead write (each byte the old or the new one) from a card that the
// journal never belonged to.
constexpr char kMagic[8] = {'L', 'U', 'N', 'J', 'R', 'N', 'L', '2'};
constexpr int kFixedHead = 8 + 8 + 4 + 1;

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

// The head every journal of this archive starts with; the position's eight bytes are zero here
// and never compared.
QByteArray headOf(const QByteArray &name, qint64 position, int size)
{
    QByteArray j(kMagic, 8);
    appendLittleEndian(j, quint64(position), 8);
    appendLittleEndian(j, quint32(size), 4);
    j.append(char(name.size()));
    j.append(name);
    return j;
}

qsizetype wholeLength(const QByteArray &name, int size) { return kFixedHead + name.size() + 2 * qsizetype(size) + 8; }

QByteArray journalOf(const QByteArray &name, qint64 position, const char *old, const char *record, int size)
{
    QByteArray j = headOf(name, position, size);
    j.append(old, size);
    j.append(record, size);
    appendLittleEndian(j, fnv1a(j.constData(), j.size()), 8);
    return j;
}

struct Journal {
    enum Status { Whole, Unfinished, Foreign } status = Foreign;
    qint64 position = 0;
    QByteArray old, record;
};

Journal parseJournal(const QByteArray &j, const QByteArray &name, int size)
{
    Journal out;
    const QByteArray head = headOf(name, 0, size);
    const qsizetype whole = wholeLength(name, size);
    if (j.size() > whole)
        return out;
    // Every byte of the head that is there must be this archive's (the position aside).
    for (qsizetype i = 0; i < qMin(j.size(), head.size()); ++i)
        if ((i < 8 || i >= 16) && j[i] != head[i])
            return out;
    // Shorter than whole, yet this archive's as far as it goes: the writer died while writing
    // it, before the record was touched.
    if (j.size() < whole) {
        out.status = Journal::Unfinished;
        return out;
    }
    if (readLittleEndian(j.constData() + whole - 8, 8) != fnv1a(j.constData(), whole - 8))
        return out;
    out.position = qint64(readLittleEndian(j.constData() + 8, 8));
    if (out.position < 1 || out.position > (qint64(1) << 40))
        return out;
    out.old = j.mid(head.size(), size);
    out.record = j.mid(head.size() + size, size);
    out.status = Journal::Whole;
    return out;
}

} // namespace

RecordFile::RecordFile(const QString &path, int recordSize) : m_path(path), m_size(recordSize) {}

RecordFile::~RecordFile() { close(); }

void RecordFile::fail(const char *what) const
{
    throw ArchiveError(
        QStringLiteral("%1: %2 (%3)").arg(m_path, QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno))));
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
    const QByteArray p = QFile::encodeName(m_path);
    for (int attempt = 0; m_fd < 0 && attempt < 3; ++attempt) {
        if (writable) {
            m_fd = openExisting(p, O_RDWR);
            m_writable = m_fd >= 0;
            if (m_fd < 0 && errno == ENOENT) {
                m_fd = createNew(p);
                m_writable = m_fd >= 0;
            }
            if (m_fd >= 0 || errno == EEXIST)
                continue;
            if (!isAccessError(errno))
                fail("open");
        }
        m_fd = openExisting(p, O_RDONLY);
        if (m_fd < 0 && errno == ENOENT) {
            m_fd = createNew(p);
            if (m_fd < 0 && isAccessError(errno)) {
                // A folder that allows no new file: the archive is simply empty.
                m_absent = true;
                return;
            }
        }
        if (m_fd < 0 && errno != EEXIST)
            fail("open");
    }
    if (m_fd < 0)
        fail("open");
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        fail("stat");
    if (!S_ISREG(st.st_mode)) {
        close();
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        fail("open");
    }
    recover();
}

void RecordFile::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_writable = false;
    m_absent = false;
    m_pendingPosition = 0;
    m_pendingRecord.clear();
}

void RecordFile::recover()
{
    struct stat st {};
    if (::lstat(QFile::encodeName(journalPath(m_path)).constData(), &st) != 0) {
        if (errno == ENOENT)
            return;
    } else if (S_ISDIR(st.st_mode) && !m_writable) {
        return; // no journal, and only the writers need its place
    }
    int fd = m_fd;
    Fd spare;
    if (!m_writable) {
        // A reader puts the old record back too, where it may write.
        spare.fd = openExisting(QFile::encodeName(m_path), O_RDWR);
        if (spare.fd >= 0)
            fd = spare.fd;
    }
    const bool canWrite = m_writable || spare.fd >= 0;
    // Under the lock a live writer holds for its whole overwrite: a journal still there
    // afterwards was left by one that died. Without a lock nobody can tell, so the journal is
    // only read, never replayed or moved.
    Lock lock(fd, canWrite ? F_WRLCK : F_RDLCK, false);
    settleJournal(fd, canWrite && lock.held());
}

void RecordFile::settleJournal(int fd, bool canWrite)
{
    const QString journal = journalPath(m_path);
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
    const QByteArray name = QFile::encodeName(QFileInfo(m_path).fileName()).left(255);
    const qsizetype whole = wholeLength(name, m_size);
    auto dropped = [&] {
        if (::unlink(jp.constData()) != 0 && errno != ENOENT)
            fail("journal");
        if (!SafeFile::syncFolderOf(m_path))
            fail("journal");
    };
    auto foreign = [&](const QString &why) {
        if (canWrite)
            setAside(why);
    };
    if (!S_ISREG(st.st_mode))
        return foreign(QStringLiteral("non è un file ordinario"));
    if (st.st_size > whole)
        return foreign(QStringLiteral("è più grande di quanto possa esserlo un file di ripristino di questo archivio"));
    QByteArray bytes(whole + 1, '\0');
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
    const Journal j = parseJournal(bytes, name, m_size);
    if (j.status == Journal::Unfinished) {
        if (canWrite)
            dropped();
        return;
    }
    if (j.status == Journal::Foreign)
        return foreign(QStringLiteral("è di un altro archivio o è danneggiato"));
    struct stat ast {};
    if (::fstat(fd, &ast) != 0)
        fail("stat");
    if (j.position > qint64(ast.st_size) / m_size)
        return foreign(QStringLiteral("la scheda n. %1 che riguarda non c'è nell'archivio").arg(j.position));
    const off_t at = off_t(j.position - 1) * m_size;
    QByteArray current(m_size, '\0');
    if (!fullPread(fd, current.data(), size_t(m_size), at))
        fail("read");
    // The write never began, or it ended: the card is whole either way.
    if (current == j.old || current == j.record) {
        if (canWrite)
            dropped();
        return;
    }
    for (int i = 0; i < m_size; ++i)
        if (current[i] != j.old[i] && current[i] != j.record[i])
            return foreign(QStringLiteral("la scheda n. %1 non contiene né i dati di prima né quelli del salvataggio "
                                          "interrotto (l'archivio è stato sostituito, per esempio da una copia)")
                               .arg(j.position));
    if (!canWrite) {
        m_pendingPosition = j.position;
        m_pendingRecord = j.old;
        return;
    }
    if (!fullPwrite(fd, j.old.constData(), size_t(m_size), at) || !syncData(fd))
        fail("write");
    dropped();
}

void RecordFile::setAside(const QString &why)
{
    const QString journal = journalPath(m_path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString kept = journal + QStringLiteral(".scartato-") + stamp;
    for (int n = 2; QFileInfo::exists(kept) || QFileInfo(kept).isSymLink(); ++n)
        kept = journal + QStringLiteral(".scartato-%1-%2").arg(stamp).arg(n);
    if (::rename(QFile::encodeName(journal).constData(), QFile::encodeName(kept).constData()) != 0)
        fail("journal");
    if (!SafeFile::syncFolderOf(m_path))
        fail("journal");
    notices().append(
        QStringLiteral(
            "Attenzione: accanto all'archivio \"%1\" è stato trovato il file di ripristino di un salvataggio "
            "interrotto, che non è stato applicato perché %2.\n\r\n\rIl file è stato messo da parte come "
            "\"%3\" per un eventuale controllo; le schede dell'archivio non sono state modificate.")
            .arg(QFileInfo(m_path).fileName(), why, QFileInfo(kept).fileName()));
}

qint64 RecordFile::count() const
{
    if (m_absent)
        return 0;
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        fail("stat");
    return qint64(st.st_size) / m_size;
}

void RecordFile::read(qint64 position, char *record) const
{
    if (position < 1 || position > count())
        throw ArchiveError(QStringLiteral("%1: no record %2").arg(m_path).arg(position));
    if (!fullPread(m_fd, record, size_t(m_size), off_t(position - 1) * m_size))
        fail("read");
    patch(position - 1, 1, record);
}

void RecordFile::patch(qint64 first, qint64 n, char *buf) const
{
    if (m_pendingPosition > first && m_pendingPosition <= first + n)
        std::memcpy(buf + (m_pendingPosition - 1 - first) * m_size, m_pendingRecord.constData(), size_t(m_size));
}

void RecordFile::overwrite(qint64 position, const char *record) { writeInPlace(position, record, nullptr); }

RecordFile::Outcome RecordFile::overwriteIfUnchanged(qint64 position, const char *loaded, const char *record)
{
    return writeInPlace(position, record, loaded) ? Outcome::Written : Outcome::ChangedElsewhere;
}

void RecordFile::refuseUnlocked(bool held) const
{
    if (!held)
        throw ArchiveError(QStringLiteral("%1: lock (%2)").arg(m_path, QString::fromLocal8Bit(std::strerror(errno))),
                           ArchiveError::Kind::LockUnavailable);
}

bool RecordFile::writeInPlace(qint64 position, const char *record, const char *expected)
{
    if (m_fd < 0 || !m_writable) {
        errno = EBADF;
        fail("write");
    }
    Lock lock(m_fd, F_WRLCK, true);
    refuseUnlocked(lock.held());
    // A journal found under the lock is a dead writer's: its card is mended before anything else.
    settleJournal(m_fd, true);
    if (position < 1 || position > count())
        throw ArchiveError(QStringLiteral("%1: no record %2").arg(m_path).arg(position));
    const off_t at = off_t(position - 1) * m_size;
    QByteArray old(m_size, '\0');
    if (!fullPread(m_fd, old.data(), size_t(m_size), at))
        fail("read");
    if (expected && std::memcmp(old.constData(), expected, size_t(m_size)) != 0)
        return false;
    if (std::memcmp(old.constData(), record, size_t(m_size)) == 0)
        return true;

    const QString journal = journalPath(m_path);
    const QByteArray jp = QFile::encodeName(journal);
    const QByteArray j =
        journalOf(QFile::encodeName(QFileInfo(m_path).fileName()).left(255), position, old.constData(), record, m_size);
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
    if (!writeRecord(m_fd, record, m_size, at) || !syncData(m_fd)) {
        const int e = errno;
        // Put the old card back at once; when even that fails the journal stays for the next writer.
        if (fullPwrite(m_fd, old.constData(), size_t(m_size), at) && syncData(m_fd))
            ::unlink(jp.constData());
        errno = e;
        fail("write");
    }
    // Gone for good before Save reports success, or a power cut would bring the old card back.
    if (::unlink(jp.constData()) != 0 || !SafeFile::syncFolderOf(journal))
        fail("journal");
    return true;
}

qint64 RecordFile::append(const char *record)
{
    if (m_fd < 0 || !m_writable) {
        errno = EBADF;
        fail("write");
    }
    Lock lock(m_fd, F_WRLCK, true);
    refuseUnlocked(lock.held());
    settleJournal(m_fd, true);
    const qint64 n = count();
    if (!writeRecord(m_fd, record, m_size, off_t(n) * m_size) || !syncData(m_fd))
        fail("write");
    return n + 1;
}

void RecordFile::scan(const std::function<bool(qint64, const char *)> &fn) const
{
    const qint64 total = count();
    if (total == 0)
        return;
    const qint64 perBlock = qMax<qint64>(1, (4 << 20) / m_size);
    std::unique_ptr<char[]> buf(new char[size_t(qMin(perBlock, total) * m_size)]);
    for (qint64 first = 0; first < total; first += perBlock) {
        const qint64 n = qMin(perBlock, total - first);
        if (!fullPread(m_fd, buf.get(), size_t(n * m_size), off_t(first) * m_size))
            fail("read");
        patch(first, n, buf.get());
        for (qint64 i = 0; i < n; ++i)
            if (!fn(first + i + 1, buf.get() + i * m_size))
                return;
    }
}
