// Invoices issued by several workstations of one server: every number once, in order, each with
// its file; a server switched off in the middle of an issue keeps neither number nor file.
// Runs only against the test cluster (LUNARESCA_TEST_SERVER).
#include "InvoiceRecords.h"
#include "base/ArchiveHome.h"
#include "base/RecordFile.h"
#include "compliance/InvoiceRegister.h"
#include "compliance/Invoicing.h"
#include "server/PgHome.h"
#include "support/TestCluster.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace InvoiceRecords;

class TestInvoiceServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void workstationsIssueAtOnce();
    void serverSwitchedOffMidIssue_data();
    void serverSwitchedOffMidIssue();
    void workstationKilledMidIssue_data() { serverSwitchedOffMidIssue_data(); }
    void workstationKilledMidIssue();

private:
    // A cluster of this test's own for switching off: the shared one serves other tests meanwhile.
    QTemporaryDir m_cluster{QStringLiteral("/tmp/lunaresca-inv-XXXXXX")};
    QByteArray m_own;
};

namespace {

const QDate kDay(2026, 3, 4);

// The structure and `cards` guest cards with the same bill.
void prepare(TempProgramFolder &dir, int cards)
{
    QVERIFY(Structure::save(dir.file(QStringLiteral("Struttura.ini")), hotel()));
    const auto [card, extra] = bill();
    QByteArray all, extras;
    for (int i = 0; i < cards; ++i) {
        all.append(card.bytes.data(), TCliente::Size);
        extras.append(extra.bytes.data(), TClienteExtra::Size);
    }
    dir.write(QStringLiteral("Clienti.pro"), all);
    dir.write(QStringLiteral("Clienti_Extra.pro"), extras);
}

// The folder of the test cluster: its socket's directory, as the connection string names it.
QString clusterFolder()
{
    static const QRegularExpression host(QStringLiteral("host=(\\S+)"));
    return host.match(QString::fromUtf8(qgetenv("LUNARESCA_TEST_SERVER"))).captured(1);
}

// Runs the test cluster's script; what it printed, or nothing when it failed.
std::optional<QByteArray> script(const QString &command, const QString &folder)
{
    const QString out = TestCluster::run(command, folder);
    return out.isEmpty() ? std::nullopt : std::optional<QByteArray>(out.toUtf8());
}

bool cluster(const QString &command) { return script(command, clusterFolder()).has_value(); }

// The tests' server is another one while it lives.
class ServerSwap {
public:
    explicit ServerSwap(const QByteArray &connection) : m_before(qgetenv("LUNARESCA_TEST_SERVER"))
    {
        qputenv("LUNARESCA_TEST_SERVER", connection);
    }
    ~ServerSwap() { qputenv("LUNARESCA_TEST_SERVER", m_before); }
    ServerSwap(const ServerSwap &) = delete;
    ServerSwap &operator=(const ServerSwap &) = delete;

private:
    QByteArray m_before;
};

Invoicing::Step g_offAt = Invoicing::Step::Reserved;
bool g_switchedOff = false;

void switchOff(Invoicing::Step s)
{
    if (s == g_offAt && !g_switchedOff)
        g_switchedOff = cluster(QStringLiteral("pause"));
}

void killed(Invoicing::Step s)
{
    if (s == g_offAt)
        ::raise(SIGKILL);
}

} // namespace

void TestInvoiceServer::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("LUNARESCA_TEST_SERVER"))
        return;
    QVERIFY(m_cluster.isValid());
    m_own = script(QStringLiteral("start"), m_cluster.path()).value_or(QByteArray());
    QVERIFY2(!m_own.isEmpty(), "the test's own cluster did not start");
}

void TestInvoiceServer::cleanupTestCase()
{
    if (!m_own.isEmpty())
        script(QStringLiteral("stop"), m_cluster.path());
}

void TestInvoiceServer::init()
{
    if (qEnvironmentVariableIsEmpty("LUNARESCA_TEST_SERVER"))
        QSKIP("riguarda il server degli archivi: LUNARESCA_TEST_SERVER non è impostata");
}

