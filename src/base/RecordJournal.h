#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// The overwrite journal's bytes: "LUNJRNL2", the number of records it covers (1: the card; 2:
// the card and its companion record), then for each: the length and bytes of its file's name,
// the record size (int32), the 1-based position (int64), the old record and the new record;
// last an FNV-1a hash of all that (numbers little-endian). Names and sizes tie it to its files;
// the two versions of each record tell a record torn by the dead write (each byte the old or
// the new one) from a record the journal never belonged to. Used by RecordFile alone.
namespace RecordJournal {

constexpr int kMaxName = 255;

struct Entry {
    QByteArray name;
    int size = 0;
    qint64 position = 0;
    QByteArray old, record;
};

struct Journal {
    // Unfinished: cut short where it still agrees, as a writer that died while writing it
    // leaves it, before any record was touched. Foreign: not this archive's, or damaged.
    enum Status { Whole, Unfinished, Foreign } status = Foreign;
    QList<Entry> entries;
};

// What a journal of an archive may hold: the card's file first, then (when it has one) the
// companion's; a size of 0 for the companion means "not known to this opener".
struct Expected {
    QByteArray name;
    int size;
};

// The name a journal gives the file at `path`.
QByteArray nameOf(const QString &path);
QByteArray encode(const QList<Entry> &entries);
Journal parse(const QByteArray &bytes, const QList<Expected> &expected);
// The largest journal an archive of `recordSize`-byte cards (and companion records of
// `companionSize` bytes, 0 when the opener knows none) can have.
qsizetype largest(int recordSize, int companionSize);

} // namespace RecordJournal
