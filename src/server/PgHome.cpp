#include "server/PgHome.h"

#include "base/Dates.h"
#include "base/RecordFile.h"
#include "base/RecordList.h"
#include "base/SafeFile.h"
#include "records/Cliente.h"
#include "records/Visita.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <libpq-fe.h>
#include <vector>

namespace PgHome {

namespace {

// A result that is cleared however the caller leaves.
struct Result {
    PGresult *r = nullptr;
    explicit Result(PGresult *res) : r(res) {}
    ~Result() { PQclear(r); }
    Result(const Result &) = delete;
    Result &operator=(const Result &) = delete;
    int rows() const { return PQntuples(r); }
    bool null(int row, int col) const { return PQgetisnull(r, row, col); }
    QByteArray bytes(int row, int col) const { return QByteArray(PQgetvalue(r, row, col), PQgetlength(r, row, col)); }
    // A bigint in the binary format: eight bytes, most significant first.
    qint64 number(int row, int col) const { return qFromBigEndian<qint64>(PQgetvalue(r, row, col)); }
};

// Parameters: texts and numbers as text, records as binary.
class Params {
public:
    Params &text(const QString &s) { return add(s.toUtf8(), 0); }
    Params &number(qint64 n) { return add(QByteArray::number(n), 0); }
    Params &bytes(const QByteArray &b) { return add(b, 1); }
    // A text or SQL NULL.
    Params &maybe(const std::optional<QString> &s)
    {
        add(s ? s->toUtf8() : QByteArray(), 0);
        m_null.back() = !s;
        return *this;
    }
    int size() const { return int(m_values.size()); }
    const char *const *values()
    {
        m_pointers.clear();
        for (size_t i = 0; i < m_values.size(); ++i)
            m_pointers.push_back(m_null[i] ? nullptr : m_values[i].constData());
        return m_pointers.data();
    }
    const int *lengths() const { return m_lengths.data(); }
    const int *formats() const { return m_formats.data(); }

private:
    Params &add(const QByteArray &v, int format)
    {
        m_values.push_back(v);
        m_lengths.push_back(int(v.size()));
        m_formats.push_back(format);
        m_null.push_back(false);
        return *this;
    }
    std::vector<QByteArray> m_values;
    std::vector<bool> m_null;
    std::vector<const char *> m_pointers;
    std::vector<int> m_lengths, m_formats;
};

QString serverText(const char *message) { return QString::fromUtf8(message).trimmed(); }

ArchiveError serverError(const QString &why) { return ArchiveError(why, ArchiveError::Kind::Server); }

const char *const kSchema[] = {
    "CREATE TABLE lunaresca_schema (versione integer NOT NULL)",
    "CREATE TABLE archivio (nome text PRIMARY KEY, dimensione integer NOT NULL, conta bigint NOT NULL DEFAULT 0,"
    " coda bytea NOT NULL DEFAULT '')",
    "CREATE TABLE record (archivio text NOT NULL, pos bigint NOT NULL, dati bytea NOT NULL,"
    " k1 text, k2 text, k3 text, PRIMARY KEY (archivio, pos))",
    "CREATE INDEX record_k1 ON record (archivio, k1)",
    "CREATE INDEX record_k2 ON record (archivio, k2)",
    "CREATE TABLE file (nome text PRIMARY KEY, dati bytea NOT NULL)",
};

// A stay of the register as the range of its days, for the ISTAT month to find the stays that
// touch it without reading the register through: from the earlier of its two days to the later
// (a stay the wrong way round too; the days kept typed are eight digits, so their text compares
// as their number), and every day when either date is no day, since the month lists those too.
// `arrival` and `departure` are the columns of the two days.
QByteArray stayDays(const QByteArray &arrival, const QByteArray &departure)
{
    const QByteArray noDay = "CASE WHEN " + arrival + " IS NULL OR " + departure + " IS NULL THEN NULL ELSE ";
    return "int8range(" + noDay + "least(" + arrival + ", " + departure + ")::bigint END, " + noDay + "greatest("
           + arrival + ", " + departure + ")::bigint END, '[]')";
}

// The stays' ranges indexed. Not part of the schema's version: a database made before it gets it
// at the next start, and a program without it reads the same rows.
QByteArray stayIndex()
{
    return "CREATE INDEX IF NOT EXISTS record_soggiorno ON record USING gist (" + stayDays("k1", "k2")
           + ") WHERE archivio = 'Registro.pro'";
}

// What the server keeps typed beside a record's bytes, filled on every write, for the lists to
// narrow on: column k1, k2, k3 of the archive's rows in this order. Part of the schema's version.
struct Typed {
    const char *archive;
    FieldSpec field;
    bool day; // a date's Julian day, eight digits; else the text folded for searching
};
const Typed kTyped[] = {
    {"Clienti.pro", ClienteField::Cognome, false},
    {"Registro.pro", VisitaField::DataEnt, true},
    {"Registro.pro", VisitaField::DataUsc, true},
    {"Registro.pro", VisitaField::Cognome, false},
};
constexpr int kTypedColumns = 3;

QList<Typed> typedOf(const QString &archive)
{
    QList<Typed> out;
    for (const Typed &t : kTyped)
        if (archive == QLatin1String(t.archive))
            out.append(t);
    return out;
}

QString dayText(qint64 day) { return QStringLiteral("%1").arg(day, 8, 10, QLatin1Char('0')); }

std::optional<QString> typedValue(const Typed &t, const char *record)
{
    if (t.day) {
        const qint64 day = Dates::julianDayOf(TextField::trimmedBytes(record, t.field));
        return day == 0 ? std::nullopt : std::optional<QString>(dayText(day));
    }
    return QString::fromLatin1(RecordList::foldedField(record, t.field));
}

// The typed columns' values of a record: as many as kTypedColumns, NULL where none.
QList<std::optional<QString>> typedValues(const QList<Typed> &typed, const char *record)
{
    QList<std::optional<QString>> out;
    for (int i = 0; i < kTypedColumns; ++i)
        out.append(i < typed.size() && record ? typedValue(typed[i], record) : std::nullopt);
    return out;
}

Params &withTyped(Params &p, const QList<std::optional<QString>> &values)
{
    for (const auto &v : values)
        p.maybe(v);
    return p;
}

// The key of the transaction lock that makes two first starts create the schema once.
constexpr const char *kSchemaLock = "SELECT pg_advisory_xact_lock(7391001)";

} // namespace

namespace {

// Runs `sql` on the server's connection; a failure throws ArchiveError, a lost connection saying so.
std::unique_ptr<Result> run(Server &server, const char *sql, Params params = {},
                            ExecStatusType expected = PGRES_TUPLES_OK)
{
    PGconn *c = server.connection();
    auto res = std::make_unique<Result>(
        PQexecParams(c, sql, params.size(), nullptr, params.values(), params.lengths(), params.formats(), 1));
    const ExecStatusType status = PQresultStatus(res->r);
    const auto done = [](ExecStatusType s) { return s == PGRES_TUPLES_OK || s == PGRES_COMMAND_OK; };
    if (status == expected || (done(expected) && done(status)))
        return res;
    // A connection cut (the server stopped, the network gone) gives no SQLSTATE, or a class 08 or
    // 57P one, and libpq may still call the connection good: it is dropped here, and the next
    // operation opens a new one.
    const char *state = PQresultErrorField(res->r, PG_DIAG_SQLSTATE);
    const bool cut = PQstatus(c) == CONNECTION_BAD || !state || std::strncmp(state, "08", 2) == 0
                     || std::strncmp(state, "57P", 3) == 0;
    if (cut) {
        const QString why = serverText(PQerrorMessage(c));
        server.dropConnection();
        throw serverError(QStringLiteral("Il collegamento con il server degli archivi si è interrotto (%1): "
                                         "l'operazione non è stata registrata.")
                              .arg(why));
    }
    throw serverError(QStringLiteral("Il server degli archivi ha rifiutato l'operazione: %1")
                          .arg(serverText(PQresultErrorMessage(res->r))));
}

void exec(Server &server, const char *sql, Params params = {})
{
    run(server, sql, std::move(params), PGRES_COMMAND_OK);
}

// The archive's count; `size` (its records' size) also takes the archive's lock for a write.
qint64 countOf(Server &server, const QString &name, int size = 0)
{
    const bool forUpdate = size > 0;
    if (forUpdate)
        exec(server, "INSERT INTO archivio (nome, dimensione) VALUES ($1, $2) ON CONFLICT DO NOTHING",
             Params().text(name).number(size));
    const auto r = run(server,
                       forUpdate ? "SELECT conta FROM archivio WHERE nome = $1 FOR UPDATE"
                                 : "SELECT conta FROM archivio WHERE nome = $1",
                       Params().text(name));
    return r->rows() == 0 ? 0 : r->number(0, 0);
}

// The record at `position`, exactly `size` bytes: zeros where there is none.
QByteArray recordAt(Server &server, const QString &name, qint64 position, int size)
{
    const auto r =
        run(server, "SELECT dati FROM record WHERE archivio = $1 AND pos = $2", Params().text(name).number(position));
    QByteArray out = r->rows() == 0 ? QByteArray() : r->bytes(0, 0);
    out.resize(size, '\0');
    return out;
}

// Rolls back the transaction it began unless told it is done.
class Transaction {
public:
    explicit Transaction(Server &server) : m_server(server) { m_server.begin(); }
    ~Transaction()
    {
        if (!m_done)
            m_server.rollback();
    }
    void commit()
    {
        m_server.commit();
        m_done = true;
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Server &m_server;
    bool m_done = false;
};

class Store : public ArchiveHome::RecordStore {
public:
    Store(Server &server, QString name, int size, QString companion, int companionSize)
        : m_server(server), m_name(std::move(name)), m_size(size), m_companion(std::move(companion)),
          m_companionSize(companionSize), m_typed(typedOf(m_name))
    {}

