/*
 * Wraps the system calls under an archive: reads and writes that loop until every byte has moved,
 * a record write that the seams can cut into pieces, a data flush, the whole-file advisory lock,
 * and opening or creating files. Each call is retried on EINTR. Record writes, flushes and lock
 * calls go through the archive's seams when one is set, and through the real call otherwise.
 */
#include "base/RecordIo.h"

#include "base/SafeFile.h"

#include <QtGlobal>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RecordIo {

Fd::~Fd()
{
    if (fd >= 0)
        ::close(fd);
}

bool fullPread(int fd, char *buf, size_t n, off_t off)
{
    while (n > 0) {
        const ssize_t r = ::pread(fd, buf, n, off);
        if (r < 0 && errno == EINTR)
            continue;
        // A zero return means the file ended early or nothing moved. EIO is set so the caller's
        // message has a cause, and the loop stops instead of spinning.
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

// The seam cuts a record into pieces with a pause between, as a slow network write is, so that
// a kill can leave it half written.
bool writeRecord(const RecordFile::Seams &seams, int fd, const char *record, int size, off_t at)
{
    if (!seams.writePause)
        return fullPwrite(fd, record, size_t(size), at);
    constexpr int kPiece = 512;
    // Example: a record of 1300 bytes goes out as 512, 512 and 276 bytes, and the pause is told
    // 512, 1024 and 1300.
    for (int done = 0; done < size;) {
        const int n = qMin(kPiece, size - done);
        if (!fullPwrite(fd, record + done, size_t(n), at + done))
            return false;
        done += n;
        seams.writePause(done, size);
    }
    return true;
}

bool syncData(const RecordFile::Seams &seams, int fd)
{
    int rc;
    do {
        rc = seams.syncCall ? seams.syncCall(fd) : ::fdatasync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

namespace {

int lockCall(const RecordFile::Seams &seams, int fd, int cmd, struct flock *lk)
{
    return seams.lockCall ? seams.lockCall(fd, cmd, lk) : ::fcntl(fd, cmd, lk);
}

bool lockWhole(const RecordFile::Seams &seams, int fd, short type, bool patient)
{
    // The zeroed start and length, counted from SEEK_SET, cover the whole file, including records
    // appended later.
    struct flock lk {};
    lk.l_type = type;
    lk.l_whence = SEEK_SET;
    for (int attempt = 0;; ++attempt) {
        if (lockCall(seams, fd, F_SETLKW, &lk) == 0)
            return true;
        if (errno == EINTR)
            continue;
        // Only these errors are taken as a lock the system cannot give for now; any other error
        // fails at once. When patient, the call is retried up to ten times, 100 ms apart, about a
        // second in all.
        const bool missing = errno == ENOLCK || errno == EDEADLK || errno == EAGAIN;
        if (!missing || !patient || attempt >= 10)
            return false;
        // usleep may change errno, so the lock's own error is kept for the caller.
        const int saved = errno;
        ::usleep(100 * 1000);
        errno = saved;
    }
}

} // namespace

Lock::Lock(const RecordFile::Seams &seams, int fd, short type, bool patient)
    : m_seams(seams), m_fd(fd), m_held(lockWhole(seams, fd, type, patient))
{}

Lock::~Lock()
{
    if (m_held) {
        // Unlocking must not replace the errno that a caller is still about to report.
        const int saved = errno;
        struct flock lk {};
        lk.l_type = F_UNLCK;
        lk.l_whence = SEEK_SET;
        lockCall(m_seams, m_fd, F_SETLK, &lk);
        errno = saved;
    }
}

bool isAccessError(int e) { return e == EACCES || e == EPERM || e == EROFS; }

int createNew(const QByteArray &path)
{
    int fd;
    do {
        // O_EXCL gives EEXIST when another workstation created the file first; openPart takes this
        // as a cue to open it instead.
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, SafeFile::FileMode);
    } while (fd < 0 && errno == EINTR);
    // The mode given to open is narrowed by the umask, so fchmod sets it exactly.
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

} // namespace RecordIo
