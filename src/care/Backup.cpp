#include "care/Backup.h"

#include "base/ArchiveHome.h"
#include "base/IniDocument.h"
#include "base/ProgramFolder.h"
#include "base/RecordFile.h"
#include "base/SafeFile.h"
#include "base/SettingsFile.h"
#include "calendars/AgencyFile.h"
#include "care/HomeFiles.h"
#include "compliance/InvoiceRegister.h"
#include "compliance/RicevuteAlloggiati.h"
#include "platform/Clock.h"
#include "records/Cliente.h"
#include "records/ClienteExtra.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace Backup {

namespace {

constexpr char kSection[] = "Copie";
constexpr char kStamp[] = "yyyy-MM-ddTHH:mm:ss";
constexpr qint64 kBlock = 64 * 1024;

QString systemText(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// What ships with the program beside its data: never part of a backup, never removed by a restore.
bool shippedWithProgram(const QString &name)
{
    static const QStringList names{QStringLiteral("lunaresca"),         QStringLiteral("lunaresca.svg"),
                                   QStringLiteral("lunaresca.desktop"), QStringLiteral("NOTICE"),
                                   QStringLiteral("Guida.pdf"),         QStringLiteral("translations")};
    return names.contains(name) || name == QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// A restore's unpacking place inside the program's folder (same disk: the files are renamed).
constexpr char kStagingPrefix[] = ".ripristino-";

QString relativeInside(const QString &folder, const QString &path)
{
    const QString base = QFileInfo(folder).canonicalFilePath();
    const QString target = QFileInfo(path).canonicalFilePath();
    if (base.isEmpty() || target.isEmpty())
        return QString();
    if (target == base)
        return QStringLiteral(".");
    return target.startsWith(base + u'/') ? target.mid(base.size() + 1) : QString();
}

// Whether `path` (existing or not) is the program's folder or lies within it.
bool insideProgram(const QString &path)
{
    const QString root = QFileInfo(ProgramFolder::path()).canonicalFilePath();
    // The nearest folder that exists stands for the path, links resolved.
    QString existing = path;
    QString rest;
    while (!QFileInfo(existing).exists() && QFileInfo(existing).path() != existing) {
        rest = QFileInfo(existing).fileName() + u'/' + rest;
        existing = QFileInfo(existing).path();
    }
    const QString resolved = QDir::cleanPath(QFileInfo(existing).canonicalFilePath() + u'/' + rest);
    return !root.isEmpty() && (resolved == root || resolved.startsWith(root + u'/'));
}

void walk(const QString &root, const QString &relative, const QString &skip, Contents &c)
{
    const QDir dir(relative.isEmpty() ? root : root + u'/' + relative);
    const QFileInfoList infos =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &info : infos) {
        const QString name = info.fileName();
        const QString rel = relative.isEmpty() ? name : relative + u'/' + name;
        if (relative.isEmpty()
            && (shippedWithProgram(name) || name == QLatin1String(SetAsideFolder)
                || name.startsWith(QLatin1String(kStagingPrefix))))
            continue;
        // A name the list cannot hold on one line is left out rather than listed wrong.
        if (rel == skip || info.isSymLink() || name.contains(u'\n') || name.contains(u'\r'))
            continue;
        if (info.isDir()) {
            c.folders << rel;
            walk(root, rel, skip, c);
        } else if (info.isFile()) {
            c.files << rel;
        }
    }
}

// The archives written card by card, each with what its saves write under its lock.
QList<QStringList> lockedGroups()
{
    auto name = [](const QString &path) { return QFileInfo(path).fileName(); };
    auto group = [&](const QString &archive, const QString &companion) {
        QStringList g{name(archive)};
        if (!companion.isEmpty())
            g << name(companion);
        g << name(archive) + QStringLiteral(".jnl");
        return g;
    };
    return {group(clientiPath(), clientiExtraPath()), group(registroPath(), registroExtraPath()),
            group(InvoiceRegister::path(), QString()), group(Calendars::path(), QString())};
}

// A journal that a save which died left in the backup is played back into its archive in the
// staging folder, as the folder would do at the archive's next opening: a server keeps no
// journals, and the archive goes onto it as the save left it otherwise. A journal that does not
// belong to its archive is set aside there, as the folder would.
void settleJournals(const QString &staging)
{
    for (const QStringList &g : lockedGroups()) {
        const QString archive = QDir(staging).filePath(g.first());
        if (!QFileInfo::exists(archive + QStringLiteral(".jnl")) || !QFileInfo::exists(archive))
            continue;
        const QString companion = g.size() == 3 ? QDir(staging).filePath(g.at(1)) : QString();
        try {
            RecordFile f(archive, HomeFiles::archiveSize(g.first()), companion,
                         companion.isEmpty() ? 0 : HomeFiles::archiveSize(g.at(1)));
            f.open();
            f.close();
        } catch (const ArchiveError &) {
            // Left as it is: the archive goes onto the server as the backup holds it.
        }
    }
    RecordFile::takeNotices();
}

// A document the operator keeps as a folder, which with the archives on a server lies in the
// shared folder of the documents (Archivi.ini's Cartelle): a per-guest folder ("Cliente_" and a
// position) or the police portal's receipts, and what they hold.
bool isDocument(const QString &path)
{
    const QString top = path.section(u'/', 0, 0);
    if (top == QFileInfo(Receipts::folder()).fileName())
        return true;
    static const QRegularExpression guest(QStringLiteral("^Cliente_[0-9]+$"));
    return guest.match(top).hasMatch();
}

// The shared folder of the documents, when it is not the program's folder `root`; empty otherwise.
QString documentsShare(const QString &root)
{
    const QString share = QDir::cleanPath(QFileInfo(ArchiveHome::documentsPath(QStringLiteral("x"))).absolutePath());
    return share == root ? QString() : share;
}

// Where the file or folder a backup names `path` lies: the program's folder `root`, or the shared
// folder of the documents `share` (documentsShare) for a document kept there.
QString placeOf(const QString &root, const QString &share, const QString &path)
{
    return (!share.isEmpty() && isDocument(path) ? share : root) + u'/' + path;
}

// A file of the program's folder that the home keeps: on a server it is the server's, under
// this same name, whatever lies in the folder. The invoices and the attached files in their
// folders too: a backup of a folder restored onto a server puts them there.
bool keptByHome(const QString &path)
{
    return (!path.contains(u'/') && (HomeFiles::archiveSize(path) > 0 || HomeFiles::isWholeFile(path)))
           || HomeFiles::isFolderFile(path);
}

// What the folder still holds of the data that now lives on the server (the files it was loaded
// from, a journal of their days): neither backed up nor touched by a restore in the server's home.
bool leftOnTheFolder(const QString &path)
{
    const QString archive = path.endsWith(QLatin1String(".jnl")) ? path.chopped(4) : path;
    return keptByHome(path) || (!archive.contains(u'/') && HomeFiles::archiveSize(archive) > 0);
}

// The server's archives and whole files as the folder's files, all read in one snapshot.
bool readHome(ArchiveHome::Server &server, QHash<QString, QByteArray> &snapshot, QStringList &names, QString *why)
{
    try {
        server.inSnapshot([&] {
            const QStringList archives = server.archiveNames();
            for (const QString &name : archives) {
                snapshot.insert(name, server.archiveBytes(name));
                names << name;
            }
            const QStringList files = server.fileNames(QString());
            for (const QString &name : files) {
                QString reason;
                bool found = false;
                const std::optional<QByteArray> bytes = server.readFile(name, &reason, &found);
                if (!bytes)
                    throw ArchiveError(reason);
                if (!found || snapshot.contains(name))
                    continue;
                snapshot.insert(name, *bytes);
                names << name;
            }
        });
        return true;
    } catch (const ArchiveError &e) {
        *why = QString::fromStdString(e.what());
        return false;
    }
}

// The locks a backup or a restore holds on the archives for its snapshot or its replacement:
// while they are held, no save of a card is half way. Open-file-description locks, so a save
// in another thread of this program waits as one of another workstation does; where the
// system has none, the process's own locks.
class ArchiveLocks {
public:
    bool take(const QStringList &paths, short type, QString *why)
    {
        for (const QString &path : paths) {
            const int fd =
                ::open(QFile::encodeName(path).constData(), (type == F_RDLCK ? O_RDONLY : O_RDWR) | O_CLOEXEC);
            if (fd < 0) {
                if (errno == ENOENT)
                    continue;
                *why = QStringLiteral("%1: %2").arg(path, systemText(errno));
                return false;
            }
            m_fds.push_back(fd);
            if (!lock(fd, type)) {
                *why = QStringLiteral("%1: %2").arg(path, systemText(errno));
                return false;
            }
        }
        return true;
    }
    int fdOf(int i) const { return m_fds.at(i); }
    ~ArchiveLocks()
    {
        for (int fd : m_fds)
            ::close(fd);
    }

private:
    static bool lock(int fd, short type)
    {
        struct flock lk {};
        lk.l_type = type;
        lk.l_whence = SEEK_SET;
        for (int cmd : {F_OFD_SETLKW, F_SETLKW}) {
            int rc;
            do {
                rc = ::fcntl(fd, cmd, &lk);
            } while (rc != 0 && errno == EINTR);
            if (rc == 0)
                return true;
            if (errno != EINVAL)
                return false;
        }
        return false;
    }
    QList<int> m_fds;
};

bool readAll(const QString &path, QByteArray &out, QString *why)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    out = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        *why = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray manifestText(const QDateTime &when, const QList<Entry> &entries)
{
    QByteArray text = "LUNARESCA-COPIA 1\ncreata " + when.toString(QLatin1String(kStamp)).toLatin1() + '\n';
    for (const Entry &e : entries) {
        if (e.folder)
            text += "cartella " + e.path.toUtf8() + '\n';
        else
            text += "file " + e.sha256 + ' ' + QByteArray::number(e.size) + ' ' + e.path.toUtf8() + '\n';
    }
    return text;
}

// The list inside a backup; false when it is not one of ours or is damaged.
bool parseManifest(const QByteArray &text, QDateTime &created, QList<Entry> &entries)
{
    if (!text.endsWith('\n'))
        return false;
    const QList<QByteArray> lines = text.left(text.size() - 1).split('\n');
    if (lines.size() < 2 || lines[0] != "LUNARESCA-COPIA 1" || !lines[1].startsWith("creata "))
        return false;
    created = QDateTime::fromString(QString::fromLatin1(lines[1].mid(7)), QLatin1String(kStamp));
    if (!created.isValid())
        return false;
    static const QRegularExpression file(QStringLiteral("^file ([0-9a-f]{64}) ([0-9]+) (.+)$"));
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]);
        Entry e;
        if (line.startsWith(QLatin1String("cartella ")) && line.size() > 9) {
            e.folder = true;
            e.path = line.mid(9);
        } else if (const QRegularExpressionMatch m = file.match(line); m.hasMatch()) {
            e.sha256 = m.captured(1).toLatin1();
            bool ok = false;
            e.size = m.captured(2).toLongLong(&ok);
            if (!ok)
                return false;
            e.path = m.captured(3);
        } else {
            return false;
        }
        entries << e;
    }
    return true;
}