    qint64 count() override { return countOf(m_server, m_name); }

    void read(qint64 position, char *record) override
    {
        const QByteArray r = recordAt(m_server, m_name, position, m_size);
        std::memcpy(record, r.constData(), size_t(m_size));
    }

    void readCompanion(qint64 position, char *record) override
    {
        if (m_companion.isEmpty())
            return;
        const QByteArray r = recordAt(m_server, m_companion, position, m_companionSize);
        std::memcpy(record, r.constData(), size_t(m_companionSize));
    }

    void scan(const std::function<bool(qint64, const char *, const char *)> &fn, bool withCompanion,
              const QList<ArchiveHome::Condition> &narrowing, const QList<FieldSpec> &fields) override
    {
        const bool extra = withCompanion && !m_companion.isEmpty();
        // The bytes of the fields the caller reads, as spans of the record merged where they
        // touch: a list of the whole register moves its lines' bytes, not every record whole.
        std::vector<std::pair<int, int>> spans;
        if (!extra)
            for (const FieldSpec &f : fields)
                if (f.offset >= 0 && f.end() <= m_size)
                    spans.emplace_back(f.offset, f.end());
        if (spans.size() != size_t(fields.size()))
            spans.clear();
        std::sort(spans.begin(), spans.end());
        std::vector<std::pair<int, int>> merged;
        for (const auto &s : spans)
            if (!merged.empty() && s.first <= merged.back().second)
                merged.back().second = std::max(merged.back().second, s.second);
            else
                merged.push_back(s);
        QByteArray selected = "r.dati";
        if (!merged.empty()) {
            QByteArrayList parts;
            for (const auto &[from, to] : merged)
                parts << "substring(r.dati from " + QByteArray::number(from + 1) + " for "
                             + QByteArray::number(to - from) + ")";
            selected = parts.join(" || ");
        }
        // The conditions on a typed column go to the server; the others are the caller's alone.
        QByteArray where;
        QList<QString> values;
        const auto slotOf = [&](FieldSpec field, bool day) {
            for (int i = 0; i < m_typed.size(); ++i)
                if (m_typed[i].field == field && m_typed[i].day == day)
                    return i + 1;
            return 0;
        };
        // The next parameter's placeholder, after the archive, the position and the companion.
        const auto bind = [&](const QString &value) {
            values << value;
            return "$" + QByteArray::number((extra ? 3 : 2) + values.size());
        };
        for (const ArchiveHome::Condition &c : narrowing) {
            using Op = ArchiveHome::Condition::Op;
            const int slot = slotOf(c.field, c.op != Op::Contains);
            if (slot == 0)
                continue;
            const QByteArray column = "r.k" + QByteArray::number(slot);
            if (c.op == Op::Meets) {
                const int out = slotOf(c.until, true);
                if (out == 0)
                    continue;
                // The stay's days meeting the days from the one before (a stay leaving on the
                // first day) to the last, as the stays' index holds them: a little more than the
                // list takes, never less.
                where += " AND " + stayDays(column, "r.k" + QByteArray::number(out)) + " && int8range("
                         + bind(QString::number(c.day - 1)) + "::bigint, " + bind(QString::number(c.lastDay))
                         + "::bigint, '[]')";
            } else if (c.op == Op::Contains) {
                // As the searches test it: in the field, or in the field read without its
                // apostrophes ("dagostino" finds "D'Agostino").
                const QByteArray param = bind(QString::fromLatin1(c.folded));
                where += " AND (strpos(" + column + ", " + param + ") > 0 OR strpos(replace(" + column + ", '''', ''), "
                         + param + ") > 0)";
            } else {
                where += " AND " + column + (c.op == Op::DayAfter ? " > " : " = ") + bind(dayText(c.day));
            }
        }
        const QByteArray sql = "SELECT r.pos, " + selected + QByteArray(extra ? ", c.dati" : "") + " FROM record r"
                               + QByteArray(extra ? " LEFT JOIN record c ON c.archivio = $3 AND c.pos = r.pos" : "")
                               + " WHERE r.archivio = $1 AND r.pos > $2" + where + " ORDER BY r.pos LIMIT 8192";
        // Pages in the order of the positions, each one statement, so a long list moves in blocks.
        constexpr int kPage = 8192;
        QByteArray card, companion;
        // The record the spans are laid into: zeros outside them, for every row.
        QByteArray laid(m_size, '\0');
        for (qint64 after = 0;;) {
            Params p;
            p.text(m_name).number(after);
            if (extra)
                p.text(m_companion);
            for (const QString &v : values)
                p.text(v);
            const auto r = run(m_server, sql.constData(), p);
            const int n = r->rows();
            for (int i = 0; i < n; ++i) {
                after = r->number(i, 0);
                // A record of its own size is handed over where libpq holds it; only another
                // size (a companion row missing, a damaged length) is copied to fit.
                const auto fitted = [&](int col, int size, QByteArray &buffer) -> const char * {
                    if (r->null(i, col)) {
                        buffer.fill('\0', size);
                        return buffer.constData();
                    }
                    if (PQgetlength(r->r, i, col) == size)
                        return PQgetvalue(r->r, i, col);
                    buffer = r->bytes(i, col);
                    buffer.resize(size, '\0');
                    return buffer.constData();
                };
                const auto lay = [&]() -> const char * {
                    const char *from = PQgetvalue(r->r, i, 1);
                    int left = r->null(i, 1) ? 0 : PQgetlength(r->r, i, 1);
                    for (const auto &[start, end] : merged) {
                        const int n = std::min(left, end - start);
                        std::memcpy(laid.data() + start, from, size_t(n));
                        std::memset(laid.data() + start + n, 0, size_t(end - start - n));
                        from += n;
                        left -= n;
                    }
                    return laid.constData();
                };
                const char *rec = merged.empty() ? fitted(1, m_size, card) : lay();
                const char *comp = extra ? fitted(2, m_companionSize, companion) : nullptr;
                if (!fn(after, rec, comp))
                    return;
            }
            if (n < kPage)
                return;
        }
    }

