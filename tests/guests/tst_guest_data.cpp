// The guest's data on request: from the guest card, one JSON file and one PDF of every place the
// program holds the guest: the card and its companion, the bill, the bookings imported from the
// card or made out to the same person, the invoices, the attached files and the guest's folder.
#include "compliance/InvoiceRegister.h"
#include "guests/Clienti.h"
#include "guests/GuestData.h"
#include "records/Cliente.h"
#include "records/ClienteExtra.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"
#include "support/PdfText.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>
#include <QToolButton>

// Each test builds its own temporary program folder with fill, so the tests share no archive state
// and can run in any order.
class TestGuestData : public QObject {
    Q_OBJECT
private slots:
    // QTest runs this before the other slots, so the assets resource is registered before any card
    // or PDF is produced.
    void initTestCase();
    void everyPlaceTheGuestAppears();
    void guestCardWritesBothFiles();
};

namespace {

namespace C = ClienteField;
namespace V = VisitaField;
namespace X = VisitaExtraField;

// Card 1 someone else, card 2 Anna Bianchi (with a bill, a buyer's PEC, an attachment and a file
// in her folder). Bookings: 1 imported from card 2, 2 made out to her name and birth date, 3 the
// same name with another birth date, 4 someone else. Invoice 1 of card 2, invoice 2 of card 1.
void fill(TempProgramFolder &dir)
{
    // The other guest is written first so that Anna is card 2. Positions are 1-based, as
    // collect(2), Cliente_2 and Dati_cliente_2 all show.
    TCliente other, anna;
    other.set(C::Cognome, QStringLiteral("Rossi"));
    anna.set(C::Cognome, QStringLiteral("Bianchi"));
    anna.set(C::Nome, QStringLiteral("Anna"));
    anna.set(C::DataNasc, QStringLiteral("01/01/1980"));
    anna.set(C::CodFisc, QStringLiteral("BNCNNA80A41H501U"));
    anna.set(C::Email, QStringLiteral("anna@example.org"));
    anna.set(C::NumDoc, QStringLiteral("AX1234567"));
    // These three fields make one bill line, which the test expects back as a one-element "Conto"
    // array.
    anna.set(C::Data(1), QStringLiteral("03/12/2026"));
    anna.set(C::Desc(1), QStringLiteral("Pernottamento"));
    anna.set(C::Prezzo(1), QStringLiteral("80,00"));
    // The attachment is named here and also written under Documenti_Allegati below, so collect
    // reports it with "Presente" true.
    anna.set(C::File(1), QStringLiteral("doc_bianchi.jpg"));
    anna.set(C::DescFile(1), QStringLiteral("Carta d'identità"));
    TClienteExtra annaExtra;
    annaExtra.set(ClienteExtraField::Pec, QStringLiteral("anna@pec.example.org"));
    dir.write(QStringLiteral("Clienti.pro"),
              QByteArray(other.bytes.data(), TCliente::Size) + QByteArray(anna.bytes.data(), TCliente::Size));
    // The extra file runs record by record beside Clienti.pro: an all-zero record for card 1, then
    // Anna's PEC as record 2.
    dir.write(QStringLiteral("Clienti_Extra.pro"),
              QByteArray(TClienteExtra::Size, '\0') + QByteArray(annaExtra.bytes.data(), TClienteExtra::Size));
    // Every booking has first name Anna and the same entry date. Only surname, birth date and room
    // vary, so those decide the matching.
    auto booking = [](const QString &surname, const QString &birth, const QString &room) {
        TVisita v;
        v.set(V::Cognome, surname);
        v.set(V::Nome, QStringLiteral("Anna"));
        v.set(V::DataNasc, birth);
        v.set(V::Camera, room);
        v.set(V::DataEnt, QStringLiteral("01/12/2026"));
        return QByteArray(v.bytes.data(), TVisita::Size);
    };
    // Booking 1 has an upper-case surname and no birth date, yet it is expected because the extra
    // record ties it to card 2. Booking 3 is left out for its other birth date, and booking 4 for
    // its surname.
    dir.write(QStringLiteral("Registro.pro"),
              booking(QStringLiteral("BIANCHI"), QString(), QStringLiteral("101"))
                  + booking(QStringLiteral("Bianchi"), QStringLiteral("01/01/1980"), QStringLiteral("102"))
                  + booking(QStringLiteral("Bianchi"), QStringLiteral("02/02/1990"), QStringLiteral("103"))
                  + booking(QStringLiteral("Verdi"), QString(), QStringLiteral("104")));
    // Registro_Extra holds a single record, for booking 1. PosCliente "2" links it to Anna's card,
    // and IdentitaModo reappears in that booking's JSON.
    TVisitaExtra imported;
    imported.set(X::PosCliente, QStringLiteral("2"));
    imported.set(X::IdentitaModo, QStringLiteral("P"));
    dir.write(QStringLiteral("Registro_Extra.pro"), QByteArray(imported.bytes.data(), TVisitaExtra::Size));
    // Both invoices name the buyer "Bianchi Anna", so only Scheda decides which one belongs to the
    // guest. NomeFile takes the first character of the number, e.g. "1/2026" gives
    // IT01234567897_00001.xml.
    auto invoice = [](const QString &number, const QString &card) {
        TFattura f;
        f.set(InvoiceRegisterField::Numero, number);
        f.set(InvoiceRegisterField::Data, QStringLiteral("03/12/2026"));
        f.set(InvoiceRegisterField::Tipo, QStringLiteral("TD01"));
        f.set(InvoiceRegisterField::Scheda, card);
        f.set(InvoiceRegisterField::Acquirente, QStringLiteral("Bianchi Anna"));
        f.set(InvoiceRegisterField::NomeFile, QStringLiteral("IT01234567897_0000%1.xml").arg(number.left(1)));
        return QByteArray(f.bytes.data(), TFattura::Size);
    };
    dir.write(QStringLiteral("Registro_Fatture.pro"), invoice(QStringLiteral("1/2026"), QStringLiteral("2"))
                                                          + invoice(QStringLiteral("2/2026"), QStringLiteral("1")));
    // Cliente_2 is the guest's own folder for card 2. Its file is expected second in the "file"
    // array, after the attachment.
    QDir().mkpath(dir.file(QStringLiteral("Documenti_Allegati")));
    QDir().mkpath(dir.file(QStringLiteral("Cliente_2")));
    dir.write(QStringLiteral("Documenti_Allegati/doc_bianchi.jpg"), "scan");
    dir.write(QStringLiteral("Cliente_2/preventivo.pdf"), "%PDF");
}

} // namespace

