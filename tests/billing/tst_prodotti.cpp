/*
 * Drives the price-list screen TfrmProdotti, its add and modify dialogs, and the TfrmTrovaServizi
 * import screen through real clicks and keys on their widgets. init gives each test a fresh
 * TempProgramFolder, a MessageRecorder that captures messages and supplies queued answers, and a
 * new screen; cleanup deletes them and resets the Clock. Edits stay in the screen's list until
 * leave() clicks cmdApplica, which saves the file and closes the screen, or reports kWriteFailed
 * and stays open if saving fails. Import tests wrap the import screen in ImportInto so the chosen
 * line reaches a TfrmClienti bill, at the line named by its memory marker.
 */
#include "app/Guida.h"
#include "app/Program.h"
#include "billing/Aggiungi_Voce.h"
#include "billing/BillPanel.h"
#include "billing/Modifica_Voce.h"
#include "billing/PriceList.h"
#include "billing/Prodotti.h"
#include "billing/TrovaServizi.h"
#include "billing/VatCombo.h"
#include "guests/Clienti.h"
#include "platform/PrintDialog.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <csignal>
#include <sys/resource.h>

namespace {
// Name of the list file inside the temporary program folder.
const QString kFile = QStringLiteral("Prodotti_e_Servizi.lst");
// Warning given when an action needs items and the list has none.
const QString kEmpty = QStringLiteral("Attenzione: l'elenco non contiene nessuna voce.");
// Message shown when leaving cannot save the list, both when a folder is in the way and when the
// disk limit is hit.
const QString kWriteFailed = QStringLiteral("Attenzione: il sistema non permette di salvare i dati.\n\r\n\r"
                                            "Accertarsi che il file non sia già aperto.");

// Short form of makeLine for building expected rows.
QString line(const QString &name, const QString &price) { return PriceList::makeLine(name, price); }

// Scrolling first keeps the item's rectangle inside the viewport, so a click on a lower row lands
// on that row and not outside the list.
void clickItem(QListWidget *list, int row)
{
    QListWidgetItem *item = list->item(row);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// The import screen as the bill panel opens it: what it imports goes into the card's bill.
struct ImportInto : TfrmTrovaServizi {
    // The card is the dialog's parent and is held by reference, so it must outlive the dialog.
    explicit ImportInto(TfrmClienti &card) : TfrmTrovaServizi(&card), m_card(card) {}
    // done runs on every close; only when imported() holds a value are its line and item placed on
    // the card's bill, and this happens before the base class finishes closing.
    void done(int r) override
    {
        if (const auto i = imported())
            m_card.conto->placeItem(i->line, i->item);
        TfrmTrovaServizi::done(r);
    }
    TfrmClienti &m_card;
};
} // namespace

// Each private slot is a test function; init and cleanup wrap every one of them, and initTestCase
// runs once before all of them.
class TestProdotti : public QObject {
    Q_OBJECT
private slots:
    // The help buttons open the shell's help screen, as in the program.
    void initTestCase() { Program::setUp(); }
    void init();
    void cleanup();
    void showingReadsTheFile();
    void addThroughTheDialog();
    void addNeedsAName();
    void itemDialogKeys();
    void itemDialogAsksBeforeDroppingTypedWork_data();
    void itemDialogAsksBeforeDroppingTypedWork();
    void modifyKeepsThePosition();
    void modifyAndDeleteNeedASelection();
    void leaveAndReopenRoundTrip();
    void deletingTheOnlyItemLeavesAnEmptyFile();
    void unreadableFileKeepsTheList();
    void writeFailureKeepsTheOldFile();
    void printAndHelp();
    void importWarnings();
    void importMarkers_data();
    void importMarkers();
    void importTakesTheClickedItem();
    void importFromAMessyFile();
    void importDialogKeepsThePriceInView();
    void itemVatKeptBesideTheList();
    void importCarriesTheItemsVat();

private:
    void show();
    void leave();
    // Opens the add or modify dialog and lets `fill` work on it before it is applied.
    void withDialog(QToolButton *opener, const std::function<void(QWidget *)> &fill);
    // Owned here, created by init and deleted by cleanup for each test function and each data row.
    TempProgramFolder *m_folder = nullptr;
    MessageRecorder *m_msgs = nullptr;
    TfrmProdotti *m_screen = nullptr;
};

void TestProdotti::init()
{
    m_folder = new TempProgramFolder;
    m_msgs = new MessageRecorder;
    m_screen = new TfrmProdotti;
}

void TestProdotti::cleanup()
{
    delete m_screen;
    delete m_msgs;
    delete m_folder;
    // Undoes the setFixed calls made in the print and import tests, so later tests see the real
    // time.
    Clock::reset();
}

void TestProdotti::show()
{
    m_screen->show();
    // Waiting for activation lets later key clicks and focus checks reach the screen.
    QVERIFY(QTest::qWaitForWindowActive(m_screen));
}

// cmdApplica both saves and closes; tests check isVisible afterwards to learn whether leaving
// succeeded.
void TestProdotti::leave() { QTest::mouseClick(m_screen->cmdApplica, Qt::LeftButton); }

void TestProdotti::withDialog(QToolButton *opener, const std::function<void(QWidget *)> &fill)
{
    // The callback runs for the next modal window that opens, while the click below is still
    // inside that window's event loop.
    whenModalOpens([fill](QWidget *w) {
        fill(w);
        // A dialog the test left open is closed here so the modal loop ends; closing can itself
        // ask whether to keep typed work, and the recorder answers that question.
        if (w->isVisible())
            w->close();
    });
    QTest::mouseClick(opener, Qt::LeftButton);
    // Once the click returns, no modal window may remain, so a dialog that reopened or never
    // closed fails here.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestProdotti::showingReadsTheFile()
{
    // The first line has two blanks at each end, a blank line follows, and the last line ends in
    // LF alone.
    m_folder->write(kFile, QByteArray("  Camera doppia") + QByteArray(36, ' ') + "    Prezzo: \x80 90,00  \r\n"
                               + "\r\nCaff\xE8\n");
    // The info text is already set before the screen is shown.
    QCOMPARE(m_screen->panInfo->text(), QStringLiteral("Pronto per aggiungere una nuova voce..."));
    // Showing the screen is what reads the file. Trimming the two leading blanks moves the label
    // from index 51 to 49 (13 letters + 36 blanks).
    show();
    // Whole lines are trimmed as they are read, even when that moves their columns.
    QCOMPARE(m_screen->items(),
             (QStringList{QStringLiteral("Camera doppia") + QString(36, u' ') + QStringLiteral("    Prezzo: € 90,00"),
                          QString(), QStringLiteral("Caffè")}));
    // The list uses an 18-point fixed-pitch font so the fixed columns line up; either the
    // requested font or the resolved one may report fixed pitch.
    QCOMPARE(m_screen->lstRecords->font().pointSize(), 18);
    QVERIFY(m_screen->lstRecords->font().fixedPitch() || QFontInfo(m_screen->lstRecords->font()).fixedPitch());
}

void TestProdotti::addThroughTheDialog()
{
    show();
    QString caption, applyText, initialPrice;
    bool nameFocused = false;
    // Everything is typed while the modal dialog is open, and the captured values are checked
    // after it closes.
    withDialog(m_screen->cmdAggiungi, [&](QWidget *w) {
        auto *d = qobject_cast<TfrmAggiungi_Voce *>(w);
        if (!d)
            return;
        caption = d->windowTitle();
        applyText = d->btnApplica->text();
        initialPrice = d->txtPrezzo->text();
        nameFocused = d->focusWidget() == d->txtNomeVoce;
        // The name is typed with leading blanks and a euro sign; it is stored trimmed, and the
        // euro sign is kept.
        TestKeys::type(d->txtNomeVoce, QStringLiteral("  Caffè corretto €"));
        // Return in the name field moves the focus on to the price.
        QTest::keyClick(d->txtNomeVoce, Qt::Key_Return);
        // The price is selected and then replaced; "2,5" is stored as "2,50".
        d->txtPrezzo->selectAll();
        QTest::keyClicks(d->txtPrezzo, QStringLiteral("2,5"));
        QTest::keyClick(d->txtPrezzo, Qt::Key_Return);
        QTest::mouseClick(d->btnApplica, Qt::LeftButton);
    });
    // Both captions start with a blank.
    QCOMPARE(caption, QStringLiteral(" Aggiungi voce"));
    QCOMPARE(applyText, QStringLiteral("Aggiungi voce all'elenco"));
    QCOMPARE(initialPrice, QStringLiteral("0,00"));
    QVERIFY(nameFocused);
    QCOMPARE(m_screen->items(), QStringList{line(QStringLiteral("Caffè corretto €"), QStringLiteral("2,50"))});
    // A successful add shows no message.
    QCOMPARE(m_msgs->count(), 0);

    // A second item goes last; an untouched price is 0,00.
    withDialog(m_screen->cmdAggiungi, [](QWidget *w) {
        auto *d = qobject_cast<TfrmAggiungi_Voce *>(w);
        if (!d)
            return;
        // Only the name is set; the price stays at its initial value.
        d->txtNomeVoce->setText(QStringLiteral("Parcheggio"));
        QTest::mouseClick(d->btnApplica, Qt::LeftButton);
    });
    QCOMPARE(m_screen->items().size(), 2);
    QCOMPARE(m_screen->items().at(1), line(QStringLiteral("Parcheggio"), QStringLiteral("0,00")));

    // Annulla adds nothing.
    withDialog(m_screen->cmdAggiungi, [](QWidget *w) {
        auto *d = qobject_cast<TfrmAggiungi_Voce *>(w);
        if (!d)
            return;
        d->txtNomeVoce->setText(QStringLiteral("Mai"));
        QTest::mouseClick(d->btnAnnulla, Qt::LeftButton);
    });
    QCOMPARE(m_screen->items().size(), 2);
    // Nothing reaches the file before the screen is left.
    QVERIFY(!QFile::exists(m_folder->file(kFile)));
}

void TestProdotti::addNeedsAName()
{
    show();
    bool stillOpen = false, nameFocused = false;
    withDialog(m_screen->cmdAggiungi, [&](QWidget *w) {
        auto *d = qobject_cast<TfrmAggiungi_Voce *>(w);
        if (!d)
            return;
        // A name made only of blanks counts as no name.
        d->txtNomeVoce->setText(QStringLiteral("    "));
        d->txtPrezzo->setText(QStringLiteral("5"));
        // Apply with no name gives a warning and leaves the dialog open, with the focus back on
        // the name.
        QTest::mouseClick(d->btnApplica, Qt::LeftButton);
        stillOpen = d->isVisible();
        // The dialog may not be the active window yet on the offscreen platform: ask it
        // which of its fields holds the focus.
        nameFocused = d->focusWidget() == d->txtNomeVoce;
    });
    QVERIFY(stillOpen);
    QVERIFY(nameFocused);
    // Closed afterwards with its price typed, the dialog asked before dropping it (No, here).
    QCOMPARE(m_msgs->count(), 2);
    QCOMPARE(m_msgs->messages.first().kind, Msg::Kind::Warning);
    QCOMPARE(m_msgs->messages.first().text,
             QStringLiteral("Attenzione: non è stato indicato alcun nome da attribuire al prodotto o servizio."));
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::YesNoCancel);
    // Nothing was added, either by the refused apply or by the dropped close.
    QCOMPARE(m_screen->items(), QStringList());
}

void TestProdotti::itemDialogKeys()
{
    // The dialog is built directly here, with the screen as parent, so it can be driven without
    // withDialog.
    TfrmAggiungi_Voce d(m_screen);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTRY_VERIFY(d.txtNomeVoce->hasFocus());
    // 50 matches the name columns of a list line.
    QCOMPARE(d.txtNomeVoce->maxLength(), 50);
    // Entering the price selects its "0,00": what is typed replaces it.
    QTest::keyClick(d.txtNomeVoce, Qt::Key_Return);
    QTRY_VERIFY(d.txtPrezzo->hasFocus());
    QCOMPARE(d.txtPrezzo->selectedText(), QStringLiteral("0,00"));
    QTest::keyClicks(d.txtPrezzo, QStringLiteral("8,50"));
    QCOMPARE(d.txtPrezzo->text(), QStringLiteral("8,50"));
    // So does a click into it from the name.
    d.txtNomeVoce->setFocus();
    QTRY_VERIFY(d.txtNomeVoce->hasFocus());
    QTest::mouseClick(d.txtPrezzo, Qt::LeftButton);
    QTRY_VERIFY(d.txtPrezzo->hasFocus());
    QCOMPARE(d.txtPrezzo->selectedText(), QStringLiteral("8,50"));
    // Letters do not type, each refused with the warning ("1O,00" is never 1,00 in silence); a
    // period is the decimal comma, once.
    QTest::keyClicks(d.txtPrezzo, QStringLiteral("1a2.b5.0"));
    // Step by step: 1 is typed; a is refused and shown as "(1a)"; 2 is typed; the first period
    // becomes a comma; b is refused and shown as "(12,b)"; 5 is typed; the second period is
    // dropped with no message; 0 is typed.
    QCOMPARE(d.txtPrezzo->text(), QStringLiteral("12,50"));
    QCOMPARE(m_msgs->count(), 2);
    QVERIFY(m_msgs->messages[0].text.contains(QStringLiteral("(1a) non è valido")));
    QVERIFY(m_msgs->messages[1].text.contains(QStringLiteral("(12,b) non è valido")));
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Warning);
    // Cleared so that the later count of zero covers only the keys that follow.
    m_msgs->clear();
    // Home, End and the selection keys work; seven characters at most are typed.
    QTest::keyClick(d.txtPrezzo, Qt::Key_Home);
    QTest::keyClicks(d.txtPrezzo, QStringLiteral("45"));
    // "45" typed at the start makes 7 characters, so the 6 that follows is refused, with no
    // message.
    QCOMPARE(d.txtPrezzo->text(), QStringLiteral("4512,50"));
    QTest::keyClicks(d.txtPrezzo, QStringLiteral("6"));
    QCOMPARE(d.txtPrezzo->text(), QStringLiteral("4512,50"));
    QTest::keyClick(d.txtPrezzo, Qt::Key_End);
    QTest::keyClick(d.txtPrezzo, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(d.txtPrezzo, Qt::Key_Left, Qt::ShiftModifier);
    // Two Shift+Left presses from the end select "50", and the 7 typed next replaces them.
    QCOMPARE(d.txtPrezzo->selectedText(), QStringLiteral("50"));
    QTest::keyClicks(d.txtPrezzo, QStringLiteral("7"));
    QCOMPARE(d.txtPrezzo->text(), QStringLiteral("4512,7"));
    // Ctrl+A selects everything, so the next keys replace the whole price.
    QTest::keyClick(d.txtPrezzo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(d.txtPrezzo, QStringLiteral("12345,5"));
    QCOMPARE(d.txtPrezzo->text(), QStringLiteral("12345,5"));
    // Tab goes on to the VAT, then the apply button, and leaves a normalised price, longer than typed.
    QTest::keyClick(d.txtPrezzo, Qt::Key_Tab);
    QTRY_VERIFY(d.cmbIva->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(d.btnApplica->hasFocus());
    // Leaving the price pads "12345,5" to "12345,50", eight characters, one more than typing
    // allows.
    QCOMPARE(d.txtPrezzo->text(), QStringLiteral("12345,50"));
    // Moving the focus into the price and out again runs the same normalising; QTRY waits for the
    // focus events to arrive.
    d.txtPrezzo->setText(QStringLiteral("9999999"));
    d.txtPrezzo->setFocus();
    d.txtNomeVoce->setFocus();
    // A seven-digit whole number gets ",00".
    QTRY_COMPARE(d.txtPrezzo->text(), QStringLiteral("9999999,00"));
    d.txtPrezzo->setText(QString());
    d.txtPrezzo->setFocus();
    d.txtNomeVoce->setFocus();
    // An empty price becomes 0,00.
    QTRY_COMPARE(d.txtPrezzo->text(), QStringLiteral("0,00"));
    d.txtPrezzo->setText(QStringLiteral("3,14159"));
    d.txtPrezzo->setFocus();
    d.txtNomeVoce->setFocus();
    // Extra decimals are cut back to two; none of these checks gives a message.
    QTRY_COMPARE(d.txtPrezzo->text(), QStringLiteral("3,14"));
    QCOMPARE(m_msgs->count(), 0);

    // A price that is no amount is refused, named, and keeps the focus: never 0,00 in silence.
    for (const QString &typed : {QStringLiteral("1,2,3"), QStringLiteral("8,50,00")}) {
        m_msgs->clear();
        d.txtPrezzo->setFocus();
        QTest::keyClick(d.txtPrezzo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d.txtPrezzo, typed);
        d.txtNomeVoce->setFocus();
        QCOMPARE(m_msgs->count(), 1);
        QCOMPARE(m_msgs->lastKind(), Msg::Kind::Warning);
        QCOMPARE(m_msgs->lastText(), QStringLiteral("Attenzione: l'importo indicato nel prezzo unitario (") + typed
                                         + QStringLiteral(") non è valido.\n\r\n\rIndicare un numero con la virgola "
                                                          "come separatore dei decimali, per esempio 12,50."));
        // The focus returns to the price, with the whole bad text selected for retyping.
        QVERIFY(d.txtPrezzo->hasFocus());
        QCOMPARE(d.txtPrezzo->selectedText(), typed);
    }
    // Applying it is refused the same way.
    d.txtNomeVoce->setText(QStringLiteral("Cena"));
    m_msgs->clear();
    // Apply with the invalid price is refused with one warning, and applied() stays empty.
    QTest::mouseClick(d.btnApplica, Qt::LeftButton);
    QVERIFY(d.isVisible());
    QVERIFY(!d.applied());
    QCOMPARE(m_msgs->count(), 1);
    d.txtPrezzo->setText(QStringLiteral("8,5"));
    QTest::mouseClick(d.btnApplica, Qt::LeftButton);
    // A valid price lets apply record the finished line, with the price padded to two decimals.
    QCOMPARE(d.applied(), std::optional<QString>(line(QStringLiteral("Cena"), QStringLiteral("8,50"))));
}

void TestProdotti::itemDialogAsksBeforeDroppingTypedWork_data()
{
    QTest::addColumn<Msg::Answer>("answer");
    QTest::addColumn<bool>("stays");
    QTest::addColumn<QString>("third");
    // Each row answers the question asked when Escape closes a changed dialog; the third column is
    // the name the third item ends up with.
    QTest::newRow("Sì: modified") << Msg::Answer::Yes << false << "Tre nuovo";
    QTest::newRow("No: dropped") << Msg::Answer::No << false << "Tre";
    QTest::newRow("Annulla: the dialog stays") << Msg::Answer::Cancel << true << "Tre";
}

void TestProdotti::itemDialogAsksBeforeDroppingTypedWork()
{
    QFETCH(Msg::Answer, answer);
    QFETCH(bool, stays);
    QFETCH(QString, third);
    QStringList three;
    for (const char *n : {"Uno", "Due", "Tre"})
        three << line(QString::fromLatin1(n), QStringLiteral("1,00"));
    m_folder->write(kFile, PriceList::encode(three));
    show();
    // Row 2 is selected, so Modifica opens on "Tre".
    clickItem(m_screen->lstRecords, 2);
    bool stayed = false;
    // The queued answer goes to the first question the recorder receives.
    m_msgs->choices << answer;
    withDialog(m_screen->cmdModifica, [&](QWidget *w) {
        auto *d = qobject_cast<TfrmModifica_Voce *>(w);
        if (!d)
            return;
        d->txtNomeVoce->setText(QStringLiteral("Tre nuovo"));
        // Escape with a changed name asks whether to save before closing.
        QTest::keyClick(d, Qt::Key_Escape);
        stayed = d->isVisible();
    });
    QCOMPARE(stayed, stays);
    QCOMPARE(m_msgs->count(), stays ? 2 : 1); // Annulla: asked again when the test closes it
    QCOMPARE(m_msgs->messages.first().kind, Msg::Kind::YesNoCancel);
    QCOMPARE(m_msgs->messages.first().text, QStringLiteral("Salvare le modifiche alla voce?"));
    // Yes keeps the change in the list; No and Annulla both leave "Tre".
    QCOMPARE(PriceList::nameOf(m_screen->items().at(2)), third);

    // Untouched, closing asks nothing.
    m_msgs->clear();
    // Annulla on an unchanged dialog closes it without a question.
    withDialog(m_screen->cmdModifica, [](QWidget *w) {
        if (auto *d = qobject_cast<TfrmModifica_Voce *>(w))
            QTest::mouseClick(d->btnAnnulla, Qt::LeftButton);
    });
    QCOMPARE(m_msgs->count(), 0);
}

void TestProdotti::modifyKeepsThePosition()
{
    QStringList five;
    for (const char *n : {"Uno", "Due", "Tre", "Quattro", "Cinque"})
        five << line(QString::fromLatin1(n), QStringLiteral("1,00"));
    // The third item fills all 50 name columns and has a 9-character price, to show the dialog
    // loads both in full.
    five[2] = line(QString(50, u'T'), QStringLiteral("123456,78"));
    m_folder->write(kFile, PriceList::encode(five));
    show();
    clickItem(m_screen->lstRecords, 2);
    QString name, price, caption;
    withDialog(m_screen->cmdModifica, [&](QWidget *w) {
        auto *d = qobject_cast<TfrmModifica_Voce *>(w);
        if (!d)
            return;
        caption = d->windowTitle();
        name = d->txtNomeVoce->text();
        price = d->txtPrezzo->text();
        d->txtNomeVoce->setText(QStringLiteral("  Tre nuovo "));
        // The new name is trimmed, and "7" becomes "7,00".
        d->txtPrezzo->setText(QStringLiteral("7"));
        QTest::mouseClick(d->btnApplica, Qt::LeftButton);
    });
    QCOMPARE(caption, QStringLiteral(" Modifica voce"));
    QCOMPARE(name, QString(50, u'T'));
    QCOMPARE(price, QStringLiteral("123456,78"));
    QStringList expected = five;
    expected[2] = line(QStringLiteral("Tre nuovo"), QStringLiteral("7,00"));
    // The changed line replaces row 2 in place, and the other four rows keep their positions.
    QCOMPARE(m_screen->items(), expected);

    // Annulla, and the change dropped when asked, changes nothing.
    clickItem(m_screen->lstRecords, 4);
    // Annulla with a changed name asks once, and No drops the change.
    m_msgs->choices << Msg::Answer::No;
    withDialog(m_screen->cmdModifica, [](QWidget *w) {
        if (auto *d = qobject_cast<TfrmModifica_Voce *>(w)) {
            d->txtNomeVoce->setText(QStringLiteral("Altro"));
            QTest::mouseClick(d->btnAnnulla, Qt::LeftButton);
        }
    });
    QCOMPARE(m_screen->items(), expected);
    QCOMPARE(m_msgs->count(), 1);
}

void TestProdotti::modifyAndDeleteNeedASelection()
{
    show();
    // With an empty list, Modifica, Elimina and Stampa each give the same empty-list warning.
    for (QToolButton *b : {m_screen->cmdModifica, m_screen->cmdElimina, m_screen->cmdStampa}) {
        m_msgs->clear();
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(m_msgs->count(), 1);
        QCOMPARE(m_msgs->lastKind(), Msg::Kind::Warning);
        QCOMPARE(m_msgs->lastText(), kEmpty);
    }
    // appendItem adds rows directly, without going through the dialog.
    m_screen->appendItem(line(QStringLiteral("A"), QStringLiteral("1,00")));
    m_screen->appendItem(line(QStringLiteral("B"), QStringLiteral("2,00")));
    m_msgs->clear();
    // With items but none selected, Modifica and Elimina each name their own button in the
    // warning.
    QTest::mouseClick(m_screen->cmdModifica, Qt::LeftButton);
    QCOMPARE(m_msgs->lastText(), QStringLiteral("Attenzione: selezionare dall'elenco la voce da modificare prima di "
                                                "premere il pulsante Modifica voce."));
    QTest::mouseClick(m_screen->cmdElimina, Qt::LeftButton);
    QCOMPARE(m_msgs->lastText(), QStringLiteral("Attenzione: selezionare dall'elenco la voce che si vuole eliminare "
                                                "prima di premere il pulsante Elimina voce."));
    QCOMPARE(m_msgs->count(), 2);
    clickItem(m_screen->lstRecords, 0);
    // Deleting a selected item asks nothing, so the message count stays at 2.
    QTest::mouseClick(m_screen->cmdElimina, Qt::LeftButton);
    QCOMPARE(m_screen->items(), QStringList{line(QStringLiteral("B"), QStringLiteral("2,00"))});
    QCOMPARE(m_msgs->count(), 2);
}

void TestProdotti::leaveAndReopenRoundTrip()
{
    show();
    // A Z in the 50th place shows that the name is neither cut short nor padded.
    const QString name50 = QString(49, u'x') + u'Z';
    m_screen->appendItem(line(name50, QStringLiteral("10,00")));
    m_screen->appendItem(line(QStringLiteral("€"), QStringLiteral("0,50")));
    // A name with letters outside the file's single-byte set.
    m_screen->appendItem(line(QStringLiteral("Łódź"), QStringLiteral("1,00")));
    leave();
    QVERIFY(!m_screen->isVisible());
    const QByteArray label("    Prezzo: \x80 ");
    // In the bytes, Ł and ź become plain L and z while ó keeps a byte of its own. The short names
    // are padded to 50 with 49 or 46 blanks after their one or four characters.
    QCOMPARE(m_folder->read(kFile), name50.toLatin1() + label + "10,00\r\n" + "\x80" + QByteArray(49, ' ') + label
                                        + "0,50\r\n"
                                        + "L\xF3"
                                          "dz"
                                        + QByteArray(46, ' ') + label + "1,00\r\n");

    // Reopening shows the file; modifying the second and deleting the first survive another round.
    show();
    // Reopening the screen reads the saved file again.
    QCOMPARE(m_screen->items().size(), 3);
    QCOMPARE(m_screen->items().at(0), line(name50, QStringLiteral("10,00")));
    clickItem(m_screen->lstRecords, 1);
    withDialog(m_screen->cmdModifica, [](QWidget *w) {
        if (auto *d = qobject_cast<TfrmModifica_Voce *>(w)) {
            d->txtPrezzo->setText(QStringLiteral("0,75"));
            QTest::mouseClick(d->btnApplica, Qt::LeftButton);
        }
    });
    // After the price change on row 1, row 0 is deleted, so the € item moves to the top.
    clickItem(m_screen->lstRecords, 0);
    QTest::mouseClick(m_screen->cmdElimina, Qt::LeftButton);
    leave();
    show();
    // Characters lost in saving stay lost: the name comes back as "Lódz".
    QCOMPARE(m_screen->items(), (QStringList{line(QStringLiteral("€"), QStringLiteral("0,75")),
                                             line(QStringLiteral("Lódz"), QStringLiteral("1,00"))}));
    // The whole round trip gives no message.
    QCOMPARE(m_msgs->count(), 0);
}

void TestProdotti::deletingTheOnlyItemLeavesAnEmptyFile()
{
    m_folder->write(kFile, PriceList::encode({line(QStringLiteral("Solo"), QStringLiteral("1,00"))}));
    show();
    clickItem(m_screen->lstRecords, 0);
    QTest::mouseClick(m_screen->cmdElimina, Qt::LeftButton);
    leave();
    // Leaving with no items writes a zero-byte file rather than removing the file.
    QVERIFY(QFile::exists(m_folder->file(kFile)));
    QCOMPARE(m_folder->read(kFile), QByteArray());
    show();
    // An empty file shows no rows, not one blank row.
    QCOMPARE(m_screen->lstRecords->count(), 0);
}

void TestProdotti::unreadableFileKeepsTheList()
{
    m_folder->write(kFile, PriceList::encode({line(QStringLiteral("Tenuta"), QStringLiteral("3,00"))}));
    show();
    // Leaving once saves the list; the file is then replaced by a directory of the same name.
    leave();
    QVERIFY(QFile::remove(m_folder->file(kFile)));
    QVERIFY(QDir(m_folder->path()).mkdir(kFile));
    show();
    // A file that cannot be read leaves the screen's list as it was, with no message.
    QCOMPARE(m_screen->items(), QStringList{line(QStringLiteral("Tenuta"), QStringLiteral("3,00"))});
    QCOMPARE(m_msgs->count(), 0);

    // The folder standing where the file goes cannot be replaced: the operator is told, and stays
    // with the list; leaving again tries once more and then lets the operator out.
    leave();
    QCOMPARE(m_msgs->count(), 1);
    // The message is a plain one, not a warning.
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Plain);
    QCOMPARE(m_msgs->lastText(), kWriteFailed);
    QVERIFY(m_screen->isVisible());
    QCOMPARE(m_screen->items().size(), 1);
    // Closing the window directly also tries to save; it fails, reports again, and this time the
    // window closes.
    m_screen->close();
    QCOMPARE(m_msgs->count(), 2);
    QCOMPARE(m_msgs->lastText(), kWriteFailed);
    QVERIFY(!m_screen->isVisible());
    // The directory is left where it was.
    QVERIFY(QFileInfo(m_folder->file(kFile)).isDir());

    // Once the file can be written again, leaving saves as usual.
    QVERIFY(QDir(m_folder->path()).rmdir(kFile));
    show();
    leave();
    // The successful save adds no message, and the file holds the kept list.
    QCOMPARE(m_msgs->count(), 2);
    QCOMPARE(m_folder->read(kFile), PriceList::encode({line(QStringLiteral("Tenuta"), QStringLiteral("3,00"))}));
}

void TestProdotti::writeFailureKeepsTheOldFile()
{
    const QByteArray old = PriceList::encode({line(QStringLiteral("Vecchia"), QStringLiteral("1,00"))});
    m_folder->write(kFile, old);
    show();
    // The 100 appended items plus the old one make 101 lines of 70 bytes, about 7070 bytes against
    // a 2000-byte limit; the old file is 70 bytes.
    for (int i = 0; i < 100; ++i)
        m_screen->appendItem(line(QStringLiteral("Nuova %1").arg(i), QStringLiteral("2,00")));
    // The disk gives out part way through the write.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // SIGXFSZ is ignored so the oversized write fails with an error rather than ending the test
    // process.
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    rlimit small = limit;
    small.rlim_cur = 2000;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    leave();
    // Limit and handler are restored before any check, so a failing check cannot leave them in
    // force.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->lastText(), kWriteFailed);
    QCOMPARE(m_folder->read(kFile), old);
    // Only the list file remains: no temporary file from the failed write is left, hidden or not.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{kFile});
    // The screen stays open with all 101 items, so nothing entered is lost.
    QVERIFY(m_screen->isVisible());
    QCOMPARE(m_screen->items().size(), 101);
    // With the limit lifted, leaving again saves the whole list and closes with no further
    // message.
    leave();
    QVERIFY(!m_screen->isVisible());
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(PriceList::load(m_folder->file(kFile))->size(), 101);
}

void TestProdotti::printAndHelp()
{
    show();
    QString topic;
    // Guida opens the help screen as a modal window; its title names this screen's topic.
    withDialog(m_screen->btnGuida, [&](QWidget *w) {
        if (auto *g = qobject_cast<TfrmGuida *>(w))
            topic = g->lblTitolo->text();
    });
    QCOMPARE(topic, QStringLiteral("Applicazione Tariffario prodotti e servizi."));

    // An empty list is refused and nothing reaches the printer.
    int printed = 0;
    QString jobTitle;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("tariffario.pdf"));
    // The hook is called in place of the print dialog: it counts calls, records the job name,
    // sends the output to a PDF file and returns true so printing goes ahead.
    PrintDialog::setHook([&](QPrinter &p) {
        ++printed;
        jobTitle = p.docName();
        p.setOutputFileName(pdf);
        return true;
    });
    // With no items the print is refused before the hook is reached.
    QTest::mouseClick(m_screen->cmdStampa, Qt::LeftButton);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Warning);
    QCOMPARE(m_msgs->lastText(), kEmpty);
    QCOMPARE(printed, 0);

