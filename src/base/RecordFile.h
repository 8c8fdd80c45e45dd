#pragma once
#include "base/TextField.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

namespace ArchiveHome {
class RecordStore;
struct Condition;
} // namespace ArchiveHome

struct flock;

// Any I/O failure of an archive; the screen shows its access message. A lock that the shared
// folder cannot give is told apart, because the operator must hear why the save was refused; so
// is a failure of the archives' server, whose reason (in plain Italian) is the message itself.
class ArchiveError : public std::runtime_error {
public:
    enum class Kind { Access, LockUnavailable, Server };
    explicit ArchiveError(const QString &what, Kind kind = Kind::Access)
        : std::runtime_error(what.toStdString()), m_kind(kind)
    {}
    Kind kind() const { return m_kind; }
    // The server's reason, to be told as it is; empty for a failure of the folder, which the
    // screen tells with its access message.
    QString reason() const { return m_kind == Kind::Server ? QString::fromStdString(what()) : QString(); }

private:
    Kind m_kind;
};

// An archive of fixed-size records, opened for one operation and closed after it.
// Positions are 1-based. A trailing partial record is never counted or read, and
// the next append writes over it.
//
// An archive may have a companion: a file of fixed records beside it, record n belonging to
// card n, holding what the program knows beyond the archive's own layout. A companion shorter
// than its archive reads as empty (zero) records for the positions it lacks; nothing that reads
// or lists the archive needs it, and one that cannot be read reads as empty. A save writes the
// card and its companion record together, under the archive's lock.
//
// Every write (append or overwrite) holds the archive's advisory lock. A lock the folder cannot
// give (a share mounted without byte-range locks) refuses the write: two workstations could
// otherwise overwrite each other's cards. Reading never needs the lock.
//
// A record overwritten in place goes through a journal beside the archive (its path with
// ".jnl"), created exclusively under the lock and on the disk before any record is touched: for
// the card and for its companion record, the file's name, the position, the old record and the
// new one. Whoever takes the lock to write, or opens the archive, and finds a journal left by a
// program that died mid-write puts the old records back first, so a card and its companion
// record on disk are always both the old ones or both the new ones. A journal that does not
// belong to the archive as it is now (another archive's, a damaged one, or one whose card holds
// neither the old nor the new bytes, as after a restore from a backup) is never replayed: it is
// set aside beside the archive and reported once (takeNotices()). So is, by a writer, a journal
// this user may not read and a folder standing at the journal's place; a reader reads the
// archive as it is. Appends and overwrites are on the disk before they return.
//
// When the program's data lives on a server (ArchiveHome), an archive of the program's folder is
// the server's archive of the same name: the same operations, each a transaction there, and no
// file, lock or journal here.
//
// The implementation is split by concern: RecordIo (system calls, flushing, the lock),
// RecordJournal (the journal's bytes) and, for RecordFile's own members, RecordFile.cpp (opening,
// reading, appending), RecordReplay.cpp (the journalled overwrite and the replay of a dead
// writer's journal) and RecordScan.cpp (the sequential passes).
class RecordFile {
public:
    // Test seams of one archive: the lock call (a share that refuses locks), a pause between the
    // pieces of a record write (a slow network write that a kill can cut in the middle) and the
    // data flush (a network share reporting a deferred write error). A null member is the real
    // call; a default-made Seams is what the program uses.
    struct Seams {
        using LockCall = int (*)(int fd, int cmd, struct flock *lock);
        using WritePause = void (*)(int written, int size); // after each piece: bytes written so far
        using SyncCall = int (*)(int fd);
        LockCall lockCall = nullptr;     // nullptr: fcntl
        WritePause writePause = nullptr; // nullptr: the record in one write
        SyncCall syncCall = nullptr;     // nullptr: fdatasync
    };

    RecordFile(const QString &path, int recordSize);
    RecordFile(const QString &path, int recordSize, const Seams &seams);
    // With a companion file of `companionSize`-byte records.
    RecordFile(const QString &path, int recordSize, const QString &companionPath, int companionSize);
    RecordFile(const QString &path, int recordSize, const QString &companionPath, int companionSize,
               const Seams &seams);
    ~RecordFile();
    RecordFile(const RecordFile &) = delete;
    RecordFile &operator=(const RecordFile &) = delete;

