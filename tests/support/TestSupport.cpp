/*
 * Implements the shared test fixtures. The recorders install hooks into Msg and TMisc for their
 * lifetime and clear them in their destructors. TempProgramFolder points ProgramFolder at a
 * temporary directory. With LUNARESCA_TEST_SERVER set, it also creates a database, connects a
 * PgHome::Server to it and installs that server in ArchiveHome. Its file methods then send names
 * that `kept` accepts to the server and all other names to disk.
 */
#include "support/TestSupport.h"
#include "support/TestCluster.h"

#include "base/ArchiveHome.h"
#include "base/RecordFile.h"
#include "care/HomeFiles.h"
#include "server/PgHome.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <QWidget>

MessageRecorder::MessageRecorder()
{
    Msg::setHook([this](Msg::Kind k, const QString &t) {
        messages.append({k, t});
        // Questions take the queued answers in order; once the queue is empty, each one answers
        // true.
        return answers.isEmpty() ? true : answers.takeFirst();
    });
    Msg::setAnswerHook([this](const QString &t) {
        messages.append({Msg::Kind::YesNoCancel, t});
        // Once `choices` runs out, every three-way question gets No.
        return choices.isEmpty() ? Msg::Answer::No : choices.takeFirst();
    });
}

MessageRecorder::~MessageRecorder()
{
    Msg::setHook(nullptr);
    Msg::setAnswerHook(nullptr);
}

ShellRecorder::ShellRecorder()
{
    TMisc::setHook([this](const QString &t) { targets.append(t); });
}

ShellRecorder::~ShellRecorder() { TMisc::setHook(nullptr); }

namespace {

QByteArray testServer() { return qgetenv("LUNARESCA_TEST_SERVER"); }

// The names the server stores: whole files, archives (a nonzero archive size) and folder files;
// every other name stays on disk even in server mode.
bool kept(const QString &name)
{
    return HomeFiles::isWholeFile(name) || HomeFiles::archiveSize(name) > 0 || HomeFiles::isFolderFile(name);
}

} // namespace

TempProgramFolder::TempProgramFolder()
{
    if (!m_dir.isValid())
        QTest::qFail(qPrintable(QStringLiteral("no temporary program folder: ") + m_dir.errorString()), __FILE__,
                     __LINE__);
    ProgramFolder::setForTests(m_dir.path());
    // Folder mode: `m_server` stays null, so every method below falls back to the directory.
    if (testServer().isEmpty())
        return;
    m_database = "prova_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    if (!TestCluster::exec(testServer() + " dbname=postgres", "CREATE DATABASE " + m_database))
        qFatal("the test cluster gives no database");
    m_server = std::make_unique<PgHome::Server>(testServer() + " dbname=" + m_database);
    if (const QString why = m_server->connect(); !why.isEmpty())
        qFatal("%s", qPrintable(why));
    // From here on, the program's archive code reads and writes this database.
    ArchiveHome::install(m_server.get());
}

TempProgramFolder::~TempProgramFolder()
{
    ProgramFolder::setForTests(QString());
    if (!m_server)
        return;
    // ArchiveHome is cleared before the server is destroyed, so it never holds a freed object.
    // FORCE drops the database even while other sessions, such as a second workstation's
    // connection, are still open.
    ArchiveHome::install(nullptr);
    m_server.reset();
    TestCluster::exec(testServer() + " dbname=postgres", "DROP DATABASE " + m_database + " WITH (FORCE)");
}

QByteArray TempProgramFolder::connection() const
{
    return m_server ? testServer() + " dbname=" + m_database : QByteArray();
}

QStringList TempProgramFolder::list(const QString &folder) const
{
    if (!m_server)
        return QDir(file(folder)).entryList(QDir::Files, QDir::Name);
    QStringList out;
    // The server lists full names under the prefix, e.g. "Fatture_Elettroniche/a.xml", and the
    // folder part is cut to leave "a.xml".
    for (const QString &n : m_server->fileNames(folder + u'/'))
        out << n.mid(folder.size() + 1);
    return out;
}

