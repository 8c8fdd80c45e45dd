/*
 * Writes a month of the registry as the regional movement file in XML, and provides the
 * command-line entry that produces it. Guests whose arrival falls in the month but lacks required
 * data are found by notReady and left out of both the XML and the record of what was sent. That
 * record, an INI file with one section per month keyed by card number, is read back by withdrawals
 * to cancel arrivals already sent that the registry no longer shows as an overnight stay with the
 * same arrival date. runCommand keeps this order: read the structure and month, stop if any day is
 * inconsistent, compute withdrawals, write the file, then record the month and drop the withdrawn
 * ids.
 */
#include "compliance/Ross1000.h"

#include "base/IniDocument.h"
#include "base/ProgramFolder.h"
#include "base/RecordFile.h"
#include "base/SafeFile.h"
#include "base/SettingsFile.h"
#include "compliance/Istat.h"
#include "records/Stays.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"
#include "structure/Struttura.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>
#include <QXmlStreamWriter>

namespace RegionalUpload {

namespace {

QString yyyymmdd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }

// dd/mm/yyyy as yyyymmdd; empty when it is not a date.
QString compactDate(const QString &text)
{
    // Parsing is strict: a day or month without its leading zero, or a date that does not exist,
    // yields an invalid date and so an empty string.
    const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? yyyymmdd(d) : QString();
}

QString number(int n) { return QString::number(n); }

// Italian residents give their municipality; foreigners their state only.
QString residencePlace(const Istat::Guest &g)
{
    return g.origin == Istat::Origin::Italy ? g.residenceMunicipality : QString();
}

QString residenceState(const Istat::Guest &g)
{
    // Italian residents get a fixed state code, foreign residents their own code, and an unknown
    // origin gets nothing.
    if (g.origin == Istat::Origin::Italy)
        return QStringLiteral("100000100");
    return g.origin == Istat::Origin::Abroad ? g.code : QString();
}

// Day figures are written in this order inside each day's structure element; "apertura" is SI or
// NO.
const DayElement kRossDay[] = {
    {"apertura", [](const Istat::Day &d) { return d.open ? QStringLiteral("SI") : QStringLiteral("NO"); }},
    {"camereoccupate", [](const Istat::Day &d) { return number(d.roomsOccupied); }},
    {"cameredisponibili", [](const Istat::Day &d) { return number(d.roomsAvailable); }},
    {"lettidisponibili", [](const Istat::Day &d) { return number(d.bedsAvailable); }},
};

// The first entry must stay idswh, because write reuses kRossArrival[0].name for the id in
// corrections. idcapo is filled only when head is positive. The last four elements are always
// written with empty text.
const GuestElement kRossArrival[] = {
    {"idswh", [](const Istat::Guest &g) { return QString::number(g.position); }},
    {"tipoalloggiato", [](const Istat::Guest &g) { return g.guestType; }},
    {"idcapo", [](const Istat::Guest &g) { return g.head > 0 ? QString::number(g.head) : QString(); }},
    {"cognome", [](const Istat::Guest &g) { return g.surname; }},
    {"nome", [](const Istat::Guest &g) { return g.name; }},
    {"sesso",
     [](const Istat::Guest &g) {
         // Sex code "2" becomes F and "1" becomes M. An empty code is reported by missingData; any
         // other code is written as empty.
         return g.sex == QLatin1String("2")   ? QStringLiteral("F")
                : g.sex == QLatin1String("1") ? QStringLiteral("M")
                                              : QString();
     }},
    {"cittadinanza", [](const Istat::Guest &g) { return g.citizenship; }},
    {"statoresidenza", residenceState},
    {"luogoresidenza", residencePlace},
    {"datanascita", [](const Istat::Guest &g) { return compactDate(g.birthDate); }},
    {"statonascita", [](const Istat::Guest &g) { return g.birthState; }},
    {"comunenascita", [](const Istat::Guest &g) { return g.birthMunicipality; }},
    {"tipoturismo", [](const Istat::Guest &g) { return Istat::listValue(Istat::tourismKinds(), g.tourism); }},
    {"mezzotrasporto", [](const Istat::Guest &g) { return Istat::listValue(Istat::transportMeans(), g.transport); }},
    {"canaleprenotazione", [](const Istat::Guest &) { return QString(); }},
    {"titolostudio", [](const Istat::Guest &) { return QString(); }},
    {"professione", [](const Istat::Guest &) { return QString(); }},
    {"esenzioneimposta", [](const Istat::Guest &) { return QString(); }},
};

// A departure carries only the id, the guest type and the arrival date.
const GuestElement kRossDeparture[] = {
    {"idswh", [](const Istat::Guest &g) { return QString::number(g.position); }},
    {"tipoalloggiato", [](const Istat::Guest &g) { return g.guestType; }},
    {"arrivo", [](const Istat::Guest &g) { return yyyymmdd(g.arrival); }},
};

} // namespace