// A name inside a backup that stays inside the folder it is restored into.
bool safePath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u'\\') || path.contains(QChar(0)))
        return false;
    const QStringList parts = path.split(u'/');
    for (const QString &p : parts)
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String(".."))
            return false;
    return true;
}

// libarchive writing into a SafeFile::Writer, so every write is checked.
la_ssize_t writeToFile(struct archive *, void *client, const void *buffer, size_t length)
{
    auto *w = static_cast<SafeFile::Writer *>(client);
    return w->write(static_cast<const char *>(buffer), qint64(length)) ? la_ssize_t(length) : -1;
}

// libarchive reading a descriptor with its own offset.
struct Source {
    int fd = -1;
    qint64 offset = 0;
    QByteArray buffer = QByteArray(kBlock, Qt::Uninitialized);
};

la_ssize_t readSource(struct archive *a, void *client, const void **buffer)
{
    auto *s = static_cast<Source *>(client);
    ssize_t n;
    do {
        n = ::pread(s->fd, s->buffer.data(), size_t(s->buffer.size()), off_t(s->offset));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        archive_set_error(a, errno, "read");
        return -1;
    }
    s->offset += n;
    *buffer = s->buffer.constData();
    return n;
}

la_int64_t seekSource(struct archive *, void *client, la_int64_t offset, int whence)
{
    auto *s = static_cast<Source *>(client);
    struct stat st {};
    if (::fstat(s->fd, &st) != 0)
        return ARCHIVE_FATAL;
    const qint64 base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->offset : qint64(st.st_size);
    if (base + offset < 0)
        return ARCHIVE_FATAL;
    s->offset = base + offset;
    return s->offset;
}

