/*
 * Gathers everything held about one guest card into a JSON object and a parallel list of printable
 * lines, then writes both to disk. collect reads the card with its companion record, then scans
 * the booking register for bookings imported from the card or made out to the same person, then
 * reads the invoice register entries for the card, and finally lists the attachments and the
 * guest's folder. The four field tables pair an output name with a field spec, and fieldsOf turns
 * each table into JSON keys and "Name: value" lines in a single pass. write takes what collect
 * returned and saves it as a JSON file and a PDF, stopping at the first failure.
 */
#include "guests/GuestData.h"

#include "base/ArchiveHome.h"
#include "base/RecordFile.h"
#include "base/SafeFile.h"
#include "compliance/InvoiceRegister.h"
#include "guests/Allegati.h"
#include "output/ListReport.h"
#include "records/Cliente.h"
#include "records/ClienteExtra.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>
#include <utility>
#include <vector>

namespace GuestData {

namespace {

using Named = std::vector<std::pair<const char *, FieldSpec>>;

namespace C = ClienteField;
namespace CX = ClienteExtraField;
namespace V = VisitaField;
namespace X = VisitaExtraField;

// Pairs the output name of each guest card field with its spec; the list order sets the order of
// the printed lines. The static is built once, on the first call.
const Named &guestFields()
{
    static const Named fields = [] {
        Named f{{"Cognome", C::Cognome},
                {"Nome", C::Nome},
                {"Sesso", C::Sesso},
                {"CodFisc", C::CodFisc},
                {"Tipo", C::Tipo},
                {"DataNasc", C::DataNasc},
                {"ComuneNasc", C::ComuneNasc},
                {"CodComuneNasc", C::CodComuneNasc},
                {"ProvNasc", C::ProvNasc},
                {"StatoNasc", C::StatoNasc},
                {"CodStatoNasc", C::CodStatoNasc},
                {"Cittadinanza", C::Cittadinanza},
                {"CodCittadinanza", C::CodCittadinanza},
                {"Via", C::Via},
                {"Cap", C::Cap},
                {"ComuneRes", C::ComuneRes},
                {"ProvRes", C::ProvRes},
                {"Iva", C::Iva},
                {"TipoDoc", C::TipoDoc},
                {"CodTipoDoc", C::CodTipoDoc},
                {"NumDoc", C::NumDoc},
                {"LuogoRil", C::LuogoRil},
                {"CodLuogoRil", C::CodLuogoRil},
                {"DataRil", C::DataRil},
                {"DataSca", C::DataSca},
                {"TelCasa", C::TelCasa},
                {"TelUff", C::TelUff},
                {"Cellulare", C::Cellulare},
                {"Fax", C::Fax},
                {"Email", C::Email},
                {"Carta", C::Carta},
                {"ScadeCarta", C::ScadeCarta},
                {"Iban", C::Iban},
                {"Intestatario", C::Intestatario},
                {"Tariffa", C::Tariffa},
                {"Tipologia", C::Tipologia},
                {"Formula", C::Formula},
                {"Supplementi", C::Supplementi},
                {"Servizi", C::Servizi},
                {"Note", C::Note},
                {"Questioni", C::Questioni},
                {"Acconto", C::Acconto},
                {"Segnala", C::Segnala}};
        return f;
    }();
    return fields;
}

// Fields of the card's companion record. collect renames StatoRes to StatoResidenza when it merges
// these into the card object.
const Named &guestExtraFields()
{
    static const Named fields{{"StatoRes", CX::StatoRes},
                              {"CodStatoRes", CX::CodStatoRes},
                              {"CodComuneRes", CX::CodComuneRes},
                              {"Denominazione", CX::Denominazione},
                              {"IdPaese", CX::IdPaese},
                              {"IdCodice", CX::IdCodice},
                              {"CodiceDestinatario", CX::CodiceDestinatario},
                              {"Pec", CX::Pec},
                              {"ModalitaPagamento", CX::ModalitaPagamento}};
    return fields;
}

// Fields printed and exported for each matching booking in the register.
const Named &bookingFields()
{
    static const Named fields{{"DataEnt", V::DataEnt},
                              {"OraEnt", V::OraEnt},
                              {"Camera", V::Camera},
                              {"Adulti", V::Adulti},
                              {"Bambini", V::Bambini},
                              {"Giorni", V::Giorni},
                              {"Cellulare", V::Cellulare},
                              {"Cognome", V::Cognome},
                              {"Nome", V::Nome},
                              {"Tipo", V::Tipo},
                              {"Sesso", V::Sesso},
                              {"DataNasc", V::DataNasc},
                              {"ComuneNasc", V::ComuneNasc},
                              {"CodComuneNasc", V::CodComuneNasc},
                              {"ProvNasc", V::ProvNasc},
                              {"StatoNasc", V::StatoNasc},
                              {"CodStatoNasc", V::CodStatoNasc},
                              {"TipoDoc", V::TipoDoc},
                              {"CodTipoDoc", V::CodTipoDoc},
                              {"NumDoc", V::NumDoc},
                              {"LuogoRil", V::LuogoRil},
                              {"CodLuogoRil", V::CodLuogoRil},
                              {"Cittadinanza", V::Cittadinanza},
                              {"CodCittadinanza", V::CodCittadinanza},
                              {"Email", V::Email},
                              {"DataUsc", V::DataUsc},
                              {"OraUsc", V::OraUsc},
                              {"Tariffa", V::Tariffa},
                              {"Supplementi", V::Supplementi},
                              {"Disdetta", V::Disdetta}};
    return fields;
}

// Fields of the booking's companion record: residence, tourist tax exemption and collection,
// identity check and sending outcome. StatoRes is renamed here too.
const Named &bookingExtraFields()
{
    static const Named fields{{"StatoRes", X::StatoRes},
                              {"ComuneRes", X::ComuneRes},
                              {"ProvRes", X::ProvRes},
                              {"EsenzioneImposta", X::EsenzioneImposta},
                              {"RiscossioneImposta", X::RiscossioneImposta},
                              {"ImportoRiscosso", X::ImportoRiscosso},
                              {"DataRiscossione", X::DataRiscossione},
                              {"IdentitaModo", X::IdentitaModo},
                              {"IdentitaOperatore", X::IdentitaOperatore},
                              {"IdentitaQuando", X::IdentitaQuando},
                              {"InvioEsito", X::InvioEsito},
                              {"InvioQuando", X::InvioQuando}};
    return fields;
}

// The fields that hold something, by name; the lines "Name: value" for the print.
QJsonObject fieldsOf(const char *record, const Named &fields, QStringList &lines, const QString &indent)
{
    // Values are trimmed, and empty ones are left out of both the JSON and the print. A field
    // holding "  AB " becomes the key "AB" in the object and the line indent + "Name: AB".
    QJsonObject o;
    for (const auto &[name, field] : fields) {
        const QString value = TextField::read(record, field).trimmed();
        if (value.isEmpty())
            continue;
        o.insert(QString::fromLatin1(name), value);
        lines << indent + QString::fromLatin1(name) + QStringLiteral(": ") + value;
    }
    return o;
}

// Makes the name comparison ignore case and surrounding spaces: " ab" and "AB " both fold to "AB".
QString folded(const QString &s) { return s.trimmed().toUpper(); }

} // namespace

// Card numbers are 1-based positions in the guest archive. Any card outside 1..count throws
// std::out_of_range before anything is collected.
Collected collect(qint64 card, const QDateTime &now)
{
    Collected out;
    // The archive is opened with its companion, so read and readCompanion take the same position
    // for the card.
    RecordFile guests(clientiPath(), TCliente::Size, clientiExtraPath(), TClienteExtra::Size);
    guests.openForReading();
    if (card < 1 || card > guests.count())
        throw std::out_of_range("card");
    TCliente g;
    TClienteExtra gx;
    guests.read(card, g.bytes.data());
    guests.readCompanion(card, gx.bytes.data());
    // The guest archive is closed here; the rest of collect works from the copies in g and gx.
    guests.close();
    const QString surname = g.get(C::Cognome).trimmed(), name = g.get(C::Nome).trimmed();
    const QString birth = g.get(C::DataNasc).trimmed();
    // Trimming again drops the joining space when one part is empty: an empty surname and a name
    // "X" give " X", then "X".
    out.name = (surname + u' ' + name).trimmed();

    QStringList &lines = out.lines;
    lines << QStringLiteral("Dati conservati di %1 (scheda cliente n. %2), al %3")
                 .arg(out.name, QString::number(card), now.toString(QStringLiteral("dd/MM/yyyy HH:mm")))
          << QString() << QStringLiteral("SCHEDA DEL CLIENTE (Clienti.pro e Clienti_Extra.pro)");
    QJsonObject guestCard = fieldsOf(g.bytes.data(), guestFields(), lines, QStringLiteral("  "));
    const QJsonObject extra = fieldsOf(gx.bytes.data(), guestExtraFields(), lines, QStringLiteral("  "));
    // The companion's fields are merged into the same card object, so the JSON holds one flat
    // card.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        guestCard.insert(it.key() == QLatin1String("StatoRes") ? QStringLiteral("StatoResidenza") : it.key(),
                         it.value());
    QJsonArray bill;
    lines << QStringLiteral("  Conto:");
    // The card holds 30 bill rows. A row is kept when any of its date, description or price is
    // filled. The row's VAT comes from the companion's Iva(n) and goes only into the JSON, not
    // into the printed line.
    for (int n = 1; n <= 30; ++n) {
        const QString date = g.get(C::Data(n)).trimmed(), desc = g.get(C::Desc(n)).trimmed(),
                      price = g.get(C::Prezzo(n)).trimmed();
        if (date.isEmpty() && desc.isEmpty() && price.isEmpty())
            continue;
        bill.append(QJsonObject{{QStringLiteral("Data"), date},
                                {QStringLiteral("Descrizione"), desc},
                                {QStringLiteral("Importo"), price},
                                {QStringLiteral("Iva"), gx.get(CX::Iva(n)).trimmed()}});
        lines << QStringLiteral("    %1  %2  %3").arg(date, desc, price);
    }
    guestCard.insert(QStringLiteral("Conto"), bill);
    // The top-level keys: card number, creation time in ISO form, and the card itself. The arrays
    // are added below.
    out.json.insert(QStringLiteral("scheda"), card);
    out.json.insert(QStringLiteral("creato"), now.toString(Qt::ISODate));
    out.json.insert(QStringLiteral("schedaCliente"), guestCard);

