/*
 * Drives the guest, booking and bill export screens through real widget events against a temporary
 * program folder, and checks the grid each screen shows, the questions it asks and the spreadsheet
 * file it writes. Each test writes its records with RecordFile, opens a screen and clicks its
 * buttons. It then reads back the file, the messages caught by the MessageRecorder and the paths
 * the ShellRecorder was asked to open. Answers come from msgs->answers in the order the questions
 * are asked; with none set, the tests below still end with a file that is written and opened.
 * Modal windows are handled through whenModalOpens callbacks, which must close what opens so that
 * the click that raised it returns.
 */
#include "../base/Unprivileged.h"
#include "app/Guida.h"
#include "app/Program.h"
#include "base/RecordFile.h"
#include "billing/BillPanel.h"
#include "billing/ExpConto.h"
#include "bookings/ExpVisite.h"
#include "bookings/Registro.h"
#include "guests/Clienti.h"
#include "guests/ExpClienti.h"
#include "output/Export.h"
#include "records/Cliente.h"
#include "records/Visita.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Appends one guest record per surname, in the given order, to the archive at clientiPath(). Each
// record's note is "nota di " followed by the surname, so a test can find a known text in the note
// column, column 24 of the grid.
void writeGuests(const QStringList &surnames)
{
    // Records are fixed-size, TCliente::Size bytes each, and each is appended straight from the
    // record's byte buffer.
    RecordFile f(clientiPath(), TCliente::Size);
    f.open();
    for (const QString &s : surnames) {
        TCliente c;
        c.set(ClienteField::Cognome, s);
        c.set(ClienteField::Note, QStringLiteral("nota di ") + s);
        f.append(c.bytes.data());
    }
}

// Builds the exact markup of a left-aligned text cell as the export writes it, so a test can
// search the file for whole cells, or for runs of adjacent cells, with QByteArray::contains.
QByteArray cell(const QByteArray &v) { return "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">" + v + "</td>"; }

} // namespace

// The export screens as the operator uses them: the grid, its edits, the questions, the file.
class TestExportScreens : public QObject {
    Q_OBJECT
private slots:
    // The help buttons open the shell's help screen, as in the program.
    void initTestCase() { Program::setUp(); }
    // Every test starts from a fresh temporary program folder and fresh recorders, so no file,
    // message or shell target carries over from one test to the next.
    void init()
    {
        dir = new TempProgramFolder;
        msgs = new MessageRecorder;
        shell = new ShellRecorder;
    }
    // Freed in the reverse order of init().
    void cleanup()
    {
        delete shell;
        delete msgs;
        delete dir;
    }

