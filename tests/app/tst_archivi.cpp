// The "Archivi" screen: where the data lives shown, Archivi.ini written byte for byte as a file
// of the program's folder, fields that cannot name a server refused, and a server tried as
// typed without touching the program's own home nor creating anything on it, and settings typed
// and not saved asked about on the way out.
#include "app/Archivi.h"
#include "app/ArchiviScreen.h"
#include "app/Avvio.h"
#include "app/Program.h"
#include "app/Screens.h"
#include "base/ArchiveHome.h"
#include "server/PgHome.h"
#include "support/TestCluster.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// The test cluster's connection string (tests/CMakeLists.txt); empty when the test runs alone.
QByteArray clusterConnection() { return qgetenv("LUNARESCA_ARCHIVI_CLUSTER"); }

// The value of `key` in a libpq connection string of plain words ("host=/tmp/x user=y").
QString connectionValue(const QByteArray &connection, const QByteArray &key)
{
    // The first part that starts with key= wins. Because '=' is part of the prefix, "host" does
    // not match "hostaddr=".
    for (const QByteArray &part : connection.split(' '))
        if (part.startsWith(key + '='))
            return QString::fromUtf8(part.mid(key.size() + 1));
    return {};
}

// A fresh database on the test cluster; empty when it could not be made.
QString newDatabase()
{
    // TestCluster gives back a connection string, and the database name is taken out of it again
    // by its dbname word.
    const QByteArray db = TestCluster::newDatabase(clusterConnection(), "arc_");
    return db.isEmpty() ? QString() : connectionValue(db, "dbname");
}

// Selecting all, pressing Delete and typing with TestKeys::type runs through key events as an
// operator would, so the screen's change tracking sees the edit.
void replaceText(QLineEdit *field, const QString &text)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    TestKeys::type(field, text);
}

// The server fields typed, the mode chosen with the keyboard.
void typeServer(TfrmArchivi *s, const QString &host, const QString &port, const QString &database, const QString &user,
                const QString &ssl, const QString &folders)
{
    // End moves the combo to its last entry, and the comparison that follows requires that entry
    // to be the server mode.
    s->cboModo->setFocus();
    QTest::keyClick(s->cboModo, Qt::Key_End);
    QCOMPARE(s->cboModo->currentText(), QStringLiteral("Server PostgreSQL"));
    replaceText(s->txtHost, host);
    replaceText(s->txtPorta, port);
    replaceText(s->txtDatabase, database);
    replaceText(s->txtUtente, user);
    // findText gives -1 for a value not in the list, which would clear the choice; the check stops
    // the test right there.
    s->cboSSL->setCurrentIndex(s->cboSSL->findText(ssl));
    QVERIFY(s->cboSSL->currentText() == ssl);
    replaceText(s->txtCartelle, folders);
}

} // namespace

class TestArchivi : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgramFolder> m_dir;

