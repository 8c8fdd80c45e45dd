#include "compliance/Ross1000.h"

#include "base/ProgramFolder.h"
#include "base/RecordFile.h"
#include "base/SafeFile.h"
#include "compliance/Istat.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"
#include "structure/Struttura.h"

#include <QFileInfo>
#include <QTextStream>
#include <QXmlStreamWriter>

namespace RegionalUpload {

namespace {

QString yyyymmdd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }

// dd/mm/yyyy as yyyymmdd; empty when it is not a date.
QString compactDate(const QString &text)
{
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
    if (g.origin == Istat::Origin::Italy)
        return QStringLiteral("100000100");
    return g.origin == Istat::Origin::Abroad ? g.code : QString();
}

const DayElement kRossDay[] = {
    {"apertura", [](const Istat::Day &d) { return d.open ? QStringLiteral("SI") : QStringLiteral("NO"); }},
    {"camereoccupate", [](const Istat::Day &d) { return number(d.roomsOccupied); }},
    {"cameredisponibili", [](const Istat::Day &d) { return number(d.roomsAvailable); }},
    {"lettidisponibili", [](const Istat::Day &d) { return number(d.bedsAvailable); }},
};

const GuestElement kRossArrival[] = {
    {"idswh", [](const Istat::Guest &g) { return QString::number(g.position); }},
    {"tipoalloggiato", [](const Istat::Guest &g) { return g.guestType; }},
    {"idcapo", [](const Istat::Guest &g) { return g.head > 0 ? QString::number(g.head) : QString(); }},
    {"cognome", [](const Istat::Guest &g) { return g.surname; }},
    {"nome", [](const Istat::Guest &g) { return g.name; }},
    {"sesso",
     [](const Istat::Guest &g) {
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
    {"tipoturismo", [](const Istat::Guest &) { return QString(); }},
    {"mezzotrasporto", [](const Istat::Guest &) { return QString(); }},
    {"canaleprenotazione", [](const Istat::Guest &) { return QString(); }},
    {"titolostudio", [](const Istat::Guest &) { return QString(); }},
    {"professione", [](const Istat::Guest &) { return QString(); }},
    {"esenzioneimposta", [](const Istat::Guest &) { return QString(); }},
};

const GuestElement kRossDeparture[] = {
    {"idswh", [](const Istat::Guest &g) { return QString::number(g.position); }},
    {"tipoalloggiato", [](const Istat::Guest &g) { return g.guestType; }},
    {"arrivo", [](const Istat::Guest &g) { return yyyymmdd(g.arrival); }},
};

} // namespace

const Layout &ross1000()
{
    static const Layout layout{"movimenti", "codice", "prodotto",   "movimento", "data",     "struttura",   kRossDay,
                               "arrivi",    "arrivo", kRossArrival, "partenze",  "partenza", kRossDeparture};
    return layout;
}

QByteArray write(const Layout &layout, const Istat::Month &month, const Structure::Data &structure)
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
    auto guests = [&](const char *group, const char *one, std::span<const GuestElement> elements,
                      const std::function<bool(const Istat::Guest &)> &on) {
        bool any = false;
        for (const Istat::Guest &g : month.guests) {
            if (!on(g))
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
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndDocument();
    return out;
}

QString fileName(int year, int month)
{
    return QStringLiteral("ISTAT_%1%2.xml").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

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
    SafeFile::Writer w(file);
    if (!w.open() || !w.write(write(ross1000(), m, *structure)) || !w.commit()) {
        err << "Il file " << QFileInfo(file).fileName() << " non si può scrivere: " << w.errorText() << "\n";
        return 2;
    }
    for (const Istat::Named &n : m.leftOut)
        out << "Escluso: " << n.label() << ": " << n.reason << "\n";
    for (const Istat::Named &n : m.withoutResidence)
        out << "Senza residenza: " << n.label() << "\n";
    if (structure->codiceIstat.isEmpty())
        out << "Attenzione: manca il codice della struttura per la statistica regionale (Dati della struttura).\n";
    out << "Scritto " << QFileInfo(file).fileName() << ".\n";
    return m.leftOut.isEmpty() && m.withoutResidence.isEmpty() ? 0 : 1;
}

} // namespace RegionalUpload
