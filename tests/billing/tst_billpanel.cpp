/*
 * Drives the bill panel of the guest card with mouse and keyboard, as a user would. The tests
 * cover opening and closing it, how amounts are shaped when a field is left, when the total shows
 * --- and when it is recomputed, and how amounts that cannot be read are refused. They also cover
 * focus order, clearing, importing a price-list line, printing and exporting, layout at several
 * card sizes, and saving each line's VAT code. Each test gets a new folder object whose files the
 * program reads and writes, and a MessageRecorder that counts messages, keeps their kind and text,
 * and supplies answers to questions. It also gets a shown TfrmClienti whose `conto` member is the
 * panel under test.
 */
#include "base/RecordFile.h"
#include "billing/BillPanel.h"
#include "billing/ExpConto.h"
#include "billing/PriceList.h"
#include "billing/StampaConto.h"
#include "billing/TrovaServizi.h"
#include "billing/VatCombo.h"
#include "guests/Clienti.h"
#include "records/Cliente.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

class TestBillPanel : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openAndClose();
    void typedAmounts_data();
    void typedAmounts();
    void keysThatMoveAndSelect();
    void totalFollowsTheAmounts();
    void amountThatIsNoneIsRefused();
    void enterChainAndTabOrder();
    void clearBill();
    void importIntoLineSeven();
    void importedLineIsSavedWithTheCard();
    void printAndExportSeeAFreshTotal();
    void panelFollowsTheCardSize();
    void totalCoversNothingAtTheStartingSize();
    void lineVatSavedBesideTheCard();

private:
    void totalCoversNothing() const;
    void fillLines();
    void typeAndLeave(QLineEdit *field, const QString &keys);
    // init creates the folder, the recorder and the card, and cleanup deletes them. m_bill is not
    // deleted on its own: it points at the card's `conto`.
    TempProgramFolder *m_folder = nullptr;
    MessageRecorder *m_msgs = nullptr;
    TfrmClienti *m_card = nullptr;
    BillPanel *m_bill = nullptr;
};

// The tests check which widget has focus and send it keys, so the card window must be active
// before any test starts.
void TestBillPanel::init()
{
    m_folder = new TempProgramFolder;
    m_msgs = new MessageRecorder;
    m_card = new TfrmClienti;
    m_bill = m_card->conto;
    m_card->show();
    QVERIFY(QTest::qWaitForWindowActive(m_card));
}

// The card is deleted before the recorder and the folder. Clock::reset clears any fixed time that
// a test set with Clock::setFixed.
void TestBillPanel::cleanup()
{
    delete m_card;
    delete m_msgs;
    delete m_folder;
    Clock::reset();
}

// Line n (index n-1) gets the date n/12/2026, the description "Voce n" and the amount n,00, and
// the deposit gets 100,00. The line amounts add up to 1+2+…+30 = 465, which is the 465,00 later
// tests expect.
void TestBillPanel::fillLines()
{
    for (int i = 0; i < 30; ++i) {
        m_bill->txtData[i]->setText(QStringLiteral("%1/12/2026").arg(i + 1, 2, 10, QLatin1Char('0')));
        m_bill->txtDesc[i]->setText(QStringLiteral("Voce %1").arg(i + 1));
        m_bill->txtPrezzo[i]->setText(QStringLiteral("%1,00").arg(i + 1));
    }
    m_bill->txtAcconto->setText(QStringLiteral("100,00"));
}

// Moving focus to the first description is what makes the field lose focus, and that is when the
// panel reshapes the text. QTRY_VERIFY waits for each focus change. Passing txtDesc[0] itself
// would leave the focus where it is.
void TestBillPanel::typeAndLeave(QLineEdit *field, const QString &keys)
{
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClicks(field, keys);
    m_bill->txtDesc[0]->setFocus();
    QTRY_VERIFY(!field->hasFocus());
}

