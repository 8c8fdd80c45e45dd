/*
 * Drives the arrival window TfrmArrivo the way an operator would, one keystroke or click at a
 * time, inside a fresh temporary program folder that holds a two-room structure file, with the
 * clock fixed and messages caught by a recorder. Each case types or loads a party, saves, then
 * reads the fixed-size record files back through records<R> and checks them field by field, along
 * with the day's police file built by Schedine. init runs before each case so the structure file
 * exists when the window is built, and cleanup deletes the window before its folder. m_actions
 * counts operator actions so the family case can report how many it took.
 */
#include "base/TextField.h"
#include "bookings/Arrivals.h"
#include "bookings/Arrivo.h"
#include "compliance/Schedine.h"
#include "records/Cliente.h"
#include "records/ClienteExtra.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <unistd.h>

namespace V = VisitaField;
namespace VX = VisitaExtraField;
namespace C = ClienteField;
namespace CX = ClienteExtraField;

namespace {

// The fixed "today" for the whole run; initTestCase sets the clock to it at 14:30, which is the
// arrival time the saved records are expected to carry.
const QDate kToday(2026, 12, 13);
// Structure file written into every fresh folder: two rooms, 101 and 102, which appear in that
// order in lstCamere and cboCamera.
const QByteArray kStruttura = "[Struttura]\r\nDenominazione=Casa Lunaresca\r\n[Camere]\r\n1=101;2;\r\n2=102;3;\r\n";

// Splits a file's bytes into records of R::Size bytes each; integer division drops a trailing
// partial record, so 2.5 records' worth of bytes yields 2, and an empty or missing file yields
// none.
template <typename R> std::vector<R> records(const QByteArray &bytes)
{
    // Value-initialised records, so any byte not copied over stays zero.
    std::vector<R> out(size_t(bytes.size() / R::Size));
    for (size_t i = 0; i < out.size(); ++i)
        std::copy_n(bytes.constData() + i * R::Size, R::Size, out[i].bytes.data());
    return out;
}

// A write to Registro.pro that the disk refuses, from its `failAt`-th flush on.
int registerSyncs = 0;
// Counts are global and survive between cases, so the failing case resets registerSyncs before it
// installs the hook.
int failAt = 0;
// Stands in for the record file's sync call: it resolves the descriptor to its path through
// /proc/self/fd, counts only syncs of files ending in /Registro.pro, and from the failAt-th of
// those on returns -1; every other file gets a real fdatasync. With failAt = 2 the first booking
// syncs and the second fails.
int failingSync(int fd)
{
    // readlink does not add a terminator; the buffer is zeroed and one byte is held back, and the
    // QByteArray is built from n bytes anyway.
    char path[512] = {};
    const QByteArray link = QByteArray("/proc/self/fd/") + QByteArray::number(fd);
    const ssize_t n = readlink(link.constData(), path, sizeof path - 1);
    // The counter is only incremented for booking-file syncs, because && stops before ++ for any
    // other path.
    if (n > 0 && QByteArray(path, int(n)).endsWith("/Registro.pro") && ++registerSyncs >= failAt)
        return -1;
    return fdatasync(fd);
}

} // namespace

class TestArrivo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void familyOfFourInTwoRooms();
    void returningGuestReusesTheCard();
    void failurePartWayIsNamedAndCompleted();
    void documentZoneFillsTheRow();
    void rowChecksWhenLeft();
    void partyOpenedAgainTakesALateMember();
    void savedRowsFollowTheRules();

