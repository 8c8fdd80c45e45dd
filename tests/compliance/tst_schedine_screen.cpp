/*
 * Drives the day's police-report screen through its widgets with QTest. It runs against a
 * temporary program folder and a clock fixed at 10/08/2024 09:00. Recorders capture message boxes
 * and shell opens instead of acting on them. initTestCase builds these fixtures and one booking
 * card that the tests hand to each screen's constructor. init empties the recorders and removes
 * the register, its companion and the day's output, so each test writes only the register it needs
 * before it builds the screen. The tests then read back list columns, labels, file bytes and
 * recorded messages, and they drive modal dialogs through whenModalOpens callbacks.
 */
#include "bookings/EntratiOggi.h"
#include "bookings/Registro.h"
#include "compliance/SchedineScreen.h"
#include "platform/Calendario.h"
#include "support/TestSupport.h"
#include "tst_schedine_records.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <tuple>

using namespace TestSchedine;

namespace {

// Returns one column's text from every top-level row, in display order and trimmed, so comparisons
// ignore surrounding spaces; an empty list gives an empty QStringList.
QStringList column(const TfrmSchedine &s, int col)
{
    QStringList out;
    for (int i = 0; i < s.lstSchedine->topLevelItemCount(); ++i)
        out << s.lstSchedine->topLevelItem(i)->text(col).trimmed();
    return out;
}

// Clicks go to the viewport at the centre of the row's visual rectangle, so the row index must
// exist in the list.
void doubleClickRow(QTreeWidget *list, int row)
{
    const QRect r = list->visualItemRect(list->topLevelItem(row));
    // A real double-click comes after a press on the same row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

// Each private slot is one QTest case. The four fixture pointers are created once and shared by
// every case, so whatever a test leaves on the card is still there in the next test unless that
// test clears it.
class TestSchedineScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void showsTheDayWithVerdicts();
    void doubleClickLoadsTheCardAndSavingRechecks();
    void datePickerChangesTheDay();
    void typedDateAndDaysWithoutAFile();
    void generaWritesTheReadyGuestsAndOffersTheFolder();
    void generaReportsAFileItCannotWrite();
    void unreadableRegisterIsReported();
    void arrivalsListOpensTodaysReport();
    void longVerdictsAreReadWhole();

private:
    // Holds the register files and receives the generated report; server() tells whether the
    // register lives in a database instead of the folder.
    TempProgramFolder *m_dir = nullptr;
    // Keeps the text and kind of each message box; answers supplies the replies given to question
    // boxes.
    MessageRecorder *m_msgs = nullptr;
    // Records every target the program asks the shell to open; targets is compared and cleared by
    // the tests.
    ShellRecorder *m_shell = nullptr;
    // Stays open for the whole run: screens are built with it, and double-clicks load bookings
    // onto it.
    TfrmRegistro *m_card = nullptr;
};

void TestSchedineScreen::initTestCase()
{
    Q_INIT_RESOURCE(assets);
    // The card and the arrivals list open the report as the program has them do.
    Clock::setFixed(QDateTime(QDate(2024, 8, 10), QTime(9, 0)));
    m_dir = new TempProgramFolder;
    m_msgs = new MessageRecorder;
    m_shell = new ShellRecorder;
    m_card = new TfrmRegistro;
    m_card->show();
}

void TestSchedineScreen::cleanupTestCase()
{
    // Deletion runs in the reverse order of creation, then the real clock is restored.
    delete m_card;
    delete m_shell;
    delete m_msgs;
    delete m_dir;
    Clock::reset();
}

void TestSchedineScreen::init()
{
    // Both the recorded messages and any queued answers are dropped, so each test's expected
    // message count starts at zero.
    m_msgs->clear();
    m_msgs->answers.clear();
    m_shell->targets.clear();
    // Each name is removed both as a file and as a directory, because some tests create a
    // directory under these names to block reading or writing; QFile::remove does nothing to a
    // directory and rmdir does nothing to a file.
    for (const QString &name : {QStringLiteral("Registro.pro"), QStringLiteral("Registro_Extra.pro"),
                                QStringLiteral("Alloggiati_20240810.txt")}) {
        QFile::remove(m_dir->file(name));
        QDir(m_dir->path()).rmdir(name);
    }
    // On a server the register stays in the database: emptied there, as the folder's is removed.
    if (m_dir->server())
        for (const char *name : {"Registro.pro", "Registro_Extra.pro"})
            m_dir->write(QString::fromLatin1(name), QByteArray());
}

void TestSchedineScreen::showsTheDayWithVerdicts()
{
    // dayRegister() provides six arrivals for kDay. They come out as cards 1,3,8,2,7,4 rather than
    // in card order, with the first row's type being 17 capofamiglia.
    m_dir->write(QStringLiteral("Registro.pro"), dayRegister());
    TfrmSchedine s(m_card);
    s.show();
    QCOMPARE(s.txtData->text(), kDay);
    QCOMPARE(column(s, TfrmSchedine::ColNome),
             (QStringList{"Rossi Mario", "Rossi Anna", "Rossi Luca", "Müller Jürgen", "Bianchi Carla", "Verdi Paolo"}));
    QCOMPARE(column(s, TfrmSchedine::ColScheda), (QStringList{"1", "3", "8", "2", "7", "4"}));
    QCOMPARE(column(s, TfrmSchedine::ColTipo).first(), QStringLiteral("17 capofamiglia"));
    QCOMPARE(column(s, TfrmSchedine::ColEsito), QStringList(6, QStringLiteral("pronta")));
    // All six are ready, so the summary reads 6 pronti and 0 da completare.
    QCOMPARE(s.lblRiepilogo->text(), QStringLiteral("6 ospiti in arrivo in data 10/08/2024: 6 pronti per il file, "
                                                    "0 da completare."));
}

void TestSchedineScreen::doubleClickLoadsTheCardAndSavingRechecks()
{
    const QString none;
    // The second booking has its sex and sex code blanked and room 9, so exactly one verdict is
    // Manca il sesso.
    m_dir->write(QStringLiteral("Registro.pro"),
                 concat({single(QStringLiteral("Rossi"), QStringLiteral("Mario")),
                         single(QStringLiteral("Bianchi"), QStringLiteral("Ada"),
                                {{F::Sesso, none}, {F::CodSesso, none}, {F::Camera, QStringLiteral("9")}})}));
    QList<qint64> shown;
    // The callback receives the card number of a double-clicked row. Here it records that number
    // and then loads that booking on the card.
    TfrmSchedine s(m_card, [&](qint64 n) {
        shown << n;
        m_card->ShowBookingAt(n);
    });
    s.show();
    QCOMPARE(column(s, TfrmSchedine::ColEsito), (QStringList{"pronta", "Manca il sesso"}));
    QCOMPARE(s.lblRiepilogo->text(), QStringLiteral("2 ospiti in arrivo in data 10/08/2024: 1 pronto per il file, "
                                                    "1 da completare."));

    // Row 1 is the incomplete booking, card 2. The callback must get 2, and the card must show
    // position 2 and its surname.
    doubleClickRow(s.lstSchedine, 1);
    QCOMPARE(shown, QList<qint64>{2});
    QCOMPARE(m_card->lblPosizione->text(), QStringLiteral("2"));
    QCOMPARE(m_card->txtCognome->text(), QStringLiteral("Bianchi"));

    // The operator puts it right on the card and saves; the card then asks for a new check.
    m_card->txtSesso->setCurrentIndex(1);
    QTest::mouseClick(m_card->cmdSalva, Qt::LeftButton);
    QCOMPARE(m_msgs->lastText(),
             QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
    // recheck rebuilds the verdicts from the saved register. Both rows become pronta, the
    // selection stays on card 2, and the last guest's line now has "2" at offset 94.
    s.recheck();
    QCOMPARE(column(s, TfrmSchedine::ColEsito), (QStringList{"pronta", "pronta"}));
    QCOMPARE(s.lstSchedine->currentItem()->text(TfrmSchedine::ColScheda), QStringLiteral("2"));
    QCOMPARE(s.day().guests.back().line.mid(94, 1), QByteArray("2"));
}

void TestSchedineScreen::datePickerChangesTheDay()
{
    m_dir->write(QStringLiteral("Registro.pro"), dayRegister());
    // The cleared card has an empty arrival date, so the last check proves that the picker's date
    // did not reach the card.
    m_card->cmdNuovoClick();
    TfrmSchedine s(m_card);
    s.show();
    bool picked = false;
    // The callback runs on the next modal dialog. The calendar must open on the screen's day, and
    // its import button sends 11/08/2024 back.
    whenModalOpens([&](QWidget *w) {
        auto *picker = qobject_cast<TfrmCalendario *>(w);
        QVERIFY(picker);
        QCOMPARE(picker->calAppuntamenti->selectedDate(), QDate(2024, 8, 10));
        picker->calAppuntamenti->setSelectedDate(QDate(2024, 8, 11));
        QTest::mouseClick(picker->btnImportaData, Qt::LeftButton);
        picked = true;
    });
    // Any key in the date opens the calendar, as on the booking card.
    QTest::keyClick(s.txtData, Qt::Key_A);
    QVERIFY(picked);
    // This polls until the field shows the picked day; dayRegister has one arrival on 11/08/2024.
    QTRY_COMPARE(s.txtData->text(), QStringLiteral("11/08/2024"));
    QCOMPARE(column(s, TfrmSchedine::ColNome), QStringList{"Gialli Eva"});
    QCOMPARE(s.date(), QDate(2024, 8, 11));
    // The picker wrote into this screen only, not into the card below it.
    QCOMPARE(m_card->txtDataEnt->text(), QString());

    // Cancelling through the calendar's Annulla button leaves the day unchanged.
    bool cancelled = false;
    whenModalOpens([&](QWidget *w) {
        QTest::mouseClick(static_cast<TfrmCalendario *>(w)->btnAnnulla, Qt::LeftButton);
        cancelled = true;
    });
    QTest::mouseClick(s.impData, Qt::LeftButton);
    QVERIFY(cancelled);
    QCOMPARE(s.txtData->text(), QStringLiteral("11/08/2024"));
}

void TestSchedineScreen::generaWritesTheReadyGuestsAndOffersTheFolder()
{
    const QString none;
    // The screen is first filled with two bookings, the second missing its citizenship code.
    m_dir->write(QStringLiteral("Registro.pro"),
                 concat({single(QStringLiteral("Rossi"), QStringLiteral("Mario")),
                         single(QStringLiteral("Bianchi"), QStringLiteral("Ada"), {{F::CodCittadinanza, none}})}));
    TfrmSchedine s(m_card);
    s.show();
    // Another workstation completes a booking after the screen was filled: the file sees it.
    m_dir->write(QStringLiteral("Registro.pro"),
                 concat({single(QStringLiteral("Rossi"), QStringLiteral("Mario")),
                         single(QStringLiteral("Bianchi"), QStringLiteral("Ada"), {{F::CodCittadinanza, none}}),
                         single(QStringLiteral("Verdi"), QStringLiteral("Ugo"))}));
    // checkedIdentities(3) writes a companion record for each of the three bookings now in the
    // register.
    m_dir->write(QStringLiteral("Registro_Extra.pro"), checkedIdentities(3));

    // The single queued answer is Yes to the closing question, so the program folder is sent to
    // the shell.
    m_msgs->answers = {true};
    QTest::mouseClick(s.btnGenera, Qt::LeftButton);
    const QByteArray file = m_dir->read(QStringLiteral("Alloggiati_20240810.txt"));
    // Two ready guests give two 168-byte lines with one 2-byte separator between them and none
    // after: 168 + 2 + 168 = 338. The second line therefore starts at 170, and its surname is read
    // at 170 + 14. That surname comes from the booking written after the screen opened.
    QCOMPARE(file.size(), 2 * 168 + 2);
    QCOMPARE(file.mid(14, 5), QByteArray("Rossi"));
    QCOMPARE(file.mid(170 + 14, 5), QByteArray("Verdi"));
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Question);
    QCOMPARE(m_msgs->lastText(),
             QStringLiteral("Il file Alloggiati_20240810.txt è stato scritto nella cartella del programma: contiene 2 "
                            "ospiti.\n\r\n\rSono stati esclusi, perché i loro dati sono incompleti:\n"
                            "Bianchi Ada, camera 5 (scheda 2): manca la cittadinanza\n\r\n\r"
                            "Aprire la cartella del programma?"));
    QCOMPARE(m_shell->targets, QStringList{ProgramFolder::path()});
    // After generation the list holds three rows, so the screen reread the register.
    QCOMPARE(s.lstSchedine->topLevelItemCount(), 3);

    // No: the file is there all the same, and nothing opens.
    m_msgs->clear();
    // Answering No still rewrites the same bytes and sends nothing to the shell.
    m_msgs->answers = {false};
    m_shell->targets.clear();
    QTest::mouseClick(s.btnGenera, Qt::LeftButton);
    QCOMPARE(m_msgs->count(), 1);
    QVERIFY(m_shell->targets.isEmpty());
    QCOMPARE(m_dir->read(QStringLiteral("Alloggiati_20240810.txt")), file);
}

// The date is typed; a day the portal refuses is told before as what will happen and after as
// what happened; a day with nothing ready writes no file and says so.
void TestSchedineScreen::typedDateAndDaysWithoutAFile()
{
    // The first booking arrives 07/08 and is complete. The second arrives 06/08 without its sex
    // code. So each of those days has one arrival.
    m_dir->write(
        QStringLiteral("Registro.pro"),
        concat({single(QStringLiteral("Rossi"), QStringLiteral("Mario"), {{F::DataEnt, QStringLiteral("07/08/2024")}}),
                single(QStringLiteral("Bianchi"), QStringLiteral("Ada"),
                       {{F::DataEnt, QStringLiteral("06/08/2024")}, {F::CodSesso, QString()}})}));
    m_dir->write(QStringLiteral("Registro_Extra.pro"), checkedIdentities(2));
    TfrmSchedine s(m_card);
    s.show();
    // The window must be active for typed keys and Return to reach the date field.
    QApplication::setActiveWindow(&s);
    QVERIFY(QTest::qWaitForWindowActive(&s));
    // Focusing and selecting all makes the typed text replace the day; Return then confirms it.
    auto typeDate = [&](const QString &typed) {
        s.txtData->setFocus();
        s.txtData->selectAll();
        QTest::keyClicks(s.txtData, typed);
        QTest::keyClick(s.txtData, Qt::Key_Return);
    };
    // Eight digits without slashes are accepted and shown as 07/08/2024. That day is three days
    // before the fixed 10/08, so the label warns that the portal will refuse the file, without a
    // message box.
    typeDate(QStringLiteral("07082024"));
    QCOMPARE(s.date(), QDate(2024, 8, 7));
    QCOMPARE(s.txtData->text(), QStringLiteral("07/08/2024"));
    QCOMPARE(column(s, TfrmSchedine::ColNome), QStringList{"Rossi Mario"});
    QVERIFY(s.lblAvviso->text().contains(QStringLiteral("il file si può preparare, ma il portale lo rifiuterà")));
    QVERIFY(!s.lblAvviso->text().contains(QStringLiteral("preparato comunque")));
    QCOMPARE(m_msgs->count(), 0);

    // Generating anyway writes Alloggiati_20240807.txt, and the closing message says the file was
    // prepared anyway; the queued No declines the question.
    m_msgs->answers = {false};
    QTest::mouseClick(s.btnGenera, Qt::LeftButton);
    QVERIFY(QFile::exists(m_dir->file(QStringLiteral("Alloggiati_20240807.txt"))));
    QVERIFY(m_msgs->lastText().contains(QStringLiteral("il file è stato preparato comunque")));

    // Not a day: told, the day stays.
    m_msgs->clear();
    // 31/02/2024 is not a real date: one warning box, and both the date and the field keep
    // 07/08/2024.
    typeDate(QStringLiteral("31/02/2024"));
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Warning);
    QCOMPARE(s.date(), QDate(2024, 8, 7));
    QCOMPARE(s.txtData->text(), QStringLiteral("07/08/2024"));

