/*
 * Exercises ListScreen inside a plain QDialog. init builds a fresh MessageRecorder, dialog and
 * list for every test and waits until the dialog is on screen. cleanup deletes them and resets the
 * print hook and the fixed clock, so no test sees another test's state. The tests cover sort
 * order, ListLinesModel under QAbstractItemModelTester, the Trova search and its remembered key,
 * double click, Chiudi, and printing to a PDF that is read back with pdftotext.
 */
#include "output/ListReport.h"
#include "platform/ListScreen.h"
#include "platform/PrintDialog.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QDialog>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

// The list part every list screen shares, hosted in a plain dialog as the screens host it.
class TestListScreen : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        msgs = new MessageRecorder;
        host = new QDialog;
        // The list is created with the dialog as its parent and then placed in the dialog's
        // layout.
        list = new ListScreen(host, QStringLiteral("TITOLO"), QStringLiteral("uno"), QStringLiteral("due"),
                              QStringLiteral("Per richiamare i dati di una scheda, selezionarla con un doppio clic."));
        (new QVBoxLayout(host))->addWidget(list);
        host->resize(862, 560);
        host->show();
        // Waiting for exposure gives the view real geometry, which visualRect and the mouse clicks
        // need.
        QVERIFY(QTest::qWaitForWindowExposed(host));
    }
    void cleanup()
    {
        // Deleting the dialog also deletes the list, which is its child.
        delete host;
        delete msgs;
        // The print hook and the clock are set through static calls, so leaving them set would
        // carry over into later tests.
        PrintDialog::setHook(nullptr);
        Clock::reset();
    }

    void sortedOnceInListOrder()
    {
        // Worked order: "(nota)" comes first because "(" is below every letter, and "Danti" comes
        // before "de Luca" because a < e once case is ignored.
        list->setSortedLines({QStringLiteral("Esposti Carla"), QStringLiteral("de Luca Ugo"),
                              QStringLiteral("Danti Aldo"), QStringLiteral("(nota)"), QStringLiteral("DE LUCA UGO")});
        // A-Z and a-z compare equal (equal lines keep their order); other characters by code.
        QCOMPARE(list->lines(),
                 (QStringList{QStringLiteral("(nota)"), QStringLiteral("Danti Aldo"), QStringLiteral("de Luca Ugo"),
                              QStringLiteral("DE LUCA UGO"), QStringLiteral("Esposti Carla")}));
        // No row is selected after the lines are set.
        QCOMPARE(list->currentRow(), -1);
        // Each row's size hint width starts at 600 and then follows setItemWidth.
        QCOMPARE(list->lstRecords->model()->index(0, 0).data(Qt::SizeHintRole).toSize().width(), 600);
        list->setItemWidth(1400);
        QCOMPARE(list->lstRecords->model()->index(0, 0).data(Qt::SizeHintRole).toSize().width(), 1400);
    }

    void linesModelKeepsTheModelContract()
    {
        // The model behind every list, watched by Qt's own checker through what a list goes through.
        ListLinesModel model;
        // The tester checks the model's invariants and signals on every change, and fails the
        // running test on a breach.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLines({QStringLiteral("Rossi Mario"), QStringLiteral("Bianchi Ada")});
        model.setItemWidth(1400);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("Bianchi Ada"));
        QCOMPARE(model.index(0, 0).data(Qt::SizeHintRole).toSize().width(), 1400);
        // Row 2 is past the end of two lines, so the index is invalid.
        QVERIFY(!model.index(2, 0).isValid());
        model.setLines({});
        QCOMPARE(model.rowCount(), 0);
        // From empty straight to 500 rows, under the tester's watch.
        model.setLines(QStringList(500, QStringLiteral("riga")));
        QCOMPARE(model.rowCount(), 500);
    }

    void trovaOnAnEmptyList()
    {
        list->txtTrova->setText(QStringLiteral("rossi"));
        QTest::mouseClick(list->btnTrova, Qt::LeftButton);
        // Trova on an empty list gives one plain message and searches nothing.
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->lastKind(), Msg::Kind::Plain);
        QCOMPARE(msgs->lastText(), QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
        // No key is remembered when the search could not run.
        QCOMPARE(list->rememberedKey(), QString());
    }

    void trovaRemembersItsKeyPerList()
    {
        list->setLines({QStringLiteral("Rossi Mario"), QStringLiteral("Bianchi Anna"), QStringLiteral("Rossi Luca")});
        list->txtTrova->setFocus();
        // Typed as key presses rather than set, so the line edit receives what an operator's
        // typing would give.
        TestKeys::type(list->txtTrova, QStringLiteral("ROSSI"));
        QTest::keyClick(list->txtTrova, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), list->btnTrova); // Enter only moves to Trova
        // Enter has not searched yet, so no row is selected.
        QCOMPARE(list->currentRow(), -1);
        QList<int> rows;
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(list->btnTrova, Qt::LeftButton);
            rows.append(list->currentRow());
        }
        // Each click moves to the next match and wraps around: rows 0 and 2 hold "Rossi", so the
        // third click returns to row 0.
        QCOMPARE(rows, (QList<int>{0, 2, 0}));
        // The key is kept in lower case, whatever case was typed.
        QCOMPARE(list->rememberedKey(), QStringLiteral("rossi"));
        QString shared = QStringLiteral("anna");
        // With a key store set, resetSearch empties that store as well as the search box.
        list->setKeyStore(&shared);
        list->resetSearch();
        QCOMPARE(shared, QString());
        QCOMPARE(list->txtTrova->text(), QString());
        // No message appears during the whole search, including the wrap back to row 0.
        QCOMPARE(msgs->count(), 0);
    }

    void doubleClickTellsTheHost()
    {
        list->setLines({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        QSignalSpy spy(list, &ListScreen::lstRecordsDblClick);
        // -2 differs from every row and from the -1 of no selection, so it shows whether the
        // handler ran.
        int row = -2;
        // Read inside the handler, so currentRow must already be the clicked row when the signal
        // fires.
        connect(list, &ListScreen::lstRecordsDblClick, this, [&] { row = list->currentRow(); });
        const QRect r = list->lstRecords->visualRect(list->lstRecords->model()->index(1, 0));
        // Double click at the centre of row 1, on the viewport, where the view takes its mouse
        // input.
        QTest::mouseDClick(list->lstRecords->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(row, 1);
        QCOMPARE(list->currentLine(), QStringLiteral("B"));
    }

    void chiudiClosesTheHostAndEmptiesTheList()
    {
        list->setLines({QStringLiteral("A")});
        QTest::mouseClick(list->btnChiudi, Qt::LeftButton);
        // Chiudi hides the dialog and empties the list.
        QVERIFY(!host->isVisible());
        QCOMPARE(list->count(), 0);
    }

    void stampaPrintsTheLinesUnderTheTitle()
    {
        // A fixed clock makes the print date on the page predictable.
        Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(8, 0)));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("lista.pdf"));
        QString jobTitle;
        // The hook takes the dialog's place: it records the job name, sends output to the PDF and
        // returns true so printing goes on.
        PrintDialog::setHook([&](QPrinter &p) {
            jobTitle = p.docName();
            p.setOutputFileName(pdf);
            return true;
        });
        list->setLines({QStringLiteral("Rossi Mario    Cel. 333"), QStringLiteral("Verdi Anna     Cel. 347")});
        list->setPrintTitle(QStringLiteral("Clienti in arrivo in data 05/03/2025"), ListReportPrinter());
        QTest::mouseClick(list->btnStampa, Qt::LeftButton);
        // With no title given, ListReportPrinter names the job "Riepilogo dati".
        QCOMPARE(jobTitle, QStringLiteral("Riepilogo dati"));
        QProcess p;
        // pdftotext must be installed; -layout keeps each line together, and "-" writes the text
        // to standard output.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        // simplified() collapses the column padding, so the padded lines are matched with single
        // spaces.
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
        QVERIFY(text.contains(QStringLiteral("Clienti in arrivo in data 05/03/2025")));
        QVERIFY(text.contains(QStringLiteral("Rossi Mario Cel. 333")));
        QVERIFY(text.contains(QStringLiteral("Verdi Anna Cel. 347")));
        QVERIFY(text.contains(QStringLiteral("Stampa eseguita in data 05/03/2025")));

        list->setPrintTitle(QStringLiteral("Tariffario prodotti e servizi"),
                            ListReportPrinter(QStringLiteral("Tariffario prodotti e servizi")));
        QTest::mouseClick(list->btnStampa, Qt::LeftButton);
        // Given a title, the printer uses it as the job name.
        QCOMPARE(jobTitle, QStringLiteral("Tariffario prodotti e servizi"));
    }

private:
    // Made anew in init and deleted in cleanup.
    MessageRecorder *msgs = nullptr;
    QDialog *host = nullptr;
    ListScreen *list = nullptr;
};

QTEST_MAIN(TestListScreen)
#include "tst_listscreen.moc"