private:
    // The operator's hand: each call one action, into the field that has the focus.
    void type(const QString &text)
    {
        // Each helper call counts as one operator action, however many characters it types.
        ++m_actions;
        // Typing goes to whatever has focus, so a case must leave focus on the intended field
        // first; a null focus widget means the window was not active.
        TestKeys::type(QApplication::focusWidget(), text);
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        ++m_actions;
        // Through the window, as a keyboard sends it: shortcuts included.
        QTest::keyClick(QApplication::focusWidget()->window()->windowHandle(), Qt::Key(k), m);
    }
    void enter() { key(Qt::Key_Return); }
    // Enter after typing is what moves focus to the next field in most steps below.
    void typeEnter(const QString &text)
    {
        type(text);
        enter();
    }
    void open();
    void typeFamily();

    // Recreated in init and deleted in cleanup, so each case gets its own archives.
    TempProgramFolder *m_dir = nullptr;
    // Lives across all cases and is cleared in init; cases read its last message and kind.
    MessageRecorder *m_msgs = nullptr;
    // Owned here; open() may replace it mid-case to reread what was saved.
    TfrmArrivo *m_screen = nullptr;
    int m_actions = 0;
};

void TestArrivo::initTestCase()
{
    Q_INIT_RESOURCE(assets);
    // Arrival time 14:30 and the status stamp in the extras both come from this fixed clock.
    Clock::setFixed(QDateTime(kToday, QTime(14, 30)));
    m_msgs = new MessageRecorder;
}

void TestArrivo::cleanupTestCase()
{
    delete m_msgs;
    Clock::reset();
}

void TestArrivo::init()
{
    // Every case starts from empty archives, in whichever home the run keeps them.
    m_dir = new TempProgramFolder;
    // Must be written before open(), since the window is built from the structure file it finds.
    m_dir->write(QStringLiteral("Struttura.ini"), kStruttura);
    // Without clearing, a message from the previous case could satisfy this case's lastText
    // checks.
    m_msgs->clear();
    m_actions = 0;
    open();
}

void TestArrivo::cleanup()
{
    // The window goes first, while the folder it writes into still exists.
    delete m_screen;
    m_screen = nullptr;
    delete m_dir;
    m_dir = nullptr;
}

void TestArrivo::open()
{
    // Replacing the window lets a case reopen the screen after saving, so it reloads what the
    // folder now holds.
    delete m_screen;
    m_screen = new TfrmArrivo(nullptr);
    m_screen->show();
    // The window must be active for QApplication::focusWidget, which type and key rely on, to be
    // non-null.
    QApplication::setActiveWindow(m_screen);
    // QVERIFY here returns from open() only; the calling case then goes on against a window that
    // may lack focus.
    QVERIFY(QTest::qWaitForWindowActive(m_screen));
    // Cases start typing at the surname, the first field of a row.
    m_screen->txtCognome->setFocus();
}

