/*
 * Drives the booking card's search dialog end to end. Each test opens the dialog through the
 * card's find button, types filters and runs the search. It then checks the result list, counters,
 * focus and what a double-click loads back into the card. withSearch arms a handler for the next
 * modal window, clicks the button and asserts that the handler ran; it closes the dialog if the
 * test left it open. The card, the temporary folder and the message recorder live for the whole
 * run, while init clears recorded messages and rewrites the five-record register before every
 * test.
 */
#include "bookings/Registro.h"
#include "bookings/TrovaVisite.h"
#include "platform/ListScreen.h"
#include "support/TestSupport.h"
#include "tst_lists_records.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace TestBookings;

namespace {

// Builds one register record in which only surname, name, arrival and the cancellation flag vary.
// Departure, nights, room and mobile are fixed, so list lines compared by the tests differ only in
// those four fields; the flag defaults to No.
QByteArray stay(const QString &surname, const QString &name, const QString &arrival,
                const QString &flag = QStringLiteral("No"))
{
    // clang-format off
    return booking({{F::Cognome, surname},
                    {F::Nome, name},
                    {F::DataEnt, arrival},
                    {F::DataUsc, QStringLiteral("31/08/2024")},
                    {F::Giorni, QStringLiteral("04")},
                    {F::Camera, QStringLiteral("21")},
                    {F::Cellulare, QStringLiteral("3470001112")},
                    // clang-format on
                    {F::Disdetta, flag}});
}

// Keeps the first 30 characters of each list line, trimmed. That span falls inside the padded name
// column: "De Rossi Lia" is padded to 32 characters before "Cel.", so the result is just surname
// and name.
QStringList names(const ListScreen *list)
{
    QStringList out;
    for (const QString &l : list->lines())
        out << l.left(30).trimmed();
    return out;
}

// Makes the row current first, then double-clicks the centre of its first-column cell inside the
// tree view's viewport, so the screen sees both the selection and the click a user would produce.
void doubleClickRow(ListScreen *list, int row)
{
    list->setCurrentRow(row);
    QTreeView *view = list->lstRecords;
    const QRect r = view->visualRect(view->model()->index(row, 0));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

// QtTest runs the private slots in declaration order, calling init before each one. The card is
// created once and shared, so state left on it, such as a ticked box or cleared fields, carries
// into later tests.
class TestSearchScreens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void everythingWithEmptyFilters();
    void filtersTypedCombineAndBlankOnlyCounts();
    void cancelledBookingIsShownAndLoadedTicked();
    void noMatchShowsZero();
    void filterPanelKeysAndFrames();
    void enterInATypedFieldSearches();
    void waitingLabelShowsOnPress();
    void inaccessibleRegisterKeepsTheFilters();
    void otherMarkerLoadsNothing();
    void accentsApostrophesAndColumns();

private:
    // Fails the test if clicking the find button opened no modal window, since ran is set only
    // inside the handler.
    void withSearch(const std::function<void(TfrmTrovaVisite *)> &inside);

    TempProgramFolder *m_dir = nullptr;
    MessageRecorder *m_msgs = nullptr;
    // Shown from the start; withSearch opens the dialog from its find button, and the tests read
    // loaded bookings from its fields.
    TfrmRegistro *m_card = nullptr;
};

void TestSearchScreens::initTestCase()
{
    Q_INIT_RESOURCE(assets);
    m_dir = new TempProgramFolder;
    m_msgs = new MessageRecorder;
    m_card = new TfrmRegistro;
    m_card->show();
}

void TestSearchScreens::cleanupTestCase()
{
    delete m_card;
    delete m_msgs;
    delete m_dir;
}

void TestSearchScreens::init()
{
    m_msgs->clear();
    // Removes the directory that inaccessibleRegisterKeepsTheFilters leaves under the register's
    // name. rmdir only removes an empty directory and does nothing to a file, so the write below
    // can recreate the register in either case.
    QDir(m_dir->path()).rmdir(QStringLiteral("Registro.pro"));
    // Records in file order: Rossi, De Rossi (cancelled), Rossetti, Bianchi, Verdi. The card's
    // position counts from 1 in this order, as the De Rossi load to position 2 shows.
    m_dir->write(QStringLiteral("Registro.pro"),
                 // clang-format off
                 concat({stay(QStringLiteral("Rossi"), QStringLiteral("Mario"), QStringLiteral("10/08/2024")),
                         stay(QStringLiteral("De Rossi"), QStringLiteral("Lia"), QStringLiteral("20/07/2024"), QStringLiteral("Sì")),
                         stay(QStringLiteral("Rossetti"), QStringLiteral("Ada"), QStringLiteral("02/08/2024")),
                         stay(QStringLiteral("Bianchi"), QStringLiteral("Zovev Luisa"), QStringLiteral("05/08/2024")),
                         // clang-format on
                         stay(QStringLiteral("Verdi"), QStringLiteral("Ugo"), QStringLiteral("15/08/2023"))}));
}

void TestSearchScreens::withSearch(const std::function<void(TfrmTrovaVisite *)> &inside)
{
    bool ran = false;
    whenModalOpens([&](QWidget *w) {
        ran = true;
        auto *s = qobject_cast<TfrmTrovaVisite *>(w);
        QVERIFY(s);
        inside(s);
        // Closes the dialog only if the test left it open, so the modal wait started by the click
        // returns; tests that close it with a button or a double-click skip this.
        if (s->isVisible())
            s->close();
    });
    QTest::mouseClick(m_card->cmdTrova, Qt::LeftButton);
    QVERIFY(ran);
}

void TestSearchScreens::everythingWithEmptyFilters()
{
    // Before any search the start panel is shown and focus sits on the arrival date. With every
    // filter empty, all five records come back and focus moves to the find box.
    withSearch([&](TfrmTrovaVisite *s) {
        QCOMPARE(s->windowTitle(), QStringLiteral(" Trova prenotazioni in archivio"));
        QCOMPARE(s->memory(), QStringLiteral("registro"));
        QVERIFY(s->panAvvio->isVisible());
        QVERIFY(!s->panContainer->isVisible());
        QCOMPARE(s->focusWidget(), s->txtDataEnt);
        QTest::mouseClick(s->btnCerca, Qt::LeftButton);
        QVERIFY(!s->panAvvio->isVisible());
        QVERIFY(s->panContainer->isVisible());
        // The counter stays 0 when no filter is typed, while the summary sentence counts the
        // records found.
        QCOMPARE(s->lblConta->text(), QStringLiteral("0"));
        QCOMPARE(s->lblTrovate->text(), QStringLiteral("Il presente riepilogo contiene 5 schede."));
        // Sorted by name, not by file order: Bianchi is last in the file but first here.
        QCOMPARE(names(s->list),
                 (QStringList{"Bianchi Zovev Luisa", "De Rossi Lia", "Rossetti Ada", "Rossi Mario", "Verdi Ugo"}));
        QCOMPARE(s->focusWidget(), s->txtTrova);
        QCOMPARE(s->txtTrova->text(), QString());
        QCOMPARE(s->list->printTitle(), QStringLiteral("Riepilogo prenotazioni in archivio"));
    });
    // An ordinary search must raise no message box.
    QCOMPARE(m_msgs->count(), 0);
}

void TestSearchScreens::filtersTypedCombineAndBlankOnlyCounts()
{
    withSearch([&](TfrmTrovaVisite *s) {
        // Filters combine: ROSS alone would also take De Rossi, but its July arrival fails the
        // date filter. That leaves two records and a counter of 2, and the upper-case key still
        // matches mixed-case surnames.
        TestKeys::type(s->txtCognome, QStringLiteral("ROSS"));
        TestKeys::type(s->txtDataEnt, QStringLiteral("/08/2024"));
        QTest::mouseClick(s->btnCerca, Qt::LeftButton);
        QCOMPARE(s->lblConta->text(), QStringLiteral("2"));
        QCOMPARE(names(s->list), (QStringList{"Rossetti Ada", "Rossi Mario"}));
    });
    withSearch([&](TfrmTrovaVisite *s) {
        // With a surname key plus a name that is only a space, the counter shows 1 instead of 2.
        // The expected list holds three names, including the Bianchi record whose name contains a
        // space.
        TestKeys::type(s->txtCognome, QStringLiteral("rossi"));
        TestKeys::type(s->txtNome, QStringLiteral(" "));
        QTest::mouseClick(s->btnCerca, Qt::LeftButton);
        QCOMPARE(s->lblConta->text(), QStringLiteral("1"));
        QCOMPARE(names(s->list), (QStringList{"Bianchi Zovev Luisa", "De Rossi Lia", "Rossi Mario"}));
    });
    withSearch([&](TfrmTrovaVisite *s) {
        // A trailing space makes the surname key match nothing, so the space is not trimmed away.
        TestKeys::type(s->txtCognome, QStringLiteral("rossi "));
        QTest::mouseClick(s->btnCerca, Qt::LeftButton);
        QCOMPARE(s->list->count(), 0);
    });
}

void TestSearchScreens::cancelledBookingIsShownAndLoadedTicked()
{
    // Unticks the card's cancellation box first, so the tick checked at the end can only come from
    // loading the cancelled booking.
    m_card->chkDisdetta->setChecked(false);
    withSearch([&](TfrmTrovaVisite *s) {
        TestKeys::type(s->txtCognome, QStringLiteral("de r"));
        QTest::mouseClick(s->btnCerca, Qt::LeftButton);
        QCOMPARE(s->list->count(), 1);
        // Cancelled bookings are listed, not filtered out. The line pads the name to a fixed
        // width, then gives mobile, room, dates, nights and the Sì flag.
        QCOMPARE(s->list->lines().first(),
                 QStringLiteral("De Rossi Lia                    Cel. 3470001112       Camera: 21                    "
                                "Arrivo: 20/07/2024  Partenza: 31/08/2024  Giorni: 04  Disdetta: Sì"));
        // The double-click closes the dialog and loads the record. The card's position 2 is the
        // record's place in the file, not its row 0 in the list.
        doubleClickRow(s->list, 0);
        QVERIFY(!s->isVisible());
    });
    QCOMPARE(m_card->lblPosizione->text(), QStringLiteral("2"));
    QCOMPARE(m_card->txtCognome->text(), QStringLiteral("De Rossi"));
    QVERIFY(m_card->chkDisdetta->isChecked());
}

void TestSearchScreens::noMatchShowsZero()
{
    withSearch([&](TfrmTrovaVisite *s) {
        // No record has this supplement text, yet the result panel still opens, with zero records.
        TestKeys::type(s->txtSupplementi, QStringLiteral("culla"));
        QTest::mouseClick(s->btnCerca, Qt::LeftButton);
        QVERIFY(s->panContainer->isVisible());
        QCOMPARE(s->lblTrovate->text(), QStringLiteral("Il presente riepilogo contiene 0 schede."));
        // Searching inside an empty result list yields exactly one message, checked below.
        QTest::mouseClick(s->btnTrova, Qt::LeftButton);
    });
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->lastText(), QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
}

void TestSearchScreens::filterPanelKeysAndFrames()
{
    withSearch([&](TfrmTrovaVisite *s) {
        // Waits for activation so that focus and key clicks reach the dialog's fields.
        QVERIFY(QTest::qWaitForWindowActive(s));
        // The chain visits the ten filter fields and wraps back to the arrival date, so the loop
        // makes ten Enter presses on blank fields.
        const QList<QLineEdit *> order = {s->txtDataEnt, s->txtDataUsc,     s->txtCognome,    s->txtNome,
                                          s->txtCamera,  s->txtCellulare,   s->txtComuneNasc, s->txtNumDoc,
                                          s->txtTariffa, s->txtSupplementi, s->txtDataEnt};
        for (int i = 0; i + 1 < order.size(); ++i) {
            QCOMPARE(QApplication::focusWidget(), order[i]);
            // Each field has a frame named eff plus its object name without the first three
            // characters; for example, txtDataEnt gives effDataEnt. The frame must be visible
            // while its field has focus.
            auto *frame = s->findChild<QFrame *>(QStringLiteral("eff") + order[i]->objectName().mid(3));
            QVERIFY(frame && frame->isVisible());
            QTest::keyClick(order[i], Qt::Key_Return);
            // The second clause matters only if a field followed itself; every pair in this chain
            // differs, so each frame must hide once Enter moves on.
            QVERIFY(!frame->isVisible() || order[i + 1] == order[i]);
        }
        // Enter searched nothing.
        QVERIFY(s->panAvvio->isVisible());
        // Annulla closes the dialog without searching.
        QTest::mouseClick(s->btnAnnulla, Qt::LeftButton);
        QVERIFY(!s->isVisible());
    });
}

// The chain above holds for blank fields; Enter where a key is typed searches at once.
void TestSearchScreens::enterInATypedFieldSearches()
{
    // Replaces the register for this test only; init rewrites the five-record file before the next
    // test.
    m_dir->write(QStringLiteral("Registro.pro"),
                 concat({stay(QStringLiteral("D'Agostino"), QStringLiteral("Rita"), QStringLiteral("10/08/2024")),
                         stay(QStringLiteral("Rossi"), QStringLiteral("Mario"), QStringLiteral("12/08/2024"))}));
    withSearch([&](TfrmTrovaVisite *s) {
        QVERIFY(QTest::qWaitForWindowActive(s));
        // Enter on the two blank date fields moves focus to the surname field, as in the chain
        // checked above.
        QTest::keyClick(s->txtDataEnt, Qt::Key_Return);
        QTest::keyClick(s->txtDataUsc, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->txtCognome);
        // The key has no apostrophe yet finds the apostrophed surname. Enter in a field that holds
        // text runs the search instead of moving focus.
        TestKeys::type(s->txtCognome, QStringLiteral("dagostino"));
        QTest::keyClick(s->txtCognome, Qt::Key_Return);
        QVERIFY(s->panContainer->isVisible());
        QCOMPARE(names(s->list), QStringList{QStringLiteral("D'Agostino Rita")});
        QTest::mouseClick(s->btnChiudi, Qt::LeftButton);
    });
}

void TestSearchScreens::waitingLabelShowsOnPress()
{
    withSearch([&](TfrmTrovaVisite *s) {
        QVERIFY(!s->lblAttesa->isVisible());
        // The waiting label appears on the press alone; the result panel shows only after the
        // release.
        QTest::mousePress(s->btnCerca, Qt::LeftButton);
        QVERIFY(s->lblAttesa->isVisible());
        QCOMPARE(s->lblAttesa->text(), QStringLiteral("Ricerca schede in corso. Attendere..."));
        QTest::mouseRelease(s->btnCerca, Qt::LeftButton);
        QVERIFY(s->panContainer->isVisible());
        QTest::mouseClick(s->btnChiudi, Qt::LeftButton);
        // Closing hides the label again and empties the result list.
        QVERIFY(!s->isVisible());
        QVERIFY(s->lblAttesa->isHidden());
        QCOMPARE(s->list->count(), 0);
    });
}

void TestSearchScreens::inaccessibleRegisterKeepsTheFilters()
{
    FOLDER_ONLY();
    // Replaces the register file with a directory of the same name, so opening it fails; init
    // removes that directory afterwards.
    QFile::remove(m_dir->file(QStringLiteral("Registro.pro")));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Registro.pro")));
    withSearch([&](TfrmTrovaVisite *s) {
        TestKeys::type(s->txtCognome, QStringLiteral("rossi"));
        QTest::mouseClick(s->btnCerca, Qt::LeftButton);
        // On failure the dialog stays on its filter panel with the typed text intact, and exactly
        // one plain message is recorded.
        QVERIFY(s->panAvvio->isVisible());
        QVERIFY(!s->panContainer->isVisible());
        QCOMPARE(s->txtCognome->text(), QStringLiteral("rossi"));
    });
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Plain);
    QCOMPARE(m_msgs->lastText(), QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                                                "Accertarsi di possedere i privilegi di scrittura nella cartella di "
                                                "installazione del programma."));
}

