/*
 * Drives the guest card TfrmClienti through its widgets as an operator does, then checks the
 * messages it raises, where the focus ends and what it writes to the archive. Before each test
 * function, init builds a temporary program folder, a message recorder and a shown card, and
 * cleanup deletes them and resets the clock, so no card or fixed time passes from one test to the
 * next. MessageRecorder keeps each message's kind and text, and its answers and choices lists
 * script the replies the card receives. whenModalOpens lets a test act inside a screen the card
 * opens modally. Saved cards are checked byte by byte at fixed offsets within 5844-byte records,
 * each text field being a length byte followed by its characters.
 */
#include "app/Screens.h"
#include "base/RecordFile.h"
#include "billing/BillPanel.h"
#include "checks/CheckRules.h"
#include "checks/CodFisc.h"
#include "checks/PartitaIva.h"
#include "guests/Clienti.h"
#include "guests/TrovaClienti.h"
#include "platform/ListScreen.h"
#include "records/Cliente.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

// The guest card driven as the operator drives it: typing, clicking, answering messages.
class TestClientiCard : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void saveNeedsSurnameAndName_data();
    void saveNeedsSurnameAndName();
    void saveAppendsThenOverwrites();
    void savedBytes();
    void scrolling_data();
    void scrolling();
    void nextOnEmptyArchiveKeepsTheTypedCard();
    void loadAndNew();
    void loadClampsOverlongLength();
    void accessFailureKeepsTheScreen();
    void enterChainAndTabOrder();
    void typingRules();
    void sexTypedIsTheListsItem();
    void taxCodeCheckLetterAskedOnSave();
    void focusFramesAndHints();
    void emailButton();
    void taxCodeButtonChoosesTheCheck_data();
    void taxCodeButtonChoosesTheCheck();
    void folderNeedsASavedCard();
    void unsavedChangesAsk_data();
    void unsavedChangesAsk();
    void datesCheckedOnSave();
    void buyerSavedBesideTheCard();
    void buyerRefused_data();
    void buyerRefused();

private:
    void fill(const QString &surname, const QString &name);
    void writeCards(int n);
    // Created afresh by init for every test function and deleted by cleanup; none of them outlives
    // one test.
    TempProgramFolder *dir = nullptr;
    MessageRecorder *msgs = nullptr;
    TfrmClienti *card = nullptr;
};

// The sex list takes the keys that name its items; a text no item is, found on the card, is
// refused when the field is left.
void TestClientiCard::sexTypedIsTheListsItem()
{
    // The window is made active so that the Tab presses below really move the focus out of the
    // field, which is when the typed sex is checked.
    QApplication::setActiveWindow(card);
    // Lower case, the item's number and surrounding spaces are all accepted: "m" and "1" both
    // become "1) M", and " 2 " becomes "2) F".
    struct Case {
        const char *typed;
        const char *item;
    };
    // Typed by hand, the sex becomes the list's item as the field is left.
    for (const Case &c : {Case{"m", "1) M"}, Case{"F", "2) F"}, Case{"1", "1) M"}, Case{" 2 ", "2) F"}}) {
        card->txtSesso->setFocus();
        card->txtSesso->lineEdit()->clear();
        QTest::keyClicks(card->txtSesso->lineEdit(), QString::fromLatin1(c.typed));
        QTest::keyClick(card->txtSesso->lineEdit(), Qt::Key_Tab);
        QCOMPARE(card->txtSesso->currentText(), QString::fromLatin1(c.item));
    }
    // None of the four accepted forms raised a message.
    QCOMPARE(msgs->count(), 0);
    // Anything else keeps the field, told why.
    card->txtSesso->setFocus();
    // The field is emptied first, so only the typed "X" is judged and not text left by the loop
    // above.
    card->txtSesso->lineEdit()->clear();
    QTest::keyClicks(card->txtSesso->lineEdit(), QStringLiteral("X"));
    QTest::keyClick(card->txtSesso->lineEdit(), Qt::Key_Tab);
    QCOMPARE(msgs->count(), 1);
    QCOMPARE(msgs->lastText(), QStringLiteral("\"X\" non è una voce dell'elenco: scegliere tra \"1) M\" e \"2) F\"."));
    // QTRY_VERIFY keeps processing events until the focus is back in the field or its timeout
    // passes.
    QTRY_VERIFY(card->txtSesso->hasFocus());
}

