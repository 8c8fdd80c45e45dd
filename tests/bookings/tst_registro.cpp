/*
 * Drives the booking card TfrmRegistro through its buttons, keys and dialogs, and checks what it
 * shows, which messages it raises and what it writes to the register file. Qt runs init before
 * each test slot and cleanup after it, so every test starts with a fresh program folder, a fresh
 * MessageRecorder and a newly shown card. Tests build the register themselves by joining
 * fixed-size TVisita records back to back in Registro.pro, and read any record back by its 1-based
 * position. The recorder captures each message box and answers questions from the choices or
 * answers a test queues beforehand. whenModalOpens hands each modal screen a click opens to a
 * callback that inspects it and then picks or closes. Clock::setFixed pins today and the current
 * time for the tests whose results depend on them.
 */
#include "app/Guida.h"
#include "app/Program.h"
#include "base/RecordFile.h"
#include "bookings/ConfermaEmail.h"
#include "bookings/EntratiOggi.h"
#include "bookings/Registro.h"
#include "codes/Codici_Comuni.h"
#include "platform/Calendario.h"
#include "platform/ListScreen.h"
#include "records/Visita.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

namespace {

// Expected texts of the information boxes: the one that scrolling raises when the register holds
// nothing, the one for a card saved with no position (appended), and the one for a card that
// already has one (overwritten).
const QString kEmpty = QStringLiteral("L'archivio non contiene nessuna scheda.");
const QString kAppended = QStringLiteral("La scheda corrente è stata inserita in archivio.");
const QString kOverwritten =
    QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");

// Builds a bookable record: arrival on the given day, departure on 20/08/2024 and ten days, which
// agree for the default arrival. The guest's first name is always the same; only the surname tells
// records apart.
TVisita booking(const QString &surname, const QString &arrival = QStringLiteral("10/08/2024"))
{
    TVisita v;
    v.set(VisitaField::DataEnt, arrival);
    v.set(VisitaField::DataUsc, QStringLiteral("20/08/2024"));
    v.set(VisitaField::Giorni, QStringLiteral("10"));
    v.set(VisitaField::Cognome, surname);
    v.set(VisitaField::Nome, QStringLiteral("Anna"));
    // The not-cancelled flag is written explicitly, so the card reads a known value from it when
    // the record is shown.
    v.setDisdetta(false);
    return v;
}

// Copies exactly TVisita::Size bytes of the record. Joining these copies gives a register with no
// header, where record n starts at byte (n - 1) * TVisita::Size.
QByteArray bytes(const TVisita &v) { return QByteArray(v.bytes.data(), TVisita::Size); }

// Replaces the register with n records surnamed "Ospite 1" to "Ospite n", in that order. The card
// at position k therefore shows "Ospite k", which scrollingRules relies on.
void writeRegister(const TempProgramFolder &dir, int n)
{
    QByteArray all;
    for (int i = 1; i <= n; ++i)
        all += bytes(booking(QStringLiteral("Ospite %1").arg(i)));
    dir.write(QStringLiteral("Registro.pro"), all);
}

// n counts from 1, like the card's position label, and the file must hold at least n records. For
// n = 7 the copy starts six records in.
TVisita recordAt(const TempProgramFolder &dir, int n)
{
    TVisita v;
    const QByteArray all = dir.read(QStringLiteral("Registro.pro"));
    std::memcpy(v.bytes.data(), all.constData() + (n - 1) * TVisita::Size, TVisita::Size);
    return v;
}

} // namespace

// Each private slot is one test; unsavedChangesAsk and nightsThatDisagreeAsk run once for each row
// that their _data slot adds.
class TestRegistro : public QObject {
    Q_OBJECT
private slots:
    // The help buttons open the shell's help screen, as in the program.
    void initTestCase() { Program::setUp(); }
    void init();
    void cleanup();
    void sexTextLeftIsTheListsItem();
    void municipalityTypedIsSearched();

    void saveNewCardAppendsEveryField();
    void saveShownCardOverwritesInPlace();
    void refusedSaveWritesNothing();
    void inaccessibleRegisterKeepsTheCard();
    void scrollingRules();
    void previousOnOneDoesNothingEvenOnAnEmptyRegister();
    void showBookingAtFillsTheCard();
    void duplicateThenSaveAppends();
    void newClearsEverything();
    void digitFieldsAndDays();
    void typingTransformations();
    void sexIsChosenWithTheMouseOnly();
    void pickedFieldsDropTheirCodes();
    void datesAreTyped();
    void pickerOpensOnlyWhenAsked();
    void pickerHandsBackTheDay();
    void enterChainAndTabOrder();
    void todayAndNowButtons();
    void hintsAndFocusMarks();
    void confirmationEmail();
    void subScreensGetTheirMarkers();
    void longNamesShowWhole();
    void unsavedChangesAsk_data();
    void unsavedChangesAsk();
    void unchangedCardAsksNothing();
    void birthDateCheckedOnSave();
    void nightsFollowTheDates();
    void nightsThatDisagreeAsk_data();
    void nightsThatDisagreeAsk();
    void takenRoomAsks();

private:
    // Temporary folder that holds Registro.pro for one test. cleanup destroys it last, after the
    // card and the recorder.
    std::unique_ptr<TempProgramFolder> m_dir;
    // Records every message box the card raises, and gives back the answers queued in choices
    // (three-way questions) or answers (yes/no questions).
    std::unique_ptr<MessageRecorder> m_msgs;
    std::unique_ptr<TfrmRegistro> m_card;
    // Valid only between init and cleanup, while m_card holds a card.
    TfrmRegistro &card() { return *m_card; }
    // Left-click at the button's centre; the click's effects, including any modal screen, run
    // before it returns.
    void click(QToolButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Fills only what a save demands in these tests: matching dates and days, a surname and a
    // first name.
    void fillValidCard();
    // Three bookings in rooms 101, 102 and 103, arriving 10/08/2024 for ten days; the second on the card.
    void showSecondOfThree();
};

// Each test gets a new folder, recorder and card. The card is shown and activated because the
// focus checks need an active window.
void TestRegistro::init()
{
    m_dir = std::make_unique<TempProgramFolder>();
    m_msgs = std::make_unique<MessageRecorder>();
    // Created after the folder and the recorder, so it already exists alongside them when the test
    // begins.
    m_card = std::make_unique<TfrmRegistro>();
    m_card->show();
    m_card->activateWindow();
    // A window that never becomes active fails the test here, before its body runs.
    QVERIFY(QTest::qWaitForWindowActive(m_card.get()));
}

// Tears down in reverse order of init. Clock::reset removes any fixed time a test set, so the next
// test sees the real clock.
void TestRegistro::cleanup()
{
    m_card.reset();
    m_msgs.reset();
    m_dir.reset();
    Clock::reset();
}

// The rooms are "10" followed by the position (101, 102, 103). unsavedChangesAsk uses this to
// check which record the card moved to.
void TestRegistro::showSecondOfThree()
{
    QByteArray all;
    for (int i = 1; i <= 3; ++i) {
        TVisita v = booking(QStringLiteral("Ospite %1").arg(i));
        v.set(VisitaField::Camera, QStringLiteral("10%1").arg(i));
        all += bytes(v);
    }
    m_dir->write(QStringLiteral("Registro.pro"), all);
    // ShowBookingAt returns true once record 2 is on the card; the position label then reads "2".
    QVERIFY(card().ShowBookingAt(2));
}

// The texts are set directly, not typed, so none of the key handling (digit filters, upper-casing,
// two-digit days) runs here.
void TestRegistro::fillValidCard()
{
    card().txtDataEnt->setText(QStringLiteral("10/08/2024"));
    card().txtDataUsc->setText(QStringLiteral("13/08/2024"));
    card().txtGiorni->setText(QStringLiteral("3"));
    card().txtCognome->setText(QStringLiteral("Rossi"));
    card().txtNome->setText(QStringLiteral("Mario"));
}

// Each field gets a distinct value, so a field written into the wrong slot of the record would
// make the byte comparison fail.
void TestRegistro::saveNewCardAppendsEveryField()
{
    // Every visible field typed or set, every hidden code as a table would leave it.
    QHash<QString, QString> values;
    // Each text field starts from its control name without the three-letter prefix, cut to the
    // field's capacity: for example "txtCamera" becomes "Camera", shortened if the field holds
    // fewer characters.
    for (const auto &b : VisitaField::textFields())
        values.insert(b.control, b.control.mid(3).left(b.field.capacity));
    // These fields are validated on save, so they get real values instead: matching dates and
    // days, a leap-year birth date (1980 is a leap year) and a municipality with an accented
    // letter.
    values[QStringLiteral("txtDataEnt")] = QStringLiteral("10/08/2024");
    values[QStringLiteral("txtDataUsc")] = QStringLiteral("13/08/2024");
    values[QStringLiteral("txtAdulti")] = QStringLiteral("2");
    values[QStringLiteral("txtBambini")] = QStringLiteral("1");
    values[QStringLiteral("txtGiorni")] = QStringLiteral("3");
    values[QStringLiteral("txtDataNasc")] = QStringLiteral("29/02/1980");
    // The sex is given as the list's text, which selects the second item (index 1). Its code field
    // is left empty so that the save has to fill it in.
    values[QStringLiteral("txtSesso")] = QStringLiteral("2) F");
    values[QStringLiteral("txtCodSesso")] = QString();
    values[QStringLiteral("txtComuneNasc")] = QStringLiteral("Città di Castello");
    values[QStringLiteral("txtProvNasc")] = QStringLiteral("PG");
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        card().setControlText(it.key(), it.value());
    QCOMPARE(card().txtSesso->currentIndex(), 1);
    // A cancelled booking, so that the flag's stored value is part of the byte comparison too.
    card().chkDisdetta->setChecked(true);

    // No position yet, so the save appends. The card then shows position 1, the days padded to two
    // digits ("3" becomes "03"), and the sex code taken from the chosen item.
    click(card().cmdSalva);
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Information);
    QCOMPARE(m_msgs->lastText(), kAppended);
    QCOMPARE(card().lblPosizione->text(), QStringLiteral("1"));
    QCOMPARE(card().txtGiorni->text(), QStringLiteral("03"));
    QCOMPARE(card().txtCodSesso->text(), QStringLiteral("2"));

