// The tourist-tax summary screen: the month before today's shown first, booking by booking with
// its nights and reasons, a quarter and the year's return, the payments to the comune saved, a
// booking opened on the card, Stampa to PDF.
#include "TaxRecords.h"
#include "compliance/RiepilogoImposta.h"
#include "support/PdfText.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace TaxRecords;

class TestImpostaRiepilogo : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void monthQuarterAndYear();
    void paymentsSavedAndCounted();
    void bookingOpensOnTheCardAndPrints();

private:
    TempProgramFolder *m_dir = nullptr;
    MessageRecorder *m_msgs = nullptr;
};

void TestImpostaRiepilogo::init()
{
    // init writes the November register, the tax rules and a structure file with the comune code,
    // so every screen opens on the same data.
    m_dir = new TempProgramFolder;
    m_msgs = new MessageRecorder;
    const auto [reg, ext] = november();
    m_dir->write(QStringLiteral("Registro.pro"), reg);
    m_dir->write(QStringLiteral("Registro_Extra.pro"), ext);
    m_dir->write(QStringLiteral("Imposta_Soggiorno.ini"), kRules);
    m_dir->write(QStringLiteral("Struttura.ini"), "[Struttura]\r\nCodComune=412058091\r\n");
}

void TestImpostaRiepilogo::cleanup()
{
    delete m_msgs;
    delete m_dir;
}

void TestImpostaRiepilogo::monthQuarterAndYear()
{
    // Today is 15 December 2026, so the range opens on the whole of November.
    TfrmRiepilogoImposta s(nullptr, QDate(2026, 12, 15));
    QCOMPARE(s.txtDal->text(), QStringLiteral("01/11/2026"));
    QCOMPARE(s.txtAl->text(), QStringLiteral("30/11/2026"));
    QCOMPARE(s.grdPrenotazioni->rowCount(), 5);
    QStringList galli;
    for (int c = 0; c < s.grdPrenotazioni->columnCount(); ++c)
        galli << s.grdPrenotazioni->item(4, c)->text();
    // A row holds the card, the guest and the stay's figures; the reason names the rule that makes
    // nights exempt.
    QCOMPARE(galli, (QStringList{"6", "Galli Pia", "12", "15", "10", "5", "oltre il numero massimo di notti 5", "75,00",
                                 "", ""}));
    QCOMPARE(s.grdPrenotazioni->item(2, 6)->text(), QStringLiteral("residente nel comune 2"));
    QCOMPARE(s.grdPrenotazioni->item(3, 6)->text(), QStringLiteral("Accompagnatore di paziente ricoverato 11"));
    // The nights split into taxable and exempt: 12 + 20 = 32.
    QVERIFY2(s.lblTotali->text().startsWith(QStringLiteral("Dal 01/11/2026 al 30/11/2026: 32 notti, 12 imponibili, "
                                                           "20 esenti")),
             qPrintable(s.lblTotali->text()));
    QVERIFY(s.lblTotali->text().contains(QStringLiteral("imposta dovuta 90,00 €")));
    // The quarter of the first date: October to December.
    QTest::mouseClick(s.btnTrimestre, Qt::LeftButton);
    QCOMPARE(s.txtDal->text(), QStringLiteral("01/10/2026"));
    QCOMPARE(s.txtAl->text(), QStringLiteral("31/12/2026"));
    QCOMPARE(s.grdPrenotazioni->rowCount(), 6);
    // The annual return: the whole year.
    QStringList year;
    for (int c = 0; c < s.grdAnnuale->columnCount(); ++c)
        year << s.grdAnnuale->item(0, c)->text();
    // Only the first four cells of the year row are compared.
    QCOMPARE(year.mid(0, 4), (QStringList{"2026", "18", "25", "135,00"}));
    // Two dates typed by hand, the second before the first: refused.
    s.txtDal->setText(QStringLiteral("10/11/2026"));
    s.txtAl->setText(QStringLiteral("01/11/2026"));
    QTest::mouseClick(s.btnCalcola, Qt::LeftButton);
    // A range that ends before it starts gives a warning.
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Warning);
}

void TestImpostaRiepilogo::paymentsSavedAndCounted()
{
    TfrmRiepilogoImposta s(nullptr, QDate(2026, 12, 15));
    QTest::mouseClick(s.btnAggiungiVersamento, Qt::LeftButton);
    s.grdVersamenti->item(0, 0)->setText(QStringLiteral("16/11/2026"));
    // An amount typed with a dot is saved and shown with a comma: 90.00 becomes 90,00.
    s.grdVersamenti->item(0, 1)->setText(QStringLiteral("90.00"));
    s.grdVersamenti->item(0, 2)->setText(QStringLiteral("Ricevuta 123"));
    QTest::mouseClick(s.btnSalvaVersamenti, Qt::LeftButton);
    QCOMPARE(m_msgs->lastText(), QStringLiteral("I versamenti sono stati salvati."));
    QCOMPARE(m_dir->read(QStringLiteral("Imposta_Versamenti.ini")),
             QByteArray("[Versamenti]\r\n1=16/11/2026;90,00;Ricevuta 123\r\n"));
    QVERIFY(s.lblTotali->text().contains(QStringLiteral("versata 90,00 €")));
    // Column 6 of the year row shows what was paid.
    QCOMPARE(s.grdAnnuale->item(0, 6)->text(), QStringLiteral("90,00"));
    // A row that is no payment is refused.
    QTest::mouseClick(s.btnAggiungiVersamento, Qt::LeftButton);
    s.grdVersamenti->item(1, 0)->setText(QStringLiteral("ieri"));
    QTest::mouseClick(s.btnSalvaVersamenti, Qt::LeftButton);
    // A row with a date that is not a date refuses the whole save, so the file keeps only the
    // earlier payment.
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Warning);
    QCOMPARE(m_dir->read(QStringLiteral("Imposta_Versamenti.ini")),
             QByteArray("[Versamenti]\r\n1=16/11/2026;90,00;Ricevuta 123\r\n"));
    // Read again by a new screen.
    TfrmRiepilogoImposta again(nullptr, QDate(2026, 12, 15));
    QCOMPARE(again.grdVersamenti->rowCount(), 1);
    QCOMPARE(again.grdVersamenti->item(0, 2)->text(), QStringLiteral("Ricevuta 123"));
}

void TestImpostaRiepilogo::bookingOpensOnTheCardAndPrints()
{
    qint64 shown = 0;
    TfrmRiepilogoImposta s(nullptr, QDate(2026, 12, 15), [&](qint64 n) { shown = n; });
    s.show();
    QTableWidget *g = s.grdPrenotazioni;
    // Row 4 is Galli, card 6, whose double-click must open card 6.
    const QPoint at = g->visualItemRect(g->item(4, 1)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(shown, 6);
    const QString text = printedText(m_dir->file(QStringLiteral("imposta.pdf")),
                                     [&] { QTest::mouseClick(s.btnStampa, Qt::LeftButton); });
    QVERIFY2(text.contains(QStringLiteral("Imposta di soggiorno dal 01/11/2026 al 30/11/2026")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("6 | Galli Pia | 12 | 15 | 10 | 5")));
}

QTEST_MAIN(TestImpostaRiepilogo)
#include "tst_riepilogo_imposta.moc"