// Each workstation is a process with its own connection, started together: the register's row
// on the server orders them, so the numbers are 1..N with no gap and no twin, and each record
// names a file the server holds with the fingerprint it registered.
void TestInvoiceServer::workstationsIssueAtOnce()
{
    constexpr int kStations = 3, kEach = 6;
    TempProgramFolder dir;
    prepare(dir, kStations);
    int go[2];
    QVERIFY(::pipe(go) == 0);
    QList<pid_t> children;
    for (int station = 1; station <= kStations; ++station) {
        const pid_t pid = ::fork();
        QVERIFY(pid >= 0);
        if (pid == 0) {
            ::close(go[1]);
            PgHome::Server own(dir.connection());
            if (!own.connect().isEmpty())
                ::_exit(3);
            ArchiveHome::install(&own);
            char start;
            if (::read(go[0], &start, 1) != 1)
                ::_exit(4);
            int issued = 0;
            for (int i = 0; i < kEach; ++i)
                issued += Invoicing::issue(station, kDay, kDay).kind == Invoicing::Outcome::Kind::Issued;
            ArchiveHome::install(nullptr);
            ::_exit(issued == kEach ? 0 : 1);
        }
        children << pid;
    }
    ::close(go[0]);
    QCOMPARE(::write(go[1], "gogogo", kStations), ssize_t(kStations));
    ::close(go[1]);
    for (const pid_t pid : children) {
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    const QList<InvoiceRegister::Entry> reg = InvoiceRegister::read(InvoiceRegister::path());
    QCOMPARE(reg.size(), kStations * kEach);
    QSet<QString> files;
    QList<int> perCard(kStations + 1, 0);
    for (int i = 0; i < reg.size(); ++i) {
        const InvoiceRegister::Entry &e = reg[i];
        QCOMPARE(e.number, QStringLiteral("%1/2026").arg(i + 1));
        QCOMPARE(e.state, QStringLiteral("E"));
        QCOMPARE(e.file, QStringLiteral("IT01234567897_%1.xml").arg(i + 1, 5, 10, QLatin1Char('0')));
        const QByteArray xml = dir.read(QStringLiteral("Fatture_Elettroniche/") + e.file);
        QCOMPARE(InvoiceRegister::fingerprint(xml), e.fingerprint);
        QVERIFY(xml.contains(QStringLiteral("<Numero>%1/2026</Numero>").arg(i + 1).toUtf8()));
        files << e.file;
        ++perCard[e.card.toInt()];
    }
    const QStringList kept = dir.list(QStringLiteral("Fatture_Elettroniche"));
    QCOMPARE(kept.size(), reg.size());
    QCOMPARE(QSet<QString>(kept.begin(), kept.end()), files);
    for (int card = 1; card <= kStations; ++card)
        QCOMPARE(perCard[card], kEach);
    // Nothing was written into the program's folder.
    QVERIFY(!QFileInfo::exists(dir.file(QStringLiteral("Fatture_Elettroniche"))));
    QVERIFY(!QFileInfo::exists(dir.file(QStringLiteral("Registro_Fatture.lck"))));
}

void TestInvoiceServer::serverSwitchedOffMidIssue_data()
{
    QTest::addColumn<int>("at");
    QTest::newRow("number taken") << int(Invoicing::Step::Reserved);
    QTest::newRow("file written") << int(Invoicing::Step::Written);
}

// The server goes off after the record, or after the file, but before the transaction ends:
// the issue fails in words, and once the server is back neither the number nor the file is
// there, and the next issue takes that number.
void TestInvoiceServer::serverSwitchedOffMidIssue()
{
    QFETCH(int, at);
    const ServerSwap own(m_own);
    TempProgramFolder dir;
    prepare(dir, 2);
    QCOMPARE(Invoicing::issue(1, kDay, kDay).kind, Invoicing::Outcome::Kind::Issued);
    const QByteArray registerBefore = dir.read(QStringLiteral("Registro_Fatture.pro"));

    g_offAt = Invoicing::Step(at);
    g_switchedOff = false;
    Invoicing::setStepHook(switchOff);
    const Invoicing::Outcome cut = Invoicing::issue(2, kDay, kDay);
    Invoicing::setStepHook(nullptr);
    const bool resumed = cluster(QStringLiteral("resume"));
    QVERIFY(g_switchedOff);
    QVERIFY(resumed);
    QCOMPARE(cut.kind, Invoicing::Outcome::Kind::Failed);
    QVERIFY2(cut.error.contains(QStringLiteral("nessuna fattura è stata emessa")), qPrintable(cut.error));

    QCOMPARE(dir.read(QStringLiteral("Registro_Fatture.pro")), registerBefore);
    QCOMPARE(dir.list(QStringLiteral("Fatture_Elettroniche")), QStringList{QStringLiteral("IT01234567897_00001.xml")});
    QCOMPARE(Invoicing::recover(), QStringList());

    const Invoicing::Outcome next = Invoicing::issue(2, kDay, kDay);
    QCOMPARE(next.kind, Invoicing::Outcome::Kind::Issued);
    QCOMPARE(next.document.number, QStringLiteral("2/2026"));
    QCOMPARE(next.file, QStringLiteral("IT01234567897_00002.xml"));
    const QList<InvoiceRegister::Entry> reg = InvoiceRegister::read(InvoiceRegister::path());
    QCOMPARE(reg.size(), 2);
    QCOMPARE(reg[1].fingerprint,
             InvoiceRegister::fingerprint(dir.read(QStringLiteral("Fatture_Elettroniche/") + next.file)));
}

// A workstation killed after the record, or after the file, before its transaction ends: the
// server drops what the connection had begun, and the other workstations go on from the number
// before it.
void TestInvoiceServer::workstationKilledMidIssue()
{
    QFETCH(int, at);
    TempProgramFolder dir;
    prepare(dir, 2);
    QCOMPARE(Invoicing::issue(1, kDay, kDay).kind, Invoicing::Outcome::Kind::Issued);
    const QByteArray registerBefore = dir.read(QStringLiteral("Registro_Fatture.pro"));
    const pid_t pid = ::fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
        PgHome::Server own(dir.connection());
        if (!own.connect().isEmpty())
            ::_exit(3);
        ArchiveHome::install(&own);
        g_offAt = Invoicing::Step(at);
        Invoicing::setStepHook(killed);
        Invoicing::issue(2, kDay, kDay);
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    QCOMPARE(dir.read(QStringLiteral("Registro_Fatture.pro")), registerBefore);
    QCOMPARE(dir.list(QStringLiteral("Fatture_Elettroniche")), QStringList{QStringLiteral("IT01234567897_00001.xml")});
    const Invoicing::Outcome next = Invoicing::issue(2, kDay, kDay);
    QCOMPARE(next.kind, Invoicing::Outcome::Kind::Issued);
    QCOMPARE(next.document.number, QStringLiteral("2/2026"));
    QCOMPARE(next.file, QStringLiteral("IT01234567897_00002.xml"));
    QCOMPARE(next.notices, QStringList());
}

QTEST_MAIN(TestInvoiceServer)
#include "tst_invoice_server.moc"
