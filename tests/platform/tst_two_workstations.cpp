// One card saved from two workstations in turn (two screens over one program folder): the second
// save is asked before it overwrites what the first one wrote, never a silent loss. A share that
// gives no locks refuses the save with its reason; a stray journal is told once.
#include "base/RecordFile.h"
#include "bookings/Registro.h"
#include "guests/Clienti.h"
#include "records/Cliente.h"
#include "records/Visita.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>

namespace {

// The message each successful save shows; the tests count it after every save.
const QString kOverwritten =
    QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");

// A guest record with only surname and name set, as the raw bytes written to Clienti.pro.
QByteArray guestCard(const QString &surname, const QString &name)
{
    TCliente c;
    c.set(ClienteField::Cognome, surname);
    c.set(ClienteField::Nome, name);
    return QByteArray(c.bytes.data(), TCliente::Size);
}

// A booking with dates, day count and names set and setDisdetta(false), as TVisita::Size raw
// bytes.
QByteArray bookingCard(const QString &surname, const QString &name)
{
    TVisita v;
    v.set(VisitaField::DataEnt, QStringLiteral("10/08/2026"));
    v.set(VisitaField::DataUsc, QStringLiteral("12/08/2026"));
    v.set(VisitaField::Giorni, QStringLiteral("02"));
    v.set(VisitaField::Cognome, surname);
    v.set(VisitaField::Nome, name);
    v.setDisdetta(false);
    return QByteArray(v.bytes.data(), TVisita::Size);
}

} // namespace

class TestTwoWorkstations : public QObject {
    Q_OBJECT
private slots:
    void secondSaveAsks_data();
    void secondSaveAsks();
    void shareWithoutLocksRefusesTheSave_data();
    void shareWithoutLocksRefusesTheSave();
    void strayJournalIsToldOnce();
};

// Every combination of card kind and answer to the question.
void TestTwoWorkstations::secondSaveAsks_data()
{
    QTest::addColumn<bool>("booking");
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("guest card, No reloads") << false << false;
    QTest::newRow("guest card, Yes overwrites") << false << true;
    QTest::newRow("booking card, No reloads") << true << false;
    QTest::newRow("booking card, Yes overwrites") << true << true;
}