la_int64_t skipSource(struct archive *, void *client, la_int64_t request)
{
    auto *s = static_cast<Source *>(client);
    s->offset += request;
    return request;
}

struct ReadFree {
    void operator()(struct archive *a) const { archive_read_free(a); }
};

// One pass over a backup: each entry with its data, checked against the list at the end.
// `sink` receives each file's data in blocks (null: only checked); it returns false to stop.
struct Pass {
    QList<Entry> found;
    QDateTime created;
    QList<Entry> listed;
    QString problem;
};

using Sink = std::function<bool(const Entry &entry, const char *data, qint64 size, bool last)>;

Pass readBackup(int fd, const Sink &sink)
{
    Pass pass;
    Source src;
    src.fd = fd;
    std::unique_ptr<struct archive, ReadFree> r(archive_read_new());
    // The central directory is read: a file cut short is refused even when its entries are whole.
    archive_read_support_format_zip_seekable(r.get());
    archive_read_set_options(r.get(), "hdrcharset=UTF-8");
    archive_read_set_callback_data(r.get(), &src);
    archive_read_set_read_callback(r.get(), readSource);
    archive_read_set_seek_callback(r.get(), seekSource);
    archive_read_set_skip_callback(r.get(), skipSource);
    const QString damaged = QStringLiteral("il file non è una copia di sicurezza leggibile");
    if (archive_read_open1(r.get()) != ARCHIVE_OK) {
        pass.problem = damaged;
        return pass;
    }
    QByteArray manifest;
    bool sawManifest = false;
    QSet<QString> seen;
    QByteArray block(kBlock, Qt::Uninitialized);
    for (;;) {
        struct archive_entry *e = nullptr;
        const int rc = archive_read_next_header(r.get(), &e);
        if (rc == ARCHIVE_EOF)
            break;
        if (rc != ARCHIVE_OK) {
            pass.problem = damaged;
            return pass;
        }
        const char *utf8 = archive_entry_pathname_utf8(e);
        QString path = QString::fromUtf8(utf8 ? utf8 : archive_entry_pathname(e));
        const bool folder = archive_entry_filetype(e) == AE_IFDIR;
        if (folder && path.endsWith(u'/'))
            path.chop(1);
        if (!safePath(path) || (!folder && archive_entry_filetype(e) != AE_IFREG) || seen.contains(path)) {
            pass.problem = QStringLiteral("la copia contiene un nome non ammesso: %1").arg(path);
            return pass;
        }
        seen.insert(path);
        Entry entry;
        entry.path = path;
        entry.folder = folder;
        const bool isManifest = path == QLatin1String(ManifestName);
        if (isManifest && sawManifest) {
            pass.problem = damaged;
            return pass;
        }
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (;;) {
            const la_ssize_t n = archive_read_data(r.get(), block.data(), size_t(block.size()));
            if (n < 0) {
                pass.problem = QStringLiteral("il contenuto di %1 è danneggiato").arg(path);
                return pass;
            }
            if (isManifest) {
                manifest.append(block.constData(), n);
                if (manifest.size() > 64 * 1024 * 1024) {
                    pass.problem = damaged;
                    return pass;
                }
            } else if (!folder) {
                hash.addData(QByteArrayView(block.constData(), n));
                entry.size += n;
                if (sink && !sink(entry, block.constData(), n, n == 0)) {
                    pass.problem = QStringLiteral("%1 non si può scrivere").arg(path);
                    return pass;
                }
            }
            if (n == 0)
                break;
        }
        if (isManifest) {
            sawManifest = true;
            continue;
        }
        if (!folder)
            entry.sha256 = hash.result().toHex();
        pass.found << entry;
    }
    if (!sawManifest || !parseManifest(manifest, pass.created, pass.listed)) {
        pass.problem = QStringLiteral("manca l'elenco dei file con le loro impronte, o è danneggiato");
        return pass;
    }
    QHash<QString, Entry> byPath;
    for (const Entry &e : pass.listed) {
        if (!safePath(e.path) || byPath.contains(e.path)) {
            pass.problem = QStringLiteral("l'elenco dei file è danneggiato");
            return pass;
        }
        byPath.insert(e.path, e);
    }
    for (const Entry &e : pass.found) {
        const auto it = byPath.constFind(e.path);
        if (it == byPath.constEnd()) {
            pass.problem = QStringLiteral("%1 non è nell'elenco dei file").arg(e.path);
            return pass;
        }
        if (it->folder != e.folder || it->size != e.size || it->sha256 != e.sha256) {
            pass.problem = QStringLiteral("%1 non corrisponde alla sua impronta").arg(e.path);
            return pass;
        }
        byPath.remove(e.path);
    }
    if (!byPath.isEmpty()) {
        pass.problem = QStringLiteral("%1 manca nella copia").arg(byPath.begin().key());
        return pass;
    }
    return pass;
}