// A tax code whose check letter is wrong is told on Save with the right letter; No keeps the
// card unsaved with the field to put right, Yes saves it as typed.
void TestClientiCard::taxCodeCheckLetterAskedOnSave()
{
    fill(QStringLiteral("Rossi"), QStringLiteral("Mario"));
    card->txtCodFisc->setText(QStringLiteral("RSSMRA75C12H501A"));
    // The right letter is computed with CodFiscCheck rather than written in; the next check makes
    // sure it differs from the typed A, so the question must appear.
    const QChar right = CodFiscCheck::checkLetter(u"RSSMRA75C12H501");
    QVERIFY(right != u'A');
    // The scripted answer is No, so the card must stay unsaved: the archive reads back as an empty
    // array.
    msgs->answers = {false};
    card->cmdSalvaClick();
    QCOMPARE(msgs->count(), 1);
    QCOMPARE(msgs->lastKind(), Msg::Kind::Question);
    QCOMPARE(msgs->lastText(), QStringLiteral("Attenzione: il codice fiscale RSSMRA75C12H501A termina con A, ma il suo "
                                              "carattere di controllo è %1.\r\n\r\nSalvare comunque la scheda?")
                                   .arg(right));
    QCOMPARE(dir->read(QStringLiteral("Clienti.pro")), QByteArray());
    // Answered Yes, the card is saved with the wrong letter as typed, and the archive then holds
    // exactly one record.
    msgs->answers = {true};
    card->cmdSalvaClick();
    QCOMPARE(dir->read(QStringLiteral("Clienti.pro")).size(), TCliente::Size);
    // The right letter saves without asking.
    msgs->clear();
    // The same card, now saved as card 1, gets the computed letter; Save overwrites it without a
    // question, so the only message is the one saying the changes were saved.
    card->txtCodFisc->setText(QStringLiteral("RSSMRA75C12H501") + right);
    card->cmdSalvaClick();
    QCOMPARE(msgs->count(), 1);
    QCOMPARE(msgs->lastText(),
             QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
}

void TestClientiCard::init()
{
    // A new folder, recorder and card for every test function; waiting for the window to be
    // exposed makes sure the card is on screen before its widgets are driven.
    dir = new TempProgramFolder;
    msgs = new MessageRecorder;
    card = new TfrmClienti;
    card->show();
    QVERIFY(QTest::qWaitForWindowExposed(card));
}

void TestClientiCard::cleanup()
{
    // Deleted in the reverse order of creation; Clock::reset undoes any fixed date a test set,
    // such as the one in datesCheckedOnSave.
    delete card;
    delete msgs;
    delete dir;
    Clock::reset();
}

void TestClientiCard::fill(const QString &surname, const QString &name)
{
    // Both names are cleared before typing, so a call replaces whatever an earlier fill or a
    // loaded card left; TestKeys::type enters the text keystroke by keystroke, as the operator
    // would.
    card->txtCognome->clear();
    card->txtNome->clear();
    TestKeys::type(card->txtCognome, surname);
    TestKeys::type(card->txtNome, name);
}

void TestClientiCard::writeCards(int n)
{
    // Writes cards straight to the archive without the card screen, after any it already holds:
    // card i has surname Cognome<i> and name Nome<i>, and only card 2 is flagged, which loadAndNew
    // relies on.
    RecordFile f(clientiPath(), TCliente::Size);
    f.open();
    for (int i = 1; i <= n; ++i) {
        TCliente r;
        r.set(ClienteField::Cognome, QStringLiteral("Cognome%1").arg(i));
        r.set(ClienteField::Nome, QStringLiteral("Nome%1").arg(i));
        r.setSegnala(i == 2);
        f.append(r.bytes.data());
    }
}

void TestClientiCard::saveNeedsSurnameAndName_data()
{
    // In the rows below, a surname of spaces counts as missing just as an empty one does; the
    // focus column names the widget that must hold the focus after the warning.
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // clang-format off
    QTest::newRow("no surname") << QString() << QStringLiteral("Mario")
                                << QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il cognome del cliente.")
                                << QStringLiteral("txtCognome");
    QTest::newRow("blank surname") << QStringLiteral("   ") << QStringLiteral("Mario")
                                   << QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il cognome del cliente.")
                                   << QStringLiteral("txtCognome");
    QTest::newRow("blank name") << QStringLiteral("Rossi") << QStringLiteral("  ")
                                << QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il nome del cliente.")
                                << QStringLiteral("txtNome");
    // clang-format on
}

void TestClientiCard::saveNeedsSurnameAndName()
{
    QFETCH(QString, surname);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    fill(surname, name);
    // The focus is put on an unrelated field first, so ending on the named field shows that the
    // card moved it there.
    card->txtVia->setFocus();
    QTest::mouseClick(card->cmdSalva, Qt::LeftButton);
    QCOMPARE(msgs->count(), 1);
    QCOMPARE(msgs->lastKind(), Msg::Kind::Warning);
    QCOMPARE(msgs->lastText(), message);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // A refused save writes nothing, not even an empty archive, and gives the card no position.
    QVERIFY(!QFile::exists(clientiPath()));
    QCOMPARE(card->lblPosizione->text(), QString());
}

void TestClientiCard::saveAppendsThenOverwrites()
{
    // With two cards already stored, the new one is appended as card 3, the position label shows
    // 3, and the file grows to 3 × 5844 = 17532 bytes.
    writeCards(2);
    fill(QStringLiteral("Verdi"), QStringLiteral("Anna"));
    QTest::mouseClick(card->cmdSalva, Qt::LeftButton);
    QCOMPARE(msgs->lastKind(), Msg::Kind::Information);
    QCOMPARE(msgs->lastText(), QStringLiteral("La scheda corrente è stata inserita in archivio."));
    QCOMPARE(card->lblPosizione->text(), QStringLiteral("3"));
    QCOMPARE(dir->read(QStringLiteral("Clienti.pro")).size(), 3 * 5844);

    // The card is now at position 3, so a second Save overwrites it in place and the size stays
    // 17532.
    TestKeys::type(card->txtNote, QStringLiteral("camera vista mare"));
    QTest::mouseClick(card->cmdSalva, Qt::LeftButton);
    QCOMPARE(msgs->lastText(),
             QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
    QCOMPARE(card->lblPosizione->text(), QStringLiteral("3"));
    QCOMPARE(dir->read(QStringLiteral("Clienti.pro")).size(), 3 * 5844);
    const QByteArray all = dir->read(QStringLiteral("Clienti.pro"));
    // The note field starts at offset 1482 in a record and card 3 starts at 2 × 5844 = 11688, so
    // its note is at 13170: the length byte 0x11, that is 17, then the 17 characters.
    QCOMPARE(all.mid(2 * 5844 + 1482, 18), QByteArray("\x11"
                                                      "camera vista mare"));
}

void TestClientiCard::savedBytes()
{
    // Missing archive: the save creates it with this one card.
    TestKeys::type(card->txtCognome, QStringLiteral("D'Annunzio-Bianchi della Città Vecchia di Sant'Elpidio a Mare"));
    // The leading spaces are dropped: the name is stored with length 7 as "Niccolò".
    TestKeys::type(card->txtNome, QStringLiteral("  Niccolò"));
    // The sex is set straight into the drop-down's text, without the leave check the typing path
    // goes through.
    card->txtSesso->setEditText(QStringLiteral("1) M"));
    TestKeys::type(card->txtProvNasc, QStringLiteral("rm"));
    TestKeys::type(card->txtNote, QStringLiteral("Acconto 50 € ricevuto"));
    TestKeys::type(card->txtServizi, QStringLiteral("Łódź"));
    card->txtCodTipo->setText(QStringLiteral("16"));
    card->lblFile02->setText(QStringLiteral("passaporto.pdf"));
    card->conto->txtDesc[29]->setText(QStringLiteral("Minibar"));
    card->conto->txtPrezzo[29]->setText(QStringLiteral("7,50"));
    card->conto->txtAcconto->setText(QStringLiteral("100,00"));
    QTest::mouseClick(card->chkSegnala, Qt::LeftButton);
    QTest::mouseClick(card->cmdSalva, Qt::LeftButton);
    QCOMPARE(card->lblPosizione->text(), QStringLiteral("1"));

    const QByteArray r = dir->read(QStringLiteral("Clienti.pro"));
    QCOMPARE(r.size(), 5844);
    // The surname typed is cut at 50 characters by the field itself and stored whole.
    QCOMPARE(r.mid(0, 51), QByteArray("\x32"
                                      "D'Annunzio-Bianchi della Citt\xE0 Vecchia di Sant'Elp"));
    // Each character takes one Windows-1252 byte, so à and ò are 0xE0 and 0xF2; above, 0x32 is the
    // surname's length, 50.
    QCOMPARE(r.mid(51, 8), QByteArray("\x07Niccol\xF2"));
    // The name field spans 31 bytes, 51 to 81: one length byte and 30 characters. "Niccolò" uses 8
    // of them, so the other 23 are zero and the sex field starts at 82.
    QCOMPARE(r.mid(59, 23), QByteArray(23, '\0'));
    // Length 4 and the four characters of "1) M", matching the drop-down's 4-character limit.
    QCOMPARE(r.mid(82, 5), QByteArray("\x04"
                                      "1) M"));
    // The next field, left empty, is stored as zero bytes.
    QCOMPARE(r.mid(87, 2), QByteArray("\0\0", 2));
    QCOMPARE(r.mid(157, 3), QByteArray("\x02"
                                       "16"));
    // Typed as "rm", the province is stored upper-cased.
    QCOMPARE(r.mid(222, 3), QByteArray("\x02RM"));
    // Letters outside Windows-1252 are stored as their Latin letters, never as "?".
    QCOMPARE(r.mid(1231, 5), QByteArray("\x04L\xF3"
                                        "dz"));
    // € is the single byte 0x80; the note has 21 characters, hence the length 0x15.
    QCOMPARE(r.mid(1482, 22), QByteArray("\x15"
                                         "Acconto 50 \x80 ricevuto"));
    QCOMPARE(r.mid(1984, 7), QByteArray("\x06"
                                        "100,00"));
    // Ticked, the flag at 1995 is stored as a two-character value.
    QCOMPARE(r.mid(1995, 3), QByteArray("\x02\x53\xEC"));
    QCOMPARE(r.mid(3952, 8), QByteArray("\x07Minibar"));
    QCOMPARE(r.mid(4327, 5), QByteArray("\x04"
                                        "7,50"));
    QCOMPARE(r.mid(4589, 15), QByteArray("\x0Epassaporto.pdf"));

    // Unticked, the flag is written as "No".
    QTest::mouseClick(card->chkSegnala, Qt::LeftButton);
    // The second click unticks the flag, and Save overwrites card 1.
    QTest::mouseClick(card->cmdSalva, Qt::LeftButton);
    QCOMPARE(dir->read(QStringLiteral("Clienti.pro")).mid(1995, 3), QByteArray("\x02\x4E\x6F"));
}

void TestClientiCard::scrolling_data()
{
    // cards are written before the click; position is put on the card before the click, an empty
    // one meaning a new card; emptyMessage says whether the empty-archive notice must appear.
    QTest::addColumn<int>("cards");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("after"); // position label afterwards
    QTest::addColumn<bool>("emptyMessage");
    const QString F = QStringLiteral("cmdPrimo"), L = QStringLiteral("cmdUltimo"), N = QStringLiteral("cmdAvanti"),
                  P = QStringLiteral("cmdIndietro");
    // With no archive and a new card, First, Last and Previous each report the empty archive and
    // leave the label empty.
    for (const QString &b : {F, L, P})
        // clang-format off
        QTest::newRow(qPrintable(b + QStringLiteral(" empty"))) << 0 << QString() << b << QString() << true;
    QTest::newRow("next empty") << 0 << QString() << N << QString() << true;
    QTest::newRow("first new") << 3 << QString() << F << QStringLiteral("1") << false;
    QTest::newRow("first on 2") << 3 << QStringLiteral("2") << F << QStringLiteral("1") << false;
    QTest::newRow("last new") << 3 << QString() << L << QStringLiteral("3") << false;
    QTest::newRow("last on 1") << 3 << QStringLiteral("1") << L << QStringLiteral("3") << false;
    // On a new card both Next and Previous show card 1; at the ends, Next on 3 and Previous on 1
    // stay where they are.
    QTest::newRow("next new shows 1") << 3 << QString() << N << QStringLiteral("1") << false;
    QTest::newRow("next on 1") << 3 << QStringLiteral("1") << N << QStringLiteral("2") << false;
    QTest::newRow("next on last") << 3 << QStringLiteral("3") << N << QStringLiteral("3") << false;
    QTest::newRow("previous new shows 1") << 3 << QString() << P << QStringLiteral("1") << false;
    QTest::newRow("previous on 3") << 3 << QStringLiteral("3") << P << QStringLiteral("2") << false;
    QTest::newRow("previous on 1") << 3 << QStringLiteral("1") << P << QStringLiteral("1") << false;
    // clang-format on
    // Previous on card 1 looks at nothing, so even an empty archive says nothing.
    QTest::newRow("previous on 1, empty") << 0 << QStringLiteral("1") << P << QStringLiteral("1") << false;
}

void TestClientiCard::scrolling()
{
    QFETCH(int, cards);
    QFETCH(QString, position);
    QFETCH(QString, button);
    QFETCH(QString, after);
    QFETCH(bool, emptyMessage);
    if (cards)
        writeCards(cards);
    // With cards, the position is reached by loading that card; with none, only the label is set,
    // as though card 1 were shown.
    if (!position.isEmpty()) {
        if (cards)
            QVERIFY(card->ShowGuestAt(position.toInt()));
        else
            card->lblPosizione->setText(position);
    }
    // Kept so that rows which load no card can check that the fields were left as they were.
    const QString shownBefore = card->txtCognome->text();
    QTest::mouseClick(card->findChild<QToolButton *>(button), Qt::LeftButton);
    QCOMPARE(card->lblPosizione->text(), after);
    QCOMPARE(msgs->count(), emptyMessage ? 1 : 0);
    if (emptyMessage) {
        QCOMPARE(msgs->lastKind(), Msg::Kind::Information);
        QCOMPARE(msgs->lastText(), QStringLiteral("L'archivio non contiene nessuna scheda."));
    }
    // Every stored card's surname is Cognome plus its number, so the surname shown proves which
    // card was loaded.
    if (!after.isEmpty() && cards)
        QCOMPARE(card->txtCognome->text(), QStringLiteral("Cognome") + after);
    else
        QCOMPARE(card->txtCognome->text(), shownBefore);
    // Scrolling creates a missing archive, empty; Previous on card 1 does not even open it. A
    // server keeps an empty archive as no rows at all, so only the folder shows the difference.
    if (!dir->server())
        QCOMPARE(QFile::exists(clientiPath()), cards > 0 || position != QStringLiteral("1"));
}

void TestClientiCard::nextOnEmptyArchiveKeepsTheTypedCard()
{
    fill(QStringLiteral("Rossi"), QStringLiteral("Mario"));
    // The label claims card 4 with no archive: Next finds nothing, clears the position and keeps
    // the typed names, so the card becomes a new one.
    card->lblPosizione->setText(QStringLiteral("4"));
    QTest::mouseClick(card->cmdAvanti, Qt::LeftButton);
    QCOMPARE(card->lblPosizione->text(), QString());
    QCOMPARE(card->txtCognome->text(), QStringLiteral("Rossi"));
    QCOMPARE(msgs->lastText(), QStringLiteral("L'archivio non contiene nessuna scheda."));
    // Now a new card: Save appends it.
    QTest::mouseClick(card->cmdSalva, Qt::LeftButton);
    QCOMPARE(card->lblPosizione->text(), QStringLiteral("1"));
}

void TestClientiCard::loadAndNew()
{
    writeCards(3);
    // Card 3 holds neither "Sì" nor "No" in its flag: the box keeps its state.
    {
        // The archive is opened again directly to change card 3 in place after writeCards.
        RecordFile f(clientiPath(), TCliente::Size);
        f.open();
        TCliente r;
        f.read(3, r.bytes.data());
        r.set(ClienteField::Segnala, QStringLiteral("?"));
        f.overwrite(3, r.bytes.data());
    }
    // Card 2 is the only flagged one; its bill is headed with the guest's name and shows "---" as
    // the total.
    QVERIFY(card->ShowGuestAt(2));
    QVERIFY(card->chkSegnala->isChecked());
    QCOMPARE(card->conto->txtCliente->text(), QStringLiteral("Conto del cliente Nome2 Cognome2"));
    QCOMPARE(card->conto->txtTotale->text(), QStringLiteral("---"));
    // Card 3's flag matches neither value, so the box stays ticked from card 2; loading card 1
    // then clears it.
    QVERIFY(card->ShowGuestAt(3));
    QVERIFY(card->chkSegnala->isChecked());
    QVERIFY(card->ShowGuestAt(1));
    QVERIFY(!card->chkSegnala->isChecked());
    QVERIFY(card->ShowGuestAt(2));

    // Changes are made in three places: room type, type code and a bill date. The scripted No to
    // the save question makes New discard them, empty each field, close the bill and put the focus
    // on the surname.
    card->txtTipologia->setEditText(QStringLiteral("Doppia"));
    card->txtCodTipo->setText(QStringLiteral("17"));
    card->conto->txtData[4]->setText(QStringLiteral("01/08/2026"));
    msgs->choices << Msg::Answer::No;
    QTest::mouseClick(card->cmdNuovo, Qt::LeftButton);
    QVERIFY(!card->chkSegnala->isChecked());
    QCOMPARE(card->lblPosizione->text(), QString());
    QCOMPARE(card->txtCognome->text(), QString());
    QCOMPARE(card->txtTipologia->currentText(), QString());
    QCOMPARE(card->txtCodTipo->text(), QString());
    QCOMPARE(card->conto->txtData[4]->text(), QString());
    QVERIFY(!card->conto->isOpen());
    QCOMPARE(QApplication::focusWidget(), card->txtCognome);
    QCOMPARE(msgs->count(), 1);
    QCOMPARE(msgs->lastText(), QStringLiteral("Salvare le modifiche alla scheda?"));
}

void TestClientiCard::loadClampsOverlongLength()
{
    // A hand-made record whose surname length byte says 255 though the field holds 50 characters:
    // loading must stop at 50. The name at 51 has length 4 and text "Ugo ", and it is shown as
    // "Ugo".
    QByteArray rec(5844, '\0');
    rec[0] = char(255);
    for (int i = 1; i <= 50; ++i)
        rec[i] = 'A';
    rec[51] = 4;
    rec.replace(52, 4, "Ugo ");
    // Nine bytes after the record make a partial second record.
    dir->write(QStringLiteral("Clienti.pro"), rec + QByteArray("torn tail"));
    QVERIFY(card->ShowGuestAt(1));
    QCOMPARE(card->txtCognome->text(), QString(50, u'A'));
    QCOMPARE(card->txtNome->text(), QStringLiteral("Ugo"));
    // The torn tail is not a card: Last stays on 1.
    QTest::mouseClick(card->cmdUltimo, Qt::LeftButton);
    QCOMPARE(card->lblPosizione->text(), QStringLiteral("1"));
}

void TestClientiCard::accessFailureKeepsTheScreen()
{
    FOLDER_ONLY();
    // A folder where the archive should be: it can be neither opened nor created.
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("Clienti.pro")));
    fill(QStringLiteral("Rossi"), QStringLiteral("Mario"));
    QTest::mouseClick(card->cmdSalva, Qt::LeftButton);
    QCOMPARE(msgs->lastKind(), Msg::Kind::Error);
    // The archive cannot be opened, so Save fails with an error and the typed card stays as it
    // was, with no position.
    QCOMPARE(msgs->lastText(), QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                                              "Accertarsi di possedere i privilegi di scrittura nella cartella di "
                                              "installazione del programma."));
    QCOMPARE(card->lblPosizione->text(), QString());
    QCOMPARE(card->txtCognome->text(), QStringLiteral("Rossi"));
    // Each scroll button must report the same failure as an error and leave the typed card alone;
    // the recorder is cleared so that each click's single message is counted.
    for (QToolButton *b : {card->cmdPrimo, card->cmdUltimo, card->cmdAvanti, card->cmdIndietro}) {
        msgs->clear();
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->lastKind(), Msg::Kind::Error);
        QCOMPARE(card->txtNome->text(), QStringLiteral("Mario"));
    }
}