void TestTwoWorkstations::secondSaveAsks()
{
    QFETCH(bool, booking);
    QFETCH(bool, overwrite);
    TempProgramFolder dir;
    MessageRecorder msgs;
    const QString file = booking ? QStringLiteral("Registro.pro") : QStringLiteral("Clienti.pro");
    const int size = booking ? TVisita::Size : TCliente::Size;
    // Both files hold fixed-size records, so the same byte arithmetic serves both kinds.
    auto card = [&](const QString &s, const QString &n) { return booking ? bookingCard(s, n) : guestCard(s, n); };
    // Card 1 is Rossi Anna and card 2 is Verdi Ugo, so card 2 starts at byte size.
    dir.write(file, card(QStringLiteral("Rossi"), QStringLiteral("Anna"))
                        + card(QStringLiteral("Verdi"), QStringLiteral("Ugo")));

    // Two workstations, each with card 2 on screen.
    std::unique_ptr<TCardScreen> here, there;
    if (booking) {
        auto *a = new TfrmRegistro, *b = new TfrmRegistro;
        // Both screens load card 2 before either one saves, so each starts from the same bytes.
        a->ShowBookingAt(2), b->ShowBookingAt(2);
        here.reset(a), there.reset(b);
    } else {
        auto *a = new TfrmClienti, *b = new TfrmClienti;
        a->ShowGuestAt(2), b->ShowGuestAt(2);
        here.reset(a), there.reset(b);
    }
    auto name = [](TCardScreen *c) { return c->findChild<QLineEdit *>(QStringLiteral("txtNome")); };
    // The card on screen as a record, built the way the card itself builds it.
    auto onScreen = [booking](TCardScreen *c) {
        if (booking) {
            const TVisita v = static_cast<TfrmRegistro *>(c)->toRecord();
            return QByteArray(v.bytes.data(), TVisita::Size);
        }
        const TCliente g = static_cast<TfrmClienti *>(c)->toRecord();
        return QByteArray(g.bytes.data(), TCliente::Size);
    };
    auto save = [](TCardScreen *c) {
        QTest::mouseClick(c->findChild<QToolButton *>(QStringLiteral("cmdSalva")), Qt::LeftButton);
    };

    // The other workstation saves first: nothing to ask.
    name(there.get())->setText(QStringLiteral("Ugo Maria"));
    save(there.get());
    // A single message, because the first save has no other write to warn about.
    QCOMPARE(msgs.count(), 1);
    QCOMPARE(msgs.lastText(), kOverwritten);
    // mid(size, size) is card 2: with size S, that is bytes S to 2S-1.
    const QByteArray theirs = dir.read(file).mid(size, size);
    QCOMPARE(theirs, onScreen(there.get()));

    // This one saves its own change over it: asked, with the card's number.
    name(here.get())->setText(QStringLiteral("Ugolino"));
    // Queues the answer the recorder gives to the question that comes next.
    msgs.answers = {overwrite};
    save(here.get());
    // Message 0 is the other save's confirmation, so message 1 must be the question.
    QCOMPARE(msgs.messages.at(1).kind, Msg::Kind::Question);
    QVERIFY(msgs.messages.at(1).text.contains(QStringLiteral("scheda n. 2")));
    QVERIFY(msgs.messages.at(1).text.contains(QStringLiteral("altra postazione")));
    const QByteArray onDisk = dir.read(file);
    QCOMPARE(onDisk.size(), 2 * size);
    // Card 1 is left unchanged by both saves.
    QCOMPARE(onDisk.left(size), card(QStringLiteral("Rossi"), QStringLiteral("Anna")));
    if (overwrite) {
        QCOMPARE(msgs.lastText(), kOverwritten);
        QCOMPARE(name(here.get())->text(), QStringLiteral("Ugolino"));
        QVERIFY(onDisk.mid(size) != theirs);
        // What was written is this workstation's card as it stands on its screen.
        QCOMPARE(onDisk.mid(size), onScreen(here.get()));
    } else {
        // Nothing written; the card on screen is the other workstation's.
        QCOMPARE(msgs.count(), 2);
        // Answering No writes nothing and loads the other workstation's card onto this screen, in
        // both the text box and the record.
        QCOMPARE(onDisk.mid(size), theirs);
        QCOMPARE(name(here.get())->text(), QStringLiteral("Ugo Maria"));
        QCOMPARE(onScreen(here.get()), theirs);
    }
    // Saving again with nobody in between asks nothing.
    name(here.get())->setText(QStringLiteral("Ugo Secondo"));
    // Having saved or reloaded, this screen now matches the disk, so the next save must not ask.
    const int before = msgs.count();
    save(here.get());
    QCOMPARE(msgs.count(), before + 1);
    QCOMPARE(msgs.lastText(), kOverwritten);
    QCOMPARE(dir.read(file).mid(size), onScreen(here.get()));
}

namespace {

// Locks are never granted here: unlock requests go to the real fcntl, and every other request
// fails with ENOLCK, as on a share without lock support.
int noLocks(int fd, int cmd, struct flock *lk)
{
    if (lk->l_type == F_UNLCK)
        return ::fcntl(fd, cmd, lk);
    errno = ENOLCK;
    return -1;
}

} // namespace

// Both card kinds, each as a new card and as a changed loaded card.
void TestTwoWorkstations::shareWithoutLocksRefusesTheSave_data()
{
    QTest::addColumn<bool>("booking");
    QTest::addColumn<bool>("newCard");
    QTest::newRow("guest card, new") << false << true;
    QTest::newRow("guest card, changed") << false << false;
    QTest::newRow("booking card, new") << true << true;
    QTest::newRow("booking card, changed") << true << false;
}