    // Bookings: imported from the card, or made out to the same name (and birth date where both
    // have one).
    QJsonArray bookings;
    lines << QString() << QStringLiteral("PRENOTAZIONI (Registro.pro e Registro_Extra.pro)");
    RecordFile register_(registroPath(), TVisita::Size, registroExtraPath(), TVisitaExtra::Size);
    register_.openForReading();
    // The callback returns true for every record, so the whole register is scanned.
    register_.scanWithCompanion([&](qint64 position, const char *record, const char *companion) {
        const QString from = TextField::read(companion, X::PosCliente).trimmed();
        const QString bBirth = TextField::read(record, V::DataNasc).trimmed();
        // The match is on exact text: card 12 matches a PosCliente of "12" after trimming, but not
        // "012".
        const bool imported = from == QString::number(card);
        // A match by name needs the card to have a surname. Birth dates are compared only when
        // both the card and the booking have one, so a booking with no birth date matches on name
        // alone.
        const bool named = !surname.isEmpty() && folded(TextField::read(record, V::Cognome)) == folded(surname)
                           && folded(TextField::read(record, V::Nome)) == folded(name)
                           && (birth.isEmpty() || bBirth.isEmpty() || bBirth == birth);
        if (!imported && !named)
            return true;
        lines << QStringLiteral("  Prenotazione n. %1").arg(position);
        QJsonObject b = fieldsOf(record, bookingFields(), lines, QStringLiteral("    "));
        const QJsonObject bx = fieldsOf(companion, bookingExtraFields(), lines, QStringLiteral("    "));
        for (auto it = bx.begin(); it != bx.end(); ++it)
            b.insert(it.key() == QLatin1String("StatoRes") ? QStringLiteral("StatoResidenza") : it.key(), it.value());
        // posizione is the register position. importataDallaScheda is false for bookings matched
        // by name only.
        b.insert(QStringLiteral("posizione"), position);
        b.insert(QStringLiteral("importataDallaScheda"), imported);
        bookings.append(b);
        return true;
    });
    out.json.insert(QStringLiteral("prenotazioni"), bookings);

