/*
 * Keeps the register of issued invoices and their XML files, reading the files from the local
 * folder Fatture_Elettroniche or from the archive server when there is one. readFile and fileNames
 * use the server whenever ArchiveHome::server() returns one. localFolder copies the XML files out
 * of the server so the operator has a real folder. read turns each fixed record into an Entry
 * through entryOf; stateText and standingInvoicesOf judge an entry against the whole list, so
 * every entry must be read first. recordOf builds the record to append, with the fingerprint that
 * later ties it to its file.
 */
#include "compliance/InvoiceRegister.h"

#include "base/ArchiveHome.h"
#include "base/Dates.h"
#include "base/ProgramFolder.h"
#include "base/RecordFile.h"
#include "base/SafeFile.h"
#include "base/Text.h"
#include "compliance/Invoice.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace InvoiceRegister {

namespace F = InvoiceRegisterField;

QString path() { return ProgramFolder::file(QStringLiteral("Registro_Fatture.pro")); }

QString folder() { return ProgramFolder::file(QStringLiteral("Fatture_Elettroniche")); }

namespace {

// The server keeps each file under this prefix. storedFile adds it and fileNames strips it by its
// length, so both rely on this one text.
const QString kPrefix = QStringLiteral("Fatture_Elettroniche/");

bool copyInto(const QString &folder, const QString &file, QString *why)
{
    // Reads through readFile, so on a server the bytes come from the server. The copy keeps the
    // file's own name inside `folder`.
    const auto bytes = readFile(file, why);
    if (!bytes)
        return false;
    if (!SafeFile::writeWhole(QDir(folder).filePath(file), *bytes)) {
        *why = QStringLiteral("la copia in %1 non si può scrivere").arg(folder);
        return false;
    }
    return true;
}

} // namespace

bool filesOnServer() { return ArchiveHome::server() != nullptr; }

QString storedFile(const QString &file) { return kPrefix + file; }

std::optional<QByteArray> readFile(const QString &file, QString *why, bool *found)
{
    if (ArchiveHome::Server *server = ArchiveHome::server()) {
        bool there = false;
        auto bytes = server->readFile(storedFile(file), why, &there);
        if (found)
            *found = bytes && there;
        // A server read can succeed with no file there. That case is turned into a failure with
        // its own reason.
        if (bytes && !there) {
            *why = QStringLiteral("il file non c'è sul server");
            return std::nullopt;
        }
        return bytes;
    }
    QFile f(QDir(folder()).filePath(file));
    // Set before opening, so a file that exists but cannot be opened gives `found` true and the
    // open error in `why`.
    if (found)
        *found = f.exists();
    if (!f.open(QIODevice::ReadOnly)) {
        *why = f.errorString();
        return std::nullopt;
    }
    QByteArray bytes = f.readAll();
    // readAll reports no failure by itself. Checking error() keeps a partial read from passing as
    // the whole file.
    if (f.error() != QFileDevice::NoError) {
        *why = f.errorString();
        return std::nullopt;
    }
    return bytes;
}

QStringList fileNames()
{
    if (ArchiveHome::Server *server = ArchiveHome::server()) {
        QStringList out;
        for (const QString &n : server->fileNames(kPrefix))
            out << n.mid(kPrefix.size());
        return out;
    }
    return QDir(folder()).entryList(QDir::Files, QDir::Name);
}

QString localFolder(QString *why)
{
    if (!filesOnServer())
        return folder();
    // The temporary folder is named after the last part of folder(), "Fatture_Elettroniche".
    const QString to = ArchiveHome::copiesFolder(QFileInfo(folder()).fileName());
    if (to.isEmpty()) {
        *why = QStringLiteral("la cartella temporanea non si può creare");
        return {};
    }
    try {
        // Only names ending in ".xml" are copied. The first copy that fails ends the loop with an
        // empty result, and copies already made stay where they are. An ArchiveError from listing
        // or reading becomes the reason.
        for (const QString &file : fileNames())
            if (file.endsWith(QLatin1String(".xml")) && !copyInto(to, file, why))
                return {};
    } catch (const ArchiveError &e) {
        *why = QString::fromStdString(e.what());
        return {};
    }
    return to;
}

