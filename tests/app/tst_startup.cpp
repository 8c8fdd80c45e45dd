/*
 * Drives the screen registry inside the test process, with no child program. initTestCase makes a
 * temporary program folder and then every screen once. All slots share those same widgets, so the
 * visibility and modal state one slot leaves carries into the next. cleanupTestCase destroys the
 * screens before deleting the folder. The slots check each registry index's class and caption, the
 * login-only start, each menu picture's round trip to its app, the menu's links as seen by
 * ShellRecorder, and the process-wide number and date formats.
 */
#include "app/Avvio.h"
#include "app/Info.h"
#include "app/Password.h"
#include "app/Screens.h"
#include "app/Splash.h"
#include "billing/Prodotti.h"
#include "bookings/Registro.h"
#include "guests/Clienti.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// Start-up: the 35 screens in their order, the menu, and the switching between screens.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void screensInCreationOrder();
    void onlyTheLoginIsShownAtStart();
    void appsOpenFromEveryPictureAndComeBack_data();
    void appsOpenFromEveryPictureAndComeBack();
    void menuLinks();
    void processFormats();

private:
    // Owned by the test object; it is made before the screens and deleted after them, so it
    // outlives every screen.
    TempProgramFolder *dir = nullptr;
};

void TestStartup::initTestCase()
{
    // The folder comes first, so it already exists when the screens are created.
    dir = new TempProgramFolder;
    Screens::createAll();
}

void TestStartup::cleanupTestCase()
{
    // Teardown runs in reverse of set-up: the screens go first, while the folder is still there.
    Screens::destroyAll();
    delete dir;
}

void TestStartup::screensInCreationOrder()
{
    // An empty entry skips the exact caption comparison for that index; here that is index 0
    // (TfrmPassword) and index 9 (TfrmSplash), which only get the leading-blank check.
    const QStringList captions = {
        // clang-format off
        QString(), " Lunaresca", " Cambia password", " Controllo carta di credito", " Controllo codice fiscale",
        " Guida all'utilizzo del software", " Controllo IBAN", " Informazioni su Lunaresca", " Controllo partita IVA",
        QString(), " Lunaresca - Anagrafica clienti e consumazioni", " Tabella Codici per Tipo di alloggiato",
        " Tabella Codici per Comuni d'Italia", " Tabella Codici per Stato", " Tabella Codici per Tipo di documento",
        " Allega file", " Gestione cartella abbinata alla scheda corrente", " Riepilogo clienti segnalati",
        " Esporta archivio clienti in Microsoft Excel", " Stampa scheda corrente", " Trova clienti in archivio",
        " Esporta e stampa dati in Microsoft Excel", " Importazione prodotti e servizi", " Stampa conto cliente",
        " Lunaresca - Tariffario prodotti e servizi", " Aggiungi voce", " Modifica voce",
        " Lunaresca - Registro arrivi e partenze", " Clienti in arrivo oggi", " Clienti in partenza oggi",
        " Trova prenotazioni in archivio", " Clienti in arrivo da domani in poi",
        // clang-format on
        " Esporta archivio visite in Microsoft Excel", " Stampa scheda corrente", " Importazione data"};
    // These are indexed in parallel with captions, so both lists must hold exactly as many entries
    // as Screens::count().
    const QStringList classes = {
        // clang-format off
        "TfrmPassword", "TfrmAvvio", "TfrmCambiaPassword", "TfrmCarta", "TfrmCodFisc", "TfrmGuida", "TfrmIban",
        "TfrmInfo", "TfrmPartitaIva", "TfrmSplash", "TfrmClienti", "TfrmCodici_Tipo", "TfrmCodici_Comuni",
        "TfrmCodici_Stati", "TfrmCodici_Documenti", "TfrmAllegaCartella", "TfrmCartella", "TfrmTrovaSegnalati",
        "TfrmExpClienti", "TfrmStampaClienti", "TfrmTrovaClienti", "TfrmExpConto", "TfrmTrovaServizi",
        "TfrmStampaConto", "TfrmProdotti", "TfrmAggiungi_Voce", "TfrmModifica_Voce", "TfrmRegistro",
        "TfrmEntratiOggi", "TfrmUscitiOggi", "TfrmTrovaVisite", "TfrmArriviFuturi", "TfrmExpVisite",
        // clang-format on
        "TfrmStampaVisita", "TfrmCalendario"};
    // Pinning the count first keeps the loop from indexing past either list if the registry grows.
    QCOMPARE(Screens::count(), 35);
    for (int i = 0; i < 35; ++i) {
        QWidget *w = Screens::at(i);
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), classes[i]);
        // Every caption, including the two not compared exactly, must begin with a blank.
        QVERIFY2(w->windowTitle().startsWith(u' '), qPrintable(classes[i]));
        if (!captions[i].isEmpty())
            QCOMPARE(w->windowTitle(), captions[i]);
    }
    // The login caption is only checked for its prefix.
    QVERIFY(Screens::password()->windowTitle().startsWith(QStringLiteral(" Lunaresca")));
}

void TestStartup::onlyTheLoginIsShownAtStart()
{
    Screens::password()->show();
    QVERIFY(QTest::qWaitForWindowExposed(Screens::password()));
    // Index 0 is TfrmPassword in the class list, so starting at 1 checks that every other screen
    // is hidden.
    for (int i = 1; i < Screens::count(); ++i)
        QVERIFY(!Screens::at(i)->isVisible());
    // OK starts disabled, and keyboard focus starts in the password field.
    QVERIFY(!Screens::password()->cmdOK->isEnabled());
    QCOMPARE(QApplication::focusWidget(), Screens::password()->txtPassword);
    // switchFrom must both show the menu and hide the screen it leaves, as the next two checks
    // require.
    Screens::menu()->switchFrom(Screens::password());
    QVERIFY(Screens::menu()->isVisible());
    QVERIFY(!Screens::password()->isVisible());
}