void TestClientiCard::enterChainAndTabOrder()
{
    // The chain ends where it starts: Return on the last field, txtQuestioni, goes back to
    // txtCognome.
    const QStringList chain = {// clang-format off
        "txtCognome", "txtNome", "txtSesso", "txtCodFisc", "txtTipo", "txtDataNasc", "txtComuneNasc", "txtProvNasc",
        "txtStatoNasc", "txtCittadinanza", "txtVia", "txtCap", "txtComuneRes", "txtProvRes", "txtStatoRes", "txtIva", "txtTipoDoc",
        "txtNumDoc", "txtLuogoRil", "txtDataRil", "txtDataSca", "txtTelCasa", "txtTelUff", "txtCellulare", "txtFax",
        "txtEmail", "txtCarta", "txtScadeCarta", "txtIban", "txtIntestatario", "txtDenominazione", "txtIdPaese",
        "txtIdCodice", "txtCodiceDestinatario", "txtPec", "txtPagamento", "txtCodFiscSocieta", "txtViaSocieta",
        "txtCapSocieta", "txtComuneSocieta", "txtProvSocieta", "txtNazioneSocieta", "txtTariffa", "txtTipologia",
                               // clang-format on
                               "txtFormula", "txtSupplementi", "txtServizi", "txtNote", "txtQuestioni", "txtCognome"};
    // Key presses only move the focus inside the active window, so the test waits until the card
    // is active.
    card->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(card));
    card->txtCognome->setFocus();
    auto focusedName = [] {
        QWidget *f = QApplication::focusWidget();
        // An editable drop-down's line edit stands for the drop-down.
        if (f && qobject_cast<QComboBox *>(f->parentWidget()))
            f = f->parentWidget();
        return f ? f->objectName() : QString();
    };
    // Starting on txtCognome, each Return must land on the next name, 49 steps for the 50 entries;
    // all fields are empty, so no leave check stops the chain.
    for (int i = 1; i < chain.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(focusedName(), chain[i]);
    }
    // Tab follows the same chain, then the flag and the bill button.
    card->txtNote->setFocus();
    // From txtNote, Tab goes to txtQuestioni and then leaves the fields for the flag box and the
    // bill button, where Return went back to the surname.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focusedName(), QStringLiteral("txtQuestioni"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focusedName(), QStringLiteral("chkSegnala"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focusedName(), QStringLiteral("btnConto"));
    QCOMPARE(msgs->count(), 0);
}