void TestBillPanel::openAndClose()
{
    // On a new card with no names the title still gets its blank between the two.
    QTest::mouseClick(m_card->btnConto, Qt::LeftButton);
    QVERIFY(m_bill->panConto->isVisible());
    QVERIFY(m_bill->panCalcola->isVisible());
    QCOMPARE(m_bill->txtCliente->text(), QStringLiteral("Conto del cliente  "));
    QCOMPARE(m_bill->txtTotale->text(), QStringLiteral("0,00"));
    QTRY_VERIFY(m_bill->txtData[0]->hasFocus());
    // A second click on the same button closes the bill and moves focus back to the surname.
    QTest::mouseClick(m_card->btnConto, Qt::LeftButton);
    QVERIFY(!m_bill->panConto->isVisible());
    QVERIFY(!m_bill->panCalcola->isVisible());
    QTRY_VERIFY(m_card->txtCognome->hasFocus());

    m_card->txtNome->setText(QStringLiteral(" Anna "));
    m_card->txtCognome->setText(QStringLiteral("Bianchi"));
    // An amount set with setText, and never left, still counts in the total shown on opening: 7,5
    // gives 7,50. The title trims the name " Anna ".
    m_bill->txtPrezzo[3]->setText(QStringLiteral("7,5"));
    QTest::mouseClick(m_card->btnConto, Qt::LeftButton);
    QCOMPARE(m_bill->txtCliente->text(), QStringLiteral("Conto del cliente Anna Bianchi"));
    QCOMPARE(m_bill->txtTotale->text(), QStringLiteral("7,50"));
    // The bill's own close button behaves like the card's button and raises no message.
    QTest::mouseClick(m_bill->btnChiudiConto, Qt::LeftButton);
    QVERIFY(!m_bill->panConto->isVisible());
    QVERIFY(!m_bill->panCalcola->isVisible());
    QTRY_VERIFY(m_card->txtCognome->hasFocus());
    QCOMPARE(m_msgs->count(), 0);
}

// Each row types keys, leaves the field, and expects `shown`. One or no decimals are padded to
// two, and more than four are rounded to four (3,14159 becomes 3,1416). The first period turns
// into the comma, while letters, a later period and the minus sign are ignored. The field holds
// ten characters at most.
void TestBillPanel::typedAmounts_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("whole") << "12" << "12,00";
    QTest::newRow("leading comma") << ",5" << "0,50";
    QTest::newRow("four decimals") << "3,14159" << "3,1416";
    QTest::newRow("three decimals stay") << "1,005" << "1,005";
    QTest::newRow("a period is the comma, letters do nothing") << "1a2.5x" << "12,50";
    QTest::newRow("a period after the comma does nothing") << "1,2.5" << "1,25";
    QTest::newRow("minus does nothing") << "-4" << "4,00";
    QTest::newRow("ten characters at most") << "123456789012" << "1234567890";
    // clang-format on
}

// The same keys go into a line amount and into the deposit, so both fields must follow the same
// rules.
void TestBillPanel::typedAmounts()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QTest::mouseClick(m_card->btnConto, Qt::LeftButton);
    typeAndLeave(m_bill->txtPrezzo[4], keys);
    QCOMPARE(m_bill->txtPrezzo[4]->text(), shown);
    typeAndLeave(m_bill->txtAcconto, keys);
    QCOMPARE(m_bill->txtAcconto->text(), shown);
}