    // Nobody arriving, nobody ready: no file, said so.
    for (const auto &[typed, file, told] :
         {std::tuple{
              "05/08/2024", "Alloggiati_20240805.txt",
              "Nessun ospite in arrivo in data 05/08/2024: il file Alloggiati_20240805.txt non è stato scritto."},
          std::tuple{"06/08/2024", "Alloggiati_20240806.txt",
                     "Nessuna schedina pronta in data 06/08/2024: il file Alloggiati_20240806.txt non è stato "
                     "scritto."}}) {
        // 05/08 has no arrivals and 06/08 has one arrival that is not ready. Each gives one
        // information box with its own wording, and no file.
        m_msgs->clear();
        typeDate(QString::fromLatin1(typed));
        QTest::mouseClick(s.btnGenera, Qt::LeftButton);
        QCOMPARE(m_msgs->count(), 1);
        QCOMPARE(m_msgs->lastKind(), Msg::Kind::Information);
        QVERIFY2(m_msgs->lastText().startsWith(QString::fromUtf8(told)), qPrintable(m_msgs->lastText()));
        QVERIFY(!QFile::exists(m_dir->file(QString::fromLatin1(file))));
    }
    // The last message, for 06/08, also names the excluded booking.
    QVERIFY(m_msgs->lastText().contains(QStringLiteral("Bianchi Ada")));
}

