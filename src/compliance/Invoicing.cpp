#include "compliance/Invoicing.h"

#include "base/ArchiveHome.h"
#include "base/Dates.h"
#include "base/ProgramFolder.h"
#include "base/RecordFile.h"
#include "base/SafeFile.h"
#include "base/Text.h"
#include "compliance/InvoiceSchema.h"
#include "platform/Clock.h"
#include "records/Cliente.h"
#include "records/ClienteExtra.h"
#include "structure/Struttura.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Invoicing {

namespace {

namespace F = InvoiceRegisterField;

StepHook g_stepHook = nullptr;

void step(Step s)
{
    if (g_stepHook)
        g_stepHook(s);
}

Outcome failed(const QString &why)
{
    Outcome o;
    o.kind = Outcome::Kind::Failed;
    o.error = why;
    return o;
}

QString registerError(const ArchiveError &e)
{
    return e.kind() == ArchiveError::Kind::LockUnavailable
               ? QStringLiteral("La cartella condivisa non permette di bloccare il registro delle fatture: "
                                "nessuna fattura è stata emessa.")
               : QStringLiteral("Il registro delle fatture (Registro_Fatture.pro) non si può aggiornare: "
                                "nessuna fattura è stata emessa.");
}

// The mark of an issue in progress: a lock on one byte of Registro_Fatture.lck, the byte of the
// record's position, held from before the record "in corso" is appended until it is marked
// issued. The system drops it when the program dies, so a record "in corso" without its mark was
// left by an attempt cut short, and one with it belongs to a workstation still writing. The file
// holds no data; it has its own name because closing any descriptor of a file drops all of the
// process's locks on it, and the register is opened and closed all the time.
class InFlight {
public:
    InFlight() = default;
    InFlight(const InFlight &) = delete;
    InFlight &operator=(const InFlight &) = delete;
    ~InFlight()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool take(qint64 position)
    {
        m_fd = ::open(QFile::encodeName(ProgramFolder::file(QStringLiteral("Registro_Fatture.lck"))).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0660);
        if (m_fd < 0)
            return false;
        struct flock lk {};
        lk.l_type = F_WRLCK;
        lk.l_whence = SEEK_SET;
        lk.l_start = off_t(position);
        lk.l_len = 1;
        if (::fcntl(m_fd, F_SETLK, &lk) == 0)
            return true;
        ::close(m_fd);
        m_fd = -1;
        return false;
    }

private:
    int m_fd = -1;
};

QString filePath(const QString &name) { return QDir(InvoiceRegister::folder()).filePath(name); }

// On a server the invoices' files are its whole files, written in the transaction of the caller.
ArchiveHome::Server *server() { return ArchiveHome::server(); }

// Whether a file of that name is kept; throws ArchiveError when the server cannot tell.
bool fileThere(const QString &name)
{
    if (!server())
        return QFileInfo::exists(filePath(name));
    // The names only: the file is not fetched to be counted.
    const QString stored = InvoiceRegister::storedFile(name);
    return server()->fileNames(stored).contains(stored);
}

// The file's bytes and whether it is there (empty when it cannot be read); a server that cannot
// be read throws ArchiveError, so that its failure is never taken for a missing file.
QByteArray readKept(const QString &name, bool *found)
{
    QString why;
    if (server()) {
        const auto bytes = server()->readFile(InvoiceRegister::storedFile(name), &why, found);
        if (!bytes)
            throw ArchiveError(why);
        return *bytes;
    }
    return InvoiceRegister::readFile(name, &why, found).value_or(QByteArray());
}

// Sets aside a file the register cannot take, under a name no reader takes for an invoice.
void discard(const QString &name)
{
    const QString aside = name + QStringLiteral(".scartato");
    if (!server()) {
        QFile::rename(filePath(name), filePath(aside));
        return;
    }
    QString why;
    const auto bytes = server()->readFile(InvoiceRegister::storedFile(name), &why);
    if (!bytes)
        throw ArchiveError(why);
    server()->putFile(InvoiceRegister::storedFile(aside), *bytes);
    if (!server()->removeFile(InvoiceRegister::storedFile(name), &why))
        throw ArchiveError(why);
}

QString progressiveOfFile(const QString &name)
{
    const qsizetype underscore = name.lastIndexOf(u'_');
    return underscore < 0 ? QString() : name.mid(underscore + 1).section(u'.', 0, 0);
}

// The checks and the schema, the schema's findings told as the operator can act on them.
QStringList problemsOf(const Invoice::Document &d, const QByteArray &xml, const QDate &today, const QDate &last)
{
    QStringList out = Invoice::check(d, today, last);
    if (out.isEmpty())
        for (const QString &p : InvoiceSchema::validate(xml)) {
            const QString told = InvoiceSchema::explain(p);
            if (!out.contains(told))
                out << told;
        }
    return out;
}

bool writeFile(const QString &name, const QByteArray &xml, QString *why)
{
    if (server()) {
        try {
            server()->putFile(InvoiceRegister::storedFile(name), xml);
            return true;
        } catch (const ArchiveError &e) {
            *why = QString::fromStdString(e.what());
            return false;
        }
    }
    SafeFile::Writer w(filePath(name));
    if (w.open() && w.write(xml) && w.commit())
        return true;
    *why = w.errorText();
    return false;
}

std::optional<TCliente> readCard(qint64 card, TClienteExtra &extra, QString *why)
{
    TCliente guest;
    try {
        RecordFile f(clientiPath(), TCliente::Size, clientiExtraPath(), TClienteExtra::Size);
        f.openForReading();
        if (card < 1 || card > f.count()) {
            *why = QStringLiteral("La scheda n. %1 non esiste nell'archivio dei clienti.").arg(card);
            return std::nullopt;
        }
        f.read(card, guest.bytes.data());
        f.readCompanion(card, extra.bytes.data());
    } catch (const ArchiveError &) {
        *why = QStringLiteral("L'archivio dei clienti (Clienti.pro) non si può leggere.");
        return std::nullopt;
    }
    return guest;
}

// The invoice of a card's bill as it stands now.
std::optional<Invoice::Document> billDocument(qint64 card, const QDate &date, QString *why)
{
    const auto structure = Structure::load(Structure::path());
    if (!structure) {
        *why = QStringLiteral("Il file dei dati della struttura (Struttura.ini) non si può leggere.");
        return std::nullopt;
    }
    TClienteExtra extra;
    const auto guest = readCard(card, extra, why);
    if (!guest)
        return std::nullopt;
    Invoice::Document d = Invoice::fromBill(*guest, extra, *structure, card, date);
    if (extra.get(ClienteExtraField::ModalitaPagamento).isEmpty())
        d.payment = lastPayment();
    return d;
}

// The credit note that cancels the invoice of `original`, read back from its file.
std::optional<Invoice::Document> creditDocument(const InvoiceRegister::Entry &original, const QDate &date, QString *why)
{
    QString unread;
    const auto xml = InvoiceRegister::readFile(original.file, &unread);
    if (!xml) {
        *why = QStringLiteral("Il file %1 della fattura %2 non si può leggere.").arg(original.file, original.number);
        return std::nullopt;
    }
    auto d = Invoice::fromXml(*xml);
    if (!d) {
        *why = QStringLiteral("Il file %1 della fattura %2 non è leggibile.").arg(original.file, original.number);
        return std::nullopt;
    }
    d->type = QStringLiteral("TD04");
    d->refersTo = original.number;
    d->refersToDate = d->date;
    d->date = date;
    d->card = original.card.toLongLong();
    d->deposit = 0;
    d->stamp = Invoice::stampDue(*d);
    return d;
}

// A file of the next progressive that no record names: left by a version of the program that
// wrote the file before the record. It is entered in the register with its own number, so the
// number is neither taken again nor lost; a file this program cannot read is set aside.
void adoptOrphans(QStringList &notes)
{
    for (int guard = 0; guard < 100; ++guard) {
        bool again = false;
        QString aside;
        RecordFile reg(InvoiceRegister::path(), TFattura::Size);
        reg.open();
        reg.appendComputed([&](qint64 count) -> QByteArray {
            const QString ending = QStringLiteral("_") + Invoice::progressiveOf(count + 1) + QStringLiteral(".xml");
            QStringList found;
            if (server()) {
                for (const QString &n : InvoiceRegister::fileNames())
                    if (n.endsWith(ending))
                        found << n;
            } else {
                found = QDir(InvoiceRegister::folder()).entryList({u'*' + ending}, QDir::Files);
            }
            if (found.isEmpty())
                return {};
            const QString name = found.first();
            bool there = false;
            const QByteArray xml = readKept(name, &there);
            const auto d = Invoice::fromXml(xml);
            const int sequence = d ? d->number.section(u'/', 0, 0).toInt() : 0;
            if (!d || sequence < 1 || !d->date.isValid()) {
                // On a server what this computation writes would go with the append it gives up.
                if (server())
                    aside = name;
                else
                    discard(name);
                notes << QStringLiteral("Il file %1 nella cartella Fatture_Elettroniche non è nel registro e non è "
                                        "leggibile: è stato rinominato %1.scartato.")
                             .arg(name);
                again = true;
                return {};
            }
            notes << QStringLiteral("La fattura n. %1 (file %2) era nella cartella Fatture_Elettroniche ma non nel "
                                    "registro: ora è registrata.")
                         .arg(d->number, name);
            again = true;
            const TFattura r = InvoiceRegister::recordOf(*d, name, sequence, xml, QStringLiteral("E"));
            return QByteArray(r.bytes.data(), TFattura::Size);
        });
        if (!aside.isEmpty())
            server()->inTransaction([&] { discard(aside); });
        if (!again)
            return;
    }
}

// Another workstation settled the record first: on a server what this one wrote meanwhile goes.
struct SettledElsewhere {};

// Settles one record "in corso" whose mark this process holds (on a server, inside a transaction
// that keeps the file and the record together).
void settle(qint64 position, const QList<InvoiceRegister::Entry> &all, QStringList &notes)
{
    RecordFile reg(InvoiceRegister::path(), TFattura::Size);
    reg.open();
    TFattura loaded;
    reg.read(position, loaded.bytes.data());
    const InvoiceRegister::Entry e = InvoiceRegister::entryOf(position, loaded.bytes.data());
    if (!e.pending())
        return;
    bool exists = false;
    const QByteArray onDisk = readKept(e.file, &exists);
    if (exists && InvoiceRegister::fingerprint(onDisk) == e.fingerprint) {
        TFattura done = loaded;
        done.set(F::Stato, QStringLiteral("E"));
        if (reg.overwriteIfUnchanged(position, loaded.bytes.data(), done.bytes.data()) == RecordFile::Outcome::Written)
            notes << QStringLiteral("La fattura n. %1 era rimasta in corso con il file %2 già scritto: ora è "
                                    "registrata come emessa.")
                         .arg(e.number, e.file);
        return;
    }
    // The file is missing or not the one fingerprinted: the document is made again with the
    // number it was given.
    QString why;
    std::optional<Invoice::Document> d;
    const auto date = Dates::parse(e.date);
    if (!date) {
        why = QStringLiteral("la data del registro non è leggibile");
    } else if (e.type == QLatin1String("TD04")) {
        const InvoiceRegister::Entry *original = nullptr;
        for (const InvoiceRegister::Entry &o : all)
            if (o.number == e.refersTo && o.type == QLatin1String("TD01") && o.issued())
                original = &o;
        if (original)
            d = creditDocument(*original, *date, &why);
        else
            why = QStringLiteral("la fattura %1 che stornava non è nel registro").arg(e.refersTo);
    } else {
        d = billDocument(e.card.toLongLong(), *date, &why);
    }
    QByteArray xml;
    if (d) {
        d->number = e.number;
        d->progressive = progressiveOfFile(e.file);
        if (!e.payment.isEmpty())
            d->payment = e.payment;
        xml = Invoice::xml(*d);
        const QStringList problems = problemsOf(*d, xml, *date, QDate());
        if (!problems.isEmpty()) {
            why = problems.join(u' ');
            d.reset();
        } else if (Invoice::fileName(*d) != e.file) {
            why = QStringLiteral("il nome del file non corrisponde più ai dati della struttura");
            d.reset();
        }
    }
    if (d) {
        QString writeError;
        if (!writeFile(e.file, xml, &writeError)) {
            notes << QStringLiteral("La fattura n. %1 è ancora in corso: il file %2 non si può scrivere (%3).")
                         .arg(e.number, e.file, writeError);
            return;
        }
        const TFattura done = InvoiceRegister::recordOf(*d, e.file, e.sequence, xml, QStringLiteral("E"));
        if (reg.overwriteIfUnchanged(position, loaded.bytes.data(), done.bytes.data()) == RecordFile::Outcome::Written)
            notes << QStringLiteral("La fattura n. %1 era rimasta in corso senza il suo file: è stata completata "
                                    "con lo stesso numero (file %2).")
                         .arg(e.number, e.file);
        else if (server())
            throw SettledElsewhere{};
        return;
    }
    TFattura voided = loaded;
    voided.set(F::Stato, QStringLiteral("A"));
    if (reg.overwriteIfUnchanged(position, loaded.bytes.data(), voided.bytes.data()) != RecordFile::Outcome::Written)
        return;
    if (exists)
        discard(e.file);
    notes << QStringLiteral("La fattura n. %1 era rimasta in corso e non si può completare (%2): il numero resta nel "
                            "registro come annullato e nessun file va trasmesso con quel numero.")
                 .arg(e.number, why);
}

} // namespace

