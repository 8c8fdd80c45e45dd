// The "Dati della struttura" screen driven as an operator would: the municipality picked from
// its table, the checks, the rooms list, the file written byte for byte, a write that fails.
#include "checks/CheckRules.h"
#include "platform/ListScreen.h"
#include "structure/StrutturaScreen.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

class TestStrutturaScreen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fillPickAndSave();
    void wrongDataIsNotSaved();
    void writeFailureKeepsTheScreen();
    void leavingWithChangesAsks();
    void otherToolsDataIsShown();

private:
    // Created in init before each slot and deleted in cleanup after it, so each slot starts with
    // no recorded messages and a folder of its own.
    TempProgramFolder *m_dir = nullptr;
    MessageRecorder *m_msgs = nullptr;
};

namespace {

// A VAT number of eleven digits with its check digit.
QString vat(const QString &ten)
{
    // Tries the check digits 0 to 9 in order and returns the first number PartitaIvaCheck accepts,
    // or an empty string if none does.
    for (int d = 0; d <= 9; ++d)
        if (PartitaIvaCheck::isValid(ten + QString::number(d)))
            return ten + QString::number(d);
    return {};
}

void click(QToolButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

// Picks the municipality whose line holds `key` in the province `sigla` from the table the
// button opens.
void pickMunicipality(QToolButton *button, const QString &sigla, const QString &key)
{
    // Registered before the button is clicked, so it is in place when the click opens the table.
    whenModalOpens([&](QWidget *table) {
        auto *prov = table->findChild<QComboBox *>(QStringLiteral("txtProv"));
        // Choosing the province and pressing Cerca fills the list; typing the key in txtTrova and
        // pressing Trova then moves the current row to the matching line.
        prov->setCurrentIndex(prov->findText(sigla));
        QTest::mouseClick(table->findChild<QPushButton *>(QStringLiteral("btnCerca")), Qt::LeftButton);
        auto *trova = table->findChild<QLineEdit *>(QStringLiteral("txtTrova"));
        TestKeys::type(trova, key);
        QTest::mouseClick(table->findChild<QPushButton *>(QStringLiteral("btnTrova")), Qt::LeftButton);
        auto *list = table->findChild<ListScreen *>();
        QTreeView *view = list->lstRecords;
        // A double-click on the current row's first cell picks that municipality for the screen.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                           view->visualRect(view->model()->index(list->currentRow(), 0)).center());
    });
    click(button);
}

void typeCell(QTableWidget *g, int row, int column, const QString &text)
{
    // The cell's item must already exist, since QTableWidget::item gives null for an empty cell;
    // the screen's add buttons create the rows these calls fill.
    g->setCurrentCell(row, column);
    g->item(row, column)->setText(text);
}

} // namespace

void TestStrutturaScreen::init()
{
    m_dir = new TempProgramFolder;
    m_msgs = new MessageRecorder;
}

void TestStrutturaScreen::cleanup()
{
    delete m_msgs;
    delete m_dir;
}

void TestStrutturaScreen::fillPickAndSave()
{
    TfrmStruttura s;
    s.QWidget::show();
    QVERIFY(s.loaded());
    TestKeys::type(s.txtDenominazione, QStringLiteral("B&B Le Rondini"));
    TestKeys::type(s.txtIndirizzo, QStringLiteral("Via dei Fiori 3"));
    // Letters are dropped as they are typed, so "00a12" becomes "0012"; the right value is then
    // set directly.
    TestKeys::type(s.txtCap, QStringLiteral("00a12"));
    QCOMPARE(s.txtCap->text(), QStringLiteral("0012")); // digits only
    s.txtCap->setText(QStringLiteral("00184"));
    // Picked from the table, the municipality fills Comune, its code and the province together.
    pickMunicipality(s.impComune, QStringLiteral("RM"), QStringLiteral("412058091"));
    QCOMPARE(s.txtComune->text(), QStringLiteral("ROMA"));
    QCOMPARE(s.txtCodComune->text(), QStringLiteral("412058091"));
    QCOMPARE(s.txtProvincia->text(), QStringLiteral("RM"));
    // A number with a valid check digit, which Verifica answers with an Information message.
    const QString iva = vat(QStringLiteral("0123456789"));
    TestKeys::type(s.txtPartitaIva, iva);
    click(s.cmdVerificaIva);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Information);
    // The tax code is upper-cased as it is typed.
    TestKeys::type(s.txtCodiceFiscale, QStringLiteral("rssmra80a01h501u"));
    QCOMPARE(s.txtCodiceFiscale->text(), QStringLiteral("RSSMRA80A01H501U"));
    // RF19 is chosen by its data and shown with its description; the file stores the code alone.
    s.cmbRegimeFiscale->setCurrentIndex(s.cmbRegimeFiscale->findData(QStringLiteral("RF19")));
    QCOMPARE(s.cmbRegimeFiscale->currentText(), QStringLiteral("RF19 - Forfettario (art. 1, c. 54-89, L. 190/2014)"));
    // Picked by its shown text "Bed and breakfast" and written to the file as "bedandbreakfast".
    s.cmbTipo->setCurrentIndex(s.cmbTipo->findText(QStringLiteral("Bed and breakfast")));
    TestKeys::type(s.txtClassificazione, QStringLiteral("3 stelle"));
    s.cmbTipoAccount->setCurrentIndex(s.cmbTipoAccount->findData(QStringLiteral("struttura")));
    TestKeys::type(s.txtCodiceIstat, QStringLiteral("099123"));
    // Three rooms; the last moved up to second place.
    for (const auto &[name, beds] :
         {std::pair{"Glicine", "2"}, std::pair{"Lavanda", "3"}, std::pair{"Mansarda", "1"}}) {
        // Each press appends a row, whose name and beds cells are then filled.
        click(s.cmdAggiungiCamera);
        const int r = s.grdCamere->rowCount() - 1;
        typeCell(s.grdCamere, r, 0, QString::fromLatin1(name));
        typeCell(s.grdCamere, r, 1, QString::fromLatin1(beds));
    }
    // Mansarda, in the third row, moved up one place gives Glicine, Mansarda, Lavanda, which the
    // file numbers 1 to 3 in that order.
    s.grdCamere->setCurrentCell(2, 0);
    click(s.cmdSuCamera);
    click(s.cmdAggiungiChiusura);
    typeCell(s.grdChiusure, 0, 0, QStringLiteral("07/01/2027"));
    typeCell(s.grdChiusure, 0, 1, QStringLiteral("31/01/2027"));
    // Cleared so the count below holds only what Salva reports.
    m_msgs->clear();
    click(s.cmdSalva);
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->lastText(), QStringLiteral("I dati della struttura sono stati salvati."));
    // Room keys follow the grid order after the move, not the order in which rows were added; the
    // closure is written from its two cells as typed.
    const QByteArray expected = "[Struttura]\r\n"
                                "Denominazione=B&B Le Rondini\r\n"
                                "Indirizzo=Via dei Fiori 3\r\n"
                                "CAP=00184\r\n"
                                "CodComune=412058091\r\n"
                                "Comune=ROMA\r\n"
                                "Provincia=RM\r\n"
                                "PartitaIva="
                                + iva.toLatin1()
                                + "\r\n"
                                  "CodiceFiscale=RSSMRA80A01H501U\r\n"
                                  "RegimeFiscale=RF19\r\n"
                                  "Tipo=bedandbreakfast\r\n"
                                  "Classificazione=3 stelle\r\n"
                                  "TipoAccount=struttura\r\n"
                                  "CodiceIstat=099123\r\n"
                                  "[Camere]\r\n"
                                  "1=Glicine;2;\r\n"
                                  "2=Mansarda;1;\r\n"
                                  "3=Lavanda;3;\r\n"
                                  "[Chiusure]\r\n"
                                  "1=07/01/2027;31/01/2027\r\n";
    QCOMPARE(m_dir->read(QStringLiteral("Struttura.ini")), expected);
    // Saved: leaving asks nothing.
    m_msgs->clear();
    // With nothing changed since the save, Esci closes the screen without a question.
    click(s.cmdEsci);
    QCOMPARE(m_msgs->count(), 0);
    QVERIFY(!s.isVisible());
}