void TestBillPanel::keysThatMoveAndSelect()
{
    QTest::mouseClick(m_card->btnConto, Qt::LeftButton);
    QLineEdit *p = m_bill->txtPrezzo[0];
    p->setFocus();
    QTRY_VERIFY(p->hasFocus());
    // Home, Right and Delete remove the 2 of 125, and End and Backspace then remove the 5. This
    // shows that editing keys still work in the filtered field.
    QTest::keyClicks(p, QStringLiteral("125"));
    QTest::keyClick(p, Qt::Key_Home);
    QCOMPARE(p->cursorPosition(), 0);
    QTest::keyClick(p, Qt::Key_Right);
    QTest::keyClick(p, Qt::Key_Delete);
    QCOMPARE(p->text(), QStringLiteral("15"));
    QTest::keyClick(p, Qt::Key_End);
    QTest::keyClick(p, Qt::Key_Backspace);
    QCOMPARE(p->text(), QStringLiteral("1"));
    // The keypad's decimal key is the comma too.
    QTest::keyClick(p, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(p, QStringLiteral("5"));
    QCOMPARE(p->text(), QStringLiteral("1,5"));
    // A correction selected with Shift replaces what it covers, the comma included.
    QTest::keyClick(p, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(p, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(p->selectedText(), QStringLiteral(",5"));
    QTest::keyClicks(p, QStringLiteral(".25"));
    QCOMPARE(p->text(), QStringLiteral("1,25"));
    // Ctrl+A and "12.50" typed over it: twelve euros fifty, never 1250,00.
    QTest::keyClick(p, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(p, QStringLiteral("12.50"));
    QCOMPARE(p->text(), QStringLiteral("12,50"));
    // Tab goes on to the line's VAT, and leaving puts the amount in shape.
    QTest::keyClick(p, Qt::Key_Tab);
    QTRY_VERIFY(m_bill->cmbIva[0]->hasFocus());
    QCOMPARE(p->text(), QStringLiteral("12,50"));

    // Clicked into, "0,00" is selected, so 8,50 typed is 8,50 and not 8,50,00.
    QLineEdit *q = m_bill->txtPrezzo[1];
    q->setText(QStringLiteral("0,00"));
    QTest::mouseClick(q, Qt::LeftButton);
    QTRY_VERIFY(q->hasFocus());
    QCOMPARE(q->selectedText(), QStringLiteral("0,00"));
    QTest::keyClicks(q, QStringLiteral("8,50"));
    QCOMPARE(q->text(), QStringLiteral("8,50"));
    // A second click places the cursor as usual.
    QTest::mouseClick(q, Qt::LeftButton, {}, QPoint(2, q->height() / 2));
    QVERIFY(!q->hasSelectedText());
    QTest::keyClick(q, Qt::Key_Return);
    QTRY_VERIFY(m_bill->txtData[2]->hasFocus());
    QCOMPARE(q->text(), QStringLiteral("8,50"));
    QCOMPARE(m_msgs->count(), 0);

    // Other fields of the line take any text unchanged.
    m_bill->txtDesc[0]->setFocus();
    QTRY_VERIFY(m_bill->txtDesc[0]->hasFocus());
    QTest::keyClicks(m_bill->txtDesc[0], QStringLiteral("Cena 2.a sera"));
    QTest::keyClick(m_bill->txtDesc[0], Qt::Key_Return);
    QCOMPARE(m_bill->txtDesc[0]->text(), QStringLiteral("Cena 2.a sera"));
}

void TestBillPanel::totalFollowsTheAmounts()
{
    QTest::mouseClick(m_card->btnConto, Qt::LeftButton);
    typeAndLeave(m_bill->txtPrezzo[0], QStringLiteral("10"));
    typeAndLeave(m_bill->txtPrezzo[1], QStringLiteral("2,5"));
    // Changing an amount turns the total into --- until Calcola is pressed. 10 + 2,50 then gives
    // 12,50.
    QCOMPARE(m_bill->txtTotale->text(), QStringLiteral("---"));
    QTest::mouseClick(m_bill->btnCalcola, Qt::LeftButton);
    QCOMPARE(m_bill->txtTotale->text(), QStringLiteral("12,50"));

    // The deposit takes no part in the total and does not hide it.
    typeAndLeave(m_bill->txtAcconto, QStringLiteral("50"));
    QCOMPARE(m_bill->txtTotale->text(), QStringLiteral("12,50"));

    // Emptying a line and leaving it keeps it empty; the total waits for the next computation.
    m_bill->txtPrezzo[1]->setFocus();
    QTRY_VERIFY(m_bill->txtPrezzo[1]->hasFocus());
    QTest::keyClick(m_bill->txtPrezzo[1], Qt::Key_Backspace);
    QCOMPARE(m_bill->txtTotale->text(), QStringLiteral("---"));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(m_bill->txtPrezzo[1], Qt::Key_Backspace);
    m_bill->txtData[2]->setFocus();
    QTRY_VERIFY(m_bill->txtData[2]->hasFocus());
    QCOMPARE(m_bill->txtPrezzo[1]->text(), QString());
    QCOMPARE(m_bill->txtTotale->text(), QStringLiteral("---"));
    QTest::mouseClick(m_bill->btnCalcola, Qt::LeftButton);
    QCOMPARE(m_bill->txtTotale->text(), QStringLiteral("10,00"));

    // Even a key that types nothing hides the total.
    m_bill->txtPrezzo[20]->setFocus();
    QTRY_VERIFY(m_bill->txtPrezzo[20]->hasFocus());
    QTest::keyClick(m_bill->txtPrezzo[20], Qt::Key_A);
    QCOMPARE(m_bill->txtTotale->text(), QStringLiteral("---"));

    // The last line counts like the first; the button's click brings the field in shape first.
    QTest::mouseClick(m_bill->btnCalcola, Qt::LeftButton);
    m_bill->txtPrezzo[29]->setFocus();
    QTRY_VERIFY(m_bill->txtPrezzo[29]->hasFocus());
    QTest::keyClicks(m_bill->txtPrezzo[29], QStringLiteral("0,0049"));
    // 10,005 is put in with setText, and 0,0049 is kept with four decimals. 10,005 + 0,0049 =
    // 10,0099, and the total shows it rounded to 10,01.
    m_bill->txtPrezzo[0]->setText(QStringLiteral("10,005"));
    QTest::mouseClick(m_bill->btnCalcola, Qt::LeftButton);
    QCOMPARE(m_bill->txtPrezzo[29]->text(), QStringLiteral("0,0049"));
    QCOMPARE(m_bill->txtTotale->text(), QStringLiteral("10,01"));
}

void TestBillPanel::amountThatIsNoneIsRefused()
{
    const QString tail =
        QStringLiteral(") non è valido.\n\r\n\rIndicare un numero con la virgola come separatore dei decimali, per "
                       "esempio 12,50.");
    QTest::mouseClick(m_card->btnConto, Qt::LeftButton);
    // setText skips the key filter, so this is how a period or a letter gets into an amount.
    m_bill->txtPrezzo[0]->setText(QStringLiteral("10"));
    // Pasted, a period stays a period: the total cannot read it (as documented) ...
    m_bill->txtPrezzo[2]->setText(QStringLiteral("12.50"));
    QTest::mouseClick(m_bill->btnCalcola, Qt::LeftButton);
    QCOMPARE(m_bill->txtTotale->text(), QStringLiteral("0,00"));
    // ... and leaving the field is refused, naming its line: it never becomes 0,00 in silence.
    QLineEdit *bad = m_bill->txtPrezzo[2];
    bad->setFocus();
    QTRY_VERIFY(bad->hasFocus());
    m_bill->txtDesc[5]->setFocus();
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Warning);
    // Lines are numbered from 1 with two digits, so index 2 is "riga 03". The field keeps focus
    // with its whole text selected, so the next keys replace it.
    QCOMPARE(m_msgs->lastText(),
             QStringLiteral("Attenzione: l'importo indicato nella riga 03 del conto (12.50") + tail);
    QVERIFY(bad->hasFocus());
    QCOMPARE(bad->text(), QStringLiteral("12.50"));
    QCOMPARE(bad->selectedText(), QStringLiteral("12.50"));
    // Typed over, it goes.
    QTest::keyClicks(bad, QStringLiteral("12,5"));
    m_bill->txtDesc[5]->setFocus();
    QVERIFY(m_bill->txtDesc[5]->hasFocus());
    QCOMPARE(bad->text(), QStringLiteral("12,50"));
    QTest::mouseClick(m_bill->btnCalcola, Qt::LeftButton);
    QCOMPARE(m_bill->txtTotale->text(), QStringLiteral("22,50"));

    // Several commas typed, in the deposit: named too. Two refusing fields do not pass the
    // focus to and fro: the one left keeps it.
    m_msgs->clear();
    m_bill->txtPrezzo[4]->setText(QStringLiteral("x"));
    m_bill->txtAcconto->setFocus();
    QTest::keyClicks(m_bill->txtAcconto, QStringLiteral("1,2,3"));
    m_bill->txtPrezzo[4]->setFocus();
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->lastText(), QStringLiteral("Attenzione: l'importo indicato nell'acconto (1,2,3") + tail);
    QVERIFY(m_bill->txtAcconto->hasFocus());

    // Saving the card refuses it as well, before anything is written, with the bill open on it.
    m_msgs->clear();
    m_bill->txtAcconto->setText(QStringLiteral("5"));
    m_card->txtCognome->setText(QStringLiteral("Rossi"));
    m_card->txtNome->setText(QStringLiteral("Anna"));
    m_bill->close();
    QTest::mouseClick(m_card->cmdSalva, Qt::LeftButton);
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->lastText(), QStringLiteral("Attenzione: l'importo indicato nella riga 05 del conto (x") + tail);
    QVERIFY(m_bill->isOpen());
    QVERIFY(m_bill->txtPrezzo[4]->hasFocus());
    QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("Clienti.pro"))));
    m_bill->txtPrezzo[4]->setText(QStringLiteral("7"));
    QTest::mouseClick(m_card->cmdSalva, Qt::LeftButton);
    QCOMPARE(m_msgs->lastText(), QStringLiteral("La scheda corrente è stata inserita in archivio."));
    // What the save stores is normalised as leaving the fields would.
    const QByteArray saved = m_folder->read(QStringLiteral("Clienti.pro"));
    // The first record of Clienti.pro is copied byte for byte into a TCliente. Prezzo(5) is the
    // amount that was set on index 4, so these field numbers count from 1. Both amounts come out
    // in the two-decimal form.
    TCliente r;
    std::memcpy(r.bytes.data(), saved.constData(), TCliente::Size);
    QCOMPARE(r.get(ClienteField::Prezzo(5)), QStringLiteral("7,00"));
    QCOMPARE(r.get(ClienteField::Acconto), QStringLiteral("5,00"));
}

