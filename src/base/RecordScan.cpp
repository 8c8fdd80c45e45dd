// The sequential passes over an archive, in large blocks, with the companion's records beside.
#include "base/RecordFile.h"

#include "base/ArchiveHome.h"
#include "base/RecordIo.h"

#include <cstring>
#include <memory>

using RecordIo::fullPread;

// With a store, the store does the pass and is told that no companion is wanted. Without one, the
// companion pass is reused and its third argument dropped, so that pass still reads the companion
// when m_extra has a path.
void RecordFile::scan(const std::function<bool(qint64, const char *)> &fn) const
{
    if (m_store) {
        m_store->scan([&](qint64 pos, const char *rec, const char *) { return fn(pos, rec); }, false);
        return;
    }
    scanWithCompanion([&](qint64 pos, const char *rec, const char *) { return fn(pos, rec); });
}

void RecordFile::scan(const std::function<bool(qint64, const char *)> &fn,
                      const QList<ArchiveHome::Condition> &narrowing, const QList<FieldSpec> &fields) const
{
    // The store gets the narrowing and field list only when at least one of them is given. With
    // both empty, or with no store, this is the same as the plain scan().
    if (m_store && (!narrowing.isEmpty() || !fields.isEmpty())) {
        m_store->scan([&](qint64 pos, const char *rec, const char *) { return fn(pos, rec); }, false, narrowing,
                      fields);
        return;
    }
    scan(fn);
}

void RecordFile::scanWithCompanion(const std::function<bool(qint64, const char *, const char *)> &fn,
                                   const QList<ArchiveHome::Condition> &narrowing) const
{
    // As above: narrowing reaches the store only when it is not empty. The second argument asks
    // the store for the companion's records whenever m_extra has a path.
    if (m_store && !narrowing.isEmpty()) {
        m_store->scan(fn, !m_extra.path.isEmpty(), narrowing);
        return;
    }
    scanWithCompanion(fn);
}

void RecordFile::scanWithCompanion(const std::function<bool(qint64, const char *, const char *)> &fn) const
{
    if (m_store) {
        m_store->scan(fn, !m_extra.path.isEmpty());
        return;
    }
    // An empty file returns before any buffer is allocated.
    const qint64 total = count();
    if (total == 0)
        return;
    const bool companion = !m_extra.path.isEmpty();
    // A negative count is clamped to 0, so a companion that reports no size yields all-zero
    // records rather than reads.
    const qint64 extraCount = companion ? qMax<qint64>(0, m_extra.count()) : 0;
    // Records per block aim at 4 MiB (4194304 bytes). For example, 100-byte records give 41943 per
    // block, and a record larger than 4 MiB still gives 1. Both buffers are sized for
    // min(perBlock, total), so a small file gets a small buffer.
    const qint64 perBlock = qMax<qint64>(1, (4 << 20) / m_main.size);
    std::unique_ptr<char[]> buf(new char[size_t(qMin(perBlock, total) * m_main.size)]);
    std::unique_ptr<char[]> extra(companion ? new char[size_t(qMin(perBlock, total) * m_extra.size)] : nullptr);
    for (qint64 first = 0; first < total; first += perBlock) {
        const qint64 n = qMin(perBlock, total - first);
        if (!fullPread(m_main.fd, buf.get(), size_t(n * m_main.size), off_t(first) * m_main.size))
            fail("read");
        patch(m_main, first, n, buf.get());
        if (companion) {
            // The companion's records for this block, zeros past its end or where it cannot be read.
            std::memset(extra.get(), 0, size_t(n * m_extra.size));
            // The number of records the companion actually holds within this block. For example,
            // with extraCount 10, first 8 and n 5, have is 2: records 8 and 9 are read and the
            // other three stay zero. A first of 12 gives have 0 and no read.
            const qint64 have = qBound<qint64>(0, extraCount - first, n);
            if (have > 0
                && !fullPread(m_extra.fd, extra.get(), size_t(have * m_extra.size), off_t(first) * m_extra.size))
                std::memset(extra.get(), 0, size_t(n * m_extra.size));
            patch(m_extra, first, n, extra.get());
        }
        // Positions passed to fn are 1-based (first + i + 1). A false from fn ends the whole scan,
        // not just the current block.
        for (qint64 i = 0; i < n; ++i)
            if (!fn(first + i + 1, buf.get() + i * m_main.size, companion ? extra.get() + i * m_extra.size : nullptr))
                return;
    }
}