    void guestGridFillsOnShowing()
    {
        writeGuests({QStringLiteral("Rossi"), QStringLiteral("Niccolò"), QStringLiteral("Verdi")});
        TfrmExpClienti screen;
        QCOMPARE(screen.windowTitle(), QStringLiteral(" Esporta archivio clienti in Microsoft Excel"));
        QCOMPARE(screen.model()->rowCount(), 0); // nothing read before the screen is shown
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QTableView *grid = screen.grdRecords;
        QCOMPARE(grid->objectName(), QStringLiteral("grdRecords"));
        // Three records give three rows. The grid has 26 columns: column 0 holds the row's
        // position counting from 1, and the surname is in column 1. The sheet checked in
        // tst_office has 25 columns and starts with the surname.
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(grid->model()->columnCount(), 26);
        QVERIFY(grid->alternatingRowColors());
        QCOMPARE(grid->model()->index(1, 0).data().toString(), QStringLiteral("2"));
        QCOMPARE(grid->model()->index(1, 1).data().toString(), QStringLiteral("Niccolò"));
        QCOMPARE(grid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Tipo di alloggiato"));
        QCOMPARE(grid->model()->headerData(25, Qt::Horizontal).toString(), QStringLiteral("Questioni in sospeso"));
        // Filling the grid from an archive that reads cleanly raises no message.
        QCOMPARE(msgs->count(), 0);
    }

    void editedCellGoesToTheFileNotTheArchive()
    {
        writeGuests({QStringLiteral("Rossi"), QStringLiteral("Verdi")});
        // Kept so the test can show below that editing the grid never writes back to the archive.
        const QByteArray archive = dir->read(QStringLiteral("Clienti.pro"));
        {
            TfrmExpClienti screen;
            screen.show();
            QVERIFY(QTest::qWaitForWindowExposed(&screen));
            QApplication::setActiveWindow(&screen);
            QTableView *grid = screen.grdRecords;
            // The surname column takes no typing.
            grid->setFocus();
            grid->setCurrentIndex(grid->model()->index(0, 1));
            QTest::keyClicks(grid, QStringLiteral("X"));
            // Neither typing nor F2 opens an editor on the surname cell: focus stays on the grid,
            // and the exported file later shows no typed "X" in front of the surname.
            QTest::keyClick(grid, Qt::Key_F2);
            QCOMPARE(QApplication::focusWidget(), grid);
            // The note of the second card, typed into the grid and not confirmed with Enter.
            grid->setCurrentIndex(grid->model()->index(1, 24));
            // F2 opens a line editor on the note cell that holds the archive's text. Selecting all
            // of it makes the typed text replace it.
            QTest::keyClick(grid, Qt::Key_F2);
            auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            QVERIFY(editor);
            QCOMPARE(editor->text(), QStringLiteral("nota di Verdi"));
            editor->selectAll();
            TestKeys::type(editor, QStringLiteral("già pagato <b> & €"));
            // Export is clicked while the editor is still open. The typed text still reaches the
            // file, so the export picks up the pending edit without Enter.
            QTest::mouseClick(screen.cmdEsporta, Qt::LeftButton);
            QVERIFY(screen.isVisible()); // the screen stays open after exporting
        }
        // No answers were scripted. Two messages appear: the archive question, then the success
        // message asking whether to open the file. Both were answered yes, as the shell target
        // shows.
        QCOMPARE(msgs->count(), 2);
        QCOMPARE(msgs->messages.at(0).kind, Msg::Kind::Question);
        QCOMPARE(msgs->messages.at(0).text, Export::archiveQuestion());
        QCOMPARE(msgs->messages.at(1).text, QStringLiteral("Le schede in archivio sono state esportate con successo."
                                                           "\n\r\n\rSi vuole aprire il file di Excel?"));
        const QString path = QDir(dir->path()).filePath(QStringLiteral("Clienti.xls"));
        // The path handed to the shell is the export in the program folder, wrapped in double
        // quotes.
        QCOMPARE(shell->targets, QStringList{QLatin1Char('"') + path + QLatin1Char('"')});
        const QByteArray file = dir->read(QStringLiteral("Clienti.xls"));
        QVERIFY(file.contains(cell("Rossi")));
        // The typed note is in the file, with <, > and & written as HTML entities.
        QVERIFY(file.contains(cell("gi\xe0 pagato &lt;b&gt; &amp; \x80")));
        // Neither the old note nor a typed surname reached the file, and the archive's bytes are
        // unchanged.
        QVERIFY(!file.contains("nota di Verdi"));
        QVERIFY(!file.contains("XRossi"));
        QCOMPARE(dir->read(QStringLiteral("Clienti.pro")), archive);

        // Opened again, the grid shows the archive's text.
        TfrmExpClienti again;
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.model()->index(1, 24).data().toString(), QStringLiteral("nota di Verdi"));
    }

    // Answering no to the archive question stops before anything is written: the earlier file
    // keeps its bytes and the shell is never called.
    void noToTheFirstQuestionWritesNothing()
    {
        writeGuests({QStringLiteral("Rossi")});
        dir->write(QStringLiteral("Clienti.xls"), "earlier export");
        TfrmExpClienti screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // Answers are used in question order; here only the first question is asked.
        msgs->answers = {false};
        QTest::mouseClick(screen.cmdEsporta, Qt::LeftButton);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(dir->read(QStringLiteral("Clienti.xls")), QByteArray("earlier export"));
        QVERIFY(shell->targets.isEmpty());

        // Yes, then No to opening: written, not opened.
        msgs->clear();
        // Yes to writing replaces the earlier file with the HTML export. No to opening leaves the
        // shell targets empty.
        msgs->answers = {true, false};
        QTest::mouseClick(screen.cmdEsporta, Qt::LeftButton);
        QCOMPARE(msgs->count(), 2);
        QVERIFY(dir->read(QStringLiteral("Clienti.xls")).startsWith("<html"));
        QVERIFY(shell->targets.isEmpty());
    }

    void unwritableFileGivesTheFailureMessage()
    {
        // A folder with the export's file name makes the write fail without changing any
        // permission. No booking is written, so the export runs on an empty register.
        QDir(dir->path()).mkdir(QStringLiteral("Registro_Prenotazioni.xls"));
        TfrmExpVisite screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QTest::mouseClick(screen.cmdEsporta, Qt::LeftButton);
        // The first message is the archive question, answered yes by default. The second is the
        // plain failure message, and nothing is opened.
        QCOMPARE(msgs->count(), 2);
        QCOMPARE(msgs->messages.at(1).kind, Msg::Kind::Plain);
        QCOMPARE(msgs->messages.at(1).text, QStringLiteral("Attenzione: il sistema non permette di esportare i dati."
                                                           "\n\r\n\rAccertarsi che il file di Excel non sia già "
                                                           "aperto."));
        QVERIFY(shell->targets.isEmpty());
        QVERIFY(screen.isVisible());
        // The booking archive is the only file left, so a failed export leaves no file of its own
        // beside it.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("Registro.pro")});
    }

