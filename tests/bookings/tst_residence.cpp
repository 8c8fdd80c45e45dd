// The residence on both cards, kept in the companion files beside the archives: picked from the
// code tables, saved with the card (new, overwritten, appended to an archive whose companion is
// shorter), loaded again, carried by Duplica; the archives' own bytes as they always were; the
// head of a family picked among the day's heads; letters outside Windows-1252 saved as Latin ones.
#include "bookings/Capi.h"
#include "bookings/Registro.h"
#include "guests/Clienti.h"
#include "platform/ListScreen.h"
#include "records/Cliente.h"
#include "records/ClienteExtra.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <cstring>
#include <memory>

// Each slot runs on a fresh program folder built by init, so every archive a slot reads starts
// from what that slot writes itself.
class TestResidence : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void bookingCompanionBytes();
    void guestCardCompanionBytes();
    void duplicateCarriesTheResidence();
    void headPickedAmongTheDaysHeads();
    void lettersOutsideTheCodePageSavedAsLatin();

private:
    // Program folder the cards read and write their archives in; it is recreated before and
    // dropped after every slot.
    std::unique_ptr<TempProgramFolder> m_dir;
    // Records the messages the cards show; headPickedAmongTheDaysHeads checks the text of the last
    // one.
    std::unique_ptr<MessageRecorder> m_msgs;
};

namespace {

namespace V = VisitaField;
namespace VX = VisitaExtraField;

void click(QToolButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

// Picks in the table the button opens: the line holding `key` (after choosing the province
// `sigla` for the municipalities).
void pickIn(QToolButton *button, const QString &sigla, const QString &key)
{
    // The handler is set before the click because the click itself opens the table. With a
    // province given, it is chosen and searched first, so the municipality list holds that
    // province's towns. Then `key` is typed into the find box, and the row the find moves to is
    // double-clicked, which takes that line into the card.
    whenModalOpens([&](QWidget *table) {
        if (!sigla.isEmpty()) {
            auto *prov = table->findChild<QComboBox *>(QStringLiteral("txtProv"));
            prov->setCurrentIndex(prov->findText(sigla));
            QTest::mouseClick(table->findChild<QPushButton *>(QStringLiteral("btnCerca")), Qt::LeftButton);
        }
        auto *trova = table->findChild<QLineEdit *>(QStringLiteral("txtTrova"));
        TestKeys::type(trova, key);
        QTest::mouseClick(table->findChild<QPushButton *>(QStringLiteral("btnTrova")), Qt::LeftButton);
        auto *list = table->findChild<ListScreen *>();
        QTreeView *view = list->lstRecords;
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                           view->visualRect(view->model()->index(list->currentRow(), 0)).center());
    });
    click(button);
}

// Packs one raw booking record as the register stores it: 10 to 12 August 2024, two days, guest
// Anna, not cancelled. It is exactly TVisita::Size bytes, so several can be joined to build a
// register file.
QByteArray booking(const QString &surname, const QString &type = QStringLiteral("16"),
                   const QString &room = QStringLiteral("12"))
{
    TVisita v;
    v.set(V::DataEnt, QStringLiteral("10/08/2024"));
    v.set(V::DataUsc, QStringLiteral("12/08/2024"));
    v.set(V::Giorni, QStringLiteral("02"));
    v.set(V::Camera, room);
    v.set(V::Cognome, surname);
    v.set(V::Nome, QStringLiteral("Anna"));
    v.set(V::CodTipo, type);
    v.setDisdetta(false);
    return QByteArray(v.bytes.data(), TVisita::Size);
}

// Packs one companion record with only the residence fields set; the other bytes stay as a fresh
// TVisitaExtra holds them. The records the card saves are compared against this byte for byte.
QByteArray residence(const QString &state, const QString &stateCode, const QString &town, const QString &townCode,
                     const QString &province)
{
    TVisitaExtra x;
    x.set(VX::StatoRes, state);
    x.set(VX::CodStatoRes, stateCode);
    x.set(VX::ComuneRes, town);
    x.set(VX::CodComuneRes, townCode);
    x.set(VX::ProvRes, province);
    return QByteArray(x.bytes.data(), TVisitaExtra::Size);
}

} // namespace

void TestResidence::init()
{
    m_dir = std::make_unique<TempProgramFolder>();
    m_msgs = std::make_unique<MessageRecorder>();
}

void TestResidence::cleanup()
{
    // The recorder is dropped before the folder, the reverse of the order init builds them in.
    m_msgs.reset();
    m_dir.reset();
}

