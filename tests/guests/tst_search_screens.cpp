/*
 * Drives the guest search screens with Qt Test against a small guest archive, checking what they
 * list, how they look, and what a chosen row sends back to the card that opened them. One program
 * folder, message recorder, guest card and booking card are made once for the whole run and shared
 * by every slot, and the slots that show a card hide it again. Before every slot the message log
 * is cleared and Clienti.pro is rewritten with four records. A search screen is reached by
 * pressing a card's button through opened(), which catches the modal window, runs the checks on it
 * and closes it if it is still open; doubleClickRow picks a guest from its list. Most slots end by
 * requiring that no message was shown.
 */
#include "billing/BillPanel.h"
#include "bookings/Registro.h"
#include "guests/Clienti.h"
#include "guests/TrovaClienti.h"
#include "guests/TrovaSegnalati.h"
#include "platform/ListScreen.h"
#include "platform/PrintDialog.h"
#include "records/Cliente.h"
#include "records/ClienteExtra.h"
#include "records/Visita.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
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

namespace F = ClienteField;

namespace {

// Every record made here shares one mobile, tax code and note, so a search on the tax code matches
// all of them and the listed lines differ only in name and, for flagged records, in the issues
// text.
TCliente card(const QString &surname, const QString &name, bool flagged, const QString &issues = QString())
{
    TCliente c;
    c.set(F::Cognome, surname);
    c.set(F::Nome, name);
    c.set(F::Cellulare, QStringLiteral("3401234567"));
    c.set(F::CodFisc, QStringLiteral("RSSNNA70A41H501U"));
    c.set(F::Note, QStringLiteral("preferisce il piano alto"));
    c.set(F::Questioni, issues);
    c.setSegnala(flagged);
    return c;
}

// What the booking card takes from a guest, written down here on its own: each guest field and
// the booking card control that shows it. A table in the program that swapped two fields of the
// same size would put a text under the wrong control.
struct Imported {
    FieldSpec guest;
    const char *bookingControl;
};
// Walked by fullCard() to fill the guest and checked entry by entry against the booking card after
// an import, so one list drives both sides of the comparison.
const Imported kImported[] = {
    // clang-format off
    {F::Cognome, "txtCognome"}, {F::Nome, "txtNome"}, {F::Sesso, "txtSesso"}, {F::CodSesso, "txtCodSesso"},
    {F::Tipo, "txtTipo"}, {F::CodTipo, "txtCodTipo"}, {F::DataNasc, "txtDataNasc"},
    {F::ComuneNasc, "txtComuneNasc"}, {F::CodComuneNasc, "txtCodComuneNasc"}, {F::ProvNasc, "txtProvNasc"},
    {F::StatoNasc, "txtStatoNasc"}, {F::CodStatoNasc, "txtCodStatoNasc"}, {F::Cittadinanza, "txtCittadinanza"},
    {F::CodCittadinanza, "txtCodCittadinanza"}, {F::TipoDoc, "txtTipoDoc"}, {F::CodTipoDoc, "txtCodTipoDoc"},
    {F::NumDoc, "txtNumDoc"}, {F::LuogoRil, "txtLuogoRil"}, {F::CodLuogoRil, "txtCodLuogoRil"},
    {F::Cellulare, "txtCellulare"}, {F::Email, "txtEmail"}, {F::Tariffa, "txtTariffa"},
    {F::Supplementi, "txtSupplementi"},
    // clang-format on
};

// Every field the booking takes over holds its own text: its control's name, in capitals.
TCliente fullCard()
{
    // card() already sets surname, name and mobile, which is why the loop below skips those three.
    TCliente c = card(QStringLiteral("Russo"), QStringLiteral("Anna"), false);
    // Each other imported field gets its control's name without the "txt" prefix, cut to the
    // field's capacity and put in capitals: txtComuneNasc gives COMUNENASC, while txtCodLuogoRil
    // comes out as CODLUOGOR. Because every field holds a different text, a field given another
    // field's text shows up at once.
    for (const Imported &f : kImported)
        if (f.guest != F::Cognome && f.guest != F::Nome && f.guest != F::Cellulare)
            c.set(f.guest, QString::fromLatin1(f.bookingControl).mid(3).left(f.guest.capacity).toUpper());
    // Fields the booking has no place for.
    c.set(F::Via, QStringLiteral("VIA"));
    c.set(F::DataRil, QStringLiteral("01/02/2020"));
    // Written after the loop, so sex and sex code replace the SESSO and CODSESSO texts the loop
    // gave them; the booking check then expects "2" in txtCodSesso.
    c.set(F::Sesso, QStringLiteral("2) F"));
    c.set(F::CodSesso, QStringLiteral("2"));
    return c;
}

// Lays records end to end, each exactly TCliente::Size bytes, so a record's 1-based position is
// its offset divided by the size, plus one. In the archive init writes, Russo Anna is second, and
// the cards show position 2 for her.
QByteArray archive(const QList<TCliente> &cards)
{
    QByteArray all;
    for (const auto &c : cards)
        all += QByteArray(c.bytes.data(), TCliente::Size);
    return all;
}

// Sets the current row first, then double-clicks the centre of the row's first cell; the click
// goes to the viewport, in whose coordinates visualRect returns the cell.
void doubleClickRow(ListScreen *list, int row)
{
    list->setCurrentRow(row);
    QTreeView *view = list->lstRecords;
    const QRect r = view->visualRect(view->model()->index(row, 0));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

// The first thirty characters of a list line hold the name padded with blanks, so trimming them
// leaves "Surname Name", as in "Russo Anna".
QStringList names(const ListScreen *list)
{
    QStringList out;
    for (const QString &l : list->lines())
        out << l.left(30).trimmed();
    return out;
}

// Presses `button` and runs `inside` on the screen it opens, which is closed after.
template <class Screen> void opened(QToolButton *button, const std::function<void(Screen *)> &inside)
{
    // Set only inside the hook, so the check after the click fails if pressing the button opened
    // no modal window.
    bool ran = false;
    whenModalOpens([&](QWidget *w) {
        ran = true;
        auto *s = qobject_cast<Screen *>(w);
        QVERIFY(s);
        inside(s);
        // Screens closed by a double-click are already hidden; only a screen still open is closed
        // here, so the click can return.
        if (s->isVisible())
            s->close();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(ran);
}

} // namespace

class TestGuestSearchScreens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void searchFromTheGuestCard();
    void searchFromTheBookingCardImportsTheGuest();
    void flaggedListLoadsWithItsBillTitle();
    void inaccessibleArchive();
    void printsTheFlaggedList();
    void countStandsBetweenTheButtonsAndTheListGrows();
    void dAngeloIsFoundAndShownInColumns();
    void enterSearchesAndTheApostropheFoldsAway();

private:
    // All four are made once in initTestCase and live across every slot, so state left on the two
    // cards carries over into later slots.
    TempProgramFolder *m_dir = nullptr;
    MessageRecorder *m_msgs = nullptr;
    TfrmClienti *m_guests = nullptr;
    TfrmRegistro *m_bookings = nullptr;
};

void TestGuestSearchScreens::initTestCase()
{
    // Loads the embedded assets before any screen is built; the folder and the recorder are
    // created before the two cards.
    Q_INIT_RESOURCE(assets);
    m_dir = new TempProgramFolder;
    m_msgs = new MessageRecorder;
    m_guests = new TfrmClienti;
    m_bookings = new TfrmRegistro;
}

void TestGuestSearchScreens::cleanupTestCase()
{
    // Reverse of the creation order: the cards go before the recorder and the folder.
    delete m_bookings;
    delete m_guests;
    delete m_msgs;
    delete m_dir;
}

void TestGuestSearchScreens::init()
{
    // Cleared so each slot counts only its own messages.
    m_msgs->clear();
    // inaccessibleArchive leaves a directory named Clienti.pro; removing it lets the write below
    // create the file again. On an ordinary file rmdir does nothing.
    QDir(m_dir->path()).rmdir(QStringLiteral("Clienti.pro"));
    // Positions 1 to 4: Bianchi Ugo, Russo Anna (from fullCard), Verdi Ada and Neri Leo, the last
    // two flagged, each with its own issues text.
    m_dir->write(
        QStringLiteral("Clienti.pro"),
        archive({card(QStringLiteral("Bianchi"), QStringLiteral("Ugo"), false), fullCard(),
                 card(QStringLiteral("Verdi"), QStringLiteral("Ada"), true, QStringLiteral("saldo in sospeso")),
                 card(QStringLiteral("Neri"), QStringLiteral("Leo"), true, QStringLiteral("camera da rifare"))}));
}

void TestGuestSearchScreens::searchFromTheGuestCard()
{
    m_guests->show();
    opened<TfrmTrovaClienti>(m_guests->cmdTrova, [&](TfrmTrovaClienti *s) {
        QCOMPARE(s->windowTitle(), QStringLiteral(" Trova clienti in archivio"));
        QCOMPARE(s->memory(), QStringLiteral("clienti"));
        QCOMPARE(s->focusWidget(), s->txtCognome);
        // "rss" is part of the shared tax code, so all four records match. The list is sorted by
        // name, not by archive position, which puts Russo Anna on row index 2, the third line.
        TestKeys::type(s->txtCodFisc, QStringLiteral("rss"));
        QTest::mouseClick(s->btnCerca, Qt::LeftButton);
        QCOMPARE(names(s->list), (QStringList{"Bianchi Ugo", "Neri Leo", "Russo Anna", "Verdi Ada"}));
        // The count label reports the four matches.
        QCOMPARE(s->lblTrovate->text(), QStringLiteral("Il presente riepilogo contiene 4 schede."));
        QCOMPARE(
            s->list->lines().at(2),
            QStringLiteral("Russo Anna                      Cel. 3401234567            C.F. RSSNNA70A41H501U  Note: "
                           "preferisce il piano alto"));
        QCOMPARE(s->list->printTitle(), QStringLiteral("Riepilogo clienti in archivio"));
        // Row index 2 is Russo Anna; picking her closes the search and loads archive record 2 into
        // the guest card, whose bill panel title follows the loaded name.
        doubleClickRow(s->list, 2);
        QVERIFY(!s->isVisible());
    });
    QCOMPARE(m_guests->lblPosizione->text(), QStringLiteral("2"));
    QCOMPARE(m_guests->txtCognome->text(), QStringLiteral("Russo"));
    QCOMPARE(m_guests->conto->txtCliente->text(), QStringLiteral("Conto del cliente Anna Russo"));
    m_guests->hide();
    QCOMPARE(m_msgs->count(), 0);
}

void TestGuestSearchScreens::searchFromTheBookingCardImportsTheGuest()
{
    // A booking on the card: its dates, room and position must survive the import.
    QByteArray booking(TVisita::Size, '\0');
    // The record starts zero-filled and each text is written at its field's place in it.
    TextField::write(booking.data(), VisitaField::DataEnt, QStringLiteral("10/08/2024"));
    TextField::write(booking.data(), VisitaField::DataUsc, QStringLiteral("12/08/2024"));
    TextField::write(booking.data(), VisitaField::Giorni, QStringLiteral("02"));
    TextField::write(booking.data(), VisitaField::Camera, QStringLiteral("Suite 3"));
    TextField::write(booking.data(), VisitaField::Cognome, QStringLiteral("Prenotato"));
    TextField::write(booking.data(), VisitaField::Nome, QStringLiteral("Nessuno"));
    TextField::write(booking.data(), VisitaField::Disdetta, QStringLiteral("No"));
    // Written twice so the booking archive holds two identical records and ShowBookingAt(2) can
    // show the second.
    m_dir->write(QStringLiteral("Registro.pro"), booking + booking);
    // The guest's residence as its card keeps it beside the archive.
    TClienteExtra extra;
    // Clienti_Extra.pro is laid out by position like Clienti.pro: a blank record first and this
    // one second, beside Russo Anna.
    extra.set(ClienteExtraField::StatoRes, QStringLiteral("ITALIA"));
    extra.set(ClienteExtraField::CodStatoRes, QStringLiteral("100000100"));
    extra.set(ClienteExtraField::CodComuneRes, QStringLiteral("412058091"));
    m_dir->write(QStringLiteral("Clienti_Extra.pro"),
                 QByteArray(TClienteExtra::Size, '\0') + QByteArray(extra.bytes.data(), TClienteExtra::Size));
    // The structure in Rome, whose residents pay no tourist tax.
    m_dir->write(QStringLiteral("Struttura.ini"), "[Struttura]\r\nCodComune=412058091\r\n");
    m_dir->write(QStringLiteral("Imposta_Soggiorno.ini"),
                 "[Periodo1]\r\nDal=01/01/2024\r\nAl=\r\nTariffa=5,00\r\nEsentiResidenti=Sì\r\n");
    m_bookings->show();
    QVERIFY(m_bookings->ShowBookingAt(2));
    // Before the import: 5,00 for each of the 2 nights gives 10,00.
    QCOMPARE(m_bookings->lblImposta->text(), QStringLiteral("Imposta di soggiorno: 10,00 € (2 notti)"));
    opened<TfrmTrovaClienti>(m_bookings->impCliente, [&](TfrmTrovaClienti *s) {
        QCOMPARE(s->memory(), QStringLiteral("registro"));
        TestKeys::type(s->txtCognome, QStringLiteral("russo"));
        QTest::mouseClick(s->btnCerca, Qt::LeftButton);
        QCOMPARE(names(s->list), QStringList{"Russo Anna"});
        doubleClickRow(s->list, 0);
    });
    const TCliente guest = fullCard();
    // Every mapped control must show its guest field's text; since fullCard gave each field a
    // different text, a swapped pair fails here.
    for (const Imported &f : kImported)
        QCOMPARE(m_bookings->controlText(QLatin1String(f.bookingControl)), guest.get(f.guest));
    // Literal values checked beside the loop, one of them cut to capacity, so the expected texts
    // are not taken only from the same record the loop compares against.
    QCOMPARE(m_bookings->controlText(QStringLiteral("txtComuneNasc")), QStringLiteral("COMUNENASC"));
    QCOMPARE(m_bookings->controlText(QStringLiteral("txtCodLuogoRil")), QStringLiteral("CODLUOGOR"));
    QCOMPARE(m_bookings->controlText(QStringLiteral("txtNumDoc")), QStringLiteral("NUMDOC"));
    // The sex code written last in fullCard, not the text the loop gave that field.
    QCOMPARE(m_bookings->controlText(QStringLiteral("txtCodSesso")), QStringLiteral("2"));
    // The booking's own dates, room, days and position are unchanged by the import.
    QCOMPARE(m_bookings->txtDataEnt->text(), QStringLiteral("10/08/2024"));
    QCOMPARE(m_bookings->txtDataUsc->text(), QStringLiteral("12/08/2024"));
    QCOMPARE(m_bookings->txtCamera->text(), QStringLiteral("Suite 3"));
    QCOMPARE(m_bookings->txtGiorni->text(), QStringLiteral("02"));
    QCOMPARE(m_bookings->lblPosizione->text(), QStringLiteral("2"));
    // The residence and the card it came from come too.
    QCOMPARE(m_bookings->txtStatoRes->text(), QStringLiteral("ITALIA"));
    QCOMPARE(m_bookings->txtCodStatoRes->text(), QStringLiteral("100000100"));
    QCOMPARE(m_bookings->txtComuneRes->text(), guest.get(ClienteField::ComuneRes));
    QCOMPARE(m_bookings->txtProvRes->text(), guest.get(ClienteField::ProvRes));
    QCOMPARE(m_bookings->txtCodComuneRes->text(), QStringLiteral("412058091"));
    // The guest's position in the archive, 2.
    QCOMPARE(m_bookings->txtPosCliente->text(), QStringLiteral("2"));
    // The tax follows the imported residence at once.
    QCOMPARE(m_bookings->lblImposta->text(), QStringLiteral("Imposta di soggiorno: 0,00 € (2 notti, 2 esenti)"));
    m_bookings->hide();
    QCOMPARE(m_msgs->count(), 0);
}

void TestGuestSearchScreens::flaggedListLoadsWithItsBillTitle()
{
    m_guests->show();
    opened<TfrmTrovaSegnalati>(m_guests->cmdSegnalati, [&](TfrmTrovaSegnalati *s) {
        QCOMPARE(s->windowTitle(), QStringLiteral(" Riepilogo clienti segnalati"));
        // Only Verdi and Neri are flagged; they come sorted by name, and the last column shows the
        // issues text instead of the note.
        QCOMPARE(s->list->lines(),
                 (QStringList{QStringLiteral("Neri Leo                        Cel. 3401234567            C.F. "
                                             "RSSNNA70A41H501U  Questioni: camera da rifare"),
                              QStringLiteral("Verdi Ada                       Cel. 3401234567            C.F. "
                                             "RSSNNA70A41H501U  Questioni: saldo in sospeso")}));
        QCOMPARE(s->focusWidget(), s->txtTrova);
        // Row 1 is Verdi Ada, record 3 of the archive; the card loads her with the flag ticked.
        doubleClickRow(s->list, 1);
        QVERIFY(!s->isVisible());
    });
    QCOMPARE(m_guests->lblPosizione->text(), QStringLiteral("3"));
    QVERIFY(m_guests->chkSegnala->isChecked());
    QCOMPARE(m_guests->conto->txtCliente->text(), QStringLiteral("Conto del Cliente Ada Verdi"));
    m_guests->hide();
}

void TestGuestSearchScreens::inaccessibleArchive()
{
    FOLDER_ONLY();
    // Replaces the archive with a directory of the same name so it cannot be read as a file; init
    // removes the directory before the next slot.
    QFile::remove(m_dir->file(QStringLiteral("Clienti.pro")));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Clienti.pro")));
    // The flagged list comes up empty, and exactly one access message is recorded.
    auto *flagged = new TfrmTrovaSegnalati(m_guests);
    flagged->show();
    QCOMPARE(flagged->list->count(), 0);
    delete flagged;
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->lastText(), Msg::accessText());
    m_msgs->clear();

    // With the guest card's memory set, pressing Cerca leaves the search on its start panel, and
    // one plain access message is recorded.
    auto *search = new TfrmTrovaClienti(m_guests);
    search->setMemory(QStringLiteral("clienti"));
    search->show();
    QTest::mouseClick(search->btnCerca, Qt::LeftButton);
    QVERIFY(search->panAvvio->isVisible());
    delete search;
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Plain);
    QCOMPARE(m_msgs->lastText(), Msg::accessText());
}