// Mario and Anna in 101, their children Luca and Sara in 102, three nights.
void TestArrivo::typeFamily()
{
    // selectAll before typing makes "3" replace the default rather than append to it; the exit
    // date is then three days after today.
    m_screen->txtGiorni->setFocus();
    ++m_actions;
    m_screen->txtGiorni->selectAll();
    typeEnter(QStringLiteral("3"));
    QCOMPARE(m_screen->txtDataUsc->text(), QStringLiteral("16/12/2026"));
    // Ticks rooms 101 and 102 directly on the list widget, each tick counted as one action.
    for (int i = 0; i < 2; ++i) {
        ++m_actions;
        m_screen->lstCamere->item(i)->setCheckState(Qt::Checked);
    }
    ++m_actions;
    m_screen->txtCognome->setFocus();

    typeEnter(QStringLiteral("Rossi"));
    typeEnter(QStringLiteral("Mario"));
    // A lower-case letter is accepted and shown as the list label.
    typeEnter(QStringLiteral("m"));
    QCOMPARE(m_screen->txtSesso->text(), QStringLiteral("1) M"));
    // Eight digits are turned into a slashed date.
    typeEnter(QStringLiteral("12031975"));
    QCOMPARE(m_screen->txtDataNasc->text(), QStringLiteral("12/03/1975"));
    type(QStringLiteral("roma"));
    // The birthplace proposal list is shown while typing, before Enter takes it.
    QVERIFY(m_screen->lblProposte->text().contains(QStringLiteral("ROMA (RM)")));
    enter();
    QCOMPARE(m_screen->txtLuogoNasc->text(), QStringLiteral("ROMA"));
    // Taking a birthplace proposal sends focus straight to citizenship.
    QCOMPARE(QApplication::focusWidget(), m_screen->txtCittadinanza);
    typeEnter(QStringLiteral("ital"));
    QCOMPARE(m_screen->txtCittadinanza->text(), QStringLiteral("ITALIA"));
    // Second and third entries here fill the head's remaining state and town fields; the saved
    // extras show the residence town as MILANO.
    typeEnter(QStringLiteral("ital"));
    typeEnter(QStringLiteral("milano"));
    typeEnter(QStringLiteral("idele"));
    QCOMPARE(m_screen->txtTipoDoc->text(), QStringLiteral("CARTA IDENTITA' ELETTRONICA"));
    typeEnter(QStringLiteral("ca12345ab"));
    typeEnter(QStringLiteral("milano"));
    // Document expiry, which ends up on the card as DataSca.
    typeEnter(QStringLiteral("01012030"));
    // Enter on an empty tax code opens the next person: the surname is carried over and the type
    // becomes 19, a member, with focus on the name.
    enter(); // no tax code: the next person
    QCOMPARE(QApplication::focusWidget(), m_screen->txtNome);
    QCOMPARE(m_screen->txtCognome->text(), QStringLiteral("Rossi"));
    QCOMPARE(m_screen->cboTipo->currentData().toInt(), 19);

    typeEnter(QStringLiteral("Anna"));
    typeEnter(QStringLiteral("f"));
    typeEnter(QStringLiteral("05061978"));
    typeEnter(QStringLiteral("napoli"));
    // Ctrl+N starts the next row without the head's document and residence fields; members later
    // get the head's residence.
    key(Qt::Key_N, Qt::ControlModifier);

    ++m_actions;
    // Switching to the second room entry, 102, before Luca; later rows keep it, so Sara also goes
    // in 102.
    m_screen->cboCamera->setCurrentIndex(1);
    m_screen->txtNome->setFocus();
    typeEnter(QStringLiteral("Luca"));
    typeEnter(QStringLiteral("m"));
    typeEnter(QStringLiteral("10102010"));
    typeEnter(QStringLiteral("roma"));
    key(Qt::Key_N, Qt::ControlModifier);

    typeEnter(QStringLiteral("Sara"));
    typeEnter(QStringLiteral("f"));
    typeEnter(QStringLiteral("20052014"));
    // No Ctrl+N after Sara: the last row is left open for the save to pick up.
    typeEnter(QStringLiteral("roma"));
}