    // The expected record holds the same values field by field, plus the three values the save
    // itself rewrote.
    TVisita expected;
    for (const auto &b : VisitaField::textFields())
        expected.set(b.field, values.value(b.control));
    expected.set(VisitaField::Giorni, QStringLiteral("03"));
    expected.set(VisitaField::CodSesso, QStringLiteral("2"));
    expected.setDisdetta(true);
    // The whole file is one record, so the save wrote nothing besides it.
    QCOMPARE(m_dir->read(QStringLiteral("Registro.pro")), bytes(expected));
    // Raw check of the stored form: the name is kept one byte per character, with à as 0xE0,
    // directly after a 0x11 byte.
    QVERIFY(m_dir->read(QStringLiteral("Registro.pro"))
                .contains("\x11"
                          "Citt\xE0 di Castello"));

    // Saved again, the same card is overwritten, not appended.
    card().txtCognome->setText(QStringLiteral("Rossini"));
    // The card now has position 1, so this save replaces record 1 and the file keeps the size of a
    // single record.
    click(card().cmdSalva);
    QCOMPARE(m_msgs->lastText(), kOverwritten);
    QCOMPARE(card().lblPosizione->text(), QStringLiteral("1"));
    QCOMPARE(m_dir->read(QStringLiteral("Registro.pro")).size(), TVisita::Size);
    QCOMPARE(recordAt(*m_dir, 1).get(VisitaField::Cognome), QStringLiteral("Rossini"));
}

// Record 7 of 12 is overwritten where it lies and the other eleven stay byte for byte. A new card
// then goes to the end as record 13.
void TestRegistro::saveShownCardOverwritesInPlace()
{
    writeRegister(*m_dir, 12);
    const QByteArray before = m_dir->read(QStringLiteral("Registro.pro"));
    QVERIFY(card().ShowBookingAt(7));
    card().txtCamera->setText(QStringLiteral("21"));
    click(card().cmdSalva);
    QCOMPARE(m_msgs->lastText(), kOverwritten);
    QCOMPARE(card().lblPosizione->text(), QStringLiteral("7"));
    const QByteArray after = m_dir->read(QStringLiteral("Registro.pro"));
    QCOMPARE(after.size(), before.size());
    // The slices use 740 bytes per record: the first six records (before the shown one) and
    // everything from the eighth on must be unchanged.
    QCOMPARE(after.left(6 * 740), before.left(6 * 740));
    QCOMPARE(after.mid(7 * 740), before.mid(7 * 740));
    QCOMPARE(recordAt(*m_dir, 7).get(VisitaField::Camera), QStringLiteral("21"));

    // New clears the position, so the next save appends instead of overwriting record 7.
    click(card().cmdNuovo);
    fillValidCard();
    click(card().cmdSalva);
    QCOMPARE(m_msgs->lastText(), kAppended);
    QCOMPARE(card().lblPosizione->text(), QStringLiteral("13"));
    // The first twelve records are exactly the file as it was before the append.
    QCOMPARE(m_dir->read(QStringLiteral("Registro.pro")).left(12 * 740), after);
    QCOMPARE(recordAt(*m_dir, 13).get(VisitaField::Cognome), QStringLiteral("Rossi"));
}

// Each refused save leaves the register file uncreated and puts the focus on the field to correct.
// The message kind shows which check refused it: dates out of order, no days, or a date that does
// not exist.
void TestRegistro::refusedSaveWritesNothing()
{
    fillValidCard();
    card().txtDataEnt->setText(QStringLiteral("10/08/2024"));
    card().txtDataUsc->setText(QStringLiteral("09/08/2024"));
    // The focus is parked on the first name to show that, after the dates-out-of-order refusal, it
    // comes back there.
    card().txtNome->setFocus();
    click(card().cmdSalva);
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Plain);
    QCOMPARE(m_msgs->lastText(),
             QStringLiteral("Attenzione: la data di partenza (09/08/2024) non può essere anteriore a quella di arrivo "
                            "(10/08/2024).\n\r\n\rPer poter salvare la prenotazione è necessario indicare un "
                            "intervallo di tempo valido."));
    // Refused saves in this order keep the operator's place; the focus does not jump to a date
    // field.
    QCOMPARE(QApplication::focusWidget(), card().txtNome);
    QVERIFY(!QFile::exists(m_dir->file(QStringLiteral("Registro.pro"))));
    // Refused before the days were touched.
    QCOMPARE(card().txtGiorni->text(), QStringLiteral("3"));

    // Valid dates again, but no days: a Warning, with the focus sent to the days field.
    card().txtDataUsc->setText(QStringLiteral("13/08/2024"));
    card().txtGiorni->clear();
    click(card().cmdSalva);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Warning);
    QCOMPARE(
        m_msgs->lastText(),
        QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il numero dei giorni di permanenza."));
    QCOMPARE(QApplication::focusWidget(), card().txtGiorni);

    card().txtGiorni->setText(QStringLiteral("3"));
    // 31 February does not exist in any year, so the arrival is refused with the date message and
    // the focus goes to the arrival field.
    card().txtDataEnt->setText(QStringLiteral("31/02/2025"));
    click(card().cmdSalva);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Plain);
    QVERIFY(
        m_msgs->lastText().startsWith(QStringLiteral("Attenzione: la data di arrivo 31/02/2025 non esiste.\n\r\n\r")));
    QCOMPARE(QApplication::focusWidget(), card().txtDataEnt);
    QVERIFY(!QFile::exists(m_dir->file(QStringLiteral("Registro.pro"))));
    // The card was never saved, so it still has no position.
    QCOMPARE(card().lblPosizione->text(), QString());
}

// When the register cannot be opened, every operation that reads or writes it reports the access
// error once and leaves the typed card in place.
void TestRegistro::inaccessibleRegisterKeepsTheCard()
{
    FOLDER_ONLY();
    // A folder where the register should be: open fails even for root.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Registro.pro")));
    fillValidCard();
    click(card().cmdSalva);
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Error);
    QCOMPARE(m_msgs->lastText(), Msg::accessText());
    QCOMPARE(card().txtCognome->text(), QStringLiteral("Rossi"));
    QCOMPARE(card().txtDataEnt->text(), QStringLiteral("10/08/2024"));
    QCOMPARE(card().lblPosizione->text(), QString());

    // Every scroll button opens the register and meets the same error, one message each, without
    // touching the card.
    for (QToolButton *b : {card().cmdPrimo, card().cmdUltimo, card().cmdAvanti, card().cmdIndietro}) {
        m_msgs->clear();
        click(b);
        QCOMPARE(m_msgs->count(), 1);
        QCOMPARE(m_msgs->lastKind(), Msg::Kind::Error);
        QCOMPARE(m_msgs->lastText(), Msg::accessText());
        QCOMPARE(card().txtCognome->text(), QStringLiteral("Rossi"));
    }

    // Duplicate has already cleared what it clears when it finds the register closed to it
    // (the card's changes dropped when it asked).
    card().lblPosizione->setText(QStringLiteral("4"));
    card().txtOraEnt->setText(QStringLiteral("14:00"));
    m_msgs->clear();
    m_msgs->choices << Msg::Answer::No;
    click(card().cmdDuplica);
    QCOMPARE(m_msgs->count(), 2);
    QCOMPARE(m_msgs->messages.first().kind, Msg::Kind::YesNoCancel);
    QCOMPARE(m_msgs->lastText(), Msg::accessText());
    QCOMPARE(card().txtDataEnt->text(), QString());
    QCOMPARE(card().txtOraEnt->text(), QString());
    QCOMPARE(card().lblPosizione->text(), QString());
    QCOMPARE(card().txtCognome->text(), QStringLiteral("Rossi"));
}