void TestSearchScreens::otherMarkerLoadsNothing()
{
    // Clears the card first, so empty fields at the end show that nothing was loaded.
    m_card->cmdNuovo->click();
    // Opens the dialog directly instead of through withSearch, to set a memory other than
    // registro, the value the find button gives it.
    auto *s = new TfrmTrovaVisite(m_card);
    s->setMemory(QStringLiteral("clienti"));
    s->show();
    QTest::mouseClick(s->btnCerca, Qt::LeftButton);
    // This memory still lists all five records, but the double-click below loads none of them into
    // the card.
    QCOMPARE(s->list->count(), 5);
    doubleClickRow(s->list, 0);
    QVERIFY(!s->isVisible());
    // Created by hand with the card as parent, so it is deleted here rather than left alive for
    // later tests.
    delete s;
    QCOMPARE(m_card->lblPosizione->text(), QString());
    QCOMPARE(m_card->txtCognome->text(), QString());
}

void TestSearchScreens::accentsApostrophesAndColumns()
{
    m_dir->write(QStringLiteral("Registro.pro"),
                 concat({stay(QStringLiteral("D'Angelò"), QStringLiteral("Nicolò"), QStringLiteral("10/08/2024")),
                         stay(QStringLiteral("Dangelo"), QStringLiteral("Ugo"), QStringLiteral("11/08/2024")),
                         stay(QStringLiteral("Rossi"), QStringLiteral("Mario"), QStringLiteral("12/08/2024"))}));
    withSearch([&](TfrmTrovaVisite *s) {
        // A typed apostrophe and plain o still match the accented D'Angelò, while Dangelo and
        // Rossi stay out.
        TestKeys::type(s->txtCognome, QStringLiteral("d'angelo"));
        QTest::mouseClick(s->btnCerca, Qt::LeftButton);
        QCOMPARE(names(s->list), QStringList{QStringLiteral("D'Angelò Nicolò")});
        // Trova folds the same way.
        TestKeys::type(s->txtTrova, QStringLiteral("NICOLO"));
        // Trova makes the matching row current, row 0 here.
        QTest::mouseClick(s->btnTrova, Qt::LeftButton);
        QCOMPARE(s->list->currentRow(), 0);
        // Columns under headers: the guest, the room and the dates in view at the starting size.
        QTreeView *view = s->lstRecords;
        QVERIFY(!view->header()->isHidden());
        const QStringList headers = {"Cognome e nome", "Camera",   "Arrivo",   "Partenza",
                                     "Giorni",         "Disdetta", "Cellulare"};
        const QStringList cells = {"D'Angelò Nicolò", "21", "10/08/2024", "31/08/2024", "04", "No", "3470001112"};
        compareColumns(view->model(), headers, cells);
        // Column 3 is the departure column. Its right edge must fall inside the viewport, so
        // guest, room, arrival and departure are visible without scrolling at the initial size.
        QVERIFY(view->visualRect(view->model()->index(0, 3)).right() < view->viewport()->width());
        // The double-click still finds the booking by its whole line.
        doubleClickRow(s->list, 0);
    });
    // Position 1 because the booking found is the first record in this test's register.
    QCOMPARE(m_card->lblPosizione->text(), QStringLiteral("1"));
}

QTEST_MAIN(TestSearchScreens)
#include "tst_search_screens.moc"