void TestClientiCard::typingRules()
{
    // Provinces are upper-cased with leading spaces dropped; the IBAN is upper-cased and loses its
    // trailing space; the tax code is upper-cased; the email is trimmed but keeps its case.
    TestKeys::type(card->txtProvNasc, QStringLiteral("rm"));
    QCOMPARE(card->txtProvNasc->text(), QStringLiteral("RM"));
    TestKeys::type(card->txtProvRes, QStringLiteral(" mi"));
    QCOMPARE(card->txtProvRes->text(), QStringLiteral("MI"));
    TestKeys::type(card->txtIban, QStringLiteral("it60x0542811101000000123456 "));
    QCOMPARE(card->txtIban->text(), QStringLiteral("IT60X0542811101000000123456"));
    TestKeys::type(card->txtCodFisc, QStringLiteral("rssmra80a01h501u"));
    QCOMPARE(card->txtCodFisc->text(), QStringLiteral("RSSMRA80A01H501U"));
    TestKeys::type(card->txtEmail, QStringLiteral(" ospite@esempio.it "));
    QCOMPARE(card->txtEmail->text(), QStringLiteral("ospite@esempio.it"));
    // Every field stops at its record capacity.
    const struct {
        QLineEdit *e;
        int cap;
    } caps[] = {{card->txtCognome, 50},    {card->txtNome, 30},           {card->txtCap, 5},
                {card->txtIva, 11},        {card->txtIban, 27},           {card->txtIntestatario, 120},
                {card->txtQuestioni, 250}, {card->conto->txtDesc[0], 55}, {card->conto->txtAcconto, 10}};
    // Each limit equals the field's width in the record, such as the 50 characters that cut the
    // surname in savedBytes.
    for (const auto &c : caps)
        QCOMPARE(c.e->maxLength(), c.cap);
    // The sex drop-down's text takes at most 4 characters, the length of "1) M".
    QCOMPARE(card->txtSesso->lineEdit()->maxLength(), 4);
}