void TestResidence::bookingCompanionBytes()
{
    // Two bookings written before the companion existed.
    const QByteArray before = booking(QStringLiteral("Primo")) + booking(QStringLiteral("Secondo"));
    // Only the register is written, so no Registro_Extra.pro exists when the card first saves.
    m_dir->write(QStringLiteral("Registro.pro"), before);
    TfrmRegistro card;
    card.show();
    click(card.cmdNuovo);
    card.txtDataEnt->setText(QStringLiteral("10/08/2024"));
    card.txtDataUsc->setText(QStringLiteral("12/08/2024"));
    card.txtGiorni->setText(QStringLiteral("02"));
    card.txtCognome->setText(QStringLiteral("Terzo"));
    card.txtNome->setText(QStringLiteral("Ugo"));
    pickIn(card.impStatoRes, QString(), QStringLiteral("ITALIA"));
    // The municipality table is narrowed to RM before the code is searched, and picking the town
    // also fills in its province, as the checks below show.
    pickIn(card.impComuneRes, QStringLiteral("RM"), QStringLiteral("412058091"));
    QCOMPARE(card.txtStatoRes->text(), QStringLiteral("ITALIA"));
    QCOMPARE(card.txtComuneRes->text(), QStringLiteral("ROMA"));
    QCOMPARE(card.txtProvRes->text(), QStringLiteral("RM"));
    click(card.cmdSalva);
    // Saving a new card appends it, so it lands at position 3 after the two records already there.
    QCOMPARE(card.lblPosizione->text(), QStringLiteral("3"));
    // The register: the two old bookings as they were, the new one as the card packs it.
    const QByteArray reg = m_dir->read(QStringLiteral("Registro.pro"));
    QCOMPARE(reg.left(2 * TVisita::Size), before);
    QCOMPARE(reg.mid(2 * TVisita::Size), QByteArray(card.toRecord().bytes.data(), TVisita::Size));
    // The companion: empty records for the two, then the residence.
    const QByteArray rome = residence(QStringLiteral("ITALIA"), QStringLiteral("100000100"), QStringLiteral("ROMA"),
                                      QStringLiteral("412058091"), QStringLiteral("RM"));
    // The companion is created with two zero records in front, so companion record n still sits
    // beside register record n. The new residence is the third record.
    QCOMPARE(m_dir->read(QStringLiteral("Registro_Extra.pro")), QByteArray(2 * TVisitaExtra::Size, '\0') + rome);

    // Bytes the card does not own (here the portal's fingerprint of a sending) are kept as found
    // when the card is saved again.
    QByteArray extra = m_dir->read(QStringLiteral("Registro_Extra.pro"));
    // One byte inside the third companion record is set to a value residence() does not set, to
    // see whether saving keeps it.
    extra[2 * TVisitaExtra::Size + 235] = '\x55';
    m_dir->write(QStringLiteral("Registro_Extra.pro"), extra);
    // Showing position 3 before the new pick makes the save overwrite that record instead of
    // appending a fourth.
    QVERIFY(card.ShowBookingAt(3));
    QCOMPARE(card.txtComuneRes->text(), QStringLiteral("ROMA"));
    pickIn(card.impComuneRes, QStringLiteral("MI"), QStringLiteral("403015146"));
    click(card.cmdSalva);
    QByteArray milan = residence(QStringLiteral("ITALIA"), QStringLiteral("100000100"), QStringLiteral("MILANO"),
                                 QStringLiteral("403015146"), QStringLiteral("MI"));
    // The expected record carries the same marked byte: only the residence fields change, and the
    // register's two old records are still untouched.
    milan[235] = '\x55';
    QCOMPARE(m_dir->read(QStringLiteral("Registro_Extra.pro")), QByteArray(2 * TVisitaExtra::Size, '\0') + milan);
    QCOMPARE(m_dir->read(QStringLiteral("Registro.pro")).left(2 * TVisita::Size), before);

    // Loaded again on another card: the residence shows; an old booking shows none.
    TfrmRegistro other;
    // A second card that has not saved anything reads the residence back from the companion file.
    QVERIFY(other.ShowBookingAt(3));
    QCOMPARE(other.txtComuneRes->text(), QStringLiteral("MILANO"));
    QCOMPARE(other.txtCodComuneRes->text(), QStringLiteral("403015146"));
    // Booking 1 has an all-zero companion record, which loads as empty residence fields.
    QVERIFY(other.ShowBookingAt(1));
    QCOMPARE(other.txtComuneRes->text(), QString());
    QCOMPARE(other.txtStatoRes->text(), QString());
}

