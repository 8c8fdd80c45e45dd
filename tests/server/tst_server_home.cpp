// The archives on a PostgreSQL server: the same bytes as the folder for the same operations, two
// workstations at once, a server switched off in the middle of a save, the folder moved onto
// the server and back byte for byte, and the program telling at start what is wrong.
#include "app/Archivi.h"
#include "base/ArchiveHome.h"
#include "base/ProgramFolder.h"
#include "base/RecordFile.h"
#include "base/RecordList.h"
#include "base/SafeFile.h"
#include "bookings/BookingSearch.h"
#include "bookings/DailyLists.h"
#include "compliance/Istat.h"
#include "compliance/RicevuteAlloggiati.h"
#include "guests/Allegati.h"
#include "guests/GuestSearch.h"
#include "records/Cliente.h"
#include "records/Visita.h"
#include "server/PgHome.h"
#include "support/ProgramRun.h"
#include "support/TestCluster.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Record size of the test archive Prova.pro. It is small, so a record of one repeated byte is easy
// to read in the scanned lines.
constexpr int kSize = 16;
// Size of each companion record in Prova_Extra.pro, kept at the same position as its archive
// record.
constexpr int kExtra = 8;

// The repeated byte tells which call wrote a record, as in the expected contents rec('D') +
// rec('2') + rec('3').
QByteArray rec(char c, int size = kSize) { return QByteArray(size, c); }

// What one home did: the two files' bytes and what a scan with the companion saw.
struct Outcome {
    // The two files' full bytes after operate(), to be compared between the folder run and the
    // server run.
    QByteArray archive, companion;
    // One line per record, formatted as position:record/companion, in scan order.
    QList<QByteArray> scanned;
    // The positions returned by the four appends, with 0 where appendComputed wrote nothing.
    QList<qint64> positions;
    // stale: the overwrite against an outdated copy came back as ChangedElsewhere. written: the
    // overwrite against current bytes came back as Written.
    bool stale = false, written = false;
};

// A stand-in for the network between a workstation and the server, on 127.0.0.1: it passes every
// byte to the cluster's socket and, when armed, cuts the connection at the COMMIT, either
// swallowing the client's COMMIT (the server never sees it) or the server's reply to it (the
// server has kept the transaction, the workstation never hears so). Connections made while it
// refuses are closed at once.
class CutProxy {
public:
    // None passes everything. BeforeCommit drops the client's chunk that holds COMMIT.
    // ReplyToCommit drops the server's chunk that holds the COMMIT reply. Either cut closes both
    // sides of that connection.
    enum class Cut { None, BeforeCommit, ReplyToCommit };

    // The address is zeroed, so its port is 0: the kernel picks a free port, and getsockname reads
    // the chosen one back into m_port for connection().
    explicit CutProxy(const QByteArray &socketPath) : m_socketPath(socketPath)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&a), len) != 0 || ::listen(m_listen, 8) != 0
            || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            qFatal("the stand-in network cannot listen");
        m_port = ntohs(a.sin_port);
        // The pipe's read end is polled beside the sockets, so the destructor can wake a poll that
        // would otherwise wait forever.
        if (::pipe2(m_wake, O_CLOEXEC) != 0)
            qFatal("no pipe");
        // The proxy has its own thread, so it keeps forwarding while the test thread is blocked
        // inside a database call.
        m_thread = std::thread([this] { loop(); });
    }
    ~CutProxy()
    {
        // m_stop is set before the wake byte, so the loop sees it as soon as poll returns and
        // leaves without touching the pairs.
        m_stop = true;
        (void)::write(m_wake[1], "x", 1);
        // The thread is joined before the sockets are closed, so it never polls a closed
        // descriptor.
        m_thread.join();
        for (const Pair &p : m_pairs) {
            ::close(p.client);
            ::close(p.server);
        }
        ::close(m_listen);
        ::close(m_wake[0]);
        ::close(m_wake[1]);
    }
    // A libpq connection string for the proxy's port. SSL and GSS encryption are turned off, so
    // the protocol bytes travel in the clear and pass() can find COMMIT in them.
    QByteArray connection(const QByteArray &database) const
    {
        return "host=127.0.0.1 port=" + QByteArray::number(m_port)
               + " user=lunaresca sslmode=disable "
                 "gssencmode=disable dbname="
               + database;
    }
    // Called from the test thread while the proxy thread reads the value, which is why m_cut is
    // atomic.
    void arm(Cut cut) { m_cut = cut; }
    // While refusing, accept() closes each new connection at once, so any attempt to reconnect
    // fails.
    void refuse(bool refuse) { m_refuse = refuse; }
    // Whether the armed cut happened.
    bool cut() const { return m_cut == Cut::None; }

