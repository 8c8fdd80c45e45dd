// Shared-folder stress and kill test of the archives and the whole-file writers.
//
//   lunaresca_stress race [--appenders N] [--overwriters N] [--scanners N] [--appends N] [--seconds S]
//                         [--server CONNECTION]
//     N processes append to, overwrite in and scan one archive in one program folder at once;
//     afterwards every acknowledged append must be there and whole, and every card must hold the
//     last overwrite acknowledged for it. With --server (libpq's connection string of a cluster)
//     the archive lives in a fresh database there, each process a workstation of its own.
//   lunaresca_stress kill [--rounds N]
//     Kills (SIGKILL) a process at random points while it overwrites cards, appends, saves the
//     price list and rewrites the password store; after each kill every card must be the old one
//     or the new one, each card and its companion record both old or both new, each file (the
//     price list, the password store, Struttura.ini) a whole version, and no temporary file may
//     survive the next start.
//   lunaresca_stress peers [--rounds N]
//     Four workstations overwrite cards of one archive with slow writes (as over a network share),
//     through the archive itself and through the cards' save; one is killed in the middle of a
//     record write each round. The others, which had the archive open before it died, go on
//     saving. Afterwards no card may be torn and no acknowledged save lost, in Clienti.pro and in
//     Registro.pro.
//   lunaresca_stress settings [--saves N]
//     Two workstations save the structure's data in Struttura.ini (each its own field, loading
//     the file before every save) while another tool adds keys of its own section to it. Every
//     load must find the structure, and at the end every key of all three must be there.
//   lunaresca_stress nolock [--appenders N] [--overwriters N] [--appends N]
//     A share that gives no locks: every append and overwrite must be refused, nothing written,
//     while the readers go on reading.
//   lunaresca_stress invoices [--rounds N] [--server CONNECTION]
//     Kills a process issuing invoices after each step of an issue (the number taken in corso,
//     the file written, the number marked issued), then at random points, and once two at a time.
//     After the next attempt settles what was left, every number of the register must be issued,
//     the numbers and the files' progressives without a gap or a twin, every file there, the one
//     fingerprinted, valid against the schema, and every invoice acknowledged before a kill kept.
//     With --server the register and the files live in a fresh database there, each process a
//     workstation of its own: an issue is one transaction, so a kill never leaves one in corso.
// Each part reports how many of its kills landed in the middle of a write; it fails on a torn
// or lost record, never on that count, unless no kill landed at all (the rounds are run again
// a few times first).
// Exit status 0 when every check held. Prints one summary line per part.
#include "app/PasswordStore.h"
#include "app/StartupSweep.h"
#include "base/ArchiveHome.h"
#include "base/IniDocument.h"
#include "base/ProgramFolder.h"
#include "base/RecordFile.h"
#include "base/SafeFile.h"
#include "base/SettingsFile.h"
#include "billing/PriceList.h"
#include "compliance/InvoiceRegister.h"
#include "compliance/InvoiceSchema.h"
#include "compliance/Invoicing.h"
#include "platform/CardArchive.h"
#include "platform/Messages.h"
#include "records/Cliente.h"
#include "records/ClienteExtra.h"
#include "server/PgHome.h"
#include "structure/Struttura.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <libpq-fe.h>
#include <map>
#include <random>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A guest card's size: a record that spans pages of the disk, so a torn write can show.
constexpr int kSize = 5844;
// A booking's size, for the rounds that try both archives.
constexpr int kBookingSize = 740;

// A test record: "STRS", writer, sequence, generation, a hash, then bytes that follow from
// the three numbers. Whole when the hash and every byte agree.
struct Id {
    quint32 writer = 0, seq = 0, gen = 0;
};

quint64 fill(char *p, qsizetype n, const Id &id)
{
    quint64 x = (quint64(id.writer) << 42) ^ (quint64(id.seq) << 20) ^ id.gen ^ 0x9E3779B97F4A7C15ull;
    quint64 h = 1469598103934665603ull;
    for (qsizetype i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        const char c = char(x & 0xFF);
        if (p)
            p[i] = c;
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return h;
}

QByteArray makeRecord(const Id &id, int size = kSize)
{
    QByteArray r(size, '\0');
    std::memcpy(r.data(), "STRS", 4);
    std::memcpy(r.data() + 4, &id.writer, 4);
    std::memcpy(r.data() + 8, &id.seq, 4);
    std::memcpy(r.data() + 12, &id.gen, 4);
    const quint64 h = fill(r.data() + 24, size - 24, id);
    std::memcpy(r.data() + 16, &h, 8);
    return r;
}

bool whole(const char *r, Id &id, int size = kSize)
{
    if (std::memcmp(r, "STRS", 4) != 0)
        return false;
    std::memcpy(&id.writer, r + 4, 4);
    std::memcpy(&id.seq, r + 8, 4);
    std::memcpy(&id.gen, r + 12, 4);
    quint64 h;
    std::memcpy(&h, r + 16, 8);
    return makeRecord(id, size) == QByteArray(r, size) && h != 0;
}

int arg(const QStringList &args, const char *name, int fallback)
{
    const qsizetype i = args.indexOf(QLatin1String(name));
    return (i >= 0 && i + 1 < args.size()) ? args[i + 1].toInt() : fallback;
}

bool writeAll(int fd, const void *p, size_t n)
{
    const char *c = static_cast<const char *>(p);
    while (n > 0) {
        const ssize_t r = ::write(fd, c, n);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        c += r;
        n -= size_t(r);
    }
    return true;
}

QByteArray readAllFd(int fd)
{
    QByteArray out;
    char buf[4096];
    ssize_t r;
    while ((r = ::read(fd, buf, sizeof buf)) != 0) {
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            break;
        out.append(buf, r);
    }
    return out;
}

// One acknowledgement: the position and the record's identity, sent once the call returned.
struct Ack {
    qint64 position;
    Id id;
};

pid_t spawn(int ackFd, const std::function<void(int)> &body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        body(ackFd);
        ::_exit(0);
    }
    return pid;
}

// ---------------------------------------------------------------------------------------- race

// The run's database when it is against a server: libpq's connection string, empty for the folder.
QByteArray g_database;