// Return visits date, description and amount on each of the 30 lines, then the deposit, then goes
// back to the first date, so quantity, unit price and VAT are skipped. The check compares
// objectName, so a failure shows which field was reached. When no widget has focus, an empty name
// is compared.
void TestBillPanel::enterChainAndTabOrder()
{
    QTest::mouseClick(m_card->btnConto, Qt::LeftButton);
    QList<QWidget *> expected;
    for (int i = 0; i < 30; ++i)
        expected << m_bill->txtData[i] << m_bill->txtDesc[i] << m_bill->txtPrezzo[i];
    expected << m_bill->txtAcconto << m_bill->txtData[0];
    QWidget *w = m_bill->txtData[0];
    QTRY_VERIFY(w->hasFocus());
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(w, Qt::Key_Return);
        w = QApplication::focusWidget();
        QCOMPARE(w ? w->objectName() : QString(), expected[i]->objectName());
    }
    // Tab from a description reaches the quantity, the unit price, the amount, then the line's VAT, then the next line; after the
    // last VAT comes CANCELLA CONTO, then the deposit.
    m_bill->txtDesc[29]->setFocus();
    QTRY_VERIFY(m_bill->txtDesc[29]->hasFocus());
    QTest::keyClick(m_bill->txtDesc[29], Qt::Key_Tab);
    QTRY_VERIFY(m_bill->txtQta[29]->hasFocus());
    QTest::keyClick(m_bill->txtQta[29], Qt::Key_Tab);
    QTRY_VERIFY(m_bill->txtUnitario[29]->hasFocus());
    QTest::keyClick(m_bill->txtUnitario[29], Qt::Key_Tab);
    QTRY_VERIFY(m_bill->txtPrezzo[29]->hasFocus());
    QTest::keyClick(m_bill->txtPrezzo[29], Qt::Key_Tab);
    QTRY_VERIFY(m_bill->cmbIva[29]->hasFocus());
    // The VAT combo has a line edit of its own (see lineEdit below), so the key goes to whatever
    // widget actually holds focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(m_bill->btnCancellaConto->hasFocus());
    m_bill->cmbIva[4]->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(m_bill->txtData[5]->hasFocus());
    m_bill->btnCancellaConto->setFocus();
    QTest::keyClick(m_bill->btnCancellaConto, Qt::Key_Tab);
    QTRY_VERIFY(m_bill->txtAcconto->hasFocus());
    m_bill->txtDesc[14]->setFocus();
    QTest::keyClick(m_bill->txtDesc[14], Qt::Key_Tab);
    QTRY_VERIFY(m_bill->txtQta[14]->hasFocus());
    // Tab is sent from quantity and then from unit price, but only the last step, reaching the
    // amount, is checked.
    QTest::keyClick(m_bill->txtQta[14], Qt::Key_Tab);
    QTest::keyClick(m_bill->txtUnitario[14], Qt::Key_Tab);
    QTRY_VERIFY(m_bill->txtPrezzo[14]->hasFocus());
}