// Each missing field adds one reason. A birth date that is present but does not parse is quoted
// back. A missing municipality is checked only for Italian residents.
QStringList missingData(const Istat::Guest &g)
{
    QStringList why;
    if (g.guestType.isEmpty())
        why << QStringLiteral("manca il tipo di alloggiato");
    if (g.sex.isEmpty())
        why << QStringLiteral("manca il sesso");
    if (g.birthDate.isEmpty())
        why << QStringLiteral("manca la data di nascita");
    else if (compactDate(g.birthDate).isEmpty())
        why << QStringLiteral("la data di nascita %1 non esiste").arg(g.birthDate);
    if (g.citizenship.isEmpty())
        why << QStringLiteral("manca la cittadinanza");
    if (g.origin == Istat::Origin::Unknown)
        why << QStringLiteral("manca la residenza");
    else if (g.origin == Istat::Origin::Italy && g.residenceMunicipality.isEmpty())
        why << QStringLiteral("comune di residenza mancante");
    return why;
}

QList<Istat::Named> notReady(const Istat::Month &month)
{
    QList<Istat::Named> out;
    for (const Istat::Guest &g : month.guests) {
        // An arrival carries the guest's data; a stay that arrived in an earlier month is only a
        // departure here, which needs none of it.
        if (g.arrival < month.first() || g.arrival > month.last())
            continue;
        // Entries are keyed by position; write and recordSent collect these positions to leave the
        // guests out, which in write drops a later departure in the same month too.
        const QStringList why = missingData(g);
        if (!why.isEmpty())
            out.append({g.position, g.surname, g.name, g.room, why.join(QStringLiteral("; "))});
    }
    return out;
}

// At most one line per day, because the closed-day check comes first: a closed day with guests
// present and 5 rooms occupied out of 4 reports only the closure.
QStringList refusedDays(const QList<Istat::Day> &days)
{
    QStringList out;
    for (const Istat::Day &d : days) {
        const QString day = d.date.toString(QStringLiteral("dd/MM/yyyy"));
        if (!d.open && d.present() > 0)
            out << QStringLiteral("%1: struttura chiusa con %2 ospiti presenti").arg(day).arg(d.present());
        else if (d.roomsOccupied > d.roomsAvailable)
            out << QStringLiteral("%1: %2 camere occupate su %3 disponibili")
                       .arg(day)
                       .arg(d.roomsOccupied)
                       .arg(d.roomsAvailable);
    }
    return out;
}

// Built once on first use; the names fill the Layout fields in their declared order.
const Layout &ross1000()
{
    static const Layout layout{"movimenti",    "codice",     "prodotto",     "movimento",      "data",     "struttura",
                               kRossDay,       "arrivi",     "arrivo",       kRossArrival,     "partenze", "partenza",
                               kRossDeparture, "rettifiche", "eliminazione", "tipoalloggiato", "arrivo"};
    return layout;
}