void TestArrivo::familyOfFourInTwoRooms()
{
    typeFamily();
    // Before saving, every row is ready for the police file.
    for (int r = 0; r < 4; ++r)
        QVERIFY2(m_screen->grdPersone->item(r, 10)->text() == QStringLiteral("pronta"),
                 qPrintable(QStringLiteral("%1: %2").arg(r).arg(m_screen->grdPersone->item(r, 10)->text())));
    // Saved with the shortcut, so the save path through the keyboard is covered too.
    key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_msgs->lastText(), QStringLiteral("Arrivo registrato: 4 schede cliente e 4 prenotazioni."));
    // Prints how many operator actions the whole family took.
    qInfo("Azioni per la famiglia di quattro: %d", m_actions);

    // Four files are read back: client cards and their extras, bookings and their extras, each
    // split by its record size.
    const auto cards = records<TCliente>(m_dir->read(QStringLiteral("Clienti.pro")));
    const auto cardExtras = records<TClienteExtra>(m_dir->read(QStringLiteral("Clienti_Extra.pro")));
    const auto bookings = records<TVisita>(m_dir->read(QStringLiteral("Registro.pro")));
    const auto extras = records<TVisitaExtra>(m_dir->read(QStringLiteral("Registro_Extra.pro")));
    QCOMPARE(cards.size(), size_t(4));
    QCOMPARE(cardExtras.size(), size_t(4));
    QCOMPARE(bookings.size(), size_t(4));
    QCOMPARE(extras.size(), size_t(4));

    // The head's booking, byte for byte.
    TVisita head;
    // Builds the expected head booking through the same field setters the program uses, so layout,
    // padding and codes all have to match.
    for (auto [f, t] : std::initializer_list<std::pair<FieldSpec, const char *>>{
             {V::DataEnt, "13/12/2026"},
             {V::OraEnt, "14:30"},
             {V::Camera, "101"},
             {V::Giorni, "03"},
             {V::Cognome, "Rossi"},
             {V::Nome, "Mario"},
             {V::Tipo, "CAPOFAMIGLIA"},
             {V::CodTipo, "17"},
             {V::Sesso, "1) M"},
             {V::CodSesso, "1"},
             {V::DataNasc, "12/03/1975"},
             {V::ComuneNasc, "ROMA"},
             {V::CodComuneNasc, "412058091"},
             {V::ProvNasc, "RM"},
             {V::StatoNasc, "ITALIA"},
             {V::CodStatoNasc, "100000100"},
             {V::TipoDoc, "CARTA IDENTITA' ELETTRONICA"},
             {V::CodTipoDoc, "IDELE"},
             {V::NumDoc, "CA12345AB"},
             {V::LuogoRil, "MILANO"},
             {V::CodLuogoRil, "403015146"},
             {V::Cittadinanza, "ITALIA"},
             {V::CodCittadinanza, "100000100"},
             {V::DataUsc, "16/12/2026"},
             {V::Disdetta, "No"},
         })
        head.set(f, QString::fromLatin1(t));
    // A byte-for-byte match also checks that every field not listed above is left as an empty
    // record writes it.
    QCOMPARE(QByteArray(bookings[0].bytes.data(), TVisita::Size), QByteArray(head.bytes.data(), TVisita::Size));
    TVisitaExtra headExtra;
    for (auto [f, t] : std::initializer_list<std::pair<FieldSpec, const char *>>{
             {VX::StatoRes, "ITALIA"},
             {VX::CodStatoRes, "100000100"},
             {VX::ComuneRes, "MILANO"},
             {VX::CodComuneRes, "403015146"},
             {VX::ProvRes, "MI"},
             {VX::PosCliente, "1"},
             {VX::StatoArrivo, "A"},
             {VX::OraStato, "202612131430"},
         })
        headExtra.set(f, QString::fromLatin1(t));
    // Only the first 256 bytes of the extras record are compared.
    QCOMPARE(QByteArray(extras[0].bytes.data(), 256), QByteArray(headExtra.bytes.data(), 256));

    // The members: their own cards, their head's booking, their rooms; residence as the head's.
    const char *names[] = {"Mario", "Anna", "Luca", "Sara"};
    const char *rooms[] = {"101", "101", "102", "102"};
    // Positions run 1 to 4 in typing order; members point back at position 1 as their head, and
    // only the head carries type code 17.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(cards[i].get(C::Nome), QString::fromLatin1(names[i]));
        QCOMPARE(cards[i].get(C::Cognome), QStringLiteral("Rossi"));
        QCOMPARE(bookings[i].get(V::Nome), QString::fromLatin1(names[i]));
        QCOMPARE(bookings[i].get(V::Camera), QString::fromLatin1(rooms[i]));
        QCOMPARE(extras[i].get(VX::PosCliente), QString::number(i + 1));
        QCOMPARE(extras[i].get(VX::PosCapo), i == 0 ? QString() : QStringLiteral("1"));
        QCOMPARE(bookings[i].get(V::CodTipo), i == 0 ? QStringLiteral("17") : QStringLiteral("19"));
        // Residence town code is the same for all four, although only the head's was typed.
        QCOMPARE(extras[i].get(VX::CodComuneRes), QStringLiteral("403015146"));
        QCOMPARE(cardExtras[i].get(CX::CodComuneRes), QStringLiteral("403015146"));
        QCOMPARE(cards[i].get(C::ComuneRes), QStringLiteral("MILANO"));
        QCOMPARE(cards[i].segnala(), std::optional<bool>(false));
    }
    QCOMPARE(cards[0].get(C::DataSca), QStringLiteral("01/01/2030"));
    // Anna's birthplace code comes from her own typed birthplace, not the head's.
    QCOMPARE(cards[1].get(C::CodComuneNasc), QStringLiteral("415063049"));

    // The police file of the day: the four, the head first and its members under it.
    const Schedine::Day day = Schedine::select(kToday);
    QCOMPARE(day.ready(), 4);
    QCOMPARE(day.leftOut(), 0);
    // The police file of the day has one line per person, the head's line first; each line here
    // starts with type code, arrival date, nights and surname run together.
    const QByteArray file = Schedine::fileBytes(day);
    const QList<QByteArray> lines = file.split('\n');
    // split('\n') yields four parts, so the file carries no newline after its last line.
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines[0].startsWith("1713/12/202603Rossi"));
    for (int i = 1; i < 4; ++i)
        QVERIFY(lines[i].startsWith("1913/12/202603Rossi"));
}