    void fileOpenInTheOfficeSuiteIsNotReplaced()
    {
        writeGuests({QStringLiteral("Rossi")});
        dir->write(QStringLiteral("Clienti.xls"), "open in LibreOffice");
        // A lock file named after the export, as an office suite leaves beside a file it has open,
        // must make the export refuse to replace that file even though the file itself is
        // writable.
        dir->write(QStringLiteral(".~lock.Clienti.xls#"), ",Rossi,ricevimento,05.03.2025 09:30,file:///home/rossi;");
        TfrmExpClienti screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QTest::mouseClick(screen.cmdEsporta, Qt::LeftButton);
        QCOMPARE(msgs->count(), 2);
        QCOMPARE(msgs->lastKind(), Msg::Kind::Plain);
        // The text is the same failure message as for an unwritable file, and the open file keeps
        // its bytes.
        QCOMPARE(msgs->lastText(), Export::failureText());
        QCOMPARE(dir->read(QStringLiteral("Clienti.xls")), QByteArray("open in LibreOffice"));
        QVERIFY(shell->targets.isEmpty());
    }

    void readOnlyFolderNamesThePermission()
    {
        // A workstation user who may not write the program's folder: with no earlier export to
        // write in place, the message speaks of the folder's permission, not of an open file.
        writeGuests({QStringLiteral("Rossi")});
        // The archive stays readable to the other user. The folder becomes readable and enterable
        // but not writable, and it holds no earlier export.
        QVERIFY(Unprivileged::chmod(dir->file(QStringLiteral("Clienti.pro")), 0644));
        QVERIFY(Unprivileged::chmod(dir->path(), 0555));
        TfrmExpClienti screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // The checks run inside the lambda and come back as one bool. That way the folder's mode
        // is restored before any QVERIFY can return early from the test.
        const bool told = Unprivileged::run([&] {
            QTest::mouseClick(screen.cmdEsporta, Qt::LeftButton);
            return msgs->count() == 2 && msgs->lastText() == Export::permissionText() && screen.isVisible();
        });
        QVERIFY(Unprivileged::chmod(dir->path(), 0700));
        QVERIFY(told);
        QCOMPARE(Export::permissionText(),
                 QStringLiteral("Attenzione: il sistema non permette di esportare i dati.\n\r\n\rAccertarsi di "
                                "possedere i privilegi di scrittura nella cartella di installazione del programma."));
        // Nothing was written: no export file exists after the attempt.
        QVERIFY(!QFile::exists(dir->file(QStringLiteral("Clienti.xls"))));
    }