Outcome failed(const QString &file, const QString &message)
{
    Outcome o;
    o.file = file;
    o.message = message;
    return o;
}

// Takes a backup of the program's folder into the file `target` (its folder exists).
Outcome write(const QString &target, const QDateTime &when, const QString &skipFolder)
{
    const QString root = QDir::cleanPath(QFileInfo(ProgramFolder::path()).absoluteFilePath());
    const QString share = documentsShare(root);
    const auto inRoot = [&](const QString &rel) { return placeOf(root, share, rel); };
    // The archives are read whole under their locks, all at once: the backup holds every card as
    // one moment left it. The other files are each written whole by a rename and read as found.
    QHash<QString, QByteArray> snapshot;
    QSet<QString> locked;
    // On a server the archives and whole files are its own, read in one moment of it; the
    // folder keeps the rest.
    ArchiveHome::Server *server = ArchiveHome::server();
    QStringList fromHome;
    if (server) {
        QString why;
        if (!readHome(*server, snapshot, fromHome, &why))
            return failed(target, QStringLiteral("Gli archivi non si possono leggere dal server (%1).").arg(why));
    } else {
        QStringList mains;
        const QList<QStringList> groups = lockedGroups();
        for (const QStringList &g : groups)
            mains << inRoot(g.first());
        ArchiveLocks locks;
        QString why;
        if (!locks.take(mains, F_RDLCK, &why))
            return failed(target, QStringLiteral("Gli archivi non si possono bloccare per la copia (%1).").arg(why));
        for (const QStringList &g : groups)
            for (const QString &name : g) {
                locked.insert(name);
                QByteArray bytes;
                if (!QFileInfo::exists(inRoot(name)))
                    continue;
                if (!readAll(inRoot(name), bytes, &why))
                    return failed(target, QStringLiteral("Un archivio non si può leggere (%1).").arg(why));
                snapshot.insert(name, bytes);
            }
    }
    Contents contents = contentsOf(root, skipFolder);
    if (server) {
        contents.files.removeIf([&](const QString &f) { return leftOnTheFolder(f) || snapshot.contains(f); });
        contents.files = fromHome + contents.files;
        // The server's invoices and attached files lie in their folders, as a folder's backup has them.
        for (const QString &name : fromHome)
            if (const QString folder = name.section(u'/', 0, 0);
                name.contains(u'/') && !contents.folders.contains(folder))
                contents.folders << folder;
        // In the order a walk of the folder gives, so that a backup lists its files the same way
        // in either home.
        const auto walkOrder = [](const QString &a, const QString &b) {
            const QStringList x = a.split(u'/'), y = b.split(u'/');
            for (qsizetype i = 0; i < x.size() && i < y.size(); ++i)
                if (const int c = x[i].compare(y[i]); c != 0)
                    return c < 0;
            return x.size() < y.size();
        };
        // The documents of the shared folder go in under the names they would have in the
        // program's folder; what the program's folder still holds of them is left out.
        if (!share.isEmpty()) {
            contents.files.removeIf(isDocument);
            contents.folders.removeIf(isDocument);
            const Contents documents = contentsOf(share, skipFolder);
            for (const QString &f : documents.files)
                if (isDocument(f))
                    contents.files << f;
            for (const QString &f : documents.folders)
                if (isDocument(f))
                    contents.folders << f;
        }
        std::sort(contents.folders.begin(), contents.folders.end(), walkOrder);
        std::sort(contents.files.begin(), contents.files.end(), walkOrder);
    }
    const QSet<QString> homeNames(fromHome.cbegin(), fromHome.cend());
    QList<Entry> entries;
    SafeFile::Writer out(target, SafeFile::Writer::Mode::Restricted);
    if (!out.open())
        return failed(target, QStringLiteral("La copia non si può scrivere (%1).").arg(out.errorText()));
    struct WriteFree {
        void operator()(struct archive *a) const { archive_write_free(a); }
    };
    std::unique_ptr<struct archive, WriteFree> a(archive_write_new());
    archive_write_set_format_zip(a.get());
    archive_write_zip_set_compression_deflate(a.get());
    archive_write_set_options(a.get(), "hdrcharset=UTF-8");
    archive_write_set_bytes_in_last_block(a.get(), 1);
    if (archive_write_open2(a.get(), &out, nullptr, writeToFile, nullptr, nullptr) != ARCHIVE_OK)
        return failed(target, QStringLiteral("La copia non si può scrivere (%1).").arg(out.errorText()));
    auto add = [&](const QString &path, bool folder, const QByteArray &bytes, const QDateTime &mtime) {
        struct archive_entry *e = archive_entry_new();
        archive_entry_set_pathname_utf8(e, (folder ? path + u'/' : path).toUtf8().constData());
        archive_entry_set_filetype(e, folder ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(e, folder ? SafeFile::FolderMode : SafeFile::FileMode);
        archive_entry_set_size(e, folder ? 0 : bytes.size());
        archive_entry_set_mtime(e, mtime.toSecsSinceEpoch(), 0);
        bool ok = archive_write_header(a.get(), e) == ARCHIVE_OK;
        archive_entry_free(e);
        for (qsizetype at = 0; ok && at < bytes.size(); at += kBlock) {
            const qsizetype n = qMin<qsizetype>(kBlock, bytes.size() - at);
            ok = archive_write_data(a.get(), bytes.constData() + at, size_t(n)) == la_ssize_t(n);
        }
        return ok && archive_write_finish_entry(a.get()) == ARCHIVE_OK;
    };
    auto writeFailed = [&]() {
        const QString why =
            out.errorText().isEmpty() ? QString::fromLocal8Bit(archive_error_string(a.get())) : out.errorText();
        out.cancel();
        return failed(target, QStringLiteral("La copia non si può scrivere (%1).").arg(why));
    };
    for (const QString &folder : contents.folders) {
        const QFileInfo there(inRoot(folder));
        if (!add(folder, true, QByteArray(), there.exists() ? there.lastModified() : when))
            return writeFailed();
        entries << Entry{folder, true, 0, QByteArray()};
    }
    for (const QString &file : contents.files) {
        QByteArray bytes;
        if (snapshot.contains(file)) {
            bytes = snapshot.value(file);
        } else if (locked.contains(file)) {
            // Not there at the snapshot: a save's journal or an archive made since, which the
            // moment of the backup did not have.
            continue;
        } else {
            QString why;
            // A file that went between the listing and now (a temporary renamed) is no loss.
            if (!QFileInfo::exists(inRoot(file)))
                continue;
            if (!readAll(inRoot(file), bytes, &why)) {
                out.cancel();
                return failed(target, QStringLiteral("Un file non si può leggere (%1).").arg(why));
            }
        }
        if (!add(file, false, bytes, homeNames.contains(file) ? when : QFileInfo(inRoot(file)).lastModified()))
            return writeFailed();
        entries << Entry{file, false, bytes.size(), sha256(bytes)};
    }
    if (!add(QString::fromLatin1(ManifestName), false, manifestText(when, entries), when))
        return writeFailed();
    if (archive_write_close(a.get()) != ARCHIVE_OK)
        return writeFailed();
    // Read back whole before it takes its name: a backup that cannot be restored is no backup.
    const int fd =
        ::open(QStringLiteral("/proc/self/fd/%1").arg(out.handle()).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        out.cancel();
        return failed(target, QStringLiteral("La copia scritta non si può rileggere (%1).").arg(systemText(errno)));
    }
    const Pass check = readBackup(fd, nullptr);
    ::close(fd);
    if (!check.problem.isEmpty()) {
        out.cancel();
        return failed(
            target,
            QStringLiteral("La copia scritta non si rilegge uguale (%1): non è stata tenuta.").arg(check.problem));
    }
    if (!out.commit())
        return failed(target, QStringLiteral("La copia non si può scrivere (%1).").arg(out.errorText()));
    Outcome o;
    o.ok = true;
    o.file = target;
    o.entries = entries;
    o.created = when;
    return o;
}

} // namespace