void TestClientiCard::focusFramesAndHints()
{
    card->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(card));
    // Frames are found by object name; the check on the next line makes sure three of them exist
    // before the later lines use them.
    auto frame = [this](const char *name) { return card->findChild<QFrame *>(QLatin1String(name)); };
    QVERIFY(frame("effCognome") && frame("effLuogoRil") && frame("freStatoLuogoRil"));
    // Focus on a field shows its frame and hides the previous one; some fields show more than one:
    // the birth province also shows the birth town's frame, and the issue place shows two.
    card->txtCognome->setFocus();
    QVERIFY(frame("effCognome")->isVisible());
    card->txtProvNasc->setFocus();
    QVERIFY(!frame("effCognome")->isVisible());
    QVERIFY(frame("effProvNasc")->isVisible());
    QVERIFY(frame("freComuneNasc")->isVisible());
    card->txtLuogoRil->setFocus();
    QVERIFY(!frame("freComuneNasc")->isVisible());
    QVERIFY(frame("freComuneLuogoRil")->isVisible());
    QVERIFY(frame("freStatoLuogoRil")->isVisible());

    // A card just built shows the hint for a new card; an Enter event sent by hand shows each
    // widget's hint, and entering the card's own panel clears it.
    TfrmClienti fresh;
    QCOMPARE(fresh.panInfo->text(), QStringLiteral("Pronto per salvare una nuova scheda..."));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(card->cmdSalva, &enter);
    QCOMPARE(card->panInfo->text(), QStringLiteral("Salva la scheda corrente in archivio."));
    QApplication::sendEvent(card->txtLuogoRil, &enter);
    QCOMPARE(card->panInfo->text(), QStringLiteral("Servirsi dei pulsanti a lato per compilare il campo."));
    QApplication::sendEvent(card->icoSegnala, &enter);
    QCOMPARE(card->panInfo->text(),
             QStringLiteral("Spunta la casella per aggiungere la scheda al riepilogo dei clienti segnalati."));
    QApplication::sendEvent(card->findChild<QWidget *>(QStringLiteral("panScheda")), &enter);
    QCOMPARE(card->panInfo->text(), QString());
    // The warning triangle toggles the flag.
    QTest::mouseClick(card->icoSegnala, Qt::LeftButton);
    QVERIFY(card->chkSegnala->isChecked());
}

