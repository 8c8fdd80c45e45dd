#pragma once
#include "base/RecordFile.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// A card's archive: every operation opens it, works and closes it, and a failure shows the
// access message over `screen` (none when `screen` is null). It keeps the bytes of the card on
// screen as they were last read or written, so that a save can be compared with the disk.
//
// A card may have a companion record (what the program knows beyond the archive's layout): it is
// read with the card and saved with it, both or neither.
class CardArchive {
public:
    // The companion file beside the archive and its record size; none when `path` is null.
    struct Companion {
        QString (*path)();
        int size;
    };
    CardArchive(QString (*path)(), int recordSize, QWidget *screen);
    CardArchive(QString (*path)(), int recordSize, QWidget *screen, Companion companion);

    enum class Access { Read, Write };
    // The open-or-message sequence: runs `op` on the open archive; false after the message.
    // Reading opens the archive read-only, so a card can be browsed where it cannot be saved.
    static bool run(const QString &path, int recordSize, QWidget *screen, const std::function<void(RecordFile &)> &op,
                    Access access = Access::Write, const QString &companionPath = QString(), int companionSize = 0,
                    const RecordFile::Seams &seams = RecordFile::Seams());
    // The archive's test seams for every operation from now on.
    void setSeams(const RecordFile::Seams &seams) { m_seams = seams; }

    // The number of cards (a missing archive is created empty), or nothing after the message.
    std::optional<qint64> count() const;
    // Card n into `record` (and its companion record into `companion`); false after the message.
    bool read(qint64 n, char *record, char *companion = nullptr);
    // Card n overwritten, or (n == 0) a new card appended, with its companion record when given:
    // its position, or nothing after the message. When another workstation saved card n after
    // this one loaded it, the operator is asked whether to overwrite it; No leaves the disk alone
    // and reloaded() tells the caller to show the card as it now is.
    std::optional<qint64> save(qint64 n, const char *record, const char *companion = nullptr);
    bool reloaded() const { return m_reload; }

    enum class Step { First, Previous, Next, Last };
    // Where a scrolling button goes from card `current` (0: a card not saved), or nothing: card 1
    // going back, the last going on, an empty archive (`empty` set, after the message
    // "L'archivio non contiene nessuna scheda.") or the access message.
    std::optional<qint64> step(Step s, qint64 current, bool *empty = nullptr) const;

    // The card (and its companion record) as this workstation last read or wrote it.
    const QByteArray &loadedBytes() const { return m_loaded; }
    const QByteArray &loadedCompanion() const { return m_loadedCompanion; }
    int companionSize() const { return m_companion.size; }

private:
    bool runHere(const std::function<void(RecordFile &)> &op, Access access) const;
    QString (*m_path)();
    int m_size;
    QWidget *m_screen;
    Companion m_companion{nullptr, 0};
    RecordFile::Seams m_seams;
    QByteArray m_loaded, m_loadedCompanion;
    qint64 m_loadedAt = 0;
    bool m_reload = false;
};