void TestStrutturaScreen::wrongDataIsNotSaved()
{
    TfrmStruttura s;
    // A VAT number whose check digit is wrong.
    QString wrongVat = vat(QStringLiteral("0123456789"));
    // The last digit moves up by one, with 9 wrapping to 0: 7 becomes 8, and 9 becomes 0.
    wrongVat[10] = QChar(u'0' + (wrongVat[10].digitValue() + 1) % 10);
    TestKeys::type(s.txtPartitaIva, wrongVat);
    // An apartment account, so the room below also needs an identifier, which it is not given.
    s.cmbTipoAccount->setCurrentIndex(s.cmbTipoAccount->findData(QStringLiteral("appartamenti")));
    click(s.cmdAggiungiCamera);
    typeCell(s.grdCamere, 0, 0, QStringLiteral("Casa al mare"));
    // "tre" in the beds column is not a number.
    typeCell(s.grdCamere, 0, 1, QStringLiteral("tre"));
    click(s.cmdAggiungiChiusura);
    // 31/02/2027 is no real date, so the closure row lacks two valid dates.
    typeCell(s.grdChiusure, 0, 0, QStringLiteral("31/02/2027"));
    typeCell(s.grdChiusure, 0, 1, QStringLiteral("01/03/2027"));
    click(s.cmdSalva);
    // All four problems come in one Warning after a fixed opening; the check only looks for each
    // text, in any order.
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Warning);
    const QString text = m_msgs->lastText();
    QVERIFY(text.startsWith(QStringLiteral("Attenzione: i dati della struttura non sono stati salvati.")));
    for (const char *reason :
         {"L'identificativo dell'appartamento \"Casa al mare\" deve essere di sei cifre.",
          "I posti letto della camera \"Casa al mare\" devono essere un numero.",
          "Il periodo di chiusura alla riga 1 non ha due date valide (gg/mm/aaaa).", "La partita IVA non è corretta."})
        QVERIFY2(text.contains(QString::fromUtf8(reason)), qPrintable(text));
    // When problems are found nothing is written, not even a partial file.
    QVERIFY(!QFile::exists(m_dir->file(QStringLiteral("Struttura.ini"))));
}