private:
    // A workstation's connection and the connection opened for it to the cluster's Unix socket.
    struct Pair {
        int client, server;
    };

    // The poll set is rebuilt every round: entry 0 is the wake pipe, 1 the listener, then two
    // entries per pair, client first. Entry i belongs to pair (i − 2) / 2 and is the client side
    // when (i − 2) is even: i = 5 is pair 1's server side.
    void loop()
    {
        while (!m_stop) {
            std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
            for (const Pair &p : m_pairs) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
            // A failed poll, such as one interrupted by a signal, is simply tried again.
            if (::poll(fds.data(), fds.size(), -1) < 0)
                continue;
            if (fds[1].revents & POLLIN)
                accept();
            for (size_t i = 2; i < fds.size(); ++i) {
                // Hang-up and error are handled as well: the read in pass() then returns 0 or
                // less, and the pair is closed.
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const size_t pair = (i - 2) / 2;
                if (pair >= m_pairs.size())
                    break;
                if (!pass(m_pairs[pair], (i - 2) % 2 == 0)) {
                    ::close(m_pairs[pair].client);
                    ::close(m_pairs[pair].server);
                    m_pairs.erase(m_pairs.begin() + qsizetype(pair));
                    break; // the indexes moved: poll again
                }
            }
        }
    }

    void accept()
    {
        // Each accepted workstation gets its own new connection to the server, and the two are
        // kept together as a pair.
        const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un u{};
        u.sun_family = AF_UNIX;
        // At most one byte less than sun_path is copied, so the zeroed address keeps its
        // terminating zero.
        std::strncpy(u.sun_path, m_socketPath.constData(), sizeof u.sun_path - 1);
        // A refusal or a failed connect closes the client too, so the workstation sees the link
        // drop straight away.
        if (m_refuse || ::connect(server, reinterpret_cast<sockaddr *>(&u), sizeof u) != 0) {
            ::close(client);
            ::close(server);
            return;
        }
        m_pairs.push_back({client, server});
    }

    // Passes what one side sent to the other; false when the pair is to be closed.
    bool pass(const Pair &p, bool fromClient)
    {
        char buf[65536];
        // Whatever one read returns is forwarded as a single chunk. COMMIT and its reply are
        // looked for only within one chunk.
        const ssize_t n = ::read(fromClient ? p.client : p.server, buf, sizeof buf);
        // End of stream or a read error ends the pair, and the caller closes both sides.
        if (n <= 0)
            return false;
        const QByteArray bytes = QByteArray::fromRawData(buf, n);
        // The server's reply to a COMMIT, tag and length included, matched as a whole.
        static const QByteArray reply("C\0\0\0\x0b"
                                      "COMMIT\0",
                                      12);
        if (fromClient && m_cut == Cut::BeforeCommit && bytes.contains("COMMIT")) {
            // The cut disarms itself, so only one COMMIT or reply is lost and a reconnection that
            // follows passes freely. cut() reads this reset.
            m_cut = Cut::None;
            return false;
        }
        if (!fromClient && m_cut == Cut::ReplyToCommit && bytes.contains(reply)) {
            m_cut = Cut::None;
            return false;
        }
        const int to = fromClient ? p.server : p.client;
        // write may send only part of the chunk, so the loop goes on until all n bytes are out,
        // and gives up on the pair if the socket fails.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buf + done, size_t(n - done));
            if (w <= 0)
                return false;
            done += w;
        }
        return true;
    }

    QByteArray m_socketPath;
    int m_listen = -1, m_port = 0, m_wake[2] = {-1, -1};
    std::vector<Pair> m_pairs;
    // Set by arm() on the test thread and reset by pass() on the proxy thread.
    std::atomic<Cut> m_cut{Cut::None};
    std::atomic<bool> m_refuse{false}, m_stop{false};
    std::thread m_thread;
};

} // namespace

// Runs the same archive operations in a plain folder and on a database of the test cluster,
// switching between the two with ArchiveHome::install and ProgramFolder::setForTests. Every test
// makes its own database with newDatabase().
class TestServerHome : public QObject {
    Q_OBJECT
    QTemporaryDir m_cluster{QStringLiteral("/tmp/lunaresca-srv-XXXXXX")};
    // The program folder in force while a server is installed; archive operations must never
    // create files in it.
    QTemporaryDir m_folder;
    // The connection string returned by the cluster's start. startRefusals adds a dbname to it to
    // run administrative SQL.
    QByteArray m_connection;

    // A new database for each test, named with the srv_ prefix, so no test sees another's
    // archives.
    QByteArray newDatabase() { return TestCluster::newDatabase(m_connection, "srv_"); }

    static void onDatabase(const QByteArray &connection, const QByteArray &sql)
    {
        QVERIFY(TestCluster::exec(connection, sql));
    }