// On an empty register every scroll button gives the same information message. Once records exist,
// scrolling stops at both ends without any message.
void TestRegistro::scrollingRules()
{
    // An empty register: First, Last and Next tell so; so does Previous on a new card.
    for (QToolButton *b : {card().cmdPrimo, card().cmdUltimo, card().cmdAvanti, card().cmdIndietro}) {
        m_msgs->clear();
        click(b);
        QCOMPARE(m_msgs->count(), 1);
        QCOMPARE(m_msgs->lastKind(), Msg::Kind::Information);
        QCOMPARE(m_msgs->lastText(), kEmpty);
    }
    // The folder gets the empty register as a file; a server keeps it as no rows at all.
    if (!m_dir->server())
        QVERIFY(QFile::exists(m_dir->file(QStringLiteral("Registro.pro"))));

    writeRegister(*m_dir, 3);
    m_msgs->clear();
    // Clicks a button and checks the position shown. When a position is shown, the surname must be
    // the one writeRegister gave that record.
    auto step = [&](QToolButton *b, const QString &label) {
        click(b);
        QCOMPARE(card().lblPosizione->text(), label);
        if (!label.isEmpty())
            QCOMPARE(card().txtCognome->text(), QStringLiteral("Ospite ") + label);
    };
    step(card().cmdAvanti, QStringLiteral("1")); // from a new card Next shows the first
    step(card().cmdAvanti, QStringLiteral("2"));
    step(card().cmdUltimo, QStringLiteral("3"));
    step(card().cmdAvanti, QStringLiteral("3")); // the last goes nowhere
    step(card().cmdIndietro, QStringLiteral("2"));
    step(card().cmdPrimo, QStringLiteral("1"));
    step(card().cmdIndietro, QStringLiteral("1")); // nor does the first
    click(card().cmdNuovo);
    step(card().cmdIndietro, QStringLiteral("1")); // from a new card Previous shows the first too
    // Moving between saved, unchanged records never asks anything or reports anything.
    QCOMPARE(m_msgs->count(), 0);
}

// Previous at position 1 returns before any other step: no question about the typed surname and no
// message, and the card stays as it is.
void TestRegistro::previousOnOneDoesNothingEvenOnAnEmptyRegister()
{
    card().lblPosizione->setText(QStringLiteral("1"));
    card().txtCognome->setText(QStringLiteral("Resta"));
    click(card().cmdIndietro);
    QCOMPARE(m_msgs->count(), 0);
    QCOMPARE(card().lblPosizione->text(), QStringLiteral("1"));
    QCOMPARE(card().txtCognome->text(), QStringLiteral("Resta"));
    // It does not even open the register.
    QVERIFY(!QFile::exists(m_dir->file(QStringLiteral("Registro.pro"))));
}

// Keys stay dropped on the sex list; a booking's text that is no item ("2" from an older
// program, "X") becomes its item or is refused when the field is left.
void TestRegistro::sexTextLeftIsTheListsItem()
{
    QComboBox *sex = card().txtSesso;
    sex->setFocus();
    sex->setEditText(QStringLiteral("X"));
    QTest::keyClick(sex->lineEdit(), Qt::Key_Tab);
    QCOMPARE(m_msgs->count(), 1);
    // QTRY_VERIFY keeps checking until the list has the focus back or its timeout runs out.
    QTRY_VERIFY(sex->hasFocus());
    sex->setEditText(QStringLiteral("2"));
    QTest::keyClick(sex->lineEdit(), Qt::Key_Tab);
    QCOMPARE(sex->currentText(), QStringLiteral("2) F"));
    QCOMPARE(m_msgs->count(), 1);
}

// The municipality typed before pressing the look-up is searched in the table at once; a
// field already holding a picked one opens the table as before.
void TestRegistro::municipalityTypedIsSearched()
{
    // TestKeys::type enters the lower-case name, accent included, as the operator would.
    TestKeys::type(card().txtComuneNasc, QStringLiteral("forlì"));
    QString searched;
    QStringList found;
    // Reads the search text and the matches the table shows, then double-clicks the current entry
    // so the table hands it back. Any other screen is closed so the click can return.
    whenModalOpens([&](QWidget *m) {
        auto *t = qobject_cast<TfrmCodici_Comuni *>(m);
        if (!t) {
            m->close();
            return;
        }
        searched = t->txtComune->text();
        for (int i = 0; i < t->lstComuni->count(); ++i)
            found << t->lstComuni->item(i)->text();
        // Picking fills both the hidden code and the name in the table's own spelling, replacing
        // the typed text.
        t->lstComuniDblClick();
    });
    QTest::mouseClick(card().impComuneNasc, Qt::LeftButton);
    QCOMPARE(searched, QStringLiteral("forlì"));
    QVERIFY(!found.isEmpty() && found.first().startsWith(QStringLiteral("FORLI' (")));
    QCOMPARE(card().txtCodComuneNasc->text(), QStringLiteral("408040012"));
    QCOMPARE(card().txtComuneNasc->text(), QStringLiteral("FORLI'"));

    // A value no search box would hold, so the assertion can tell that the second opening really
    // read an empty search.
    searched = QStringLiteral("?");
    whenModalOpens([&](QWidget *m) {
        if (auto *t = qobject_cast<TfrmCodici_Comuni *>(m))
            searched = t->txtComune->text();
        m->close();
    });
    // Once the field holds a picked municipality, the table opens without a search text.
    QTest::mouseClick(card().impComuneNasc, Qt::LeftButton);
    QCOMPARE(searched, QString());
}

// Each field is stored with a leading space and its name cut to one character less than capacity,
// so that the space still fits. The card must show the name without the space.
void TestRegistro::showBookingAtFillsTheCard()
{
    TVisita full;
    for (const auto &b : VisitaField::textFields())
        full.set(b.field, QStringLiteral(" ") + b.control.mid(3).left(b.field.capacity - 1));
    // "X" is not an item of the sex list, but the card still shows it as the list's text.
    full.set(VisitaField::Sesso, QStringLiteral("X"));
    full.setDisdetta(true);
    TVisita odd = booking(QStringLiteral("Strano"));
    // A cancellation flag that is neither of the two values ShowBookingAt recognises.
    odd.set(VisitaField::Disdetta, QStringLiteral("Forse"));
    m_dir->write(QStringLiteral("Registro.pro"), bytes(booking(QStringLiteral("Primo"))) + bytes(full) + bytes(odd));

    QVERIFY(card().ShowBookingAt(2));
    for (const auto &b : VisitaField::textFields())
        if (b.control != QStringLiteral("txtSesso"))
            QCOMPARE(card().controlText(b.control), b.control.mid(3).left(b.field.capacity - 1));
    QCOMPARE(card().txtSesso->currentText(), QStringLiteral("X"));
    QVERIFY(card().chkDisdetta->isChecked());
    QCOMPARE(card().controlText(QStringLiteral("lblPosizione")), QStringLiteral("2"));

    // A flag that is neither "Sì" nor "No" leaves the box as it was.
    QVERIFY(card().ShowBookingAt(3));
    QVERIFY(card().chkDisdetta->isChecked());
    QVERIFY(card().ShowBookingAt(1));
    QVERIFY(!card().chkDisdetta->isChecked());
    QCOMPARE(card().txtSesso->currentText(), QString());
    QVERIFY(card().ShowBookingAt(3));
    QVERIFY(!card().chkDisdetta->isChecked());
    // Showing a record, even one with odd values, never raises a message.
    QCOMPARE(m_msgs->count(), 0);
}

// Duplicate works only on a saved card. It keeps the guest and room details and clears the stay's
// dates, times, cancellation and position, so the next save appends a new record.
void TestRegistro::duplicateThenSaveAppends()
{
    click(card().cmdDuplica);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Warning);
    QCOMPARE(m_msgs->lastText(), QStringLiteral("Attenzione: la duplicazione di una scheda può avvenire soltanto dopo "
                                                "che questa è stata inserita in archivio."));

    TVisita first = booking(QStringLiteral("Rossi"));
    first.set(VisitaField::OraEnt, QStringLiteral("14:00"));
    first.set(VisitaField::OraUsc, QStringLiteral("10:00"));
    first.set(VisitaField::Camera, QStringLiteral("12"));
    first.set(VisitaField::Tariffa, QStringLiteral("80 euro"));
    first.set(VisitaField::CodTipo, QStringLiteral("16"));
    first.setDisdetta(true);
    // A single cancelled record with times, room, rate and type code, to see which of these
    // Duplicate keeps.
    m_dir->write(QStringLiteral("Registro.pro"), bytes(first));
    QVERIFY(card().ShowBookingAt(1));
    m_msgs->clear();
    click(card().cmdDuplica);
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Information);
    QCOMPARE(m_msgs->lastText(),
             QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente."
                            "\n\r\n\rAl termine premere Salva per inserire la scheda in archivio."));
    for (QLineEdit *e : {card().txtDataEnt, card().txtOraEnt, card().txtDataUsc, card().txtOraUsc})
        QCOMPARE(e->text(), QString());
    QVERIFY(!card().chkDisdetta->isChecked());
    QCOMPARE(card().lblPosizione->text(), QString());
    QCOMPARE(card().txtCognome->text(), QStringLiteral("Rossi"));
    QCOMPARE(card().txtCamera->text(), QStringLiteral("12"));
    QCOMPARE(card().txtTariffa->text(), QStringLiteral("80 euro"));
    QCOMPARE(card().txtCodTipo->text(), QStringLiteral("16"));
    // The focus goes to the arrival date, which is the first field the copy needs.
    QCOMPARE(QApplication::focusWidget(), card().txtDataEnt);

    card().txtDataEnt->setText(QStringLiteral("01/09/2024"));
    card().txtDataUsc->setText(QStringLiteral("05/09/2024"));
    click(card().cmdSalva);
    // With no position, the save appends as record 2 and leaves record 1 byte for byte the same.
    QCOMPARE(m_msgs->lastText(), kAppended);
    QCOMPARE(card().lblPosizione->text(), QStringLiteral("2"));
    QCOMPARE(recordAt(*m_dir, 1).bytes, first.bytes);
    const TVisita second = recordAt(*m_dir, 2);
    QCOMPARE(second.get(VisitaField::DataEnt), QStringLiteral("01/09/2024"));
    QCOMPARE(second.get(VisitaField::OraEnt), QString());
    QCOMPARE(second.get(VisitaField::Camera), QStringLiteral("12"));
    // disdetta() returns an optional; here it holds false, so the copy stores an explicit
    // not-cancelled flag, not an unreadable one.
    QCOMPARE(second.disdetta(), std::optional<bool>(false));
}

