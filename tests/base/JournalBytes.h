#pragma once
// The archives' overwrite journal written by hand, as a program that died mid-overwrite leaves
// it, so the tests do not take the layout from the code they check.
#include <QByteArray>
#include <QList>
#include <QString>

struct JournalEntry {
    QString file; // the file's name, beside the archive
    qint64 position;
    QByteArray old, record;
};

// Magic, number of entries, then for each: its file name (length byte and bytes), record size,
// position, old record, new record; last FNV-1a of all that (little-endian numbers).
inline QByteArray journalOf(const QList<JournalEntry> &entries)
{
    QByteArray j("LUNJRNL2");
    j.append(char(entries.size()));
    for (const JournalEntry &e : entries) {
        const QByteArray name = e.file.toUtf8();
        j.append(char(name.size()));
        j.append(name);
        for (int i = 0; i < 4; ++i)
            j.append(char((quint32(e.old.size()) >> (8 * i)) & 0xFF));
        for (int i = 0; i < 8; ++i)
            j.append(char((quint64(e.position) >> (8 * i)) & 0xFF));
        j.append(e.old);
        j.append(e.record);
    }
    quint64 h = 1469598103934665603ull;
    for (char c : j) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    for (int i = 0; i < 8; ++i)
        j.append(char((h >> (8 * i)) & 0xFF));
    return j;
}

// The journal of one card's overwrite.
inline QByteArray journal(const QString &archive, qint64 position, const QByteArray &old, const QByteArray &record)
{
    return journalOf({{archive, position, old, record}});
}
