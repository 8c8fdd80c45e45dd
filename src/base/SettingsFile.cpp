#include "base/SettingsFile.h"

#include "base/ArchiveHome.h"
#include "base/SafeFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SettingsFile {

namespace {

QString systemText(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

int openFile(const QByteArray &path, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::open(path.constData(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Every byte of the open file, from its start.
bool readAll(int fd, QByteArray &out)
{
    out.clear();
    char buf[65536];
    for (off_t at = 0;;) {
        const ssize_t r = ::pread(fd, buf, sizeof buf, at);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return false;
        if (r == 0)
            return true;
        out.append(buf, r);
        at += r;
    }
}

bool sameFile(int fd, const QByteArray &path)
{
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev
           && held.st_ino == named.st_ino;
}

bool lockWait(int fd)
{
    struct flock lk {};
    lk.l_type = F_WRLCK;
    lk.l_whence = SEEK_SET;
    int rc;
    do {
        rc = ::fcntl(fd, F_SETLKW, &lk);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool fail(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return false;
}

} // namespace

std::optional<QByteArray> read(const QString &path)
{
    if (const QString stored = ArchiveHome::storedName(path); !stored.isEmpty())
        return ArchiveHome::server()->readFile(stored, nullptr);
    const int fd = openFile(QFile::encodeName(path), O_RDONLY);
    if (fd < 0)
        return errno == ENOENT ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
    QByteArray bytes;
    const bool ok = readAll(fd, bytes); // a folder fails here, with EISDIR
    ::close(fd);
    return ok ? std::optional<QByteArray>(bytes) : std::nullopt;
}

bool rewrite(const QString &path, const std::function<std::optional<QByteArray>(const QByteArray &now)> &next,
             QString *why)
{
    if (const QString stored = ArchiveHome::storedName(path); !stored.isEmpty())
        return ArchiveHome::server()->rewriteFile(stored, next, why);
    SafeFile::ignoreSizeSignal();
    const QByteArray p = QFile::encodeName(path);
    // The lock is the file's own; a missing file is made (empty, which reads as missing) so
    // that there is one to lock. Each round either holds the lock on the file now at `path`
    // or finds that another save renamed a new one into place, and locks that one.
    for (int round = 0; round < 1000; ++round) {
        int fd = openFile(p, O_RDWR);
        if (fd < 0 && errno == ENOENT) {
            fd = openFile(p, O_RDWR | O_CREAT | O_EXCL, SafeFile::FileMode);
            if (fd >= 0)
                ::fchmod(fd, SafeFile::FileMode);
            else if (errno == EEXIST)
                continue;
        }
        // Where this user may only read the file, the whole-file write decides what is allowed.
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
            fd = openFile(p, O_RDONLY);
        if (fd < 0)
            return fail(why, QStringLiteral("%1: %2").arg(path, systemText(errno)));
        bool locked = lockWait(fd);
        if (!locked && errno != ENOLCK && errno != EOPNOTSUPP && errno != EBADF) {
            const int e = errno;
            ::close(fd);
            return fail(why, QStringLiteral("%1: %2").arg(path, systemText(e)));
        }
        if (locked && !sameFile(fd, p)) {
            ::close(fd); // replaced while this one waited: lock the new file
            continue;
        }
        QByteArray now;
        if (!readAll(fd, now)) {
            const int e = errno;
            ::close(fd);
            return fail(why, QStringLiteral("%1: %2").arg(path, systemText(e)));
        }
        const std::optional<QByteArray> bytes = next(now);
        bool written = false;
        QString reason;
        if (bytes) {
            SafeFile::Writer w(path);
            written = w.open() && w.write(*bytes) && w.commit();
            reason = w.errorText();
        }
        // Closing the file gives the lock up, once the new version is in place.
        ::close(fd);
        if (!bytes)
            return fail(why, QString());
        return written || fail(why, reason);
    }
    return fail(why, QStringLiteral("%1: replaced again and again by other saves").arg(path));
}

} // namespace SettingsFile