QString settingsFileName() { return QStringLiteral("Copie_di_sicurezza.ini"); }

QString settingsPath() { return ProgramFolder::file(settingsFileName()); }

Settings readSettings()
{
    Settings s;
    const std::optional<QByteArray> bytes = SettingsFile::read(settingsPath());
    if (!bytes)
        return s;
    const IniDocument doc = IniDocument::parse(*bytes);
    const QString section = QString::fromLatin1(kSection);
    s.folder = doc.value(section, QStringLiteral("Cartella"));
    const QString automatic = doc.value(section, QStringLiteral("Automatica"));
    s.automatic = automatic == QLatin1String("avvio")    ? Settings::Automatic::AtFirstStart
                  : automatic == QLatin1String("uscita") ? Settings::Automatic::AtExit
                                                         : Settings::Automatic::Off;
    bool ok = false;
    const int keep = doc.value(section, QStringLiteral("Conserva")).toInt(&ok);
    if (ok && keep >= 1)
        s.keep = keep;
    s.last = QDateTime::fromString(doc.value(section, QStringLiteral("Ultima")), QLatin1String(kStamp));
    return s;
}

bool writeSettings(const Settings &s, QString *why)
{
    return IniDocument::rewrite(
        settingsPath(),
        [&](IniDocument &doc) {
            const QString section = QString::fromLatin1(kSection);
            doc.setValue(section, QStringLiteral("Cartella"), s.folder);
            doc.setValue(section, QStringLiteral("Automatica"),
                         s.automatic == Settings::Automatic::AtFirstStart ? QStringLiteral("avvio")
                         : s.automatic == Settings::Automatic::AtExit     ? QStringLiteral("uscita")
                                                                          : QStringLiteral("no"));
            doc.setValue(section, QStringLiteral("Conserva"), QString::number(s.keep));
            doc.setValue(section, QStringLiteral("Ultima"),
                         s.last.isValid() ? s.last.toString(QLatin1String(kStamp)) : QString());
        },
        why);
}