void TestGuestSearchScreens::printsTheFlaggedList()
{
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("segnalati.pdf"));
    // The hook stands in for the print dialog: it aims the printer at a PDF in a temporary folder
    // and accepts.
    PrintDialog::setHook([&](QPrinter &p) {
        p.setOutputFileName(pdf);
        return true;
    });
    auto *s = new TfrmTrovaSegnalati(m_guests);
    s->show();
    QTest::mouseClick(s->btnStampa, Qt::LeftButton);
    delete s;
    // Reset before the temporary folder and the captured path go out of scope.
    PrintDialog::setHook(nullptr);
    QProcess p;
    // pdftotext writes the page text to standard output, which is read back to check the printed
    // title and one issues line.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(text.contains(QStringLiteral("Riepilogi clienti segnalati")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Questioni: saldo in sospeso")));
}

void TestGuestSearchScreens::countStandsBetweenTheButtonsAndTheListGrows()
{
    m_guests->show();
    opened<TfrmTrovaClienti>(m_guests->cmdTrova, [&](TfrmTrovaClienti *s) {
        // Searching with every key blank still fills the list and shows the count.
        QTest::mouseClick(s->btnCerca, Qt::LeftButton);
        QVERIFY(s->lblTrovate->isVisible());
        // Between Chiudi and Stampa, on their row, not over the banner.
        const QWidget *top = s;
        // Rectangles are mapped into the window's own coordinates so that widgets with different
        // parents can be compared.
        const QRect count(s->lblTrovate->mapTo(top, QPoint()), s->lblTrovate->size());
        const QRect chiudi(s->list->btnChiudi->mapTo(top, QPoint()), s->list->btnChiudi->size());
        const QRect stampa(s->list->btnStampa->mapTo(top, QPoint()), s->list->btnStampa->size());
        // The count must lie strictly between the two buttons horizontally and overlap Chiudi
        // vertically, which puts it on their row.
        QVERIFY(chiudi.right() < count.left() && count.right() < stampa.left());
        QVERIFY(count.top() < chiudi.bottom() && count.bottom() > chiudi.top());
        // Starting at the documented size, the window can be enlarged and the list grows with it.
        QCOMPARE(s->size(), QSize(862, 560));
        const int listWidth = s->list->width();
        // This makes the window 438 pixels wider; the list must take more than 300 of them, and
        // QTRY_VERIFY waits for the layout to catch up.
        s->resize(1300, 700);
        QTRY_VERIFY(s->list->width() > listWidth + 300);
        s->close();
    });
    m_guests->hide();
}