// New asks before it discards typed work (the queued No discards it). It then empties every text
// field, the cancellation box and the position, and puts the focus on the arrival date.
void TestRegistro::newClearsEverything()
{
    card().txtCognome->setFocus();
    for (const auto &b : VisitaField::textFields())
        card().setControlText(b.control, QStringLiteral("1"));
    card().chkDisdetta->setChecked(true);
    card().lblPosizione->setText(QStringLiteral("5"));
    // The typed work is dropped once the operator says so.
    m_msgs->choices << Msg::Answer::No;
    click(card().cmdNuovo);
    for (const auto &b : VisitaField::textFields())
        QCOMPARE(card().controlText(b.control), QString());
    QVERIFY(!card().chkDisdetta->isChecked());
    QCOMPARE(card().lblPosizione->text(), QString());
    QCOMPARE(QApplication::focusWidget(), card().txtDataEnt);
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::YesNoCancel);

    // Showing the screen again starts from a cleared card as well.
    card().txtNome->setText(QStringLiteral("Luca"));
    // Hiding the card and showing it again runs the same clearing, so text typed before hiding is
    // gone.
    card().hide();
    card().show();
    QCOMPARE(card().txtNome->text(), QString());
}

// The adults field keeps only digits, wherever the cursor is, and editing keys work as usual. The
// days field is padded to two digits when the focus leaves it, and only if it holds a single
// digit.
void TestRegistro::digitFieldsAndDays()
{
    QLineEdit *adults = card().txtAdulti;
    adults->setFocus();
    // Of the keys "a-1 x2", only the 1 and the 2 reach the text.
    QTest::keyClicks(adults, QStringLiteral("a-1 x2"));
    QCOMPARE(adults->text(), QStringLiteral("12"));
    QTest::keyClick(adults, Qt::Key_Backspace);
    QCOMPARE(adults->text(), QStringLiteral("1"));
    QTest::keyClick(adults, Qt::Key_Left);
    QTest::keyClick(adults, Qt::Key_3);
    QCOMPARE(adults->text(), QStringLiteral("31"));
    QTest::keyClick(adults, Qt::Key_Home);
    QTest::keyClick(adults, Qt::Key_Delete);
    QCOMPARE(adults->text(), QStringLiteral("3"));

    QLineEdit *days = card().txtGiorni;
    days->setFocus();
    QTest::keyClicks(days, QStringLiteral("3"));
    QCOMPARE(days->text(), QStringLiteral("3"));
    // Moving the focus out is what pads the days: "3" becomes "03", while "12" stays as it is.
    card().txtCellulare->setFocus();
    QCOMPARE(days->text(), QStringLiteral("03"));
    days->setText(QStringLiteral("12"));
    days->setFocus();
    card().txtCellulare->setFocus();
    QCOMPARE(days->text(), QStringLiteral("12"));
}

// The province and the document number are upper-cased as they are typed, and the document number
// also loses its spaces. The email is only trimmed; its letter case is kept.
void TestRegistro::typingTransformations()
{
    card().txtProvNasc->setFocus();
    QTest::keyClicks(card().txtProvNasc, QStringLiteral("na"));
    QCOMPARE(card().txtProvNasc->text(), QStringLiteral("NA"));

    card().txtNumDoc->setFocus();
    QTest::keyClicks(card().txtNumDoc, QStringLiteral(" ca123 "));
    QCOMPARE(card().txtNumDoc->text(), QStringLiteral("CA123"));

    card().txtEmail->setFocus();
    TestKeys::type(card().txtEmail, QStringLiteral(" Anna@Mail.it "));
    QCOMPARE(card().txtEmail->text(), QStringLiteral("Anna@Mail.it"));
}

// Keys neither pick nor type on the sex list: Down, typed text and Backspace leave it with no item
// (index -1). Return still moves on to the birth date, as in the Enter chain.
void TestRegistro::sexIsChosenWithTheMouseOnly()
{
    QComboBox *sex = card().txtSesso;
    sex->setFocus();
    QTest::keyClick(sex, Qt::Key_Down);
    QTest::keyClicks(sex, QStringLiteral("1) M"));
    QTest::keyClick(sex, Qt::Key_Backspace);
    QCOMPARE(sex->currentText(), QString());
    QCOMPARE(sex->currentIndex(), -1);
    QTest::keyClick(sex, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), card().txtDataNasc);
}

// Editing the text of a field filled from a table empties the hidden code that came with the pick,
// and for the birth municipality the province too. Each case also checks one related code that
// must survive.
void TestRegistro::pickedFieldsDropTheirCodes()
{
    struct Case {
        QLineEdit *field;
        Qt::Key key;
        QList<QWidget *> emptied;
        QList<QWidget *> kept;
    };
    const QList<Case> cases = {
        // clang-format off
        {card().txtComuneNasc, Qt::Key_Backspace, {card().txtCodComuneNasc, card().txtProvNasc}, {card().txtCodStatoNasc}},
        {card().txtProvNasc, Qt::Key_Delete, {card().txtCodComuneNasc}, {card().txtComuneNasc}},
        {card().txtTipo, Qt::Key_Delete, {card().txtCodTipo}, {card().txtCodTipoDoc}},
        {card().txtStatoNasc, Qt::Key_Backspace, {card().txtCodStatoNasc}, {card().txtCodCittadinanza}},
        {card().txtTipoDoc, Qt::Key_Backspace, {card().txtCodTipoDoc}, {card().txtCodTipo}},
        {card().txtLuogoRil, Qt::Key_Backspace, {card().txtCodLuogoRil}, {card().txtCodComuneNasc}},
        {card().txtCittadinanza, Qt::Key_Backspace, {card().txtCodCittadinanza}, {card().txtCodLuogoRil}},
        // clang-format on
    };
    for (const Case &c : cases) {
        // Every field is refilled before each case, so an emptied field can only come from the key
        // under test.
        for (const auto &b : VisitaField::textFields())
            card().setControlText(b.control, QStringLiteral("NA"));
        c.field->setFocus();
        // The cursor goes to the end of the text, so Delete removes no character there. In the
        // Delete cases the code is emptied by the key alone.
        c.field->end(false);
        QTest::keyClick(c.field, c.key);
        const char *name = qPrintable(c.field->objectName());
        for (QWidget *w : c.emptied)
            QVERIFY2(card().controlText(w->objectName()).isEmpty(), name);
        for (QWidget *w : c.kept)
            QVERIFY2(!card().controlText(w->objectName()).isEmpty(), name);
    }
    // Other keys leave the code alone.
    card().txtCodTipo->setText(QStringLiteral("16"));
    card().txtTipo->setFocus();
    QTest::keyClicks(card().txtTipo, QStringLiteral("x"));
    QCOMPARE(card().txtCodTipo->text(), QStringLiteral("16"));
}

// Dates are typed digit by digit and shown as dd/MM/yyyy once the focus leaves. A day that does
// not exist is refused, keeps the focus and leaves its text selected for retyping.
void TestRegistro::datesAreTyped()
{
    struct Case {
        QLineEdit *field;
        QString keys, shown;
    };
    // Slashes, the eight digits alone, a day and a month of one digit; letters do not type.
    for (const Case &c : {Case{card().txtDataEnt, QStringLiteral("31/12/2026"), QStringLiteral("31/12/2026")},
                          Case{card().txtDataUsc, QStringLiteral("02012027"), QStringLiteral("02/01/2027")},
                          Case{card().txtDataNasc, QStringLiteral("1/2/1980"), QStringLiteral("01/02/1980")},
                          Case{card().txtDataEnt, QStringLiteral("3x1/1a2/2026"), QStringLiteral("31/12/2026")}}) {
        c.field->setFocus();
        c.field->clear();
        QTest::keyClicks(c.field, c.keys);
        // Typing a date never opens the calendar picker.
        QVERIFY(!QApplication::activeModalWidget());
        card().txtCamera->setFocus();
        QCOMPARE(c.field->text(), c.shown);
    }
    QCOMPARE(m_msgs->count(), 0);

    // A text that is no real day is refused with the date message, and the field keeps the focus.
    const QList<QPair<QLineEdit *, QString>> refused = {
        {card().txtDataEnt, QStringLiteral("Attenzione: la data di arrivo 31/02/2026 non esiste.")},
        {card().txtDataUsc, QStringLiteral("Attenzione: la data di partenza 31/02/2026 non esiste.")},
        {card().txtDataNasc, QStringLiteral("Attenzione: la data di nascita 31/02/2026 non esiste.")},
    };
    for (const auto &[field, text] : refused) {
        m_msgs->clear();
        field->setFocus();
        field->selectAll();
        // The text was selected first, so the eight digits replace it; they would make 31/02/2026,
        // which does not exist.
        QTest::keyClicks(field, QStringLiteral("31022026"));
        card().txtCamera->setFocus();
        QCOMPARE(m_msgs->count(), 1);
        QCOMPARE(m_msgs->lastKind(), Msg::Kind::Plain);
        QCOMPARE(m_msgs->lastText(), text
                                         + QStringLiteral("\n\r\n\rPer poter salvare la scheda è necessario "
                                                          "indicare una data valida nel formato gg/mm/aaaa."));
        QCOMPARE(QApplication::focusWidget(), field);
        // The refused text stays selected, in its slashed form, so the next key replaces it.
        QCOMPARE(field->selectedText(), QStringLiteral("31/02/2026"));
        field->clear();
    }
    // Emptied, a date may be left.
    m_msgs->clear();
    card().txtCamera->setFocus();
    QCOMPARE(QApplication::focusWidget(), card().txtCamera);
    QCOMPARE(m_msgs->count(), 0);
}

