#pragma once
#include "base/TextField.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// Where the program's stored data lives: the program's folder (the default, the files as they
// have always been) or a PostgreSQL server that several workstations share, as Archivi.ini
// beside the program says. The archives and the whole files of the program's folder reach
// their home through here; the folder's own code stays in RecordFile and SettingsFile, the
// server's is installed by the program at start (src/server).
//
// A file belongs to the home when it lies directly in the program's folder; anything elsewhere
// (exports, a backup's folder, a folder being written back from the server) stays a file.
namespace ArchiveHome {

// What a list asks of the records it will read, so that a server can send only those: a
// narrowing that the list's own test implies, never a test of its own. The folder reads every
// record all the same; the list's test decides in both homes.
struct Condition {
    enum class Op {
        Contains,  // the field, trimmed and folded for searching, holds `folded`
        DayEquals, // the field is a date (dd/mm/yyyy) and that day is `day` (a Julian day)
        DayAfter,  // ... later than `day`
        // A stay (from `field` to `until`, both dates) that touches the days from `day` to
        // `lastDay`: either date among them, or the stay round them (leaving up to a day late),
        // or either date not a day at all (a stay the list reports as wrong).
        Meets,
    };
    FieldSpec field;
    Op op;
    QByteArray folded = {}; // Windows-1252 bytes, folded as RecordList's searches fold
    qint64 day = 0;
    FieldSpec until = {0, 0};
    qint64 lastDay = 0;
};

// One archive, with its companion when it has one, kept on the server. Positions are 1-based,
// never reused and without gaps, as in the folder. Every failure throws ArchiveError with the
// reason in plain Italian; a write that fails leaves the archive as it was.
class RecordStore {
public:
    virtual ~RecordStore() = default;
    virtual qint64 count() = 0;
    virtual void read(qint64 position, char *record) = 0;
    // Zeros where the companion has no record for the card.
    virtual void readCompanion(qint64 position, char *record) = 0;
    // fn(position, record, companion or nullptr); false stops. Records that fail a condition
    // on a field the server keeps typed may be left out. With `fields` (every field fn reads of
    // the record) and no companion, only those bytes may come, the others zeros.
    virtual void scan(const std::function<bool(qint64, const char *, const char *)> &fn, bool withCompanion,
                      const QList<Condition> &narrowing = {}, const QList<FieldSpec> &fields = {}) = 0;
    // In one transaction that holds the archive against every other writer: `make` gets the
    // count and gives the record and its companion (an empty record: nothing is appended). `make`
    // may read the archive through the same store. Returns the new position, 0 when none.
    virtual qint64 append(const std::function<std::pair<QByteArray, QByteArray>(qint64 count)> &make) = 0;
    // Writes `record` (and `companion` when not null) at `position` when the records there still
    // hold `expected` and `expectedCompanion` (each unchecked when null); false when they do not,
    // and then nothing is written.
    virtual bool overwrite(qint64 position, const char *record, const char *companion, const char *expected,
                           const char *expectedCompanion) = 0;
};

// The server: its archives and its whole files.
class Server {
public:
    virtual ~Server() = default;
    virtual std::unique_ptr<RecordStore> archive(const QString &name, int size, const QString &companionName,
                                                 int companionSize) = 0;
    // The file's bytes, empty when there is none (`found` tells); nothing (the reason in `why`)
    // when the server cannot be read.
    virtual std::optional<QByteArray> readFile(const QString &name, QString *why, bool *found = nullptr) = 0;
    // As SettingsFile::rewrite: `next` gets the bytes as they are now, under a lock that every
    // other writer of the file waits for, and gives the new ones or nothing.
    virtual bool rewriteFile(const QString &name,
                             const std::function<std::optional<QByteArray>(const QByteArray &now)> &next,
                             QString *why) = 0;
    // The names of the whole files that start with `prefix` ("Fatture_Elettroniche/"), in order.
    virtual QStringList fileNames(const QString &prefix) = 0;
    // Removes the file; false (the reason in `why`) when the server refused.
    virtual bool removeFile(const QString &name, QString *why) = 0;
    // Runs `work` as one transaction: every archive write and file write it makes through the
    // home is kept together or, when it throws, none is (ArchiveError is thrown on).
    virtual void inTransaction(const std::function<void()> &work) = 0;
    // Runs `work` on one read-only snapshot: every read it makes sees the server as one moment
    // left it, whatever other workstations save meanwhile (a backup reads the whole home so).
    virtual void inSnapshot(const std::function<void()> &work) = 0;

    // Whole archives, each as the folder's file would be, for a backup and its restore; each of
    // these throws ArchiveError.
    // The names of the archives the server holds, in order.
    virtual QStringList archiveNames() = 0;
    // The archive as the folder's file, byte for byte (a partial last record included); empty
    // when the server holds none of that name.
    virtual QByteArray archiveBytes(const QString &name) = 0;
    // The archive, of records of `size` bytes, put in place of what the server holds under its
    // name; the file's trailing partial record is kept as it is.
    virtual void putArchive(const QString &name, int size, const QByteArray &bytes) = 0;
    // No archive of that name any more, as a file removed.
    virtual void removeArchive(const QString &name) = 0;
    // The whole file put in place of the server's, without the lock of a rewrite.
    virtual void putFile(const QString &name, const QByteArray &bytes) = 0;
};

// The server the program works with from now on; nullptr puts it back on the folder. The
// program keeps ownership.
void install(Server *server);
Server *server();

// The name under which the home keeps `path`: its file name when the home is a server and the
// file lies directly in the program's folder, empty otherwise (the file is used as a file).
QString storedName(const QString &path);

// The folders of documents the operator drops in or keeps (the per-guest folders, the police
// portal's receipts): folders, never archives. In the program's folder; with
// the archives on a server, in the shared folder Archivi.ini names (Cartelle), so that every
// workstation sees the same ones. `name` is the folder's name.
QString documentsPath(const QString &name);
// The shared folder of the documents; empty: the program's folder.
void setDocumentsFolder(const QString &folder);

// A folder of this run for copies of the server's files that the desktop opens (`name`: what
// they are, the folder's name), removed when the program ends, since the server keeps the files
// that count; empty when it cannot be made.
QString copiesFolder(const QString &name);

// Whether the home holds the file: on a server every archive of the program's folder is there
// (empty until written); in the folder, whether the file exists.
bool exists(const QString &path);

// What Archivi.ini says. No file, or Modo=cartella, is the folder.
struct Settings {
    bool server = false;
    QString host, database, user, sslMode = QStringLiteral("prefer"), folders;
    int port = 5432;
    // A word of Modo that is neither "cartella" nor "postgresql": the program refuses to start
    // rather than guess where the data lives.
    QString badMode = {};
};
QString settingsPath();
Settings readSettings();

} // namespace ArchiveHome