void TestStartup::appsOpenFromEveryPictureAndComeBack_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("app");
    QTest::addColumn<bool>("byWindowClose");
    // There are three pictures per app, and each row is named after its picture. Only the
    // frmRegistro rows set byWindowClose.
    for (const char *p : {"imgClienti", "btnClienti", "appClienti"})
        QTest::newRow(p) << QString::fromLatin1(p) << QStringLiteral("frmClienti") << false;
    for (const char *p : {"imgTariffario", "btnTariffario", "appTariffario"})
        QTest::newRow(p) << QString::fromLatin1(p) << QStringLiteral("frmProdotti") << false;
    for (const char *p : {"imgArrivi", "btnArrivi", "appArrivi"})
        QTest::newRow(p) << QString::fromLatin1(p) << QStringLiteral("frmRegistro") << true;
}

void TestStartup::appsOpenFromEveryPictureAndComeBack()
{
    QFETCH(QString, picture);
    QFETCH(QString, app);
    QFETCH(bool, byWindowClose);
    MessageRecorder msgs;
    Screens::menu()->show();
    // Clicking the picture must hide the menu and show the app.
    QTest::mouseClick(Screens::menu()->findChild<QToolButton *>(picture), Qt::LeftButton);
    QWidget *screen = nullptr;
    // The app is found by object name across the whole registry; if no screen matches, screen
    // stays null and the next check fails.
    for (int i = 0; i < Screens::count(); ++i)
        if (Screens::at(i)->objectName() == app)
            screen = Screens::at(i);
    QVERIFY(screen);
    QVERIFY(screen->isVisible());
    QVERIFY(!Screens::menu()->isVisible());
    // frmProdotti is closed through its window even though its rows say false, so only the
    // frmClienti rows use the cmdEsci button.
    if (byWindowClose || app == QStringLiteral("frmProdotti"))
        screen->close();
    else
        QTest::mouseClick(screen->findChild<QToolButton *>(QStringLiteral("cmdEsci")), Qt::LeftButton);
    // Whichever way the app is left, the menu must come back.
    QVERIFY(Screens::menu()->isVisible());
    QVERIFY(!screen->isVisible());
}

void TestStartup::menuLinks()
{
    // ShellRecorder collects the targets in call order, so indices 0, 1 and 2 match the three link
    // clicks below.
    ShellRecorder shell;
    QTest::mouseClick(Screens::menu()->imgSito, Qt::LeftButton);
    QCOMPARE(shell.targets.value(0), QStringLiteral("https://www.lunaresca.it"));
    // The information screen opens modally, fresh, and its link hands over an unencoded mail link.
    QString caption;
    // The callback closes the modal itself, so the click on imgInfo returns only after the caption
    // has been recorded.
    whenModalOpens([&](QWidget *m) {
        caption = m->windowTitle();
        QTest::mouseClick(static_cast<TfrmInfo *>(m)->lnkEmail, Qt::LeftButton);
        m->close();
    });
    QTest::mouseClick(Screens::menu()->imgInfo, Qt::LeftButton);
    QCOMPARE(caption, QStringLiteral(" Informazioni su Lunaresca"));
    // value(1) gives an empty string when the shell was not called, so a missing call fails the
    // comparison instead of crashing.
    QCOMPARE(shell.targets.value(1),
             QStringLiteral("\"mailto:assistenza@lunaresca.it?subject=Software Lunaresca&body=Salve, desidererei avere "
                            "le seguenti informazioni sul software in oggetto:\""));
    // The credits screen: a fresh one over the menu, its link to the maker's site, Chiudi.
    QPointer<TfrmSplash> credits;
    QWidget *owner = nullptr;
    whenModalOpens([&](QWidget *m) {
        caption = m->windowTitle();
        // If a different modal opens, it is closed and left uninspected; caption then holds that
        // modal's title, and the checks below fail.
        credits = qobject_cast<TfrmSplash *>(m);
        if (!credits) {
            m->close();
            return;
        }
        // The parent is read before Chiudi, because the dialog no longer exists once that click is
        // handled.
        owner = credits->parentWidget();
        QTest::mouseClick(credits->lnkWeb, Qt::LeftButton);
        QTest::mouseClick(credits->btnChiudi, Qt::LeftButton);
    });
    QTest::mouseClick(Screens::menu()->imgCrediti, Qt::LeftButton);
    // This guards against the info screen simply opening again from the credits picture.
    QVERIFY(!caption.isEmpty() && caption != QStringLiteral(" Informazioni su Lunaresca"));
    QCOMPARE(caption, QStringLiteral(" Lunaresca - Riconoscimenti"));
    QCOMPARE(owner, static_cast<QWidget *>(Screens::menu()));
    QCOMPARE(shell.targets.value(2), QStringLiteral("https://www.lunaresca.it"));
    // Destroyed when it closes; the registry's own credits screen was never the one shown.
    QVERIFY(credits.isNull());
    // No modal window may be left open over the menu.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestStartup::processFormats()
{
    // The menu fixes dd/mm/yyyy and the decimal comma, whatever the machine says.
    QCOMPARE(QLocale().toString(QDate(2026, 3, 5), QLocale::ShortFormat).left(5), QStringLiteral("05/03"));
    // QLocale() is the process default, so these checks see what creating the screens left in
    // place, not a locale built here.
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    // The expected "1234,50" has no grouping mark, so digit grouping must be off as well.
    QCOMPARE(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1234,50"));
}

// The screens are widgets, so a full application object is needed; a GUI-less main would not do.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