    // The same operations on the archive "Prova.pro" with its companion, in the home installed.
    static Outcome operate(const QString &folder)
    {
        Outcome o;
        // Prova.pro with 16-byte records and Prova_Extra.pro with 8-byte companions, in the given
        // folder. When a server is installed, the same paths reach the server instead.
        RecordFile f(folder + QStringLiteral("/Prova.pro"), kSize, folder + QStringLiteral("/Prova_Extra.pro"), kExtra);
        f.open();
        // Starting from two records and a torn tail, the first append lands at 3 over the tail,
        // and the second lands at 4.
        o.positions << f.append(rec('c'), rec('z', kExtra).constData());
        o.positions << f.append(rec('d'));
        // Record 1 becomes A with companion y, so the expected 'a' in the next call no longer
        // matches.
        f.overwrite(1, rec('A').constData(), rec('y', kExtra).constData());
        // A card loaded before that overwrite is stale: nothing is written.
        o.stale = f.overwriteIfUnchanged(1, rec('a').constData(), rec('Q').constData())
                  == RecordFile::Outcome::ChangedElsewhere;
        // Record 2 still holds b. Its companion lies past the end of the one-record companion file
        // and is expected as zeros. Both match, so B and x are written.
        o.written = f.overwriteIfUnchanged(2, rec('b').constData(), rec('B').constData(),
                                           QByteArray(kExtra, '\0').constData(), rec('x', kExtra).constData())
                    == RecordFile::Outcome::Written;
        // An empty result appends nothing and returns 0.
        o.positions << f.appendComputed([](qint64) { return QByteArray(); });
        // n is the record count at that moment, 4 here: record 4, all d, is read and appended as
        // all e at position 5.
        o.positions << f.appendComputed([&](qint64 n) {
            char last[kSize];
            f.read(n, last);
            return QByteArray(last, kSize).replace('d', 'e');
        });
        // Every record is listed with its companion; the callback returns true each time.
        f.scanWithCompanion([&](qint64 pos, const char *r, const char *c) {
            o.scanned << QByteArray::number(pos) + ':' + QByteArray(r, kSize) + '/' + QByteArray(c, kExtra);
            return true;
        });
        f.close();
        return o;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_cluster.isValid() && m_folder.isValid());
        // start returns the connection string, or an empty one if the cluster did not come up.
        m_connection = TestCluster::run(QStringLiteral("start"), m_cluster.path()).toUtf8();
        QVERIFY2(!m_connection.isEmpty(), "the test cluster did not start");
        // By default the archives are looked for in the test's own program folder.
        ProgramFolder::setForTests(m_folder.path());
    }

    void cleanupTestCase()
    {
        // The server home is removed before the cluster stops, so no later archive call goes to a
        // stopped server.
        ArchiveHome::install(nullptr);
        ProgramFolder::setForTests(QString());
        TestCluster::run(QStringLiteral("stop"), m_cluster.path());
    }

    void sameBytesAsTheFolder()
    {
        // Two cards, a partial record at the end (a save cut short long ago) and a companion
        // shorter than the archive.
        const QByteArray archive = rec('a') + rec('b') + QByteArray("torn");
        const QByteArray companion = rec('w', kExtra);

        QTemporaryDir folder;
        {
            QFile a(folder.filePath(QStringLiteral("Prova.pro")));
            QVERIFY(a.open(QIODevice::WriteOnly) && a.write(archive) == archive.size());
            QFile c(folder.filePath(QStringLiteral("Prova_Extra.pro")));
            QVERIFY(c.open(QIODevice::WriteOnly) && c.write(companion) == companion.size());
        }
        // The folder run uses its own temporary folder, so the program folder used for the server
        // run stays empty, which is checked at the end.
        ProgramFolder::setForTests(folder.path());
        const Outcome inFolder = operate(folder.path());
        QFile a(folder.filePath(QStringLiteral("Prova.pro"))), c(folder.filePath(QStringLiteral("Prova_Extra.pro")));
        QVERIFY(a.open(QIODevice::ReadOnly) && c.open(QIODevice::ReadOnly));
        const QByteArray folderArchive = a.readAll(), folderCompanion = c.readAll();

        const QByteArray db = newDatabase();
        PgHome::Server server(db);
        QCOMPARE(server.connect(), QString());
        // The server is given the same starting bytes, torn tail and short companion included.
        server.putArchive(QStringLiteral("Prova.pro"), kSize, archive);
        server.putArchive(QStringLiteral("Prova_Extra.pro"), kExtra, companion);
        ProgramFolder::setForTests(m_folder.path());
        ArchiveHome::install(&server);
        const Outcome onServer = operate(m_folder.path());
        ArchiveHome::install(nullptr);

        // As traced in operate(): 3 and 4 after the two records, 0 for the empty computed append,
        // 5 for the copied one.
        QCOMPARE(onServer.positions, (QList<qint64>{3, 4, 0, 5}));
        QCOMPARE(onServer.positions, inFolder.positions);
        QVERIFY(onServer.stale && inFolder.stale);
        QVERIFY(onServer.written && inFolder.written);
        QCOMPARE(onServer.scanned, inFolder.scanned);
        // The server keeps the archive as the very bytes the folder ends with, so it can be
        // written back unchanged.
        QCOMPARE(server.archiveBytes(QStringLiteral("Prova.pro")), folderArchive);
        QCOMPARE(server.archiveBytes(QStringLiteral("Prova_Extra.pro")), folderCompanion);
        // Nothing reached the folder itself.
        QVERIFY(!QFile::exists(m_folder.filePath(QStringLiteral("Prova.pro"))));
    }

    void twoWorkstations()
    {
        const QByteArray db = newDatabase();
        // Two connections to one database act as two workstations.
        PgHome::Server desk(db), office(db);
        QCOMPARE(desk.connect(), QString());
        QCOMPARE(office.connect(), QString());
        const QString path = m_folder.filePath(QStringLiteral("Prova.pro"));
        // Each workstation appends while the other holds the archive in the middle of its own
        // append: positions follow one another, none taken twice.
        ArchiveHome::install(&desk);
        RecordFile f(path, kSize);
        f.open();
        QCOMPARE(f.append(rec('1')), 1);
        // While the desk's append is under way, the office counts the archive. Seeing n, which is
        // 1, shows the office reads only committed records. Any other count returns an empty
        // record, so the append gives position 0 and the next comparison fails.
        const qint64 second = f.appendComputed([&](qint64 n) {
            // The office's save waits for the desk's transaction; here it only reads the past.
            ArchiveHome::install(&office);
            RecordFile other(path, kSize);
            other.openForReading();
            const qint64 seen = other.count();
            // The desk is installed again before returning, so the append finishes on the desk's
            // connection.
            ArchiveHome::install(&desk);
            return seen == n ? rec('2') : QByteArray();
        });
        QCOMPARE(second, 2);
        // The office loaded card 1, the desk changed it meanwhile: the office's save is refused.
        ArchiveHome::install(&office);
        RecordFile o(path, kSize);
        o.open();
        char loaded[kSize];
        // The office's loaded copy is what overwriteIfUnchanged compares against.
        o.read(1, loaded);
        ArchiveHome::install(&desk);
        f.overwrite(1, rec('D').constData());
        ArchiveHome::install(&office);
        // The copy holds record 1's old bytes while the archive now holds D, so nothing is
        // written.
        QCOMPARE(o.overwriteIfUnchanged(1, loaded, rec('O').constData()), RecordFile::Outcome::ChangedElsewhere);
        // An append from the office still takes the next free position.
        QCOMPARE(o.append(rec('3')), 3);
        ArchiveHome::install(nullptr);
        // D shows the refused overwrite left the desk's change in place.
        QCOMPARE(desk.archiveBytes(QStringLiteral("Prova.pro")), rec('D') + rec('2') + rec('3'));
    }

    void serverSwitchedOff()
    {
        const QByteArray db = newDatabase();
        PgHome::Server server(db);
        QCOMPARE(server.connect(), QString());
        ArchiveHome::install(&server);
        const QString path = m_folder.filePath(QStringLiteral("Prova.pro"));
        RecordFile f(path, kSize, m_folder.filePath(QStringLiteral("Prova_Extra.pro")), kExtra);
        f.open();
        QCOMPARE(f.append(rec('1'), rec('e', kExtra).constData()), 1);
        // The server is off when the card is saved: the save is refused, in words.
        TestCluster::run(QStringLiteral("pause"), m_cluster.path());
        bool refused = false;
        // refused stays false if append returns normally, so QVERIFY(refused) fails on a save that
        // slipped through while the server was paused.
        try {
            f.append(rec('2').constData(), rec('f', kExtra).constData());
        } catch (const ArchiveError &e) {
            refused = QString::fromUtf8(e.what()).contains(QStringLiteral("server degli archivi"));
            QVERIFY2(refused, e.what());
        }
        QVERIFY(refused);
        // While it is off, every operation says so.
        QVERIFY_THROWS_EXCEPTION(ArchiveError, f.count());
        TestCluster::run(QStringLiteral("resume"), m_cluster.path());
        // Back on: the program reconnects by itself; the refused card is not there, half or whole,
        // and the next save takes the next position.
        QCOMPARE(f.count(), 1);
        QCOMPARE(f.append(rec('3'), rec('g', kExtra).constData()), 2);
        ArchiveHome::install(nullptr);
        // Neither record 2 nor its companion f appears anywhere: the refused save left nothing
        // behind.
        QCOMPARE(server.archiveBytes(QStringLiteral("Prova.pro")), rec('1') + rec('3'));
        // The companion moves in step with the archive: e for position 1, g for position 2.
        QCOMPARE(server.archiveBytes(QStringLiteral("Prova_Extra.pro")), rec('e', kExtra) + rec('g', kExtra));
    }

    void saveCutMidTransaction()
    {
        // The server goes off inside the transaction (between the count and the insert).
        const QByteArray db = newDatabase();
        PgHome::Server server(db);
        QCOMPARE(server.connect(), QString());
        ArchiveHome::install(&server);
        RecordFile f(m_folder.filePath(QStringLiteral("Prova.pro")), kSize);
        f.open();
        QCOMPARE(f.append(rec('1')), 1);
        // The callback pauses the server after appendComputed has counted, so the rest of the save
        // fails and ArchiveError is thrown.
        QVERIFY_THROWS_EXCEPTION(ArchiveError, f.appendComputed([&](qint64) {
            TestCluster::run(QStringLiteral("pause"), m_cluster.path());
            return rec('2');
        }));
        TestCluster::run(QStringLiteral("resume"), m_cluster.path());
        // n is 1 only if the interrupted save left no record. Otherwise nothing is appended, 0
        // comes back and the comparison fails.
        QCOMPARE(f.appendComputed([](qint64 n) { return n == 1 ? rec('3') : QByteArray(); }), 2);
        ArchiveHome::install(nullptr);
        QCOMPARE(server.archiveBytes(QStringLiteral("Prova.pro")), rec('1') + rec('3'));
    }

    void folderToServerAndBack()
    {
        // A real program folder: guest cards with a damaged one and a torn end, a companion
        // shorter than its archive, bookings, settings, the price list and the password store.
        CommandFolderLike from;
        // Three guest cards of 5844 bytes each, then four stray bytes. The load must report 3
        // records.
        QByteArray clienti = QByteArray(5844, 'C') + QByteArray(5844, '\xff') + QByteArray(5844, '\0') + "torn";
        // One byte of the second card is changed, so it is not all one byte.
        clienti[5844 + 10] = '\x01';
        from.write(QStringLiteral("Clienti.pro"), clienti);
        from.write(QStringLiteral("Clienti_Extra.pro"), QByteArray(1024, 'x'));
        from.write(QStringLiteral("Registro.pro"), QByteArray(740 * 3, 'R'));
        from.write(QStringLiteral("Registro_Extra.pro"), QByteArray(256 * 3, '\0'));
        from.write(QStringLiteral("Struttura.ini"), "[Struttura]\r\nNome=Casa Alba\r\n");
        from.write(QStringLiteral("Prodotti_e_Servizi.lst"), "Colazione\r\nParcheggio\r\n");
        // A file of settings text. It travels with the archives and is compared byte for byte
        // after unloading.
        from.write(QStringLiteral("unins000.dll"), "[Settings]\r\nKey=0A1B\r\n");
        // Never loaded: its name is absent from the load's output, and the file is absent from the
        // unloaded folder.
        from.write(QStringLiteral("Conto.xls"), "an export stays a file");
        // The invoices' files go with their register; a temporary a killed write left does not.
        QVERIFY(QDir(from.dir.path()).mkdir(QStringLiteral("Fatture_Elettroniche")));
        from.write(QStringLiteral("Registro_Fatture.pro"), QByteArray(512, 'F'));
        from.write(QStringLiteral("Fatture_Elettroniche/IT01234567897_00001.xml"), "<FatturaElettronica/>\n");
        from.write(QStringLiteral("Fatture_Elettroniche/IT01234567897_00002.xml.scartato"), "<rotto");
        // A hidden .tmp file; the Hidden flag in the listing below makes sure it did not travel.
        from.write(QStringLiteral("Fatture_Elettroniche/.IT01234567897_00003.xml.tmp"), "<met");
        // The attached files go onto the server too.
        QVERIFY(QDir(from.dir.path()).mkdir(QStringLiteral("Documenti_Allegati")));
        from.write(QStringLiteral("Documenti_Allegati/Passaporto Rossi.pdf"), QByteArray("%PDF\0\xfe", 6));
        const QByteArray db = newDatabase();
        // Writes Archivi.ini, so the copied program reaches this test's database on the cluster.
        from.pointAt(m_cluster.path(), db);

        // The loader runs as a separate process of the program; its exit code and printed lines
        // are checked.
        ProgramRun load = ProgramRun::of(from.program, {QStringLiteral("--carica-server")});
        QCOMPARE(load.exitCode, 0);
        // The four stray bytes are not counted as a record.
        QVERIFY2(load.out.contains(QStringLiteral("Clienti.pro: 3 record")), qPrintable(load.out));
        QVERIFY(!load.out.contains(QStringLiteral("Conto.xls")));
        QVERIFY2(load.out.contains(QStringLiteral("Documenti_Allegati/Passaporto Rossi.pdf: 6 byte")),
                 qPrintable(load.out));
        // A second load never mixes two folders.
        ProgramRun again = ProgramRun::of(from.program, {QStringLiteral("--carica-server")});
        // The database already holds a folder, so a second load stops with exit code 1.
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains(QStringLiteral("non è vuoto")), qPrintable(again.err));

        QTemporaryDir to;
        const QString out = to.filePath(QStringLiteral("scaricati"));
        ProgramRun unload = ProgramRun::of(from.program, {QStringLiteral("--scarica-server"), out});
        QCOMPARE(unload.exitCode, 0);
        // Hidden files are listed too, so the dropped .tmp file would show up here.
        QCOMPARE(QDir(out + QStringLiteral("/Fatture_Elettroniche")).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"IT01234567897_00001.xml", "IT01234567897_00002.xml.scartato"}));
        for (const char *name :
             {"Clienti.pro", "Clienti_Extra.pro", "Registro.pro", "Registro_Extra.pro", "Registro_Fatture.pro",
              "Struttura.ini", "Prodotti_e_Servizi.lst", "unins000.dll", "Fatture_Elettroniche/IT01234567897_00001.xml",
              "Fatture_Elettroniche/IT01234567897_00002.xml.scartato", "Documenti_Allegati/Passaporto Rossi.pdf"}) {
            QFile f(out + u'/' + QLatin1String(name));
            QVERIFY2(f.open(QIODevice::ReadOnly), name);
            // from.read returns each file as written, so the unloaded Clienti.pro must bring back
            // its four stray bytes as well.
            QVERIFY2(f.readAll() == from.read(QString::fromLatin1(name)), name);
        }
        QVERIFY(!QFile::exists(out + QStringLiteral("/Conto.xls")));
        // Written back, the folder refuses to be written over.
        ProgramRun twice = ProgramRun::of(from.program, {QStringLiteral("--scarica-server"), out});
        // Unloading into a folder that already exists fails with exit code 2.
        QCOMPARE(twice.exitCode, 2);
    }

    void commitWhoseReplyIsLost_data()
    {
        // The cut is carried as an int and cast back to CutProxy::Cut.
        QTest::addColumn<int>("cut");
        // false makes the proxy refuse every connection after the cut, so the program cannot ask
        // the server how the save ended.
        QTest::addColumn<bool>("reconnects");
        // Empty when the save must succeed; otherwise a phrase the error text must contain.
        QTest::addColumn<QString>("told");
        // How many records the server holds afterwards, read on a direct connection.
        QTest::addColumn<qint64>("count");
        // The server kept it: the save is a save, not a failure to be done again.
        QTest::newRow("reply lost") << int(CutProxy::Cut::ReplyToCommit) << true << QString() << qint64(2);
        // The COMMIT never reached it: the old session is ended and the save refused for certain.
        QTest::newRow("commit lost") << int(CutProxy::Cut::BeforeCommit) << true
                                     << "l'operazione non è stata registrata" << qint64(1);
        // No way to ask: the operator is told it is not known.
        QTest::newRow("server unreachable after")
            << int(CutProxy::Cut::ReplyToCommit) << false << "non si sa se è stata registrata" << qint64(2);
    }

    void commitWhoseReplyIsLost()
    {
        QFETCH(int, cut);
        QFETCH(bool, reconnects);
        QFETCH(QString, told);
        QFETCH(qint64, count);
        const QByteArray db = newDatabase();
        // The host in the cluster's connection string is its socket directory. The proxy joins it
        // with PostgreSQL's socket file name for port 5432.
        const QByteArray host = db.mid(db.indexOf("host=") + 5).split(' ').first();
        CutProxy net(host + "/.s.PGSQL.5432");
        // Everything after dbname= is taken as the name, so dbname must come last in the string.
        PgHome::Server server(net.connection(db.mid(db.indexOf("dbname=") + 7)));
        QCOMPARE(server.connect(), QString());
        auto store = server.archive(QStringLiteral("Prova.pro"), kSize, QStringLiteral("Prova_Extra.pro"), kExtra);
        // The first append passes through the unarmed proxy and lands at 1.
        QCOMPARE(store->append([](qint64) { return std::pair{rec('a'), rec('x', kExtra)}; }), qint64(1));

        // The armed cut hits the next COMMIT, the one of the second append.
        net.arm(CutProxy::Cut(cut));
        net.refuse(!reconnects);
        QString error;
        qint64 position = 0;
        try {
            position = store->append([](qint64) { return std::pair{rec('b'), rec('y', kExtra)}; });
        } catch (const ArchiveError &e) {
            error = QString::fromStdString(e.what());
        }
        QVERIFY(net.cut());
        if (told.isEmpty()) {
            QCOMPARE(error, QString());
            QCOMPARE(position, qint64(2));
        } else {
            QVERIFY2(error.contains(told), qPrintable(error));
        }
        // What the server holds, read on a connection of its own.
        PgHome::Server other(db);
        QCOMPARE(other.connect(), QString());
        auto check = other.archive(QStringLiteral("Prova.pro"), kSize, QStringLiteral("Prova_Extra.pro"), kExtra);
        QCOMPARE(check->count(), count);
        char companion[kExtra];
        // The companion at the last position is y if the second save reached the server and x if
        // only the first did. This shows a record and its companion are kept or lost together.
        check->readCompanion(count, companion);
        QCOMPARE(QByteArray(companion, kExtra), rec(count == 2 ? 'y' : 'x', kExtra));
    }

    void listsNarrowedOnTheServer_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("keys"); // surname, name
        QTest::newRow("surname, any case and accent") << "guests" << QStringList{"rossi", ""};
        QTest::newRow("surname inside") << "guests" << QStringList{"OSS", ""};
        QTest::newRow("surname typed without its apostrophe") << "guests" << QStringList{"dellosso", ""};
        QTest::newRow("surname typed with an apostrophe") << "guests" << QStringList{"l'oss", ""};
        QTest::newRow("surname and name") << "guests" << QStringList{"ross", "mar"};
        // A blank typed as the surname key.
        QTest::newRow("blanks as surname") << "guests" << QStringList{" ", "mar"};
        QTest::newRow("nothing typed") << "guests" << QStringList{"", ""};
        QTest::newRow("bookings by surname") << "bookings" << QStringList{"bianc", ""};
        QTest::newRow("every booking") << "bookings" << QStringList{"", ""};
        // Empty keys: the daily lists take no filters, only today's date.
        QTest::newRow("arrivals today") << "arrivals" << QStringList{};
        QTest::newRow("departures today") << "departures" << QStringList{};
        QTest::newRow("arrivals from tomorrow") << "future" << QStringList{};
    }

    void listsNarrowedOnTheServer()
    {
        // Guests and bookings whose surnames, dates and cancellations differ in the ways the lists
        // test them: the server's typed columns must never leave out a line the folder shows.
        QFETCH(QString, list);
        QFETCH(QStringList, keys);
        namespace C = ClienteField;
        namespace V = VisitaField;
        QByteArray guests, bookings;
        // Surnames that differ by case, accent, blanks and apostrophe, plus an empty one, so any
        // narrowing that dropped a matching line would show.
        const QStringList surnames{"Rossi", "ROSSÌ", "Dell'Osso", "Bianchi", "Rossini", "  rossi  ", ""};
        const QStringList names{"Mario", "Marta", "Anna", "Marco", "Luca", "Maria", "Ugo"};
        // Arrivals with a leading blank, a day that does not exist, and an empty one, beside valid
        // dates around today, 13/12/2026.
        const QStringList arrivals{"13/12/2026", "13/12/2026", " 13/12/2026", "14/12/2026",
                                   "31/02/2026", "",           "12/12/2026"};
        const QStringList departures{"15/12/2026", "13/12/2026", "20/12/2026", "13/12/2026",
                                     "13/12/2026", "13/12/2026", "13/12/2026"};
        for (int i = 0; i < int(surnames.size()); ++i) {
            TCliente c;
            c.set(C::Cognome, surnames[i]);
            c.set(C::Nome, names[i]);
            // Every field of the lines filled, and one beside them: a server that sends only the
            // lines' fields must send all of them, in their places.
            c.set(C::Cellulare, QStringLiteral("333 12345%1").arg(i));
            c.set(C::CodFisc, QStringLiteral("RSSMRA80A01H50%1U").arg(i));
            c.set(C::Note, QStringLiteral("nota è %1").arg(i));
            c.set(C::Questioni, QStringLiteral("non nelle righe"));
            guests += QByteArray(c.bytes.data(), TCliente::Size);
            TVisita v;
            v.set(V::Cognome, surnames[i]);
            v.set(V::Nome, names[i]);
            v.set(V::Cellulare, QStringLiteral("347 00%1").arg(i));
            v.set(V::Camera, QStringLiteral("Camera %1").arg(i + 101));
            v.set(V::Giorni, QString::number(i + 1));
            v.set(V::DataEnt, arrivals[i]);
            v.set(V::DataUsc, departures[i]);
            // Index 3, Bianchi, is the only cancelled booking.
            v.set(V::Disdetta, i == 3 ? QStringLiteral("Sì") : QStringLiteral("No"));
            bookings += QByteArray(v.bytes.data(), TVisita::Size);
        }
        const QDate today(2026, 12, 13);
        RecordList::SearchFilters filters;
        // Only the guest and booking lists get keys; an empty key list adds no filter.
        if (!keys.isEmpty()) {
            filters.add(list == u"guests" ? C::Cognome : V::Cognome, keys[0]);
            filters.add(list == u"guests" ? C::Nome : V::Nome, keys[1]);
        }
        // A lambda called once for each home, so each source is built with the program folder in
        // force at that moment.
        const auto source = [&] {
            if (list == u"guests")
                return GuestSearch::searchSource(filters);
            if (list == u"bookings")
                return BookingSearch::source(filters);
            return DailyLists::source(list == u"arrivals"     ? DailyLists::Kind::ArrivalsToday
                                      : list == u"departures" ? DailyLists::Kind::DeparturesToday
                                                              : DailyLists::Kind::FutureArrivals,
                                      today);
        };
        QTemporaryDir folder;
        // The folder run reads the two files written just below.
        ProgramFolder::setForTests(folder.path());
        for (const auto &[name, bytes] :
             {std::pair(QStringLiteral("Clienti.pro"), guests), std::pair(QStringLiteral("Registro.pro"), bookings)}) {
            QFile f(folder.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        }
        const RecordList::Gathered inFolder = RecordList::gather(source());

        PgHome::Server server(newDatabase());
        QCOMPARE(server.connect(), QString());
        server.putArchive(QStringLiteral("Clienti.pro"), TCliente::Size, guests);
        server.putArchive(QStringLiteral("Registro.pro"), TVisita::Size, bookings);
        ProgramFolder::setForTests(m_folder.path());
        ArchiveHome::install(&server);
        // Built after the server is installed, so its path and narrowing are the server's.
        const RecordList::Source onServer = source();
        const RecordList::Gathered fromServer = RecordList::gather(onServer);
        // What the server sent: only the rows its typed columns let through.
        int sent = 0;
        RecordFile f(onServer.path, onServer.recordSize);
        f.openForReading();
        // Scanning with the source's narrowing counts the rows the server actually sends; the
        // callback always returns true.
        f.scan([&](qint64, const char *) { return ++sent > 0; }, onServer.narrowing);
        ArchiveHome::install(nullptr);

        QVERIFY(fromServer.complete && inFolder.complete);
        // The lines must equal the folder's exactly, narrowed or not.
        QCOMPARE(fromServer.lines, inFolder.lines);
        // Where the server narrowed, it sent fewer than the seven rows. The list of future
        // arrivals is left out of this count.
        if (!onServer.narrowing.isEmpty() && list != u"future")
            QVERIFY2(sent < int(surnames.size()), qPrintable(QString::number(sent)));
    }

    void istatMonthNarrowed()
    {
        // The month's stays by either date, a stay round the whole month, one leaving on its
        // first day, and wrong ones written in it (a date that is no day, dates the wrong way
        // round across months): the server sends what the month's count and its list need.
        namespace V = VisitaField;
        // Ten stays: inside December, crossing either end of it, spanning the whole month, leaving
        // on 01/12, with a day that does not exist, with dates reversed, outside the month, and
        // empty.
        const QList<std::pair<const char *, const char *>> stays{
            {"05/12/2026", "08/12/2026"}, {"28/11/2026", "02/12/2026"}, {"20/11/2026", "05/01/2027"},
            {"30/11/2026", "01/12/2026"}, {"31/02/2026", "03/12/2026"}, {"05/12/2026", "20/11/2026"},
            {"10/10/2026", "12/10/2026"}, {"02/01/2027", "04/01/2027"}, {"", ""},
            {"30/12/2026", "01/01/2027"}};
        QByteArray bookings;
        int i = 0;
        for (const auto &[in, out] : stays) {
            TVisita v;
            v.set(V::Cognome, QStringLiteral("Ospite%1").arg(++i));
            v.set(V::DataEnt, QString::fromLatin1(in));
            v.set(V::DataUsc, QString::fromLatin1(out));
            v.set(V::Disdetta, QStringLiteral("No"));
            bookings += QByteArray(v.bytes.data(), TVisita::Size);
        }
        // Lists the positions counted as guests, then those left out, so both membership and order
        // are compared.
        const auto summary = [](const Istat::Month &m) {
            QStringList out;
            for (const Istat::Guest &g : m.guests)
                out << QStringLiteral("ospite %1").arg(g.position);
            for (const Istat::Named &n : m.leftOut)
                out << QStringLiteral("escluso %1").arg(n.position);
            return out;
        };
        QTemporaryDir folder;
        QFile f(folder.filePath(QStringLiteral("Registro.pro")));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bookings) == bookings.size());
        f.close();
        const QStringList inFolder = summary(Istat::read(f.fileName(), QString(), 2026, 12));
        // Booking 6, whose dates run the wrong way across months, must be among those left out,
        // and so on the server as well.
        QVERIFY(inFolder.contains(QStringLiteral("escluso 6")));

        PgHome::Server server(newDatabase());
        QCOMPARE(server.connect(), QString());
        server.putArchive(QStringLiteral("Registro.pro"), TVisita::Size, bookings);
        ArchiveHome::install(&server);
        const QStringList onServer =
            summary(Istat::read(m_folder.filePath(QStringLiteral("Registro.pro")), QString(), 2026, 12));
        ArchiveHome::install(nullptr);
        QCOMPARE(onServer, inFolder);
    }

    void documentsOnTheShare()
    {
        // With the archives on the server, the documents' folders are the share's, for every
        // workstation; a share that is not there stops the start rather than keep them locally.
        QTemporaryDir share;
        const QByteArray db = newDatabase();
        const QString dbName = QString::fromUtf8(db.mid(db.indexOf("dbname=") + 7));
        // Rewrites Archivi.ini to point at the test database, with Cartelle naming the documents'
        // folder.
        const auto pointAt = [&](const QString &folders) {
            QFile ini(m_folder.filePath(QStringLiteral("Archivi.ini")));
            QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ini.write(QStringLiteral("[Archivi]\r\nModo=postgresql\r\nHost=%1\r\nDatabase=%2\r\nUtente=lunaresca\r\n"
                                     "Cartelle=%3\r\n")
                          .arg(m_cluster.path(), dbName, folders)
                          .toUtf8());
        };
        pointAt(share.path());
        // setUp returns an empty string when the server and the share are both ready.
        QCOMPARE(Archivi::setUp(), QString());
        QCOMPARE(Allegati::guestFolderPath(QStringLiteral("7")), share.path() + QStringLiteral("/Cliente_7"));
        QCOMPARE(Receipts::folder(), share.path() + QStringLiteral("/Ricevute_Alloggiati"));
        // The attached files are the server's: kept whole, opened from a copy, removed there.
        QTemporaryDir chosen;
        const QString scan = chosen.filePath(QStringLiteral("Carta identità.jpg"));
        // The content includes a zero and a high byte, so the round trip checks raw bytes.
        QVERIFY(SafeFile::writeWhole(scan, QByteArray("scansione\0\xff", 11)));
        QVERIFY(Allegati::prepare());
        QCOMPARE(Allegati::copyIn(scan, QStringLiteral("Carta identità.jpg")), Allegati::Copy::Copied);
        QVERIFY(Allegati::exists(QStringLiteral("Carta identità.jpg")));
        // Only the exact name exists; a prefix of it does not.
        QVERIFY(!Allegati::exists(QStringLiteral("Carta")));
        QString why;
        const QString copy = Allegati::openable(QStringLiteral("Carta identità.jpg"), &why);
        QVERIFY2(!copy.isEmpty(), qPrintable(why));
        // The copy to open lies neither in the share nor in the program folder.
        QVERIFY(!copy.startsWith(share.path()) && !copy.startsWith(m_folder.path()));
        QFile opened(copy);
        QVERIFY(opened.open(QIODevice::ReadOnly));
        QCOMPARE(opened.readAll(), QByteArray("scansione\0\xff", 11));
        QVERIFY(Allegati::openable(QStringLiteral("manca.pdf"), &why).isEmpty());
        QCOMPARE(why, QStringLiteral("il file non c'è sul server"));
        QVERIFY(Allegati::remove(QStringLiteral("Carta identità.jpg")));
        QVERIFY(!Allegati::exists(QStringLiteral("Carta identità.jpg")));
        QVERIFY(!QFileInfo::exists(share.filePath(QStringLiteral("Documenti_Allegati"))));
        // The attachment lived on the server: neither folder gained a Documenti_Allegati
        // directory.
        QVERIFY(!QFileInfo::exists(m_folder.filePath(QStringLiteral("Documenti_Allegati"))));
        Archivi::tearDown();
        // After tearDown, attachments go back to the program folder.
        QCOMPARE(Allegati::folderPath(), m_folder.filePath(QStringLiteral("Documenti_Allegati/")));
        pointAt(share.filePath(QStringLiteral("manca")));
        // A share that does not exist makes setUp return a message naming the Cartelle= key, and
        // no server is installed.
        QVERIFY(Archivi::setUp().contains(QStringLiteral("Cartelle=")));
        QVERIFY(!ArchiveHome::server());
        Archivi::tearDown();
        QFile::remove(m_folder.filePath(QStringLiteral("Archivi.ini")));
    }

    void startRefusals_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("database");
        // false points the program at a subfolder of the cluster's directory, where there is no
        // server socket.
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << "cassa"
                                        << "sbagliata"
                                        << "" << true << "ha rifiutato l'accesso";
        QTest::newRow("no password") << "cassa"
                                     << ""
                                     << "" << true << "chiede la password";
        QTest::newRow("database missing") << "lunaresca"
                                          << ""
                                          << "manca" << true << "non esiste";
        QTest::newRow("server off") << "lunaresca"
                                    << ""
                                    << "" << false << "non è raggiungibile";
        QTest::newRow("newer schema") << "lunaresca"
                                      << ""
                                      << "nuovo" << true << "versione più recente";
    }

    void startRefusals()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, database);
        QFETCH(bool, reachable);
        QFETCH(QString, message);
        QByteArray db = newDatabase();
        if (database == u"nuovo") {
            // One connection creates the program's schema first; then a row with version 99 is
            // added.
            PgHome::Server s(db);
            QCOMPARE(s.connect(), QString());
            onDatabase(db, "INSERT INTO lunaresca_schema VALUES (99)");
        }
        CommandFolderLike folder;
        folder.write(QStringLiteral("Registro.pro"), QByteArray());
        const QString dbName = QString::fromUtf8(db.mid(db.indexOf("dbname=") + 7));
        // A structure's own role owns its database (and so the schema the program creates there).
        if (user == u"cassa")
            onDatabase(m_connection + " dbname=postgres", ("ALTER DATABASE " + dbName + " OWNER TO cassa").toUtf8());
        // An unreachable server is reached through a directory holding no socket. "manca" names a
        // database that does not exist.
        folder.pointAt(reachable ? m_cluster.path() : m_cluster.path() + QStringLiteral("/altrove"),
                       database == u"manca" ? QByteArray("dbname=manca") : "dbname=" + dbName.toUtf8(), user);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // No inherited password: only the row's password, if it has one, reaches libpq.
        env.remove(QStringLiteral("PGPASSWORD"));
        if (!password.isEmpty())
            env.insert(QStringLiteral("PGPASSWORD"), password);
        // PGPASSFILE names a file that does not exist, so no stored password file is read.
        env.insert(QStringLiteral("PGPASSFILE"), folder.dir.filePath(QStringLiteral("nessuno")));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(folder.program, {QStringLiteral("--istat"), QStringLiteral("12/2026")});
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // Each refusal stops the program at start with exit code 2, and the row's phrase appears
        // on stderr.
        QCOMPARE(p.exitCode(), 2);
        QVERIFY2(err.contains(message), qPrintable(err));
        // The right password opens the same server.
        if (password == u"sbagliata") {
            env.insert(QStringLiteral("PGPASSWORD"), QStringLiteral("giusta"));
            p.setProcessEnvironment(env);
            p.start(folder.program, {QStringLiteral("--istat"), QStringLiteral("12/2026")});
            QVERIFY(p.waitForFinished(60000));
            const QString now = QString::fromUtf8(p.readAllStandardError());
            // With the right password the error no longer mentions the archives' server.
            QVERIFY2(!now.contains(QStringLiteral("server degli archivi")), qPrintable(now));
        }
    }