void TestClientiCard::emailButton()
{
    // ShellRecorder collects what the card asks the shell to open: with no address typed the
    // button still opens a bare quoted "mailto:", and then the typed address.
    ShellRecorder shell;
    QTest::mouseClick(card->btnEmail, Qt::LeftButton);
    TestKeys::type(card->txtEmail, QStringLiteral("mario.rossi@esempio.it"));
    QTest::mouseClick(card->btnEmail, Qt::LeftButton);
    QCOMPARE(shell.targets,
             (QStringList{QStringLiteral("\"mailto:\""), QStringLiteral("\"mailto:mario.rossi@esempio.it\"")}));
}

void TestClientiCard::taxCodeButtonChoosesTheCheck_data()
{
    // Eleven digits open the VAT number check and anything else, even an empty field, opens the
    // tax code check; each screen must receive the typed text in its own field.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("field");
    // clang-format off
    QTest::newRow("empty") << QString() << QStringLiteral("frmCodFisc") << QStringLiteral("txtCodFisc");
    QTest::newRow("eleven digits") << QStringLiteral("01234567890") << QStringLiteral("frmPartitaIva")
                                   << QStringLiteral("txtPartitaIva");
    QTest::newRow("tax code") << QStringLiteral("RSSMRA80A01H501U") << QStringLiteral("frmCodFisc")
                              << QStringLiteral("txtCodFisc");
    // clang-format on
}

void TestClientiCard::taxCodeButtonChoosesTheCheck()
{
    QFETCH(QString, typed);
    QFETCH(QString, screen);
    QFETCH(QString, field);
    TestKeys::type(card->txtCodFisc, typed);
    QString openedName, value;
    // Set before the click and run when the modal screen opens: it records the screen's name and
    // its field's text, then closes it so that the click returns.
    whenModalOpens([&](QWidget *m) {
        openedName = m->objectName();
        if (auto *e = m->findChild<QLineEdit *>(field))
            value = e->text();
        m->close();
    });
    QTest::mouseClick(card->btnCodFisc, Qt::LeftButton);
    QCOMPARE(openedName, screen);
    QCOMPARE(value, typed);
}

void TestClientiCard::folderNeedsASavedCard()
{
    // On a new, unsaved card the folder button only warns.
    QTest::mouseClick(card->cmdCartella, Qt::LeftButton);
    QCOMPARE(msgs->lastKind(), Msg::Kind::Warning);
    QCOMPARE(msgs->lastText(), QStringLiteral("Attenzione: l'abbinamento di una cartella ad un cliente può avvenire "
                                              "soltanto dopo che la scheda è stata inserita in archivio."));
}

void TestClientiCard::unsavedChangesAsk_data()
{
    // The rows pair each of five ways of leaving the card with an answer to the save question; the
    // test fetches them as way and answer.
    rowsForEveryAnswer({"cmdNuovo", "cmdAvanti", "cmdEsci", "window", "search"});
}

