// The register of invoices on its screen: the latest first, searched by number and buyer; a credit
// note issued from the selected invoice after the question, and refused for one already
// cancelled; the courtesy copy printed and read back from the PDF; the folder opened.
#include "InvoiceRecords.h"
#include "compliance/Fatture.h"
#include "compliance/Invoice.h"
#include "compliance/InvoiceRegister.h"
#include "compliance/Invoicing.h"
#include "support/PdfText.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace InvoiceRecords;

class TestFattureScreen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void searchAndCreditNote();
    void courtesyCopyAndFolder();
    void inCorsoSettledWhenOpened();

private:
    std::unique_ptr<TempProgramFolder> m_dir;
    std::unique_ptr<MessageRecorder> m_msgs;
};

namespace {

QStringList column(const QTableWidget *g, int c)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << g->item(r, c)->text();
    return out;
}

} // namespace

void TestFattureScreen::init()
{
    m_dir = std::make_unique<TempProgramFolder>();
    m_msgs = std::make_unique<MessageRecorder>();
    QVERIFY(Structure::save(m_dir->file(QStringLiteral("Struttura.ini")), hotel()));
    const auto [card, extra] = bill();
    m_dir->write(QStringLiteral("Clienti.pro"), QByteArray(card.bytes.data(), TCliente::Size));
    m_dir->write(QStringLiteral("Clienti_Extra.pro"), QByteArray(extra.bytes.data(), TClienteExtra::Size));
    const QDate day(2026, 3, 4);
    QCOMPARE(Invoicing::issue(1, day, day).kind, Invoicing::Outcome::Kind::Issued);
    QCOMPARE(Invoicing::issue(1, day.addDays(1), day.addDays(1)).kind, Invoicing::Outcome::Kind::Issued);
}

void TestFattureScreen::cleanup()
{
    m_msgs.reset();
    m_dir.reset();
}

void TestFattureScreen::searchAndCreditNote()
{
    // The screen gets a fixed date two days after the second invoice, so the listing does not
    // depend on the real clock.
    TfrmFatture s(nullptr, QDate(2026, 3, 6));
    // Rows come latest first, so row 0 is 2/2026 and row 1 is 1/2026 for the rest of this test.
    QCOMPARE(column(s.grdFatture, 0), (QStringList{"2/2026", "1/2026"}));
    QCOMPARE(column(s.grdFatture, 2), (QStringList{"Fattura", "Fattura"}));
    QCOMPARE(s.lblTotale->text(), QStringLiteral("2 documenti"));
    // By number, by the buyer's name folded, and nothing.
    QTest::keyClicks(s.txtTrova, QStringLiteral("1/2026"));
    QCOMPARE(column(s.grdFatture, 0), (QStringList{"1/2026"}));
    s.txtTrova->clear();
    // The lower-case search still finds both invoices, because the buyer is matched with case
    // folded and the two invoices share one buyer.
    QTest::keyClicks(s.txtTrova, QStringLiteral("congressi milano"));
    QCOMPARE(s.grdFatture->rowCount(), 2);
    s.txtTrova->clear();
    QTest::keyClicks(s.txtTrova, QStringLiteral("Bianchi"));
    QCOMPARE(s.grdFatture->rowCount(), 0);
    QCOMPARE(s.lblTotale->text(), QStringLiteral("0 documenti"));
    // Nothing selected: nothing issued.
    QTest::mouseClick(s.btnNotaCredito, Qt::LeftButton);
    QCOMPARE(m_msgs->lastText(), QStringLiteral("Attenzione: selezionare la fattura da stornare."));
    // Clearing the search restores both rows, which the selections below rely on.
    s.txtTrova->clear();

    // The operator thinks again: nothing issued.
    s.grdFatture->selectRow(1);
    // The recorder answers no to the confirmation, so the register must still hold only the two
    // invoices.
    m_msgs->answers = {false};
    QTest::mouseClick(s.btnNotaCredito, Qt::LeftButton);
    QCOMPARE(m_msgs->lastText(),
             QStringLiteral("Emettere la nota di credito che storna per intero la fattura n. 1/2026?"));
    QCOMPARE(InvoiceRegister::read(InvoiceRegister::path()).size(), 2);

    s.grdFatture->selectRow(1);
    m_msgs->answers = {true};
    QTest::mouseClick(s.btnNotaCredito, Qt::LeftButton);
    // The credit note takes the next number in the same sequence as the invoices, here 3/2026.
    QVERIFY2(m_msgs->lastText().startsWith(QStringLiteral("La nota di credito n. 3/2026 è stata emessa")),
             qPrintable(m_msgs->lastText()));
    QCOMPARE(column(s.grdFatture, 0), (QStringList{"3/2026", "2/2026", "1/2026"}));
    QCOMPARE(column(s.grdFatture, 2), (QStringList{"Nota di credito", "Fattura", "Fattura"}));
    // The status column links the pair both ways: the note names the invoice it cancels, and the
    // invoice names the note.
    QCOMPARE(column(s.grdFatture, 3),
             (QStringList{"nota di credito di n. 1/2026", "emessa", "stornata da nota n. 3/2026"}));
    const auto entries = InvoiceRegister::read(InvoiceRegister::path());
    // TD04 is the electronic-invoice document type for a credit note, and refersTo keeps the
    // cancelled number.
    QCOMPARE(entries.last().type, QStringLiteral("TD04"));
    QCOMPARE(entries.last().refersTo, QStringLiteral("1/2026"));

    // A credit note cannot be cancelled by another, nor an invoice twice.
    s.grdFatture->selectRow(0);
    QTest::mouseClick(s.btnNotaCredito, Qt::LeftButton);
    QCOMPARE(m_msgs->lastText(), QStringLiteral("Attenzione: selezionare la fattura da stornare."));
    // Row 2 is 1/2026, already cancelled, so no second note is written and the register stays at
    // three entries.
    s.grdFatture->selectRow(2);
    m_msgs->answers = {true};
    QTest::mouseClick(s.btnNotaCredito, Qt::LeftButton);
    QVERIFY2(m_msgs->lastText().contains(QStringLiteral("La fattura 1/2026 è già stata stornata con la nota di credito "
                                                        "3/2026.")),
             qPrintable(m_msgs->lastText()));
    QCOMPARE(InvoiceRegister::read(InvoiceRegister::path()).size(), 3);
}