void setStepHook(StepHook hook) { g_stepHook = hook; }

QStringList recover()
{
    QStringList notes;
    if (!ArchiveHome::exists(InvoiceRegister::path()))
        return notes;
    try {
        if (server() || QFileInfo(InvoiceRegister::folder()).isDir())
            adoptOrphans(notes);
        const QList<InvoiceRegister::Entry> all = InvoiceRegister::read(InvoiceRegister::path());
        for (const InvoiceRegister::Entry &e : all) {
            if (!e.pending())
                continue;
            // An issue on a server never leaves a record in corso: one there was left by a run on
            // the folder before its archives were loaded, and nobody is still writing it.
            if (server()) {
                QStringList told;
                try {
                    server()->inTransaction([&] { settle(e.position, all, told); });
                    notes << told;
                } catch (const SettledElsewhere &) {}
                continue;
            }
            InFlight mark;
            if (mark.take(e.position))
                settle(e.position, all, notes);
        }
    } catch (const ArchiveError &) {
        notes << QStringLiteral("Il registro delle fatture (Registro_Fatture.pro) non si può aggiornare: le fatture "
                                "rimaste in corso saranno completate al prossimo tentativo.");
    }
    return notes;
}

QString lastPayment()
{
    try {
        const QList<InvoiceRegister::Entry> all = InvoiceRegister::read(InvoiceRegister::path());
        for (auto it = all.crbegin(); it != all.crend(); ++it)
            if (it->type == QLatin1String("TD01") && !Invoice::paymentName(it->payment).isEmpty())
                return it->payment;
    } catch (const ArchiveError &) {}
    return QStringLiteral("MP01");
}