void TestClientiCard::unsavedChangesAsk()
{
    QFETCH(QString, way);
    QFETCH(Msg::Answer, answer);
    writeCards(3);
    // New, a surname typed: then the card goes one way or another.
    fill(QStringLiteral("Rossi"), QStringLiteral("Mario"));
    // Queued before leaving, so the save question the card asks gets this answer.
    msgs->choices << answer;
    QString position;
    // For search, the modal screen is driven from inside: search, then double-click the third row,
    // which must load card 3; any other modal screen that opens is simply closed.
    if (way == QLatin1String("search")) {
        whenModalOpens([](QWidget *m) {
            auto *t = qobject_cast<TfrmTrovaClienti *>(m);
            if (!t) {
                m->close();
                return;
            }
            QTest::mouseClick(t->btnCerca, Qt::LeftButton);
            QTreeView *view = t->lstRecords;
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                               view->visualRect(view->model()->index(2, 0)).center());
        });
        QTest::mouseClick(card->cmdTrova, Qt::LeftButton);
        position = QStringLiteral("3");
    } else if (way == QLatin1String("window")) {
        card->close();
    } else {
        QTest::mouseClick(card->findChild<QToolButton *>(way), Qt::LeftButton);
        // Next from a new card shows card 1, while New leaves an empty card with no position.
        position = way == QLatin1String("cmdAvanti") ? QStringLiteral("1") : QString();
    }
    QVERIFY(!msgs->messages.isEmpty());
    QCOMPARE(msgs->messages.first().kind, Msg::Kind::YesNoCancel);
    QCOMPARE(msgs->messages.first().text, QStringLiteral("Salvare le modifiche alla scheda?"));
    // Cards are counted from the archive's size: 3 × 5844 bytes gives 3.
    const qint64 cards = dir->read(QStringLiteral("Clienti.pro")).size() / TCliente::Size;
    // Cancel stops whichever way was taken: only the question is shown, the card stays open with
    // the typed surname and no position, and nothing is written.
    if (answer == Msg::Answer::Cancel) {
        QCOMPARE(msgs->count(), 1);
        QVERIFY(card->isVisible());
        QCOMPARE(card->txtCognome->text(), QStringLiteral("Rossi"));
        QCOMPARE(card->lblPosizione->text(), QString());
        QCOMPARE(cards, 3);
        return;
    }
    // Sì appends the typed card before going; No drops it.
    QCOMPARE(cards, answer == Msg::Answer::Yes ? 4 : 3);
    // After Yes, the second message is the notice that the card was appended.
    if (answer == Msg::Answer::Yes)
        QCOMPARE(msgs->messages.at(1).text, QStringLiteral("La scheda corrente è stata inserita in archivio."));
    // Exit and closing the window hide the card after Yes or No; only the other ways go on to show
    // a card.
    if (way == QLatin1String("cmdEsci") || way == QLatin1String("window")) {
        QVERIFY(!card->isVisible());
        return;
    }
    QCOMPARE(card->lblPosizione->text(), position);
    QCOMPARE(card->txtCognome->text(), position.isEmpty() ? QString() : QStringLiteral("Cognome") + position);
}

void TestClientiCard::datesCheckedOnSave()
{
    // Today is fixed at 11 December 2026, so 12/12/2026 is after today while 11/12/2026, today
    // itself, is accepted at the end.
    Clock::setFixed(QDateTime(QDate(2026, 12, 11), QTime(9, 0)));
    // Typed as digits, a date gets its slashes when it is left; one that is no day is refused there.
    card->txtDataSca->setFocus();
    // Eight digits typed without slashes become dd/mm/yyyy when the field is left.
    QTest::keyClicks(card->txtDataSca, QStringLiteral("31122026"));
    card->txtTelCasa->setFocus();
    QCOMPARE(card->txtDataSca->text(), QStringLiteral("31/12/2026"));
    card->txtDataRil->setFocus();
    QTest::keyClicks(card->txtDataRil, QStringLiteral("31/04/2025"));
    card->txtTelCasa->setFocus();
    QCOMPARE(msgs->count(), 1);
    QCOMPARE(msgs->lastText(), QStringLiteral("Attenzione: la data di rilascio 31/04/2025 non esiste.\n\r\n\rPer "
                                              "poter salvare la scheda è necessario indicare una data valida nel "
                                              "formato gg/mm/aaaa."));
    QCOMPARE(QApplication::focusWidget(), card->txtDataRil);
    // The refused date is cleared and left, so it does not stop the saves below.
    card->txtDataRil->clear();
    card->txtTelCasa->setFocus();

    // On Save: each date that must be a real one, named; a birth after today; empty ones pass.
    fill(QStringLiteral("Rossi"), QStringLiteral("Mario"));
    // 31/02 and 29/02/2025 are no days, 2025 not being a leap year, and 00/01 has day zero; each
    // message names its date field.
    const QList<std::tuple<QLineEdit *, QString, QString>> refused = {
        {card->txtDataNasc, QStringLiteral("31/02/2026"), QStringLiteral("la data di nascita 31/02/2026 non esiste")},
        {card->txtDataNasc, QStringLiteral("12/12/2026"),
         QStringLiteral("la data di nascita 12/12/2026 è successiva alla data odierna")},
        {card->txtDataRil, QStringLiteral("29/02/2025"), QStringLiteral("la data di rilascio 29/02/2025 non esiste")},
        {card->txtDataSca, QStringLiteral("00/01/2030"), QStringLiteral("la data di scadenza 00/01/2030 non esiste")},
    };
    for (const auto &[field, date, text] : refused) {
        msgs->clear();
        field->setText(date);
        QTest::mouseClick(card->cmdSalva, Qt::LeftButton);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->lastKind(), Msg::Kind::Plain);
        QVERIFY2(msgs->lastText().startsWith(QStringLiteral("Attenzione: ") + text), qPrintable(msgs->lastText()));
        QCOMPARE(QApplication::focusWidget(), field);
        // A refused date stops the save, so the archive never appears; the field is cleared before
        // the next case.
        QVERIFY(!QFile::exists(clientiPath()));
        field->clear();
    }
    card->txtDataNasc->setText(QStringLiteral("11/12/2026"));
    QTest::mouseClick(card->cmdSalva, Qt::LeftButton);
    QCOMPARE(msgs->lastText(), QStringLiteral("La scheda corrente è stata inserita in archivio."));
}

// QTEST_MAIN provides main: it creates a QApplication and runs every private slot of the class,
// including those defined below it.
QTEST_MAIN(TestClientiCard)
#include "tst_clienti_card.moc"

