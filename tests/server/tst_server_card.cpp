// A guest card saved while the archives' server is switched off: the save is refused in words,
// the card stays on screen as typed, and once the server is back the same Salva saves it. A list
// opened then tells the server's reason, not the folder's.
#include "bookings/Registro.h"
#include "guests/Clienti.h"
#include "platform/ArchiveList.h"
#include "records/Cliente.h"
#include "support/TestCluster.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

class TestServerCard : public QObject {
    Q_OBJECT
    // A cluster of this test's own: it is switched off in the middle of the test.
    QTemporaryDir m_cluster{QStringLiteral("/tmp/lunaresca-card-XXXXXX")};

private slots:
    void initTestCase()
    {
        const QString connection = TestCluster::run(QStringLiteral("start"), m_cluster.path());
        QVERIFY2(!connection.isEmpty(), "the test cluster did not start");
        qputenv("LUNARESCA_TEST_SERVER", connection.toUtf8());
    }

    void cleanupTestCase()
    {
        qunsetenv("LUNARESCA_TEST_SERVER");
        TestCluster::run(QStringLiteral("stop"), m_cluster.path());
    }

    void saveRefusedWhileTheServerIsOff()
    {
        TempProgramFolder dir;
        QVERIFY(dir.server());
        MessageRecorder msgs;
        TfrmClienti card;
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        TestKeys::type(card.txtCognome, QStringLiteral("Rossi"));
        TestKeys::type(card.txtNome, QStringLiteral("Mario"));

        TestCluster::run(QStringLiteral("pause"), m_cluster.path());
        QTest::mouseClick(card.cmdSalva, Qt::LeftButton);
        QCOMPARE(msgs.lastKind(), Msg::Kind::Error);
        QVERIFY2(msgs.lastText().contains(QStringLiteral("server degli archivi")), qPrintable(msgs.lastText()));
        QCOMPARE(card.lblPosizione->text(), QString());
        QCOMPARE(card.txtCognome->text(), QStringLiteral("Rossi"));
        QCOMPARE(card.txtNome->text(), QStringLiteral("Mario"));

        TestCluster::run(QStringLiteral("resume"), m_cluster.path());
        msgs.clear();
        QTest::mouseClick(card.cmdSalva, Qt::LeftButton);
        QCOMPARE(msgs.lastText(), QStringLiteral("La scheda corrente è stata inserita in archivio."));
        QCOMPARE(card.lblPosizione->text(), QStringLiteral("1"));
        const QByteArray saved = dir.read(QStringLiteral("Clienti.pro"));
        QCOMPARE(saved.size(), qsizetype(TCliente::Size));
        QVERIFY(saved.startsWith("\x05Rossi"));
    }

    void listTellsTheServersReason()
    {
        TempProgramFolder dir;
        MessageRecorder msgs;
        TfrmRegistro card;
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        TestCluster::run(QStringLiteral("pause"), m_cluster.path());
        bool shown = false;
        whenModalOpens([&](QWidget *w) {
            shown = qobject_cast<TArchiveList *>(w) != nullptr;
            w->close();
        });
        QTest::mouseClick(card.cmdEntratiOggi, Qt::LeftButton);
        TestCluster::run(QStringLiteral("resume"), m_cluster.path());
        QVERIFY(shown);
        QVERIFY(!msgs.messages.isEmpty());
        QVERIFY2(msgs.lastText().contains(QStringLiteral("server degli archivi")), qPrintable(msgs.lastText()));
        QVERIFY(!msgs.lastText().contains(QStringLiteral("cartella di installazione")));
    }
};

QTEST_MAIN(TestServerCard)
#include "tst_server_card.moc"