// The picker opens only through F4, a double-click or the calendar button. It starts on the
// field's own date, or on today when the field is empty, and the chosen day is written back into
// the field.
void TestRegistro::pickerOpensOnlyWhenAsked()
{
    // Today is fixed so that the empty departure field opens the picker on a known day,
    // 05/03/2025.
    Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(9, 7)));
    // Typing a whole date opens nothing: no key can land in a picker.
    card().txtDataEnt->setFocus();
    QTest::keyClicks(card().txtDataEnt, QStringLiteral("10/08/2024"));
    QTest::keyClick(card().txtDataEnt, Qt::Key_Backspace);
    QVERIFY(!QApplication::activeModalWidget());
    // Backspace removes the last digit as in any text field, and no picker has opened.
    QCOMPARE(card().txtDataEnt->text(), QStringLiteral("10/08/202"));
    QTest::keyClick(card().txtDataEnt, Qt::Key_4);

    enum class Open { F4, DoubleClick, Button };
    struct Case {
        QLineEdit *field;
        Open open;
        QString marker;
        QDate start;
    };
    // On the field's own day, or today when it has none.
    const QList<Case> cases = {
        {card().txtDataEnt, Open::F4, QStringLiteral("dataent"), QDate(2024, 8, 10)},
        {card().txtDataUsc, Open::DoubleClick, QStringLiteral("datausc"), QDate(2025, 3, 5)},
        {card().txtDataUsc, Open::Button, QStringLiteral("datausc"), QDate(2025, 4, 2)},
    };
    for (const Case &c : cases) {
        QString seenMarker;
        QDate seenDate;
        // Records the picker's marker and the day it opened on, then picks 02/04/2025 and presses
        // Importa. Any other screen is closed.
        whenModalOpens([&](QWidget *m) {
            auto *cal = qobject_cast<TfrmCalendario *>(m);
            if (!cal) {
                m->close();
                return;
            }
            seenMarker = cal->memory();
            seenDate = cal->calAppuntamenti->selectedDate();
            cal->calAppuntamenti->setSelectedDate(QDate(2025, 4, 2));
            QTest::mouseClick(cal->btnImportaData, Qt::LeftButton);
        });
        c.field->setFocus();
        switch (c.open) {
        case Open::F4:
            QTest::keyClick(c.field, Qt::Key_F4);
            break;
        case Open::DoubleClick:
            QTest::mouseDClick(c.field, Qt::LeftButton);
            break;
        case Open::Button:
            click(c.field == card().txtDataEnt ? card().impCalEnt : card().impCalUsc);
            break;
        }
        QCOMPARE(seenMarker, c.marker);
        QCOMPARE(seenDate, c.start);
        QCOMPARE(c.field->text(), QStringLiteral("02/04/2025"));
    }
    // Tab and Enter move on; nothing opens.
    card().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&card()));
    card().txtDataEnt->setFocus();
    QTest::keyClick(card().txtDataEnt, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), card().txtOraEnt);
    QVERIFY(!QApplication::activeModalWidget());
}

// A picker built on its own returns its day through chosen() and closes only for the four markers
// listed. It writes into no field of the card.
void TestRegistro::pickerHandsBackTheDay()
{
    // The button is given as a pointer to a member of the picker, so the same helper presses
    // either Importa or Annulla.
    auto pick = [&](const QString &marker, QPushButton *TfrmCalendario::*button, std::optional<QDate> &chosen) {
        TfrmCalendario cal(&card());
        cal.setMemory(marker);
        cal.calAppuntamenti->setSelectedDate(QDate(2024, 12, 31));
        cal.show();
        QTest::mouseClick(cal.*button, Qt::LeftButton);
        chosen = cal.chosen();
        // Returns whether the picker is still open after the click.
        return cal.isVisible();
    };
    std::optional<QDate> chosen;
    for (const char *marker : {"dataent", "datausc", "tableau", "schedine"}) {
        // 31/12/2024 is selected before the click, so that is the day chosen() must return.
        QVERIFY(!pick(QLatin1String(marker), &TfrmCalendario::btnImportaData, chosen));
        QCOMPARE(chosen, std::optional<QDate>(QDate(2024, 12, 31)));
    }
    // The day goes back to whoever asked: the picker itself writes into no card.
    QCOMPARE(card().txtDataEnt->text(), QString());
    QCOMPARE(card().txtDataUsc->text(), QString());

    // Any other marker: Importa does nothing and the picker stays; Annulla closes without a day.
    QVERIFY(pick(QStringLiteral("registro"), &TfrmCalendario::btnImportaData, chosen));
    QVERIFY(!chosen);
    QVERIFY(!pick(QStringLiteral("dataent"), &TfrmCalendario::btnAnnulla, chosen));
    QVERIFY(!chosen);

    TfrmCalendario cal(&card());
    QCOMPARE(cal.windowTitle(), QStringLiteral(" Importazione data"));
    QCOMPARE(cal.calAppuntamenti->locale().language(), QLocale::Italian);
    QCOMPARE(cal.btnImportaData->text(), QStringLiteral("Importa"));
    QCOMPARE(cal.btnAnnulla->text(), QStringLiteral("Annulla"));
}

// Enter walks through the fields in the listed order and wraps back to the arrival date. Tab
// visits the same fields with the four lists added in their places, and ends on the cancellation
// box.
void TestRegistro::enterChainAndTabOrder()
{
    auto &c = card();
    // The dates are typed now: Enter goes on from them like from every other field.
    QList<QWidget *> enter = {
        c.txtDataEnt,         c.txtOraEnt,   c.txtCamera,    c.txtAdulti,      c.txtBambini,     c.txtGiorni,
        c.txtCellulare,       c.txtCognome,  c.txtNome,      c.txtTipo,        c.txtSesso,       c.txtDataNasc,
        c.txtComuneNasc,      c.txtProvNasc, c.txtStatoNasc, c.txtTipoDoc,     c.txtNumDoc,      c.txtLuogoRil,
        c.txtCittadinanza,    c.txtEmail,    c.txtStatoRes,  c.txtComuneRes,   c.txtProvRes,     c.txtPosCapo,
        c.txtDataUsc,         c.txtOraUsc,   c.txtTariffa,   c.txtSupplementi, c.txtRiscossione, c.txtImportoRiscosso,
        c.txtDataRiscossione, c.txtDataEnt};
    // Who checked the guest's identity follows the arrival's time.
    enter.insert(enter.indexOf(c.txtCamera), c.txtIdentitaOperatore);
    enter.first()->setFocus();
    for (int i = 1; i < enter.size(); ++i) {
        // Odd steps press Return and even steps press Enter, so both keys are checked across the
        // chain.
        QTest::keyClick(QApplication::focusWidget(), i % 2 ? Qt::Key_Return : Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), enter[i]);
    }

    // The exemption reason and the survey's two lists, chosen from their lists, are reached by Tab
    // in their places on the card.
    QList<QWidget *> tabs = enter.mid(0, enter.size() - 1) + QList<QWidget *>{c.chkDisdetta};
    tabs.insert(tabs.indexOf(c.txtRiscossione), c.cmbEsenzione);
    tabs.insert(tabs.indexOf(c.txtIdentitaOperatore), c.cmbIdentita);
    // The two survey lists are each inserted before the departure date, so the order becomes
    // tourism type, then transport, then departure date.
    tabs.insert(tabs.indexOf(c.txtDataUsc), c.cmbTipoTurismo);
    tabs.insert(tabs.indexOf(c.txtDataUsc), c.cmbMezzoTrasporto);
    c.txtDataEnt->setFocus();
    for (int i = 1; i < tabs.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tabs[i]);
    }
}

