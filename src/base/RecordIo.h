#pragma once
#include "base/RecordFile.h"

#include <QByteArray>

#include <sys/types.h>

// The system calls under the archives: whole reads and writes, flushing, creating and opening
// files, and the advisory lock, the record writes, flushes and locks each through the seams of
// the archive that makes them. Used by RecordFile alone.
namespace RecordIo {

// A descriptor closed when it goes out of scope.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    ~Fd();
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
};

// Every byte or false (errno set; EIO for an end of file reached early).
bool fullPread(int fd, char *buf, size_t n, off_t off);
bool fullPwrite(int fd, const char *buf, size_t n, off_t off);
// A record goes out in one write, or in pieces with the seams' pause between them.
bool writeRecord(const RecordFile::Seams &seams, int fd, const char *record, int size, off_t at);
// The file's data on the disk.
bool syncData(const RecordFile::Seams &seams, int fd);

// Holds an archive's advisory lock for one operation. Waits while another workstation holds
// it; a lock the system cannot give at all (no byte-range locks on the share, a lock table full
// for a moment) is asked again for about a second when `patient`, then given up.
class Lock {
public:
    Lock(const RecordFile::Seams &seams, int fd, short type, bool patient);
    ~Lock();
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;
    bool held() const { return m_held; }

private:
    const RecordFile::Seams &m_seams;
    int m_fd;
    bool m_held;
};

// Refusals of the folder or the file to this user, as opposed to faults.
bool isAccessError(int e);
// Creates the file empty, with the mode of the program's files; -1 with EEXIST when another
// workstation created it first.
int createNew(const QByteArray &path);
int openExisting(const QByteArray &path, int flags);

} // namespace RecordIo
