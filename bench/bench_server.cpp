// The front desk's own operations with the archives in the program's folder and on a PostgreSQL
// server on the same machine, 100,000 bookings (with their companion) and 50,000 guest cards:
// arrivals of today, a guest surname search, the ISTAT month, the full bookings listing, and a
// guest card saved (overwritten as the card screen does, and appended). Each pair is printed with
// the server's time over the folder's; the read ratios go to bench-check, the saves (which
// depend on the disk and on how the server flushes) are printed only.
//
// The server is a throwaway cluster started with scripts/pg-test-cluster.sh in a folder under
// /tmp and stopped at the end, or the one named by LUNARESCA_BENCH_SERVER (libpq's connection
// string), where a database is created for the run and dropped after.
#include "ArchiveGen.h"
#include "BenchRatios.h"

#include "base/ArchiveHome.h"
#include "base/ProgramFolder.h"
#include "base/RecordFile.h"
#include "base/RecordList.h"
#include "bookings/BookingSearch.h"
#include "bookings/DailyLists.h"
#include "compliance/Istat.h"
#include "guests/GuestSearch.h"
#include "records/Cliente.h"
#include "records/ClienteExtra.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"
#include "server/PgHome.h"

#include <QTemporaryDir>
#include <QUuid>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <unistd.h>
#include <vector>

namespace {

const QDate kToday(2026, 12, 9);
using BenchRatios::Clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// One statement on its own connection; false (and why, on stderr) when it fails.
bool command(const QByteArray &connection, const QByteArray &sql)
{
    PGconn *c = PQconnectdb(connection.constData());
    PGresult *r = PQexec(c, sql.constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok)
        std::fprintf(stderr, "%s: %s\n", sql.constData(), PQerrorMessage(c));
    PQclear(r);
    PQfinish(c);
    return ok;
}

QByteArray setting(PGconn *c, const char *name)
{
    PGresult *r = PQexec(c, QByteArray("SHOW ").append(name).constData());
    const QByteArray v = PQresultStatus(r) == PGRES_TUPLES_OK ? QByteArray(PQgetvalue(r, 0, 0)) : QByteArray("?");
    PQclear(r);
    return v;
}

// The throwaway cluster, or the server named by the environment; the run's database on it.
class Cluster {
public:
    ~Cluster()
    {
        if (!m_database.isEmpty() && !m_own)
            command(m_base + " dbname=postgres", "DROP DATABASE IF EXISTS " + m_database);
        if (m_own)
            std::system(QByteArray("bash '" LUNARESCA_SOURCE_DIR "/scripts/pg-test-cluster.sh' stop '" + m_dir + "'")
                            .constData());
    }

    // The connection string of a new, empty database; empty when there is no server.
    QByteArray start()
    {
        m_base = qgetenv("LUNARESCA_BENCH_SERVER");
        if (m_base.isEmpty()) {
            m_dir = "/tmp/lunaresca-bench-pg-" + QByteArray::number(::getpid());
            m_own = true;
            FILE *p =
                ::popen(QByteArray("bash '" LUNARESCA_SOURCE_DIR "/scripts/pg-test-cluster.sh' start '" + m_dir + "'")
                            .constData(),
                        "r");
            char line[512] = {};
            const bool read = p && std::fgets(line, sizeof line, p);
            if (!p || ::pclose(p) != 0 || !read)
                return {};
            m_base = QByteArray(line).trimmed();
        }
        m_database = "bench_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
        if (!command(m_base + " dbname=postgres", "CREATE DATABASE " + m_database))
            return {};
        return m_base + " dbname=" + m_database;
    }

private:
    QByteArray m_base, m_dir, m_database;
    bool m_own = false;
};

RecordList::SearchFilters guestSurname(const QString &typed)
{
    RecordList::SearchFilters f;
    for (const auto &filter : GuestSearch::filters())
        f.add(filter.field, qstrcmp(filter.control, "txtCognome") == 0 ? typed : QString());
    return f;
}

RecordList::SearchFilters noBookingFilters()
{
    RecordList::SearchFilters f;
    for (const auto &filter : BookingSearch::filters())
        f.add(filter.field, QString());
    return f;
}

struct Operation {
    const char *name;
    const char *what;
    double target; // the server's time at most this many times the folder's
    int runs;
    std::function<qsizetype()> run; // what it found, the same in both homes
};

struct Figure {
    QString name, what;
    double folder, server, target;
    qsizetype found;
};

// What the server sends for a whole archive through the statements a scan pages with, done with
// nothing: rows, bytes of the records and seconds. Without the records: the positions alone, what
// walking the archive costs the server before a byte of a record is sent.
struct Moved {
    qint64 rows = 0, bytes = 0;
};

Moved movedByScan(PGconn *c, const QByteArray &archive, bool records)
{
    Moved m;
    for (qint64 after = 0;;) {
        const QByteArray from = QByteArray::number(after);
        const char *values[] = {archive.constData(), from.constData()};
        PGresult *r = PQexecParams(c,
                                   records ? "SELECT pos, dati FROM record WHERE archivio = $1 AND pos > $2"
                                             " ORDER BY pos LIMIT 8192"
                                           : "SELECT pos FROM record WHERE archivio = $1 AND pos > $2"
                                             " ORDER BY pos LIMIT 8192",
                                   2, nullptr, values, nullptr, nullptr, 1);
        const int n = PQresultStatus(r) == PGRES_TUPLES_OK ? PQntuples(r) : 0;
        for (int i = 0; i < n; ++i) {
            after = qFromBigEndian<qint64>(PQgetvalue(r, i, 0));
            m.bytes += records ? PQgetlength(r, i, 1) : 0;
        }
        m.rows += n;
        PQclear(r);
        if (n < 8192)
            break;
    }
    return m;
}

// A guest card saved as the card screen saves it: the archive opened for the one write, the card
// overwritten only while it still holds what was loaded (the companion too), or appended.
class CardSaves {
public:
    explicit CardSaves(int cards) : m_cards(cards) {}