// Each button writes the fixed today or now into its field. The times drop their seconds: 09:07:44
// shows as "09:07". The icon next to the cancellation box toggles it on each click.
void TestRegistro::todayAndNowButtons()
{
    Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(9, 7, 44)));
    click(card().impDataEnt);
    click(card().impDataUsc);
    click(card().impOraEnt);
    click(card().impOraUscita);
    QCOMPARE(card().txtDataEnt->text(), QStringLiteral("05/03/2025"));
    QCOMPARE(card().txtDataUsc->text(), QStringLiteral("05/03/2025"));
    QCOMPARE(card().txtOraEnt->text(), QStringLiteral("09:07"));
    QCOMPARE(card().txtOraUsc->text(), QStringLiteral("09:07"));
    click(card().icoDisdetta);
    QVERIFY(card().chkDisdetta->isChecked());
    click(card().icoDisdetta);
    QVERIFY(!card().chkDisdetta->isChecked());
}

// Entering a widget writes its hint into the information panel, and the card's background panel
// empties it. Focusing a field shows the frames that mark it and its buttons, and hides those of
// the field that had the focus before.
void TestRegistro::hintsAndFocusMarks()
{
    // Before the mouse has been anywhere (showing the card may already have entered a control).
    QCOMPARE(TfrmRegistro().panInfo->text(), QStringLiteral("Pronto per archiviare una nuova scheda..."));
    const QList<QPair<QWidget *, QString>> hints = {
        // clang-format off
        {card().cmdDuplica, QStringLiteral("Prepara la schermata per la registrazione di una nuova scheda duplicando i dati correnti.")},
        {card().cmdNonUsciti, QStringLiteral("Visualizza l'elenco dei clienti in arrivo da domani in poi.")},
        {card().cmdInvia, QStringLiteral("Invia al cliente una e-mail di conferma prenotazione.")},
        {card().impOraUscita, QStringLiteral("Inserisci l'ora corrente.")},
        {card().txtDataUsc, QStringLiteral("Digitare la data nel formato gg/mm/aaaa, oppure premere F4 o fare doppio clic per sceglierla dal calendario.")},
        {card().impCalUsc, QStringLiteral("Scegli la data dal calendario.")},
        {card().txtProvNasc, QStringLiteral("Servirsi del pulsante a lato per compilare il campo.")},
        {card().txtLuogoRil, QStringLiteral("Servirsi dei pulsanti a lato per compilare il campo.")},
        {card().icoDisdetta, QStringLiteral("Spunta la casella in caso di disdetta della prenotazione.")},
        {card().findChild<QWidget *>(QStringLiteral("panScheda")), QString()},
        // clang-format on
    };
    for (const auto &[w, hint] : hints) {
        // A synthetic Enter event stands in for the mouse crossing into the widget.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(w, &enter);
        QCOMPARE(card().panInfo->text(), hint);
    }

    auto visible = [&](const char *name) { return card().findChild<QFrame *>(QLatin1String(name))->isVisible(); };
    // The place of issue has two look-up buttons, and each has its own frame.
    card().txtLuogoRil->setFocus();
    QVERIFY(visible("effLuogoRil"));
    QVERIFY(visible("freComuneLuogoRil"));
    QVERIFY(visible("freStatoLuogoRil"));
    card().txtProvNasc->setFocus();
    QVERIFY(!visible("effLuogoRil"));
    QVERIFY(!visible("freStatoLuogoRil"));
    QVERIFY(visible("effProvNasc"));
    QVERIFY(visible("freComuneNasc"));
    card().txtCamera->setFocus();
    QVERIFY(visible("effCamera"));
    QVERIFY(!visible("freComuneNasc"));
}

// Sending the email needs an address and a surname, and each missing one sends the focus to its
// field. With both present, one mailto target goes to the shell, built from the card's current
// texts without saving them.
void TestRegistro::confirmationEmail()
{
    // ShellRecorder collects the targets handed to the shell, so no mail program opens.
    ShellRecorder shell;
    card().txtNome->setText(QStringLiteral("Mario"));
    click(card().cmdInvia);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Warning);
    QVERIFY(m_msgs->lastText().contains(QStringLiteral("indirizzo di posta elettronica")));
    QCOMPARE(QApplication::focusWidget(), card().txtEmail);

    card().txtEmail->setText(QStringLiteral(" mario@example.it"));
    click(card().cmdInvia);
    QVERIFY(m_msgs->lastText().contains(QStringLiteral("il cognome del cliente")));
    QCOMPARE(QApplication::focusWidget(), card().txtCognome);
    QCOMPARE(m_msgs->count(), 2);
    // The two refusals reached the shell with nothing.
    QVERIFY(shell.targets.isEmpty());

    // Unsaved texts go out as they stand; nothing is written.
    card().txtCognome->setText(QStringLiteral("Rossi"));
    // "&" and "#" would cut a badly encoded query short, so they test that the rate reaches the
    // body intact.
    card().txtTariffa->setText(QStringLiteral("80 & colazione #1"));
    click(card().cmdInvia);
    QCOMPARE(m_msgs->count(), 2);
    QCOMPARE(shell.targets.size(), 1);
    const QString t = shell.targets.first();
    // The target's first and last characters are dropped before parsing. StrictMode rejects any
    // character that should have been percent-encoded.
    const QUrl url(t.mid(1, t.size() - 2), QUrl::StrictMode);
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    // The leading space typed in the address is not part of the recipient.
    QCOMPARE(url.path(), QStringLiteral("mario@example.it"));
    const QString body = QUrlQuery(url).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    QVERIFY(
        body.startsWith(QStringLiteral("Gentile Cliente, la presente è per confermarle che la sua prenotazione "
                                       "presso la nostra struttura ricettiva, effettuata a nome di Mario Rossi, ")));
    QVERIFY(body.contains(QStringLiteral("la seguente: 80 & colazione #1 (supplementi: ). Per")));
    QVERIFY(!QFile::exists(m_dir->file(QStringLiteral("Registro.pro"))));
}

// Each button opens its modal screen with the card as parent and with the marker that tells the
// screen who called it. The help screen's title names this application.
void TestRegistro::subScreensGetTheirMarkers()
{
    struct Case {
        QToolButton *button;
        const char *screen;
        QString marker;
    };
    auto &c = card();
    const QList<Case> cases = {
        // clang-format off
        {c.cmdTrova, "TfrmTrovaVisite", QStringLiteral("registro")},
        {c.cmdEntratiOggi, "TfrmEntratiOggi", QString()},
        {c.cmdUscitiOggi, "TfrmUscitiOggi", QString()},
        {c.cmdNonUsciti, "TfrmArriviFuturi", QString()},
        {c.cmdStampa, "TfrmStampaVisita", QString()},
        {c.cmdExcel, "TfrmExpVisite", QString()},
        {c.impCliente, "TfrmTrovaClienti", QStringLiteral("registro")},
        {c.impTipo, "TfrmCodici_Tipo", QStringLiteral("registro_tipo")},
        {c.impTipoDoc, "TfrmCodici_Documenti", QStringLiteral("registro_tipodoc")},
        {c.impStatoNasc, "TfrmCodici_Stati", QStringLiteral("registro_statonasc")},
        {c.impCittadinanza, "TfrmCodici_Stati", QStringLiteral("registro_cittadinanza")},
        {c.impStatoLuogoRil, "TfrmCodici_Stati", QStringLiteral("registro_luogoril")},
        {c.impComuneNasc, "TfrmCodici_Comuni", QStringLiteral("registro_comunenasc")},
        {c.impComuneLuogoRil, "TfrmCodici_Comuni", QStringLiteral("registro_luogoril")},
        {c.cmdGuida, "TfrmGuida", QString()},
        // clang-format on
    };
    for (const Case &k : cases) {
        QString screen, marker, title;
        QWidget *owner = nullptr;
        // Records the class, the parent and the marker or title, then closes the screen so the
        // click returns.
        whenModalOpens([&](QWidget *m) {
            screen = QString::fromLatin1(m->metaObject()->className());
            owner = m->parentWidget();
            if (auto *d = qobject_cast<TDialog *>(m))
                marker = d->memory();
            if (auto *g = qobject_cast<TfrmGuida *>(m))
                title = g->lblTitolo->text();
            m->close();
        });
        click(k.button);
        QCOMPARE(screen, QString::fromLatin1(k.screen));
        QCOMPARE(marker, k.marker.isNull() ? QString() : k.marker);
        QCOMPARE(owner, &card());
        if (screen == QStringLiteral("TfrmGuida"))
            QCOMPARE(title, QStringLiteral("Applicazione Registro arrivi e partenze."));
        // Once closed, no modal screen is left.
        QVERIFY(!QApplication::activeModalWidget());
    }
}

// Long real names must fit their fields without scrolling at the card's size. A margin of 8 pixels
// is kept for the field's frame and padding.
void TestRegistro::longNamesShowWhole()
{
    // Names the front desk meets every day fit their fields at the card's fixed size.
    card().show();
    QVERIFY(QTest::qWaitForWindowExposed(m_card.get()));
    const QList<QPair<QLineEdit *, QString>> cases = {
        {card().txtComuneNasc, QStringLiteral("CASTEL SAN PIETRO ROMANO")},
        {card().txtStatoNasc, QStringLiteral("STATI UNITI D'AMERICA")},
        {card().txtCognome, QStringLiteral("DELLA ROVERE DI MONTEFELTRO")},
    };
    for (const auto &[field, text] : cases) {
        field->setText(text);
        QVERIFY2(field->fontMetrics().horizontalAdvance(text) <= field->width() - 8, qPrintable(field->objectName()));
    }
}