QString fileName(const QDateTime &when)
{
    return QStringLiteral("Lunaresca_") + when.toString(QStringLiteral("yyyy-MM-dd_HHmmss")) + QStringLiteral(".zip");
}

bool isBackupName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^Lunaresca_[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{6}\\.zip$"));
    return pattern.match(name).hasMatch();
}

QStringList listIn(const QString &folder)
{
    QStringList names;
    const QStringList all = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString &n : all)
        if (isBackupName(n))
            names.prepend(n);
    return names;
}

Contents contentsOf(const QString &programFolder, const QString &skipFolder)
{
    Contents c;
    QString skip;
    if (!skipFolder.isEmpty())
        skip = relativeInside(programFolder, skipFolder);
    walk(QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath()), QString(), skip, c);
    return c;
}

QStringList rotate(const QString &folder, int keep)
{
    QStringList removed;
    if (keep <= 0)
        return removed;
    const QStringList names = listIn(folder);
    for (qsizetype i = keep; i < names.size(); ++i)
        if (QFile::remove(folder + u'/' + names[i]))
            removed << names[i];
    return removed;
}

Outcome take(const QString &folder, const QDateTime &when, int keep)
{
    if (folder.trimmed().isEmpty())
        return failed(QString(), QStringLiteral("Scegliere prima la cartella delle copie di sicurezza."));
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // A restore gives the program's folder the backup's files and nothing else: backups kept
    // inside it would go with the rest.
    if (insideProgram(absolute))
        return failed(QString(), QStringLiteral("La cartella delle copie non può essere quella del programma né una "
                                                "sua sottocartella: sceglierne una su un altro disco o una chiavetta "
                                                "USB."));
    if (!SafeFile::makeFolder(absolute))
        return failed(QString(), QStringLiteral("La cartella %1 non si può creare.").arg(absolute));
    Outcome o = write(absolute + u'/' + fileName(when), when, absolute);
    if (o.ok) {
        o.removed = rotate(absolute, keep);
        o.message =
            QStringLiteral("Copia di sicurezza scritta e verificata: %1 (%2 file).")
                .arg(o.file)
                .arg(std::count_if(o.entries.begin(), o.entries.end(), [](const Entry &e) { return !e.folder; }));
    }
    return o;
}

Outcome verify(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failed(file, QStringLiteral("Il file %1 non si può leggere (%2).").arg(file, systemText(errno)));
    const Pass pass = readBackup(fd, nullptr);
    ::close(fd);
    if (!pass.problem.isEmpty())
        return failed(file, QStringLiteral("Copia di sicurezza danneggiata o non valida: %1.").arg(pass.problem));
    Outcome o;
    o.ok = true;
    o.file = file;
    o.entries = pass.listed;
    o.created = pass.created;
    const auto files = std::count_if(o.entries.begin(), o.entries.end(), [](const Entry &e) { return !e.folder; });
    o.message = QStringLiteral("Copia di sicurezza integra: %1 file, creata il %2.")
                    .arg(files)
                    .arg(pass.created.toString(QStringLiteral("dd/MM/yyyy 'alle' HH:mm")));
    return o;
}