    qint64 append(const std::function<std::pair<QByteArray, QByteArray>(qint64 count)> &make) override
    {
        Transaction t(m_server);
        // The archive's row, made when missing, held against every other writer until the end.
        const auto held =
            run(m_server,
                "INSERT INTO archivio (nome, dimensione) VALUES ($1, $2) ON CONFLICT (nome) DO UPDATE SET nome = "
                "EXCLUDED.nome RETURNING conta",
                Params().text(m_name).number(m_size));
        const qint64 n = held->number(0, 0);
        const auto [record, companion] = make(n);
        if (record.isEmpty())
            return 0;
        // The record, the archive's count (the new record takes the place of a partial one left
        // at the end, as in the folder) and the companion's record in one statement: a save is
        // as many exchanges with the server as the folder's is writes, not one per row.
        Params p;
        p.text(m_name).number(n + 1).bytes(record);
        withTyped(p, typedValues(m_typed, record.constData()));
        QByteArray sql = "WITH card AS (INSERT INTO record (archivio, pos, dati, k1, k2, k3) VALUES ($1, $2, $3, $4, "
                         "$5, $6)), counted AS (UPDATE archivio SET conta = $2, coda = '' WHERE nome = $1)";
        if (!companion.isNull() && !m_companion.isEmpty()) {
            // As in the folder: the companion ends with the new card's record, shorter ones padded
            // (a position it lacks reads as zeros). Its row is held after the archive's, as
            // every writer takes them.
            p.text(m_companion).number(m_companionSize).bytes(companion);
            sql += ", extra AS (INSERT INTO archivio (nome, dimensione, conta, coda) VALUES ($7, $8, $2, '') ON "
                   "CONFLICT (nome) DO UPDATE SET conta = EXCLUDED.conta, coda = ''), beyond AS (DELETE FROM record "
                   "WHERE archivio = $7 AND pos > $2), companion AS (INSERT INTO record (archivio, pos, dati) VALUES "
                   "($7, $2, $9) ON CONFLICT (archivio, pos) DO UPDATE SET dati = EXCLUDED.dati)";
        }
        const auto written = run(m_server, (sql + " SELECT txid_current()").constData(), std::move(p));
        m_server.noteTransaction(written->number(0, 0));
        t.commit();
        return n + 1;
    }

