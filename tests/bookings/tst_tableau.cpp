/*
 * Exercises the room tableau against a fixed clock and a prepared register. init builds a fresh
 * screen with two callbacks: one records each booking position the screen asks to show, the other
 * each room and arrival it offers for a new booking. The tests click the grid and assert on those
 * two lists. Click points come from the screen's own geometry through barRect and cellRect, and
 * stayOf maps a register position to its index in the plan. The print test redirects the print
 * dialog to a PDF and reads it back with pdftotext.
 */
#include "bookings/Tableau.h"
#include "platform/ArchiveList.h"
#include "platform/Calendario.h"
#include "platform/ListScreen.h"
#include "platform/PrintDialog.h"
#include "support/TestSupport.h"
#include "tst_tableau_records.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace TableauRecords;

namespace {

// One new-booking request from the tableau: the room label and the arrival date of the free night
// that was clicked.
struct Prepared {
    QString room;
    QDate arrival;
};

// Runs pdftotext in layout mode with standard output as the target and waits up to 30 seconds. It
// then collapses whitespace, so phrases spread by the layout's column padding still match with
// single spaces.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

} // namespace

class TestTableau : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void opensOnFiveWeeksAroundToday();
    void doubleClickOnABarShowsItsBooking();
    void doubleClickOnAFreeNightPreparesANewBooking();
    void hoverTellsTheBooking();
    void navigationMovesTheRange();
    void dateFromThePickerMovesTheRange();
    void refreshShowsASavedChange();
    void aFamilyIsOneStay();
    void invalidBookingsCanBeListed();
    void stampaPrintsTheRange();

private:
    qsizetype stayOf(qint64 position) const;
    void doubleClick(const QPoint &p);
    QPoint centreOf(int room, const QDate &day) const;

    TempProgramFolder *m_dir = nullptr;
    MessageRecorder *m_msgs = nullptr;
    TfrmTableau *m_screen = nullptr;
    // Positions the screen asked to show, in order, filled by the first constructor callback.
    QList<qint64> m_shown;
    // New-booking requests, in order, filled by the second constructor callback.
    QList<Prepared> m_prepared;
};

void TestTableau::initTestCase()
{
    Q_INIT_RESOURCE(assets);
    // Fixes the clock so the dates asserted in these tests do not depend on the day they run;
    // cleanupTestCase resets it.
    Clock::setFixed(QDateTime(kToday, QTime(9, 0)));
    m_dir = new TempProgramFolder;
    m_msgs = new MessageRecorder;
}

void TestTableau::cleanupTestCase()
{
    delete m_msgs;
    delete m_dir;
    Clock::reset();
}

void TestTableau::init()
{
    m_dir->write(QStringLiteral("Registro.pro"), hotel());
    m_shown.clear();
    m_prepared.clear();
    m_msgs->clear();
    // No parent, so cleanup must delete the screen itself.
    m_screen = new TfrmTableau(
        nullptr, [this](qint64 n) { m_shown << n; },
        [this](const QString &room, const QDate &arrival) {
            m_prepared << Prepared{room, arrival};
        });
    m_screen->show();
    // Waits until the window is exposed, so the grid is laid out before rectangles are read for
    // clicks.
    QVERIFY(QTest::qWaitForWindowExposed(m_screen));
}

void TestTableau::cleanup()
{
    delete m_screen;
    m_screen = nullptr;
}

// Linear search of the plan's stays for one whose position matches; returns -1 when none does.
qsizetype TestTableau::stayOf(qint64 position) const
{
    const auto &stays = m_screen->plan().stays;
    for (size_t i = 0; i < stays.size(); ++i)
        if (stays[i].position == position)
            return qsizetype(i);
    return -1;
}

// Sends a plain click before the double click, the sequence a real double-click produces.
void TestTableau::doubleClick(const QPoint &p)
{
    QWidget *vp = m_screen->grdTableau->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, {}, p);
    QTest::mouseDClick(vp, Qt::LeftButton, {}, p);
}