void TestSchedineScreen::generaReportsAFileItCannotWrite()
{
    m_dir->write(QStringLiteral("Registro.pro"), single(QStringLiteral("Rossi"), QStringLiteral("Mario")));
    m_dir->write(QStringLiteral("Registro_Extra.pro"), checkedIdentities(1));
    // A directory with the output's name makes the write fail, which drives the error path.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Alloggiati_20240810.txt")));
    TfrmSchedine s(m_card);
    s.show();
    QTest::mouseClick(s.btnGenera, Qt::LeftButton);
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Error);
    QCOMPARE(m_msgs->lastText(), QStringLiteral("Attenzione: il sistema non permette di scrivere il file "
                                                "Alloggiati_20240810.txt.\n\r\n\rAccertarsi di possedere i privilegi "
                                                "di scrittura nella cartella di installazione del programma."));
    // After a failed write nothing is sent to the shell.
    QVERIFY(m_shell->targets.isEmpty());
}

void TestSchedineScreen::unreadableRegisterIsReported()
{
    FOLDER_ONLY();
    // A directory named as the register makes it unreadable. The screen stays empty and says so in
    // its summary. No box appears until Genera is pressed; Genera then shows the access error and
    // writes nothing.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Registro.pro")));
    TfrmSchedine s(m_card);
    s.show();
    QVERIFY(!s.readable());
    QCOMPARE(s.lstSchedine->topLevelItemCount(), 0);
    QCOMPARE(s.lblRiepilogo->text(), QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio."));
    QCOMPARE(m_msgs->count(), 0);
    QTest::mouseClick(s.btnGenera, Qt::LeftButton);
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Error);
    QCOMPARE(m_msgs->lastText(), Msg::accessText());
    QVERIFY(!QFile::exists(m_dir->file(QStringLiteral("Alloggiati_20240810.txt"))));
}