QList<InvoiceRegister::Entry> invoicesOf(qint64 card)
{
    try {
        return InvoiceRegister::standingInvoicesOf(QString::number(card),
                                                   InvoiceRegister::read(InvoiceRegister::path()));
    } catch (const ArchiveError &) {
        return {};
    }
}

QString describe(const InvoiceRegister::Entry &e)
{
    return QStringLiteral("la fattura n. %1 del %2").arg(e.number, e.date);
}

namespace {

// Under the register's lock, with the register's `count` records: numbers `d` after the last
// number of its year (records in corso and voided included: a number is never taken twice),
// checks it and gives its record in `state`; nothing, with `out` saying why, when it is refused.
QByteArray numbered(RecordFile &reg, qint64 count, Invoice::Document &d, const QDate &today, const QString &state,
                    QByteArray &xml, Outcome &out)
{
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
    xml = Invoice::xml(d);
    out.reasons = problemsOf(d, xml, today, last);
    if (!out.reasons.isEmpty()) {
        out.kind = Outcome::Kind::Refused;
        return {};
    }
    const QString name = Invoice::fileName(d);
    // A name once sent is never sent again.
    if (fileThere(name)) {
        out = failed(
            QStringLiteral("Il file %1 esiste già nella cartella Fatture_Elettroniche: nessuna fattura è stata emessa.")
                .arg(name));
        return {};
    }
    out.file = name;
    const TFattura record = InvoiceRegister::recordOf(d, name, sequence, xml, state);
    return QByteArray(record.bytes.data(), TFattura::Size);
}

// On a server the number, the register's record and the file are one transaction: the
// register's row there is its lock, held from the count to the commit, so another workstation
// numbers after this invoice or as if it had never been tried, and an attempt cut short (a
// refused check, the server lost) leaves neither number nor file. The record goes in issued:
// nobody can see it before its file.
Outcome issueOnServer(Invoice::Document d, const QDate &today, Outcome out)
{
    QByteArray xml;
    bool written = false;
    try {
        server()->inTransaction([&] {
            RecordFile reg(InvoiceRegister::path(), TFattura::Size);
            reg.open();
            const qint64 at = reg.appendComputed(
                [&](qint64 count) { return numbered(reg, count, d, today, QStringLiteral("E"), xml, out); });
            if (at == 0)
                return;
            step(Step::Reserved);
            QString why;
            if (!writeFile(out.file, xml, &why))
                throw ArchiveError(why);
            step(Step::Written);
            written = true;
        });
    } catch (const ArchiveError &e) {
        return failed(QStringLiteral("La fattura non si può registrare sul server degli archivi (%1): nessuna fattura "
                                     "è stata emessa e nessun numero è stato preso.")
                          .arg(QString::fromStdString(e.what())));
    }
    if (!written)
        return out;
    step(Step::Marked);
    out.kind = Outcome::Kind::Issued;
    out.notices << d.notices;
    out.document = d;
    return out;
}

} // namespace

