#pragma once
#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <functional>
#include <sys/types.h>

class QFileDevice;

// What every writer of the program's files shares: the modes of what it creates (the guests'
// identity documents, card numbers and IBANs stay within the group of the workstation users),
// whole-file writes that leave the old file whole on failure, and flushing to the disk.
namespace SafeFile {

constexpr mode_t FileMode = 0660;
constexpr mode_t FolderMode = 0770;

// A file-size limit ends a write with an error the screen reports, instead of killing the
// program with SIGXFSZ. Called by every writer; harmless to call again.
void ignoreSizeSignal();

// Gives a file this program has just created the mode 0660, whatever the umask. For a
// QSaveFile, call it between open() and commit() when the target did not exist before: the
// new file keeps it. An existing file keeps its own mode (QSaveFile copies it).
bool restrictNew(QFileDevice &file);
bool restrictNew(const QString &path);

// Creates the folder and any missing parent with mode 0770; an existing folder is left as it is.
bool makeFolder(const QString &path);

// One whole-file write: the new content goes into a temporary file beside the target and is
// renamed over it once every byte is on the disk, so a failed or interrupted write leaves the
// old file whole. Every write is checked (unbuffered: a write cut short by a full disk is seen
// here, never committed as a whole file), a new file gets 0660, and the folder is flushed after
// the rename. While it lives, the temporary file is locked, so that removeStaleTemporaries()
// on another workstation never takes a live one.
class Writer {
public:
    // What an existing file becomes: it keeps its own mode, or (for a file of guests' personal
    // data: the exports, the police file) it is made 0660 like a new one, whatever it was.
    enum class Mode { KeepExisting, Restricted };
    explicit Writer(const QString &path, Mode mode = Mode::KeepExisting);

    // Where the folder refuses a temporary file (read-only to this user) but the existing target
    // can be written, open() writes the target in place instead, every write still checked; a
    // failure then leaves it cut short. Call before open().
    void allowWritingInPlace() { m_file.setDirectWriteFallback(true); }
    // The last open() failed because this user may write neither the folder nor the target.
    bool refused() const { return m_refused; }
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    bool open();
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // The descriptor of the file being written, for a caller that reads its bytes back before
    // commit() gives them the target's name (a backup is checked whole first); -1 when not open.
    // Read it with pread(): the writes go on at the file's own offset.
    int handle() const { return m_open ? int(m_file.handle()) : -1; }
    // Flushes, renames into place and flushes the folder; false leaves the old file as it was
    // (or, when only the folder flush failed, the new file in place but not known to be safe).
    bool commit();
    // Drops what was written; the target stays as it was.
    void cancel();
    // Why the last step failed, in the system's words (for logs and the command line): the file
    // or folder concerned, then the reason.
    QString errorText() const { return m_error; }
    // The reason alone, for a caller that names the file itself.
    QString errorReason() const { return m_reason; }

private:
    bool failed(const QString &why);
    bool failedAt(const QString &where, const QString &why);
    QString m_path;
    Mode m_mode;
    QSaveFile m_file;
    QString m_error, m_reason;
    bool m_open = false;
    bool m_inPlace = false;
    bool m_refused = false;
};

// Writes the whole file through a Writer.
bool writeWhole(const QString &path, const QByteArray &bytes);

// Flushes the folder holding `path`, so that a file created, renamed or removed there stays so
// after a power cut. False when the folder cannot be opened or flushed: the caller's save failed.
bool syncFolderOf(const QString &path);

// Removes from `folder` the temporary files that a whole-file write of this program left when it
// was killed ("<target>.XXXXXX" for a target that `ours` accepts), never a live writer's (its
// lock is held) and never anything else. Returns how many were removed.
int removeStaleTemporaries(const QString &folder, const std::function<bool(const QString &target)> &ours);

// Test seams: a folder flush that fails cannot be provoked on a local disk.
using FolderSyncCall = int (*)(int fd);
void setFolderSyncCall(FolderSyncCall call); // nullptr: fsync

} // namespace SafeFile