void TestBillPanel::clearBill()
{
    QTest::mouseClick(m_card->btnConto, Qt::LeftButton);
    fillLines();
    QTest::mouseClick(m_bill->btnCalcola, Qt::LeftButton);
    // 465,00 is the sum 1 + … + 30 that fillLines puts in.
    QCOMPARE(m_bill->txtTotale->text(), QStringLiteral("465,00"));

    const QString question = QStringLiteral("Attenzione: i dati cancellati non potranno essere recuperati.\r\n\r\n"
                                            "Si vuole proprio eliminare tutte le voci del conto?");
    // The recorder answers the confirmation with No. Every line, the deposit and the total must
    // then stay as they were, and the question is shown exactly once.
    m_msgs->answers = {false};
    QTest::mouseClick(m_bill->btnCancellaConto, Qt::LeftButton);
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->messages[0].kind, Msg::Kind::Question);
    QCOMPARE(m_msgs->messages[0].text, question);
    for (int i = 0; i < 30; ++i) {
        QCOMPARE(m_bill->txtData[i]->text(), QStringLiteral("%1/12/2026").arg(i + 1, 2, 10, QLatin1Char('0')));
        QCOMPARE(m_bill->txtDesc[i]->text(), QStringLiteral("Voce %1").arg(i + 1));
        QCOMPARE(m_bill->txtPrezzo[i]->text(), QStringLiteral("%1,00").arg(i + 1));
    }
    QCOMPARE(m_bill->txtAcconto->text(), QStringLiteral("100,00"));
    QCOMPARE(m_bill->txtTotale->text(), QStringLiteral("465,00"));

    m_msgs->clear();
    m_msgs->answers = {true};
    m_bill->txtDesc[9]->setFocus();
    QTest::mouseClick(m_bill->btnCancellaConto, Qt::LeftButton);
    // With Yes, a second, informational message follows the question. It says the card still has
    // to be saved.
    QCOMPARE(m_msgs->count(), 2);
    QCOMPARE(m_msgs->messages[0].text, question);
    QCOMPARE(m_msgs->messages[1].kind, Msg::Kind::Information);
    QCOMPARE(m_msgs->messages[1].text,
             QStringLiteral("Cancellazione del conto terminata.\n\r\n\rPer rendere effettive le modifiche apportate "
                            "alla scheda, premere il pulsante Salva."));
    for (int i = 0; i < 30; ++i) {
        QVERIFY(m_bill->txtData[i]->text().isEmpty());
        QVERIFY(m_bill->txtDesc[i]->text().isEmpty());
        QVERIFY(m_bill->txtPrezzo[i]->text().isEmpty());
    }
    QVERIFY(m_bill->txtAcconto->text().isEmpty());
    // The old total no longer belongs to what is on screen.
    QCOMPARE(m_bill->txtTotale->text(), QStringLiteral("---"));
    QTRY_VERIFY(m_bill->txtData[0]->hasFocus());
    QVERIFY(m_bill->panConto->isVisible());
}