void TestResidence::guestCardCompanionBytes()
{
    // No guest archive exists yet, so the first save creates both files with one record each, at
    // position 1.
    TfrmClienti card;
    card.show();
    card.txtCognome->setText(QStringLiteral("Weber"));
    card.txtNome->setText(QStringLiteral("Lena"));
    // A foreign town is typed; its state comes from the table.
    card.txtComuneRes->setText(QStringLiteral("Monaco di Baviera"));
    pickIn(card.impStatoRes, QString(), QStringLiteral("GERMANIA"));
    click(card.cmdSalva);
    QCOMPARE(card.lblPosizione->text(), QStringLiteral("1"));
    TClienteExtra expected;
    expected.set(ClienteExtraField::StatoRes, QStringLiteral("GERMANIA"));
    expected.set(ClienteExtraField::CodStatoRes, QStringLiteral("100000216"));
    // For a typed foreign town, only the state's name and code differ from a fresh companion
    // record; the town fields stay as a fresh record holds them, because nothing was picked for
    // the town.
    QCOMPARE(m_dir->read(QStringLiteral("Clienti_Extra.pro")), QByteArray(expected.bytes.data(), TClienteExtra::Size));
    QCOMPARE(m_dir->read(QStringLiteral("Clienti.pro")), QByteArray(card.toRecord().bytes.data(), TCliente::Size));
    // An Italian town picked: its code goes beside the card, its name and province into the card.
    pickIn(card.impComuneRes, QStringLiteral("RM"), QStringLiteral("412058091"));
    pickIn(card.impStatoRes, QString(), QStringLiteral("ITALIA"));
    click(card.cmdSalva);
    TCliente saved;
    // Only the first TCliente::Size bytes are decoded, which is where the card's record sits.
    std::memcpy(saved.bytes.data(), m_dir->read(QStringLiteral("Clienti.pro")).constData(), TCliente::Size);
    QCOMPARE(saved.get(ClienteField::ComuneRes), QStringLiteral("ROMA"));
    QCOMPARE(saved.get(ClienteField::ProvRes), QStringLiteral("RM"));
    TClienteExtra savedExtra;
    std::memcpy(savedExtra.bytes.data(), m_dir->read(QStringLiteral("Clienti_Extra.pro")).constData(),
                TClienteExtra::Size);
    QCOMPARE(savedExtra.get(ClienteExtraField::CodComuneRes), QStringLiteral("412058091"));
    QCOMPARE(savedExtra.get(ClienteExtraField::CodStatoRes), QStringLiteral("100000100"));
}

void TestResidence::duplicateCarriesTheResidence()
{
    m_dir->write(QStringLiteral("Registro.pro"), booking(QStringLiteral("Rossi")));
    // The companion record beside the single booking holds a state with no town.
    m_dir->write(QStringLiteral("Registro_Extra.pro"),
                 residence(QStringLiteral("SVIZZERA"), QStringLiteral("100000241"), QString(), QString(), QString()));
    TfrmRegistro card;
    card.show();
    QVERIFY(card.ShowBookingAt(1));
    // Duplica starts a new card from the shown one; with new dates, the save appends it as booking
    // 2.
    click(card.cmdDuplica);
    card.txtDataEnt->setText(QStringLiteral("20/08/2024"));
    card.txtDataUsc->setText(QStringLiteral("22/08/2024"));
    click(card.cmdSalva);
    QCOMPARE(card.lblPosizione->text(), QStringLiteral("2"));
    TVisitaExtra second;
    // The second companion record starts TVisitaExtra::Size bytes in. Its state and code match the
    // first record's, so the residence went with the copy.
    std::memcpy(second.bytes.data(), m_dir->read(QStringLiteral("Registro_Extra.pro")).constData() + TVisitaExtra::Size,
                TVisitaExtra::Size);
    QCOMPARE(second.get(VX::StatoRes), QStringLiteral("SVIZZERA"));
    QCOMPARE(second.get(VX::CodStatoRes), QStringLiteral("100000241"));
}