void TestGuestData::initTestCase() { Q_INIT_RESOURCE(assets); }

void TestGuestData::everyPlaceTheGuestAppears()
{
    TempProgramFolder dir;
    fill(dir);
    // A fixed moment keeps this call independent of the clock. The later call with position 3 uses
    // the current time because only its exception is checked.
    const GuestData::Collected c = GuestData::collect(2, QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    QCOMPARE(c.name, QStringLiteral("Bianchi Anna"));
    const QJsonObject card = c.json.value(QStringLiteral("schedaCliente")).toObject();
    QCOMPARE(card.value(QStringLiteral("CodFisc")).toString(), QStringLiteral("BNCNNA80A41H501U"));
    QCOMPARE(card.value(QStringLiteral("NumDoc")).toString(), QStringLiteral("AX1234567"));
    QCOMPARE(card.value(QStringLiteral("Pec")).toString(), QStringLiteral("anna@pec.example.org"));
    // One bill line yields one "Conto" entry.
    QCOMPARE(card.value(QStringLiteral("Conto")).toArray().size(), 1);
    // Only what is set is listed.
    QVERIFY(!card.contains(QStringLiteral("Iban")));
    // Positions come out in archive order, 1 then 2, so the imported booking is listed first.
    const QJsonArray bookings = c.json.value(QStringLiteral("prenotazioni")).toArray();
    QList<qint64> positions;
    for (const QJsonValue &b : bookings)
        positions << b.toObject().value(QStringLiteral("posizione")).toInteger();
    QCOMPARE(positions, (QList<qint64>{1, 2}));
    // Only the imported booking carries the import flag and the fields of its extra record.
    QCOMPARE(bookings[0].toObject().value(QStringLiteral("importataDallaScheda")).toBool(), true);
    QCOMPARE(bookings[0].toObject().value(QStringLiteral("IdentitaModo")).toString(), QStringLiteral("P"));
    QCOMPARE(bookings[1].toObject().value(QStringLiteral("Camera")).toString(), QStringLiteral("102"));
    const QJsonArray invoices = c.json.value(QStringLiteral("fatture")).toArray();
    QCOMPARE(invoices.size(), 1);
    QCOMPARE(invoices[0].toObject().value(QStringLiteral("Numero")).toString(), QStringLiteral("1/2026"));
    // The attachment path is relative to the program folder and includes Documenti_Allegati.
    const QJsonArray files = c.json.value(QStringLiteral("file")).toArray();
    QCOMPARE(files.size(), 2);
    QCOMPARE(files[0].toObject().value(QStringLiteral("File")).toString(),
             QStringLiteral("Documenti_Allegati/doc_bianchi.jpg"));
    QCOMPARE(files[0].toObject().value(QStringLiteral("Presente")).toBool(), true);
    QCOMPARE(files[1].toObject().value(QStringLiteral("File")).toString(), QStringLiteral("Cliente_2/preventivo.pdf"));
    // A position the archive does not have is refused.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, GuestData::collect(3, QDateTime::currentDateTime()));
}

void TestGuestData::guestCardWritesBothFiles()
{
    TempProgramFolder dir;
    fill(dir);
    // The two recorders capture the form's message boxes and shell launches, so the test can read
    // what would have been shown or opened.
    MessageRecorder messages;
    ShellRecorder shell;
    TfrmClienti card;
    card.show();
    // The card must be loaded before the button is clicked, since the export works on the guest
    // currently shown.
    QVERIFY(card.ShowGuestAt(2));
    QCOMPARE(card.cmdDatiCliente->objectName(), QStringLiteral("cmdDatiCliente"));
    // The one queued answer is false, and the test then expects no shell target, i.e. nothing is
    // opened after writing.
    messages.answers = {false};
    // The output names carry the card position: card 2 gives Dati_cliente_2.pdf and
    // Dati_cliente_2.json.
    const QString pdf = dir.file(QStringLiteral("Dati_cliente_2.pdf"));
    // The PDF is read right after the click, so the click must finish writing both files before it
    // returns.
    QTest::mouseClick(card.cmdDatiCliente, Qt::LeftButton);
    const QString text = pdfText(pdf);
    QVERIFY2(messages.lastText().startsWith(QStringLiteral("I dati conservati del cliente sono stati scritti nella "
                                                           "cartella del programma: Dati_cliente_2.json, "
                                                           "Dati_cliente_2.pdf.")),
             qPrintable(messages.lastText()));
    QVERIFY(shell.targets.isEmpty());
    // The PDF text is searched for one value from each section: name, card, booking, invoice,
    // attachment and folder file.
    for (const QString &needle :
         {QStringLiteral("Bianchi Anna"), QStringLiteral("BNCNNA80A41H501U"), QStringLiteral("Prenotazione n. 2"),
          QStringLiteral("1/2026"), QStringLiteral("doc_bianchi.jpg"), QStringLiteral("preventivo.pdf")})
        QVERIFY2(text.contains(needle), qPrintable(needle));
    // Personal data: neither file is readable by other users of the machine.
    for (const QString &name : {QStringLiteral("Dati_cliente_2.json"), QStringLiteral("Dati_cliente_2.pdf")})
        QCOMPARE(QFileInfo(dir.file(name)).permissions() & (QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
    // The JSON written by the form carries the card position as "scheda" and the same two bookings
    // that collect found.
    const QJsonDocument json = QJsonDocument::fromJson(dir.read(QStringLiteral("Dati_cliente_2.json")));
    QCOMPARE(json.object().value(QStringLiteral("scheda")).toInteger(), 2);
    QCOMPARE(json.object().value(QStringLiteral("prenotazioni")).toArray().size(), 2);
}

QTEST_MAIN(TestGuestData)
#include "tst_guest_data.moc"