void TestArrivo::returningGuestReusesTheCard()
{
    // A known guest, written as the only card before the window opens, so the window can offer it.
    TCliente known;
    known.set(C::Cognome, QStringLiteral("Bianchi"));
    known.set(C::Nome, QStringLiteral("Carlo"));
    known.set(C::DataNasc, QStringLiteral("01/02/1960"));
    known.set(C::Cellulare, QStringLiteral("3331234567"));
    known.set(C::CodSesso, QStringLiteral("1"));
    known.set(C::Sesso, QStringLiteral("1) M"));
    known.setSegnala(false);
    m_dir->write(QStringLiteral("Clienti.pro"), QByteArray(known.bytes.data(), TCliente::Size));
    open();
    m_screen->lstCamere->item(0)->setCheckState(Qt::Checked);
    m_screen->txtCognome->setFocus();

    // Offered as the surname is typed, taken with the arrow down.
    type(QStringLiteral("bian"));
    // Four letters of the surname, in lower case, are enough to offer the stored card, numbered 1.
    QVERIFY(m_screen->lblProposte->text().contains(QStringLiteral("Bianchi Carlo, 01/02/1960 (scheda 1)")));
    key(Qt::Key_Down);
    QCOMPARE(m_screen->txtNome->text(), QStringLiteral("Carlo"));
    QCOMPARE(m_screen->txtSesso->text(), QStringLiteral("1) M"));
    // Taking the offer links the row to card 1 instead of a new card.
    QCOMPARE(m_screen->rows()[0].card, qint64(1));
    m_screen->txtLuogoNasc->setFocus();
    typeEnter(QStringLiteral("torino"));
    typeEnter(QStringLiteral("ital"));
    typeEnter(QStringLiteral("ital"));
    typeEnter(QStringLiteral("torino"));
    typeEnter(QStringLiteral("pasor"));
    typeEnter(QStringLiteral("YA1234567"));
    typeEnter(QStringLiteral("torino"));
    // Saved with the button this time rather than the shortcut.
    m_screen->cmdSalva->click();
    QCOMPARE(m_msgs->lastText(), QStringLiteral("Arrivo registrato: 1 schede cliente e 1 prenotazioni."));

    const auto cards = records<TCliente>(m_dir->read(QStringLiteral("Clienti.pro")));
    QCOMPARE(cards.size(), size_t(1));
    // The card is updated in place with the new document, while the mobile number, never asked
    // here, keeps its stored value.
    QCOMPARE(cards[0].get(C::NumDoc), QStringLiteral("YA1234567"));
    QCOMPARE(cards[0].get(C::CodTipoDoc), QStringLiteral("PASOR"));
    QCOMPARE(cards[0].get(C::Cellulare), QStringLiteral("3331234567")); // kept: the arrival did not ask it
    const auto extras = records<TVisitaExtra>(m_dir->read(QStringLiteral("Registro_Extra.pro")));
    QCOMPARE(extras[0].get(VX::PosCliente), QStringLiteral("1"));

    // Typed in full without taking the offer, the same guest still finds the card.
    open();
    m_screen->lstCamere->item(1)->setCheckState(Qt::Checked);
    m_screen->txtCognome->setFocus();
    // Surname and name in different case and the date typed with slashes still match the stored
    // guest.
    typeEnter(QStringLiteral("BIANCHI"));
    typeEnter(QStringLiteral("carlo"));
    typeEnter(QStringLiteral("m"));
    typeEnter(QStringLiteral("01/02/1960"));
    m_screen->cmdSalva->click();
    // Still one card after a second arrival, and the second booking's extra points at position 1.
    QCOMPARE(records<TCliente>(m_dir->read(QStringLiteral("Clienti.pro"))).size(), size_t(1));
    QCOMPARE(records<TVisitaExtra>(m_dir->read(QStringLiteral("Registro_Extra.pro")))[1].get(VX::PosCliente),
             QStringLiteral("1"));
}