// A fresh database on the cluster `connection` names, for this run alone.
bool makeDatabase(const QByteArray &connection)
{
    const QByteArray name = "stress_" + QByteArray::number(qint64(::getpid()));
    PGconn *c = PQconnectdb((connection + " dbname=postgres").constData());
    PGresult *r = PQexec(c, ("CREATE DATABASE " + name).constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok)
        std::fprintf(stderr, "%s", PQerrorMessage(c));
    PQclear(r);
    PQfinish(c);
    g_database = connection + " dbname=" + name;
    return ok;
}

// This process as a workstation of the server, on a connection of its own (never one inherited
// across fork()); nothing in the folder mode.
struct Workstation {
    std::unique_ptr<PgHome::Server> server;
    Workstation()
    {
        if (g_database.isEmpty())
            return;
        server = std::make_unique<PgHome::Server>(g_database);
        if (const QString why = server->connect(); !why.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            ::_exit(5);
        }
        ArchiveHome::install(server.get());
    }
    ~Workstation() { ArchiveHome::install(nullptr); }
    Workstation(const Workstation &) = delete;
    Workstation &operator=(const Workstation &) = delete;
};

int race(const QStringList &args)
{
    const int appenders = arg(args, "--appenders", 8), overwriters = arg(args, "--overwriters", 4),
              scanners = arg(args, "--scanners", 2), appends = arg(args, "--appends", 1000),
              seconds = arg(args, "--seconds", 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Clienti.pro"));
    ProgramFolder::setForTests(dir.path());
    if (const int at = int(args.indexOf(QStringLiteral("--server")));
        at > 0 && at + 1 < args.size() && !makeDatabase(args[at + 1].toUtf8()))
        return 2;
    {
        Workstation home;
        RecordFile f(path, kSize);
        f.open();
        for (quint32 i = 0; i < 16; ++i)
            f.append(makeRecord({0, i, 0}).constData());
    }
    int pipeFd[2];
    if (::pipe(pipeFd) != 0)
        return 2;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds > 0 ? seconds : 3600);
    auto stop = [&](int done) { return done >= appends || std::chrono::steady_clock::now() > deadline; };
    std::vector<pid_t> kids;
    for (int w = 1; w <= appenders; ++w)
        kids.push_back(spawn(pipeFd[1], [&, w](int fd) {
            Workstation home;
            RecordFile f(path, kSize);
            for (int i = 0; !stop(i); ++i) {
                const Id id{quint32(w), quint32(i), 0};
                f.open();
                const Ack a{f.append(makeRecord(id).constData()), id};
                f.close();
                writeAll(fd, &a, sizeof a);
            }
        }));
    for (int w = 0; w < overwriters; ++w)
        kids.push_back(spawn(pipeFd[1], [&, w](int fd) {
            std::mt19937 rng(unsigned(w) * 7919u + 1);
            Workstation home;
            RecordFile f(path, kSize);
            QByteArray loaded(kSize, '\0');
            for (int i = 0; !stop(i); ++i) {
                f.open();
                const qint64 pos = 1 + qint64(rng() % quint64(f.count()));
                f.read(pos, loaded.data());
                Id id;
                if (!whole(loaded.constData(), id))
                    ::_exit(3);
                ++id.gen;
                // Compared with what was read, so the generations of one card form a chain.
                if (f.overwriteIfUnchanged(pos, loaded.constData(), makeRecord(id).constData())
                    == RecordFile::Outcome::Written) {
                    const Ack a{pos, id};
                    writeAll(fd, &a, sizeof a);
                }
                f.close();
            }
        }));
    std::vector<pid_t> scanKids;
    for (int s = 0; s < scanners; ++s)
        scanKids.push_back(spawn(-1, [&](int) {
            ::close(pipeFd[1]);
            Workstation home;
            for (;;) {
                RecordFile f(path, kSize);
                f.openForReading();
                qint64 n = 0;
                f.scan([&](qint64, const char *) { return ++n > 0; });
                // Appends go on meanwhile: the pass sees what was there when it began.
                if (n > f.count())
                    ::_exit(4);
            }
        }));
    ::close(pipeFd[1]);
    const QByteArray acks = readAllFd(pipeFd[0]);
    ::close(pipeFd[0]);
    int failedKids = 0;
    for (pid_t k : kids) {
        int st = 0;
        ::waitpid(k, &st, 0);
        failedKids += !(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    }
    for (pid_t k : scanKids) {
        ::kill(k, SIGKILL);
        int st = 0;
        ::waitpid(k, &st, 0);
        failedKids += WIFEXITED(st) && WEXITSTATUS(st) != 0;
    }

    // Check: every record whole; every acknowledged append where it was acknowledged; every
    // card holding the highest generation acknowledged for it.
    Workstation home;
    std::map<qint64, Id> expected;
    qint64 appended = 0, overwritten = 0;
    const qsizetype nAcks = acks.size() / qsizetype(sizeof(Ack));
    for (qsizetype i = 0; i < nAcks; ++i) {
        Ack a;
        std::memcpy(&a, acks.constData() + i * qsizetype(sizeof(Ack)), sizeof a);
        (a.id.gen == 0 ? appended : overwritten) += 1;
        auto it = expected.find(a.position);
        if (it == expected.end() || a.id.gen > it->second.gen)
            expected[a.position] = a.id;
    }
    RecordFile f(path, kSize);
    f.openForReading();
    qint64 torn = 0, lost = 0;
    std::map<std::pair<quint32, quint32>, int> identities;
    f.scan([&](qint64 pos, const char *rec) {
        Id id;
        if (!whole(rec, id)) {
            ++torn;
            return true;
        }
        ++identities[{id.writer, id.seq}];
        const auto it = expected.find(pos);
        if (it != expected.end()
            && (it->second.writer != id.writer || it->second.seq != id.seq || it->second.gen != id.gen))
            ++lost;
        return true;
    });
    qint64 twins = 0;
    for (const auto &[key, n] : identities)
        twins += n > 1;
    const bool ok = torn == 0 && lost == 0 && twins == 0 && failedKids == 0 && f.count() == 16 + appended;
    std::printf("race%s: %d appenders, %d overwriters, %d scanners: %lld appends and %lld overwrites acknowledged, "
                "%lld records; torn %lld, lost or stale %lld, duplicated %lld, failed processes %d: %s\n",
                g_database.isEmpty() ? "" : " (server)", appenders, overwriters, scanners, (long long)appended,
                (long long)overwritten, (long long)f.count(), (long long)torn, (long long)lost, (long long)twins,
                failedKids, ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}

// ---------------------------------------------------------------------------------------- kill

// Runs `body` in a child, kills it after a random pause, and gives the acknowledgements it sent.
QByteArray runAndKill(std::mt19937 &rng, int maxMicros, const std::function<void(int)> &body)
{
    int p[2];
    if (::pipe(p) != 0)
        return {};
    const pid_t pid = spawn(p[1], [&](int fd) {
        ::close(p[0]);
        body(fd);
    });
    ::close(p[1]);
    ::usleep(useconds_t(500 + rng() % unsigned(maxMicros)));
    ::kill(pid, SIGKILL);
    int st = 0;
    ::waitpid(pid, &st, 0);
    const QByteArray acks = readAllFd(p[0]);
    ::close(p[0]);
    return acks;
}

template <class T> T lastAck(const QByteArray &acks, const T &fallback)
{
    if (acks.size() < qsizetype(sizeof(T)))
        return fallback;
    T t;
    std::memcpy(&t, acks.constData() + (acks.size() / qsizetype(sizeof(T)) - 1) * qsizetype(sizeof(T)), sizeof t);
    return t;
}

struct KillReport {
    int rounds = 0, interrupted = 0, tornBeforeRecovery = 0, torn = 0, stale = 0;
    void add(const KillReport &o)
    {
        rounds += o.rounds;
        interrupted += o.interrupted;
        tornBeforeRecovery += o.tornBeforeRecovery;
        torn += o.torn;
        stale += o.stale;
    }
};

// How many kills land in the middle of a write is the scheduler's affair, never a verdict: a
// part whose kills all missed runs its rounds again (a few times at most), and only a part in
// which none ever landed fails, because it has not tested what it is for.
constexpr int kMoreTries = 10;

template <class Report, class Run> Report untilOneLanded(const Run &run)
{
    Report r = run();
    for (int more = 0; more < kMoreTries && r.interrupted == 0; ++more)
        r.add(run());
    return r;
}

KillReport killOverwrites(const QString &path, int rounds, std::mt19937 &rng)
{
    // Four cards; the child rewrites card 2 and 3 alternately, each a new generation.
    {
        QFile::remove(path);
        RecordFile f(path, kSize);
        f.open();
        for (quint32 i = 0; i < 4; ++i)
            f.append(makeRecord({0, i, 0}).constData());
    }
    KillReport r;
    quint32 gen = 0;
    for (int round = 0; round < rounds; ++round) {
        const quint32 from = gen;
        const QByteArray acks = runAndKill(rng, 6000, [&](int fd) {
            RecordFile f(path, kSize);
            for (quint32 g = from + 1;; ++g) {
                f.open();
                f.overwrite(2 + (g % 2), makeRecord({0, 1 + (g % 2), g}).constData());
                f.close();
                writeAll(fd, &g, sizeof g);
            }
        });
        const quint32 acked = lastAck<quint32>(acks, from);
        ++r.rounds;
        const bool journal = QFile::exists(RecordFile::journalPath(path));
        r.interrupted += journal;
        // What a reader without the journal would have seen.
        QFile raw(path);
        if (raw.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = raw.readAll();
            for (int k = 0; k < 4; ++k) {
                Id id;
                r.tornBeforeRecovery += !whole(bytes.constData() + k * kSize, id);
            }
        }
        RecordFile f(path, kSize);
        f.open();
        QByteArray rec(kSize, '\0');
        quint32 newest = 0;
        for (qint64 pos = 1; pos <= 4; ++pos) {
            f.read(pos, rec.data());
            Id id;
            if (!whole(rec.constData(), id)) {
                ++r.torn;
                continue;
            }
            newest = qMax(newest, id.gen);
            // The last acknowledged save of each card is there (or the one after it).
            if ((pos == 2 || pos == 3) && acked >= 2) {
                const quint32 ackedHere = (acked % 2 == pos % 2) ? acked : acked - 1;
                if (id.gen < ackedHere) {
                    ++r.stale;
                    std::fprintf(stderr, "card %lld: generation %u on disk, %u acknowledged (from %u, %lld acks)\n",
                                 (long long)pos, id.gen, ackedHere, from, (long long)(acks.size() / 4));
                }
            }
        }
        f.close();
        gen = qMax(newest, acked);
    }
    return r;
}

KillReport killAppends(const QString &path, int rounds, std::mt19937 &rng)
{
    QFile::remove(path);
    KillReport r;
    quint32 seq = 0;
    for (int round = 0; round < rounds; ++round) {
        const quint32 from = seq;
        const QByteArray acks = runAndKill(rng, 4000, [&](int fd) {
            RecordFile f(path, kSize);
            for (quint32 s = from;; ++s) {
                f.open();
                const qint64 pos = f.append(makeRecord({1, s, 0}).constData());
                f.close();
                writeAll(fd, &pos, sizeof pos);
            }
        });
        ++r.rounds;
        const qint64 acked = lastAck<qint64>(acks, 0);
        r.interrupted += QFileInfo(path).size() % kSize != 0; // an uncounted tail
        RecordFile f(path, kSize);
        f.openForReading();
        r.stale += f.count() < acked;
        quint32 n = 0;
        f.scan([&](qint64, const char *rec) {
            Id id;
            r.torn += !whole(rec, id) || id.seq != n;
            ++n;
            return true;
        });
        seq = n;
    }
    return r;
}

// A card and its companion record saved together (as the cards save a booking and its
// residence): after each kill both are the old pair or the new pair, never one of each.
constexpr int kCompanionSize = 256;

KillReport killPairs(const QString &path, int rounds, std::mt19937 &rng)
{
    const QString companion = QFileInfo(path).path() + QStringLiteral("/Pair_Extra.pro");
    QFile::remove(path);
    QFile::remove(companion);
    {
        RecordFile f(path, kSize, companion, kCompanionSize);
        f.open();
        for (quint32 i = 0; i < 4; ++i)
            f.append(makeRecord({0, i, 0}).constData(), makeRecord({0, i, 0}, kCompanionSize).constData());
    }
    KillReport r;
    quint32 gen = 0;
    for (int round = 0; round < rounds; ++round) {
        const quint32 from = gen;
        const bool appending = round % 5 == 4;
        const QByteArray acks = runAndKill(rng, 6000, [&](int fd) {
            RecordFile f(path, kSize, companion, kCompanionSize);
            for (quint32 g = from + 1;; ++g) {
                f.open();
                if (appending) {
                    const Id id{2, g, g};
                    f.append(makeRecord(id).constData(), makeRecord(id, kCompanionSize).constData());
                } else {
                    const Id id{0, 1 + (g % 2), g};
                    f.overwrite(2 + (g % 2), makeRecord(id).constData(), makeRecord(id, kCompanionSize).constData());
                }
                f.close();
                writeAll(fd, &g, sizeof g);
            }
        });
        const quint32 acked = lastAck<quint32>(acks, from);
        ++r.rounds;
        r.interrupted += QFile::exists(RecordFile::journalPath(path));
        RecordFile f(path, kSize, companion, kCompanionSize);
        f.open();
        QByteArray rec(kSize, '\0'), extra(kCompanionSize, '\0');
        quint32 newest = 0;
        for (qint64 pos = 1; pos <= f.count(); ++pos) {
            f.read(pos, rec.data());
            f.readCompanion(pos, extra.data());
            Id id, extraId;
            if (!whole(rec.constData(), id) || !whole(extra.constData(), extraId, kCompanionSize)
                || id.gen != extraId.gen || id.seq != extraId.seq) {
                ++r.torn;
                continue;
            }
            newest = qMax(newest, id.gen);
            // The last save acknowledged in this round for this card is there (or a later one).
            if (!appending && (pos == 2 || pos == 3) && acked > from) {
                const quint32 ackedHere = (acked % 2 == pos % 2) ? acked : acked - 1;
                r.stale += ackedHere > from && id.gen < ackedHere;
            }
        }
        f.close();
        gen = qMax(newest, acked);
    }
    return r;
}

// Whole-file writers: each version is "v<N> " repeated to a length that follows from N, so a
// file that is neither the old nor the new version, or a cut one, shows.
QByteArray version(quint32 v)
{
    QByteArray unit = "v" + QByteArray::number(v) + " ";
    QByteArray out;
    while (out.size() < 3000 + qsizetype(v % 7) * 1000)
        out += unit;
    return out;
}

enum class WholeFile { PriceList, Store, Settings };

KillReport killWholeFiles(const QString &folder, int rounds, std::mt19937 &rng, WholeFile kind)
{
    const bool store = kind == WholeFile::Store;
    const QString path = QDir(folder).filePath(store                         ? PasswordStore::FileName
                                               : kind == WholeFile::Settings ? Structure::fileName()
                                                                             : QStringLiteral("Prodotti.lst"));
    QFile::remove(path);
    KillReport r;
    quint32 v = 0;
    // The structure's data as a version: its name and, so that the file grows and shrinks, its rooms.
    auto structure = [](quint32 n) {
        Structure::Data d;
        d.denominazione = QStringLiteral("v%1").arg(n);
        for (quint32 i = 0; i < 20 + n % 50; ++i)
            d.rooms.append({QStringLiteral("v%1 camera %2").arg(n).arg(i), 2, QString(), QString()});
        return d;
    };
    auto write = [&](quint32 n) {
        if (store)
            return PasswordStore::write(path, QString::fromLatin1(version(n)).left(40 + int(n % 50)));
        if (kind == WholeFile::Settings)
            return Structure::save(path, structure(n));
        return PriceList::save(path, {QString::fromLatin1(version(n))});
    };
    auto readVersion = [&](quint32 &n) {
        if (kind == WholeFile::Settings) {
            const auto d = Structure::load(path);
            if (!d)
                return false;
            n = d->denominazione.mid(1).toUInt();
            return *d == structure(n);
        }
        if (store) {
            const auto p = PasswordStore::read(path);
            if (!p)
                return false;
            const QString text = *p;
            n = text.mid(1, text.indexOf(u' ') - 1).toUInt();
            return text == QString::fromLatin1(version(n)).left(40 + int(n % 50)).trimmed();
        }
        const auto items = PriceList::load(path);
        if (!items || items->size() != 1)
            return false;
        n = items->at(0).mid(1, items->at(0).indexOf(u' ') - 1).toUInt();
        return items->at(0) == QString::fromLatin1(version(n)).trimmed();
    };
    if (!write(0))
        return {1, 0, 0, 1, 0};
    for (int round = 0; round < rounds; ++round) {
        const quint32 from = v;
        const QByteArray acks = runAndKill(rng, 8000, [&](int fd) {
            for (quint32 n = from + 1;; ++n) {
                if (!write(n))
                    ::_exit(5);
                writeAll(fd, &n, sizeof n);
            }
        });
        ++r.rounds;
        const quint32 acked = lastAck<quint32>(acks, from);
        // A kill between the temporary's naming and its rename leaves it behind; the next start
        // sweeps it, and nothing else.
        const QString target = QFileInfo(path).fileName();
        const auto temporaries = [&] {
            return QDir(folder).entryList({target + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden).size();
        };
        r.interrupted += temporaries() > 0;
        // The settings file by the start-up sweep's own rule.
        if (kind == WholeFile::Settings)
            SafeFile::removeStaleTemporaries(folder, StartupSweep::writtenWhole);
        else
            SafeFile::removeStaleTemporaries(folder, [&](const QString &t) { return t == target; });
        r.torn += temporaries() > 0;
        quint32 onDisk = 0;
        if (!readVersion(onDisk))
            ++r.torn;
        else if (onDisk < acked)
            ++r.stale;
        v = qMax(acked, onDisk);
    }
    return r;
}

// ----------------------------------------------------------------------------------- peers

// The path the cards' archive helper asks for, set before the workstations are forked.
QString g_peerArchive;
QString peerArchive() { return g_peerArchive; }

// Counts, in memory shared with the parent, the pauses in the middle of the victim's record
// writes: a kill right after one lands while the card is half written.
volatile int *g_midWrite = nullptr;
void victimPause(int written, int size)
{
    if (written < size)
        *g_midWrite = *g_midWrite + 1;
    ::usleep(1000);
}
void peerPause(int, int) { ::usleep(1000); }

struct PeerReport {
    int rounds = 0, interrupted = 0, tornForGood = 0, torn = 0, lost = 0, failed = 0;
    void add(const PeerReport &o)
    {
        rounds += o.rounds;
        interrupted += o.interrupted;
        tornForGood += o.tornForGood;
        torn += o.torn;
        lost += o.lost;
        failed += o.failed;
    }
};

// One workstation: `saves` saves of random cards, each of the card as it read it, acknowledged
// once written. Through the cards' helper every operation opens the archive anew; through the
// archive itself it stays open from the start, as on a workstation that opened it before a
// peer died.
void peerSaves(int fd, bool throughCards, int size, int cards, int saves, unsigned seed, const RecordFile::Seams &seams)
{
    std::mt19937 rng(seed);
    RecordFile f(g_peerArchive, size, seams);
    CardArchive card(peerArchive, size, nullptr);
    card.setSeams(seams);
    if (!throughCards)
        f.open();
    QByteArray loaded(size, '\0');
    for (int done = 0, tries = 0; done < saves && tries < saves * 50; ++tries) {
        const qint64 pos = 1 + qint64(rng() % unsigned(cards));
        Id id;
        if (throughCards ? !card.read(pos, loaded.data()) : (f.read(pos, loaded.data()), false))
            ::_exit(6);
        // A card another workstation is writing right now reads torn: try another.
        if (!whole(loaded.constData(), id, size)) {
            ::usleep(500);
            continue;
        }
        ++id.gen;
        const QByteArray next = makeRecord(id, size);
        bool written;
        if (throughCards) {
            written = card.save(pos, next.constData()).has_value();
            if (!written && !card.reloaded())
                ::_exit(7);
        } else {
            written = f.overwriteIfUnchanged(pos, loaded.constData(), next.constData()) == RecordFile::Outcome::Written;
        }
        ++done;
        if (written) {
            const Ack a{pos, id};
            writeAll(fd, &a, sizeof a);
        }
    }
}

PeerReport peerRounds(const QString &folder, const QString &name, int size, bool throughCards, int rounds,
                      std::mt19937 &rng)
{
    constexpr int kCards = 6, kPeers = 4, kSaves = 6;
    g_peerArchive = QDir(folder).filePath(name);
    PeerReport r;
    for (int round = 0; round < rounds; ++round) {
        QFile::remove(g_peerArchive);
        QFile::remove(RecordFile::journalPath(g_peerArchive));
        {
            RecordFile f(g_peerArchive, size);
            f.open();
            for (quint32 i = 1; i <= kCards; ++i)
                f.append(makeRecord({0, i, 0}, size).constData());
        }
        *g_midWrite = 0;
        int p[2];
        if (::pipe(p) != 0)
            return {rounds, 0, 0, 0, 0, 1};
        std::vector<pid_t> kids;
        for (int w = 0; w < kPeers; ++w) {
            const unsigned seed = unsigned(rng());
            kids.push_back(spawn(p[1], [&, w, seed](int fd) {
                ::close(p[0]);
                // The victim saves on until it is killed.
                peerSaves(fd, throughCards, size, kCards, w == 0 ? 1 << 20 : kSaves, seed,
                          RecordFile::Seams{nullptr, w == 0 ? victimPause : peerPause, nullptr});
            }));
        }
        ::close(p[1]);
        // Killed in the middle of a record write, a random while after the start.
        ::usleep(useconds_t(1000 + rng() % 20000));
        const int seen = *g_midWrite;
        for (int i = 0; i < 4000 && *g_midWrite == seen; ++i)
            ::usleep(50);
        ::kill(kids[0], SIGKILL);
        r.interrupted += *g_midWrite != seen;
        const QByteArray acks = readAllFd(p[0]);
        ::close(p[0]);
        for (size_t k = 0; k < kids.size(); ++k) {
            int st = 0;
            ::waitpid(kids[k], &st, 0);
            if (k > 0)
                r.failed += !(WIFEXITED(st) && WEXITSTATUS(st) == 0);
        }
        ++r.rounds;
        std::map<qint64, quint32> acked;
        for (qsizetype i = 0; i + qsizetype(sizeof(Ack)) <= acks.size(); i += qsizetype(sizeof(Ack))) {
            Ack a;
            std::memcpy(&a, acks.constData() + i, sizeof a);
            acked[a.position] = qMax(acked[a.position], a.id.gen);
        }
        // Torn for good: a torn card with no journal left to mend it.
        const bool journal = QFile::exists(RecordFile::journalPath(g_peerArchive));
        QFile raw(g_peerArchive);
        if (raw.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = raw.readAll();
            int tornNow = 0;
            for (int k = 0; k < kCards; ++k) {
                Id id;
                tornNow += !whole(bytes.constData() + k * size, id, size);
            }
            r.tornForGood += journal ? 0 : tornNow;
        }
        RecordFile f(g_peerArchive, size);
        f.open();
        QByteArray rec(size, '\0');
        for (qint64 pos = 1; pos <= kCards; ++pos) {
            f.read(pos, rec.data());
            Id id;
            if (!whole(rec.constData(), id, size))
                ++r.torn;
            else if (id.gen < acked[pos])
                ++r.lost;
        }
    }
    return r;
}

int peersTest(const QStringList &args)
{
    const int rounds = arg(args, "--rounds", 300);
    QTemporaryDir dir;
    std::mt19937 rng(unsigned(arg(args, "--seed", int(::getpid()))));
    g_midWrite = static_cast<volatile int *>(
        ::mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    // Another workstation's save in between is answered No: the card is shown again, not saved.
    Msg::setHook([](Msg::Kind, const QString &) { return false; });
    bool ok = true;
    for (const auto &[name, size] :
         {std::pair{QStringLiteral("Clienti.pro"), kSize}, std::pair{QStringLiteral("Registro.pro"), kBookingSize}}) {
        for (bool throughCards : {false, true}) {
            const PeerReport r = untilOneLanded<PeerReport>(
                [&] { return peerRounds(dir.path(), name, size, throughCards, rounds, rng); });
            const bool good = r.torn == 0 && r.tornForGood == 0 && r.lost == 0 && r.failed == 0 && r.interrupted > 0;
            ok = ok && good;
            std::printf("peers %s (%s): %d rounds, a workstation killed in the middle of a record write in "
                        "%d, %d torn for good, %d torn after recovery, %d lost acknowledged, %d failed "
                        "processes: %s\n",
                        qPrintable(name), throughCards ? "cards' save" : "archive", r.rounds, r.interrupted,
                        r.tornForGood, r.torn, r.lost, r.failed, good ? "ok" : "FAILED");
        }
    }
    return ok ? 0 : 1;
}

// ---------------------------------------------------------------------------------- nolock

int refuseLocks(int fd, int cmd, struct flock *lk)
{
    if (lk->l_type == F_UNLCK)
        return ::fcntl(fd, cmd, lk);
    errno = ENOLCK;
    return -1;
}

int noLockTest(const QStringList &args)
{
    const int appenders = arg(args, "--appenders", 8), overwriters = arg(args, "--overwriters", 4),
              appends = arg(args, "--appends", 1000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Clienti.pro"));
    ProgramFolder::setForTests(dir.path());
    if (const int at = int(args.indexOf(QStringLiteral("--server")));
        at > 0 && at + 1 < args.size() && !makeDatabase(args[at + 1].toUtf8()))
        return 2;
    {
        Workstation home;
        RecordFile f(path, kSize);
        f.open();
        for (quint32 i = 0; i < 16; ++i)
            f.append(makeRecord({0, i, 0}).constData());
    }
    QFile before(path);
    before.open(QIODevice::ReadOnly);
    const QByteArray original = before.readAll();
    before.close();
    // Each process tells: 1 for a refused write, 2 for one made, 3 for a read that failed.
    int p[2];
    if (::pipe(p) != 0)
        return 2;
    std::vector<pid_t> kids;
    for (int w = 0; w < appenders + overwriters; ++w)
        kids.push_back(spawn(p[1], [&, w](int fd) {
            ::close(p[0]);
            RecordFile f(path, kSize, RecordFile::Seams{refuseLocks, nullptr, nullptr});
            QByteArray rec(kSize, '\0');
            // Ten tries a process are enough to show every one refused; each waits for the lock a
            // second before giving up.
            for (int i = 0; i < qMin(appends, 10); ++i) {
                char outcome = 1;
                try {
                    f.open();
                    f.read(1 + i % 16, rec.data());
                    if (w < appenders)
                        f.append(makeRecord({quint32(w + 1), quint32(i), 0}).constData());
                    else
                        f.overwrite(1 + i % 16, makeRecord({0, quint32(i % 16), 1}).constData());
                    outcome = 2;
                } catch (const ArchiveError &e) {
                    outcome = e.kind() == ArchiveError::Kind::LockUnavailable ? 1 : 3;
                }
                f.close();
                writeAll(fd, &outcome, 1);
            }
        }));
    ::close(p[1]);
    const QByteArray outcomes = readAllFd(p[0]);
    ::close(p[0]);
    int failedKids = 0;
    for (pid_t k : kids) {
        int st = 0;
        ::waitpid(k, &st, 0);
        failedKids += !(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    }
    QFile after(path);
    after.open(QIODevice::ReadOnly);
    const bool unchanged = after.readAll() == original;
    const qsizetype refused = outcomes.count('\1'), written = outcomes.count('\2'), broken = outcomes.count('\3');
    const bool ok =
        written == 0 && broken == 0 && unchanged && failedKids == 0 && !QFile::exists(RecordFile::journalPath(path));
    std::printf("no locks: %d appenders, %d overwriters: %lld writes refused, %lld written, %lld failed otherwise, "
                "archive %s, failed processes %d: %s\n",
                appenders, overwriters, (long long)refused, (long long)written, (long long)broken,
                unchanged ? "unchanged" : "CHANGED", failedKids, ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}

// ------------------------------------------------------------------------------------ settings

int settingsTest(const QStringList &args)
{
    const int saves = arg(args, "--saves", 2000);
    QTemporaryDir dir;
    const QString path = dir.filePath(Structure::fileName());
    Structure::Data start;
    start.denominazione = QStringLiteral("Albergo Forlì");
    start.indirizzo = QStringLiteral("Via Roma 1");
    start.rooms = {{QStringLiteral("101"), 2, QString()}, {QStringLiteral("102"), 3, QString()}};
    if (!Structure::save(path, start))
        return 2;
    // Each process tells: 1 for an empty or unreadable load, 2 for a save refused.
    int p[2];
    if (::pipe(p) != 0)
        return 2;
    std::vector<pid_t> kids;
    for (int w = 0; w < 2; ++w)
        kids.push_back(spawn(p[1], [&, w](int fd) {
            ::close(p[0]);
            for (int i = 1; i <= saves; ++i) {
                auto d = Structure::load(path);
                if (!d || d->denominazione.isEmpty() || d->rooms.size() != 2) {
                    writeAll(fd, "\1", 1);
                    continue;
                }
                // Each saves the whole structure as the screen does: the other's field as it was
                // loaded, its own one changed.
                (w == 0 ? d->cap : d->provincia) = QString::number(i);
                if (!Structure::save(path, *d))
                    writeAll(fd, "\2", 1);
            }
        }));
    kids.push_back(spawn(p[1], [&](int fd) {
        ::close(p[0]);
        for (int i = 1; i <= saves; ++i)
            if (!IniDocument::rewrite(path, [&](IniDocument &ini) {
                    ini.setValue(QStringLiteral("AltroProgramma"), QStringLiteral("Chiave%1").arg(i),
                                 QString::number(i));
                }))
                writeAll(fd, "\2", 1);
    }));
    ::close(p[1]);
    const QByteArray outcomes = readAllFd(p[0]);
    ::close(p[0]);
    int failedKids = 0;
    for (pid_t k : kids) {
        int st = 0;
        ::waitpid(k, &st, 0);
        failedKids += !(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    }
    const std::optional<QByteArray> bytes = SettingsFile::read(path);
    const IniDocument ini = IniDocument::parse(bytes.value_or(QByteArray()));
    int missing = 0;
    for (int i = 1; i <= saves; ++i)
        missing += ini.value(u"AltroProgramma", QStringLiteral("Chiave%1").arg(i)) != QString::number(i);
    // Every key of the structure is there and what nobody changed is as it was. Which of the two
    // changed fields holds its writer's last value is the scheduler's affair: each save writes
    // the whole structure as its workstation loaded it, so the later one carries the other's
    // field as it was then. The last save's own field is set, whichever it was.
    const auto last = Structure::load(path);
    const IniDocument::Section *identity = ini.section(u"Struttura");
    const bool everyKey = identity && identity->entries.size() == 13;
    const bool structureWhole = last && everyKey && last->denominazione == start.denominazione
                                && last->indirizzo == start.indirizzo && last->rooms == start.rooms
                                && (last->cap.toInt() > 0 || last->provincia.toInt() > 0);
    if (!structureWhole)
        std::printf("Struttura.ini at the end:\n%s\n", bytes.value_or(QByteArray()).left(2000).constData());
    const qsizetype emptyLoads = outcomes.count('\1'), refused = outcomes.count('\2');
    const bool ok = emptyLoads == 0 && refused == 0 && missing == 0 && structureWhole && failedKids == 0;
    std::printf("settings: 2 workstations saving Struttura.ini %d times each while another tool adds %d keys: %lld "
                "empty or unreadable loads, %lld saves refused, %d keys of the other tool lost, structure %s, "
                "failed processes %d: %s\n",
                saves, saves, (long long)emptyLoads, (long long)refused, missing, structureWhole ? "whole" : "DAMAGED",
                failedKids, ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}

int killTest(const QStringList &args)
{
    const int rounds = arg(args, "--rounds", 400);
    QTemporaryDir dir;
    std::mt19937 rng(unsigned(arg(args, "--seed", int(::getpid()))));
    bool ok = true;
    auto report = [&](const char *what, const KillReport &r, bool needInterrupted) {
        const bool good = r.torn == 0 && r.stale == 0 && (!needInterrupted || r.interrupted > 0);
        ok = ok && good;
        std::printf("kill %s: %d kills, %d interrupted mid-write, %d torn before recovery, %d torn after, %d lost "
                    "acknowledged: %s\n",
                    what, r.rounds, r.interrupted, r.tornBeforeRecovery, r.torn, r.stale, good ? "ok" : "FAILED");
    };
    report("overwrite", untilOneLanded<KillReport>([&] {
               return killOverwrites(dir.filePath(QStringLiteral("Clienti.pro")), rounds, rng);
           }),
           true);
    report("append", killAppends(dir.filePath(QStringLiteral("Registro.pro")), qMax(1, rounds / 5), rng), false);
    report("card and companion", untilOneLanded<KillReport>([&] {
               return killPairs(dir.filePath(QStringLiteral("Pair.pro")), qMax(1, rounds / 2), rng);
           }),
           true);
    report("price list", killWholeFiles(dir.path(), qMax(1, rounds / 5), rng, WholeFile::PriceList), false);
    report("store", killWholeFiles(dir.path(), qMax(1, rounds / 5), rng, WholeFile::Store), false);
    report("settings", killWholeFiles(dir.path(), qMax(1, rounds / 5), rng, WholeFile::Settings), false);
    return ok ? 0 : 1;
}

// ------------------------------------------------------------------------------------ invoices

// A program folder with the structure and `cards` guest cards, each with a bill of its own.
void prepareInvoices(const QString &folder, int cards)
{
    ProgramFolder::setForTests(folder);
    Structure::Data s;
    s.denominazione = QStringLiteral("Albergo Esempio S.r.l.");
    s.indirizzo = QStringLiteral("Via Roma 1");
    s.cap = QStringLiteral("00184");
    s.comune = QStringLiteral("ROMA");
    s.provincia = QStringLiteral("RM");
    s.partitaIva = QStringLiteral("01234567897");
    s.regimeFiscale = QStringLiteral("RF01");
    Structure::save(Structure::path(), s);
    QByteArray guests, extras;
    for (int n = 1; n <= cards; ++n) {
        TCliente c;
        TClienteExtra x;
        c.set(ClienteField::Cognome, QStringLiteral("Rossi"));
        c.set(ClienteField::Nome, QStringLiteral("Mario %1").arg(n));
        c.set(ClienteField::CodFisc, QStringLiteral("RSSMRA80A01H501U"));
        c.set(ClienteField::Via, QStringLiteral("Via Milano %1").arg(n));
        c.set(ClienteField::Cap, QStringLiteral("20121"));
        c.set(ClienteField::ComuneRes, QStringLiteral("Milano"));
        c.set(ClienteField::ProvRes, QStringLiteral("MI"));
        c.set(ClienteField::Desc(1), QStringLiteral("Camera dal 01/03/2026 al 04/03/2026"));
        c.set(ClienteField::Prezzo(1), QStringLiteral("%1,00").arg(100 + n));
        c.set(ClienteField::Desc(2), QStringLiteral("Imposta di soggiorno"));
        c.set(ClienteField::Prezzo(2), QStringLiteral("6,00"));
        x.set(ClienteExtraField::Iva(2), QStringLiteral("N1"));
        guests.append(c.bytes.data(), TCliente::Size);
        extras.append(x.bytes.data(), TClienteExtra::Size);
    }
    if (ArchiveHome::Server *server = ArchiveHome::server()) {
        server->putArchive(QStringLiteral("Clienti.pro"), TCliente::Size, guests);
        server->putArchive(QStringLiteral("Clienti_Extra.pro"), TClienteExtra::Size, extras);
        return;
    }
    SafeFile::writeWhole(ProgramFolder::file(QStringLiteral("Clienti.pro")), guests);
    SafeFile::writeWhole(ProgramFolder::file(QStringLiteral("Clienti_Extra.pro")), extras);
}

Invoicing::Step g_killAt = Invoicing::Step::Reserved;

void killAtStep(Invoicing::Step s)
{
    if (s == g_killAt)
        ::raise(SIGKILL);
}

// Issues invoices of the cards in turn, acknowledging each number issued, until killed or `most`.
void issueInvoices(int ackFd, int cards, int most)
{
    Workstation home;
    const QDate day(2026, 3, 4);
    for (int i = 0; i < most; ++i) {
        const Invoicing::Outcome o = Invoicing::issue(1 + i % cards, day, day);
        if (o.kind != Invoicing::Outcome::Kind::Issued)
            ::_exit(3);
        const QByteArray number = o.document.number.toLatin1().leftJustified(16, '\0', true);
        writeAll(ackFd, number.constData(), 16);
    }
}

struct InvoiceReport {
    int kills = 0, pendingLeft = 0, broken = 0, lost = 0;
    QStringList faults;
};

// What must hold once the next attempt has settled the register.
void checkInvoices(const QSet<QString> &acknowledged, InvoiceReport &r)
{
    const QList<InvoiceRegister::Entry> all = InvoiceRegister::read(InvoiceRegister::path());
    QSet<QString> numbers, names;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const InvoiceRegister::Entry &e = all[i];
        auto fault = [&](const QString &what) {
            ++r.broken;
            r.faults << QStringLiteral("%1: %2").arg(e.number, what);
        };
        if (!e.issued())
            fault(QStringLiteral("state %1").arg(e.state));
        if (e.number != QStringLiteral("%1/2026").arg(i + 1))
            fault(QStringLiteral("at position %1").arg(i + 1));
        if (!e.file.endsWith(QStringLiteral("_%1.xml").arg(Invoice::progressiveOf(i + 1))))
            fault(QStringLiteral("file %1 at position %2").arg(e.file).arg(i + 1));
        QString why;
        const QByteArray xml = InvoiceRegister::readFile(e.file, &why).value_or(QByteArray());
        if (xml.isEmpty() || InvoiceRegister::fingerprint(xml) != e.fingerprint)
            fault(QStringLiteral("file missing or not the one fingerprinted"));
        else if (!InvoiceSchema::validate(xml).isEmpty())
            fault(QStringLiteral("file refused by the schema"));
        else if (!xml.contains("<Numero>" + e.number.toLatin1() + "</Numero>"))
            fault(QStringLiteral("file of another number"));
        numbers << e.number;
        names << e.file;
    }
    for (const QString &n : acknowledged)
        if (!numbers.contains(n)) {
            ++r.lost;
            r.faults << QStringLiteral("%1 acknowledged and lost").arg(n);
        }
    for (const QString &name : InvoiceRegister::fileNames())
        if (name.endsWith(QLatin1String(".xml")) && !names.contains(name)) {
            ++r.broken;
            r.faults << QStringLiteral("%1 not in the register").arg(name);
        }
}

QSet<QString> acksOf(const QByteArray &acks)
{
    QSet<QString> out;
    for (qsizetype at = 0; at + 16 <= acks.size(); at += 16)
        out << QString::fromLatin1(acks.mid(at, 16).constData());
    return out;
}

int invoiceKillTest(const QStringList &args)
{
    const int rounds = arg(args, "--rounds", 30);
    constexpr int cards = 5;
    QTemporaryDir dir;
    if (const int at = int(args.indexOf(QStringLiteral("--server")));
        at > 0 && at + 1 < args.size() && !makeDatabase(args[at + 1].toUtf8()))
        return 2;
    {
        Workstation home;
        prepareInvoices(dir.path(), cards);
    }
    // What the parent reads between the kills, as a workstation of its own.
    auto lastEntries = [] {
        Workstation home;
        return InvoiceRegister::read(InvoiceRegister::path());
    };
    std::mt19937 rng(unsigned(arg(args, "--seed", int(::getpid()))));
    InvoiceReport r;
    QSet<QString> acknowledged;
    // The next attempt, in a process of its own as a workstation would make it.
    auto nextAttempt = [&] {
        int p[2];
        if (::pipe(p) != 0)
            return;
        const pid_t pid = spawn(p[1], [&](int fd) {
            ::close(p[0]);
            {
                Workstation home;
                Invoicing::recover();
            }
            issueInvoices(fd, cards, 1);
        });
        ::close(p[1]);
        int st = 0;
        ::waitpid(pid, &st, 0);
        acknowledged += acksOf(readAllFd(p[0]));
        ::close(p[0]);
        if (!WIFEXITED(st) || WEXITSTATUS(st) != 0)
            r.faults << QStringLiteral("the attempt after a kill failed (%1)").arg(st);
    };
    // A kill after each step, then the next attempt.
    for (const Invoicing::Step s : {Invoicing::Step::Reserved, Invoicing::Step::Written, Invoicing::Step::Marked}) {
        g_killAt = s;
        const pid_t pid = spawn(-1, [&](int) {
            Invoicing::setStepHook(killAtStep);
            issueInvoices(-1, cards, 1);
        });
        int st = 0;
        ::waitpid(pid, &st, 0);
        ++r.kills;
        const QList<InvoiceRegister::Entry> left = lastEntries();
        const bool pending = !left.isEmpty() && left.last().pending();
        // On a server an issue is one transaction: a kill leaves it whole or not at all.
        const bool inCorso = g_database.isEmpty() && s != Invoicing::Step::Marked;
        if (!WIFSIGNALED(st) || pending != inCorso)
            r.faults << QStringLiteral("step %1: not killed where expected").arg(int(s));
        r.pendingLeft += pending ? 1 : 0;
        nextAttempt();
    }
    // Two attempts killed after reserving, one after the other: both numbers are settled in order.
    g_killAt = Invoicing::Step::Reserved;
    for (int k = 0; k < 2; ++k) {
        const pid_t pid = spawn(-1, [&](int) {
            Invoicing::setStepHook(killAtStep);
            issueInvoices(-1, cards, 1);
        });
        int st = 0;
        ::waitpid(pid, &st, 0);
        ++r.kills;
    }
    nextAttempt();
    // Kills at random points of a run of issues.
    for (int i = 0; i < rounds; ++i) {
        acknowledged += acksOf(runAndKill(rng, 300000, [&](int fd) { issueInvoices(fd, cards, 1000); }));
        ++r.kills;
        nextAttempt();
    }
    Workstation home;
    checkInvoices(acknowledged, r);
    const bool ok = r.faults.isEmpty();
    std::printf("kill invoices%s: %d kills, %d left in corso, %d numbers, %d broken, %d acknowledged lost: %s\n",
                g_database.isEmpty() ? "" : " (server)", r.kills, r.pendingLeft,
                int(InvoiceRegister::read(InvoiceRegister::path()).size()), r.broken, r.lost, ok ? "ok" : "FAILED");
    for (const QString &f : r.faults)
        std::printf("  %s\n", qPrintable(f));
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 2 && args[1] == QLatin1String("race"))
        return race(args);
    if (args.size() >= 2 && args[1] == QLatin1String("kill"))
        return killTest(args);
    if (args.size() >= 2 && args[1] == QLatin1String("peers"))
        return peersTest(args);
    if (args.size() >= 2 && args[1] == QLatin1String("settings"))
        return settingsTest(args);
    if (args.size() >= 2 && args[1] == QLatin1String("nolock"))
        return noLockTest(args);
    if (args.size() >= 2 && args[1] == QLatin1String("invoices"))
        return invoiceKillTest(args);
    std::fprintf(stderr, "usage: %s race|kill|peers|settings|nolock|invoices [options]\n", argv[0]);
    return 2;
}