void TestResidence::headPickedAmongTheDaysHeads()
{
    // Three bookings share one arrival day: Rossi with type 17 in room 12, Bianchi with type 18 in
    // room 20, and Verdi with type 16.
    m_dir->write(QStringLiteral("Registro.pro"),
                 booking(QStringLiteral("Rossi"), QStringLiteral("17"), QStringLiteral("12"))
                     + booking(QStringLiteral("Bianchi"), QStringLiteral("18"), QStringLiteral("20"))
                     + booking(QStringLiteral("Verdi"), QStringLiteral("16")));
    TfrmRegistro card;
    card.show();
    click(card.cmdNuovo);
    // No arrival day yet: nothing to choose from.
    click(card.impCapo);
    // With no arrival date, pressing the button shows a message naming the missing arrival date.
    QVERIFY(m_msgs->lastText().contains(QStringLiteral("data di arrivo")));
    card.txtDataEnt->setText(QStringLiteral("10/08/2024"));
    QStringList offered;
    // Row 1 is Bianchi, the second entry offered; choosing it sets the head's position to
    // Bianchi's record number, 2.
    whenModalOpens([&](QWidget *w) {
        auto *d = qobject_cast<TfrmCapi *>(w);
        QVERIFY(d);
        for (int i = 0; i < d->lstCapi->count(); ++i)
            offered << d->lstCapi->item(i)->text();
        d->lstCapi->setCurrentRow(1);
        QTest::mouseClick(d->btnScegli, Qt::LeftButton);
    });
    click(card.impCapo);
    // Verdi, type 16, is not offered. The list holds the two bookings of types 17 and 18, labelled
    // capofamiglia and capogruppo, each with its room and record number.
    QCOMPARE(offered, (QStringList{"Rossi Anna  -  camera 12  -  capofamiglia (scheda 1)",
                                   "Bianchi Anna  -  camera 20  -  capogruppo (scheda 2)"}));
    QCOMPARE(card.txtPosCapo->text(), QStringLiteral("2"));
    card.txtDataUsc->setText(QStringLiteral("12/08/2024"));
    card.txtGiorni->setText(QStringLiteral("02"));
    card.txtCognome->setText(QStringLiteral("Gialli"));
    card.txtNome->setText(QStringLiteral("Leo"));
    click(card.cmdSalva);
    TVisitaExtra saved;
    // The new booking is the fourth record, so its companion record starts 3 * TVisitaExtra::Size
    // bytes in; PosCapo is saved there as 2.
    std::memcpy(saved.bytes.data(),
                m_dir->read(QStringLiteral("Registro_Extra.pro")).constData() + 3 * TVisitaExtra::Size,
                TVisitaExtra::Size);
    QCOMPARE(saved.get(VX::PosCapo), QStringLiteral("2"));
}

void TestResidence::lettersOutsideTheCodePageSavedAsLatin()
{
    TfrmClienti guest;
    guest.show();
    // Ł and Ş have no place in Windows-1252, so the save writes L and S in their stead.
    TestKeys::type(guest.txtCognome, QStringLiteral("Łukaszewicz"));
    TestKeys::type(guest.txtNome, QStringLiteral("Şahin"));
    click(guest.cmdSalva);
    // The first byte, 11, equals the letter count of Lukaszewicz, and the letters follow it.
    QCOMPARE(m_dir->read(QStringLiteral("Clienti.pro")).mid(0, 12), QByteArray("\x0bLukaszewicz"));
    // The card shows what the archive holds.
    QCOMPARE(guest.txtCognome->text(), QStringLiteral("Lukaszewicz"));
    QCOMPARE(guest.txtNome->text(), QStringLiteral("Sahin"));

    TfrmRegistro card;
    card.show();
    click(card.cmdNuovo);
    card.txtDataEnt->setText(QStringLiteral("10/08/2024"));
    card.txtDataUsc->setText(QStringLiteral("12/08/2024"));
    card.txtGiorni->setText(QStringLiteral("02"));
    // The booking card converts the same way, and its surname field shows the converted text after
    // the save.
    TestKeys::type(card.txtCognome, QStringLiteral("Łukaszewicz"));
    TestKeys::type(card.txtNome, QStringLiteral("Ørjan"));
    click(card.cmdSalva);
    TVisita saved;
    std::memcpy(saved.bytes.data(), m_dir->read(QStringLiteral("Registro.pro")).constData(), TVisita::Size);
    QCOMPARE(saved.get(V::Cognome), QStringLiteral("Lukaszewicz"));
    // A letter Windows-1252 holds stays as it is.
    QCOMPARE(saved.get(V::Nome), QStringLiteral("Ørjan"));
    QCOMPARE(card.txtCognome->text(), QStringLiteral("Lukaszewicz"));
}

QTEST_MAIN(TestResidence)
#include "tst_residence.moc"