void TestArrivo::failurePartWayIsNamedAndCompleted()
{
    FOLDER_ONLY();
    // The party is typed in full before the failing hook is installed, so only the save meets it.
    typeFamily();
    registerSyncs = 0;
    // Second booking sync fails: Mario's card and booking, then Anna's card, are written before
    // Anna's booking is refused.
    failAt = 2;
    RecordFile::Seams seams;
    seams.syncCall = failingSync;
    m_screen->setSeams(seams);
    m_screen->cmdSalva->click();
    // The error message lists what was written with record numbers, then what was not, person by
    // person.
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Error);
    const QString told = m_msgs->lastText();
    QVERIFY2(told.contains(QStringLiteral("Scritte:\r\nROSSI MARIO: scheda cliente n. 1, prenotazione n. 1\r\n"
                                          "ROSSI ANNA: scheda cliente n. 2\r\n")),
             qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("Non scritte:\r\nROSSI ANNA: prenotazione\r\nROSSI LUCA: scheda cliente e "
                                          "prenotazione\r\nROSSI SARA: scheda cliente e prenotazione")),
             qPrintable(told));
    // The files keep what was written before the failure: one booking, two cards.
    QCOMPARE(records<TVisita>(m_dir->read(QStringLiteral("Registro.pro"))).size(), size_t(1));
    QCOMPARE(records<TCliente>(m_dir->read(QStringLiteral("Clienti.pro"))).size(), size_t(2));

    // Default seams restore real syncs; saving again must complete the party without repeating
    // what is already on disk.
    m_screen->setSeams(RecordFile::Seams());
    m_screen->cmdSalva->click();
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Information);
    const auto cards = records<TCliente>(m_dir->read(QStringLiteral("Clienti.pro")));
    const auto bookings = records<TVisita>(m_dir->read(QStringLiteral("Registro.pro")));
    const auto extras = records<TVisitaExtra>(m_dir->read(QStringLiteral("Registro_Extra.pro")));
    QCOMPARE(cards.size(), size_t(4));
    QCOMPARE(bookings.size(), size_t(4));
    QCOMPARE(extras.size(), size_t(4));
    // Positions and head links come out the same as an uninterrupted save, so the rows already
    // written keep their places.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(extras[i].get(VX::PosCliente), QString::number(i + 1));
        QCOMPARE(extras[i].get(VX::PosCapo), i == 0 ? QString() : QStringLiteral("1"));
    }
    QCOMPARE(Schedine::select(kToday).ready(), 4);
}

