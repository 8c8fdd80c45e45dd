/*
 * Works on a file of fixed-size records, each operation opening the file, running a callback on it
 * and closing it, with any ArchiveError turned into the access message over the screen. read() and
 * save() keep the card's bytes and its companion's bytes as last read or written, with their
 * position. save() hands those bytes to the file so that a card changed elsewhere since it was
 * loaded is caught, and asks the operator before overwriting it. step() turns a scrolling button
 * into a position from the current count.
 */
#include "platform/CardArchive.h"

#include "base/RecordFile.h"
#include "platform/Messages.h"

#include <cstring>

CardArchive::CardArchive(QString (*path)(), int recordSize, QWidget *screen)
    : m_path(path), m_size(recordSize), m_screen(screen)
{}

CardArchive::CardArchive(QString (*path)(), int recordSize, QWidget *screen, Companion companion)
    : m_path(path), m_size(recordSize), m_screen(screen), m_companion(companion)
{}

bool CardArchive::run(const QString &path, int recordSize, QWidget *screen, const std::function<void(RecordFile &)> &op,
                      Access access, const QString &companionPath, int companionSize, const RecordFile::Seams &seams)
{
    // Set only after close() has returned, so an exception from opening, from `op` or from closing
    // counts as a failure.
    bool done = false;
    QString failure;
    try {
        RecordFile f(path, recordSize, companionPath, companionSize, seams);
        if (access == Access::Read)
            f.openForReading();
        else
            f.open();
        op(f);
        f.close();
        done = true;
    } catch (const ArchiveError &e) {
        failure = Msg::accessText(e);
        // A lock that cannot be taken gets the lock text after the access text, past two blank
        // lines.
        if (e.kind() == ArchiveError::Kind::LockUnavailable)
            failure += QStringLiteral("\n\r\n\r") + Msg::lockText();
    }
    // A journal set aside on the way is told once, whatever became of the operation.
    const QStringList notices = RecordFile::takeNotices();
    // With a null screen nothing is shown and the caller has only the returned flag.
    if (screen) {
        for (const QString &n : notices)
            Msg::warning(n, screen);
        if (!done)
            Msg::error(failure, screen);
    }
    return done;
}

bool CardArchive::runHere(const std::function<void(RecordFile &)> &op, Access access) const
{
    // With no companion the path is an empty string and the size is 0, from m_companion's default.
    return run(m_path(), m_size, m_screen, op, access, m_companion.path ? m_companion.path() : QString(),
               m_companion.size, m_seams);
}

std::optional<qint64> CardArchive::count() const
{
    qint64 n = 0;
    if (!runHere([&](RecordFile &f) { n = f.count(); }, Access::Read))
        return std::nullopt;
    return n;
}

bool CardArchive::read(qint64 n, char *record, char *companion)
{
    // Zero-filled and sized to the companion record; with no companion it is empty and the copy
    // below moves no bytes.
    QByteArray extra(m_companion.size, '\0');
    if (!runHere(
            [&](RecordFile &f) {
                f.read(n, record);
                if (m_companion.path)
                    f.readCompanion(n, extra.data());
            },
            Access::Read))
        return false;
    // The caller's companion buffer is written only after the whole read has succeeded.
    if (companion)
        std::memcpy(companion, extra.constData(), size_t(extra.size()));
    m_loaded = QByteArray(record, m_size);
    m_loadedCompanion = extra;
    m_loadedAt = n;
    return true;
}

std::optional<qint64> CardArchive::save(qint64 n, const char *record, const char *companion)
{
    // Reset on every save, so reloaded() speaks only of the last one.
    m_reload = false;
    qint64 at = n;
    if (!m_companion.path)
        companion = nullptr;
    // Another workstation may have saved this card since it was loaded here: compare under the
    // lock, and overwrite only what this workstation saw, unless the operator says otherwise.
    const bool compare = n > 0 && m_loadedAt == n && m_loaded.size() == m_size;
    // The loaded companion is handed over only when its length matches the companion record;
    // otherwise null.
    const char *loadedCompanion =
        companion && m_loadedCompanion.size() == m_companion.size ? m_loadedCompanion.constData() : nullptr;
    bool changedElsewhere = false;
    // The loaded bytes stay as they were until the write has succeeded.
    bool done = runHere(
        [&](RecordFile &f) {
            if (n == 0)
                at = f.append(record, companion);
            else if (!compare)
                f.overwrite(n, record, companion);
            else
                changedElsewhere = f.overwriteIfUnchanged(n, m_loaded.constData(), record, loadedCompanion, companion)
                                   == RecordFile::Outcome::ChangedElsewhere;
        },
        Access::Write);
    if (done && changedElsewhere) {
        const bool overwrite = Msg::question(
            QStringLiteral("Attenzione: la scheda n. %1 è stata modificata e salvata da un'altra postazione dopo "
                           "essere stata aperta su questa.\n\nSovrascriverla con i dati presenti sullo schermo?\n\n"
                           "Rispondendo No, la scheda viene ricaricata dall'archivio con le modifiche dell'altra "
                           "postazione e i dati sullo schermo non vengono salvati.")
                .arg(n),
            m_screen);
        // With No the loaded bytes stay as they were and nothing is written.
        if (!overwrite) {
            m_reload = true;
            return std::nullopt;
        }
        // A plain overwrite in a second opening of the file, with no comparison.
        done = runHere([&](RecordFile &f) { f.overwrite(n, record, companion); }, Access::Write);
    }
    if (!done)
        return std::nullopt;
    // What was just written becomes the base of the next comparison; the companion bytes change
    // only when a companion was written.
    m_loaded = QByteArray(record, m_size);
    if (companion)
        m_loadedCompanion = QByteArray(companion, m_companion.size);
    // For an append this is the position append() gave back.
    m_loadedAt = at;
    return at;
}

std::optional<qint64> CardArchive::step(Step s, qint64 current, bool *empty) const
{
    if (empty)
        *empty = false;
    // Card 1 goes nowhere back, whatever the archive holds.
    if (s == Step::Previous && current == 1)
        return std::nullopt;
    // A failed count has already shown its message.
    const auto counted = count();
    if (!counted)
        return std::nullopt;
    const qint64 total = *counted;
    if (total == 0) {
        if (empty)
            *empty = true;
        Msg::information(QStringLiteral("L'archivio non contiene nessuna scheda."), m_screen);
        return std::nullopt;
    }
    switch (s) {
    case Step::First:
        return 1;
    case Step::Last:
        return total;
    case Step::Next:
        if (current < total)
            return current + 1;
        return std::nullopt;
    case Step::Previous:
        // From an unsaved card (0) back goes to card 1; from beyond the end it clamps, so with
        // current 9 and 5 cards it goes to 5.
        return current == 0 ? 1 : qMin(current - 1, total);
    }
    return std::nullopt;
}