    // Loads the cards the overwrites go to, from the home installed now.
    void load()
    {
        m_loaded.clear();
        m_loadedExtra.clear();
        RecordFile f(clientiPath(), TCliente::Size, clientiExtraPath(), TClienteExtra::Size);
        f.openForReading();
        for (int i = 0; i < kCycle; ++i) {
            QByteArray card(TCliente::Size, '\0'), extra(TClienteExtra::Size, '\0');
            f.read(position(i), card.data());
            f.readCompanion(position(i), extra.data());
            m_loaded.push_back(card);
            m_loadedExtra.push_back(extra);
        }
    }

    // Seconds per overwrite; -1 when a save found its card changed.
    double overwrite(int saves)
    {
        double total = 0;
        for (int i = 0; i < saves; ++i) {
            const int k = i % kCycle;
            QByteArray card = m_loaded[k], extra = m_loadedExtra[k];
            TextField::write(card.data(), ClienteField::Note, QStringLiteral("Salvataggio %1").arg(++m_serial));
            extra[0] = char('a' + m_serial % 26);
            const auto t0 = Clock::now();
            RecordFile f(clientiPath(), TCliente::Size, clientiExtraPath(), TClienteExtra::Size);
            f.open();
            const RecordFile::Outcome o = f.overwriteIfUnchanged(position(k), m_loaded[k].constData(), card.constData(),
                                                                 m_loadedExtra[k].constData(), extra.constData());
            total += since(t0);
            if (o != RecordFile::Outcome::Written)
                return -1;
            m_loaded[k] = card;
            m_loadedExtra[k] = extra;
        }
        return total / saves;
    }

    double append(int saves)
    {
        QByteArray card = m_loaded.front(), extra(TClienteExtra::Size, 'x');
        double total = 0;
        for (int i = 0; i < saves; ++i) {
            TextField::write(card.data(), ClienteField::Note, QStringLiteral("Nuovo %1").arg(++m_serial));
            const auto t0 = Clock::now();
            RecordFile f(clientiPath(), TCliente::Size, clientiExtraPath(), TClienteExtra::Size);
            f.open();
            f.append(card.constData(), extra.constData());
            total += since(t0);
        }
        return total / saves;
    }

private:
    static constexpr int kCycle = 16;
    qint64 position(int k) const { return 1 + qint64(k) * 3121 % m_cards; }
    int m_cards;
    int m_serial = 0;
    std::vector<QByteArray> m_loaded, m_loadedExtra;
};

} // namespace