void TestArrivo::documentZoneFillsTheRow()
{
    // Document machine-readable zone field; its Enter decodes the zone into the row's fields.
    m_screen->txtMrz->setFocus();
    // A wrong check digit: told, nothing filled.
    typeEnter(
        QStringLiteral("C<ITACA00000AA4<<<<<<<<<<<<<<<8507045F3107047ITA<<<<<<<<<<<8D<AGOSTINO<<MARIA<GRAZIA<<<<<<"));
    // A check digit failure is reported as a warning naming the field it covers.
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Warning);
    QVERIFY(m_msgs->lastText().contains(QStringLiteral("data di nascita")));
    QCOMPARE(m_screen->txtCognome->text(), QString());

    // A reader types the three lines with Enter after each.
    m_screen->txtMrz->clear();
    typeEnter(QStringLiteral("C<ITACA00000AA4<<<<<<<<<<<<<<<"));
    typeEnter(QStringLiteral("8507044F3107047ITA<<<<<<<<<<<8"));
    // After two of the three lines nothing is filled yet; the field waits for the last one.
    QCOMPARE(m_screen->txtCognome->text(), QString());
    typeEnter(QStringLiteral("D<AGOSTINO<<MARIA<GRAZIA<<<<<<"));
    // Filler characters in names become spaces, and the zone's codes are mapped to the same labels
    // the keyboard path gives.
    QCOMPARE(m_screen->txtCognome->text(), QStringLiteral("D AGOSTINO"));
    QCOMPARE(m_screen->txtNome->text(), QStringLiteral("MARIA GRAZIA"));
    QCOMPARE(m_screen->txtSesso->text(), QStringLiteral("2) F"));
    QCOMPARE(m_screen->txtDataNasc->text(), QStringLiteral("04/07/1985"));
    QCOMPARE(m_screen->txtCittadinanza->text(), QStringLiteral("ITALIA"));
    QCOMPARE(m_screen->txtTipoDoc->text(), QStringLiteral("CARTA IDENTITA' ELETTRONICA"));
    QCOMPARE(m_screen->txtNumDoc->text(), QStringLiteral("CA00000AA"));
    QCOMPARE(m_screen->txtScadenza->text(), QStringLiteral("04/07/2031"));
    // Birthplace is not part of the zone, so focus goes there for the operator to type it.
    QCOMPARE(QApplication::focusWidget(), m_screen->txtLuogoNasc);
    const Arrivals::Person &p = m_screen->rows()[0];
    // The row keeps the codes behind the labels, which are what is saved.
    QCOMPARE(p.citizenshipCode, QStringLiteral("100000100"));
    QCOMPARE(p.docTypeCode, QStringLiteral("IDELE"));
}

void TestArrivo::rowChecksWhenLeft()
{
    m_screen->lstCamere->item(0)->setCheckState(Qt::Checked);
    m_screen->txtCognome->setFocus();
    typeEnter(QStringLiteral("Verdi"));
    typeEnter(QStringLiteral("Ugo"));
    // A sex outside the list is refused where it is typed; "1" is the list's "1) M".
    typeEnter(QStringLiteral("x"));
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Warning);
    // The warning quotes both allowed labels, and focus stays on the sex field until a valid value
    // is typed.
    QVERIFY(m_msgs->lastText().contains(QStringLiteral("\"1) M\" e \"2) F\"")));
    QCOMPARE(QApplication::focusWidget(), m_screen->txtSesso);
    typeEnter(QStringLiteral("1"));
    QCOMPARE(m_screen->txtSesso->text(), QStringLiteral("1) M"));
    // A birth after today, a tax code with the wrong check letter: the row is not left.
    typeEnter(QStringLiteral("01/01/2030"));
    // Set directly, so only leaving the row checks it.
    m_screen->txtCodFisc->setText(QStringLiteral("RSSMRA75C12H501A"));
    // Cleared so the count below holds only what leaving the row produced.
    m_msgs->clear();
    m_screen->cmdNuovaRiga->click();
    // Both problems come in one message, not one message each.
    QCOMPARE(m_msgs->count(), 1);
    QVERIFY(m_msgs->lastText().contains(QStringLiteral("la data di nascita 01/01/2030 è nel futuro")));
    QVERIFY(m_msgs->lastText().contains(QStringLiteral("il carattere di controllo del codice fiscale è")));
    // The row count stays at one: the faulty row is not left and no new row is opened.
    QCOMPARE(m_screen->rows().size(), size_t(1));
    // Nothing is written while any row is wrong.
    m_screen->cmdSalva->click();
    QVERIFY(m_msgs->lastText().startsWith(QStringLiteral("Nessuna scheda è stata scritta:")));
    // Both files are still empty: the save refuses before writing anything.
    QCOMPARE(m_dir->read(QStringLiteral("Registro.pro")), QByteArray());
    QCOMPARE(m_dir->read(QStringLiteral("Clienti.pro")), QByteArray());
}