void TestBillPanel::importIntoLineSeven()
{
    // Two price-list items are written. The clock is fixed at a day in January 2027, so a date
    // taken from the clock would differ from the December dates on the lines.
    m_folder->write(
        QStringLiteral("Prodotti_e_Servizi.lst"),
        PriceList::encode({PriceList::makeLine(QStringLiteral("Colazione"), QStringLiteral("7,50")),
                           PriceList::makeLine(QStringLiteral("Cena in camera"), QStringLiteral("35,00"))}));
    Clock::setFixed(QDateTime(QDate(2027, 1, 31), QTime(9, 5)));
    QTest::mouseClick(m_card->btnConto, Qt::LeftButton);
    fillLines();
    QTest::mouseClick(m_bill->btnCalcola, Qt::LeftButton);

    QString marker, dialogName;
    // The handler runs on the dialog that the next click opens. For a TfrmTrovaServizi it records
    // the name and memory(), clicks the second item and then Importa, and rejects the dialog if it
    // is still open. Any other window is just closed, so the test cannot hang on a modal.
    whenModalOpens([&](QWidget *w) {
        dialogName = w->objectName();
        auto *d = qobject_cast<TfrmTrovaServizi *>(w);
        if (!d) {
            w->close();
            return;
        }
        marker = d->memory();
        QListWidgetItem *item = d->lstRecords->item(1);
        if (item)
            QTest::mouseClick(d->lstRecords->viewport(), Qt::LeftButton, {},
                              d->lstRecords->visualItemRect(item).center());
        QTest::mouseClick(d->btnImporta, Qt::LeftButton);
        if (d->isVisible())
            d->reject();
    });
    QTest::mouseClick(m_bill->impVoce[6], Qt::LeftButton);
    QCOMPARE(dialogName, QStringLiteral("frmTrovaServizi"));
    QCOMPARE(marker, QStringLiteral("clienti_07"));
    QCOMPARE(m_card->findChildren<TfrmTrovaServizi *>().size(), 0);
    QCOMPARE(m_msgs->count(), 0);

    // Dated like the line above it, not with the day of the import.
    QCOMPARE(m_bill->txtData[6]->text(), QStringLiteral("06/12/2026"));
    QCOMPARE(m_bill->txtDesc[6]->text(), QStringLiteral("Cena in camera"));
    QCOMPARE(m_bill->txtPrezzo[6]->text(), QStringLiteral("35,00"));
    for (int i = 0; i < 30; ++i) {
        if (i == 6)
            continue;
        QCOMPARE(m_bill->txtData[i]->text(), QStringLiteral("%1/12/2026").arg(i + 1, 2, 10, QLatin1Char('0')));
        QCOMPARE(m_bill->txtDesc[i]->text(), QStringLiteral("Voce %1").arg(i + 1));
        QCOMPARE(m_bill->txtPrezzo[i]->text(), QStringLiteral("%1,00").arg(i + 1));
    }
    QCOMPARE(m_bill->txtAcconto->text(), QStringLiteral("100,00"));
    QCOMPARE(m_bill->txtTotale->text(), QStringLiteral("---"));
}