    QJsonArray invoices;
    lines << QString() << QStringLiteral("FATTURE (Registro_Fatture.pro e Fatture_Elettroniche)");
    // When the invoice register does not exist, the section heading is still printed and the array
    // stays empty.
    if (ArchiveHome::exists(InvoiceRegister::path()))
        for (const InvoiceRegister::Entry &e : InvoiceRegister::read(InvoiceRegister::path())) {
            // An entry belongs to the guest when its trimmed card field equals the card number as
            // text.
            if (e.card.trimmed() != QString::number(card))
                continue;
            invoices.append(QJsonObject{{QStringLiteral("Numero"), e.number},
                                        {QStringLiteral("Data"), e.date},
                                        {QStringLiteral("Tipo"), e.type},
                                        {QStringLiteral("Acquirente"), e.buyer},
                                        {QStringLiteral("CodiceFiscale"), e.codiceFiscale},
                                        {QStringLiteral("PartitaIva"), e.vatNumber},
                                        {QStringLiteral("Totale"), e.total},
                                        {QStringLiteral("File"), e.file}});
            lines << QStringLiteral("  %1 n. %2 del %3, %4, totale %5, file %6")
                         .arg(e.type, e.number, e.date, e.buyer, e.total, e.file);
        }
    out.json.insert(QStringLiteral("fatture"), invoices);