Outcome restore(const QString &file, const QDateTime &when)
{
    const Outcome checked = verify(file);
    if (!checked.ok)
        return failed(file, checked.message + QStringLiteral("\nNulla è stato ripristinato."));
    const QString root = QDir::cleanPath(QFileInfo(ProgramFolder::path()).absoluteFilePath());
    // Unpacked beside the files it replaces, checked again as it is written, before anything moves.
    QTemporaryDir staging(root + u'/' + QLatin1String(kStagingPrefix) + QStringLiteral("XXXXXX"));
    if (!staging.isValid())
        return failed(file, QStringLiteral("La cartella del programma non si può scrivere: nulla è stato "
                                           "ripristinato."));
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failed(file, QStringLiteral("Il file %1 non si può leggere (%2).").arg(file, systemText(errno)));
    std::unique_ptr<SafeFile::Writer> writing;
    bool writeOk = true;
    const Pass pass = readBackup(fd, [&](const Entry &e, const char *data, qint64 size, bool last) {
        if (!writing) {
            const QString path = staging.filePath(e.path);
            if (!SafeFile::makeFolder(QFileInfo(path).path()))
                return false;
            writing = std::make_unique<SafeFile::Writer>(path);
            writeOk = writing->open();
        }
        writeOk = writeOk && (size == 0 || writing->write(data, size));
        if (last) {
            writeOk = writeOk && writing->commit();
            writing.reset();
        }
        return writeOk;
    });
    ::close(fd);
    if (!pass.problem.isEmpty())
        return failed(
            file,
            QStringLiteral("La copia non si può ripristinare: %1.\nNulla è stato ripristinato.").arg(pass.problem));
    for (const Entry &e : pass.listed)
        if (e.folder && !SafeFile::makeFolder(staging.filePath(e.path)))
            return failed(file, QStringLiteral("La copia non si può ripristinare: %1 non si può scrivere.\nNulla è "
                                               "stato ripristinato.")
                                    .arg(e.path));
    // The state it replaces is kept first, as a backup of its own.
    const QString aside = root + u'/' + QLatin1String(SetAsideFolder);
    if (!SafeFile::makeFolder(aside))
        return failed(file, QStringLiteral("La cartella %1 non si può creare: nulla è stato ripristinato.").arg(aside));
    const Outcome kept = write(aside + u'/' + fileName(when), when, QString());
    if (!kept.ok)
        return failed(file, QStringLiteral("Lo stato attuale non si può mettere da parte (%1)\nNulla è stato "
                                           "ripristinato.")
                                .arg(kept.message));
    ArchiveHome::Server *server = ArchiveHome::server();
    // On a server its archives and whole files are put back in one transaction, all or none,
    // before any file of the folder moves; what it holds that the backup does not goes.
    QSet<QString> toHome;
    bool keepSettings = false;
    if (server) {
        settleJournals(staging.path());
        try {
            server->inTransaction([&] {
                const QStringList filesNow = server->fileNames(QString());
                keepSettings = filesNow.contains(settingsFileName());
                for (const Entry &e : pass.listed)
                    if (!e.folder && (keptByHome(e.path) || filesNow.contains(e.path)))
                        toHome.insert(e.path);
                for (const Entry &e : pass.listed) {
                    const QString &name = e.path;
                    if (!toHome.contains(name) || (keepSettings && name == settingsFileName()))
                        continue;
                    QByteArray bytes;
                    QString reason;
                    if (!readAll(staging.filePath(name), bytes, &reason))
                        throw ArchiveError(reason);
                    if (const int size = HomeFiles::archiveSize(name))
                        server->putArchive(name, size, bytes);
                    else
                        server->putFile(name, bytes);
                }
                const QStringList archivesNow = server->archiveNames();
                for (const QString &name : archivesNow)
                    if (!toHome.contains(name))
                        server->removeArchive(name);
                for (const QString &name : filesNow) {
                    QString reason;
                    if (!toHome.contains(name) && name != settingsFileName() && !server->removeFile(name, &reason))
                        throw ArchiveError(reason);
                }
            });
        } catch (const ArchiveError &e) {
            return failed(file, QStringLiteral("Gli archivi non si possono rimettere sul server (%1): nulla è stato "
                                               "ripristinato.\nLo stato attuale è in %2.")
                                    .arg(QString::fromStdString(e.what()), kept.file));
        }
    }
    // Saves on other workstations finish before the files change under them.
    QStringList mains;
    if (!server)
        for (const QStringList &g : lockedGroups())
            mains << root + u'/' + g.first();
    ArchiveLocks locks;
    QString why;
    if (!locks.take(mains, F_WRLCK, &why))
        return failed(file, QStringLiteral("Gli archivi non si possono bloccare (%1): nulla è stato ripristinato.\n"
                                           "Lo stato attuale è in %2.")
                                .arg(why, kept.file));
    if (!server)
        keepSettings = QFileInfo::exists(settingsPath());
    // Where the data lives is this workstation's choice: a backup of another home keeps it.
    const QString homeSettings = HomeFiles::HomeSettingsName;
    QSet<QString> restored;
    QStringList problems;
    const QString share = documentsShare(root);
    for (const Entry &e : pass.listed) {
        restored.insert(e.path);
        // The documents go back to the shared folder of the documents when there is one.
        const QString target = placeOf(root, share, e.path);
        if (e.folder) {
            if (!SafeFile::makeFolder(target))
                problems << e.path;
            continue;
        }
        if ((keepSettings && e.path == settingsFileName()) || e.path == homeSettings || toHome.contains(e.path))
            continue;
        // An archive's journal, played back into the archive put onto the server, has no place here.
        if (server && leftOnTheFolder(e.path))
            continue;
        // A file for the shared folder is written there whole (another disk, as a rule); the
        // program's own are renamed into place.
        QByteArray bytes;
        QString unread;
        const bool onShare = !share.isEmpty() && isDocument(e.path);
        if (!SafeFile::makeFolder(QFileInfo(target).path())
            || (QFileInfo(target).isDir() && !QDir(target).removeRecursively())
            || (onShare ? !readAll(staging.filePath(e.path), bytes, &unread) || !SafeFile::writeWhole(target, bytes)
                        : ::rename(QFile::encodeName(staging.filePath(e.path)).constData(),
                                   QFile::encodeName(target).constData())
                              != 0)
            || !SafeFile::syncFolderOf(target))
            problems << e.path;
    }
    // What the backup does not hold goes (it is in the set-aside copy): the folder is as it was.
    const Contents now = contentsOf(root, QString());
    for (const QString &f : now.files)
        if (!restored.contains(f) && f != settingsFileName() && f != homeSettings && !(server && leftOnTheFolder(f))
            && !(!share.isEmpty() && isDocument(f)) && !QFile::remove(root + u'/' + f))
            problems << f;
    for (auto it = now.folders.crbegin(); it != now.folders.crend(); ++it)
        if (!restored.contains(*it))
            QDir(root).rmdir(*it);
    Outcome o;
    o.file = file;
    o.entries = pass.listed;
    o.created = pass.created;
    o.setAside = kept.file;
    o.ok = problems.isEmpty();
    o.message = o.ok ? QStringLiteral("Copia del %1 ripristinata. Lo stato di prima è conservato in %2.")
                           .arg(pass.created.toString(QStringLiteral("dd/MM/yyyy HH:mm")), kept.file)
                     : QStringLiteral("Ripristino incompleto: non si sono potuti rimettere %1.\nLo stato di prima è "
                                      "conservato in %2 e si può ripristinare.")
                           .arg(problems.join(QStringLiteral(", ")), kept.file);
    return o;
}

