/*
 * Checks the program's help: the paragraphs of the six screen topics and their joined text, how
 * the general topic reuses the other topics' paragraphs, the TfrmGuida screen showing a topic,
 * four screens' help buttons opening it as a modal owned by that screen, button captions matching
 * the words the help texts use, and the PDF link handing the quoted Guida.pdf path to the shell.
 * HelpTopic supplies titles and paragraphs. The screen tests drive TfrmGuida with mouse clicks.
 * Where it opens modally, a callback registered with whenModalOpens before the click reads the
 * screen and closes it.
 */
#include "app/Avvio.h"
#include "app/Guida.h"
#include "app/Program.h"
#include "billing/Prodotti.h"
#include "bookings/ExpVisite.h"
#include "bookings/Registro.h"
#include "guests/Clienti.h"
#include "guests/ExpClienti.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// The help screen, its six topics and the way to Guida.pdf.
class TestGuida : public QObject {
    Q_OBJECT
private slots:
    // The help buttons open the shell's help screen, as in the program.
    void initTestCase() { Program::setUp(); }
    void topics_data();
    void topics();
    void generalTopicRepeatsTheApps();
    void screenShowsTheJoinedParagraphs();
    void helpButtonsOpenTheirTopic();
    void captionsAreTheHelpWords();
    void twoButtonsTwoScreens();
    void pdfLinkQuotesTheProgramFolder();
};

void TestGuida::topics_data()
{
    // Only the start of the first paragraph and the end of the last are pinned, so edits inside a
    // topic leave the rows valid; the paragraph count must still match exactly.
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    // clang-format off
    QTest::newRow("menu") << HelpTopic::general() << 31
        << QStringLiteral("Lunaresca è un software progettato per gestire facilmente le prenotazioni")
        << QStringLiteral("L'utente rimarrà piacevolmente sorpreso nel constatare come il software richieda tempi di apprendimento praticamente nulli.");
    QTest::newRow("guests") << HelpTopic::guests() << 9
        << QStringLiteral("L'app Anagrafica clienti e consumazioni è studiata per memorizzare")
        << QStringLiteral("L'archivio anagrafico dei clienti può essere esportato in un foglio di Microsoft Excel mentre le singole schede possono essere stampate su carta.");
    QTest::newRow("price list") << HelpTopic::priceList() << 5
        << QStringLiteral("L'app Tariffario prodotti e servizi visualizza, all'apertura della schermata di lavoro,")
        << QStringLiteral("Per salvare il tariffario, è sufficiente uscire dalla schermata di lavoro premendo il pulsante Applica e chiudi.");
    QTest::newRow("bookings") << HelpTopic::bookings() << 10
        << QStringLiteral("L'app Registro arrivi e partenze gestisce le schede da compilarsi")
        << QStringLiteral("L'intero registro degli arrivi e delle partenze può essere invece esportato in un foglio di Microsoft Excel.");
    QTest::newRow("guest export") << HelpTopic::guestExport() << 3
        << QStringLiteral("Il pulsante Esporta archivio consente di esportare l'archivio anagrafico dei clienti in un foglio")
        << QStringLiteral("A questo punto è sufficiente salvare il file sul proprio disco fisso assegnandogli un nome qualsiasi.");
    // Both export topics end with the same closing sentence, so only their first paragraphs tell
    // them apart.
    QTest::newRow("booking export") << HelpTopic::bookingExport() << 3
        << QStringLiteral("Il pulsante Esporta archivio consente di esportare il registro delle prenotazioni in un foglio")
        << QStringLiteral("A questo punto è sufficiente salvare il file sul proprio disco fisso assegnandogli un nome qualsiasi.");
    // clang-format on
}

void TestGuida::topics()
{
    QFETCH(QString, title);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    const QStringList p = HelpTopic::paragraphs(title);
    QCOMPARE(p.size(), count);
    QVERIFY2(p.first().startsWith(first), qPrintable(p.first()));
    QVERIFY2(p.last().endsWith(last), qPrintable(p.last()));
    // Each paragraph must be non-empty, have no surrounding whitespace and hold no line break, so
    // the separators added by joining are the only CR LF in text().
    for (const QString &s : p) {
        QVERIFY(!s.isEmpty());
        QCOMPARE(s.trimmed(), s);
        QVERIFY(!s.contains(u'\n') && !s.contains(u'\r'));
    }
    // Each paragraph followed by CR LF CR LF, the last by nothing.
    const QString text = HelpTopic::text(title);
    // text() is exactly the join: for the 5 price-list paragraphs that means 4 separators and no
    // trailing newline, which the next two checks count and confirm.
    QCOMPARE(text, p.join(QStringLiteral("\r\n\r\n")));
    QCOMPARE(text.count(QStringLiteral("\r\n\r\n")), count - 1);
    QVERIFY(!text.endsWith(u'\n'));
    // Every topic tested here must also be listed by titles(), whose order
    // generalTopicRepeatsTheApps pins.
    QVERIFY(HelpTopic::titles().contains(title));
}