Outcome issueDocument(Invoice::Document d, const QDate &today)
{
    Outcome out;
    if (server()) {
        out.notices = recover();
        return issueOnServer(std::move(d), today, std::move(out));
    }
    if (!SafeFile::makeFolder(InvoiceRegister::folder()))
        return failed(QStringLiteral("La cartella Fatture_Elettroniche non si può creare."));
    out.notices = recover();
    InFlight mark;
    QByteArray xml;
    TFattura pending;
    qint64 at = 0;
    try {
        RecordFile reg(InvoiceRegister::path(), TFattura::Size);
        reg.open();
        // Under the register's lock only what decides the number; the record in corso holds it
        // while the file is written outside the lock.
        at = reg.appendComputed([&](qint64 count) -> QByteArray {
            const QByteArray record = numbered(reg, count, d, today, QStringLiteral("P"), xml, out);
            if (record.isEmpty())
                return {};
            if (!mark.take(count + 1))
                throw ArchiveError(QStringLiteral("Registro_Fatture.lck"));
            std::memcpy(pending.bytes.data(), record.constData(), TFattura::Size);
            return record;
        });
        if (at == 0)
            return out;
    } catch (const ArchiveError &e) {
        return failed(registerError(e));
    }
    step(Step::Reserved);
    QString why;
    if (!writeFile(out.file, xml, &why))
        return failed(QStringLiteral("Il file %1 non si può scrivere (%2): la fattura n. %3 resta in corso e sarà "
                                     "completata al prossimo tentativo.")
                          .arg(out.file, why, d.number));
    step(Step::Written);
    try {
        RecordFile reg(InvoiceRegister::path(), TFattura::Size);
        reg.open();
        TFattura issued = pending;
        issued.set(F::Stato, QStringLiteral("E"));
        reg.overwriteIfUnchanged(at, pending.bytes.data(), issued.bytes.data());
    } catch (const ArchiveError &) {
        return failed(QStringLiteral("Il file %1 è scritto ma il registro non si può aggiornare: la fattura n. %2 "
                                     "resta in corso e sarà completata al prossimo tentativo.")
                          .arg(out.file, d.number));
    }
    step(Step::Marked);
    out.kind = Outcome::Kind::Issued;
    out.notices << d.notices;
    out.document = d;
    return out;
}