    bool overwrite(qint64 position, const char *record, const char *companion, const char *expected,
                   const char *expectedCompanion) override
    {
        Transaction t(m_server);
        if (position < 1 || position > countOf(m_server, m_name, m_size))
            throw serverError(QStringLiteral("%1: no record %2").arg(m_name).arg(position));
        const bool extra = !m_companion.isEmpty();
        if (expected && recordAt(m_server, m_name, position, m_size) != QByteArray(expected, m_size))
            return false;
        if (extra && expectedCompanion
            && recordAt(m_server, m_companion, position, m_companionSize)
                   != QByteArray(expectedCompanion, m_companionSize))
            return false;
        Params row;
        row.text(m_name).number(position).bytes(QByteArray(record, m_size));
        exec(m_server, "UPDATE record SET dati = $3, k1 = $4, k2 = $5, k3 = $6 WHERE archivio = $1 AND pos = $2",
             withTyped(row, typedValues(m_typed, record)));
        if (extra && companion) {
            countOf(m_server, m_companion, m_companionSize);
            exec(m_server,
                 "INSERT INTO record (archivio, pos, dati) VALUES ($1, $2, $3)"
                 " ON CONFLICT (archivio, pos) DO UPDATE SET dati = EXCLUDED.dati",
                 Params().text(m_companion).number(position).bytes(QByteArray(companion, m_companionSize)));
            exec(m_server,
                 "UPDATE archivio SET coda = CASE WHEN $2 > conta THEN ''::bytea ELSE coda END,"
                 " conta = greatest(conta, $2) WHERE nome = $1",
                 Params().text(m_companion).number(position));
        }
        t.commit();
        return true;
    }

private:
    Server &m_server;
    QString m_name;
    int m_size;
    QString m_companion;
    int m_companionSize;
    QList<Typed> m_typed;
};

QString quoted(const QString &value)
{
    QString v = value;
    v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + v + u'\'';
}

// COPY's binary format: a header, then per row the number of fields and each field as its
// length and bytes, then -1.
void putInt(QByteArray &out, qint64 v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((v >> (8 * i)) & 0xff));
}

void putField(QByteArray &out, const char *data, int size)
{
    putInt(out, size, 4);
    out.append(data, size);
}

} // namespace

QByteArray connectionString(const ArchiveHome::Settings &s, const QString &password)
{
    QStringList parts;
    const auto add = [&](const char *key, const QString &value) {
        if (!value.isEmpty())
            parts << QString::fromLatin1(key) + u'=' + quoted(value);
    };
    add("host", s.host);
    add("port", QString::number(s.port));
    add("dbname", s.database);
    add("user", s.user);
    add("sslmode", s.sslMode);
    add("password", password);
    add("connect_timeout", QStringLiteral("10"));
    add("application_name", QStringLiteral("Lunaresca"));
    return parts.join(u' ').toUtf8();
}

Server::Server(const QByteArray &connection) : m_info(connection) {}

Server::~Server()
{
    if (m_conn)
        PQfinish(m_conn);
}

QString Server::openConnection()
{
    if (m_conn)
        PQfinish(m_conn);
    m_depth = 0;
    m_needsPassword = false;
    m_conn = PQconnectdb(m_info.constData());
    if (PQstatus(m_conn) == CONNECTION_OK) {
        // A page of a list (8192 records) is sorted in memory, not through temporary files.
        const Result set(PQexec(m_conn, "SET work_mem = '32MB'"));
        return {};
    }
    const QString why = serverText(PQerrorMessage(m_conn));
    // libpq tells these apart whatever the language of the server's messages.
    m_needsPassword = PQconnectionNeedsPassword(m_conn);
    const bool refused = PQconnectionUsedPassword(m_conn) || m_needsPassword;
    PQfinish(m_conn);
    m_conn = nullptr;
    if (m_needsPassword)
        return QStringLiteral("Il server degli archivi chiede la password dell'utente del database.");
    if (refused || why.contains(QLatin1String("authentication failed")))
        return QStringLiteral("Il server degli archivi ha rifiutato l'accesso: utente o password errati (%1).")
            .arg(why);
    if (why.contains(QLatin1String("does not exist")) && why.contains(QLatin1String("database")))
        return QStringLiteral("Sul server degli archivi il database indicato in Archivi.ini non esiste (%1).").arg(why);
    return QStringLiteral("Il server degli archivi non è raggiungibile (%1).").arg(why);
}

QString Server::ensureSchema()
{
    try {
        Transaction t(*this);
        exec(*this, kSchemaLock);
        const auto has = run(*this, "SELECT to_regclass('lunaresca_schema') IS NOT NULL");
        if (*PQgetvalue(has->r, 0, 0) == 0) {
            for (const char *sql : kSchema)
                exec(*this, sql);
            exec(*this, stayIndex().constData());
            exec(*this, "INSERT INTO lunaresca_schema (versione) VALUES ($1)", Params().number(SchemaVersion));
            t.commit();
            return {};
        }
        const auto v = run(*this, "SELECT max(versione)::bigint FROM lunaresca_schema");
        if (QString why = versionProblem(v->null(0, 0) ? 0 : v->number(0, 0)); !why.isEmpty())
            return why;
        // A database made before the stays' index gets it; a role that may not make it (not the
        // tables' owner) works on without it, only slower.
        const auto index = run(*this, "SELECT to_regclass('record_soggiorno') IS NULL");
        if (*PQgetvalue(index->r, 0, 0) != 0) {
            try {
                Transaction attempt(*this);
                exec(*this, stayIndex().constData());
                attempt.commit();
            } catch (const ArchiveError &) {}
        }
        t.commit();
        return {};
    } catch (const ArchiveError &e) {
        return QString::fromStdString(e.what());
    }
}

QString Server::versionProblem(qint64 version)
{
    if (version > SchemaVersion)
        return QStringLiteral("Il database degli archivi è di una versione più recente del programma (schema %1, "
                              "questo programma conosce lo schema %2): aggiornare il programma su questa "
                              "postazione.")
            .arg(version)
            .arg(SchemaVersion);
    if (version < 1)
        return QStringLiteral("Il database degli archivi non ha una versione riconoscibile.");
    return {};
}

QString Server::connect()
{
    if (QString why = openConnection(); !why.isEmpty())
        return why;
    return ensureSchema();
}

QString Server::probe(bool *empty)
{
    if (empty)
        *empty = false;
    if (QString why = openConnection(); !why.isEmpty())
        return why;
    try {
        const auto has = run(*this, "SELECT to_regclass('lunaresca_schema') IS NOT NULL");
        if (*PQgetvalue(has->r, 0, 0) == 0) {
            if (empty)
                *empty = true;
            return {};
        }
        const auto v = run(*this, "SELECT max(versione)::bigint FROM lunaresca_schema");
        return versionProblem(v->null(0, 0) ? 0 : v->number(0, 0));
    } catch (const ArchiveError &e) {
        return QString::fromStdString(e.what());
    }
}

void Server::dropConnection()
{
    if (m_conn)
        PQfinish(m_conn);
    m_conn = nullptr;
}

pg_conn *Server::connection()
{
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK)
        return m_conn;
    // A connection lost (a server restarted, a network cut) is opened again by the next operation.
    if (m_conn && m_depth == 0) {
        PQreset(m_conn);
        if (PQstatus(m_conn) == CONNECTION_OK)
            return m_conn;
    }
    if (m_depth > 0)
        throw serverError(QStringLiteral("Il collegamento con il server degli archivi si è interrotto: "
                                         "l'operazione non è stata registrata."));
    if (const QString why = openConnection(); !why.isEmpty())
        throw serverError(why);
    return m_conn;
}

