// How long the guests' data is kept: a hand-made folder of old and recent guests, bookings and
// invoices anonymised in place (counts first, layouts and invoices untouched, names kept where
// invoices or tax returns need them), old attachments listed and deleted, and the screen that
// asks first and takes a backup before anything is blanked.
#include "base/ArchiveHome.h"
#include "care/Backup.h"
#include "care/Conservazione.h"
#include "care/Retention.h"
#include "compliance/InvoiceRegister.h"
#include "records/Cliente.h"
#include "records/ClienteExtra.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"
#include "server/PgHome.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

// Each slot builds its own TempProgramFolder, and fill writes into it the same hand-made data, so
// the checks can name guests and bookings by their position.
class TestRetention : public QObject {
    Q_OBJECT
private slots:
    // Registers the Qt resource collection named assets before the screen in the last slot is
    // built.
    void initTestCase();
    void periodsRoundTrip();
    void anonymisesOnlyWhatIsPastItsPeriod();
    void oldAttachmentsListedAndDeleted();
    void screenCountsAsksAndBacksUpFirst();
};

namespace {

namespace C = ClienteField;
namespace V = VisitaField;
namespace X = VisitaExtraField;

// The reference day passed to plan, anonymise and oldAttachments; the data in fill is dated
// relative to it: 2024 is two years back, 03/12/2026 is ten days back, and 2014 is twelve years
// back.
const QDate kToday(2026, 12, 13);

// A guest card with every identity and contact field filled, a bill line dated `billDay`.
QByteArray card(const QString &surname, const QString &billDay)
{
    // The card is built through the record's setters, and exactly TCliente::Size bytes are
    // returned, so cards can be concatenated and card n sits at offset (n - 1) * Size.
    TCliente c;
    const QList<QPair<FieldSpec, QString>> fields{{C::Cognome, surname},
                                                  {C::Nome, QStringLiteral("Anna")},
                                                  {C::CodFisc, QStringLiteral("RSSNNA80A41H501X")},
                                                  {C::DataNasc, QStringLiteral("01/01/1980")},
                                                  {C::ComuneNasc, QStringLiteral("ROMA")},
                                                  {C::Cittadinanza, QStringLiteral("ITALIA")},
                                                  {C::Via, QStringLiteral("Via Roma 1")},
                                                  {C::Cap, QStringLiteral("00100")},
                                                  {C::ComuneRes, QStringLiteral("ROMA")},
                                                  {C::NumDoc, QStringLiteral("AX1234567")},
                                                  {C::TipoDoc, QStringLiteral("CARTA DI IDENTITA'")},
                                                  {C::Cellulare, QStringLiteral("3331234567")},
                                                  {C::Email, QStringLiteral("anna@example.org")},
                                                  {C::Carta, QStringLiteral("4111111111111111")},
                                                  {C::Iban, QStringLiteral("IT60X0542811101000000123456")},
                                                  {C::Note, QStringLiteral("cliente abituale")}};
    for (const auto &f : fields)
        c.set(f.first, f.second);
    if (!billDay.isEmpty()) {
        c.set(C::Data(1), billDay);
        c.set(C::Desc(1), QStringLiteral("Pernottamento"));
        c.set(C::Prezzo(1), QStringLiteral("80,00"));
    }
    return QByteArray(c.bytes.data(), TCliente::Size);
}

// A booking with both dates, a room and the cancellation flag set beside the identity fields, so
// the checks can tell what is blanked from what is kept.
QByteArray stay(const QString &surname, const QString &arrival, const QString &departure)
{
    TVisita v;
    const QList<QPair<FieldSpec, QString>> fields{{V::DataEnt, arrival},
                                                  {V::DataUsc, departure},
                                                  {V::Cognome, surname},
                                                  {V::Nome, QStringLiteral("Anna")},
                                                  {V::DataNasc, QStringLiteral("01/01/1980")},
                                                  {V::NumDoc, QStringLiteral("AX1234567")},
                                                  {V::Email, QStringLiteral("anna@example.org")},
                                                  {V::Cellulare, QStringLiteral("3331234567")},
                                                  {V::Disdetta, QStringLiteral("No")},
                                                  {V::Camera, QStringLiteral("5")}};
    for (const auto &f : fields)
        v.set(f.first, f.second);
    return QByteArray(v.bytes.data(), TVisita::Size);
}

// PosCliente holds the card number as text, and is left blank when the number is 0.
QByteArray stayExtra(qint64 guestCard)
{
    TVisitaExtra e;
    e.set(X::StatoRes, QStringLiteral("ITALIA"));
    e.set(X::ComuneRes, QStringLiteral("ROMA"));
    e.set(X::PosCliente, guestCard ? QString::number(guestCard) : QString());
    e.set(X::IdentitaModo, QStringLiteral("P"));
    return QByteArray(e.bytes.data(), TVisitaExtra::Size);
}

// Scheda links the invoice to its card by number as text; anonymising must leave this record and
// its buyer name untouched.
QByteArray invoice(qint64 guestCard, const QString &date)
{
    TFattura f;
    f.set(InvoiceRegisterField::Numero, QStringLiteral("1/2026"));
    f.set(InvoiceRegisterField::Data, date);
    f.set(InvoiceRegisterField::Tipo, QStringLiteral("TD01"));
    f.set(InvoiceRegisterField::Scheda, QString::number(guestCard));
    f.set(InvoiceRegisterField::Acquirente, QStringLiteral("Bianchi Anna"));
    f.set(InvoiceRegisterField::Stato, QStringLiteral("E"));
    return QByteArray(f.bytes.data(), TFattura::Size);
}

// The record is taken by value, and each listed field is written as an empty string through
// TextField, which gives the expected form of a record after anonymising without depending on how
// an empty field is encoded.
QByteArray blanked(QByteArray record, std::initializer_list<FieldSpec> fields)
{
    for (const FieldSpec &f : fields)
        TextField::write(record.data(), f, QString());
    return record;
}

// Guest cards: 1 stayed two years ago (no invoice), 2 two years ago with an invoice of last year,
// 3 ten days ago, 4 twelve years ago, 5 never dated. Bookings: card 1's (two years ago), card 2's,
// card 3's (ten days ago), card 4's (twelve years ago).
void fill(TempProgramFolder &dir)
{
    QDir().mkpath(dir.file(QStringLiteral("Fatture_Elettroniche")));
    QDir().mkpath(dir.file(QStringLiteral("Documenti_Allegati")));
    // Cards 1 to 5 in this order: Rossi, Bianchi, Verdi, Neri and Gialli; only Verdi has a bill
    // line, and Gialli has no booking, which makes it the undated card.
    dir.write(QStringLiteral("Clienti.pro"),
              card(QStringLiteral("Rossi"), QString()) + card(QStringLiteral("Bianchi"), QString())
                  + card(QStringLiteral("Verdi"), QStringLiteral("03/12/2026"))
                  + card(QStringLiteral("Neri"), QString()) + card(QStringLiteral("Gialli"), QString()));
    dir.write(QStringLiteral("Registro.pro"),
              stay(QStringLiteral("Rossi"), QStringLiteral("01/08/2024"), QStringLiteral("05/08/2024"))
                  + stay(QStringLiteral("Bianchi"), QStringLiteral("01/09/2024"), QStringLiteral("03/09/2024"))
                  + stay(QStringLiteral("Verdi"), QStringLiteral("01/12/2026"), QStringLiteral("03/12/2026"))
                  + stay(QStringLiteral("Neri"), QStringLiteral("01/07/2014"), QStringLiteral("04/07/2014")));
    dir.write(QStringLiteral("Registro_Extra.pro"), stayExtra(1) + stayExtra(2) + stayExtra(3) + stayExtra(4));
    // The only invoice belongs to card 2 and is dated last year, well inside the fiscal period.
    dir.write(QStringLiteral("Registro_Fatture.pro"), invoice(2, QStringLiteral("03/09/2025")));
    // An electronic invoice file whose bytes must still be the same after anonymising.
    dir.write(QStringLiteral("Fatture_Elettroniche/IT01234567897_00001.xml"), "<FatturaElettronica/>");
}

} // namespace