bool automaticDue(const Settings &s, Settings::Automatic moment, const QDateTime &now)
{
    return s.automatic == moment && moment != Settings::Automatic::Off && !s.folder.trimmed().isEmpty()
           && (!s.last.isValid() || s.last.date() < now.date());
}

QString staleNotice(const Settings &s, const QDateTime &now)
{
    if (s.last.isValid() && s.last.date().daysTo(now.date()) <= 7)
        return QString();
    const QString since = s.last.isValid() ? QStringLiteral("L'ultima copia di sicurezza è del %1, più di una "
                                                            "settimana fa.")
                                                 .arg(s.last.toString(QStringLiteral("dd/MM/yyyy")))
                                           : QStringLiteral("Non è mai stata fatta una copia di sicurezza.");
    return since
           + QStringLiteral("\n\r\n\rGli archivi contengono i dati e i documenti dei clienti: un disco guasto o un "
                            "virus li farebbero perdere. Fare una copia da \"Copia di sicurezza\" nel menu "
                            "principale, su un altro disco o una chiavetta USB.");
}

QString takeAutomatic(const QDateTime &now)
{
    Settings s = readSettings();
    const Outcome o = take(s.folder, now, s.keep);
    if (!o.ok)
        return QStringLiteral("La copia di sicurezza automatica non è riuscita.\n") + o.message;
    s = readSettings();
    s.last = now;
    QString why;
    if (!writeSettings(s, &why))
        return QStringLiteral("La copia di sicurezza è stata scritta, ma la data dell'ultima copia non si può "
                              "registrare (%1).")
            .arg(why);
    return QString();
}

int runBackupCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 1 || args.first().isEmpty()) {
        err << "Uso: lunaresca --backup CARTELLA\n";
        err.flush();
        return 2;
    }
    const QDateTime now = Clock::current();
    Settings s = readSettings();
    const Outcome o = take(args.first(), now, s.keep);
    if (!o.ok) {
        err << o.message << "\n";
        err.flush();
        return 1;
    }
    out << o.message << "\n";
    for (const QString &r : o.removed)
        out << "Copia vecchia rimossa: " << r << "\n";
    s.last = now;
    QString why;
    if (!writeSettings(s, &why))
        err << "La data dell'ultima copia non si può registrare (" << why << ").\n";
    out.flush();
    err.flush();
    return 0;
}

int runVerifyCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 1 || args.first().isEmpty()) {
        err << "Uso: lunaresca --verifica-backup FILE\n";
        err.flush();
        return 2;
    }
    const Outcome o = verify(args.first());
    (o.ok ? out : err) << o.message << "\n";
    out.flush();
    err.flush();
    return o.ok ? 0 : 1;
}

} // namespace Backup