void TestClientiCard::buyerSavedBesideTheCard()
{
    fill(QStringLiteral("Rossi"), QStringLiteral("Mario"));
    // The buyer's data goes into a second archive, Clienti_Extra.pro, whose record here is 1024
    // bytes, beside the card's own record.
    TestKeys::type(card->txtDenominazione, QStringLiteral("Congressi Città S.p.A."));
    // The VAT number's country comes with it.
    TestKeys::type(card->txtIdCodice, QStringLiteral(" 12345678903"));
    QCOMPARE(card->txtIdPaese->text(), QStringLiteral("IT"));
    TestKeys::type(card->txtCodiceDestinatario, QStringLiteral("abc1234"));
    QCOMPARE(card->txtCodiceDestinatario->text(), QStringLiteral("ABC1234"));
    TestKeys::type(card->txtPec, QStringLiteral(" fatture@pec.esempio.it"));
    QTest::mouseClick(card->cmdSalva, Qt::LeftButton);
    QCOMPARE(card->lblPosizione->text(), QStringLiteral("1"));
    const QByteArray x = dir->read(QStringLiteral("Clienti_Extra.pro"));
    QCOMPARE(x.size(), 1024);
    // Offsets in the extra record: company name at 61 (length 22, then the text and a zero),
    // country at 142, VAT number at 145, recipient code at 174, certified email at 182 with its
    // leading space trimmed.
    QCOMPARE(x.mid(61, 24), QByteArray("\x16"
                                       "Congressi Citt\xE0 S.p.A.\0",
                                       24));
    QCOMPARE(x.mid(142, 3), QByteArray("\x02IT"));
    QCOMPARE(x.mid(145, 12), QByteArray("\x0B"
                                        "12345678903"));
    QCOMPARE(x.mid(174, 8), QByteArray("\x07"
                                       "ABC1234"));
    QCOMPARE(x.mid(182, 24), QByteArray("\x16"
                                        "fatture@pec.esempio.it\0",
                                        24));
    // Nothing else in the record: the residence and the lines' VAT are empty.
    QCOMPARE(x.left(61), QByteArray(61, '\0'));
    // Everything from offset 263 to the end of the 1024 bytes is zero.
    QCOMPARE(x.mid(263), QByteArray(1024 - 263, '\0'));

    // A foreign VAT number keeps its own country and is not read as an Italian one.
    card->txtIdPaese->clear();
    // The country is typed as "de" and stored upper-cased; the nine-digit number is not treated as
    // Italian, so the country stays DE.
    TestKeys::type(card->txtIdPaese, QStringLiteral("de"));
    card->txtIdCodice->clear();
    TestKeys::type(card->txtIdCodice, QStringLiteral("123456789"));
    QCOMPARE(card->txtIdPaese->text(), QStringLiteral("DE"));
    QTest::mouseClick(card->cmdSalva, Qt::LeftButton);
    // Country and number sit next to each other: length 2 and "DE" at 142 to 144, then length 9
    // and the digits from 145.
    QCOMPARE(dir->read(QStringLiteral("Clienti_Extra.pro")).mid(142, 13), QByteArray("\x02"
                                                                                     "DE\x09"
                                                                                     "123456789"));

    // A second card loading card 1 gets the buyer fields back from the extra archive and starts
    // with no unsaved changes.
    TfrmClienti other;
    QVERIFY(other.ShowGuestAt(1));
    QCOMPARE(other.txtDenominazione->text(), QStringLiteral("Congressi Città S.p.A."));
    QCOMPARE(other.txtIdPaese->text(), QStringLiteral("DE"));
    QCOMPARE(other.txtIdCodice->text(), QStringLiteral("123456789"));
    QCOMPARE(other.txtCodiceDestinatario->text(), QStringLiteral("ABC1234"));
    QCOMPARE(other.txtPec->text(), QStringLiteral("fatture@pec.esempio.it"));
    QVERIFY(!other.hasUnsavedChanges());
}

void TestClientiCard::buyerRefused_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("refused"); // the field that takes the focus; empty: saved
    // Italian numbers are checked: 12345678901 has a wrong check digit, where 12345678903 passed
    // in buyerSavedBesideTheCard, and ten digits are too few. ABC123 (six characters) and ABC-123
    // (with a dash) are refused as recipient codes, 0000000 passes, and a foreign number and code
    // are not checked.
    QTest::newRow("wrong check digit") << "IT"
                                       << "12345678901"
                                       << ""
                                       << "txtIdCodice";
    QTest::newRow("italian, too short") << "IT"
                                        << "1234567890"
                                        << ""
                                        << "txtIdCodice";
    QTest::newRow("recipient code too short") << ""
                                              << ""
                                              << "ABC123"
                                              << "txtCodiceDestinatario";
    QTest::newRow("recipient code with a sign") << ""
                                                << ""
                                                << "ABC-123"
                                                << "txtCodiceDestinatario";
    QTest::newRow("private person") << ""
                                    << ""
                                    << "0000000"
                                    << "";
    QTest::newRow("foreign number unchecked") << "FR"
                                              << "XX123"
                                              << "XXXXXXX"
                                              << "";
}

void TestClientiCard::buyerRefused()
{
    QFETCH(QString, country);
    QFETCH(QString, vat);
    QFETCH(QString, recipient);
    QFETCH(QString, refused);
    // The window must be active for the focus check after a refusal to hold.
    card->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(card));
    fill(QStringLiteral("Rossi"), QStringLiteral("Mario"));
    card->txtIdPaese->setText(country);
    card->txtIdCodice->setText(vat);
    card->txtCodiceDestinatario->setText(recipient);
    QTest::mouseClick(card->cmdSalva, Qt::LeftButton);
    if (refused.isEmpty()) {
        QCOMPARE(card->lblPosizione->text(), QStringLiteral("1"));
        return;
    }
    QCOMPARE(msgs->lastKind(), Msg::Kind::Warning);
    QVERIFY(msgs->lastText().startsWith(QStringLiteral("Attenzione: ")));
    QCOMPARE(QApplication::focusWidget()->objectName(), refused);
    // A refused buyer stops the whole save: not even the card archive is written.
    QVERIFY(!QFileInfo::exists(dir->file(QStringLiteral("Clienti.pro"))));
}