private slots:
    // Each test gets its own program folder, so Archivi.ini from one test is never seen by the
    // next.
    void init() { m_dir = std::make_unique<TempProgramFolder>(); }
    void cleanup()
    {
        // tearDown runs before the folder goes, clearing the password and settings that
        // showsTheServerItRunsOn leaves in memory.
        Archivi::tearDown();
        m_dir.reset();
    }

    void menuOpensItOnTheFolder()
    {
        MessageRecorder messages;
        Program::setUp();
        Screens::createAll();
        TfrmAvvio *menu = Screens::menu();
        menu->show();
        // What the screen showed, read while it is open and checked once it is closed.
        QString title, mode, state, port, ssl;
        QStringList enabled;
        // The values are read while the modal is open and compared only after the click that
        // opened it returns. The screen is closed with cmdChiudi, and any other modal is closed as
        // well.
        whenModalOpens([&](QWidget *m) {
            if (auto *s = qobject_cast<TfrmArchivi *>(m)) {
                title = s->windowTitle().trimmed();
                mode = s->cboModo->currentText();
                state = s->lblStato->text();
                port = s->txtPorta->text();
                ssl = s->cboSSL->currentText();
                // Only named line edits, combo boxes and push buttons count, so labels and tool
                // buttons do not change the list.
                for (QWidget *w : s->findChildren<QWidget *>())
                    if (w->isEnabled() && !w->objectName().isEmpty()
                        && (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
                            || qobject_cast<QPushButton *>(w)))
                        enabled << w->objectName();
                QTest::mouseClick(s->cmdChiudi, Qt::LeftButton);
            }
            m->close();
        });
        QTest::mouseClick(menu->imgArchivi, Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("Archivi"));
        QCOMPARE(mode, QStringLiteral("Cartella del programma"));
        QVERIFY2(state.contains(QStringLiteral("cartella del programma")), qPrintable(state));
        QVERIFY2(state.contains(QDir::toNativeSeparators(m_dir->path())), qPrintable(state));
        // Only the mode and the commands that need no server.
        enabled.sort();
        // Sorted so that the comparison does not depend on the order of the children.
        QCOMPARE(enabled, (QStringList{"cboModo", "cmdChiudi", "cmdSalva"}));
        // The server's defaults stand ready in the fields.
        QCOMPARE(port, QStringLiteral("5432"));
        QCOMPARE(ssl, QStringLiteral("prefer"));
        QCOMPARE(messages.count(), 0);
        // Opening and closing with nothing changed writes no settings file.
        QVERIFY(!QFile::exists(ArchiveHome::settingsPath()));
        Screens::destroyAll();
    }

    void savesArchiviIni_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("server");
        QTest::addColumn<QByteArray>("after");
        // The server mode's section body, in key order. The rows below cut it up.
        // left(indexOf("Porta")) keeps the Modo and Host lines, so an existing Host is rewritten
        // in place ahead of the file's own Timeout, and the new keys follow it. After CRLF becomes
        // LF, mid(16) drops the 16-byte "Modo=postgresql\n" line, and that row expects the file's
        // LF endings to be kept.
        const QByteArray serverLines = "Modo=postgresql\r\nHost=db.albergo.lan\r\nPorta=6543\r\nDatabase=lunaresca\r\n"
                                       "Utente=reception\r\nSSL=verify-full\r\nCartelle=/srv/condivisa/Clienti\r\n";
        QTest::newRow("new file, server") << QByteArray() << true << "[Archivi]\r\n" + serverLines;
        QTest::newRow("new file, folder") << QByteArray() << false << QByteArray("[Archivi]\r\nModo=cartella\r\n");
        // What another tool added stays with its bytes: a comment, a key of its own, a section.
        QTest::newRow("existing file, server")
            << QByteArray("; scritto a mano\r\n[Archivi]\r\nModo=cartella\r\nHost=vecchio\r\nTimeout=30\r\n"
                          "[Altro]\r\nChiave=valore\r\n")
            << true
            << "; scritto a mano\r\n[Archivi]\r\n" + serverLines.left(serverLines.indexOf("Porta"))
                   + "Timeout=30\r\nPorta=6543\r\nDatabase=lunaresca\r\nUtente=reception\r\nSSL=verify-full\r\n"
                     "Cartelle=/srv/condivisa/Clienti\r\n[Altro]\r\nChiave=valore\r\n";
        // Back to the folder: the server's keys wait there for the next time.
        QTest::newRow("existing file, back to the folder")
            << "[Archivi]\n" + QByteArray(serverLines).replace("\r\n", "\n") + "Timeout=30\n"
            << false
            << "[Archivi]\nModo=cartella\n" + QByteArray(serverLines).replace("\r\n", "\n").mid(16) + "Timeout=30\n";
    }

    void savesArchiviIni()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, server);
        QFETCH(QByteArray, after);
        // An empty "before" means no file exists at all, so the new-file rows check the layout the
        // screen creates.
        if (!before.isEmpty())
            m_dir->write(QStringLiteral("Archivi.ini"), before);
        MessageRecorder messages;
        TfrmArchivi s;
        s.show();
        // Server mode is chosen with the keyboard and its fields are typed; folder mode is chosen
        // by index 0.
        if (server)
            typeServer(&s, QStringLiteral("db.albergo.lan"), QStringLiteral("6543"), QStringLiteral("lunaresca"),
                       QStringLiteral("reception"), QStringLiteral("verify-full"),
                       QStringLiteral("/srv/condivisa/Clienti"));
        else
            s.cboModo->setCurrentIndex(0);
        // The host field is enabled only in server mode.
        QCOMPARE(s.txtHost->isEnabled(), server);
        QTest::mouseClick(s.cmdSalva, Qt::LeftButton);
        // Saving tells the operator once, with an information message that the change takes effect
        // at the next start.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastKind(), Msg::Kind::Information);
        QVERIFY(messages.lastText().contains(QStringLiteral("prossimo avvio")));
        QFile f(ArchiveHome::settingsPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compared byte for byte, line endings included.
        QCOMPARE(f.readAll(), after);
        // Nothing of it reaches the running program, and no password is ever written.
        QVERIFY(!ArchiveHome::server());
        QVERIFY(!after.toLower().contains("password"));
        // A screen opened again shows what was saved.
        TfrmArchivi again;
        // A new screen reads the file again; index 1 is the server mode.
        QCOMPARE(again.cboModo->currentIndex(), server ? 1 : 0);
        if (server) {
            QCOMPARE(again.txtHost->text(), QStringLiteral("db.albergo.lan"));
            QCOMPARE(again.txtPorta->text(), QStringLiteral("6543"));
            QCOMPARE(again.cboSSL->currentText(), QStringLiteral("verify-full"));
        }
    }

    void refusesWhatCannotNameAServer_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("told");
        // Ports 0 and 65536 fall just outside the accepted range at each end.
        QTest::newRow("port 0") << "db"
                                << "0"
                                << "lunaresca"
                                << "porta";
        QTest::newRow("port 65536") << "db"
                                    << "65536"
                                    << "lunaresca"
                                    << "porta";
        QTest::newRow("port not a number") << "db"
                                           << "54a"
                                           << "lunaresca"
                                           << "porta";
        QTest::newRow("port empty") << "db"
                                    << ""
                                    << "lunaresca"
                                    << "porta";
        // A host made only of spaces counts as no host.
        QTest::newRow("no host") << "  "
                                 << "5432"
                                 << "lunaresca"
                                 << "Indicare il server";
        QTest::newRow("no database") << "db"
                                     << "5432"
                                     << ""
                                     << "Indicare il database";
    }

    void refusesWhatCannotNameAServer()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, database);
        QFETCH(QString, told);
        // The file exists beforehand, so the check at the end proves its bytes were left
        // untouched.
        const QByteArray before = "[Archivi]\r\nModo=cartella\r\n";
        m_dir->write(QStringLiteral("Archivi.ini"), before);
        MessageRecorder messages;
        TfrmArchivi s;
        s.show();
        // User and folders are left empty, so each refusal comes only from the host, the port or
        // the database.
        typeServer(&s, host, port, database, QString(), QStringLiteral("prefer"), QString());
        const QString state = s.lblStato->text();
        // Save and Try must refuse in the same way, each with exactly one warning; the recorder is
        // cleared between the two.
        for (QPushButton *b : {s.cmdSalva, s.cmdProva}) {
            messages.clear();
            QTest::mouseClick(b, Qt::LeftButton);
            QCOMPARE(messages.count(), 1);
            QCOMPARE(messages.lastKind(), Msg::Kind::Warning);
            QVERIFY2(messages.lastText().contains(told), qPrintable(messages.lastText()));
        }
        QCOMPARE(m_dir->read(QStringLiteral("Archivi.ini")), before);
        // An unchanged status label shows that Try did not attempt a connection.
        QCOMPARE(s.lblStato->text(), state);
    }

    void triesTheServerAsTyped_data()
    {
        QTest::addColumn<bool>("onCluster");
        QTest::addColumn<bool>("freshDatabase");
        QTest::addColumn<bool>("withTables");
        QTest::addColumn<QString>("told");
        QTest::newRow("ready") << true << true << true << "Collegamento riuscito.";
        QTest::newRow("empty database") << true << true << false
                                        << "Collegamento riuscito. Il database è vuoto: le tabelle degli archivi vi "
                                           "saranno create al primo avvio con il server.";
        QTest::newRow("no such database") << true << false << false << "non esiste";
        QTest::newRow("unreachable") << false << false << false << "non è raggiungibile";
    }

    void triesTheServerAsTyped()
    {
        QFETCH(bool, onCluster);
        QFETCH(bool, freshDatabase);
        QFETCH(bool, withTables);
        QFETCH(QString, told);
        // Only the cluster rows are skipped; the unreachable row runs without a cluster.
        if (onCluster && clusterConnection().isEmpty())
            QSKIP("no test cluster (LUNARESCA_ARCHIVI_CLUSTER)");
        QTemporaryDir nowhere;
        // The unreachable host is a path inside an empty temporary folder. libpq reads a host
        // starting with a slash as a socket folder, and nothing listens there.
        const QString host = onCluster ? connectionValue(clusterConnection(), "host")
                                       : nowhere.filePath(QStringLiteral("nessun-socket"));
        // The missing-database row uses a name that is never created.
        const QString database = freshDatabase ? newDatabase() : QStringLiteral("nessun_database");
        QVERIFY(!database.isEmpty());
        // Connecting once through PgHome::Server gives the database its tables before the trial,
        // as the probe at the end confirms; an empty string from connect is success.
        if (withTables) {
            PgHome::Server earlier(clusterConnection() + " dbname=" + database.toUtf8());
            QCOMPARE(earlier.connect(), QString());
        }
        MessageRecorder messages;
        TfrmArchivi s;
        s.show();
        typeServer(&s, host, QStringLiteral("5432"), database,
                   onCluster ? connectionValue(clusterConnection(), "user") : QStringLiteral("lunaresca"),
                   QStringLiteral("prefer"), QString());
        QTest::mouseClick(s.cmdProva, Qt::LeftButton);
        QVERIFY2(s.lblStato->text().contains(told), qPrintable(s.lblStato->text()));
        // The success texts begin with "C" and must match whole; the failure texts only need to
        // contain the fragment.
        if (told.startsWith(u'C'))
            QCOMPARE(s.lblStato->text(), told);
        // A trial reports only in the status label, never with a message box.
        QCOMPARE(messages.count(), 0);
        // A trial is no save: the program stays on its folder and Archivi.ini is not written.
        QVERIFY(!ArchiveHome::server());
        QVERIFY(!QFile::exists(ArchiveHome::settingsPath()));
        // Nor is anything created on the server tried.
        if (onCluster && freshDatabase) {
            bool empty = false;
            PgHome::Server after(clusterConnection() + " dbname=" + database.toUtf8());
            // probe must find the fresh database as empty as it was made, so the trial created no
            // tables.
            QCOMPARE(after.probe(&empty), QString());
            QCOMPARE(empty, !withTables);
        }
        s.close();
    }

    void unsavedSettingsAreAskedAbout_data()
    {
        QTest::addColumn<bool>("esc");
        QTest::addColumn<Msg::Answer>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("written");
        QTest::newRow("Chiudi, Sì saves and closes") << false << Msg::Answer::Yes << true << true;
        QTest::newRow("Chiudi, No closes without saving") << false << Msg::Answer::No << true << false;
        QTest::newRow("Chiudi, Annulla stays") << false << Msg::Answer::Cancel << false << false;
        QTest::newRow("Esc, Annulla stays") << true << Msg::Answer::Cancel << false << false;
        QTest::newRow("Esc, No closes without saving") << true << Msg::Answer::No << true << false;
    }

    void unsavedSettingsAreAskedAbout()
    {
        QFETCH(bool, esc);
        QFETCH(Msg::Answer, answer);
        QFETCH(bool, closed);
        QFETCH(bool, written);
        MessageRecorder messages;
        TfrmArchivi s;
        s.show();
        // Waits until the window is on screen before sending clicks and keys.
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        // Left as it was shown: no question.
        QTest::mouseClick(s.cmdChiudi, Qt::LeftButton);
        QVERIFY(!s.isVisible());
        QCOMPARE(messages.count(), 0);
        s.show();
        typeServer(&s, QStringLiteral("db.albergo.lan"), QStringLiteral("5432"), QStringLiteral("lunaresca"),
                   QStringLiteral("reception"), QStringLiteral("prefer"), QString());
        // The recorder gives this answer to the next question asked.
        messages.choices = {answer};
        if (esc)
            QTest::keyClick(&s, Qt::Key_Escape);
        else
            QTest::mouseClick(s.cmdChiudi, Qt::LeftButton);
        // The first message must be the Yes/No/Cancel question about unsaved settings.
        QCOMPARE(messages.messages.first().kind, Msg::Kind::YesNoCancel);
        QCOMPARE(messages.messages.first().text,
                 QStringLiteral("Salvare le modifiche alle impostazioni degli archivi?"));
        QCOMPARE(s.isVisible(), !closed);
        QCOMPARE(QFile::exists(ArchiveHome::settingsPath()), written);
        if (written)
            QVERIFY(m_dir->read(QStringLiteral("Archivi.ini")).contains("Host=db.albergo.lan\r\n"));
        // Once saved, or asked and kept open, closing again asks only about what is still unsaved.
        if (!closed) {
            messages.clear();
            messages.choices = {Msg::Answer::No};
            QTest::mouseClick(s.cmdChiudi, Qt::LeftButton);
            QVERIFY(!s.isVisible());
            QCOMPARE(messages.count(), 1);
        }
    }

    void showsTheServerItRunsOn()
    {
        if (clusterConnection().isEmpty())
            QSKIP("no test cluster (LUNARESCA_ARCHIVI_CLUSTER)");
        const QString database = newDatabase();
        QVERIFY(!database.isEmpty());
        const QString host = connectionValue(clusterConnection(), "host");
        // Archivi.ini names the server before setUp, so the program starts on it.
        m_dir->write(QStringLiteral("Archivi.ini"), QStringLiteral("[Archivi]\r\nModo=postgresql\r\nHost=%1\r\n"
                                                                   "Database=%2\r\nUtente=lunaresca\r\n")
                                                        .arg(host, database)
                                                        .toUtf8());
        // The password given at start is kept for the trials, in memory only.
        QCOMPARE(Archivi::setUp(QStringLiteral("segreta")), QString());
        QCOMPARE(Archivi::password(), QStringLiteral("segreta"));
        // It goes only where it was given: another host or user typed for a trial never gets it.
        const ArchiveHome::Settings started = Archivi::inUse();
        ArchiveHome::Settings trial = started;
        trial.database = QStringLiteral("altro");
        // The same host and user with another database still get the password; a different host or
        // user gets none.
        QCOMPARE(Archivi::passwordFor(trial), QStringLiteral("segreta"));
        trial.host = QStringLiteral("altrove.example");
        QCOMPARE(Archivi::passwordFor(trial), QString());
        trial = started;
        trial.user = QStringLiteral("ospite");
        QCOMPARE(Archivi::passwordFor(trial), QString());
        {
            MessageRecorder messages;
            TfrmArchivi s;
            // The screen opens on the settings in use: server mode, index 1, with its fields
            // enabled.
            QCOMPARE(s.cboModo->currentIndex(), 1);
            QVERIFY(s.txtHost->isEnabled());
            QVERIFY2(s.lblStato->text().contains(QStringLiteral("server PostgreSQL %1").arg(host)),
                     qPrintable(s.lblStato->text()));
            QVERIFY(s.lblStato->text().contains(database));
            // Saved to the folder while the server is the home: the settings the program runs on
            // are still the ones it started with.
            s.cboModo->setCurrentIndex(0);
            QTest::mouseClick(s.cmdSalva, Qt::LeftButton);
            QCOMPARE(messages.lastKind(), Msg::Kind::Information);
            // Saving changes only the file; the settings in use are still the server ones from
            // start.
            QVERIFY(Archivi::inUse().server);
            QCOMPARE(Archivi::inUse().database, database);
        }
        QVERIFY(m_dir->read(QStringLiteral("Archivi.ini")).contains("Modo=cartella"));
        // tearDown forgets the password and the server settings, as the three checks below
        // confirm.
        Archivi::tearDown();
        QVERIFY(Archivi::password().isEmpty());
        QVERIFY(Archivi::passwordFor(started).isEmpty());
        QVERIFY(!Archivi::inUse().server);
    }
};

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestArchivi)
#include "tst_archivi.moc"