    // Opens for reading and writing where the archive and its folder allow it, for reading
    // only where they do not (a later write then fails). A missing file is created empty
    // (mode 0660). Never truncates.
    void open();
    // Opens for reading only: counts, reads, scans and lists never need write access. A
    // missing archive is created empty where the folder allows it and reads as empty where
    // it does not.
    void openForReading();
    void close();
    qint64 count() const;
    void read(qint64 position, char *record) const;
    // The companion record of card `position` (zeros where the companion lacks it).
    void readCompanion(qint64 position, char *record) const;
    // `companion` (when the archive has one and it is not null) is written with the card.
    void overwrite(qint64 position, const char *record, const char *companion = nullptr);
    enum class Outcome { Written, ChangedElsewhere };
    // Overwrites only when the records on disk still hold `loaded` and `loadedCompanion` (the
    // bytes the card was loaded from), checked and written under the lock: another
    // workstation's save in between gives ChangedElsewhere and nothing is written.
    Outcome overwriteIfUnchanged(qint64 position, const char *loaded, const char *record,
                                 const char *loadedCompanion = nullptr, const char *companion = nullptr);
    // Counts and writes under the lock, so that two workstations appending at once both keep
    // their record. Returns the new record's position. A record that cannot be known to be on
    // the disk (its flush failed) is cut away again before the failure is reported, so a save
    // reported failed leaves nothing behind.
    qint64 append(const char *record, const char *companion = nullptr);
    // An append computed from the archive as it is: under the lock, `make` may count, read and
    // scan it and gives the record to append (an empty array: nothing is appended). Returns the
    // new record's position, 0 when nothing was appended. What `make` throws leaves the archive
    // as it was, and a record not known to be on the disk is cut away as by append().
    //
    // `make` only computes the record: it writes nothing, neither to this archive nor to any
    // other file, because whatever it writes stays when the append itself fails afterwards
    // and while it runs every other workstation waits for the lock.
    qint64 appendComputed(const std::function<QByteArray(qint64 count)> &make);
    // One sequential pass in large blocks; fn(position, record) returns false to stop.
    void scan(const std::function<bool(qint64, const char *)> &fn) const;
    // The same pass where a server may leave out the records that fail `narrowing` (which the
    // caller's own test implies), and, when `fields` are given (every field fn reads), send only
    // those bytes of each record, zeros elsewhere; the folder reads every record whole.
    void scan(const std::function<bool(qint64, const char *)> &fn, const QList<ArchiveHome::Condition> &narrowing,
              const QList<FieldSpec> &fields = {}) const;
    // The same pass with each card's companion record beside it (zeros where it has none).
    void scanWithCompanion(const std::function<bool(qint64, const char *, const char *)> &fn) const;
    void scanWithCompanion(const std::function<bool(qint64, const char *, const char *)> &fn,
                           const QList<ArchiveHome::Condition> &narrowing) const;

    const QString &path() const { return m_main.path; }
    int recordSize() const { return m_main.size; }
    static QString journalPath(const QString &archive) { return archive + QStringLiteral(".jnl"); }

    // What the operator must hear once about journals set aside since the last call, in plain
    // Italian; the screens show them after the operation, the command line prints them.
    static QStringList takeNotices();

    // The seams for the operations from now on.
    void setSeams(const Seams &seams) { m_seams = seams; }

private:
    // One of the two files: the archive itself or its companion.
    struct Part {
        QString path;
        int size = 0;
        int fd = -1;
        bool writable = false;
        bool absent = false; // missing and not creatable: reads as empty
        // A journal this opener could not replay (no write access or no lock): its old record
        // is read in place of the torn one.
        qint64 pendingPosition = 0;
        QByteArray pendingRecord;
        qint64 count() const;
    };
    [[noreturn]] void fail(const char *what) const;
    // A write without the lock is never made: the save is refused.
    void refuseUnlocked(bool held) const;
    void openWith(bool writable);
    void openPart(Part &p, bool writable, bool required);
    void closePart(Part &p);
    void recover();
    void settleJournal(bool canWrite, int mainFd, int extraFd, bool extraWritable);
    // Moves what lies at the journal's place aside and tells the operator: a journal not
    // applied because `why`, or a folder standing there.
    void setAside(const QString &why, bool folder = false);
    void dropJournal();
    bool writeInPlace(qint64 position, const char *record, const char *expected, const char *companion,
                      const char *expectedCompanion);
    void readPart(const Part &p, qint64 position, char *record) const;
    // Writes the new card at the end of the `n` there are and flushes it, or cuts it away again.
    void appendAt(qint64 n, const char *record, bool withCompanion);
    static void patch(const Part &p, qint64 first, qint64 n, char *buf);
    Part m_main, m_extra;
    Seams m_seams;
    std::unique_ptr<ArchiveHome::RecordStore> m_store;
};