    // A fixed clock makes the printed date line known in advance.
    Clock::setFixed(QDateTime(QDate(2026, 12, 9), QTime(10, 0)));
    m_screen->appendItem(line(QStringLiteral("Colazione"), QStringLiteral("7,50")));
    m_screen->appendItem(line(QStringLiteral("Cena"), QStringLiteral("25,00")));
    QTest::mouseClick(m_screen->cmdStampa, Qt::LeftButton);
    // The hook is cleared before the checks, so a failing check cannot leave it set for later
    // tests.
    PrintDialog::setHook(nullptr);
    QCOMPARE(printed, 1);
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(jobTitle, QStringLiteral("Tariffario prodotti e servizi"));
    QProcess p;
    // The PDF is turned back into text with its layout kept, so the order of names and prices can
    // be checked; the wait allows up to 30 seconds.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    // The title's "ff" may come back as one ligature.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0xFB00), QStringLiteral("ff"));
    QVERIFY2(text.contains(QStringLiteral("Tariffario prodotti e servizi")), qPrintable(text));
    const qsizetype first = text.indexOf(QStringLiteral("Colazione")), second = text.indexOf(QStringLiteral("Cena"));
    // Names print in list order, each price after its own name.
    QVERIFY(first >= 0 && second > first);
    QVERIFY(text.indexOf(QStringLiteral("Prezzo: € 7,50")) > first);
    QVERIFY(text.indexOf(QStringLiteral("Prezzo: € 25,00")) > second);
    // The date line shows the fixed clock's day in day/month/year form.
    QVERIFY(text.contains(QStringLiteral("Stampa eseguita in data 09/12/2026")));
}