void TestBillPanel::importedLineIsSavedWithTheCard()
{
    m_folder->write(QStringLiteral("Prodotti_e_Servizi.lst"),
                    PriceList::encode({PriceList::makeLine(QStringLiteral("Caffè"), QStringLiteral("1,20"))}));
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(8, 0)));
    m_card->txtCognome->setText(QStringLiteral("Verdi"));
    m_card->txtNome->setText(QStringLiteral("Luca"));
    QTest::mouseClick(m_card->btnConto, Qt::LeftButton);
    m_bill->txtPrezzo[0]->setText(QStringLiteral("80,00"));
    whenModalOpens([](QWidget *w) {
        auto *d = qobject_cast<TfrmTrovaServizi *>(w);
        if (d && d->lstRecords->count() > 0) {
            QTest::mouseClick(d->lstRecords->viewport(), Qt::LeftButton, {},
                              d->lstRecords->visualItemRect(d->lstRecords->item(0)).center());
            QTest::mouseClick(d->btnImporta, Qt::LeftButton);
        }
        if (w->isVisible())
            w->close();
    });
    QTest::mouseClick(m_bill->impVoce[6], Qt::LeftButton);
    QCOMPARE(m_bill->txtDesc[6]->text(), QStringLiteral("Caffè"));

    // The card is saved as record 1. The file is then read back through RecordFile in
    // TCliente-sized records, where Data(7), Desc(7) and Prezzo(7) belong to index 6.
    QTest::mouseClick(m_card->cmdSalva, Qt::LeftButton);
    QCOMPARE(m_card->lblPosizione->text(), QStringLiteral("1"));
    RecordFile f(clientiPath(), TCliente::Size);
    f.open();
    QCOMPARE(f.count(), 1);
    TCliente r;
    f.read(1, r.bytes.data());
    f.close();
    QCOMPARE(r.get(ClienteField::Data(7)), QStringLiteral("05/03/2026"));
    QCOMPARE(r.get(ClienteField::Desc(7)), QStringLiteral("Caffè"));
    QCOMPARE(r.get(ClienteField::Prezzo(7)), QStringLiteral("1,20"));
    QCOMPARE(r.get(ClienteField::Prezzo(1)), QStringLiteral("80,00"));

    // Clearing touches only the screen: reloading without saving brings the bill back.
    m_msgs->answers = {true};
    QTest::mouseClick(m_bill->btnCancellaConto, Qt::LeftButton);
    QVERIFY(m_bill->txtDesc[6]->text().isEmpty());
    // ShowGuestAt(1) reloads the saved record. The bill opens with its lines, the total is --- and
    // the title is built from the stored names.
    QVERIFY(m_card->ShowGuestAt(1));
    QVERIFY(m_bill->panConto->isVisible());
    QCOMPARE(m_bill->txtDesc[6]->text(), QStringLiteral("Caffè"));
    QCOMPARE(m_bill->txtPrezzo[0]->text(), QStringLiteral("80,00"));
    QCOMPARE(m_bill->txtTotale->text(), QStringLiteral("---"));
    QCOMPARE(m_bill->txtCliente->text(), QStringLiteral("Conto del cliente Luca Verdi"));
}

void TestBillPanel::printAndExportSeeAFreshTotal()
{
    QTest::mouseClick(m_card->btnConto, Qt::LeftButton);
    m_bill->txtPrezzo[0]->setText(QStringLiteral("10"));
    m_bill->txtPrezzo[1]->setText(QStringLiteral("2,5"));
    // For both buttons the total is --- before the click but 12,50 when the dialog appears, so
    // printing and exporting compute it first. Afterwards no such dialog is left among the card's
    // children. The total is set back to --- before the next button is tried.
    for (QToolButton *b : {m_bill->cmdStampaConto, m_bill->cmdExpConto}) {
        QCOMPARE(m_bill->txtTotale->text(), QStringLiteral("---"));
        QString opened, totalSeen;
        whenModalOpens([&](QWidget *w) {
            opened = w->objectName();
            totalSeen = m_bill->txtTotale->text();
            w->close();
        });
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(opened,
                 b == m_bill->cmdStampaConto ? QStringLiteral("frmStampaConto") : QStringLiteral("frmExpConto"));
        QCOMPARE(totalSeen, QStringLiteral("12,50"));
        QCOMPARE(m_card->findChildren<TfrmStampaConto *>().size() + m_card->findChildren<TfrmExpConto *>().size(), 0);
        m_bill->txtPrezzo[2]->setText(QString());
        m_bill->txtTotale->setText(QStringLiteral("---"));
    }
}

