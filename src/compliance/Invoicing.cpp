#include "compliance/Invoicing.h"

#include "base/Dates.h"
#include "base/RecordFile.h"
#include "base/SafeFile.h"
#include "base/Text.h"
#include "compliance/InvoiceRegister.h"
#include "compliance/InvoiceSchema.h"
#include "platform/Clock.h"
#include "records/Cliente.h"
#include "records/ClienteExtra.h"
#include "structure/Struttura.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>

namespace Invoicing {

namespace {

Outcome failed(const QString &why)
{
    Outcome o;
    o.kind = Outcome::Kind::Failed;
    o.error = why;
    return o;
}

} // namespace

Outcome issueDocument(Invoice::Document d, const QDate &today)
{
    Outcome out;
    if (!SafeFile::makeFolder(InvoiceRegister::folder()))
        return failed(QStringLiteral("La cartella Fatture_Elettroniche non si può creare."));
    QString written;
    try {
        RecordFile reg(InvoiceRegister::path(), TFattura::Size);
        reg.open();
        // Under the register's lock: the number follows the last one of its year, and two
        // workstations never take the same one.
        const qint64 at = reg.appendComputed([&](qint64 count) -> QByteArray {
            QDate last;
            int sequence = 0;
            reg.scan([&](qint64 pos, const char *r) {
                const InvoiceRegister::Entry e = InvoiceRegister::entryOf(pos, r);
                const auto date = Dates::parse(e.date);
                if (date && (!last.isValid() || *date > last))
                    last = *date;
                if (e.year == d.date.year())
                    sequence = qMax(sequence, e.sequence);
                return true;
            });
            ++sequence;
            d.number = QStringLiteral("%1/%2").arg(sequence).arg(d.date.year());
            d.progressive = Invoice::progressiveOf(count + 1);
            out.reasons = Invoice::check(d, today, last);
            const QByteArray xml = Invoice::xml(d);
            if (out.reasons.isEmpty())
                for (const QString &p : InvoiceSchema::validate(xml))
                    out.reasons << QStringLiteral("Schema della fattura elettronica, %1").arg(p);
            if (!out.reasons.isEmpty()) {
                out.kind = Outcome::Kind::Refused;
                return {};
            }
            const QString name = Invoice::fileName(d);
            const QString path = QDir(InvoiceRegister::folder()).filePath(name);
            // A name once sent is never sent again.
            if (QFileInfo::exists(path)) {
                out = failed(QStringLiteral("Il file %1 esiste già nella cartella Fatture_Elettroniche: nessuna "
                                            "fattura è stata emessa.")
                                 .arg(name));
                return {};
            }
            SafeFile::Writer w(path);
            if (!w.open() || !w.write(xml) || !w.commit()) {
                out = failed(QStringLiteral("Il file %1 non si può scrivere (%2).").arg(name, w.errorText()));
                return {};
            }
            written = path;
            out.file = name;
            const TFattura record = InvoiceRegister::recordOf(d, name, sequence);
            return QByteArray(record.bytes.data(), TFattura::Size);
        });
        if (at == 0)
            return out;
    } catch (const ArchiveError &e) {
        // The register did not take it: neither does the folder.
        if (!written.isEmpty())
            QFile::remove(written);
        return failed(e.kind() == ArchiveError::Kind::LockUnavailable
                          ? QStringLiteral("La cartella condivisa non permette di bloccare il registro delle fatture: "
                                           "nessuna fattura è stata emessa.")
                          : QStringLiteral("Il registro delle fatture (Registro_Fatture.pro) non si può aggiornare: "
                                           "nessuna fattura è stata emessa."));
    }
    out.kind = Outcome::Kind::Issued;
    out.document = d;
    return out;
}

Outcome issue(qint64 card, const QDate &date, const QDate &today)
{
    const auto structure = Structure::load(Structure::path());
    if (!structure)
        return failed(QStringLiteral("Il file dei dati della struttura (Struttura.ini) non si può leggere."));
    TCliente guest;
    TClienteExtra extra;
    try {
        RecordFile f(clientiPath(), TCliente::Size, clientiExtraPath(), TClienteExtra::Size);
        f.openForReading();
        if (card < 1 || card > f.count())
            return failed(QStringLiteral("La scheda n. %1 non esiste nell'archivio dei clienti.").arg(card));
        f.read(card, guest.bytes.data());
        f.readCompanion(card, extra.bytes.data());
    } catch (const ArchiveError &) {
        return failed(QStringLiteral("L'archivio dei clienti (Clienti.pro) non si può leggere."));
    }
    return issueDocument(Invoice::fromBill(guest, extra, *structure, card, date), today);
}

Outcome creditNote(const QString &number, const QDate &date, const QDate &today)
{
    QList<InvoiceRegister::Entry> entries;
    try {
        entries = InvoiceRegister::read(InvoiceRegister::path());
    } catch (const ArchiveError &) {
        return failed(QStringLiteral("Il registro delle fatture (Registro_Fatture.pro) non si può leggere."));
    }
    const InvoiceRegister::Entry *original = nullptr;
    for (const InvoiceRegister::Entry &e : entries) {
        if (e.number == number && e.type == QLatin1String("TD01"))
            original = &e;
        if (e.refersTo == number)
            return failed(
                QStringLiteral("La fattura %1 è già stata stornata con la nota di credito %2.").arg(number, e.number));
    }
    if (!original)
        return failed(QStringLiteral("La fattura %1 non è nel registro.").arg(number));
    QFile f(QDir(InvoiceRegister::folder()).filePath(original->file));
    if (!f.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("Il file %1 della fattura %2 non si può leggere.").arg(original->file, number));
    auto d = Invoice::fromXml(f.readAll());
    if (!d)
        return failed(QStringLiteral("Il file %1 della fattura %2 non è leggibile.").arg(original->file, number));
    d->type = QStringLiteral("TD04");
    d->refersTo = number;
    d->refersToDate = d->date;
    d->date = date;
    d->card = original->card.toLongLong();
    d->deposit = 0;
    return issueDocument(*d, today);
}

int runCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    bool ok = false;
    const qint64 card = args.isEmpty() ? 0 : args[0].toLongLong(&ok);
    const auto date = args.size() == 2 ? Dates::parse(args[1]) : std::optional<QDate>(Clock::today());
    if (args.isEmpty() || args.size() > 2 || !ok || card < 1 || !date) {
        err << "Uso: lunaresca --fattura SCHEDA [gg/mm/aaaa]\n";
        return 2;
    }
    const Outcome o = issue(card, *date, Clock::today());
    switch (o.kind) {
    case Outcome::Kind::Issued:
        out << o.file << "\n";
        return 0;
    case Outcome::Kind::Refused:
        for (const QString &r : o.reasons)
            out << "Non emessa: " << r << "\n";
        return 1;
    case Outcome::Kind::Failed:
        break;
    }
    err << o.error << "\n";
    return 2;
}

} // namespace Invoicing