void TestProdotti::importWarnings()
{
    TfrmClienti card;
    // A bill line is given text so that any unwanted write to the card shows up.
    card.conto->txtDesc[4]->setText(QStringLiteral("Intatta"));
    {
        // No price list at all: the list is empty and says so.
        ImportInto d(card);
        d.setMemory(QStringLiteral("clienti_05"));
        d.show();
        QCOMPARE(d.lstRecords->count(), 0);
        // Importing from an empty list gives the kEmpty warning and leaves the dialog open.
        QTest::mouseClick(d.btnImporta, Qt::LeftButton);
        QCOMPARE(m_msgs->lastText(), kEmpty);
        QVERIFY(d.isVisible());
        d.close();
    }
    // The list now has one item and one blank line.
    m_folder->write(kFile, PriceList::encode({line(QStringLiteral("Colazione"), QStringLiteral("7,50")), QString()}));
    {
        ImportInto d(card);
        d.setMemory(QStringLiteral("clienti_05"));
        d.show();
        QCOMPARE(d.lstRecords->count(), 2);
        // The import list uses a 16-point font, against the 18 of the price-list screen.
        QCOMPARE(d.lstRecords->font().pointSize(), 16);
        // The hand icon stays hidden until a real item is chosen.
        QVERIFY(!d.icoMano->isVisible());
        // Importa with nothing selected gives a warning of its own.
        QTest::mouseClick(d.btnImporta, Qt::LeftButton);
        QCOMPARE(m_msgs->lastKind(), Msg::Kind::Warning);
        QCOMPARE(m_msgs->lastText(), QStringLiteral("Attenzione: selezionare dall'elenco il prodotto o servizio da "
                                                    "importare prima di premere il pulsante Importa dati."));
        // A blank line takes no click.
        clickItem(d.lstRecords, 1);
        QVERIFY(!d.icoMano->isVisible());
        QCOMPARE(d.txtNome->text(), QString());
        // Clicking an item copies its name and price into hidden fields and shows the icon.
        clickItem(d.lstRecords, 0);
        QVERIFY(d.icoMano->isVisible());
        QCOMPARE(d.txtNome->text(), QStringLiteral("Colazione"));
        QCOMPARE(d.txtPrezzoUni->text(), QStringLiteral("7,50"));
        QVERIFY(!d.txtNome->isVisible());
        // Chiudi imports nothing and empties the list.
        QTest::mouseClick(d.btnChiudi, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        // Chiudi closes without importing and empties the list.
        QCOMPARE(d.lstRecords->count(), 0);
    }
    QCOMPARE(m_msgs->count(), 2);
    QCOMPARE(card.conto->txtDesc[4]->text(), QStringLiteral("Intatta"));
}

void TestProdotti::importMarkers_data()
{
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("line");
    // clang-format off
    QTest::newRow("first") << "clienti_01" << 1;
    QTest::newRow("last") << "clienti_30" << 30;
    // Blanks around the marker are ignored.
    QTest::newRow("blanks round it") << " clienti_12 " << 12;
    // Only two-digit markers from 01 to 30 pick a line; a 0 in the line column means no bill line
    // changes.
    QTest::newRow("line 00") << "clienti_00" << 0;
    QTest::newRow("line 31") << "clienti_31" << 0;
    QTest::newRow("one digit") << "clienti_7" << 0;
    QTest::newRow("three digits") << "clienti_007" << 0;
    QTest::newRow("another card") << "registro" << 0;
    QTest::newRow("no marker") << "" << 0;
    // clang-format on
}

void TestProdotti::importMarkers()
{
    QFETCH(QString, marker);
    QFETCH(int, line);
    // ::line reaches the helper function, because the fetched int named line hides it here.
    m_folder->write(kFile, PriceList::encode({::line(QStringLiteral("Cena"), QStringLiteral("25,00"))}));
    // The fixed clock supplies the date written into the bill line.
    Clock::setFixed(QDateTime(QDate(2026, 7, 4), QTime(20, 0)));
    TfrmClienti card;
    // All 30 lines get a description, so an import into the wrong line, or into none, shows up.
    for (int i = 0; i < 30; ++i)
        card.conto->txtDesc[i]->setText(QStringLiteral("prima"));
    ImportInto d(card);
    d.setMemory(marker);
    d.show();
    clickItem(d.lstRecords, 0);
    QTest::mouseClick(d.btnImporta, Qt::LeftButton);
    // Even with an unusable marker, the import closes the dialog with no message.
    QVERIFY(!d.isVisible());
    QCOMPARE(m_msgs->count(), 0);
    for (int n = 1; n <= 30; ++n) {
        const bool hit = n == line;
        // Only the named line gets a date, a description and a price; the others keep "prima" and
        // stay without date or price.
        QCOMPARE(card.conto->txtData[n - 1]->text(), hit ? QStringLiteral("04/07/2026") : QString());
        QCOMPARE(card.conto->txtDesc[n - 1]->text(), hit ? QStringLiteral("Cena") : QStringLiteral("prima"));
        QCOMPARE(card.conto->txtPrezzo[n - 1]->text(), hit ? QStringLiteral("25,00") : QString());
    }
}

void TestProdotti::importTakesTheClickedItem()
{
    m_folder->write(kFile, PriceList::encode({line(QStringLiteral("Uno"), QStringLiteral("1,00")),
                                              line(QStringLiteral("Due"), QStringLiteral("2,00")),
                                              line(QStringLiteral("Tre"), QStringLiteral("3,00"))}));
    TfrmClienti card;
    {
        // Clicked, then moved with the keyboard: the clicked item is the one imported.
        ImportInto d(card);
        d.setMemory(QStringLiteral("clienti_02"));
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // Row 0 is clicked, then Down moves the selection to "Due".
        clickItem(d.lstRecords, 0);
        QTest::keyClick(d.lstRecords, Qt::Key_Down);
        QCOMPARE(d.lstRecords->selectedItems().first()->text().left(3), QStringLiteral("Due"));
        QTest::mouseClick(d.btnImporta, Qt::LeftButton);
        QCOMPARE(card.conto->txtDesc[1]->text(), QStringLiteral("Uno"));
    }
    {
        // Chosen with the keyboard alone: the chosen item, not an empty line over the bill's.
        card.conto->txtDesc[2]->setText(QStringLiteral("da tenere"));
        ImportInto d(card);
        d.setMemory(QStringLiteral("clienti_03"));
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.lstRecords->setFocus();
        // setCurrentRow selects a row without any click, and the import then takes that row.
        d.lstRecords->setCurrentRow(2);
        QCOMPARE(d.lstRecords->selectedItems().size(), 1);
        QTest::mouseClick(d.btnImporta, Qt::LeftButton);
        QCOMPARE(card.conto->txtDesc[2]->text(), QStringLiteral("Tre"));
        QCOMPARE(card.conto->txtPrezzo[2]->text(), QStringLiteral("3,00"));
    }
}

void TestProdotti::importFromAMessyFile()
{
    const QByteArray label("    Prezzo: \x80 ");
    // Seven rows in all: a leading blank, five uneven lines and a trailing blank line.
    m_folder->write(kFile, QByteArray("\r\n") + "Corto\r\n" +                                   // no price columns
                               QByteArray("Senza prezzo").leftJustified(50) + label + "\r\n" +  // missing price
                               QByteArray("Omaggio").leftJustified(50) + label + "gratis\r\n" + // not a number
                               QByteArray(60, 'L') + label + "5,00\r\n" +                       // name of 60
                               QByteArray("Lungo").leftJustified(50) + label + "12345678901234567\r\n\r\n");
    TfrmClienti card;
    // clang-format off
    const QList<QStringList> expected{{"Corto", ""},
                                      {"Senza prezzo", ""},
                                      {"Omaggio", "gratis"},
                                      {QString(50, u'L'), QStringLiteral("Prezzo: € ")},
                                      // clang-format on
                                      {"Lungo", "1234567890"}};
    // Each pass opens a fresh dialog and imports row i+1, skipping the leading blank, into bill
    // line i+1 by its marker. The 60-L line's price column holds label text, cut to "Prezzo: € ",
    // and Lungo's 17 digits become 1234567890.
    for (int i = 0; i < expected.size(); ++i) {
        ImportInto d(card);
        d.setMemory(QStringLiteral("clienti_%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        d.show();
        QCOMPARE(d.lstRecords->count(), 7);
        clickItem(d.lstRecords, i + 1);
        QTest::mouseClick(d.btnImporta, Qt::LeftButton);
        QCOMPARE(card.conto->txtDesc[i]->text(), expected[i][0]);
        // The amount field keeps its ten characters; the total reads what it holds.
        QCOMPARE(card.conto->txtPrezzo[i]->text(), expected[i][1]);
    }
    QCOMPARE(m_msgs->count(), 0);
    card.conto->computeTotal();
    QCOMPARE(card.conto->txtTotale->text(), QStringLiteral("0,00"));
}

void TestProdotti::importDialogKeepsThePriceInView()
{
    // 51 characters long, so makeLine keeps only the first 50.
    const QString longName = QStringLiteral("Camera matrimoniale vista mare, mezza pensione, due");
    m_folder->write(kFile, PriceList::encode({line(longName, QStringLiteral("180,00")),
                                              line(QStringLiteral("Caffè"), QStringLiteral("1,20"))}));
    TfrmClienti card;
    ImportInto d(card);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // The import dialog opens at 640 by 480.
    QCOMPARE(d.size(), QSize(640, 480));
    // At the starting size the long line is fitted: the price in view, the name cut short.
    const QString shown = d.shownText(0);
    QVERIFY2(shown.endsWith(QStringLiteral("€ 180,00")), qPrintable(shown));
    // The fitted text is measured in the list's font and must fit inside the viewport.
    const int chars = QFontMetrics(d.lstRecords->font()).horizontalAdvance(shown);
    QVERIFY(chars <= d.lstRecords->viewport()->width());
    // Fitting changes only what is drawn; the item still holds the full line.
    QCOMPARE(d.lstRecords->item(0)->text(), line(longName, QStringLiteral("180,00")));
    // Enlarged, the window keeps its layout and shows whole lines.
    d.resize(1100, 600);
    // QTRY waits for the layout to follow the resize.
    QTRY_COMPARE(d.lstRecords->width() > 1000, true);
    QCOMPARE(d.shownText(0), line(longName, QStringLiteral("180,00")));
    // The import button moves to the right with the wider window.
    QVERIFY(d.btnImporta->geometry().right() > 1000);
}

void TestProdotti::itemVatKeptBesideTheList()
{
    const QByteArray before = PriceList::encode({line(QStringLiteral("Colazione"), QStringLiteral("7,50")),
                                                 line(QStringLiteral("Caffè"), QStringLiteral("1,20"))});
    m_folder->write(kFile, before);
    show();
    // Only a VAT chosen: the list's file keeps its bytes, and no VAT file is made while no item has one.
    clickItem(m_screen->lstRecords, 1);
    // "unset" is overwritten by whatever the VAT combo reports.
    QString shown = QStringLiteral("unset");
    withDialog(m_screen->cmdModifica, [&](QWidget *w) {
        if (auto *d = qobject_cast<TfrmModifica_Voce *>(w)) {
            shown = d->cmbIva->code();
            // Only the VAT changes, so the list line stays as it was.
            d->cmbIva->setCurrentIndex(d->cmbIva->findText(QStringLiteral("22")));
            QTest::mouseClick(d->btnApplica, Qt::LeftButton);
        }
    });
    // An item with no VAT opens with an empty code.
    QCOMPARE(shown, QString());
    withDialog(m_screen->cmdAggiungi, [](QWidget *w) {
        if (auto *d = qobject_cast<TfrmAggiungi_Voce *>(w)) {
            d->txtNomeVoce->setText(QStringLiteral("Imposta di soggiorno"));
            d->txtPrezzo->setText(QStringLiteral("2,5"));
            // The new item gets the VAT code N1.
            d->cmbIva->setCurrentIndex(d->cmbIva->findText(QStringLiteral("N1")));
            QTest::mouseClick(d->btnApplica, Qt::LeftButton);
        }
    });
    leave();
    // The list file keeps its old bytes and gains only the new line.
    QCOMPARE(m_folder->read(kFile),
             before + PriceList::encode({line(QStringLiteral("Imposta di soggiorno"), QStringLiteral("2,50"))}));
    // The VAT file made here has only the [Iva] section, with one line for each item that has a
    // VAT, in list order.
    QCOMPARE(m_folder->read(QStringLiteral("Prodotti_e_Servizi_Iva.ini")),
             QByteArray("[Iva]\r\nCaff\xC3\xA8=22\r\nImposta di soggiorno=N1\r\n"));

    // Read again: the dialog shows the item's VAT; set back to nothing, its line goes.
    show();
    clickItem(m_screen->lstRecords, 2);
    withDialog(m_screen->cmdModifica, [&](QWidget *w) {
        if (auto *d = qobject_cast<TfrmModifica_Voce *>(w)) {
            // The VAT read back from the file shows in the dialog, and an empty code then clears
            // it.
            shown = d->cmbIva->code();
            d->cmbIva->setCode(QString());
            QTest::mouseClick(d->btnApplica, Qt::LeftButton);
        }
    });
    QCOMPARE(shown, QStringLiteral("N1"));
    leave();
    // Clearing the code removes that item's line and keeps Caffè's.
    QCOMPARE(m_folder->read(QStringLiteral("Prodotti_e_Servizi_Iva.ini")), QByteArray("[Iva]\r\nCaff\xC3\xA8=22\r\n"));

    // A name the INI form cannot hold as a key is refused only with a VAT.
    show();
    bool refusedOpen = false;
    withDialog(m_screen->cmdAggiungi, [&](QWidget *w) {
        if (auto *d = qobject_cast<TfrmAggiungi_Voce *>(w)) {
            // The name contains "=", the separator between key and value in the INI form.
            d->txtNomeVoce->setText(QStringLiteral("Sconto = 10%"));
            d->cmbIva->setCurrentIndex(d->cmbIva->findText(QStringLiteral("10")));
            // With a VAT set, apply is refused: the dialog stays open, applies nothing and puts
            // the focus on the name.
            QTest::mouseClick(d->btnApplica, Qt::LeftButton);
            refusedOpen = d->isVisible() && !d->applied() && d->focusWidget() == d->txtNomeVoce;
            // With the VAT cleared, the same name is accepted, at price 0,00.
            d->cmbIva->setCode(QString());
            QTest::mouseClick(d->btnApplica, Qt::LeftButton);
        }
    });
    QVERIFY(refusedOpen);
    // The refusal came as a warning.
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Warning);
    QCOMPARE(m_screen->items().last(), line(QStringLiteral("Sconto = 10%"), QStringLiteral("0,00")));
}

void TestProdotti::importCarriesTheItemsVat()
{
    m_folder->write(kFile, PriceList::encode({line(QStringLiteral("Sala riunioni"), QStringLiteral("244,00")),
                                              line(QStringLiteral("Minibar"), QStringLiteral("5,00"))}));
    // Only one of the two items has a VAT in the file.
    m_folder->write(QStringLiteral("Prodotti_e_Servizi_Iva.ini"), QByteArray("[Iva]\r\nSala riunioni=22\r\n"));
    TfrmClienti card;
    card.conto->cmbIva[1]->setCode(QStringLiteral("N1"));
    for (int row : {0, 1}) {
        ImportInto d(card);
        d.setMemory(QStringLiteral("clienti_%1").arg(row + 1, 2, 10, QLatin1Char('0')));
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        clickItem(d.lstRecords, row);
        QTest::mouseClick(d.btnImporta, Qt::LeftButton);
    }
    // The item's VAT from the file is set on its bill line.
    QCOMPARE(card.conto->cmbIva[0]->code(), QStringLiteral("22"));
    // An item without a VAT of its own takes the default, whatever the line held.
    QCOMPARE(card.conto->cmbIva[1]->code(), QString());
    // The cleared combo shows "10" only as placeholder text, not as its code.
    QCOMPARE(card.conto->cmbIva[1]->lineEdit()->placeholderText(), QStringLiteral("10"));
    QCOMPARE(m_msgs->count(), 0);
}

// QTEST_MAIN creates a full widget application, which these tests need for their windows.
QTEST_MAIN(TestProdotti)
#include "tst_prodotti.moc"