Entry entryOf(qint64 position, const char *r)
{
    Entry e;
    e.position = position;
    e.number = TextField::read(r, F::Numero);
    e.year = TextField::read(r, F::Anno).toInt();
    e.sequence = TextField::read(r, F::Progressivo).toInt();
    e.date = TextField::read(r, F::Data);
    e.type = TextField::read(r, F::Tipo);
    e.card = TextField::read(r, F::Scheda);
    e.buyer = TextField::read(r, F::Acquirente);
    e.codiceFiscale = TextField::read(r, F::CodiceFiscale);
    e.vatNumber = TextField::read(r, F::PartitaIva);
    e.total = TextField::read(r, F::Totale);
    e.summary = TextField::read(r, F::Riepilogo);
    e.file = TextField::read(r, F::NomeFile);
    e.refersTo = TextField::read(r, F::Riferimento);
    e.state = TextField::read(r, F::Stato);
    e.payment = TextField::read(r, F::Pagamento);
    e.fingerprint = TextField::read(r, F::Impronta);
    return e;
}

QList<Entry> read(const QString &path)
{
    QList<Entry> out;
    RecordFile f(path, TFattura::Size);
    f.openForReading();
    // Returning true keeps the scan going, so every record becomes an entry, in file order, with
    // its place in the file as `position`.
    f.scan([&](qint64 pos, const char *r) {
        out.append(entryOf(pos, r));
        return true;
    });
    return out;
}

QString fingerprint(const QByteArray &xml)
{
    // The first 32 hexadecimal digits are the first 16 bytes of the hash, the width of the
    // Impronta field.
    return QString::fromLatin1(QCryptographicHash::hash(xml, QCryptographicHash::Sha256).toHex().left(32));
}

QString stateText(const Entry &e, const QList<Entry> &all)
{
    // The order decides: in corso and voided come before all else, then a credit note is named as
    // one. An invoice is "stornata" only by a credit note that is not voided and whose refersTo
    // equals its number.
    if (e.pending())
        return QStringLiteral("in corso");
    if (e.voided())
        return QStringLiteral("annullata");
    if (e.type == QLatin1String("TD04"))
        return QStringLiteral("nota di credito di n. %1").arg(e.refersTo);
    for (const Entry &o : all)
        if (o.type == QLatin1String("TD04") && o.refersTo == e.number && !o.voided())
            return QStringLiteral("stornata da nota n. %1").arg(o.number);
    return QStringLiteral("emessa");
}

QList<Entry> standingInvoicesOf(const QString &card, const QList<Entry> &all)
{
    QList<Entry> out;
    // Issued invoices not cancelled come first, then those in corso. stateText gives "in corso"
    // for pending ones, so the first loop never takes them.
    for (const Entry &e : all)
        if (e.type == QLatin1String("TD01") && e.card == card && !e.voided()
            && stateText(e, all) == QLatin1String("emessa"))
            out << e;
    for (const Entry &e : all)
        if (e.type == QLatin1String("TD01") && e.card == card && e.pending())
            out << e;
    return out;
}

TFattura recordOf(const Invoice::Document &d, const QString &file, int sequence, const QByteArray &xml,
                  const QString &state)
{
    TFattura t;
    t.set(F::Numero, d.number);
    t.set(F::Anno, QString::number(d.date.year()));
    t.set(F::Progressivo, QString::number(sequence));
    t.set(F::Data, Dates::format(d.date));
    t.set(F::Tipo, d.type);
    // A card of 0 or less is left blank.
    t.set(F::Scheda, d.card > 0 ? QString::number(d.card) : QString());
    t.set(F::Acquirente, d.buyer.denominazione.isEmpty() ? Text::trimmed(d.buyer.cognome + u' ' + d.buyer.nome)
                                                         : d.buyer.denominazione);
    t.set(F::CodiceFiscale, d.buyer.codiceFiscale);
    t.set(F::PartitaIva, d.buyer.idCodice.isEmpty() ? QString() : d.buyer.idPaese + d.buyer.idCodice);
    // schemaAmount writes a dot; the register keeps a comma, so 244.00 becomes "244,00".
    t.set(F::Totale, Invoice::schemaAmount(d.total).replace(u'.', u','));
    QStringList parts;
    // One part per summary, "code=taxable/tax": rate 10 with 200,00 taxable and 20,00 tax gives
    // "10=200,00/20,00", and the parts are joined by ';'.
    for (const Invoice::Summary &s : d.summaries)
        parts << QStringLiteral("%1=%2/%3")
                     .arg(s.vat.code(), Invoice::schemaAmount(s.taxable).replace(u'.', u','),
                          Invoice::schemaAmount(s.tax).replace(u'.', u','));
    t.set(F::Riepilogo, parts.join(u';'));
    t.set(F::NomeFile, file);
    t.set(F::Riferimento, d.refersTo);
    t.set(F::Stato, state);
    t.set(F::Pagamento, d.payment);
    t.set(F::Impronta, fingerprint(xml));
    return t;
}

} // namespace InvoiceRegister