void TestGuida::generalTopicRepeatsTheApps()
{
    const QStringList g = HelpTopic::paragraphs(HelpTopic::general());
    const QStringList guests = HelpTopic::paragraphs(HelpTopic::guests());
    QVERIFY(g[1].endsWith(QStringLiteral("registrazione delle prenotazioni.")));
    QVERIFY(g[2].startsWith(QStringLiteral("Nella scheda di ogni cliente")));
    // The guests topic's first paragraph is split in the general topic across g[1] and g[2],
    // rejoined here with one space.
    QCOMPARE(g[1] + u' ' + g[2], guests[0]);
    // Guests has 9 paragraphs, so its last 8 fill g[3] to g[10]; the price list's 5 then fill
    // g[11] to g[15] and the bookings' 10 fill g[16] to g[25], leaving g[26] to g[30] for the
    // general topic's own paragraphs.
    QCOMPARE(g.mid(3, 8), guests.mid(1));
    QCOMPARE(g.mid(11, 5), HelpTopic::paragraphs(HelpTopic::priceList()));
    QCOMPARE(g.mid(16, 10), HelpTopic::paragraphs(HelpTopic::bookings()));
    QVERIFY(g[26].startsWith(QStringLiteral("Lunaresca è fortemente integrato con Excel")));
    // Compared whole because it states the password length rule and the first-access keyword word
    // for word.
    QCOMPARE(g[27],
             QStringLiteral("Conformemente alla normativa sulla privacy, l'accesso al software è protetto da una "
                            "password che deve essere costituita da almeno otto caratteri e che può essere "
                            "cambiata dall'utente autorizzato tutte le volte che desidera. Per il primo accesso "
                            "al programma e dopo ogni installazione, bisogna utilizzare la parola chiave "
                            "\"sottobicchiere\" (scritta senza le virgolette)."));
    QCOMPARE(g[28], QStringLiteral("Il software può essere utilizzato anche in una rete locale se si ha necessità di "
                                   "condividere gli archivi fra più postazioni di lavoro."));
    QVERIFY(g[29].endsWith(QStringLiteral("il metodo più veloce per effettuare il backup di tutti gli archivi.")));
    // An unknown title, here the help screen's placeholder caption, gives an empty list.
    QVERIFY(HelpTopic::paragraphs(QStringLiteral("Argomento della guida.")).isEmpty());
    // The six topics of the program's screens, then the duties' own.
    QCOMPARE(HelpTopic::titles().mid(0, 6),
             (QStringList{HelpTopic::general(), HelpTopic::guests(), HelpTopic::priceList(), HelpTopic::bookings(),
                          HelpTopic::guestExport(), HelpTopic::bookingExport()}));
    // titles() holds ten topics: the six screen topics, then four more, of which only structure is
    // checked for content.
    QCOMPARE(HelpTopic::titles().mid(6),
             (QStringList{HelpTopic::structure(), HelpTopic::istat(), HelpTopic::touristTax(), HelpTopic::invoices()}));
    QVERIFY(!HelpTopic::paragraphs(HelpTopic::structure()).isEmpty());
}

