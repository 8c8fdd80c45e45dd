#pragma once
// The archives' overwrite journal written by hand, as a program that died mid-overwrite leaves
// it, so the tests do not take the layout from the code they check.
#include <QByteArray>
#include <QString>

// The journal as a program that died mid-overwrite leaves it: magic, position, record size,
// the archive's file name (length byte and bytes), old record, new record, FNV-1a of all that
// (little-endian numbers).
inline QByteArray journal(const QString &archive, qint64 position, const QByteArray &old, const QByteArray &record)
{
    QByteArray j("LUNJRNL2");
    for (int i = 0; i < 8; ++i)
        j.append(char((quint64(position) >> (8 * i)) & 0xFF));
    for (int i = 0; i < 4; ++i)
        j.append(char((quint32(old.size()) >> (8 * i)) & 0xFF));
    const QByteArray name = archive.toUtf8();
    j.append(char(name.size()));
    j.append(name);
    j.append(old);
    j.append(record);
    quint64 h = 1469598103934665603ull;
    for (char c : j) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    for (int i = 0; i < 8; ++i)
        j.append(char((h >> (8 * i)) & 0xFF));
    return j;
}
