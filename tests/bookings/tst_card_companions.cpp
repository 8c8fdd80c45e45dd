// The booking card's two companions, the tableau and the guest report: opened beside the card
// (not modal), they bring bookings onto it and follow its saves.
#include "bookings/Registro.h"
#include "bookings/Tableau.h"
#include "compliance/SchedineScreen.h"
#include "compliance/tst_schedine_records.h"
#include "platform/Clock.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace TestSchedine;

// Two cases, each building its own booking card over a freshly written Registro.pro. Each opens
// one companion from a card button and checks four things: the companion is a visible, non-modal
// child of the card; a double click in it loads a booking onto the card; the card's save is
// mirrored in it; and, for the tableau, closing the card takes it away.
class TestCardCompanions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void tableauBringsBookingsAndFollowsSaves();
    void guestReportBringsBookingsAndFollowsSaves();

private:
    // Created once in initTestCase and shared by both cases, so each case overwrites Registro.pro
    // itself rather than relying on a fresh folder.
    TempProgramFolder *m_dir = nullptr;
    // Records the program's messages, so a save can be checked by the text it reports.
    MessageRecorder *m_msgs = nullptr;
};

void TestCardCompanions::initTestCase()
{
    Q_INIT_RESOURCE(assets);
    // The card and the arrivals list open the report as the program has them do.
    Clock::setFixed(QDateTime(QDate(2024, 8, 10), QTime(9, 0)));
    // The folder is made after the clock is fixed, so everything the cases write is dated
    // 10/08/2024.
    m_dir = new TempProgramFolder;
    m_msgs = new MessageRecorder;
}

void TestCardCompanions::cleanupTestCase()
{
    // Freed in the reverse order of creation; the clock is reset last so later code sees real time
    // again.
    delete m_msgs;
    delete m_dir;
    Clock::reset();
}

// Sends a plain click at the point before the double click, so the widget gets a press and release
// there and then the double-click event.
static void doubleClick(QWidget *w, const QPoint &p)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, p);
    QTest::mouseDClick(w, Qt::LeftButton, {}, p);
}

void TestCardCompanions::tableauBringsBookingsAndFollowsSaves()
{
    // Two records in file order: Rossi in room 101 at position 1, Bianchi in room 102 at position
    // 2.
    m_dir->write(
        QStringLiteral("Registro.pro"),
        concat({single(QStringLiteral("Rossi"), QStringLiteral("Mario"), {{F::Camera, QStringLiteral("101")}}),
                single(QStringLiteral("Bianchi"), QStringLiteral("Carla"), {{F::Camera, QStringLiteral("102")}})}));
    TfrmRegistro card;
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    // The button makes the tableau a child of the card, which is why findChild can reach it.
    QTest::mouseClick(card.cmdTableau, Qt::LeftButton);
    auto *tableau = card.findChild<TfrmTableau *>();
    QVERIFY(tableau && tableau->isVisible());
    // Non-modal, so the card stays usable while the tableau is open; the rest of the case depends
    // on that.
    QCOMPARE(tableau->windowModality(), Qt::NonModal);
    QVERIFY(QTest::qWaitForWindowExposed(tableau));
    QCOMPARE(tableau->plan().stays.size(), size_t(2));

    TableauGrid *grid = tableau->grdTableau;
    // Finds Bianchi's bar by searching for file position 2, since the plan's stay order is not
    // assumed to follow file order.
    qsizetype bianchi = -1;
    for (size_t i = 0; i < tableau->plan().stays.size(); ++i)
        if (tableau->plan().stays[i].position == 2)
            bianchi = qsizetype(i);
    doubleClick(grid->viewport(), grid->barRect(bianchi).center());
    // The position label shows the file position of the booking loaded from the bar.
    QCOMPARE(card.lblPosizione->text(), QStringLiteral("2"));
    QCOMPARE(card.txtCognome->text(), QStringLiteral("Bianchi"));

    // A free night of room 101, a week on: a new booking of one night, not saved.
    const int room101 = 0;
    // The column is the number of days from the tableau's first day to 17/08/2024; if the first
    // day were 10/08, it would be column 7.
    doubleClick(grid->viewport(),
                grid->cellRect(room101, int(tableau->firstDay().daysTo(QDate(2024, 8, 17)))).center());
    // An empty position label means a new booking that is not yet in the archive.
    QCOMPARE(card.lblPosizione->text(), QString());
    QCOMPARE(card.txtCamera->text(), QStringLiteral("101"));
    QCOMPARE(card.txtDataEnt->text(), QStringLiteral("17/08/2024"));
    QCOMPARE(card.txtDataUsc->text(), QStringLiteral("18/08/2024"));
    // One night from 17 to 18 August, shown with two digits.
    QCOMPARE(card.txtGiorni->text(), QStringLiteral("01"));
    // The archive still holds exactly two records, so the cell double-click wrote nothing.
    QCOMPARE(m_dir->read(QStringLiteral("Registro.pro")).size(), 2 * TVisita::Size);

    card.txtCognome->setText(QStringLiteral("Verdi"));
    card.txtNome->setText(QStringLiteral("Ugo"));
    QTest::mouseClick(card.cmdSalva, Qt::LeftButton);
    QCOMPARE(m_msgs->lastText(), QStringLiteral("La scheda corrente è stata inserita in archivio."));
    // The open tableau picks up the inserted booking without being reopened.
    QCOMPARE(tableau->plan().stays.size(), size_t(3));

    // Closing the card closes its tableau.
    card.close();
    // Retries until the tableau is gone; it passes whether the child was deleted or only hidden.
    QTRY_VERIFY(!card.findChild<TfrmTableau *>() || !card.findChild<TfrmTableau *>()->isVisible());
}

