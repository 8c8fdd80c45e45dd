#pragma once
#include "base/ArchiveHome.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class ArchiveError;
struct pg_conn;

// The archives on a PostgreSQL server (libpq): every workstation a client of one database.
//
// A record keeps its archive's exact bytes (a row per position, bytea of the record's size), so
// the record codecs stay the one reading of a card in both homes. An archive's row in `archivio`
// holds its count, which is also its lock: an append takes it FOR UPDATE, counts, inserts the
// next position and raises the count in one transaction, so positions are never reused and never
// skipped, and an overwrite holds it while it compares and writes. A companion is an archive of
// its own name, written in the same transaction as its card. Whole files (the settings, the
// price list, the password store) are rows of `file`, rewritten under a transaction lock.
//
// One connection per program, opened at start; a connection lost is reopened by the next
// operation, and an operation that fails on it throws ArchiveError with the reason in plain
// Italian: nothing of a transaction cut short stays on the server.
namespace PgHome {

// The schema this program creates and knows. A database with a newer one is refused.
constexpr int SchemaVersion = 1;

// libpq's connection string for Archivi.ini's settings; an empty password leaves libpq to find
// one (the operating-system user's password file, PGPASSWORD).
QByteArray connectionString(const ArchiveHome::Settings &settings, const QString &password = {});

class Server : public ArchiveHome::Server {
public:
    explicit Server(const QByteArray &connection);
    ~Server() override;
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    // Connects and checks the schema, creating it in an empty database. Empty when the server is
    // ready, else what is wrong in the operator's words.
    QString connect();
    // Connects and reads the schema's version without creating anything (the Archivi screen's
    // test): empty when the server is ready or `empty` (a database with no schema yet).
    QString probe(bool *empty);
    // The last connection failed because the server asked for a password that none was given.
    bool needsPassword() const { return m_needsPassword; }

    std::unique_ptr<ArchiveHome::RecordStore> archive(const QString &name, int size, const QString &companionName,
                                                      int companionSize) override;
    std::optional<QByteArray> readFile(const QString &name, QString *why, bool *found = nullptr) override;
    bool rewriteFile(const QString &name, const std::function<std::optional<QByteArray>(const QByteArray &now)> &next,
                     QString *why) override;
    QStringList fileNames(const QString &prefix) override;
    bool removeFile(const QString &name, QString *why) override;
    void inTransaction(const std::function<void()> &work) override;
    void inSnapshot(const std::function<void()> &work) override;
    QStringList archiveNames() override;

    // What the server holds is loaded from, or written back to, a folder.
    struct Archive {
        QString name;
        int size;
    };
    using Progress = std::function<void(const QString &line)>;
    // Loads `folder`'s archives (with their trailing partial record, if any) and the whole files
    // named by `files` into an empty database, all in one transaction. Empty when done, else why
    // nothing was loaded.
    QString load(const QString &folder, const QList<Archive> &archives, const QStringList &files,
                 const Progress &progress);
    // Writes every archive and file of the server into `folder`, each byte as it was loaded or
    // saved since. Empty when done, else why it stopped.
    QString unload(const QString &folder, const Progress &progress);

    // One archive or whole file put in place of what the server holds under its name (all of a
    // load does this for each), and read back as the folder's file would be. Throw ArchiveError.
    void putArchive(const QString &name, int size, const QByteArray &bytes) override;
    void removeArchive(const QString &name) override;
    void putFile(const QString &name, const QByteArray &bytes) override;
    QByteArray archiveBytes(const QString &name) override;

    // For the stores: the open connection (reopened when it was lost) and its transactions.
    pg_conn *connection();
    void begin();
    void commit();
    void rollback();
    // The transaction's id as a write of it reported it (txid_current()), so that its COMMIT
    // needs no question of its own.
    void noteTransaction(qint64 xid) { m_xid = xid; }
    // The connection is lost: closed, so that the next operation outside a transaction opens
    // a new one and every one inside the transaction cut short fails.
    void dropConnection();

private:
    using Sink = std::function<bool(const QByteArray &)>;
    // The archive's bytes as the folder's file, in pieces; false from `sink` stops.
    bool writeArchive(const QString &name, int size, qint64 count, const QByteArray &tail, const Sink &sink);
    QString openConnection();
    QString ensureSchema();
    // Why the schema's version `version` cannot be worked with; empty when it can.
    static QString versionProblem(qint64 version);
    // The connection was lost with the reply to the COMMIT of transaction `xid`, run by the
    // server's session `pid`: returns when the server kept it after all, throws ArchiveError
    // (not kept, or not known) otherwise.
    void settleLostCommit(qint64 xid, qint64 pid, const ArchiveError &lost);
    QByteArray m_info;
    pg_conn *m_conn = nullptr;
    bool m_needsPassword = false;
    int m_depth = 0;
    qint64 m_xid = 0;
};

} // namespace PgHome