void TestBillPanel::panelFollowsTheCardSize()
{
    QTest::mouseClick(m_card->btnConto, Qt::LeftButton);
    QWidget *page = m_bill->panConto->parentWidget();
    // QTRY_COMPARE waits for the layout to follow each resize. At every size the panel is 16
    // pixels narrower than its page, lies inside it and ends less than 12 pixels above its bottom.
    // The total's box also stays inside the page.
    for (QSize size : {QSize(1300, 900), QSize(1500, 1000)}) {
        m_card->resize(size);
        QTRY_COMPARE(m_bill->panConto->width(), page->width() - 16);
        QVERIFY(page->rect().contains(m_bill->panConto->geometry()));
        QVERIFY(page->rect().bottom() - m_bill->panConto->geometry().bottom() < 12);
        QVERIFY(page->rect().contains(m_bill->panCalcola->geometry()));
        totalCoversNothing();
    }
}

void TestBillPanel::totalCoversNothing() const
{
    // The total stands inside the bill, over none of its controls and none of the card's.
    const QRect total = m_bill->panCalcola->geometry();
    QVERIFY(m_bill->panConto->geometry().contains(total));
    QWidget *page = m_bill->panConto->parentWidget();
    // Only visible labels, line edits and buttons are checked, apart from the panel itself and the
    // total's box and its children. Each rectangle is mapped to page coordinates. A card widget
    // that is not part of the bill but lies wholly inside the bill's area is hidden beneath it and
    // may overlap. Any other overlap fails, naming the widget and, for a label, its text.
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->isVisible() || w == m_bill->panConto || w == m_bill->panCalcola || m_bill->panCalcola->isAncestorOf(w)
            || !(qobject_cast<QLabel *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractButton *>(w)))
            continue;
        const QRect r(w->mapTo(page, QPoint()), w->size());
        const bool underTheBill = !m_bill->panConto->isAncestorOf(w) && m_bill->panConto->geometry().contains(r);
        if (!underTheBill)
            QVERIFY2(!r.intersects(total),
                     qPrintable(w->objectName() + QLatin1Char(' ')
                                + (qobject_cast<QLabel *>(w) ? qobject_cast<QLabel *>(w)->text() : QString())));
    }
}

void TestBillPanel::totalCoversNothingAtTheStartingSize()
{
    // Same check at the size the card is first shown with, before any resize.
    QTest::mouseClick(m_card->btnConto, Qt::LeftButton);
    QVERIFY(m_bill->panCalcola->isVisible());
    totalCoversNothing();
}

void TestBillPanel::lineVatSavedBesideTheCard()
{
    m_card->txtCognome->setText(QStringLiteral("Verdi"));
    m_card->txtNome->setText(QStringLiteral("Luca"));
    QTest::mouseClick(m_card->btnConto, Qt::LeftButton);
    for (int n : {1, 3, 30})
        m_bill->txtPrezzo[n - 1]->setText(QStringLiteral("10,00"));
    // Only the list's codes get in: typed keys are dropped.
    m_bill->cmbIva[0]->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    QCOMPARE(m_bill->cmbIva[0]->code(), QString());
    QCOMPARE(m_bill->cmbIva[0]->lineEdit()->placeholderText(), QStringLiteral("10"));
    m_bill->cmbIva[2]->setCurrentIndex(m_bill->cmbIva[2]->findText(QStringLiteral("N1")));
    m_bill->cmbIva[29]->setCurrentIndex(m_bill->cmbIva[29]->findText(QStringLiteral("4")));
    QTest::mouseClick(m_card->cmdSalva, Qt::LeftButton);
    QCOMPARE(m_card->lblPosizione->text(), QStringLiteral("1"));
    QByteArray expected(1024, '\0');
    expected.replace(263 + 6 * 2, 3, "\x02N1");
    expected.replace(263 + 6 * 29, 2,
                     "\x01"
                     "4");
    QCOMPARE(m_folder->read(QStringLiteral("Clienti_Extra.pro")), expected);

    TfrmClienti other;
    QVERIFY(other.ShowGuestAt(1));
    QCOMPARE(other.conto->cmbIva[2]->code(), QStringLiteral("N1"));
    QCOMPARE(other.conto->cmbIva[29]->code(), QStringLiteral("4"));
    QCOMPARE(other.conto->cmbIva[0]->code(), QString());

    // Cancella conto takes the lines' VAT with them.
    m_msgs->answers = {true};
    QTest::mouseClick(m_bill->btnCancellaConto, Qt::LeftButton);
    for (VatCombo *c : m_bill->cmbIva)
        QVERIFY(c->code().isEmpty());
    QTest::mouseClick(m_card->cmdSalva, Qt::LeftButton);
    QCOMPARE(m_folder->read(QStringLiteral("Clienti_Extra.pro")), QByteArray(1024, '\0'));
}

QTEST_MAIN(TestBillPanel)
#include "tst_billpanel.moc"