void TestGuida::screenShowsTheJoinedParagraphs()
{
    TfrmGuida g;
    // The window title begins with a space, and the comparison is exact.
    QCOMPARE(g.windowTitle(), QStringLiteral(" Guida all'utilizzo del software"));
    QCOMPARE(g.lblTitolo->text(), QStringLiteral("Argomento della guida."));
    // Until showTopic() is called the caption label shows the placeholder; afterwards it shows the
    // topic's title.
    g.showTopic(HelpTopic::priceList());
    QCOMPARE(g.lblTitolo->text(), QStringLiteral("Applicazione Tariffario prodotti e servizi."));
    QVERIFY(g.txtGuida->isReadOnly());
    QCOMPARE(g.txtGuida->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // On screen each paragraph is followed by one empty line.
    const QStringList shown = g.txtGuida->toPlainText().split(u'\n');
    // Five paragraphs split on newline must give 9 pieces, paragraphs at even indices and empty
    // lines at odd ones, so shown[4] is the third paragraph.
    QCOMPARE(shown.size(), 5 * 2 - 1);
    QCOMPARE(shown[4],
             QStringLiteral("Per eliminare un prodotto o servizio dall'elenco, basta selezionarlo con un clic "
                            "e premere il pulsante Elimina voce."));
    QCOMPARE(shown[1], QString());
    QCOMPARE(shown[3], QString());
    QCOMPARE(g.lnkWeb->text(), QStringLiteral("Visualizza guida in formato PDF"));
    QCOMPARE(g.btnChiudi->text(), QStringLiteral("Chiudi"));
}

void TestGuida::helpButtonsOpenTheirTopic()
{
    TempProgramFolder dir;
    MessageRecorder msgs;
    TfrmAvvio menu;
    TfrmClienti guests;
    TfrmProdotti prices;
    TfrmRegistro bookings;
    struct Case {
        QWidget *screen;
        QToolButton *button;
        QString title;
    };
    // Each case pairs a screen with its help button and the topic that button must open; the
    // button's member name differs from screen to screen.
    const Case cases[] = {
        {&menu, menu.imgGuida, HelpTopic::general()},
        {&guests, guests.cmdGuida, HelpTopic::guests()},
        {&prices, prices.btnGuida, HelpTopic::priceList()},
        {&bookings, bookings.cmdGuida, HelpTopic::bookings()},
    };
    for (const Case &c : cases) {
        c.screen->show();
        QString title, text;
        QWidget *owner = nullptr;
        QPointer<QWidget> help;
        // Registered before the click: the callback reads everything it needs from the help screen
        // and then closes it with Chiudi, and the captured values are checked only after the help
        // button's click returns.
        whenModalOpens([&](QWidget *m) {
            auto *g = qobject_cast<TfrmGuida *>(m);
            QVERIFY(g);
            help = g;
            // The help screen's parent must be the screen whose button opened it.
            owner = g->parentWidget();
            title = g->lblTitolo->text();
            text = g->txtGuida->toPlainText();
            QTest::mouseClick(g->btnChiudi, Qt::LeftButton);
        });
        QTest::mouseClick(c.button, Qt::LeftButton);
        QCOMPARE(title, c.title);
        QCOMPARE(owner, c.screen);
        // The screen text holds one double newline between paragraphs, so for the 9 guest
        // paragraphs it counts 8.
        QCOMPARE(text.count(QStringLiteral("\n\n")), HelpTopic::paragraphs(c.title).size() - 1);
        // Destroyed when it closes.
        QVERIFY(help.isNull());
        // No modal may remain before the next case's screen is shown.
        QVERIFY(!QApplication::activeModalWidget());
        c.screen->hide();
    }
}

void TestGuida::captionsAreTheHelpWords()
{
    // The help texts are fixed word for word: every button they name carries those words.
    TempProgramFolder dir;
    TfrmClienti guests;
    TfrmProdotti prices;
    TfrmRegistro bookings;
    TfrmExpClienti guestExport;
    TfrmExpVisite bookingExport;
    // Each row ties a phrase that a topic's text must contain to the button it names and the exact
    // caption that button must carry; the phrase must also contain the caption, so caption and
    // text cannot drift apart.
    const struct {
        QString topic;
        const char *phrase;
        QAbstractButton *button;
        const char *caption;
    } cases[] = {
        {HelpTopic::priceList(), "pulsante Aggiungi voce,", prices.cmdAggiungi, "Aggiungi voce"},
        {HelpTopic::priceList(), "pulsante Modifica voce,", prices.cmdModifica, "Modifica voce"},
        {HelpTopic::priceList(), "pulsante Elimina voce.", prices.cmdElimina, "Elimina voce"},
        {HelpTopic::priceList(), "Il pulsante Stampa elenco permette", prices.cmdStampa, "Stampa elenco"},
        {HelpTopic::priceList(), "premendo il pulsante Applica e chiudi.", prices.cmdApplica, "Applica e chiudi"},
        {HelpTopic::guests(), "bisogna premere il pulsante Nuovo,", guests.cmdNuovo, "Nuovo"},
        {HelpTopic::guests(), "Il pulsante Trova consente", guests.cmdTrova, "Trova"},
        {HelpTopic::guests(), "La casella Segnala va spuntata", guests.chkSegnala, "Segnala"},
        {HelpTopic::bookings(), "fare clic sul pulsante Nuovo,", bookings.cmdNuovo, "Nuovo"},
        {HelpTopic::bookings(), "Il pulsante Duplica è utile", bookings.cmdDuplica, "Duplica"},
        {HelpTopic::bookings(), "Il pulsante Invia consente", bookings.cmdInvia, "Invia"},
        {HelpTopic::bookings(), "utilizzando il pulsante Clienti in partenza oggi e", bookings.cmdUscitiOggi,
         "Clienti in partenza oggi"},
        {HelpTopic::bookings(), "sulla casella Disdetta e", bookings.chkDisdetta, "Disdetta"},
        {HelpTopic::guestExport(), "Il pulsante Esporta archivio consente", guests.cmdEsporta, "Esporta archivio"},
        {HelpTopic::guestExport(), "fare clic sull'icona di Excel.", guestExport.cmdEsporta, "Excel"},
        {HelpTopic::bookingExport(), "Il pulsante Esporta archivio consente", bookings.cmdExcel, "Esporta archivio"},
        {HelpTopic::bookingExport(), "fare clic sull'icona di Excel.", bookingExport.cmdEsporta, "Excel"},
    };
    // The phrase is looked up in the whole joined text, and the caption is compared exactly, so an
    // added ampersand or a reworded caption fails.
    for (const auto &c : cases) {
        const QString phrase = QString::fromUtf8(c.phrase);
        QVERIFY2(HelpTopic::text(c.topic).contains(phrase), c.phrase);
        QVERIFY2(phrase.contains(QString::fromUtf8(c.caption)), c.phrase);
        QCOMPARE(c.button->text(), QString::fromUtf8(c.caption));
    }
    // The export screens' button is the Excel picture, captioned so.
    QVERIFY(!guestExport.cmdEsporta->icon().isNull());
}

void TestGuida::twoButtonsTwoScreens()
{
    QWidget owner;
    QList<QPointer<QWidget>> screens;
    QStringList titles;
    // For each export topic the callback records the modal and its caption and then closes it;
    // static_cast relies on the modal being a TfrmGuida, which helpButtonsOpenTheirTopic checks
    // with qobject_cast.
    for (const QString &t : {HelpTopic::guestExport(), HelpTopic::bookingExport()}) {
        whenModalOpens([&](QWidget *m) {
            screens << m;
            titles << static_cast<TfrmGuida *>(m)->lblTitolo->text();
            static_cast<TfrmGuida *>(m)->btnChiudi->click();
        });
        ShowHelpTopic(&owner, t);
    }
    QCOMPARE(titles, (QStringList{HelpTopic::guestExport(), HelpTopic::bookingExport()}));
    QCOMPARE(screens.size(), 2);
    // Two entries were recorded, and both pointers are null, so each help screen was destroyed
    // once closed.
    QVERIFY(screens[0].isNull() && screens[1].isNull());
}

void TestGuida::pdfLinkQuotesTheProgramFolder()
{
    QTemporaryDir base;
    // A folder name with spaces inside a temporary directory proves the path reaches the shell
    // wrapped in double quotes.
    const QString folder = base.filePath(QStringLiteral("Programmi/Lunaresca 2026 con spazi"));
    QVERIFY(QDir().mkpath(folder));
    // The program folder is redirected for this test and set back with an empty QString before the
    // checks.
    ProgramFolder::setForTests(folder);
    ShellRecorder shell;
    TfrmGuida g;
    g.showTopic(HelpTopic::general());
    g.show();
    // The link's colour comes from the house style sheet: dark blue, orange while held down.
    const QColor blue = g.lnkWeb->palette().color(QPalette::ButtonText);
    // The colour is read while the button is held and again after release, which must restore the
    // colour read before the press.
    QTest::mousePress(g.lnkWeb, Qt::LeftButton);
    QCOMPARE(g.lnkWeb->palette().color(QPalette::ButtonText), QColor(QStringLiteral("orange")));
    QTest::mouseRelease(g.lnkWeb, Qt::LeftButton);
    QCOMPARE(g.lnkWeb->palette().color(QPalette::ButtonText), blue);
    QCOMPARE(blue, QColor(QStringLiteral("darkblue")));
    // The press and release on the link count as one click and this is a second, so the shell
    // records the same quoted target twice.
    QTest::mouseClick(g.imgPDF, Qt::LeftButton);
    ProgramFolder::setForTests(QString());
    const QString target = u'"' + folder + QStringLiteral("/Guida.pdf\"");
    QCOMPARE(shell.targets, (QStringList{target, target}));
    // Opening the PDF must leave the help screen open.
    QVERIFY(g.isVisible());
}

QTEST_MAIN(TestGuida)
#include "tst_guida.moc"