void TestCardCompanions::guestReportBringsBookingsAndFollowsSaves()
{
    // Arriving today, everything there but the sex.
    m_dir->write(QStringLiteral("Registro.pro"),
                 concat({single(QStringLiteral("Rossi"), QStringLiteral("Mario"), {{F::Camera, QStringLiteral("101")}}),
                         single(QStringLiteral("Neri"), QStringLiteral("Ada"),
                                {{F::Sesso, QString()}, {F::CodSesso, QString()}})}));
    TfrmRegistro card;
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    // The guest report is opened from the card and parented to it, just as the tableau is.
    QTest::mouseClick(card.cmdSchedine, Qt::LeftButton);
    auto *report = card.findChild<TfrmSchedine *>();
    QVERIFY(report && report->isVisible());
    QVERIFY(!report->isModal());
    QTreeWidget *list = report->lstSchedine;
    // Rows follow file order: Rossi first, then Neri.
    QCOMPARE(list->topLevelItemCount(), 2);
    QTreeWidgetItem *neri = list->topLevelItem(1);
    const int verdict = TfrmSchedine::ColEsito;
    // Neri lacks the sex, so Neri's verdict must differ from that of the complete Rossi record.
    QVERIFY(neri->text(verdict) != list->topLevelItem(0)->text(verdict));

    // Makes Neri current before the double click that loads the booking.
    list->setCurrentItem(neri);
    doubleClick(list->viewport(), list->visualItemRect(neri).center());
    QCOMPARE(card.lblPosizione->text(), QStringLiteral("2"));
    QCOMPARE(card.txtCognome->text(), QStringLiteral("Neri"));

    // The sex is typed into the combo's edit text rather than chosen from its list.
    card.txtSesso->setEditText(QStringLiteral("2) F"));
    QTest::mouseClick(card.cmdSalva, Qt::LeftButton);
    QCOMPARE(m_msgs->lastText(),
             QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
    // After the save the report refreshes its rows, so Neri's verdict now matches Rossi's.
    QCOMPARE(list->topLevelItem(1)->text(verdict), list->topLevelItem(0)->text(verdict));
}

// QTEST_MAIN creates a full QApplication, which the widgets need.
QTEST_MAIN(TestCardCompanions)
#include "tst_card_companions.moc"