    QJsonArray files;
    lines << QString() << QStringLiteral("FILE ALLEGATI E CARTELLA DEL CLIENTE");
    // The card has three attachment slots. An empty slot is skipped. Presente records whether the
    // file exists, and the print adds "file mancante" when it does not.
    for (int n = 1; n <= 3; ++n) {
        const QString file = g.get(C::File(n)).trimmed();
        if (file.isEmpty())
            continue;
        const bool there = Allegati::exists(file);
        files.append(QJsonObject{{QStringLiteral("File"), QStringLiteral("Documenti_Allegati/") + file},
                                 {QStringLiteral("Descrizione"), g.get(C::DescFile(n)).trimmed()},
                                 {QStringLiteral("Presente"), there}});
        lines << QStringLiteral("  Documenti_Allegati/%1 (%2)%3")
                     .arg(file, g.get(C::DescFile(n)).trimmed(), there ? QString() : QStringLiteral(", file mancante"));
    }
    // The guest's own folder is named from the card number. QDir::Files lists only its plain
    // files, sorted by name, and a folder that is absent lists nothing. Each file is given as
    // folder name/file and marked present.
    const QString folder = Allegati::guestFolderPath(QString::number(card));
    for (const QString &f : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        const QString rel = QFileInfo(folder).fileName() + u'/' + f;
        files.append(QJsonObject{{QStringLiteral("File"), rel}, {QStringLiteral("Presente"), true}});
        lines << QStringLiteral("  ") + rel;
    }
    out.json.insert(QStringLiteral("file"), files);
    return out;
}

// written and why are dereferenced without checks, so callers must pass both. On failure why holds
// the reason, and written keeps the files already finished, so the JSON may stand without its PDF.
bool write(const Collected &c, qint64 card, const QString &folder, QStringList *written, QString *why)
{
    if (!SafeFile::makeFolder(folder)) {
        *why = QStringLiteral("la cartella %1 non si può creare").arg(folder);
        return false;
    }
    // Both files share this base name: card 7 gives Dati_cliente_7.json and Dati_cliente_7.pdf in
    // the folder.
    const QString base = QDir(folder).filePath(QStringLiteral("Dati_cliente_%1").arg(card));
    // Written in restricted mode; the JSON counts as written only when open, write and commit all
    // succeed, and otherwise the writer's own error text is returned.
    SafeFile::Writer json(base + QStringLiteral(".json"), SafeFile::Writer::Mode::Restricted);
    if (!json.open() || !json.write(QJsonDocument(c.json).toJson(QJsonDocument::Indented)) || !json.commit()) {
        *why = json.errorText();
        return false;
    }
    *written << base + QStringLiteral(".json");
    // The PDF prints the same lines that collect built, titled with the guest's name.
    if (!SaveListReportPdf(QStringLiteral("Dati del cliente: %1").arg(c.name), c.lines, base + QStringLiteral(".pdf"),
                           QStringLiteral("Dati del cliente"))) {
        *why = QStringLiteral("il file %1.pdf non si può scrivere").arg(base);
        return false;
    }
    // The printer makes the file with the umask's mode: a guest's data stays within the group.
    if (!SafeFile::restrictNew(base + QStringLiteral(".pdf"))) {
        *why = QStringLiteral("il file %1.pdf non si può proteggere").arg(base);
        return false;
    }
    *written << base + QStringLiteral(".pdf");
    return true;
}

} // namespace GuestData