bool TempProgramFolder::exists(const QString &name) const
{
    if (!m_server || !kept(name))
        return QFile::exists(file(name));
    bool found = false;
    m_server->readFile(name, nullptr, &found);
    return found;
}

void TempProgramFolder::remove(const QString &name) const
{
    QString why;
    // Only kept names with no archive size are removed on the server. Archives and unkept names go
    // through QFile::remove, and in that case `why` stays empty.
    const bool removed = m_server && kept(name) && HomeFiles::archiveSize(name) == 0 ? m_server->removeFile(name, &why)
                                                                                     : QFile::remove(file(name));
    if (!removed)
        QTest::qFail(qPrintable(QStringLiteral("cannot remove ") + name + QStringLiteral(": ") + why), __FILE__,
                     __LINE__);
}

QByteArray TempProgramFolder::read(const QString &name) const
{
    if (m_server && kept(name)) {
        // Archives are read whole; a missing whole file reads as empty bytes.
        if (HomeFiles::archiveSize(name) > 0)
            return m_server->archiveBytes(name);
        return m_server->readFile(name, nullptr).value_or(QByteArray());
    }
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void TempProgramFolder::write(const QString &name, const QByteArray &bytes) const
{
    if (m_server && kept(name)) {
        try {
            // A nonzero size means an archive, which is written through putArchive with that size.
            if (const int size = HomeFiles::archiveSize(name))
                m_server->putArchive(name, size, bytes);
            else
                m_server->putFile(name, bytes);
        } catch (const ArchiveError &e) {
            // A server write error fails the running test instead of escaping the fixture.
            QTest::qFail(e.what(), __FILE__, __LINE__);
        }
        return;
    }
    // A fixture that could not be written would let a test pass on a folder it never set up.
    QDir().mkpath(QFileInfo(file(name)).path());
    QFile f(file(name));
    // A short write or a failed flush also counts as failure, not just a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush())
        QTest::qFail(
            qPrintable(QStringLiteral("cannot write ") + f.fileName() + QStringLiteral(": ") + f.errorString()),
            __FILE__, __LINE__);
}

namespace TestKeys {

void type(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        // keyClicks is used only for printable ASCII. Other characters, such as accented letters
        // or "€", go out as a Key_unknown event that carries the text itself.
        if (c.unicode() < 128 && c.unicode() >= 32)
            QTest::keyClicks(w, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace TestKeys

void rowsForEveryAnswer(std::initializer_list<const char *> ways)
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<Msg::Answer>("answer");
    // Each way gets three rows, e.g. ways {"Esc"} gives "Esc, Sì", "Esc, No" and "Esc, Annulla".
    const std::pair<Msg::Answer, const char *> answers[] = {
        {Msg::Answer::Yes, "Sì"}, {Msg::Answer::No, "No"}, {Msg::Answer::Cancel, "Annulla"}};
    for (const char *way : ways)
        for (const auto &[answer, name] : answers)
            QTest::addRow("%s, %s", way, name) << QString::fromLatin1(way) << answer;
}

void compareColumns(const QAbstractItemModel *model, const QStringList &headers, const QStringList &cells)
{
    // Only row 0 is checked, and `cells` must hold at least one entry per header.
    QCOMPARE(model->columnCount(), int(headers.size()));
    for (int c = 0; c < headers.size(); ++c) {
        QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), headers[c]);
        QCOMPARE(model->index(0, c).data().toString(), cells[c]);
    }
}

void whenModalOpens(const std::function<void(QWidget *)> &answer, int timeoutMs)
{
    // The timer and clock live on the heap because polling outlives this call; both are freed once
    // polling ends.
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    // A modal already open at the call is ignored, so only a newly opened one counts.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget *m = QApplication::activeModalWidget();
        // On timeout, polling stops and `answer` is never called.
        if ((m && m != before) || clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            if (m && m != before)
                answer(m);
        }
    });
    // Polls every 10 ms, so an event loop must be running, for example the modal's own exec.
    timer->start(10);
}
