/*
 * Drives the card's three booking lists (arrivals today, departures today, and arrivals from
 * tomorrow on) through the widgets a user touches. Each test writes Registro.pro into a temporary
 * program folder and clicks a button on one shared TfrmRegistro card. It checks the modal
 * TArchiveList inside withList, then checks the card and the recorded messages after the list
 * closes. The clock is fixed at 10/08/2024 09:00, so every date in the records is read against
 * that day. init clears the messages and removes any register, so a test that writes none starts
 * with no register at all.
 */
#include "bookings/ArriviFuturi.h"
#include "bookings/EntratiOggi.h"
#include "bookings/Registro.h"
#include "bookings/UscitiOggi.h"
#include "platform/ListScreen.h"
#include "platform/PrintDialog.h"
#include "support/TestSupport.h"
#include "tst_lists_records.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace TestBookings;

namespace {

// Builds one booking from the given names, dates, room and Disdetta flag; Giorni is always "02"
// whatever the dates, and these tests pass "Sì" as the flag to mark a booking cancelled.
QByteArray stay(const QString &surname, const QString &name, const QString &arrival, const QString &departure,
                const QString &room = QStringLiteral("5"), const QString &flag = QStringLiteral("No"))
{
    return booking({{F::Cognome, surname},
                    {F::Nome, name},
                    {F::DataEnt, arrival},
                    {F::DataUsc, departure},
                    {F::Camera, room},
                    {F::Giorni, QStringLiteral("02")},
                    {F::Disdetta, flag}});
}

// Arriving today for five nights in room 12, with a mobile number and a rate.
QByteArray rossiMario()
{
    return booking({{F::Cognome, QStringLiteral("Rossi")},
                    {F::Nome, QStringLiteral("Mario")},
                    {F::Cellulare, QStringLiteral("3331234567")},
                    {F::Camera, QStringLiteral("12")},
                    {F::DataEnt, QStringLiteral("10/08/2024")},
                    {F::DataUsc, QStringLiteral("15/08/2024")},
                    {F::Giorni, QStringLiteral("05")},
                    {F::Tariffa, QStringLiteral("80 euro")}});
}

// Takes the first 30 characters of each list line, trimmed; the lines put "surname name" in a
// 30-wide field, so this yields e.g. "Rossi Mario" and would cut a longer name.
QStringList surnames(const ListScreen *list)
{
    QStringList out;
    for (const QString &l : list->lines())
        out << l.left(30).trimmed();
    return out;
}

// visualRect is in viewport coordinates, so the double-click goes to the viewport, at the centre
// of the row's first cell.
void doubleClickRow(ListScreen *list, int row)
{
    QTreeView *view = list->lstRecords;
    const QRect r = view->visualRect(view->model()->index(row, 0));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

// Clearing first makes each call search for `key` alone rather than appending to the previous
// text; one call is one press of Trova.
void trova(TArchiveList *s, const QString &key)
{
    s->txtTrova->clear();
    TestKeys::type(s->txtTrova, key);
    QTest::mouseClick(s->btnTrova, Qt::LeftButton);
}

// Extracts the PDF text with pdftotext: -layout keeps each printed line together and "-" sends the
// text to standard output; if the tool doesn't run, the result is empty and the caller's contains
// checks fail.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// QtTest runs the private slots in declaration order, with init before each; the card, folder and
// recorder live for the whole run, so a booking loaded by one test stays on the card until a test
// empties it with cmdNuovo.
class TestListsScreens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void arrivalsOpenedFromTheCardLoadABooking();
    void eachListShowsItsBookings_data();
    void eachListShowsItsBookings();
    void trovaWalksWrapsAndRemembers();
    void trovaOnAnEmptyListSaysSo();
    void identicalLinesLoadTheLaterBooking();
    void doubleClickWithoutSelectionLoadsNothing();
    void unreadableRegisterGivesTheAccessMessage();
    void registerUnreadableAtTheDoubleClickIsSaid();
    void printsUnderTodaysTitle();
    void columnsInViewAtTheStartingSize_data();
    void columnsInViewAtTheStartingSize();

private:
    // Opens the list of `button` on the card and runs `inside` on it; the list must be closed after.
    void withList(QToolButton *button, const std::function<void(TArchiveList *)> &inside);

    // Folder where each test writes Registro.pro; file() gives a path inside it.
    TempProgramFolder *m_dir = nullptr;
    // Collects the messages the screens show; tests compare its count, kind and last text.
    MessageRecorder *m_msgs = nullptr;
    // One card shown for all tests; its buttons open the lists and its fields receive the booking
    // a double-click loads.
    TfrmRegistro *m_card = nullptr;
};

void TestListsScreens::initTestCase()
{
    Q_INIT_RESOURCE(assets);
    // Fixed before the card is built, so "today" is 10/08/2024 for every list and for the print
    // title.
    Clock::setFixed(QDateTime(QDate(2024, 8, 10), QTime(9, 0)));
    m_dir = new TempProgramFolder;
    m_msgs = new MessageRecorder;
    m_card = new TfrmRegistro;
    m_card->show();
}

void TestListsScreens::cleanupTestCase()
{
    // Deleted in reverse order of creation, then the real clock is restored.
    delete m_card;
    delete m_msgs;
    delete m_dir;
    Clock::reset();
}

void TestListsScreens::init()
{
    m_msgs->clear();
    // Both a file and a directory named Registro.pro are removed: the unreadable-register tests
    // put a directory in its place, and rmdir succeeds only on an empty one.
    QFile::remove(m_dir->file(QStringLiteral("Registro.pro")));
    QDir(m_dir->path()).rmdir(QStringLiteral("Registro.pro"));
}

// Arms the handler before the click so it runs once the list is open; `ran` catches a click that
// opened nothing. The list is closed if `inside` left it open, so the click that opened it can
// return. A failing QVERIFY in the handler returns from the handler only.
void TestListsScreens::withList(QToolButton *button, const std::function<void(TArchiveList *)> &inside)
{
    bool ran = false;
    whenModalOpens([&](QWidget *w) {
        ran = true;
        auto *s = qobject_cast<TArchiveList *>(w);
        QVERIFY(s);
        inside(s);
        if (s->isVisible())
            s->close();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(ran);
}

void TestListsScreens::arrivalsOpenedFromTheCardLoadABooking()
{
    // Four arrivals today, written in the order Rossi, Esposti, de Luca, Danti, so Rossi is record
    // 1 and the list's order comes from sorting, not from the file.
    m_dir->write(QStringLiteral("Registro.pro"),
                 // clang-format off
                 concat({rossiMario(),
                         stay(QStringLiteral("Esposti"), QStringLiteral("Ada"), QStringLiteral("10/08/2024"), QStringLiteral("11/08/2024")),
                         stay(QStringLiteral("de Luca"), QStringLiteral("Pia"), QStringLiteral("10/08/2024"), QStringLiteral("11/08/2024")),
                         // clang-format on
                         stay(QStringLiteral("Danti"), QStringLiteral("Ugo"), QStringLiteral("10/08/2024"),
                              QStringLiteral("11/08/2024"))}));
    withList(m_card->cmdEntratiOggi, [&](TArchiveList *s) {
        QCOMPARE(s->objectName(), QStringLiteral("frmEntratiOggi"));
        QCOMPARE(s->windowTitle(), QStringLiteral(" Clienti in arrivo oggi"));
        QCOMPARE(s->size(), QSize(862, 560));
        // Sorted ignoring case: "de Luca" falls between "Danti" and "Esposti", where byte order
        // would put the lowercase 'd' after all the capitals.
        QCOMPARE(surnames(s->list), (QStringList{"Danti Ugo", "de Luca Pia", "Esposti Ada", "Rossi Mario"}));
        // The name padded to 30, then the mobile, the room padded to 20, the departure and the
        // rate, each after two spaces.
        QCOMPARE(s->list->lines().last(),
                 QStringLiteral("Rossi Mario                     Cel. 3331234567       Camera: 12                  "
                                "Partenza: 15/08/2024  80 euro"));
        // Nothing is selected on opening and the search field has the focus, so typing goes
        // straight into a search.
        QCOMPARE(s->list->currentRow(), -1);
        QCOMPARE(s->focusWidget(), s->txtTrova);
        // Courier New 12 for every entry, from the model.
        const QFont f = s->lstRecords->model()->index(0, 0).data(Qt::FontRole).value<QFont>();
        QCOMPARE(f.family(), QStringLiteral("Courier New"));
        QCOMPARE(f.pointSize(), 12);
        // The row is selected before the double-click because a double-click with no selection
        // loads nothing; row 3 is Rossi, whose booking then fills the card and closes the list.
        s->list->setCurrentRow(3);
        doubleClickRow(s->list, 3);
        QVERIFY(!s->isVisible());
    });
    // lblPosizione shows the record's place in the register counted from 1; Rossi was written
    // first.
    QCOMPARE(m_card->lblPosizione->text(), QStringLiteral("1"));
    QCOMPARE(m_card->txtCognome->text(), QStringLiteral("Rossi"));
    QCOMPARE(m_card->txtTariffa->text(), QStringLiteral("80 euro"));
    QCOMPARE(m_msgs->count(), 0);
}

void TestListsScreens::eachListShowsItsBookings_data()
{
    // Each row gives the card button's object name, the list's expected object name and caption,
    // and the surnames it must show in order.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("listed");
    // clang-format off
    QTest::newRow("arrivals") << "cmdEntratiOggi" << "frmEntratiOggi" << " Clienti in arrivo oggi"
                              << QStringList{"Arriva Oggi"};
    QTest::newRow("departures") << "cmdUscitiOggi" << "frmUscitiOggi" << " Clienti in partenza oggi"
                                << QStringList{"Parte Oggi"};
    QTest::newRow("future") << "cmdNonUsciti" << "frmArriviFuturi" << " Clienti in arrivo da domani in poi"
                            << QStringList{"Arriva Domani", "Dopo Guasto"};
    // clang-format on
}

void TestListsScreens::eachListShowsItsBookings()
{
    QFETCH(QString, button);
    QFETCH(QString, screen);
    QFETCH(QString, caption);
    QFETCH(QStringList, listed);
    // Eight bookings around 10/08/2024: one arriving, one leaving, one staying on, one arriving
    // tomorrow, one whose arrival "1l/08/2024" is no date, one in 2025, and two cancelled with
    // "Sì". Each list must show only its own, drop the cancelled and the unreadable one, and raise
    // no message.
    m_dir->write(QStringLiteral("Registro.pro"),
                 // clang-format off
                 concat({stay(QStringLiteral("Arriva"), QStringLiteral("Oggi"), QStringLiteral("10/08/2024"), QStringLiteral("12/08/2024")),
                         stay(QStringLiteral("Annullata"), QStringLiteral("Oggi"), QStringLiteral("10/08/2024"), QStringLiteral("10/08/2024"),
                              QStringLiteral("5"), QStringLiteral("Sì")),
                         stay(QStringLiteral("Parte"), QStringLiteral("Oggi"), QStringLiteral("08/08/2024"), QStringLiteral("10/08/2024")),
                         stay(QStringLiteral("Dentro"), QStringLiteral("Ancora"), QStringLiteral("09/08/2024"), QStringLiteral("11/08/2024")),
                         stay(QStringLiteral("Arriva"), QStringLiteral("Domani"), QStringLiteral("11/08/2024"), QStringLiteral("12/08/2024")),
                         stay(QStringLiteral("Data"), QStringLiteral("Guasta"), QStringLiteral("1l/08/2024"), QStringLiteral("12/08/2024")),
                         stay(QStringLiteral("Dopo"), QStringLiteral("Guasto"), QStringLiteral("01/01/2025"), QStringLiteral("03/01/2025")),
                         stay(QStringLiteral("Futura"), QStringLiteral("Annullata"), QStringLiteral("01/01/2025"), QStringLiteral("03/01/2025"),
                              // clang-format on
                              QStringLiteral("5"), QStringLiteral("Sì"))}));
    // The button is found by object name, so one body serves the three rows.
    withList(m_card->findChild<QToolButton *>(button), [&](TArchiveList *s) {
        QCOMPARE(s->objectName(), screen);
        QCOMPARE(s->windowTitle(), caption);
        QCOMPARE(surnames(s->list), listed);
    });
    QCOMPARE(m_msgs->count(), 0);
}

void TestListsScreens::trovaWalksWrapsAndRemembers()
{
    // Sorted, the list is Bianchi Ugo, Rossi Ada, ROSSI Bea, Verdi Rossella; the fourth matches
    // "ross" only through its first name, and its rate is the last word of its line.
    m_dir->write(QStringLiteral("Registro.pro"),
                 // clang-format off
                 concat({stay(QStringLiteral("Rossi"), QStringLiteral("Ada"), QStringLiteral("10/08/2024"), QStringLiteral("11/08/2024")),
                         stay(QStringLiteral("Bianchi"), QStringLiteral("Ugo"), QStringLiteral("10/08/2024"), QStringLiteral("11/08/2024")),
                         stay(QStringLiteral("ROSSI"), QStringLiteral("Bea"), QStringLiteral("10/08/2024"), QStringLiteral("11/08/2024")),
                         booking({{F::Cognome, QStringLiteral("Verdi")}, {F::Nome, QStringLiteral("Rossella")},
                                  // clang-format on
                                  {F::DataEnt, QStringLiteral("10/08/2024")},
                                  {F::Tariffa, QStringLiteral("mezza pensione")}})}));
    withList(m_card->cmdEntratiOggi, [&](TArchiveList *s) {
        // Bianchi Ugo, Rossi Ada, ROSSI Bea, Verdi Rossella
        QList<int> rows;
        // Four searches for "rOSS" starting with no selection give rows 1, 2 and 3, then wrap past
        // the end back to 1, matching regardless of case; the key is kept lowercased.
        for (int i = 0; i < 4; ++i) {
            trova(s, QStringLiteral("rOSS"));
            rows << s->list->currentRow();
        }
        QCOMPARE(rows, (QList<int>{1, 2, 3, 1}));
        QCOMPARE(s->list->rememberedKey(), QStringLiteral("ross"));
        // A trailing blank does not match the word that ends the line; the selection stays.
        trova(s, QStringLiteral("pensione "));
        QCOMPARE(s->list->currentRow(), 1);
        trova(s, QStringLiteral("PENSIONE"));
        QCOMPARE(s->list->currentRow(), 3);
        // Enter in the search field moves to Trova without searching.
        QVERIFY(QTest::qWaitForWindowActive(s));
        s->txtTrova->setFocus();
        QTest::keyClick(s->txtTrova, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->btnTrova);
    });
    QCOMPARE(m_msgs->count(), 0);
}

void TestListsScreens::trovaOnAnEmptyListSaysSo()
{
    // No register exists after init; the departures list opens empty, and Trova on it gives one
    // plain message.
    withList(m_card->cmdUscitiOggi, [&](TArchiveList *s) {
        QCOMPARE(s->list->count(), 0);
        trova(s, QStringLiteral("x"));
    });
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Plain);
    QCOMPARE(m_msgs->lastText(), QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
    // The missing register was created empty.
    QCOMPARE(QFileInfo(m_dir->file(QStringLiteral("Registro.pro"))).size(), 0);
}

void TestListsScreens::identicalLinesLoadTheLaterBooking()
{
    // The two Gemelli records are copies differing only in Email, which the list line doesn't
    // show, so their lines are identical; they are records 1 and 3, with Altro as record 2.
    QByteArray first = stay(QStringLiteral("Gemelli"), QStringLiteral("Uno"), QStringLiteral("11/08/2024"),
                            QStringLiteral("12/08/2024"));
    QByteArray second = first;
    TextField::write(first.data(), F::Email, QStringLiteral("primo@esempio.it"));
    TextField::write(second.data(), F::Email, QStringLiteral("secondo@esempio.it"));
    m_dir->write(QStringLiteral("Registro.pro"),
                 concat({first,
                         stay(QStringLiteral("Altro"), QStringLiteral("X"), QStringLiteral("12/08/2024"),
                              QStringLiteral("13/08/2024")),
                         second}));
    withList(m_card->cmdNonUsciti, [&](TArchiveList *s) {
        QCOMPARE(surnames(s->list), (QStringList{"Altro X", "Gemelli Uno", "Gemelli Uno"}));
        // Row 1 is the first Gemelli line; the card gets record 3 and its email, so a line
        // matching several records loads the last of them.
        s->list->setCurrentRow(1);
        doubleClickRow(s->list, 1);
    });
    QCOMPARE(m_card->lblPosizione->text(), QStringLiteral("3"));
    QCOMPARE(m_card->txtEmail->text(), QStringLiteral("secondo@esempio.it"));
}

void TestListsScreens::doubleClickWithoutSelectionLoadsNothing()
{
    m_dir->write(QStringLiteral("Registro.pro"), stay(QStringLiteral("Solo"), QStringLiteral("Uno"),
                                                      QStringLiteral("10/08/2024"), QStringLiteral("12/08/2024")));
    // Empties the card so the checks afterwards can tell that nothing was loaded.
    m_card->cmdNuovo->click();
    withList(m_card->cmdEntratiOggi, [&](TArchiveList *s) {
        QCOMPARE(s->list->count(), 1);
        // Emitting the double-click signal directly, with no row selected, closes the list without
        // loading a booking.
        emit s->list->lstRecordsDblClick();
        QVERIFY(!s->isVisible());
        // Closing, by any way, empties the list.
        QCOMPARE(s->list->count(), 0);
    });
    QCOMPARE(m_card->lblPosizione->text(), QString());
    QCOMPARE(m_card->txtCognome->text(), QString());
}

void TestListsScreens::unreadableRegisterGivesTheAccessMessage()
{
    FOLDER_ONLY();
    // A directory in place of the register makes it unreadable; each list must still open, empty,
    // and say so with the access message rather than look like a day with no bookings.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Registro.pro")));
    // "Nobody arrives today" must not stand for a register that could not be read.
    for (QToolButton *b : {m_card->cmdEntratiOggi, m_card->cmdUscitiOggi, m_card->cmdNonUsciti}) {
        // Cleared for each button so each list's message is counted on its own.
        m_msgs->clear();
        withList(b, [&](TArchiveList *s) { QCOMPARE(s->list->count(), 0); });
        QCOMPARE(m_msgs->count(), 1);
        QCOMPARE(m_msgs->lastKind(), Msg::Kind::Plain);
        QCOMPARE(m_msgs->lastText(), Msg::accessText());
    }
}

void TestListsScreens::registerUnreadableAtTheDoubleClickIsSaid()
{
    FOLDER_ONLY();
    // The register is readable when the list fills, and is replaced by a directory before the
    // double-click.
    m_dir->write(QStringLiteral("Registro.pro"), stay(QStringLiteral("Solo"), QStringLiteral("Uno"),
                                                      QStringLiteral("10/08/2024"), QStringLiteral("12/08/2024")));
    m_card->cmdNuovo->click();
    withList(m_card->cmdEntratiOggi, [&](TArchiveList *s) {
        QCOMPARE(s->list->count(), 1);
        // Between the filling and the double-click the register went away (a share dropped).
        QVERIFY(QFile::remove(m_dir->file(QStringLiteral("Registro.pro"))));
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Registro.pro")));
        doubleClickRow(s->list, 0);
        QCOMPARE(m_msgs->count(), 1);
        QCOMPARE(m_msgs->lastKind(), Msg::Kind::Plain);
        QCOMPARE(m_msgs->lastText(), Msg::accessText());
        // Said, not closed: the list is still there to try again.
        QVERIFY(s->isVisible());
        QCOMPARE(s->list->count(), 1);
    });
    QCOMPARE(m_card->lblPosizione->text(), QString());
    QCOMPARE(m_card->txtCognome->text(), QString());
}

void TestListsScreens::printsUnderTodaysTitle()
{
    m_dir->write(QStringLiteral("Registro.pro"), stay(QStringLiteral("Stampato"), QStringLiteral("Ugo"),
                                                      QStringLiteral("10/08/2024"), QStringLiteral("12/08/2024")));
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("lista.pdf"));
    // The hook gets the printer, sends its output to the PDF file and returns true to go on
    // printing; it is cleared right after so later prints are unaffected.
    PrintDialog::setHook([&](QPrinter &p) {
        p.setOutputFileName(pdf);
        return true;
    });
    withList(m_card->cmdEntratiOggi, [&](TArchiveList *s) { QTest::mouseClick(s->btnStampa, Qt::LeftButton); });
    PrintDialog::setHook(nullptr);
    const QString text = pdfText(pdf);
    // The title carries today's date from the fixed clock; if it is not found, the extracted text
    // is shown with the failure.
    QVERIFY2(text.contains(QStringLiteral("Clienti in arrivo in data 10/08/2024")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Stampato Ugo")));
    QVERIFY(text.contains(QStringLiteral("Partenza: 12/08/2024")));
}

void TestListsScreens::columnsInViewAtTheStartingSize_data()
{
    // For each list: the model's headers, row 0's cells, and how many leading columns must fit
    // whole at the starting size; departures show 18 characters of "Suite del Lago Maggiore" as
    // the room.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("firstRead");
    // clang-format off
    QTest::newRow("arrivals") << "cmdEntratiOggi"
        << QStringList{"Cognome e nome", "Camera", "Partenza", "Cellulare", "Tariffa"}
        << QStringList{"Rossi Mario", "12", "15/08/2024", "3331234567", "80 euro"} << 3;
    QTest::newRow("departures") << "cmdUscitiOggi"
        << QStringList{"Cognome e nome", "Camera", "Arrivo", "Cellulare", "Tariffa"}
        << QStringList{"Bianchi Anna", "Suite del Lago Mag", "05/08/2024", "", ""} << 3; // the line's 18 characters
    QTest::newRow("future") << "cmdNonUsciti"
        << QStringList{"Cognome e nome", "Camera", "Arrivo", "Partenza", "Adulti", "Bambini", "Cellulare"}
        << QStringList{"Verdi Luca", "21", "12/08/2024", "15/08/2024", "2", "1", ""} << 4;
    // clang-format on
}

void TestListsScreens::columnsInViewAtTheStartingSize()
{
    QFETCH(QString, button);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, cells);
    QFETCH(int, firstRead);
    // Rossi arrives today, Bianchi leaves today and Verdi arrives on the 12th, so each list holds
    // exactly one booking.
    m_dir->write(QStringLiteral("Registro.pro"),
                 concat({rossiMario(),
                         stay(QStringLiteral("Bianchi"), QStringLiteral("Anna"), QStringLiteral("05/08/2024"),
                              QStringLiteral("10/08/2024"), QStringLiteral("Suite del Lago Maggiore")),
                         booking({{F::Cognome, QStringLiteral("Verdi")},
                                  {F::Nome, QStringLiteral("Luca")},
                                  {F::Camera, QStringLiteral("21")},
                                  {F::DataEnt, QStringLiteral("12/08/2024")},
                                  {F::DataUsc, QStringLiteral("15/08/2024")},
                                  {F::Adulti, QStringLiteral("2")},
                                  {F::Bambini, QStringLiteral("1")},
                                  {F::Disdetta, QStringLiteral("No")}})}));
    withList(m_card->findChild<QToolButton *>(button), [&](TArchiveList *s) {
        QCOMPARE(s->size(), QSize(862, 560));
        QTreeView *view = s->lstRecords;
        QVERIFY(!view->header()->isHidden());
        QCOMPARE(s->list->count(), 1);
        compareColumns(view->model(), headers, cells);
        // The guest, the room and the dates are read without scrolling, whole.
        for (int c = 0; c < firstRead; ++c) {
            const QRect cell = view->visualRect(view->model()->index(0, c));
            QVERIFY2(cell.right() < view->viewport()->width(), qPrintable(headers[c]));
            QVERIFY2(view->fontMetrics().horizontalAdvance(cells[c]) <= cell.width(), qPrintable(headers[c]));
        }
        // Printing, Trova and finding the booking again keep the documented line.
        QVERIFY(s->list->lines().first().startsWith(cells.first().leftJustified(30) + QStringLiteral("  Cel. ")));
    });
}

// QTEST_MAIN builds a QApplication, which the card and list widgets need.
QTEST_MAIN(TestListsScreens)
#include "tst_lists_screens.moc"