// The document has the structure code and product, then one element per day with the date, the
// structure figures, and the arrivals and departures groups. Withdrawals appear only under the
// month's first day.
QByteArray write(const Layout &layout, const Istat::Month &month, const Structure::Data &structure,
                 const QList<Withdrawal> &withdrawn)
{
    QByteArray out;
    QXmlStreamWriter x(&out);
    x.setAutoFormatting(true);
    x.setAutoFormattingIndent(2);
    x.writeStartDocument();
    x.writeStartElement(QLatin1String(layout.root));
    x.writeTextElement(QLatin1String(layout.structureCode), structure.codiceIstat);
    x.writeTextElement(QLatin1String(layout.product), QStringLiteral("Lunaresca"));
    const QList<Istat::Day> days = Istat::days(month, structure);
    // Guests not ready are skipped in every day's arrivals and departures.
    QSet<qint64> leftOut;
    for (const Istat::Named &n : notReady(month))
        leftOut.insert(n.position);
    // The group element is opened at the first matching guest, so a day with no arrivals or
    // departures has no empty group.
    auto guests = [&](const char *group, const char *one, std::span<const GuestElement> elements,
                      const std::function<bool(const Istat::Guest &)> &on) {
        bool any = false;
        for (const Istat::Guest &g : month.guests) {
            if (!on(g) || leftOut.contains(g.position))
                continue;
            if (!any)
                x.writeStartElement(QLatin1String(group));
            any = true;
            x.writeStartElement(QLatin1String(one));
            for (const GuestElement &e : elements)
                x.writeTextElement(QLatin1String(e.name), e.value(g));
            x.writeEndElement();
        }
        if (any)
            x.writeEndElement();
    };
    for (const Istat::Day &d : days) {
        x.writeStartElement(QLatin1String(layout.day));
        x.writeTextElement(QLatin1String(layout.date), yyyymmdd(d.date));
        x.writeStartElement(QLatin1String(layout.structure));
        for (const DayElement &e : layout.structureElements)
            x.writeTextElement(QLatin1String(e.name), e.value(d));
        x.writeEndElement();
        guests(layout.arrivals, layout.arrival, layout.arrivalElements,
               [&](const Istat::Guest &g) { return g.arrival == d.date; });
        guests(layout.departures, layout.departure, layout.departureElements,
               [&](const Istat::Guest &g) { return g.departure == d.date; });
        // All withdrawals go once under the first day of the month, whatever their own arrival
        // dates.
        if (d.date == month.first() && !withdrawn.isEmpty()) {
            x.writeStartElement(QLatin1String(layout.corrections));
            for (const Withdrawal &w : withdrawn) {
                x.writeStartElement(QLatin1String(layout.withdrawal));
                x.writeTextElement(QLatin1String(kRossArrival[0].name), QString::number(w.id));
                x.writeTextElement(QLatin1String(layout.withdrawalType), w.type);
                x.writeTextElement(QLatin1String(layout.withdrawalArrival), yyyymmdd(w.arrival));
                x.writeEndElement();
            }
            x.writeEndElement();
        }
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndDocument();
    return out;
}

QString sentPath() { return ProgramFolder::file(QStringLiteral("Istat_Inviati.ini")); }

// Each entry's key is a registry position and its value is "yyyyMMdd;type". Entries with an id
// below 1 or a bad date are ignored. An id past the end of the registry is always withdrawn.
// Otherwise it is withdrawn unless that record is still an overnight stay arriving on the recorded
// date. A missing or empty file gives no withdrawals.
QList<Withdrawal> withdrawals(const QString &sent, const QString &registro, const QString &companion)
{
    QList<Withdrawal> out;
    const std::optional<QByteArray> bytes = SettingsFile::read(sent);
    if (!bytes || bytes->isEmpty())
        return out;
    const IniDocument ini = IniDocument::parse(*bytes);
    RecordFile reg(registro, TVisita::Size, companion, TVisitaExtra::Size);
    reg.openForReading();
    const qint64 count = reg.count();
    TVisita v;
    TVisitaExtra x;
    // Every month section is scanned, so an id recorded in two sections is checked, and may be
    // listed, once per section.
    for (const IniDocument::Section &s : ini.sections)
        for (const IniDocument::Entry &e : s.entries) {
            Withdrawal w;
            w.id = e.key.trimmed().toLongLong();
            const QStringList parts = e.value.split(u';');
            w.arrival = QDate::fromString(parts.value(0).trimmed(), QStringLiteral("yyyyMMdd"));
            w.type = parts.value(1).trimmed();
            if (w.id < 1 || !w.arrival.isValid())
                continue;
            if (w.id <= count) {
                reg.read(w.id, v.bytes.data());
                reg.readCompanion(w.id, x.bytes.data());
                const Stays::Stay stay = Stays::read(w.id, v.bytes.data(), x.bytes.data());
                if (stay.overnight() && stay.arrivalDate() == w.arrival)
                    continue;
            }
            out.append(w);
        }
    return out;
}

// Removes the withdrawn ids from every section and replaces this month's section with the month's
// arrivals that were sent. The section name is the four-digit year followed by the two-digit
// month, so month 3 ends in "03". A resend of the same month therefore overwrites its section.
bool recordSent(const QString &sent, const Istat::Month &month, const QList<Withdrawal> &withdrawn)
{
    QSet<qint64> gone;
    for (const Withdrawal &w : withdrawn)
        gone.insert(w.id);
    QSet<qint64> leftOut;
    for (const Istat::Named &n : notReady(month))
        leftOut.insert(n.position);
    QList<IniDocument::Entry> carried;
    for (const Istat::Guest &g : month.guests)
        if (g.arrival >= month.first() && g.arrival <= month.last() && !leftOut.contains(g.position))
            carried.append({QString::number(g.position), yyyymmdd(g.arrival) + u';' + g.guestType});
    const QString name =
        QStringLiteral("%1%2").arg(month.year, 4, 10, QLatin1Char('0')).arg(month.month, 2, 10, QLatin1Char('0'));
    // Rewritten under the file's own lock, as every settings file: two workstations generating at
    // once keep each other's months.
    return IniDocument::rewrite(sent, [&](IniDocument &ini) {
        for (IniDocument::Section &s : ini.sections) {
            QList<IniDocument::Entry> kept;
            for (const IniDocument::Entry &e : s.entries)
                if (!gone.contains(e.key.trimmed().toLongLong()))
                    kept.append(e);
            // A section is rewritten only when an entry was actually removed.
            if (kept.size() != s.entries.size())
                s.setEntries(kept);
        }
        ini.sectionForWriting(name).setEntries(carried);
    });
}

// Uses the same padding as the section name, for example month 3 gives ISTAT_<year>03.xml.
QString fileName(int year, int month)
{
    return QStringLiteral("ISTAT_%1%2.xml").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

// Takes mm/aaaa and an optional output file. It returns 2 for bad usage or a read or write
// failure, 1 when days are refused (nothing written) or some guests were left out, and 0
// otherwise.
int runCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    int year = 0, month = 0;
    if (args.isEmpty() || args.size() > 2 || !Istat::parseMonth(args[0], year, month)) {
        err << "Uso: lunaresca --ross1000 mm/aaaa [FILE]\n";
        return 2;
    }
    const QString file = args.size() == 2 ? args[1] : ProgramFolder::file(fileName(year, month));
    const auto structure = Structure::load(Structure::path());
    if (!structure) {
        err << "Il file dei dati della struttura (" << Structure::fileName() << ") non si può leggere.\n";
        return 2;
    }
    Istat::Month m;
    try {
        m = Istat::read(registroPath(), registroExtraPath(), year, month);
    } catch (const ArchiveError &e) {
        err << "Il registro non si può leggere: " << e.what() << "\n";
        return 2;
    }
    // A day the region refuses would make it refuse the month: nothing is written.
    const QStringList refused = refusedDays(Istat::days(m, *structure));
    if (!refused.isEmpty()) {
        for (const QString &day : refused)
            out << "Giorno da correggere: " << day << "\n";
        out << "Nessun file scritto: la regione non accetta questi giorni.\n";
        return 1;
    }
    QList<Withdrawal> withdrawn;
    try {
        withdrawn = withdrawals(sentPath(), registroPath(), registroExtraPath());
    } catch (const ArchiveError &e) {
        err << "Il registro non si può leggere: " << e.what() << "\n";
        return 2;
    }
    SafeFile::Writer w(file);
    // If opening, writing or committing fails, recordSent is never reached, so the sent record
    // still matches what the region last received.
    if (!w.open() || !w.write(write(ross1000(), m, *structure, withdrawn)) || !w.commit()) {
        err << "Il file " << QFileInfo(file).fileName() << " non si può scrivere: " << w.errorText() << "\n";
        return 2;
    }
    // A failed record only adds a warning; the exit code is unaffected.
    if (!recordSent(sentPath(), m, withdrawn))
        out << "Attenzione: il file Istat_Inviati.ini non si può scrivere: le prenotazioni disdette dopo questo invio "
               "non potranno essere annullate in automatico.\n";
    for (const Withdrawal &gone : withdrawn)
        out << "Annullato l'arrivo già inviato della scheda " << gone.id << " del "
            << gone.arrival.toString(QStringLiteral("dd/MM/yyyy")) << ".\n";
    // Guests excluded by Istat::read, those not ready and those without residence are all listed,
    // and any of them makes the exit code 1.
    for (const Istat::Named &n : m.leftOut)
        out << "Escluso: " << n.label() << ": " << n.reason << "\n";
    const QList<Istat::Named> missing = notReady(m);
    for (const Istat::Named &n : missing)
        out << "Non inviata: " << n.label() << ": " << n.reason << "\n";
    for (const Istat::Named &n : m.withoutResidence)
        out << n.residenceLine() << "\n";
    if (structure->codiceIstat.isEmpty())
        out << "Attenzione: manca il codice della struttura per la statistica regionale (Dati della struttura).\n";
    out << "Scritto " << QFileInfo(file).fileName() << ".\n";
    // A missing structure code only warns above and does not change the exit code.
    return m.leftOut.isEmpty() && m.withoutResidence.isEmpty() && missing.isEmpty() ? 0 : 1;
}

} // namespace RegionalUpload