void TestRetention::initTestCase() { Q_INIT_RESOURCE(assets); }

void TestRetention::periodsRoundTrip()
{
    TempProgramFolder dir;
    // With no Conservazione.ini yet, reading gives 30, 10, 5 and 0.
    QCOMPARE(Retention::readPeriods(), (Retention::Periods{30, 10, 5, 0}));
    QVERIFY(Retention::writePeriods({45, 10, 5, 7}));
    // The exact bytes matter here: the section name, CRLF line ends and the key order.
    QCOMPARE(dir.read(QStringLiteral("Conservazione.ini")),
             QByteArray("[Conservazione]\r\nDatiIdentitaGiorni=45\r\nDatiFiscaliAnni=10\r\nRicevuteAnni=5\r\n"
                        "AllegatiGiorni=7\r\n"));
    QCOMPARE(Retention::readPeriods(), (Retention::Periods{45, 10, 5, 7}));
}

void TestRetention::anonymisesOnlyWhatIsPastItsPeriod()
{
    TempProgramFolder dir;
    fill(dir);
    // Snapshots of every archive taken before anything runs, to compare against after both the
    // count and the anonymising.
    const QByteArray guests = dir.read(QStringLiteral("Clienti.pro"));
    const QByteArray bookings = dir.read(QStringLiteral("Registro.pro"));
    const QByteArray extras = dir.read(QStringLiteral("Registro_Extra.pro"));
    const QByteArray register_ = dir.read(QStringLiteral("Registro_Fatture.pro"));
    const Retention::Periods p;

    // The count comes first.
    const Retention::Plan plan = Retention::plan(p, kToday);
    QCOMPARE(plan.guests, (QList<qint64>{1, 2, 4}));
    QCOMPARE(plan.bookings, (QList<qint64>{1, 2, 4}));
    QCOMPARE(plan.undatedGuests, 1);
    // Counting changed nothing.
    QCOMPARE(dir.read(QStringLiteral("Clienti.pro")), guests);

    // The counts match the plan's lists, three guests and three bookings.
    const Retention::Outcome done = Retention::anonymise(p, kToday);
    QCOMPARE(done.guests, 3);
    QCOMPARE(done.bookings, 3);

    // Birth, citizenship, document, contact and payment fields, blanked from every card that is
    // past the identity period.
    const auto identity = {
        C::DataNasc,     C::ComuneNasc,      C::CodComuneNasc, C::ProvNasc,   C::StatoNasc, C::CodStatoNasc,
        C::Cittadinanza, C::CodCittadinanza, C::TipoDoc,       C::CodTipoDoc, C::NumDoc,    C::LuogoRil,
        C::CodLuogoRil,  C::DataRil,         C::DataSca,       C::TelCasa,    C::TelUff,    C::Cellulare,
        C::Fax,          C::Email,           C::Carta,         C::ScadeCarta, C::Iban,      C::Intestatario};
    // Name, tax code, residence and VAT fields, kept until the fiscal period (10 years) has passed
    // as well; only Neri, twelve years back, loses them.
    const auto invoiceData = {C::Cognome, C::Nome, C::CodFisc, C::Via, C::Cap, C::ComuneRes, C::ProvRes, C::Iva};
    auto cardAt = [&](const QByteArray &all, int n) { return all.mid((n - 1) * TCliente::Size, TCliente::Size); };
    const QByteArray now = dir.read(QStringLiteral("Clienti.pro"));
    // The size is unchanged: records are blanked in place, never removed, so the card numbers that
    // invoices point at still name the same cards.
    QCOMPARE(now.size(), guests.size());
    // Two years ago, no invoice: identity and contacts gone, names and tax data still within the
    // fiscal period; the bill and the notes stay.
    QCOMPARE(cardAt(now, 1), blanked(cardAt(guests, 1), identity));
    // With an invoice: the same, the invoice's buyer whole.
    QCOMPARE(cardAt(now, 2), blanked(cardAt(guests, 2), identity));
    // Ten days ago, and never dated: untouched.
    QCOMPARE(cardAt(now, 3), cardAt(guests, 3));
    QCOMPARE(cardAt(now, 5), cardAt(guests, 5));
    // Twelve years ago: the names go too.
    QByteArray neri = blanked(cardAt(guests, 4), identity);
    // Neri's expected card gets both blankings applied, one on top of the other.
    neri = blanked(neri, invoiceData);
    QCOMPARE(cardAt(now, 4), neri);

    auto at = [](const QByteArray &all, int size, int n) { return all.mid((n - 1) * size, size); };
    const auto bookingIdentity = {V::Cellulare, V::DataNasc,     V::ComuneNasc,   V::CodComuneNasc,   V::ProvNasc,
                                  V::StatoNasc, V::CodStatoNasc, V::TipoDoc,      V::CodTipoDoc,      V::NumDoc,
                                  V::LuogoRil,  V::CodLuogoRil,  V::Cittadinanza, V::CodCittadinanza, V::Email};
    const QByteArray bookingsNow = dir.read(QStringLiteral("Registro.pro"));
    const QByteArray extrasNow = dir.read(QStringLiteral("Registro_Extra.pro"));
    QCOMPARE(bookingsNow.size(), bookings.size());
    // Booking 1 loses only its identity fields, while its surname and name stay within the fiscal
    // period.
    QCOMPARE(at(bookingsNow, TVisita::Size, 1), blanked(at(bookings, TVisita::Size, 1), bookingIdentity));
    QCOMPARE(at(bookingsNow, TVisita::Size, 3), at(bookings, TVisita::Size, 3));
    // Booking 4, twelve years back, also loses its surname and name, but its dates, room and flag
    // stay.
    QByteArray old = blanked(at(bookings, TVisita::Size, 4), bookingIdentity);
    QCOMPARE(at(bookingsNow, TVisita::Size, 4), blanked(old, {V::Cognome, V::Nome}));
    // The dates, room and flag of every booking stay for the statistics and the registers.
    QCOMPARE(TextField::read(bookingsNow.constData() + 3 * TVisita::Size, V::DataEnt), QStringLiteral("01/07/2014"));
    // Companions: residence kept within the fiscal period, gone after it; the rest as it was.
    QCOMPARE(at(extrasNow, TVisitaExtra::Size, 1), at(extras, TVisitaExtra::Size, 1));
    // Extra 4 loses the whole residence group only because it is past the fiscal period; extra 1,
    // two years back, is unchanged.
    QCOMPARE(at(extrasNow, TVisitaExtra::Size, 4),
             blanked(at(extras, TVisitaExtra::Size, 4),
                     {X::StatoRes, X::CodStatoRes, X::ComuneRes, X::CodComuneRes, X::ProvRes}));
    // The invoices are untouched and still point at their card.
    QCOMPARE(dir.read(QStringLiteral("Registro_Fatture.pro")), register_);
    QCOMPARE(dir.read(QStringLiteral("Fatture_Elettroniche/IT01234567897_00001.xml")),
             QByteArray("<FatturaElettronica/>"));
    // Invoice lookup by the card number "2" still finds the one invoice after anonymising.
    QCOMPARE(
        InvoiceRegister::standingInvoicesOf(QStringLiteral("2"), InvoiceRegister::read(InvoiceRegister::path())).size(),
        1);
    // Done once: nothing left to do.
    const Retention::Plan again = Retention::plan(p, kToday);
    // Fields that are already blank no longer count, so a second plan finds nothing left to do.
    QVERIFY(again.guests.isEmpty() && again.bookings.isEmpty());
    // No Clienti.pro.jnl file is left beside the archive once the run has finished.
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("Clienti.pro.jnl"))));
}