Outcome issue(qint64 card, const QDate &date, const QDate &today)
{
    QString why;
    const auto d = billDocument(card, date, &why);
    if (!d)
        return failed(why);
    return issueDocument(*d, today);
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
        if (e.number == number && e.type == QLatin1String("TD01") && e.issued())
            original = &e;
        if (e.refersTo == number && !e.voided())
            return failed(
                QStringLiteral("La fattura %1 è già stata stornata con la nota di credito %2.").arg(number, e.number));
    }
    if (!original)
        return failed(QStringLiteral("La fattura %1 non è nel registro.").arg(number));
    QString why;
    const auto d = creditDocument(*original, date, &why);
    if (!d)
        return failed(why);
    return issueDocument(*d, today);
}

int runCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QStringList args = arguments;
    const bool again = args.removeAll(QStringLiteral("--ancora")) > 0;
    bool ok = false;
    const qint64 card = args.isEmpty() ? 0 : args[0].toLongLong(&ok);
    const auto date = args.size() == 2 ? Dates::parse(args[1]) : std::optional<QDate>(Clock::today());
    if (args.isEmpty() || args.size() > 2 || !ok || card < 1 || !date) {
        err << "Uso: lunaresca --fattura SCHEDA [gg/mm/aaaa] [--ancora]\n";
        return 2;
    }
    for (const QString &n : recover())
        out << "Avviso: " << n << "\n";
    if (!again) {
        const QList<InvoiceRegister::Entry> before = invoicesOf(card);
        if (!before.isEmpty()) {
            out << "Non emessa: il conto della scheda n. " << card << " è già stato fatturato con "
                << describe(before.last()) << " (per emetterne un'altra: --ancora).\n";
            return 1;
        }
    }
    const Outcome o = issue(card, *date, Clock::today());
    switch (o.kind) {
    case Outcome::Kind::Issued:
        for (const QString &n : o.notices)
            out << "Avviso: " << n << "\n";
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