void TestFattureScreen::courtesyCopyAndFolder()
{
    TfrmFatture s(nullptr, QDate(2026, 3, 6));
    s.grdFatture->selectRow(1);
    // printedText runs the click and returns the text read back from the PDF written at the given
    // file.
    const QString text = printedText(m_dir->file(QStringLiteral("cortesia.pdf")),
                                     [&] { QTest::mouseClick(s.btnCortesia, Qt::LeftButton); });
    // The document total is 609,00, and after the 100,00 deposit the amount due is 509,00.
    for (const char *part :
         {"Albergo Esempio S.r.l.", "Congressi Milano S.p.A.", "Partita IVA IT12345678903",
          "Sala congressi mezza giornata", "Totale documento: 609,00 euro",
          "Pagamento: Contanti (MP01), importo dovuto 509,00 euro (acconto versato 100,00 euro)",
          "Copia di cortesia: il documento valido ai fini fiscali è il file XML trasmesso al Sistema di Interscambio"})
        QVERIFY2(text.contains(QString::fromUtf8(part)), part);
    QVERIFY2(text.contains(QStringLiteral("1/2026")), qPrintable(text));
    // A rate whose lines miss its taxable by rounding shows the rounding beside its summary.
    Invoice::Document odd;
    // Three equal lines at rate 22; the expected text shows their rounded amounts differ by one
    // cent from their rate's summary.
    for (int i = 0; i < 3; ++i)
        odd.lines.append(
            {i + 1, QStringLiteral("x"), {}, {}, 1000, Invoice::Vat{22, {}}, 0, true, QStringLiteral("22"), true});
    Invoice::computeSummaries(odd);
    const QString copy = CourtesyCopy::lines(odd).join(u'\n');
    QVERIFY2(copy.contains(QStringLiteral("arrotondamento 0,01")), qPrintable(copy));
    // An empty document yields no rounding note.
    QVERIFY(!CourtesyCopy::lines(Invoice::Document()).join(u'\n').contains(QStringLiteral("arrotondamento")));

    // The folder of the files, quoted as the desktop opens it.
    ShellRecorder shell;
    QTest::mouseClick(s.btnCartella, Qt::LeftButton);
    QCOMPARE(shell.targets.size(), 1);
    // On a local folder the target is the invoices folder itself, wrapped in double quotes.
    if (!m_dir->server()) {
        QCOMPARE(shell.targets, (QStringList{u'"' + m_dir->file(QStringLiteral("Fatture_Elettroniche")) + u'"'}));
        return;
    }
    // On a server the desktop gets a folder of copies, outside the program's folder, each file
    // the server's bytes.
    const QString shown = shell.targets[0].mid(1).chopped(1);
    QVERIFY2(!shown.startsWith(m_dir->path()), qPrintable(shown));
    const QStringList files = m_dir->list(QStringLiteral("Fatture_Elettroniche"));
    QCOMPARE(files.size(), 2);
    // The copied folder holds the same file names, compared sorted by name.
    QCOMPARE(QDir(shown).entryList(QDir::Files, QDir::Name), files);
    for (const QString &f : files) {
        QFile copy(QDir(shown).filePath(f));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), m_dir->read(QStringLiteral("Fatture_Elettroniche/") + f));
    }
    // This checks that no local invoices folder appears inside the program's folder.
    QVERIFY(!QFileInfo::exists(m_dir->file(QStringLiteral("Fatture_Elettroniche"))));
}

// A number left in corso by a program that died is settled when the register is opened, and said.
void TestFattureScreen::inCorsoSettledWhenOpened()
{
    QByteArray reg = m_dir->read(QStringLiteral("Registro_Fatture.pro"));
    // Writes 'P' one byte into the state field of the second record; TFattura::Size skips the
    // first record. The expected message shows that the screen then reads 2/2026 as left in
    // progress.
    reg[InvoiceRegisterField::Stato.offset + TFattura::Size + 1] = 'P';
    m_dir->write(QStringLiteral("Registro_Fatture.pro"), reg);
    TfrmFatture s(nullptr, QDate(2026, 3, 6));
    // Opening the screen produces exactly one message, about the settled number.
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->lastText(), QStringLiteral("La fattura n. 2/2026 era rimasta in corso con il file "
                                                "IT01234567897_00002.xml già scritto: ora è registrata come emessa."));
    // Once settled, both invoices show as issued.
    QCOMPARE(column(s.grdFatture, 3), (QStringList{"emessa", "emessa"}));
}

QTEST_MAIN(TestFattureScreen)
#include "tst_fatture_screen.moc"