// The rows come from rowsForEveryAnswer. unsavedChangesAsk fetches a way of leaving the card and
// an answer from each row.
void TestRegistro::unsavedChangesAsk_data()
{
    rowsForEveryAnswer(
        {"cmdNuovo", "cmdPrimo", "cmdIndietro", "cmdAvanti", "cmdUltimo", "cmdDuplica", "cmdEsci", "window", "list"});
}

// With record 2 shown and its room typed over as 109, every way of leaving the card first asks
// whether to save. Cancel keeps everything, Yes overwrites record 2 before going on, and No goes
// on without writing.
void TestRegistro::unsavedChangesAsk()
{
    QFETCH(QString, way);
    QFETCH(Msg::Answer, answer);
    showSecondOfThree();
    const QByteArray before = m_dir->read(QStringLiteral("Registro.pro"));
    card().txtCamera->setFocus();
    card().txtCamera->selectAll();
    // The room is typed, not set, so the change goes through the same key handling an operator
    // would use.
    QTest::keyClicks(card().txtCamera, QStringLiteral("109"));
    m_msgs->choices << answer;

    // Where each way leaves the card when it goes on.
    QString position;
    if (way == QLatin1String("list")) {
        // Today is the three bookings' arrival day, so the arrivals-today list holds them.
        // Double-clicking its third row (index 2) shows position 3.
        Clock::setFixed(QDateTime(QDate(2024, 8, 10), QTime(9, 0)));
        whenModalOpens([](QWidget *m) {
            auto *l = qobject_cast<TfrmEntratiOggi *>(m);
            if (!l) {
                m->close();
                return;
            }
            QTreeView *view = l->lstRecords;
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                               view->visualRect(view->model()->index(2, 0)).center());
        });
        click(card().cmdEntratiOggi);
        position = QStringLiteral("3");
    } else if (way == QLatin1String("window")) {
        // Closing the window asks the same question as the Exit button.
        card().close();
    } else {
        click(card().findChild<QToolButton *>(way));
        // First and Previous from position 2 both reach 1, and Next and Last both reach 3. New and
        // Duplicate leave the card without a position.
        position = way == QLatin1String("cmdPrimo") || way == QLatin1String("cmdIndietro")  ? QStringLiteral("1")
                   : way == QLatin1String("cmdAvanti") || way == QLatin1String("cmdUltimo") ? QStringLiteral("3")
                                                                                            : QString();
    }

    QVERIFY(!m_msgs->messages.isEmpty());
    QCOMPARE(m_msgs->messages.first().kind, Msg::Kind::YesNoCancel);
    QCOMPARE(m_msgs->messages.first().text, QStringLiteral("Salvare le modifiche alla scheda?"));
    const TVisita second = recordAt(*m_dir, 2);
    if (answer == Msg::Answer::Cancel) {
        // The card stays as it was, changes and all.
        QCOMPARE(m_msgs->count(), 1);
        QVERIFY(card().isVisible());
        QCOMPARE(card().lblPosizione->text(), QStringLiteral("2"));
        QCOMPARE(card().txtCamera->text(), QStringLiteral("109"));
        QCOMPARE(m_dir->read(QStringLiteral("Registro.pro")), before);
        return;
    }
    // Yes stores 109 in record 2; with No, record 2 keeps its original room 102.
    QCOMPARE(second.get(VisitaField::Camera),
             answer == Msg::Answer::Yes ? QStringLiteral("109") : QStringLiteral("102"));
    if (answer == Msg::Answer::Yes)
        QCOMPARE(m_msgs->messages.at(1).text, kOverwritten);
    if (way == QLatin1String("cmdEsci") || way == QLatin1String("window")) {
        QVERIFY(!card().isVisible());
        return;
    }
    QCOMPARE(card().lblPosizione->text(), position);
    // A scroll or the list shows the target record, whose room is "10" followed by its position.
    if (!position.isEmpty())
        QCOMPARE(card().txtCamera->text(), QStringLiteral("10") + position);
    else if (way == QLatin1String("cmdDuplica"))
        QCOMPARE(card().txtCamera->text(), QStringLiteral("109")); // the duplicate starts from the card as shown
    else
        QCOMPARE(card().txtCamera->text(), QString());
}

// A field changed back to its stored value, even with extra spaces, does not count as a change.
// Neither does a card that New has just emptied. A save that is refused after Yes cancels the
// move.
void TestRegistro::unchangedCardAsksNothing()
{
    showSecondOfThree();
    // A field changed and changed back is no change; neither is a card just emptied by New.
    card().txtCamera->setText(QStringLiteral("109"));
    // " 102 " matches the stored 102 once trimmed, so Next moves on without asking.
    card().txtCamera->setText(QStringLiteral(" 102 "));
    click(card().cmdAvanti);
    QCOMPARE(card().lblPosizione->text(), QStringLiteral("3"));
    click(card().cmdNuovo);
    click(card().cmdPrimo);
    QCOMPARE(card().lblPosizione->text(), QStringLiteral("1"));
    QCOMPARE(m_msgs->count(), 0);

    // A save that is refused keeps the card where it is.
    card().txtCognome->clear();
    m_msgs->choices << Msg::Answer::Yes;
    click(card().cmdUltimo);
    // The messages are the question, then the surname warning; no overwrite message follows.
    QCOMPARE(m_msgs->count(), 2);
    QCOMPARE(m_msgs->lastText(),
             QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il cognome del cliente."));
    QCOMPARE(card().lblPosizione->text(), QStringLiteral("1"));
    // Record 1 still holds its original surname.
    QCOMPARE(recordAt(*m_dir, 1).get(VisitaField::Cognome), QStringLiteral("Ospite 1"));
}

// A birth date that does not exist, or that falls after today, is refused on save with the focus
// on the field. Today's date and an empty date are accepted.
void TestRegistro::birthDateCheckedOnSave()
{
    Clock::setFixed(QDateTime(QDate(2026, 12, 11), QTime(9, 0)));
    fillValidCard();
    const QString tail = QStringLiteral("\n\r\n\rPer poter salvare la scheda è necessario indicare una data valida");
    // The two refusals share the second paragraph, but only the nonexistent date adds the format
    // hint before the full stop.
    const QList<QPair<QString, QString>> refused = {
        {QStringLiteral("31/02/2026"), QStringLiteral("Attenzione: la data di nascita 31/02/2026 non esiste.") + tail
                                           + QStringLiteral(" nel formato gg/mm/aaaa.")},
        {QStringLiteral("12/12/2026"),
         QStringLiteral("Attenzione: la data di nascita 12/12/2026 è successiva alla data odierna.") + tail + u'.'},
    };
    for (const auto &[date, text] : refused) {
        m_msgs->clear();
        card().txtDataNasc->setText(date);
        click(card().cmdSalva);
        QCOMPARE(m_msgs->count(), 1);
        QCOMPARE(m_msgs->lastText(), text);
        QCOMPARE(QApplication::focusWidget(), card().txtDataNasc);
        QVERIFY(!QFile::exists(m_dir->file(QStringLiteral("Registro.pro"))));
    }
    // Today and an empty date are saved.
    for (const QString &date : {QStringLiteral("11/12/2026"), QString()}) {
        card().txtDataNasc->setText(date);
        click(card().cmdSalva);
        QCOMPARE(recordAt(*m_dir, 1).get(VisitaField::DataNasc), date);
    }
}

// Days are counted from two dates and padded to two digits. When there is no departure, the typed
// days set it and move it as they change. A departure that the operator types stays fixed, and the
// days follow it instead.
void TestRegistro::nightsFollowTheDates()
{
    auto enter = [](QLineEdit *field, const QString &keys) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, keys);
    };
    QLineEdit *arrival = card().txtDataEnt, *departure = card().txtDataUsc, *days = card().txtGiorni;
    // Both dates: the days are counted, in two digits.
    enter(arrival, QStringLiteral("11122026"));
    enter(departure, QStringLiteral("14/12/2026"));
    card().txtCamera->setFocus();
    QCOMPARE(days->text(), QStringLiteral("03"));
    enter(arrival, QStringLiteral("12/12/2026"));
    card().txtCamera->setFocus();
    QCOMPARE(days->text(), QStringLiteral("02"));

    // An arrival and no departure: the days typed give the departure, and move it while typed.
    card().Clear();
    enter(arrival, QStringLiteral("11/12/2026"));
    enter(days, QStringLiteral("1"));
    // The departure follows the days at once, while they are still being typed: 1 day gives 12/12,
    // and typing 2 more makes 12 days, giving 23/12.
    QCOMPARE(departure->text(), QStringLiteral("12/12/2026"));
    QTest::keyClicks(days, QStringLiteral("2"));
    QCOMPARE(departure->text(), QStringLiteral("23/12/2026"));
    card().txtCamera->setFocus();
    // The arrival moved, the stay keeps its days.
    enter(arrival, QStringLiteral("20/12/2026"));
    card().txtCamera->setFocus();
    QCOMPARE(departure->text(), QStringLiteral("01/01/2027"));
    QCOMPARE(days->text(), QStringLiteral("12"));
    // A departure the operator sets is the operator's: the days follow it.
    enter(departure, QStringLiteral("22/12/2026"));
    card().txtCamera->setFocus();
    QCOMPARE(days->text(), QStringLiteral("02"));
    enter(days, QStringLiteral("5"));
    QCOMPARE(departure->text(), QStringLiteral("22/12/2026"));
    QCOMPARE(m_msgs->count(), 0);
}