void TestArrivo::partyOpenedAgainTakesALateMember()
{
    typeFamily();
    // Saved first, then the window is reopened, so the party comes back only from the files.
    m_screen->cmdSalva->click();
    open();
    // Opening by number 3 loads the whole party of four, with the head's booking 1 first, and
    // restores surname, exit date and the in-house box.
    QVERIFY(m_screen->openParty(3));
    QCOMPARE(m_screen->rows().size(), size_t(4));
    QCOMPARE(m_screen->rows()[0].booking, qint64(1));
    QCOMPARE(m_screen->txtCognome->text(), QStringLiteral("Rossi"));
    QCOMPARE(m_screen->txtDataUsc->text(), QStringLiteral("16/12/2026"));
    QVERIFY(m_screen->chkInCasa->isChecked());
    // The new row takes its room from the selected row, here Sara's 102.
    m_screen->grdPersone->setCurrentCell(3, 0);
    m_screen->cmdNuovaRiga->click();
    QCOMPARE(m_screen->cboCamera->currentText(), QStringLiteral("102"));
    // Focus after a new row is on the name, so the full string is taken as the name.
    typeEnter(QStringLiteral("Nonna Lia"));
    typeEnter(QStringLiteral("f"));
    typeEnter(QStringLiteral("02021940"));
    typeEnter(QStringLiteral("roma"));
    m_screen->cmdSalva->click();
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Information);
    const auto extras = records<TVisitaExtra>(m_dir->read(QStringLiteral("Registro_Extra.pro")));
    QCOMPARE(extras.size(), size_t(5));
    QCOMPARE(records<TCliente>(m_dir->read(QStringLiteral("Clienti.pro"))).size(), size_t(5));
    // The late member is the fifth extra and links to the head at position 1, so the day's police
    // file now holds five.
    QCOMPARE(extras[4].get(VX::PosCapo), QStringLiteral("1"));
    QCOMPARE(Schedine::select(kToday).ready(), 5);
}

// The rules behind the rows, where the window cannot reach them.
void TestArrivo::savedRowsFollowTheRules()
{
    struct Case {
        const char *typed;
        const char *code;
    };
    // Sex is accepted as letter in either case, digit or list label, with surrounding spaces
    // ignored; anything else, a full word included, gives an empty code.
    for (const Case &c : {Case{"M", "1"}, Case{"m", "1"}, Case{"1", "1"}, Case{"1) M", "1"}, Case{" f ", "2"},
                          Case{"2) F", "2"}, Case{"X", ""}, Case{"maschio", ""}})
        QCOMPARE(Arrivals::sexCode(QString::fromLatin1(c.typed)), QString::fromLatin1(c.code));

    // A member with no head above it is refused before anything is written.
    Arrivals::Person member;
    // Type 19 is the member code seen in the family case; with no type 17 row above it the save
    // has no head to link to.
    member.type = 19;
    member.room = QStringLiteral("101");
    member.surname = QStringLiteral("Neri");
    member.name = QStringLiteral("Ada");
    std::vector<Arrivals::Person> rows{member};
    // Arrival and exit dates, with the middle field left empty.
    const Arrivals::Stay stay{QStringLiteral("13/12/2026"), QString(), QStringLiteral("14/12/2026")};
    // Called without the window, so the rule is checked in Arrivals itself.
    const auto report = Arrivals::save(stay, rows, false, QDateTime(kToday, QTime(10, 0)));
    QVERIFY(!report.done());
    // The report is not done, and its problems name the missing head.
    QVERIFY(report.problems.join(u'\n').contains(QStringLiteral("un familiare segue un capofamiglia")));
    QCOMPARE(m_dir->read(QStringLiteral("Registro.pro")), QByteArray());
}

// Builds the application object the widgets need and runs every private slot as a test.
QTEST_MAIN(TestArrivo)
#include "tst_arrivo.moc"
