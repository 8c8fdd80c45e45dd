// The program as main() sets it up: every way into a duty's screen opens that screen, and help
// and the way back to the menu reach the shell. A screen left unconnected fails here.
#include "app/ArchiviScreen.h"
#include "app/Avvio.h"
#include "app/Guida.h"
#include "app/Program.h"
#include "app/Screens.h"
#include "bookings/Arrivo.h"
#include "bookings/EntratiOggi.h"
#include "bookings/Registro.h"
#include "bookings/Tableau.h"
#include "care/Conservazione.h"
#include "care/CopiaSicurezza.h"
#include "compliance/Fatture.h"
#include "compliance/IstatScreen.h"
#include "compliance/RicevuteAlloggiatiScreen.h"
#include "compliance/RiepilogoImposta.h"
#include "compliance/SchedineScreen.h"
#include "platform/Clock.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"
#include "structure/StrutturaScreen.h"
#include "support/TestSupport.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>

class TestWiring : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuOpensTheDuties_data();
    void menuOpensTheDuties();
    void bookingCardOpensItsDuties();
    void helpAndMenuReachTheShell();
    void menuTellsOfMissingReceiptsOnceADay();

private:
    TempProgramFolder *m_dir = nullptr;
};

void TestWiring::init()
{
    m_dir = new TempProgramFolder;
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    Program::setUp();
    Screens::createAll();
}

void TestWiring::cleanup()
{
    Screens::destroyAll();
    Clock::reset();
    delete m_dir;
}