// Transactions nest as savepoints: an append computed from another archive's reads stays one.
void Server::begin()
{
    if (m_depth == 0) {
        m_xid = 0;
        exec(*this, "BEGIN");
    } else {
        exec(*this, QStringLiteral("SAVEPOINT s%1").arg(m_depth).toLatin1().constData());
    }
    ++m_depth;
}

void Server::commit()
{
    if (m_depth == 0)
        return;
    --m_depth;
    if (m_depth > 0) {
        exec(*this, QStringLiteral("RELEASE SAVEPOINT s%1").arg(m_depth).toLatin1().constData());
        return;
    }
    // Asked before the COMMIT: when its reply is lost with the connection, the server is asked
    // on a new one whether it kept the transaction, so that a save it kept (an invoice's number
    // taken) is never told as lost and done again. A transaction that wrote nothing has no id.
    const qint64 pid = PQbackendPID(m_conn);
    // 0 is no transaction id: one that wrote nothing.
    qint64 xid = m_xid;
    if (xid == 0) {
        try {
            const auto id = run(*this, "SELECT txid_current_if_assigned()");
            xid = id->null(0, 0) ? 0 : id->number(0, 0);
        } catch (const ArchiveError &) {
            m_depth = 0;
            throw;
        }
    }
    try {
        exec(*this, "COMMIT");
    } catch (const ArchiveError &e) {
        // A refused COMMIT leaves the connection up and the transaction undone; a lost one drops it.
        if (m_conn || xid == 0)
            throw;
        settleLostCommit(xid, pid, e);
    }
}