void TestStrutturaScreen::writeFailureKeepsTheScreen()
{
    // A directory with the file's name makes both the read at construction and the write at Salva
    // fail.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Struttura.ini")));
    TfrmStruttura s;
    // The folder in the file's place cannot be read either: told once at opening.
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Error);
    QVERIFY(m_msgs->lastText().contains(QStringLiteral("Struttura.ini")));
    s.QWidget::show();
    TestKeys::type(s.txtDenominazione, QStringLiteral("Hotel Sole"));
    // Salva now fails on the write rather than on the checks, and reports an Error.
    click(s.cmdSalva);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Error);
    QVERIFY(m_msgs->lastText().startsWith(
        QStringLiteral("Attenzione: il sistema non è riuscito a salvare i dati della struttura")));
    QVERIFY(s.isVisible());
    QCOMPARE(s.txtDenominazione->text(), QStringLiteral("Hotel Sole"));
}

void TestStrutturaScreen::leavingWithChangesAsks()
{
    TfrmStruttura s;
    s.QWidget::show();
    TestKeys::type(s.txtDenominazione, QStringLiteral("Hotel Luna"));
    // The reply given to the question Esci asks: No.
    m_msgs->answers = {false};
    click(s.cmdEsci);
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Question);
    QCOMPARE(m_msgs->lastText(), QStringLiteral("Salvare le modifiche ai dati della struttura?"));
    // No still leaves the screen, dropping the change, so no file is written.
    QVERIFY(!s.isVisible());
    QVERIFY(!QFile::exists(m_dir->file(QStringLiteral("Struttura.ini"))));
    // Yes saves before leaving.
    TfrmStruttura again;
    again.QWidget::show();
    TestKeys::type(again.txtDenominazione, QStringLiteral("Hotel Luna"));
    // This time Yes, so the change is saved before the screen closes.
    m_msgs->answers = {true};
    click(again.cmdEsci);
    QVERIFY(!again.isVisible());
    QVERIFY(m_dir->read(QStringLiteral("Struttura.ini")).contains("Denominazione=Hotel Luna\r\n"));
}

void TestStrutturaScreen::otherToolsDataIsShown()
{
    // LF line ends, only a few keys, a Tipo in lowercase and a regime code the list does not hold.
    m_dir->write(QStringLiteral("Struttura.ini"), "[Struttura]\nDenominazione=Ostello Blu\nRegimeFiscale=RF99\n"
                                                  "Tipo=ostello\n[Camere]\n1=Dormitorio;12;\n");
    TfrmStruttura s;
    QCOMPARE(s.txtDenominazione->text(), QStringLiteral("Ostello Blu"));
    // The stored "ostello" is shown by its label in the type list.
    QCOMPARE(s.cmbTipo->currentText(), QStringLiteral("Ostello"));
    // A code the list does not know is shown as it is and kept.
    QCOMPARE(s.cmbRegimeFiscale->currentText(), QStringLiteral("RF99"));
    // One room row, whose beds column holds the 12 from the file.
    QCOMPARE(s.grdCamere->rowCount(), 1);
    QCOMPARE(s.grdCamere->item(0, 1)->text(), QStringLiteral("12"));
    // Nothing changed: leaving asks nothing and writes nothing.
    s.QWidget::show();
    // Filling the fields from the file at construction does not count as an edit.
    click(s.cmdEsci);
    QCOMPARE(m_msgs->count(), 0);
}

QTEST_MAIN(TestStrutturaScreen)
#include "tst_struttura_screen.moc"