void TestRetention::oldAttachmentsListedAndDeleted()
{
    TempProgramFolder dir;
    fill(dir);
    // The cards from fill are edited as bytes and written back, so attachments can be added
    // without changing anything else in them.
    QByteArray guests = dir.read(QStringLiteral("Clienti.pro"));
    // Card 1 (two years ago) has a scan and a name that leaves the folder; card 3 (ten days ago)
    // has one too.
    TextField::write(guests.data(), C::File(1), QStringLiteral("doc_rossi.jpg"));
    TextField::write(guests.data(), C::DescFile(1), QStringLiteral("Carta d'identità"));
    // A second attachment on card 1 whose name leads out of Documenti_Allegati; it is listed as
    // old but must not be deleted, and Struttura.ini must survive.
    TextField::write(guests.data(), C::File(2), QStringLiteral("../Struttura.ini"));
    // Offset 2 * Size is card 3, Verdi, who left ten days back.
    TextField::write(guests.data() + 2 * TCliente::Size, C::File(1), QStringLiteral("doc_verdi.jpg"));
    dir.write(QStringLiteral("Clienti.pro"), guests);
    dir.write(QStringLiteral("Documenti_Allegati/doc_rossi.jpg"), "scan");
    dir.write(QStringLiteral("Documenti_Allegati/doc_verdi.jpg"), "scan");
    dir.write(QStringLiteral("Struttura.ini"), "[Struttura]\r\n");

    // Left at the departure by default; Verdi left ten days ago.
    QCOMPARE(Retention::oldAttachments(Retention::Periods{}, kToday).size(), 3);
    // With 5 attachment days, Verdi's departure ten days back is past the period, so all three
    // attachments are old.
    QCOMPARE(Retention::oldAttachments(Retention::Periods{30, 10, 5, 5}, kToday).size(), 3);
    // With 30 days Verdi's attachment is still within the period, which leaves Rossi's two.
    const QList<Retention::Attachment> old = Retention::oldAttachments(Retention::Periods{30, 10, 5, 30}, kToday);
    QCOMPARE(old.size(), 2);
    QCOMPARE(old[0].file, QStringLiteral("doc_rossi.jpg"));
    QCOMPARE(old[0].description, QStringLiteral("Carta d'identità"));
    // The guest is shown as surname then name, taken from the card.
    QCOMPARE(old[0].guest, QStringLiteral("Rossi Anna"));

    // The list returned holds the names it did not delete, here only the one that leads outside
    // the folder.
    QCOMPARE(Retention::deleteAttachments(old), QStringList{QStringLiteral("../Struttura.ini")});
    QVERIFY(!dir.exists(QStringLiteral("Documenti_Allegati/doc_rossi.jpg")));
    QVERIFY(dir.exists(QStringLiteral("Documenti_Allegati/doc_verdi.jpg")));
    QCOMPARE(dir.read(QStringLiteral("Struttura.ini")), QByteArray("[Struttura]\r\n"));
    const QByteArray now = dir.read(QStringLiteral("Clienti.pro"));
    QVERIFY(TextField::read(now.constData(), C::File(1)).isEmpty());
    QVERIFY(TextField::read(now.constData(), C::DescFile(1)).isEmpty());
    QCOMPARE(TextField::read(now.constData(), C::File(2)), QStringLiteral("../Struttura.ini"));
}