void Server::settleLostCommit(qint64 xid, qint64 pid, const ArchiveError &lost)
{
    const ArchiveError unknown = serverError(
        QStringLiteral("Il collegamento con il server degli archivi si è interrotto mentre l'operazione veniva "
                       "registrata (%1): non si sa se è stata registrata. Controllare prima di ripeterla.")
            .arg(QString::fromStdString(lost.what())));
    if (!openConnection().isEmpty())
        throw unknown;
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::unique_ptr<Result> r;
        try {
            r = run(*this, "SELECT txid_status($1)", Params().number(xid));
        } catch (const ArchiveError &) {
            throw unknown;
        }
        const QByteArray status = r->null(0, 0) ? QByteArray() : r->bytes(0, 0);
        if (status == "committed")
            return;
        if (status == "aborted")
            throw lost;
        if (status != "in progress" || attempt > 0)
            throw unknown;
        // The old session still waits for a COMMIT that never reached it (a network cut): ended
        // here, its transaction is undone and the answer is certain.
        try {
            run(*this, "SELECT pg_terminate_backend($1::integer, 10000)", Params().number(pid));
        } catch (const ArchiveError &) {
            throw unknown;
        }
    }
    throw unknown;
}

void Server::rollback()
{
    if (m_depth == 0)
        return;
    --m_depth;
    // A connection already lost has dropped the transaction by itself.
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        m_depth = 0;
        return;
    }
    Result r(PQexec(
        m_conn,
        m_depth == 0
            ? "ROLLBACK"
            : QStringLiteral("ROLLBACK TO SAVEPOINT s%1; RELEASE SAVEPOINT s%1").arg(m_depth).toLatin1().constData()));
}

std::unique_ptr<ArchiveHome::RecordStore> Server::archive(const QString &name, int size, const QString &companionName,
                                                          int companionSize)
{
    return std::make_unique<Store>(*this, name, size, companionName, companionSize);
}

std::optional<QByteArray> Server::readFile(const QString &name, QString *why, bool *found)
{
    try {
        const auto r = run(*this, "SELECT dati FROM file WHERE nome = $1", Params().text(name));
        if (found)
            *found = r->rows() > 0;
        return r->rows() == 0 ? QByteArray() : r->bytes(0, 0);
    } catch (const ArchiveError &e) {
        if (why)
            *why = QString::fromStdString(e.what());
        return std::nullopt;
    }
}

bool Server::rewriteFile(const QString &name, const std::function<std::optional<QByteArray>(const QByteArray &)> &next,
                         QString *why)
{
    try {
        Transaction t(*this);
        exec(*this, "SELECT pg_advisory_xact_lock(hashtext('file:' || $1))", Params().text(name));
        const auto r = run(*this, "SELECT dati FROM file WHERE nome = $1", Params().text(name));
        const std::optional<QByteArray> bytes = next(r->rows() == 0 ? QByteArray() : r->bytes(0, 0));
        if (!bytes) {
            if (why)
                *why = QStringLiteral("nulla da scrivere");
            return false;
        }
        exec(*this,
             "INSERT INTO file (nome, dati) VALUES ($1, $2) ON CONFLICT (nome) DO UPDATE SET dati = EXCLUDED.dati",
             Params().text(name).bytes(*bytes));
        t.commit();
        return true;
    } catch (const ArchiveError &e) {
        if (why)
            *why = QString::fromStdString(e.what());
        return false;
    }
}