void TestSchedineScreen::arrivalsListOpensTodaysReport()
{
    const QString none;
    m_dir->write(QStringLiteral("Registro.pro"),
                 concat({single(QStringLiteral("Rossi"), QStringLiteral("Mario")),
                         single(QStringLiteral("Bianchi"), QStringLiteral("Ada"), {{F::CodSesso, none}})}));
    // The cleared card's arrivals button opens the list modally. The nested whenModalOpens then
    // handles the report that the list opens in turn.
    m_card->cmdNuovoClick();
    bool inList = false, inReport = false;
    QPointer<QWidget> list;
    whenModalOpens([&](QWidget *w) {
        auto *arrivals = qobject_cast<TfrmEntratiOggi *>(w);
        QVERIFY(arrivals);
        list = arrivals;
        inList = true;
        // Beside Stampa, in the row of the list's buttons.
        QVERIFY(arrivals->btnSchedine->isVisible());
        // The same vertical centre, with its right edge left of Stampa's left edge, places the
        // button just before Stampa in one row.
        QCOMPARE(arrivals->btnSchedine->geometry().center().y(), arrivals->btnStampa->geometry().center().y());
        QVERIFY(arrivals->btnSchedine->geometry().right() < arrivals->btnStampa->geometry().left());
        whenModalOpens([&](QWidget *r) {
            auto *report = qobject_cast<TfrmSchedine *>(r);
            QVERIFY(report);
            inReport = true;
            QCOMPARE(report->txtData->text(), kDay);
            QCOMPARE(column(*report, TfrmSchedine::ColEsito), (QStringList{"pronta", "Manca il sesso"}));
            // Double-clicking the incomplete booking loads it on the card. The close calls run
            // only if the dialogs are still visible afterwards.
            doubleClickRow(report->lstSchedine, 1);
            if (report->isVisible())
                report->close();
        });
        QTest::mouseClick(arrivals->btnSchedine, Qt::LeftButton);
        if (arrivals->isVisible())
            arrivals->close();
    });
    QTest::mouseClick(m_card->cmdEntratiOggi, Qt::LeftButton);
    QVERIFY(inList);
    QVERIFY(inReport);
    // The booking is on the card, and both lists closed for the operator to put it right.
    QCOMPARE(m_card->lblPosizione->text(), QStringLiteral("2"));
    QCOMPARE(m_card->txtCognome->text(), QStringLiteral("Bianchi"));
    // The QPointer becomes null once the arrivals list is destroyed, so this checks that it was
    // deleted, not just hidden.
    QVERIFY(!list);
}