    void unreadableArchiveIsReported()
    {
        // A folder in place of the guest archive makes reading fail as soon as the screen is
        // shown.
        QDir(dir->path()).mkdir(QStringLiteral("Clienti.pro"));
        TfrmExpClienti screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // The result is one error message with the access text and an empty grid, and the screen
        // is left open.
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->lastKind(), Msg::Kind::Error);
        QCOMPARE(msgs->lastText(), Msg::accessText());
        QCOMPARE(screen.model()->rowCount(), 0);
        QVERIFY(screen.isVisible()); // the operator leaves with Esci
    }

    void bookingScreenExportsInGridOrder()
    {
        // One booking is written, with its arrival, departure, nights, room and mobile fields set;
        // every other field is left as a fresh TVisita holds it.
        TVisita v;
        v.set(VisitaField::DataEnt, QStringLiteral("01/08/2024"));
        v.set(VisitaField::OraEnt, QStringLiteral("15:00"));
        v.set(VisitaField::DataUsc, QStringLiteral("03/08/2024"));
        v.set(VisitaField::OraUsc, QStringLiteral("10:00"));
        v.set(VisitaField::Giorni, QStringLiteral("2"));
        v.set(VisitaField::Camera, QStringLiteral("7"));
        v.set(VisitaField::Cellulare, QStringLiteral("333"));
        v.setDisdetta(false);
        RecordFile f(registroPath(), TVisita::Size);
        f.open();
        f.append(v.bytes.data());
        f.close();
        TfrmExpVisite screen;
        QCOMPARE(screen.windowTitle(), QStringLiteral(" Esporta archivio visite in Microsoft Excel"));
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // The departure date is the third cell of the file's row but column 3 of the grid, one
        // place to the right, as in the guest grid.
        QCOMPARE(screen.model()->index(0, 3).data().toString(), QStringLiteral("03/08/2024"));
        QCOMPARE(screen.model()->headerData(14, Qt::Horizontal).toString(), QStringLiteral("Data nascita"));
        QTest::mouseClick(screen.cmdEsporta, Qt::LeftButton);
        const QByteArray file = dir->read(QStringLiteral("Registro_Prenotazioni.xls"));
        QVERIFY(file.contains("<x:Name>Registro Prenotazioni</x:Name>"));
        // The row's first six cells come out in column order: arrival date and time, departure
        // date and time, nights, room.
        QVERIFY(file.contains("<tr>" + cell("01/08/2024") + cell("15:00") + cell("03/08/2024") + cell("10:00")
                              + cell("2") + cell("7")));
        QVERIFY(file.contains(cell("333") + cell("")));
        // The last cell is the cancellation flag, "No" for a booking that is not cancelled;
        // tst_office sees "Sì" for one that is.
        QVERIFY(file.endsWith(cell("No") + "</tr></table></body></html>"));
        QVERIFY(screen.isVisible());
    }

    void infoBarHelpAndExit()
    {
        TfrmExpVisite screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(screen.panInfo->text(), QStringLiteral("Esportazione archivio in Microsoft Excel."));
        // One Enter event is reused for every widget. sendEvent delivers it at once, so each
        // widget's hover handling has run before the check.
        QEvent enter(QEvent::Enter);
        const struct {
            QWidget *w;
            const char *hint;
        } hints[] = {{screen.cmdEsporta, "Esporta l'archivio in formato Microsoft Excel."},
                     {screen.cmdGuida, "Visualizza la pagina della guida sensibile al contesto."},
                     {screen.cmdEsci, "Esci da questo ambiente di lavoro."},
                     {screen.grdRecords->viewport(), ""},
                     {&screen, ""}};
        for (const auto &h : hints) {
            // The bar is set to a dummy text first, to show that an empty hint clears the bar
            // rather than leaving it unchanged.
            screen.panInfo->setText(QStringLiteral("x"));
            QApplication::sendEvent(h.w, &enter);
            QCOMPARE(screen.panInfo->text(), QString::fromUtf8(h.hint));
        }
        QString topic;
        // Runs when the help screen opens modally. It reads the help title and closes the window,
        // so the click on cmdGuida returns.
        whenModalOpens([&](QWidget *m) {
            if (auto *g = qobject_cast<TfrmGuida *>(m))
                topic = g->lblTitolo->text();
            m->close();
        });
        QTest::mouseClick(screen.cmdGuida, Qt::LeftButton);
        QCOMPARE(topic, QStringLiteral("Esportazione archivio prenotazioni in Microsoft Excel."));
        QTest::mouseClick(screen.cmdEsci, Qt::LeftButton);
        // Esci hides the screen.
        QVERIFY(!screen.isVisible());
    }

    void guestCardOpensTheExportGrid()
    {
        writeGuests({QStringLiteral("Rossi"), QStringLiteral("Verdi")});
        TfrmClienti card;
        card.show();
        // Starts at -1 so the check fails if the export screen never opened.
        int rows = -1;
        QString topic;
        // The outer hook handles the export screen opened from the card. It reads the grid's row
        // count, sets an inner hook for the help screen, clicks help and then Esci. Any other
        // modal window is closed at once.
        whenModalOpens([&](QWidget *m) {
            if (auto *e = qobject_cast<TfrmExpClienti *>(m)) {
                rows = e->grdRecords->model()->rowCount();
                whenModalOpens([&](QWidget *g) {
                    if (auto *help = qobject_cast<TfrmGuida *>(g))
                        topic = help->lblTitolo->text();
                    g->close();
                });
                QTest::mouseClick(e->cmdGuida, Qt::LeftButton);
                QTest::mouseClick(e->cmdEsci, Qt::LeftButton);
                return;
            }
            m->close();
        });
        QTest::mouseClick(card.cmdEsporta, Qt::LeftButton);
        QCOMPARE(rows, 2);
        QCOMPARE(topic, QStringLiteral("Esportazione archivio clienti in Microsoft Excel."));
    }

    void billExportFromThePanel()
    {
        TfrmClienti card;
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        TestKeys::type(card.txtNome, QStringLiteral("Giulia"));
        TestKeys::type(card.txtCognome, QStringLiteral("Bianchi"));
        QTest::mouseClick(card.btnConto, Qt::LeftButton);
        BillPanel *bill = card.conto;
        // Only rows 0 and 4 get prices: 3,50 + 9 gives the 12,50 total expected in the file,
        // whatever txtTotale held before.
        bill->txtData[0]->setText(QStringLiteral("14/08/2026"));
        bill->txtDesc[0]->setText(QStringLiteral("Caffè & brioche"));
        bill->txtPrezzo[0]->setText(QStringLiteral("3,50"));
        bill->txtPrezzo[4]->setText(QStringLiteral("9"));
        bill->txtTotale->setText(QStringLiteral("---")); // the button computes it afresh

        // Yes, Yes: the file is opened and the dialog closes by itself.
        bool closedByItself = false;
        QString caption, button;
        // The dialog must be gone before the hook returns. If the click on btnStampa did not close
        // it, reject() does, so the test fails on closedByItself instead of hanging.
        whenModalOpens([&](QWidget *m) {
            auto *d = qobject_cast<TfrmExpConto *>(m);
            if (!d) {
                m->close();
                return;
            }
            caption = m->windowTitle();
            button = d->btnStampa->text();
            QTest::mouseClick(d->btnStampa, Qt::LeftButton);
            closedByItself = !d->isVisible();
            if (!closedByItself)
                d->reject();
        });
        QTest::mouseClick(bill->cmdExpConto, Qt::LeftButton);
        QVERIFY(closedByItself);
        QCOMPARE(caption, QStringLiteral(" Esporta e stampa dati in Microsoft Excel"));
        QCOMPARE(button, QStringLiteral("Esporta e stampa"));
        // With no scripted answers both questions got yes: the bill question came first, and the
        // file was then opened once.
        QCOMPARE(msgs->messages.at(0).text, Export::billQuestion());
        QCOMPARE(shell->targets.size(), 1);
        const QByteArray file = dir->read(QStringLiteral("Conto.xls"));
        QVERIFY(file.contains("<x:Name>Conto del Cliente</x:Name>"));
        // The amounts and the total as numbers, the text as the panel shows it.
        QVERIFY(file.contains("<tr>" + cell("14/08/2026") + cell("Caff\xe8 &amp; brioche")
                              + "<td style=\"text-align: right; mso-number-format:Fixed;\" x:num=\"3.5\" sdval=\"3.5\" "
                                "sdnum=\"1033;0;0.00\">3,50</td>"
                              + cell("") + "</tr>"));
        QVERIFY(file.endsWith("<td style=\"text-align: right; font-weight: bold; mso-number-format:Fixed;\" "
                              "x:num=\"12.5\" sdval=\"12.5\" sdnum=\"1033;0;0.00\">12,50</td></tr>"
                              "</table></body></html>"));
        // 32 rows: a header row, thirty bill lines and the total row, however few lines hold data.
        QCOMPARE(file.count("<tr>"), 1 + 30 + 1);

        // No to opening, then a failure: the dialog stays open both times.
        msgs->clear();
        // The answers are used in order. On the first click: yes to the bill question, no to
        // opening. On the second click: yes to the bill question, and then the write fails on the
        // folder put in place of the file.
        msgs->answers = {true, false, true};
        int stillOpen = 0;
        whenModalOpens([&](QWidget *m) {
            auto *d = qobject_cast<TfrmExpConto *>(m);
            if (!d) {
                m->close();
                return;
            }
            QTest::mouseClick(d->btnStampa, Qt::LeftButton);
            // Adds 1 for each click after which the dialog is still shown.
            stillOpen += d->isVisible();
            QFile::remove(dir->file(QStringLiteral("Conto.xls")));
            QDir(dir->path()).mkdir(QStringLiteral("Conto.xls"));
            QTest::mouseClick(d->btnStampa, Qt::LeftButton);
            stillOpen += d->isVisible();
            QTest::mouseClick(d->btnAnnulla, Qt::LeftButton);
        });
        QTest::mouseClick(bill->cmdExpConto, Qt::LeftButton);
        QCOMPARE(stillOpen, 2);
        QCOMPARE(msgs->lastText(), Export::failureText());
        // There is still only the one shell target from the first half. The shell targets are not
        // cleared between the halves, and neither click here opened the file.
        QCOMPARE(shell->targets.size(), 1);
    }

private:
    // Owned by the test: created in init() and deleted in cleanup().
    TempProgramFolder *dir = nullptr;
    MessageRecorder *msgs = nullptr;
    ShellRecorder *shell = nullptr;
};

QTEST_MAIN(TestExportScreens)
#include "tst_export_screens.moc"