int main(int argc, char **argv)
{
    const int saves = argc > 1 ? std::max(10, std::atoi(argv[1])) : 100;
    // The folder on the same file system as the cluster, so a flush costs the same to both.
    QTemporaryDir dir;
    ProgramFolder::setForTests(dir.path());
    const QByteArray bookings = ArchiveGen::bookings(kToday, ArchiveGen::kBookings);
    const QByteArray bookingExtras = ArchiveGen::bookingExtras(ArchiveGen::kBookings);
    const QByteArray guests = ArchiveGen::guests(ArchiveGen::kGuests);
    const QByteArray guestExtras(qsizetype(ArchiveGen::kGuests) * TClienteExtra::Size, '\0');
    if (!ArchiveGen::writeFile(registroPath(), bookings) || !ArchiveGen::writeFile(registroExtraPath(), bookingExtras)
        || !ArchiveGen::writeFile(clientiPath(), guests) || !ArchiveGen::writeFile(clientiExtraPath(), guestExtras)) {
        std::fprintf(stderr, "cannot write the archives into %s\n", qPrintable(dir.path()));
        return 1;
    }

    Cluster cluster;
    const QByteArray connection = cluster.start();
    if (connection.isEmpty()) {
        std::fprintf(stderr, "no PostgreSQL server to measure against\n");
        return 1;
    }
    PgHome::Server server(connection);
    if (const QString why = server.connect(); !why.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    const auto loading = Clock::now();
    try {
        server.putArchive(QStringLiteral("Registro.pro"), TVisita::Size, bookings);
        server.putArchive(QStringLiteral("Registro_Extra.pro"), TVisitaExtra::Size, bookingExtras);
        server.putArchive(QStringLiteral("Clienti.pro"), TCliente::Size, guests);
        server.putArchive(QStringLiteral("Clienti_Extra.pro"), TClienteExtra::Size, guestExtras);
        command(connection, "VACUUM ANALYZE record");
    } catch (const ArchiveError &e) {
        std::fprintf(stderr, "loading the server: %s\n", e.what());
        return 1;
    }
    std::printf("Archives loaded on the server in %.1f s (PostgreSQL %d, fsync %s, shared_buffers %s)\n",
                since(loading), PQserverVersion(server.connection()), setting(server.connection(), "fsync").constData(),
                setting(server.connection(), "shared_buffers").constData());

    using K = DailyLists::Kind;
    const std::vector<Operation> operations = {
        {"arrivals_today", "arrivals of today", 2, 5,
         [] { return RecordList::gather(DailyLists::source(K::ArrivalsToday, kToday)).lines.size(); }},
        {"guest_surname", "guest search by surname", 2, 3,
         [] {
             return RecordList::gather(GuestSearch::searchSource(guestSurname(QStringLiteral("ross")))).lines.size();
         }},
        {"istat_month", "ISTAT month", 2, 5,
         [] { return Istat::read(registroPath(), registroExtraPath(), 2026, 11).guests.size(); }},
        {"full_listing", "full bookings listing", 3, 5,
         [] { return RecordList::gather(BookingSearch::source(noBookingFilters())).lines.size(); }},
    };
    std::vector<Figure> figures;
    for (const Operation &op : operations) {
        qsizetype inFolder = 0, onServer = 0;
        ArchiveHome::install(nullptr);
        const double folder = BenchRatios::bestOf(op.runs * 2, [&] { inFolder = op.run(); });
        ArchiveHome::install(&server);
        const double onServerTime = BenchRatios::bestOf(op.runs, [&] { onServer = op.run(); });
        ArchiveHome::install(nullptr);
        if (inFolder != onServer) {
            std::fprintf(stderr, "%s: %lld in the folder, %lld on the server\n", op.name, (long long)inFolder,
                         (long long)onServer);
            return 1;
        }
        figures.push_back(
            {QString::fromLatin1(op.name), QString::fromLatin1(op.what), folder, onServerTime, op.target, inFolder});
        BenchRatios::record(QStringLiteral("Server/") + QLatin1String(op.name), onServerTime / folder);
    }

    // Where the server's time goes: every list still reads its whole archive, page by page.
    std::printf(
        "\nWhat a scan moves from the server (its paging statements, the rows done with nothing, best of 3):\n");
    for (const char *archive : {"Registro.pro", "Registro_Extra.pro", "Clienti.pro"}) {
        Moved m;
        const double walk = BenchRatios::bestOf(3, [&] { movedByScan(server.connection(), archive, false); });
        const double all = BenchRatios::bestOf(3, [&] { m = movedByScan(server.connection(), archive, true); });
        std::printf("  %-20s %7lld records, %6.1f MB: positions alone %6.1f ms, with the records %7.1f ms\n", archive,
                    (long long)m.rows, double(m.bytes) / (1 << 20), walk * 1e3, all * 1e3);
    }

    CardSaves folderCards(ArchiveGen::kGuests), serverCards(ArchiveGen::kGuests);
    folderCards.load();
    ArchiveHome::install(&server);
    serverCards.load();
    ArchiveHome::install(nullptr);
    // Alternated in rounds, so a busy moment of the machine falls on both.
    double overwrite[2] = {}, append[2] = {};
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        ArchiveHome::install(nullptr);
        overwrite[0] += folderCards.overwrite(saves / kRounds) / kRounds;
        append[0] += folderCards.append(saves / kRounds) / kRounds;
        ArchiveHome::install(&server);
        overwrite[1] += serverCards.overwrite(saves / kRounds) / kRounds;
        append[1] += serverCards.append(saves / kRounds) / kRounds;
        ArchiveHome::install(nullptr);
    }
    if (overwrite[0] < 0 || overwrite[1] < 0) {
        std::fprintf(stderr, "a card overwritten was found changed\n");
        return 1;
    }
    figures.push_back({QStringLiteral("save_overwrite"), QStringLiteral("guest card overwritten (per save)"),
                       overwrite[0], overwrite[1], 2, 1});
    figures.push_back(
        {QStringLiteral("save_append"), QStringLiteral("guest card appended (per save)"), append[0], append[1], 2, 1});

    std::printf("\n%-36s %10s %10s %8s %8s %8s\n", "operation (lines found)", "folder ms", "server ms", "ratio",
                "target", "");
    for (const Figure &f : figures) {
        const double ratio = f.server / f.folder;
        std::printf(
            "%-36s %10.2f %10.2f %8.2f %7.0fx %8s\n",
            qPrintable(f.what
                       + (f.name.startsWith(QLatin1String("save")) ? QString() : QStringLiteral(" (%1)").arg(f.found))),
            f.folder * 1e3, f.server * 1e3, ratio, f.target, ratio <= f.target ? "met" : "MISSED");
    }

    return 0;
}