// The row is the room's index in plan().rooms and the column is the day's offset from the first
// shown day; with a first day of 28/12/2026, 31/12/2026 is column 3.
QPoint TestTableau::centreOf(int room, const QDate &day) const
{
    return m_screen->grdTableau->cellRect(room, int(m_screen->firstDay().daysTo(day))).center();
}

void TestTableau::opensOnFiveWeeksAroundToday()
{
    QCOMPARE(m_screen->objectName(), QStringLiteral("frmTableau"));
    QCOMPARE(m_screen->windowTitle(), QStringLiteral(" Tableau delle camere"));
    QVERIFY(!m_screen->isModal());
    // A first day of 28/12/2026 plus 35 days ends on 31/01/2027: 4 December days and 31 January
    // days, matching the period label.
    QCOMPARE(m_screen->firstDay(), QDate(2026, 12, 28));
    QCOMPARE(m_screen->days(), 35);
    QCOMPARE(m_screen->lblPeriodo->text(), QStringLiteral("dal 28/12/2026 al 31/01/2027"));
    // 2 comes before 10 and Suite is last. refreshShowsASavedChange places 3 between 2 and 10, so
    // rooms are ordered by number, not as text.
    QCOMPARE(m_screen->plan().rooms, (QStringList{"2", "10", "101", "Suite"}));
    QCOMPARE(m_screen->lblSovrapposizioni->text(), QStringLiteral("Sovrapposizioni nel periodo: 1 notti-camera"));
    QCOMPARE(m_screen->lblNonValide->text(), QStringLiteral("1 prenotazioni con date non valide"));
    QVERIFY(m_screen->lblNonValide->isVisible() && m_screen->btnNonValide->isVisible());
    // occupiedRooms is indexed by day offset; offset 3 is 31/12/2026, with three rooms taken.
    QCOMPARE(m_screen->grdTableau->range().occupiedRooms[3], 3);
    QCOMPARE(m_msgs->count(), 0);
}

void TestTableau::doubleClickOnABarShowsItsBooking()
{
    TableauGrid *g = m_screen->grdTableau;
    doubleClick(g->barRect(stayOf(1)).center());
    QCOMPARE(m_shown, (QList<qint64>{1}));
    // Room 10 on New Year's Eve holds two bookings, one above the other.
    const QRect blu = g->barRect(stayOf(6)), viola = g->barRect(stayOf(7));
    QVERIFY(blu.bottom() < viola.top());
    // Both clicks use the x of room 10 on 31/12 and the y of one bar, so the lane decides which
    // booking is shown: the lower bar gives 7, the upper gives 6.
    doubleClick(QPoint(centreOf(1, QDate(2026, 12, 31)).x(), viola.center().y()));
    doubleClick(QPoint(centreOf(1, QDate(2026, 12, 31)).x(), blu.center().y()));
    // On 01/01 the upper lane is empty, but the night is taken by the bar below it.
    doubleClick(QPoint(centreOf(1, QDate(2027, 1, 1)).x(), blu.center().y()));
    QCOMPARE(m_shown, (QList<qint64>{1, 7, 6, 7}));
    QVERIFY(m_prepared.isEmpty());
    // Outside the cells (the room column, the day header) nothing happens.
    doubleClick(QPoint(10, centreOf(0, kToday).y()));
    doubleClick(QPoint(centreOf(0, kToday).x(), 5));
    // Still four positions and no request: x 10 lies in the room column and y 5 in the day header.
    QCOMPARE(m_shown.size(), 4);
    QVERIFY(m_prepared.isEmpty());
}