void TestTwoWorkstations::shareWithoutLocksRefusesTheSave()
{
    FOLDER_ONLY();
    QFETCH(bool, booking);
    QFETCH(bool, newCard);
    TempProgramFolder dir;
    MessageRecorder msgs;
    const QString file = booking ? QStringLiteral("Registro.pro") : QStringLiteral("Clienti.pro");
    // The file starts with one card, which the refused save must leave intact byte for byte.
    const QByteArray original = booking ? bookingCard(QStringLiteral("Rossi"), QStringLiteral("Anna"))
                                        : guestCard(QStringLiteral("Rossi"), QStringLiteral("Anna"));
    dir.write(file, original);
    std::unique_ptr<TCardScreen> card;
    if (booking) {
        auto *c = new TfrmRegistro;
        c->ShowBookingAt(1);
        card.reset(c);
    } else {
        auto *c = new TfrmClienti;
        c->ShowGuestAt(1);
        card.reset(c);
    }
    // Locking goes through noLocks; the other two seams are left null.
    card->setArchiveSeams(RecordFile::Seams{noLocks, nullptr, nullptr});
    // A new card also gets a surname, and a new booking also gets its dates and days, in addition
    // to the name set in every case.
    if (newCard)
        QTest::mouseClick(card->findChild<QToolButton *>(QStringLiteral("cmdNuovo")), Qt::LeftButton);
    if (newCard)
        card->findChild<QLineEdit *>(QStringLiteral("txtCognome"))->setText(QStringLiteral("Bianchi"));
    card->findChild<QLineEdit *>(QStringLiteral("txtNome"))->setText(QStringLiteral("Ugo"));
    if (booking && newCard) {
        card->findChild<QLineEdit *>(QStringLiteral("txtDataEnt"))->setText(QStringLiteral("10/08/2026"));
        card->findChild<QLineEdit *>(QStringLiteral("txtDataUsc"))->setText(QStringLiteral("12/08/2026"));
        card->findChild<QLineEdit *>(QStringLiteral("txtGiorni"))->setText(QStringLiteral("02"));
    }
    // Drops what loading showed, so only the save's messages are counted.
    msgs.clear();
    QTest::mouseClick(card->findChild<QToolButton *>(QStringLiteral("cmdSalva")), Qt::LeftButton);
    QCOMPARE(msgs.count(), 1);
    QCOMPARE(msgs.lastKind(), Msg::Kind::Error);
    // The error joins the access text and the lock text with "\n\r\n\r".
    QCOMPARE(msgs.lastText(), Msg::accessText() + QStringLiteral("\n\r\n\r") + Msg::lockText());
    QVERIFY(msgs.lastText().contains(QStringLiteral("due postazioni potrebbero sovrascrivere")));
    QCOMPARE(dir.read(file), original);
    // No journal file is left next to the archive after the refusal.
    QVERIFY(!QFile::exists(dir.file(file + QStringLiteral(".jnl"))));
}

void TestTwoWorkstations::strayJournalIsToldOnce()
{
    FOLDER_ONLY();
    TempProgramFolder dir;
    MessageRecorder msgs;
    const QByteArray original = guestCard(QStringLiteral("Rossi"), QStringLiteral("Anna"));
    dir.write(QStringLiteral("Clienti.pro"), original);
    // A journal file is already beside the archive before the card opens it.
    dir.write(QStringLiteral("Clienti.pro.jnl"), QByteArray("LUNJRNL1 from an older save"));
    // Told by the first operation that finds it, here the loading of the card.
    TfrmClienti card;
    card.ShowGuestAt(1);
    // Loading reports it once, as a warning.
    QCOMPARE(msgs.count(), 1);
    QCOMPARE(msgs.lastKind(), Msg::Kind::Warning);
    QVERIFY(msgs.lastText().startsWith(QStringLiteral("Attenzione: accanto all'archivio \"Clienti.pro\"")));
    // The text names a file whose name starts with "Clienti.pro.jnl.scartato-".
    QVERIFY(msgs.lastText().contains(QStringLiteral("Clienti.pro.jnl.scartato-")));
    card.findChild<QLineEdit *>(QStringLiteral("txtNome"))->setText(QStringLiteral("Anna Maria"));
    QTest::mouseClick(card.findChild<QToolButton *>(QStringLiteral("cmdSalva")), Qt::LeftButton);
    // The save adds only its own confirmation; the journal is not reported again.
    QCOMPARE(msgs.count(), 2);
    QCOMPARE(msgs.lastText(), kOverwritten);
    TCliente saved;
    const QByteArray onDisk = dir.read(QStringLiteral("Clienti.pro"));
    QCOMPARE(onDisk.size(), TCliente::Size);
    // The one record on disk is copied into a TCliente to check the saved name.
    std::memcpy(saved.bytes.data(), onDisk.constData(), TCliente::Size);
    QCOMPARE(saved.get(ClienteField::Nome), QStringLiteral("Anna Maria"));
}

QTEST_MAIN(TestTwoWorkstations)
#include "tst_two_workstations.moc"