// Dates 11/12 to 12/12 count 1 day, but 02 is typed. Yes takes the days from the dates ("01"). No
// keeps 2 days and moves the departure to 11/12 + 2 = 13/12. Cancel saves nothing.
void TestRegistro::nightsThatDisagreeAsk_data()
{
    QTest::addColumn<Msg::Answer>("answer");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("departure");
    QTest::newRow("Sì: the dates") << Msg::Answer::Yes << "01"
                                   << "12/12/2026";
    QTest::newRow("No: the days") << Msg::Answer::No << "02"
                                  << "13/12/2026";
    QTest::newRow("Annulla: no save") << Msg::Answer::Cancel << QString() << QString();
}

// The save asks a three-way question naming both counts, then acts on the answer queued from the
// row.
void TestRegistro::nightsThatDisagreeAsk()
{
    QFETCH(Msg::Answer, answer);
    QFETCH(QString, days);
    QFETCH(QString, departure);
    fillValidCard();
    card().txtDataEnt->setText(QStringLiteral("11/12/2026"));
    card().txtDataUsc->setText(QStringLiteral("12/12/2026"));
    card().txtGiorni->setText(QStringLiteral("02"));
    m_msgs->choices << answer;
    click(card().cmdSalva);
    QCOMPARE(m_msgs->messages.first().kind, Msg::Kind::YesNoCancel);
    QCOMPARE(m_msgs->messages.first().text,
             QStringLiteral("Attenzione: i giorni di permanenza indicati (02) non corrispondono alle date di arrivo "
                            "(11/12/2026) e di partenza (12/12/2026), che ne contano 01.\n\r\n\r"
                            "Sì: i giorni diventano 01.\n\r\n\rNo: la data di partenza diventa 13/12/2026.\n\r\n\r"
                            "Annulla: la scheda non viene salvata."));
    // Cancel leaves the file uncreated and sends the focus to the days, so they can be corrected.
    if (answer == Msg::Answer::Cancel) {
        QCOMPARE(m_msgs->count(), 1);
        QVERIFY(!QFile::exists(m_dir->file(QStringLiteral("Registro.pro"))));
        QCOMPARE(QApplication::focusWidget(), card().txtGiorni);
        return;
    }
    QCOMPARE(m_msgs->lastText(), kAppended);
    const TVisita saved = recordAt(*m_dir, 1);
    QCOMPARE(saved.get(VisitaField::Giorni), days);
    QCOMPARE(saved.get(VisitaField::DataUsc), departure);
}

// Saving a booking whose room and nights overlap another guest's non-cancelled stay asks a yes/no
// question, and answering no writes nothing. The check skips the record being saved, and it skips
// members of the head's family, whether they share the head's room or name the head in another
// room.
void TestRegistro::takenRoomAsks()
{
    // Builds the bytes of one single-day stay, with the room, dates, type code and cancellation
    // given.
    auto stay = [](const QString &surname, const QString &room, const QString &in, const QString &out,
                   const QString &type, bool cancelled = false) {
        TVisita v;
        v.set(VisitaField::Cognome, surname);
        v.set(VisitaField::Nome, QStringLiteral("Mario"));
        v.set(VisitaField::Camera, room);
        v.set(VisitaField::DataEnt, in);
        v.set(VisitaField::DataUsc, out);
        v.set(VisitaField::Giorni, QStringLiteral("01"));
        v.set(VisitaField::CodTipo, type);
        v.setDisdetta(cancelled);
        return bytes(v);
    };
    // 1: Rossi in 101; 2: a cancelled booking of 103; 3: a head of family in 102.
    m_dir->write(QStringLiteral("Registro.pro"),
                 stay(QStringLiteral("Rossi"), QStringLiteral("101"), QStringLiteral("11/12/2026"),
                      QStringLiteral("12/12/2026"), QStringLiteral("16"))
                     + stay(QStringLiteral("Neri"), QStringLiteral("103"), QStringLiteral("01/12/2026"),
                            QStringLiteral("31/12/2026"), QStringLiteral("16"), true)
                     + stay(QStringLiteral("Verdi"), QStringLiteral("102"), QStringLiteral("11/12/2026"),
                            QStringLiteral("12/12/2026"), QStringLiteral("17")));
    const QString question =
        QStringLiteral("La camera 101 è già occupata dal 11/12 al 12/12 da Rossi Mario. Salvare comunque?");
    // Starts a fresh card with the given room and dates. The days are computed from those dates so
    // that the days check never asks, and messages are cleared so that each save is counted alone.
    auto newBooking = [&](const QString &room, const QString &in, const QString &out, const QString &type) {
        click(card().cmdNuovo);
        fillValidCard();
        card().txtCamera->setText(room);
        card().txtDataEnt->setText(in);
        card().txtDataUsc->setText(out);
        card().txtGiorni->setText(QString::number(QDate::fromString(in, QStringLiteral("dd/MM/yyyy"))
                                                      .daysTo(QDate::fromString(out, QStringLiteral("dd/MM/yyyy")))));
        card().txtCodTipo->setText(type);
        m_msgs->clear();
    };

    // No question: the day Rossi leaves, a cancelled booking's room, a cancelled booking over
    // Rossi's night, and a member of the family in its head's room on its head's dates.
    struct Free {
        QString room, in, out, type;
        bool cancelled;
    };
    // A departure day is free for the next arrival (12/12 in 101). A cancelled booking occupies
    // nothing, and neither does a new booking that is itself cancelled. Type 19 in 102 on the type
    // 17 head's dates shares the room. Each of the four is appended.
    for (const Free &f : {Free{QStringLiteral("101"), QStringLiteral("12/12/2026"), QStringLiteral("14/12/2026"),
                               QStringLiteral("16"), false},
                          Free{QStringLiteral("103"), QStringLiteral("10/12/2026"), QStringLiteral("12/12/2026"),
                               QStringLiteral("16"), false},
                          Free{QStringLiteral("101"), QStringLiteral("11/12/2026"), QStringLiteral("12/12/2026"),
                               QStringLiteral("16"), true},
                          Free{QStringLiteral("102"), QStringLiteral("11/12/2026"), QStringLiteral("12/12/2026"),
                               QStringLiteral("19"), false}}) {
        newBooking(f.room, f.in, f.out, f.type);
        card().chkDisdetta->setChecked(f.cancelled);
        click(card().cmdSalva);
        QCOMPARE(m_msgs->count(), 1);
        QCOMPARE(m_msgs->lastText(), kAppended);
    }
    // Another guest over one of Rossi's nights: No writes nothing, Yes saves all the same.
    newBooking(QStringLiteral("101"), QStringLiteral("10/12/2026"), QStringLiteral("13/12/2026"), QStringLiteral("16"));
    // Yes/no questions take their reply from answers; three-way questions take theirs from
    // choices.
    m_msgs->answers << false;
    click(card().cmdSalva);
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Question);
    QCOMPARE(m_msgs->lastText(), question);
    // The three starting records plus the four appended above make seven; the refused booking
    // added none.
    QCOMPARE(m_dir->read(QStringLiteral("Registro.pro")).size(), 7 * TVisita::Size);
    m_msgs->answers << true;
    click(card().cmdSalva);
    QCOMPARE(m_msgs->lastText(), kAppended);
    // Yes appends the booking anyway, as record 8.
    QCOMPARE(card().lblPosizione->text(), QStringLiteral("8"));
    // Saved again, it is weighed against the others, never against itself.
    m_msgs->clear();
    m_msgs->answers << false;
    // Record 8 is now in the register, but it is not weighed against itself, so the question names
    // the stay in record 1 again.
    click(card().cmdSalva);
    QCOMPARE(m_msgs->lastText(), question);

    // A group member is no member of a family: the head's room is taken.
    newBooking(QStringLiteral("102"), QStringLiteral("11/12/2026"), QStringLiteral("12/12/2026"), QStringLiteral("20"));
    m_msgs->answers << false;
    click(card().cmdSalva);
    QCOMPARE(m_msgs->lastText(),
             QStringLiteral("La camera 102 è già occupata dal 11/12 al 12/12 da Verdi Mario. Salvare comunque?"));

    // A family over two rooms: two members in 104 that name their head (card 3) are one party
    // with it, and never take the room from one another.
    for (int member = 0; member < 2; ++member) {
        newBooking(QStringLiteral("104"), QStringLiteral("11/12/2026"), QStringLiteral("12/12/2026"),
                   QStringLiteral("19"));
        // The head's position field names record 3, which ties both members to the head of family
        // stored there.
        card().txtPosCapo->setText(QStringLiteral("3"));
        click(card().cmdSalva);
        QCOMPARE(m_msgs->count(), 1);
        QCOMPARE(m_msgs->lastText(), kAppended);
    }
}

// QTEST_MAIN creates the QApplication and runs every test slot. The moc include is needed because
// the class with Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestRegistro)
#include "tst_registro.moc"
