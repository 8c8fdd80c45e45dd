#include "base/SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeFile {

namespace {

constexpr QFileDevice::Permissions kFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ReadUser | QFileDevice::WriteUser
                                                      | QFileDevice::ReadGroup | QFileDevice::WriteGroup;

// Linked into every program that writes a file, so the signal is ignored from the start.
const bool kSizeSignalIgnored = [] {
    ignoreSizeSignal();
    return true;
}();

FolderSyncCall g_folderSync = nullptr;

// Where locks cannot be taken (a share without byte-range locks), a temporary is taken for
// stale only when no save could still be writing it.
constexpr qint64 kStaleWithoutLockSeconds = 600;

bool lockNoWait(int fd)
{
    struct flock lk {};
    lk.l_type = F_WRLCK;
    lk.l_whence = SEEK_SET;
    return ::fcntl(fd, F_SETLK, &lk) == 0;
}

QString systemText(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

bool writable(const QString &path) { return ::access(QFile::encodeName(path).constData(), W_OK) == 0; }

// Whether the open handle is the file at `path` itself, not a temporary beside it.
bool sameFile(int fd, const QString &path)
{
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0
           && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace

void ignoreSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

bool restrictNew(QFileDevice &file) { return file.setPermissions(kFilePermissions); }

bool restrictNew(const QString &path) { return ::chmod(QFile::encodeName(path).constData(), FileMode) == 0; }

bool makeFolder(const QString &path)
{
    (void)kSizeSignalIgnored;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (QFileInfo(absolute).isDir())
        return true;
    // Parents first, each new level with the folder mode.
    const QString parent = QFileInfo(absolute).path();
    if (parent != absolute && !QFileInfo(parent).isDir() && !makeFolder(parent))
        return false;
    const QByteArray p = QFile::encodeName(absolute);
    if (::mkdir(p.constData(), FolderMode) != 0)
        return errno == EEXIST && QFileInfo(absolute).isDir();
    return ::chmod(p.constData(), FolderMode) == 0;
}

Writer::Writer(const QString &path, Mode mode) : m_path(path), m_mode(mode), m_file(path) {}

Writer::~Writer() { cancel(); }

bool Writer::failed(const QString &why)
{
    cancel();
    return failedAt(m_path, why);
}

bool Writer::failedAt(const QString &where, const QString &why)
{
    m_reason = why;
    m_error = QStringLiteral("%1: %2").arg(where, why);
    return false;
}

bool Writer::open()
{
    ignoreSizeSignal();
    m_error.clear();
    m_reason.clear();
    m_inPlace = m_refused = false;
    // Missing only when the system says "no such file": exists() can answer no while another
    // workstation renames its new version into place.
    struct stat st {};
    const bool existed = ::stat(QFile::encodeName(m_path).constData(), &st) == 0 || errno != ENOENT;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_refused = !writable(QFileInfo(m_path).absolutePath()) && (!existed || !writable(m_path));
        return failed(m_file.errorString());
    }
    m_open = true;
    m_inPlace = existed && sameFile(int(m_file.handle()), m_path);
    // A file written in place keeps its owner, who alone may change its mode.
    if ((!existed || m_mode == Mode::Restricted) && !restrictNew(m_file) && !m_inPlace)
        return failed(m_file.errorString());
    // Held until the rename is done: a stale-temporary sweep elsewhere then leaves this one alone.
    lockNoWait(int(m_file.handle()));
    return true;
}

bool Writer::write(const char *data, qint64 size)
{
    if (!m_open)
        return failed(QStringLiteral("not open"));
    const qint64 n = m_file.write(data, size);
    if (n == size)
        return true;
    // Qt reports a write cut short (a full disk, a file-size limit) as "Unknown error": the rest
    // written once more here gives the system's reason, which the operator is told.
    QString why = m_file.errorString();
    const qint64 from = qMax<qint64>(0, n);
    ssize_t r;
    do {
        r = ::write(int(m_file.handle()), data + from, size_t(size - from));
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        why = systemText(errno);
    return failed(why);
}

bool Writer::commit()
{
    if (!m_open)
        return failed(QStringLiteral("not open"));
    m_open = false;
    // A file written in place has no rename to wait for: its bytes reach the disk here.
    if (m_inPlace && ::fsync(int(m_file.handle())) != 0) {
        const int e = errno;
        m_file.cancelWriting();
        return failedAt(m_path, systemText(e));
    }
    if (!m_file.commit())
        return failedAt(m_path, m_file.errorString());
    if (!syncFolderOf(m_path))
        return failedAt(QFileInfo(m_path).absolutePath(), systemText(errno));
    return true;
}

void Writer::cancel()
{
    if (m_open)
        m_file.cancelWriting();
    m_open = false;
}

bool writeWhole(const QString &path, const QByteArray &bytes)
{
    Writer w(path);
    return w.open() && w.write(bytes) && w.commit();
}

bool syncFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int rc;
    do {
        rc = g_folderSync ? g_folderSync(fd) : ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return rc == 0;
}

void setFolderSyncCall(FolderSyncCall call) { g_folderSync = call; }

int removeStaleTemporaries(const QString &folder, const std::function<bool(const QString &target)> &ours)
{
    // Qt names the temporary of a whole-file write after its target and six random letters.
    static const QRegularExpression temporary(QStringLiteral("^(.+)\\.[A-Za-z0-9]{6}$"));
    const QDir dir(folder);
    int removed = 0;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        const QRegularExpressionMatch m = temporary.match(name);
        if (!m.hasMatch() || !ours(m.captured(1)))
            continue;
        const QByteArray p = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(p.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st {};
        bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        if (stale && !lockNoWait(fd)) {
            // Held: a save on this or another workstation is writing it. No lock at all (a
            // share without locks): only a temporary left untouched for a long time is stale.
            const int e = errno;
            stale = e != EAGAIN && e != EACCES
                    && QDateTime::currentSecsSinceEpoch() - qint64(st.st_mtime) > kStaleWithoutLockSeconds;
        }
        if (stale && ::unlink(p.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    if (removed > 0)
        syncFolderOf(dir.filePath(QStringLiteral(".")));
    return removed;
}

} // namespace SafeFile