// Enter in a field holding a key searches (in a blank one it goes on along the fields); a surname
// typed without its apostrophe finds the stored one with it.
void TestGuestSearchScreens::enterSearchesAndTheApostropheFoldsAway()
{
    // Two surnames close to the key: only the one whose letters match once the apostrophe is
    // dropped may be found.
    m_dir->write(QStringLiteral("Clienti.pro"),
                 archive({card(QStringLiteral("D'Agostino"), QStringLiteral("Rita"), false),
                          card(QStringLiteral("Agostini"), QStringLiteral("Ada"), false)}));
    m_guests->show();
    opened<TfrmTrovaClienti>(m_guests->cmdTrova, [&](TfrmTrovaClienti *s) {
        s->txtCognome->setFocus();
        TestKeys::type(s->txtCognome, QStringLiteral("dagostino"));
        // Return in the filled surname field runs the search, shown by the results panel coming
        // up.
        QTest::keyClick(s->txtCognome, Qt::Key_Return);
        QVERIFY(s->panContainer->isVisible());
        QCOMPARE(names(s->list), QStringList{QStringLiteral("D'Agostino Rita")});
        QTest::mouseClick(s->btnChiudi, Qt::LeftButton);
    });
}

void TestGuestSearchScreens::dAngeloIsFoundAndShownInColumns()
{
    // Accents fold as well as the apostrophe: "d'angelo" must find "D'Angelò" and not "Angeli".
    m_dir->write(QStringLiteral("Clienti.pro"),
                 archive({card(QStringLiteral("D'Angelò"), QStringLiteral("Nicolò"), false),
                          card(QStringLiteral("Angeli"), QStringLiteral("Ada"), false)}));
    m_guests->show();
    opened<TfrmTrovaClienti>(m_guests->cmdTrova, [&](TfrmTrovaClienti *s) {
        TestKeys::type(s->txtCognome, QStringLiteral("d'angelo"));
        QTest::mouseClick(s->btnCerca, Qt::LeftButton);
        QCOMPARE(names(s->list), QStringList{QStringLiteral("D'Angelò Nicolò")});
        QTreeView *view = s->lstRecords;
        QVERIFY(!view->header()->isHidden());
        const QStringList headers = {"Cognome e nome", "Cellulare", "Codice fiscale", "Note"};
        const QStringList cells = {"D'Angelò Nicolò", "3401234567", "RSSNNA70A41H501U", "preferisce il piano alto"};
        // Column headers and the cells of row 0 are compared in order.
        compareColumns(view->model(), headers, cells);
        // The tax code column ends inside the viewport, so it is visible without scrolling at the
        // starting size.
        QVERIFY(view->visualRect(view->model()->index(0, 2)).right() < view->viewport()->width());
        doubleClickRow(s->list, 0);
    });
    // D'Angelò Nicolò is record 1 of this archive.
    QCOMPARE(m_guests->lblPosizione->text(), QStringLiteral("1"));
    m_guests->hide();
    QCOMPARE(m_msgs->count(), 0);
}

QTEST_MAIN(TestGuestSearchScreens)
#include "tst_search_screens.moc"
