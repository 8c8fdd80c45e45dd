// The tourist-tax rules screen: the comune's file shown and saved back byte for byte, a period
// that overlaps another refused, a cell that is no number named, opened from the structure screen.
#include "structure/RegoleImposta.h"
#include "structure/StrutturaScreen.h"
#include "support/TestSupport.h"

#include <QTableWidget>
#include <QTest>
#include <QToolButton>

// Exercises `TfrmRegoleImposta` against a sample Imposta_Soggiorno.ini. Before each slot, `init`
// writes the file into a fresh temporary program folder and starts a message recorder, and
// `cleanup` deletes both, so every slot starts from the same bytes. The screen loads periods and
// exemptions into two grids, writes the file back identical when nothing changed, and changes only
// the edited value otherwise. It refuses overlapping periods and non-numeric cells with a warning
// that leaves the file untouched. The structure screen's button opens it as a modal window.
class TestImpostaScreen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void shownAndSavedByteForByte();
    void overlappingPeriodRefused();
    void unreadableCellNamed();
    void openedFromTheStructureScreen();

private:
    // Owned by the fixture: created in `init`, deleted in `cleanup`, so each slot gets its own.
    TempProgramFolder *m_dir = nullptr;
    MessageRecorder *m_msgs = nullptr;
};

namespace {

// Two periods, the second open-ended (empty Al), with the reduction keys only in the second, plus
// two exemptions. Byte-exact comparisons therefore prove the writer keeps absent keys absent and
// keeps the non-ASCII value.
const QByteArray kRoma =
    "[Periodo1]\r\nDal=01/01/2014\r\nAl=30/09/2023\r\nTariffa=6,00\r\nMaxNotti=10\r\n"
    "EtaEsente=10\r\nEsentiResidenti=Sì\r\n"
    "[Periodo2]\r\nDal=01/10/2023\r\nAl=\r\nTariffa=7,50\r\nMaxNotti=10\r\nEtaEsente=10\r\n"
    "RiduzioneDa=\r\nRiduzioneA=\r\nRiduzionePercento=\r\nEsentiResidenti=Sì\r\n"
    "[Esenzioni]\r\n01=Accompagnatore di paziente ricoverato\r\n02=Autista di pullman turistico\r\n";

void click(QToolButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

// Requires the cell to already hold an item, as loaded and added rows do here.
void setCell(QTableWidget *g, int row, int column, const QString &text) { g->item(row, column)->setText(text); }

} // namespace

void TestImpostaScreen::init()
{
    m_dir = new TempProgramFolder;
    m_msgs = new MessageRecorder;
    m_dir->write(QStringLiteral("Imposta_Soggiorno.ini"), kRoma);
}

void TestImpostaScreen::cleanup()
{
    delete m_msgs;
    delete m_dir;
}

void TestImpostaScreen::shownAndSavedByteForByte()
{
    TfrmRegoleImposta s;
    // Grid columns follow the file's key order: 0 Dal, 1 Al, 2 Tariffa, 3 MaxNotti, 8
    // EsentiResidenti as a check box.
    QCOMPARE(s.grdPeriodi->rowCount(), 2);
    QCOMPARE(s.grdPeriodi->item(1, 0)->text(), QStringLiteral("01/10/2023"));
    QCOMPARE(s.grdPeriodi->item(1, 2)->text(), QStringLiteral("7,50"));
    QCOMPARE(s.grdPeriodi->item(1, 8)->checkState(), Qt::Checked);
    QCOMPARE(s.grdEsenzioni->rowCount(), 2);
    QCOMPARE(s.grdEsenzioni->item(1, 1)->text(), QStringLiteral("Autista di pullman turistico"));
    click(s.cmdSalva);
    QCOMPARE(m_msgs->lastText(), QStringLiteral("Le regole dell'imposta di soggiorno sono state salvate."));
    QCOMPARE(m_dir->read(QStringLiteral("Imposta_Soggiorno.ini")), kRoma);
    // A rate changed: only that value changes in the file.
    setCell(s.grdPeriodi, 1, 2, QStringLiteral("8.5"));
    click(s.cmdSalva);
    QByteArray expected = kRoma;
    expected.replace("Tariffa=7,50", "Tariffa=8,50");
    QCOMPARE(m_dir->read(QStringLiteral("Imposta_Soggiorno.ini")), expected);
    // A rate to the tenth of a cent is shown and saved as typed, never rounded.
    setCell(s.grdPeriodi, 1, 2, QStringLiteral("0,875"));
    click(s.cmdSalva);
    expected.replace("Tariffa=8,50", "Tariffa=0,875");
    QCOMPARE(m_dir->read(QStringLiteral("Imposta_Soggiorno.ini")), expected);
    // A fresh screen shows the stored 0,875, and saving it rewrites identical bytes.
    TfrmRegoleImposta again;
    QCOMPARE(again.grdPeriodi->item(1, 2)->text(), QStringLiteral("0,875"));
    click(again.cmdSalva);
    QCOMPARE(m_dir->read(QStringLiteral("Imposta_Soggiorno.ini")), expected);
    // Saved: leaving asks nothing.
    s.show();
    m_msgs->clear();
    click(s.cmdEsci);
    // After a save, leaving shows no message at all.
    QCOMPARE(m_msgs->count(), 0);
}

void TestImpostaScreen::overlappingPeriodRefused()
{
    TfrmRegoleImposta s;
    // The added third row starts 01/06/2024, inside the open-ended second period, so the message
    // names periods 2 and 3, counted from 1.
    click(s.cmdAggiungiPeriodo);
    setCell(s.grdPeriodi, 2, 0, QStringLiteral("01/06/2024"));
    setCell(s.grdPeriodi, 2, 2, QStringLiteral("9,00"));
    click(s.cmdSalva);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Warning);
    QVERIFY2(m_msgs->lastText().contains(QStringLiteral("I periodi 2 e 3 si sovrappongono.")),
             qPrintable(m_msgs->lastText()));
    QCOMPARE(m_dir->read(QStringLiteral("Imposta_Soggiorno.ini")), kRoma);
    // The second period closed the day before: saved.
    setCell(s.grdPeriodi, 1, 1, QStringLiteral("31/05/2024"));
    click(s.cmdSalva);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Information);
    QVERIFY(m_dir->read(QStringLiteral("Imposta_Soggiorno.ini")).contains("[Periodo3]\r\nDal=01/06/2024\r\n"));
}

