// The ISTAT screen driven as an operator would: the month before today's shown first, the summary
// by region and province, the days, the bookings to put right opening on the card, Stampa to PDF,
// Esporta and the region's file.
#include "IstatRecords.h"
#include "compliance/IstatScreen.h"
#include "structure/Struttura.h"
#include "support/PdfText.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace IstatRecords;

// m_msgs is given answers for questions and read for the kind and text of the last message the
// screen shows.
class TestIstatScreen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void monthSummaryAndDays();
    void bookingsToPutRightOpenOnTheCard();
    void printExportAndRegionFile();

private:
    TempProgramFolder *m_dir = nullptr;
    MessageRecorder *m_msgs = nullptr;
};

void TestIstatScreen::init()
{
    m_dir = new TempProgramFolder;
    m_msgs = new MessageRecorder;
    QByteArray reg, ext;
    for (const Booking &b : december()) {
        reg += record(b);
        ext += extra(b);
    }
    m_dir->write(QStringLiteral("Registro.pro"), reg);
    m_dir->write(QStringLiteral("Registro_Extra.pro"), ext);
    // Two rooms of 2 and 4 beds give each open day 2 rooms and 6 beds, as the day grid checks.
    Structure::Data hotel;
    hotel.codiceIstat = QStringLiteral("099123");
    hotel.rooms = {{QStringLiteral("101"), 2, {}}, {QStringLiteral("108"), 4, {}}};
    QVERIFY(Structure::save(m_dir->file(QStringLiteral("Struttura.ini")), hotel));
}

void TestIstatScreen::cleanup()
{
    delete m_msgs;
    delete m_dir;
}

void TestIstatScreen::monthSummaryAndDays()
{
    // The passed date stands for today: 15 January 2027 opens on the month before, December 2026.
    TfrmIstat s(nullptr, QDate(2027, 1, 15));
    QCOMPARE(s.cmbMese->currentText(), QStringLiteral("dicembre"));
    QCOMPARE(s.spnAnno->value(), 2026);
    // To be checked counts both lists: one booking left out and one without residence give 2.
    QCOMPARE(s.lblTotale->text(), QStringLiteral("dicembre 2026: 6 arrivi, 20 presenze, 2 da verificare"));
    QStringList top;
    // Columns 2 and 3 of each top-level row hold arrivals and nights. Italian regions are sorted
    // by name with their provinces as children, then countries, then the unknown row, then the
    // total.
    for (int i = 0; i < s.grdRiepilogo->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = s.grdRiepilogo->topLevelItem(i);
        top << QStringLiteral("%1 %2/%3").arg(item->text(0), item->text(2), item->text(3));
    }
    QCOMPARE(top, (QStringList{"LAZIO 0/2", "LOMBARDIA 1/3", "GERMANIA 1/7", "SVIZZERA 3/6",
                               "residenza non indicata 1/2", "TOTALE 6/20"}));
    const QTreeWidgetItem *lombardia = s.grdRiepilogo->topLevelItem(1);
    QCOMPARE(lombardia->childCount(), 1);
    QCOMPARE(lombardia->child(0)->text(0), QStringLiteral("LOMBARDIA - MILANO"));
    QCOMPARE(lombardia->child(0)->text(1), QStringLiteral("MI"));
    // One row per day of the chosen month.
    QCOMPARE(s.grdGiorni->rowCount(), 31);
    auto cell = [&](int day, int column) { return s.grdGiorni->item(day - 1, column)->text(); };
    QCOMPARE(cell(30, 2), QStringLiteral("3")); // arrivals
    QCOMPARE(cell(31, 5), QStringLiteral("3")); // foreigners present
    QCOMPARE(cell(31, 7), QStringLiteral("1")); // rooms occupied
    QCOMPARE(cell(31, 8), QStringLiteral("2")); // rooms available
    QCOMPARE(cell(31, 9), QStringLiteral("6")); // beds available
    // Another month, read again.
    s.cmbMese->setCurrentIndex(10);
    QCOMPARE(s.lblTotale->text(), QStringLiteral("novembre 2026: 1 arrivi, 2 presenze, 0 da verificare"));
}

void TestIstatScreen::bookingsToPutRightOpenOnTheCard()
{
    qint64 shown = 0;
    // The third argument receives the card number of the booking to open.
    TfrmIstat s(nullptr, QDate(2027, 1, 15), [&](qint64 n) { shown = n; });
    s.show();
    QCOMPARE(s.lstDaVerificare->count(), 2);
    QCOMPARE(s.lstDaVerificare->item(0)->text(),
             QStringLiteral("Esclusa: Neri Sara, camera 104 (scheda 4): data di arrivo o di partenza non valida"));
    QCOMPARE(s.lstDaVerificare->item(1)->text(), QStringLiteral("Senza residenza: Conti Lia, camera 107 (scheda 7)"));
    QListWidget *list = s.lstDaVerificare;
    // A double-click: a click first, as the mouse gives it.
    const QPoint at = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    // The second list entry is Conti, card 7, so the callback gets 7.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(shown, 7);
}

void TestIstatScreen::printExportAndRegionFile()
{
    TfrmIstat s(nullptr, QDate(2027, 1, 15));
    const QString text =
        printedText(m_dir->file(QStringLiteral("istat.pdf")), [&] { QTest::mouseClick(s.btnStampa, Qt::LeftButton); });
    QVERIFY2(text.contains(QStringLiteral("Movimento dei clienti di dicembre 2026")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("LOMBARDIA - MILANO MI 1 3")));
    QVERIFY(text.contains(QStringLiteral("TOTALE 6 20")));
    // The printed day row has the same columns as the day grid, separated by bars.
    QVERIFY(text.contains(QStringLiteral("31/12/2026 | sì | 0 | 0 | 0 | 3 | 0 | 1 | 2 | 6")));

    // Esporta asks a question, answered no here, and the .xls file is still written.
    m_msgs->answers = {false};
    QTest::mouseClick(s.btnEsporta, Qt::LeftButton);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Question);
    const QByteArray xls = m_dir->read(QStringLiteral("ISTAT_202612.xls"));
    QVERIFY(xls.contains("LAZIO - ROMA"));
    QVERIFY(xls.contains("Camere occupate"));
    // The counts are whole numbers a spreadsheet sums.
    QVERIFY(xls.contains("mso-number-format:0;\" x:num=\"20\" sdval=\"20\" sdnum=\"1033;0;0\">20<"));

    // The regional file is written from the same month and the structure's code, then announced
    // with an information message.
    QTest::mouseClick(s.btnXml, Qt::LeftButton);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Information);
    QVERIFY(m_msgs->lastText().startsWith(QStringLiteral("Il file ISTAT_202612.xml è stato scritto")));
    const QByteArray xml = m_dir->read(QStringLiteral("ISTAT_202612.xml"));
    QVERIFY(xml.contains("<codice>099123</codice>"));
    QCOMPARE(xml.count("<movimento>"), 31);
}

QTEST_MAIN(TestIstatScreen)
#include "tst_istat_screen.moc"