void TestTableau::doubleClickOnAFreeNightPreparesANewBooking()
{
    // Room "2" is free on New Year's Day: its guest of the 31st leaves that morning.
    doubleClick(centreOf(0, QDate(2027, 1, 1)));
    // The Suite on the 31st: the long stay left that morning.
    doubleClick(centreOf(3, QDate(2026, 12, 31)));
    // Each free cell yields a request with the clicked room label and the clicked day as arrival,
    // and shows nothing.
    QCOMPARE(m_prepared.size(), 2);
    QCOMPARE(m_prepared[0].room, QStringLiteral("2"));
    QCOMPARE(m_prepared[0].arrival, QDate(2027, 1, 1));
    QCOMPARE(m_prepared[1].room, QStringLiteral("Suite"));
    QCOMPARE(m_prepared[1].arrival, QDate(2026, 12, 31));
    QVERIFY(m_shown.isEmpty());
}

void TestTableau::hoverTellsTheBooking()
{
    QWidget *vp = m_screen->grdTableau->viewport();
    const QPoint on = m_screen->grdTableau->barRect(stayOf(1)).center();
    // Sends the move straight to the viewport with no button held, driving the hover handling
    // without a real cursor.
    QMouseEvent move(QEvent::MouseMove, on, vp->mapToGlobal(on), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    QCOMPARE(m_screen->panInfo->text(),
             QStringLiteral("Rossi Mario: dal 30/12/2026 al 02/01/2027, 3 notti; adulti 2, bambini 1; "
                            "tariffa: 80 euro; cellulare: 3331234567"));
    // The grid's tooltip repeats the info panel text.
    QCOMPARE(m_screen->grdTableau->toolTip(), m_screen->panInfo->text());
    const QPoint off = centreOf(0, QDate(2027, 1, 10));
    QMouseEvent away(QEvent::MouseMove, off, vp->mapToGlobal(off), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &away);
    // Hovering a free night clears the panel.
    QCOMPARE(m_screen->panInfo->text(), QString());
}

void TestTableau::navigationMovesTheRange()
{
    struct Step {
        QPushButton *button;
        QDate first;
    };
    // A week step moves 7 days (28/12 to 04/01). A month step keeps the day number (04/01 to
    // 04/02, then 28/01 to 28/12 to 28/11). Oggi returns to 28/12.
    const QList<Step> steps = {
        {m_screen->btnSettimanaSucc, {2027, 1, 4}},  {m_screen->btnMeseSucc, {2027, 2, 4}},
        {m_screen->btnSettimanaPrec, {2027, 1, 28}}, {m_screen->btnMesePrec, {2026, 12, 28}},
        {m_screen->btnMesePrec, {2026, 11, 28}},     {m_screen->btnOggi, {2026, 12, 28}},
    };
    for (const Step &s : steps) {
        QTest::mouseClick(s.button, Qt::LeftButton);
        QCOMPARE(m_screen->firstDay(), s.first);
        // The grid's range follows the screen's first day after each step.
        QCOMPARE(m_screen->grdTableau->range().first, s.first);
    }
    QTest::mouseClick(m_screen->btnSettimanaSucc, Qt::LeftButton);
    QCOMPARE(m_screen->lblPeriodo->text(), QStringLiteral("dal 04/01/2027 al 07/02/2027"));
    // The overlap of the 31st is behind; the bars move with the range.
    QCOMPARE(m_screen->lblSovrapposizioni->text(), QStringLiteral("Sovrapposizioni nel periodo: 0 notti-camera"));
    // Position 1's bar lies outside 04/01 to 07/02, so its rectangle is null.
    QVERIFY(m_screen->grdTableau->barRect(stayOf(1)).isNull());
    QTest::mouseClick(m_screen->btnSettimanaPrec, Qt::LeftButton);
    // One week back, position 9's bar is in range and clickable.
    doubleClick(m_screen->grdTableau->barRect(stayOf(9)).center());
    QCOMPARE(m_shown, (QList<qint64>{9}));
}

void TestTableau::dateFromThePickerMovesTheRange()
{
    // Picking 15/03/2027 and confirming sets the first day to 12/03/2027, three days before the
    // picked date.
    whenModalOpens([](QWidget *w) {
        auto *picker = qobject_cast<TfrmCalendario *>(w);
        QVERIFY(picker);
        picker->calAppuntamenti->setSelectedDate(QDate(2027, 3, 15));
        QTest::mouseClick(picker->btnImportaData, Qt::LeftButton);
    });
    QTest::mouseClick(m_screen->btnData, Qt::LeftButton);
    QCOMPARE(m_screen->firstDay(), QDate(2027, 3, 12));
    // Annulla leaves the range as it was.
    whenModalOpens([](QWidget *w) {
        auto *picker = qobject_cast<TfrmCalendario *>(w);
        QVERIFY(picker);
        picker->calAppuntamenti->setSelectedDate(QDate(2028, 1, 1));
        QTest::mouseClick(picker->btnAnnulla, Qt::LeftButton);
    });
    QTest::mouseClick(m_screen->btnData, Qt::LeftButton);
    QCOMPARE(m_screen->firstDay(), QDate(2027, 3, 12));
}

void TestTableau::refreshShowsASavedChange()
{
    // What the card's save does to the register: a new booking appended, another cancelled.
    QByteArray all = hotel();
    // Each record is TVisita::Size bytes, so offset 6 * Size is the seventh record; its
    // cancellation field is set, and the record is written back in place.
    QByteArray cancelled = all.mid(6 * TVisita::Size, TVisita::Size);
    TextField::write(cancelled.data(), F::Disdetta, QStringLiteral("Sì"));
    all.replace(6 * TVisita::Size, TVisita::Size, cancelled);
    // Appends a stay in room 3; the later double-click on it reports position 13.
    all += stay("3", "Azzurri", "Lia", "01/01/2027", "03/01/2027", 2);
    m_dir->write(QStringLiteral("Registro.pro"), all);
    // Moves a week ahead, then refreshes; the 04/01 check shows the refresh keeps the moved range.
    m_screen->btnSettimanaSucc->click();
    m_screen->refresh();
    QCOMPARE(m_screen->firstDay(), QDate(2027, 1, 4));
    // Back to the opening range, so the 31st and room 3's new stay are in view.
    m_screen->btnOggi->click();
    QCOMPARE(m_screen->plan().rooms, (QStringList{"2", "3", "10", "101", "Suite"}));
    // The cancelled record no longer fills room 10, so the single overlap counted on opening is
    // gone.
    QCOMPARE(m_screen->lblSovrapposizioni->text(), QStringLiteral("Sovrapposizioni nel periodo: 0 notti-camera"));
    // Room index 1 is now 3, the appended stay.
    doubleClick(centreOf(1, QDate(2027, 1, 2)));
    QCOMPARE(m_shown, (QList<qint64>{13}));
    // Room 10 on New Year's Day was Viola's: cancelled, the night is free.
    doubleClick(centreOf(2, QDate(2027, 1, 1)));
    QCOMPARE(m_prepared.size(), 1);
    QCOMPARE(m_prepared[0].room, QStringLiteral("10"));

    // Closed, the tableau takes a later save when it is shown again.
    m_screen->close();
    // While the screen is closed, a refresh leaves the plan at five rooms; showing it again reads
    // the register and adds room 4.
    m_dir->write(QStringLiteral("Registro.pro"), all + stay("4", "Rosa", "Ada", "30/12/2026", "31/12/2026"));
    m_screen->refresh();
    QCOMPARE(m_screen->plan().rooms.size(), 5);
    m_screen->show();
    QCOMPARE(m_screen->plan().rooms, (QStringList{"2", "3", "4", "10", "101", "Suite"}));
}

void TestTableau::aFamilyIsOneStay()
{
    // The hotel's one real overlap, and a family in 102: the head's booking and a member's copied
    // from it, both counting the three of them.
    QByteArray head = stay("102", "Verdi", "Paolo", "30/12/2026", "02/01/2027", 2, 1);
    QByteArray member = stay("102", "Verdi", "Anna", "30/12/2026", "02/01/2027", 2, 1);
    TextField::write(head.data(), F::CodTipo, QStringLiteral("17"));
    TextField::write(member.data(), F::CodTipo, QStringLiteral("19"));
    // persons is indexed by day offset and is read before the register changes.
    const int newYearsEve = int(m_screen->firstDay().daysTo(QDate(2026, 12, 31)));
    const int personsBefore = m_screen->grdTableau->range().persons[size_t(newYearsEve)];
    m_dir->write(QStringLiteral("Registro.pro"), hotel() + head + member);
    m_screen->refresh();
    QCOMPARE(m_screen->plan().rooms, (QStringList{"2", "10", "101", "102", "Suite"}));
    QCOMPARE(m_screen->lblSovrapposizioni->text(), QStringLiteral("Sovrapposizioni nel periodo: 1 notti-camera"));
    // The family adds 3 persons on 31/12, not 6, and fills one lane of room 102 (index 3), so its
    // two records form one stay; the overlap count stays at 1.
    QCOMPARE(m_screen->grdTableau->range().persons[size_t(newYearsEve)], personsBefore + 3);
    QCOMPARE(m_screen->grdTableau->range().lanes[3], 1);
    // Its bar is the head's.
    doubleClick(centreOf(3, QDate(2026, 12, 31)));
    // Position 13 is the head's record, the first appended after the hotel's records.
    QCOMPARE(m_shown, (QList<qint64>{13}));
}

void TestTableau::invalidBookingsCanBeListed()
{
    QStringList lines;
    // Captures the list's lines, then double-clicks its first row from inside the modal.
    whenModalOpens([&](QWidget *w) {
        auto *list = qobject_cast<TArchiveList *>(w);
        QVERIFY(list);
        QCOMPARE(w->windowTitle(), QStringLiteral(" Prenotazioni con date non valide"));
        lines = list->list->lines();
        list->list->setCurrentRow(0);
        // Double-clicking the listed record shows position 4 through the screen's callback.
        list->lstRecordsDblClick();
    });
    QTest::mouseClick(m_screen->btnNonValide, Qt::LeftButton);
    // The booking leaving on its arrival day is a day use, shown on its day, not listed here.
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0].startsWith(QStringLiteral("Neri Paolo")));
    QCOMPARE(m_shown, (QList<qint64>{4}));
    // A register without them hides the line.
    m_dir->write(QStringLiteral("Registro.pro"), hotel().left(2 * TVisita::Size));
    m_screen->refresh();
    QVERIFY(!m_screen->lblNonValide->isVisible() && !m_screen->btnNonValide->isVisible());
}

void TestTableau::stampaPrintsTheRange()
{
    const QString pdf = m_dir->file(QStringLiteral("tableau.pdf"));
    int pages = 0;
    // Replaces the print dialog: records the last page requested, sends output to a PDF in the
    // temporary folder and accepts. It is cleared right after the click.
    PrintDialog::setHook([&](QPrinter &p) {
        pages = p.toPage();
        p.setOutputFileName(pdf);
        return true;
    });
    QTest::mouseClick(m_screen->btnStampa, Qt::LeftButton);
    PrintDialog::setHook(nullptr);
    // The printer's last page is 1 when the hook runs.
    QCOMPARE(pages, 1);
    const QString text = pdfText(pdf);
    // QVERIFY2 shows the extracted text on failure. The title carries the shown period, and the
    // footer date is 31/12/2026 on every run.
    QVERIFY2(text.contains(QStringLiteral("Tableau delle camere dal 28/12/2026 al 31/01/2027")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Rossi Mario")));
    QVERIFY(text.contains(QStringLiteral("Stampa eseguita in data 31/12/2026")));
}

QTEST_MAIN(TestTableau)
#include "tst_tableau.moc"