QStringList Server::fileNames(const QString &prefix)
{
    // A prefix is matched as bytes: no pattern characters of LIKE to escape.
    const auto r = run(*this, "SELECT nome FROM file WHERE left(nome, length($1)) = $1 ORDER BY nome COLLATE \"C\"",
                       Params().text(prefix));
    QStringList out;
    for (int i = 0; i < r->rows(); ++i)
        out << QString::fromUtf8(r->bytes(i, 0));
    return out;
}

bool Server::removeFile(const QString &name, QString *why)
{
    try {
        exec(*this, "DELETE FROM file WHERE nome = $1", Params().text(name));
        return true;
    } catch (const ArchiveError &e) {
        if (why)
            *why = QString::fromStdString(e.what());
        return false;
    }
}

void Server::inTransaction(const std::function<void()> &work)
{
    Transaction t(*this);
    work();
    t.commit();
}

void Server::inSnapshot(const std::function<void()> &work)
{
    // Within a transaction already begun, its own view is the snapshot.
    if (m_depth > 0) {
        work();
        return;
    }
    exec(*this, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    ++m_depth;
    try {
        work();
    } catch (...) {
        rollback();
        throw;
    }
    commit();
}

QStringList Server::archiveNames()
{
    const auto r = run(*this, "SELECT nome FROM archivio ORDER BY nome COLLATE \"C\"");
    QStringList out;
    for (int i = 0; i < r->rows(); ++i)
        out << QString::fromUtf8(r->bytes(i, 0));
    return out;
}

void Server::removeArchive(const QString &name)
{
    Transaction t(*this);
    exec(*this, "DELETE FROM record WHERE archivio = $1", Params().text(name));
    exec(*this, "DELETE FROM archivio WHERE nome = $1", Params().text(name));
    t.commit();
}

QString Server::load(const QString &folder, const QList<Archive> &archives, const QStringList &files,
                     const Progress &progress)
{
    try {
        Transaction t(*this);
        exec(*this, "LOCK TABLE archivio, record, file IN EXCLUSIVE MODE");
        const auto held = run(*this, "SELECT (SELECT count(*) FROM archivio) + (SELECT count(*) FROM file)");
        if (held->number(0, 0) != 0)
            return QStringLiteral("Il database degli archivi non è vuoto: si caricano solo database nuovi.");
        const QDir dir(folder);
        for (const Archive &a : archives) {
            QFile f(dir.filePath(a.name));
            if (!f.exists())
                continue;
            if (!f.open(QIODevice::ReadOnly))
                return QStringLiteral("%1 non si può leggere: %2").arg(a.name, f.errorString());
            const QByteArray all = f.readAll();
            if (f.error() != QFileDevice::NoError)
                return QStringLiteral("%1 non si può leggere: %2").arg(a.name, f.errorString());
            putArchive(a.name, a.size, all);
            if (progress)
                progress(QStringLiteral("%1: %2 record").arg(a.name).arg(all.size() / a.size));
        }
        for (const QString &name : files) {
            QFile f(dir.filePath(name));
            if (!f.exists())
                continue;
            if (!f.open(QIODevice::ReadOnly))
                return QStringLiteral("%1 non si può leggere: %2").arg(name, f.errorString());
            const QByteArray bytes = f.readAll();
            putFile(name, bytes);
            if (progress)
                progress(QStringLiteral("%1: %2 byte").arg(name).arg(bytes.size()));
        }
        t.commit();
        return {};
    } catch (const ArchiveError &e) {
        return QString::fromStdString(e.what());
    }
}

void Server::putArchive(const QString &name, int size, const QByteArray &all)
{
    Transaction t(*this);
    removeArchive(name);
    const qint64 n = all.size() / size;
    // Every record as it is, damaged ones too, in one COPY; the bytes after the last whole record
    // are kept apart so the folder written back is the same file.
    exec(*this, "INSERT INTO archivio (nome, dimensione, conta, coda) VALUES ($1, $2, $3, $4)",
         Params().text(name).number(size).number(n).bytes(all.mid(n * size)));
    run(*this, "COPY record (archivio, pos, dati, k1, k2, k3) FROM STDIN (FORMAT binary)", {}, PGRES_COPY_IN);
    const QList<Typed> typed = typedOf(name);
    const QByteArray key = name.toUtf8();
    QByteArray chunk("PGCOPY\n\377\r\n\0", 11);
    putInt(chunk, 0, 4);
    putInt(chunk, 0, 4);
    const auto send = [&] {
        if (PQputCopyData(m_conn, chunk.constData(), int(chunk.size())) != 1)
            throw serverError(serverText(PQerrorMessage(m_conn)));
        chunk.clear();
    };
    for (qint64 i = 0; i < n; ++i) {
        const char *record = all.constData() + i * size;
        putInt(chunk, 3 + kTypedColumns, 2);
        putField(chunk, key.constData(), int(key.size()));
        putInt(chunk, 8, 4);
        putInt(chunk, i + 1, 8);
        putField(chunk, record, size);
        for (const std::optional<QString> &v : typedValues(typed, record)) {
            if (!v) {
                putInt(chunk, -1, 4);
                continue;
            }
            const QByteArray text = v->toUtf8();
            putField(chunk, text.constData(), int(text.size()));
        }
        if (chunk.size() > (1 << 20))
            send();
    }
    putInt(chunk, -1, 2);
    send();
    if (PQputCopyEnd(m_conn, nullptr) != 1)
        throw serverError(serverText(PQerrorMessage(m_conn)));
    Result end(PQgetResult(m_conn));
    while (PGresult *more = PQgetResult(m_conn))
        PQclear(more);
    if (PQresultStatus(end.r) != PGRES_COMMAND_OK)
        throw serverError(serverText(PQresultErrorMessage(end.r)));
    // The planner learns the new rows at once, so the lists' narrowing finds its indexes.
    exec(*this, "ANALYZE record");
    t.commit();
}

void Server::putFile(const QString &name, const QByteArray &bytes)
{
    exec(*this, "INSERT INTO file (nome, dati) VALUES ($1, $2) ON CONFLICT (nome) DO UPDATE SET dati = EXCLUDED.dati",
         Params().text(name).bytes(bytes));
}

bool Server::writeArchive(const QString &name, int size, qint64 n, const QByteArray &tail, const Sink &sink)
{
    // The records in order; a position the server lacks (a companion padded by a save) is an
    // empty record, as the folder's own padding.
    const QByteArray empty(size, '\0');
    qint64 next = 1;
    for (qint64 after = 0;;) {
        const auto r = run(*this,
                           "SELECT pos, dati FROM record WHERE archivio = $1 AND pos > $2 AND pos <= $3"
                           " ORDER BY pos LIMIT 8192",
                           Params().text(name).number(after).number(n));
        for (int i = 0; i < r->rows(); ++i) {
            after = r->number(i, 0);
            for (; next < after; ++next)
                if (!sink(empty))
                    return false;
            if (!sink(r->bytes(i, 1)))
                return false;
            next = after + 1;
        }
        if (r->rows() < 8192)
            break;
    }
    for (; next <= n; ++next)
        if (!sink(empty))
            return false;
    return sink(tail);
}

QByteArray Server::archiveBytes(const QString &name)
{
    const auto a = run(*this, "SELECT dimensione, conta, coda FROM archivio WHERE nome = $1", Params().text(name));
    if (a->rows() == 0)
        return {};
    QByteArray out;
    writeArchive(name, qFromBigEndian<qint32>(PQgetvalue(a->r, 0, 0)), a->number(0, 1), a->bytes(0, 2),
                 [&](const QByteArray &b) {
                     out += b;
                     return true;
                 });
    return out;
}

QString Server::unload(const QString &folder, const Progress &progress)
{
    if (!SafeFile::makeFolder(folder))
        return QStringLiteral("La cartella %1 non si può creare.").arg(folder);
    const QDir dir(folder);
    const auto all = [&]() -> QString {
        const auto archives = run(*this, "SELECT nome, dimensione, conta, coda FROM archivio ORDER BY nome");
        for (int a = 0; a < archives->rows(); ++a) {
            const QString name = QString::fromUtf8(archives->bytes(a, 0));
            const int size = qFromBigEndian<qint32>(PQgetvalue(archives->r, a, 1));
            const qint64 n = archives->number(a, 2);
            SafeFile::Writer w(dir.filePath(name), SafeFile::Writer::Mode::Restricted);
            if (!w.open()
                || !writeArchive(name, size, n, archives->bytes(a, 3), [&](const QByteArray &b) { return w.write(b); })
                || !w.commit())
                return w.errorText();
            if (progress)
                progress(QStringLiteral("%1: %2 record").arg(name).arg(n));
        }
        const auto files = run(*this, "SELECT nome, dati FROM file ORDER BY nome");
        for (int i = 0; i < files->rows(); ++i) {
            const QString name = QString::fromUtf8(files->bytes(i, 0));
            // A file of a folder within the program's (the invoices' "Fatture_Elettroniche/...").
            if (name.contains(u'/') && !SafeFile::makeFolder(QFileInfo(dir.filePath(name)).absolutePath()))
                return QStringLiteral("La cartella %1 non si può creare.")
                    .arg(QFileInfo(dir.filePath(name)).absolutePath());
            if (!SafeFile::writeWhole(dir.filePath(name), files->bytes(i, 1)))
                return QStringLiteral("%1 non si può scrivere.").arg(dir.filePath(name));
            if (progress)
                progress(QStringLiteral("%1: %2 byte").arg(name).arg(files->bytes(i, 1).size()));
        }
        return {};
    };
    try {
        // One snapshot of the whole server: what is written back belongs together.
        exec(*this, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        ++m_depth;
        const QString why = all();
        if (why.isEmpty())
            commit();
        else
            rollback();
        return why;
    } catch (const ArchiveError &e) {
        rollback();
        return QString::fromStdString(e.what());
    }
}

} // namespace PgHome
