/*
 * Builds and checks the bytes of an overwrite journal. The layout is a fixed magic, an entry
 * count, then for each entry its file name, record size, position, old record and new record,
 * closed by a 64-bit FNV-1a hash of every byte before it. encode writes this layout. parse sorts
 * bytes into Whole, Unfinished (cut short but agreeing as far as it goes) or Foreign, and checks
 * each entry's name and size against the expected ones. largest bounds a journal's length.
 */
#include "base/RecordJournal.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <utility>

namespace RecordJournal {

namespace {

constexpr char kMagic[8] = {'L', 'U', 'N', 'J', 'R', 'N', 'L', '2'};

quint64 fnv1a(const char *p, qsizetype n)
{
    quint64 h = 1469598103934665603ull;
    for (qsizetype i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(p[i]);
        h *= 1099511628211ull;
    }
    return h;
}

// Fixed width and little-endian, so the bytes do not depend on the host.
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

} // namespace

// Only the file's base name is kept, cut to kMaxName bytes.
QByteArray nameOf(const QString &path) { return QFile::encodeName(QFileInfo(path).fileName()).left(kMaxName); }

QByteArray encode(const QList<Entry> &entries)
{
    QByteArray j(kMagic, 8);
    // The count takes one byte; parse accepts only 1 or 2.
    j.append(char(entries.size()));
    for (const Entry &e : entries) {
        j.append(char(e.name.size()));
        j.append(e.name);
        appendLittleEndian(j, quint32(e.size), 4);
        appendLittleEndian(j, quint64(e.position), 8);
        j.append(e.old);
        j.append(e.record);
    }
    appendLittleEndian(j, fnv1a(j.constData(), j.size()), 8);
    return j;
}

Journal parse(const QByteArray &j, const QList<Expected> &expected)
{
    Journal out;
    qsizetype at = 0;
    // Bytes that are not all there yet: a journal cut short, as far as it agrees, is one whose
    // writer died while writing it, before any record was touched.
    auto take = [&](qsizetype n, const char *&p) {
        if (at + n > j.size())
            return false;
        p = j.constData() + at;
        at += n;
        return true;
    };
    const char *p = nullptr;
    if (!take(8, p))
        return {QByteArray(kMagic, 8).startsWith(j) ? Journal::Unfinished : Journal::Foreign, {}};
    if (std::memcmp(p, kMagic, 8) != 0 || !take(1, p))
        return {std::memcmp(j.constData(), kMagic, 8) == 0 ? Journal::Unfinished : Journal::Foreign, {}};
    const int count = static_cast<unsigned char>(*p);
    if (count < 1 || count > 2)
        return out;
    const Journal unfinished{Journal::Unfinished, {}};
    for (int i = 0; i < count; ++i) {
        Entry e;
        if (!take(1, p))
            return unfinished;
        const int nameLength = static_cast<unsigned char>(*p);
        if (!take(nameLength, p))
            return unfinished;
        e.name = QByteArray(p, nameLength);
        if (!take(4, p))
            return unfinished;
        e.size = int(readLittleEndian(p, 4));
        // Every entry names its own file and size: the card's first, then the companion's (any
        // companion, for an opener that does not know it).
        if (i >= expected.size() || (!expected[i].name.isEmpty() && e.name != expected[i].name)
            || (expected[i].size != 0 && e.size != expected[i].size) || e.size <= 0 || e.size > (1 << 20))
            return out;
        if (!take(8, p))
            return unfinished;
        e.position = qint64(readLittleEndian(p, 8));
        if (!take(e.size, p))
            return unfinished;
        e.old = QByteArray(p, e.size);
        if (!take(e.size, p))
            return unfinished;
        e.record = QByteArray(p, e.size);
        out.entries.append(e);
    }
    const qsizetype hashed = at;
    if (!take(8, p))
        return unfinished;
    // Bytes after the hash, or a hash that differs, mean the journal does not belong to this
    // archive.
    if (at != j.size() || readLittleEndian(p, 8) != fnv1a(j.constData(), hashed))
        return {Journal::Foreign, {}};
    for (const Entry &e : std::as_const(out.entries))
        if (e.position < 1 || e.position > (qint64(1) << 40))
            return {Journal::Foreign, {}};
    out.status = Journal::Whole;
    return out;
}

qsizetype largest(int recordSize, int companionSize)
{
    // The bound is 9 bytes of magic and count, plus per entry a name-length byte, the name, 4 size
    // bytes and 8 position bytes, plus two copies of each record and 8 hash bytes. An unknown
    // companion counts as 1 MiB. Example: with records of 100 bytes and a companion of 50, the
    // bound is 317 + 2 × kMaxName.
    return 9 + 2 * (1 + kMaxName + 12) + 2 * qsizetype(recordSize)
           + 2 * qsizetype(companionSize > 0 ? companionSize : (1 << 20)) + 8;
}

} // namespace RecordJournal
