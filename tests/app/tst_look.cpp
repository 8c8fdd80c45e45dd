// Qt's own texts in Italian, the program's dates in full, and where the fixed-size windows stand.
#include "app/Avvio.h"
#include "app/CambiaPassword.h"
#include "app/Lingua.h"
#include "app/Password.h"
#include "app/Screens.h"
#include "base/Dates.h"
#include "base/Formats.h"
#include "bookings/Tableau.h"
#include "compliance/SchedineScreen.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

// Checks Qt's own texts after the Italian translation is installed, dates written with a
// four-digit year, the centring of fixed windows, the order in which screens are built, and
// colours taken from the style sheet.
class TestLook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void qtTextsAreItalian();
    void fileDialogNamesFoldersInItalian();
    void datesAreWrittenInFull();
    void fixedWindowsStandInTheMiddle();
    void loginStandsBeforeTheRestIsBuilt();
    void aQuickOperatorFindsTheRestBuilt();
    void paintedColoursAreTheStyleSheets();
};

// Every test depends on Qt's Italian translation; a false return here fails the whole run.
void TestLook::initTestCase() { QVERIFY(Lingua::installQtItalian(*qApp)); }

void TestLook::qtTextsAreItalian()
{
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes
                         | QDialogButtonBox::No);
    // The ampersand is removed because the translation may place an accelerator mark anywhere in
    // the word.
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Annulla"));
    QCOMPARE(box.button(QDialogButtonBox::Yes)->text().remove(u'&'), QStringLiteral("Sì"));
    QLineEdit field;
    field.setText(QStringLiteral("testo"));
    // createStandardContextMenu returns a menu the caller owns, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList items;
    for (const QAction *a : menu->actions())
        if (!a->isSeparator())
            items << a->text().remove(u'&').section(u'\t', 0, 0);
    QVERIFY2(items.contains(QStringLiteral("Incolla")) && items.contains(QStringLiteral("Seleziona tutto")),
             qPrintable(items.join(u'|')));
    QVERIFY(!items.contains(QStringLiteral("Paste")));
    // The print dialog of every print.
    QPrinter printer;
    QPrintDialog print(&printer);
    QCOMPARE(print.windowTitle(), QStringLiteral("Stampa"));
}

void TestLook::fileDialogNamesFoldersInItalian()
{
    // Qt's own file dialog, as "Sfoglia..." of the attachments shows it: its type column.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Cliente_12")));
    QFile pdf(dir.filePath(QStringLiteral("Fattura.pdf")));
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    QFileDialog dialog(nullptr, QStringLiteral("Selezionare il file da allegare:"), dir.path());
    // The non-native dialog is forced so that its QFileSystemModel exists as a child to query.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    auto *model = dialog.findChild<QFileSystemModel *>();
    QVERIFY(model);
    // The model fills in the background, so QTRY waits until both the folder and the PDF are
    // listed.
    QTRY_COMPARE(model->rowCount(model->index(dir.path())), 2);
    const QModelIndex folder = model->index(dir.filePath(QStringLiteral("Cliente_12")));
    // Column 2 of QFileSystemModel is the type column; both its header and a folder's type must
    // come out in Italian.
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Tipo"));
    QTRY_COMPARE(model->index(folder.row(), 2, folder.parent()).data().toString(), QStringLiteral("Cartella"));
}