void TestSchedineScreen::longVerdictsAreReadWhole()
{
    const QString none;
    // Ten fields blanked on the second booking make its verdict a long list of problems.
    m_dir->write(QStringLiteral("Registro.pro"), concat({single(QStringLiteral("Rossi"), QStringLiteral("Mario")),
                                                         single(QStringLiteral("Bianchi"), QStringLiteral("Ada"),
                                                                {{F::CodTipo, none},
                                                                 {F::Giorni, none},
                                                                 {F::CodSesso, none},
                                                                 {F::DataNasc, none},
                                                                 {F::CodComuneNasc, none},
                                                                 {F::CodStatoNasc, none},
                                                                 {F::CodCittadinanza, none},
                                                                 {F::CodTipoDoc, none},
                                                                 {F::NumDoc, none},
                                                                 {F::CodLuogoRil, none}})}));
    TfrmSchedine s(m_card);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    QTreeWidgetItem *item = s.lstSchedine->topLevelItem(1);
    const QString verdict = item->text(TfrmSchedine::ColEsito);
    const QFontMetrics fm(s.lstSchedine->font());
    const int width = s.lstSchedine->columnWidth(TfrmSchedine::ColEsito);
    // The verdict must be wider than two columns, so it can only fit by wrapping onto at least
    // three lines.
    QVERIFY2(fm.horizontalAdvance(verdict) > 2 * width, qPrintable(verdict));
    // The row grows to hold the verdict on as many lines as it takes, cut nowhere.
    const QRect row = s.lstSchedine->visualItemRect(item);
    // The needed height is measured with word wrap in the column width less 8 pixels, with a large
    // height limit; the row must be at least that tall.
    const QRect needed = fm.boundingRect(QRect(0, 0, width - 8, 10000), Qt::TextWordWrap, verdict);
    QVERIFY2(row.height() >= needed.height(),
             qPrintable(QStringLiteral("%1 < %2").arg(row.height()).arg(needed.height())));
    // The tooltip repeats the whole verdict.
    QCOMPARE(item->toolTip(TfrmSchedine::ColEsito), verdict);
    // A verdict of one word keeps its row one line high.
    QVERIFY(s.lstSchedine->visualItemRect(s.lstSchedine->topLevelItem(0)).height() < 2 * fm.height());
}

QTEST_MAIN(TestSchedineScreen)
#include "tst_schedine_screen.moc"