// Clicks `button` and tells the class name of the modal screen it opened (closed at once).
static QString modalOpenedBy(QAbstractButton *button)
{
    QString opened;
    whenModalOpens([&](QWidget *m) {
        opened = QString::fromLatin1(m->metaObject()->className());
        m->close();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // The modal closes before the click returns, so what it was is known by now.
    return opened;
}

void TestWiring::menuOpensTheDuties_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("screen");
    QTest::newRow("structure") << "imgStruttura" << TfrmStruttura::staticMetaObject.className();
    QTest::newRow("istat") << "imgIstat" << TfrmIstat::staticMetaObject.className();
    QTest::newRow("tourist tax") << "imgImposta" << TfrmRiepilogoImposta::staticMetaObject.className();
    QTest::newRow("invoices") << "imgFatture" << TfrmFatture::staticMetaObject.className();
    QTest::newRow("receipts") << "imgRicevute" << TfrmRicevuteAlloggiati::staticMetaObject.className();
    QTest::newRow("a party's arrival") << "imgArrivo" << TfrmArrivo::staticMetaObject.className();
    QTest::newRow("backups") << "imgCopia" << TfrmCopiaSicurezza::staticMetaObject.className();
    QTest::newRow("retention") << "imgConservazione" << TfrmConservazione::staticMetaObject.className();
    QTest::newRow("data's home") << "imgArchivi" << TfrmArchivi::staticMetaObject.className();
}

void TestWiring::menuOpensTheDuties()
{
    QFETCH(QString, picture);
    QFETCH(QString, screen);
    MessageRecorder messages;
    TfrmAvvio *menu = Screens::menu();
    menu->show();
    auto *button = menu->findChild<QToolButton *>(picture);
    QVERIFY(button);
    QCOMPARE(modalOpenedBy(button), screen);
}

void TestWiring::bookingCardOpensItsDuties()
{
    MessageRecorder messages;
    TfrmRegistro *card = Screens::bookings();
    card->show();
    QCOMPARE(modalOpenedBy(card->cmdIstat), QString::fromLatin1(TfrmIstat::staticMetaObject.className()));

    // The police report and the tableau stay open beside the card.
    QTest::mouseClick(card->cmdSchedine, Qt::LeftButton);
    auto *schedine = card->findChild<TfrmSchedine *>();
    QVERIFY(schedine && schedine->isVisible());
    QCOMPARE(schedine->date(), QDate(2026, 12, 13));
    QCOMPARE(modalOpenedBy(schedine->btnRicevute),
             QString::fromLatin1(TfrmRicevuteAlloggiati::staticMetaObject.className()));
    QTest::mouseClick(card->cmdTableau, Qt::LeftButton);
    auto *tableau = card->findChild<TfrmTableau *>();
    QVERIFY(tableau && tableau->isVisible());

    // The arrivals list opens the police report of the day too.
    QString opened;
    whenModalOpens([&](QWidget *m) {
        if (auto *list = qobject_cast<TfrmEntratiOggi *>(m)) {
            whenModalOpens([&](QWidget *inner) {
                opened = QString::fromLatin1(inner->metaObject()->className());
                inner->close();
            });
            QTest::mouseClick(list->btnSchedine, Qt::LeftButton);
        }
        m->close();
    });
    QTest::mouseClick(card->cmdEntratiOggi, Qt::LeftButton);
    QTRY_COMPARE(opened, QString::fromLatin1(TfrmSchedine::staticMetaObject.className()));

    // "Arrivo" from the card and from the arrivals list.
    QCOMPARE(modalOpenedBy(card->cmdArrivo), QString::fromLatin1(TfrmArrivo::staticMetaObject.className()));
    opened.clear();
    whenModalOpens([&](QWidget *m) {
        if (auto *list = qobject_cast<TfrmEntratiOggi *>(m)) {
            whenModalOpens([&](QWidget *inner) {
                opened = QString::fromLatin1(inner->metaObject()->className());
                inner->close();
            });
            QTest::mouseClick(list->btnArrivo, Qt::LeftButton);
        }
        m->close();
    });
    QTest::mouseClick(card->cmdEntratiOggi, Qt::LeftButton);
    QTRY_COMPARE(opened, QString::fromLatin1(TfrmArrivo::staticMetaObject.className()));
}

void TestWiring::helpAndMenuReachTheShell()
{
    MessageRecorder messages;
    TfrmRegistro *card = Screens::bookings();
    card->show();
    QCOMPARE(modalOpenedBy(card->cmdGuida), QString::fromLatin1(TfrmGuida::staticMetaObject.className()));
    // Leaving an app screen brings the menu back.
    Screens::menu()->hide();
    QTest::mouseClick(card->cmdEsci, Qt::LeftButton);
    QTRY_VERIFY(Screens::menu()->isVisible());
    QVERIFY(!card->isVisible());
}

void TestWiring::menuTellsOfMissingReceiptsOnceADay()
{
    // A booking whose line was accepted by the portal on 11/12/2026, and no receipt downloaded.
    TVisita v;
    v.set(VisitaField::DataEnt, QStringLiteral("11/12/2026"));
    v.set(VisitaField::Cognome, QStringLiteral("Rossi"));
    TVisitaExtra e;
    e.set(VisitaExtraField::InvioEsito, QStringLiteral("A"));
    e.set(VisitaExtraField::InvioQuando, QStringLiteral("202612110930"));
    m_dir->write(QStringLiteral("Registro.pro"), QByteArray(v.bytes.data(), TVisita::Size));
    m_dir->write(QStringLiteral("Registro_Extra.pro"), QByteArray(e.bytes.data(), TVisitaExtra::Size));
    // A backup taken this morning: the start-up has nothing to say of it.
    m_dir->write(QStringLiteral("Copie_di_sicurezza.ini"), "[Copie]\r\nUltima=2026-12-13T08:00:00\r\n");
    MessageRecorder messages;
    TfrmAvvio *menu = Screens::menu();
    menu->show();
    QTRY_COMPARE(messages.count(), 1);
    QVERIFY2(messages.lastText().contains(QStringLiteral("11/12/2026 (1 schedine inviate): il portale la conserva "
                                                         "ancora per 28 giorni")),
             qPrintable(messages.lastText()));
    // Once a day: shown again, the menu says nothing more.
    menu->hide();
    menu->show();
    menu->receiptsNotice();
    QCOMPARE(messages.count(), 1);
}

QTEST_MAIN(TestWiring)
#include "tst_wiring.moc"