private:
    // A program folder of its own: a copy of the program, the files the test writes, and
    // Archivi.ini pointing at the test cluster.
    struct CommandFolderLike {
        // Deleted with the object, including the program copy and every file written into it.
        QTemporaryDir dir;
        QString program = dir.filePath(QStringLiteral("lunaresca"));
        // The program under test is copied in, so each folder has its own copy beside its
        // Archivi.ini.
        CommandFolderLike() { QFile::copy(QStringLiteral(LUNARESCA_PROGRAM), program); }
        void write(const QString &name, const QByteArray &bytes) const
        {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        }
        QByteArray read(const QString &name) const
        {
            QFile f(dir.filePath(name));
            // Empty for a file that cannot be opened.
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }
        void pointAt(const QString &host, const QByteArray &connection,
                     const QString &user = QStringLiteral("lunaresca"))
        {
            // The database name is everything after dbname=.
            const QString db = QString::fromUtf8(connection.mid(connection.indexOf("dbname=") + 7));
            // Host is the directory passed in, with port 5432 and SSL turned off; the user
            // defaults to lunaresca.
            write(QStringLiteral("Archivi.ini"),
                  QStringLiteral("[Archivi]\r\nModo=postgresql\r\nHost=%1\r\nPorta=5432\r\n"
                                 "Database=%2\r\nUtente=%3\r\nSSL=disable\r\n")
                      .arg(host, db, user)
                      .toUtf8());
        }
    };
};

QTEST_GUILESS_MAIN(TestServerHome)
#include "tst_server_home.moc"