void TestLook::datesAreWrittenInFull()
{
    // The Italian locale's own short form has a two-digit year; the program never uses it.
    Formats::applyProcessFormats();
    QCOMPARE(Formats::shortDateFormat(), QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(Dates::format(QDate(2026, 3, 5)), QStringLiteral("05/03/2026"));
    QCOMPARE(QDate(2026, 3, 5).toString(Formats::shortDateFormat()), QStringLiteral("05/03/2026"));
    QCOMPARE(Dates::parse(QStringLiteral("05/03/2026")), std::optional<QDate>(QDate(2026, 3, 5)));
    // A two-digit year is rejected, so parse returns an empty optional.
    QVERIFY(!Dates::parse(QStringLiteral("05/03/26")));
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
}

void TestLook::fixedWindowsStandInTheMiddle()
{
    TempProgramFolder dir;
    // availableGeometry leaves out task bars, so middle is the centre of the usable area; a
    // two-pixel Manhattan tolerance absorbs rounding.
    const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
    TfrmPassword login;
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    const QPoint first = login.frameGeometry().center();
    QVERIFY2((first - middle).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(first.x()).arg(first.y())));
    // Moved away by the operator, hidden for the change of password, shown again: back in the middle.
    login.move(10, 10);
    login.hide();
    TfrmCambiaPassword change;
    // The change-password screen takes the login's place and must also open centred.
    change.switchFrom(&login);
    QVERIFY(QTest::qWaitForWindowExposed(&change));
    QVERIFY((change.frameGeometry().center() - middle).manhattanLength() <= 2);
    login.switchFrom(&change);
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    // The centre after the return equals the first one exactly, so the move to 10,10 was undone
    // when the login was shown again.
    QCOMPARE(login.frameGeometry().center(), first);
}

void TestLook::loginStandsBeforeTheRestIsBuilt()
{
    TempProgramFolder dir;
    Screens::showLogin();
    // Checked at once: only the password screen exists right after showLogin.
    QCOMPARE(Screens::count(), 1);
    QVERIFY(Screens::password() && Screens::password()->isVisible());
    // Right after, the other 34 in their order, none of them shown.
    QTRY_COMPARE(Screens::count(), 35);
    QCOMPARE(Screens::at(0), static_cast<QWidget *>(Screens::password()));
    QCOMPARE(Screens::at(1), static_cast<QWidget *>(Screens::menu()));
    QCOMPARE(Screens::at(34)->metaObject()->className(), "TfrmCalendario");
    for (int i = 1; i < Screens::count(); ++i)
        QVERIFY(!Screens::at(i)->isVisible());
    // Destroying every screen lets the next test's showLogin start from none.
    Screens::destroyAll();
}

void TestLook::aQuickOperatorFindsTheRestBuilt()
{
    TempProgramFolder dir;
    Screens::showLogin();
    // Clicking change-password before any wait must still find all 35 screens built and the change
    // screen shown.
    QTest::mouseClick(Screens::password()->btnCambiaPassword, Qt::LeftButton);
    QCOMPARE(Screens::count(), 35);
    QVERIFY(Screens::changePassword()->isVisible());
    Screens::destroyAll();
}

void TestLook::paintedColoursAreTheStyleSheets()
{
    // What is painted by hand takes its colours from the house style sheet: a rule missing there
    // would paint the tableau's grid and the report's verdicts in black.
    TableauGrid grid;
    // The properties are read only after ensurePolished, which applies the style sheet that sets
    // them.
    grid.ensurePolished();
    QCOMPARE(grid.property("gridLine").value<QColor>(), QColor(0xd0, 0xd0, 0xd0));
    QCOMPARE(grid.property("header").value<QColor>(), QColor(0xf4, 0xf4, 0xf4));
    QCOMPARE(grid.property("weekend").value<QColor>(), QColor(0xe8, 0xe8, 0xe8));
    QCOMPARE(grid.property("todayHeader").value<QColor>(), QColor(0xff, 0xd7, 0x00));
    QCOMPARE(grid.property("todayColumn").value<QColor>(), QColor(0xff, 0xf3, 0xb0));
    TempProgramFolder dir;
    TfrmSchedine report(nullptr);
    report.recheck();
    QCOMPARE(report.property("readyColour").value<QColor>(), QColor(0x1e, 0x7b, 0x34));
    QCOMPARE(report.property("leftOutColour").value<QColor>(), QColor(0xb0, 0x1c, 0x2e));
    // The menu's background is its rule too: the style paints it.
    TfrmAvvio menu;
    // With WA_StyledBackground the style sheet paints the menu's background, and the application's
    // sheet must hold a rule for #frmAvvio.
    QVERIFY(menu.testAttribute(Qt::WA_StyledBackground));
    QVERIFY(qApp->styleSheet().contains(QStringLiteral("#frmAvvio")));
}

QTEST_MAIN(TestLook)
#include "tst_look.moc"