void TestRetention::screenCountsAsksAndBacksUpFirst()
{
    TempProgramFolder dir;
    fill(dir);
    QTemporaryDir target;
    MessageRecorder messages;
    // The fixed clock gives the backup taken before anonymising a predictable time, and the screen
    // is given kToday so its counts match the plan above.
    Clock::setFixed(QDateTime(kToday, QTime(10, 0)));
    TfrmConservazione s(nullptr, kToday);
    s.show();
    QCOMPARE(s.spnDatiIdentita->value(), 30);
    // The label shows the plan's counts as soon as the screen opens, before any click.
    QVERIFY2(s.lblConteggio->text().startsWith(QStringLiteral(
                 "Oltre il periodo: 3 schede di clienti e 3 prenotazioni con dati d'identità o recapiti.")),
             qPrintable(s.lblConteggio->text()));
    const QByteArray before = dir.read(QStringLiteral("Clienti.pro"));
    // No backup folder: nothing is blanked.
    QTest::mouseClick(s.btnAnonimizza, Qt::LeftButton);
    // Without a backup folder the button warns and blanks nothing, because a backup must come
    // first.
    QCOMPARE(messages.lastKind(), Msg::Kind::Warning);
    QCOMPARE(dir.read(QStringLiteral("Clienti.pro")), before);
    // Only the folder is set; the other settings keep their default-constructed values.
    Backup::Settings b;
    b.folder = target.path();
    QVERIFY(Backup::writeSettings(b));
    // Asked with the counts; No changes nothing.
    messages.answers = {false};
    QTest::mouseClick(s.btnAnonimizza, Qt::LeftButton);
    QCOMPARE(messages.lastKind(), Msg::Kind::Question);
    QVERIFY(messages.lastText().startsWith(
        QStringLiteral("Cancellare i dati d'identità e i recapiti di 3 schede di clienti e 3 prenotazioni?")));
    QCOMPARE(dir.read(QStringLiteral("Clienti.pro")), before);
    // Answering No leaves both the archives and the backup folder untouched.
    QVERIFY(Backup::listIn(target.path()).isEmpty());
    // Yes: a backup of the state before, then the blanks.
    messages.answers = {true};
    // Answering Yes first writes one backup of the state before, then blanks the data, and then
    // reports the counts.
    QTest::mouseClick(s.btnAnonimizza, Qt::LeftButton);
    QCOMPARE(messages.lastText(), QStringLiteral("Anonimizzate 3 schede di clienti e 3 prenotazioni."));
    const QStringList copies = Backup::listIn(target.path());
    QCOMPARE(copies.size(), 1);
    QVERIFY(dir.read(QStringLiteral("Clienti.pro")) != before);
    {
        // Restored into a program of its own, in the same home.
        TempProgramFolder restored;
        // The restore goes into the program folder now in force, which is the new `restored`
        // folder, as reading `before` back from it shows.
        QVERIFY(Backup::restore(target.filePath(copies.first()), QDateTime(kToday, QTime(11, 0))).ok);
        QCOMPARE(restored.read(QStringLiteral("Clienti.pro")), before);
    }
    // The program folder and archive home are pointed back at `dir`, so the screen's recount reads
    // the anonymised data.
    ProgramFolder::setForTests(dir.path());
    ArchiveHome::install(dir.server());
    // The label has been recounted after the anonymising, and now finds nothing past the period.
    QVERIFY(
        s.lblConteggio->text().startsWith(QStringLiteral("Oltre il periodo: 0 schede di clienti e 0 prenotazioni")));
    // This class has no cleanup slot, so the fixed clock is reset here at the end of the slot.
    Clock::reset();
}

QTEST_MAIN(TestRetention)
#include "tst_retention.moc"