void TestImpostaScreen::unreadableCellNamed()
{
    TfrmRegoleImposta s;
    // Row 0, column 3 is MaxNotti; the message names period 1 and quotes the bad text.
    setCell(s.grdPeriodi, 0, 3, QStringLiteral("dieci"));
    click(s.cmdSalva);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Warning);
    QVERIFY2(m_msgs->lastText().contains(QStringLiteral("Periodo 1: numero di notti non valido (dieci).")),
             qPrintable(m_msgs->lastText()));
    QCOMPARE(m_dir->read(QStringLiteral("Imposta_Soggiorno.ini")), kRoma);
    // Leaving with the change: No drops it.
    s.show();
    // The recorder answers No to the question on leaving, so the form closes and the earlier check
    // shows the file kept its bytes.
    m_msgs->answers = {false};
    click(s.cmdEsci);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Question);
    QVERIFY(!s.isVisible());
}

void TestImpostaScreen::openedFromTheStructureScreen()
{
    TfrmStruttura structure;
    QString opened;
    // The callback records the modal window's title and closes it so the click returns.
    whenModalOpens([&](QWidget *w) {
        opened = w->windowTitle();
        w->close();
    });
    click(structure.cmdImposta);
    // The expected title includes its leading space.
    QCOMPARE(opened, QStringLiteral(" Imposta di soggiorno"));
}

QTEST_MAIN(TestImpostaScreen)
#include "tst_regole_imposta.moc"
