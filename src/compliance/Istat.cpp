/*
 * Builds a month's guest movement for the survey from one scan of the register and its companion,
 * then derives every view from that one result. read() turns each counted overnight booking that
 * touches the month into a Guest with its provenance and party head, and collects the left-out and
 * residence-less bookings as Named entries for the report. summarize() folds the guests into rows
 * per province and per state with arrivals and nights, days() into per-day counts against the
 * structure, and csv() into the command line's file. runCommand() chains read, summarize and csv,
 * and reports only after the file is committed.
 */
#include "compliance/Istat.h"

#include "base/Cp1252.h"
#include "base/Dates.h"
#include "base/ProgramFolder.h"
#include "base/RecordFile.h"
#include "base/RecordList.h"
#include "base/SafeFile.h"
#include "base/Text.h"
#include "base/TextField.h"
#include "codes/CodeTables.h"
#include "records/Stays.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"
#include "structure/Struttura.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <map>

namespace Istat {

namespace {

namespace F = VisitaField;

// The residence state code that makes a booking Italian; any other non-blank state is counted
// abroad under its own code.
const QString kItaly = QStringLiteral("100000100");

QString text(const char *record, FieldSpec f) { return TextField::read(record, f); }

// Provenance from the residence kept with the booking; Unknown when it tells nothing usable.
void provenanceOf(const Stays::Stay &stay, Guest &g)
{
    g.residenceState = stay.residenceState();
    g.residenceMunicipality = stay.residenceMunicipality();
    const QString province = stay.residenceProvince();
    // A blank state still counts as Italian when a municipality or a province is given. So a
    // municipality code alone, with no state and no province, is enough.
    const bool italian = g.residenceState == kItaly
                         || (g.residenceState.isEmpty() && (!g.residenceMunicipality.isEmpty() || !province.isEmpty()));
    if (italian) {
        QString sigla = province;
        // A province the region table does not know is replaced with the province of the
        // municipality code, when the municipality table has that code.
        if (Codes::regionOf(sigla).isEmpty() && !g.residenceMunicipality.isEmpty())
            if (const auto m = Codes::municipalityByCode(g.residenceMunicipality))
                sigla = m->province;
        // Only a sigla that has a region makes the guest Italian. An Italian residence with no
        // such sigla returns with origin Unknown, so read() reports it as "residenza non indicata"
        // and it is not counted under a province.
        if (!Codes::regionOf(sigla).isEmpty()) {
            g.origin = Origin::Italy;
            g.code = sigla;
        }
        return;
    }
    // Any other non-blank state is foreign. An entirely blank residence falls through and leaves
    // origin Unknown.
    if (!g.residenceState.isEmpty()) {
        g.origin = Origin::Abroad;
        g.code = g.residenceState;
    }
}

Named named(const Stays::Stay &stay, const QString &reason)
{
    return {stay.position, text(stay.record, F::Cognome), text(stay.record, F::Nome), stay.room(), reason};
}

// The coded field wins when it is not blank. Otherwise the shown text is guessed in order:
// starting with 1 or holding an M gives "1", and starting with 2 or holding an F gives "2". A
// shown text holding both M and F therefore reads as "1", and anything else gives blank.
QString sexOf(const char *record)
{
    const QString coded = text(record, F::CodSesso);
    if (!coded.isEmpty())
        return coded;
    const QString shown = text(record, F::Sesso);
    if (shown.startsWith(u'1') || shown.contains(u'M'))
        return QStringLiteral("1");
    if (shown.startsWith(u'2') || shown.contains(u'F'))
        return QStringLiteral("2");
    return QString();
}

} // namespace

QString Named::label() const
{
    // Surname and name are trimmed together, so a booking with only one of them has no stray
    // space. One with neither is named "(senza nome)", and a blank room shows as "-".
    QString who = Text::trimmed(surname + u' ' + name);
    if (who.isEmpty())
        who = QStringLiteral("(senza nome)");
    return QStringLiteral("%1, camera %2 (scheda %3)")
        .arg(who, room.isEmpty() ? QStringLiteral("-") : room)
        .arg(position);
}

// The position in the list is the code: entry n answers code n. Reordering or inserting entries
// would change what every stored code means; the last entry doubles as "not given".
const QStringList &tourismKinds()
{
    static const QStringList list{
        QStringLiteral("Culturale"),
        QStringLiteral("Balneare"),
        QStringLiteral("Congressuale/Affari"),
        QStringLiteral("Fieristico"),
        QStringLiteral("Sportivo/Fitness"),
        QStringLiteral("Scolastico"),
        QStringLiteral("Religioso"),
        QStringLiteral("Sociale"),
        QStringLiteral("Parchi Tematici"),
        QStringLiteral("Termale/Trattamenti salute"),
        QStringLiteral("Enogastronomico"),
        QStringLiteral("Cicloturismo"),
        QStringLiteral("Escursionistico/Naturalistico"),
        QStringLiteral("Altro motivo"),
        QStringLiteral("Non specificato"),
    };
    return list;
}

const QStringList &transportMeans()
{
    // Numbered like tourismKinds: code n is entry n, and the last entry answers a blank or unknown
    // code.
    static const QStringList list{
        QStringLiteral("Auto"),
        QStringLiteral("Aereo"),
        QStringLiteral("Aereo+Pullman"),
        QStringLiteral("Aereo+Navetta/Taxi/Auto"),
        QStringLiteral("Aereo+Treno"),
        QStringLiteral("Treno"),
        QStringLiteral("Pullman"),
        QStringLiteral("Caravan/Autocaravan"),
        QStringLiteral("Barca/Nave/Traghetto"),
        QStringLiteral("Moto"),
        QStringLiteral("Bicicletta"),
        QStringLiteral("A piedi"),
        QStringLiteral("Altro mezzo"),
        QStringLiteral("Non Specificato"),
    };
    return list;
}

QString listValue(const QStringList &list, const QString &code)
{
    bool ok = false;
    // Example: " 03" trims and parses to 3, which in tourismKinds gives "Congressuale/Affari".
    // "0", "99", blank or letters fail either the parse or the range and give the list's last
    // entry.
    const int n = Text::trimmed(code).toInt(&ok);
    return ok && n >= 1 && n <= list.size() ? list.at(n - 1) : list.last();
}

QString Named::residenceLine() const
{
    // The case is chosen by comparing the reason text. Only the exact wording read() uses for a
    // missing residence gives "Senza residenza"; any other reason is listed as incomplete,
    // together with the reason.
    return reason == QLatin1String("residenza non indicata")
               ? QStringLiteral("Senza residenza: %1").arg(label())
               : QStringLiteral("Residenza incompleta: %1: %2").arg(label(), reason);
}

Month read(const QString &registro, const QString &companion, int year, int month)
{
    Month m;
    m.year = year;
    m.month = month;
    // Month bounds are taken as Julian days, so the stays' dates compare as plain numbers; last is
    // inclusive.
    const qint64 first = m.first().toJulianDay(), last = m.last().toJulianDay();
    Stays::Parties parties;
    Stays::scan(registro, companion,
                [&](const Stays::Stay &stay) {
                    // Bookings that are not booked() are skipped silently, without any report.
                    if (!stay.booked())
                        return true;
                    // A booking with broken dates is reported only in the month its dates are
                    // written in, so it is not listed in every month scanned. A zero arrival or
                    // departure means the date is not a real day; otherwise the departure comes
                    // before the arrival.
                    if (stay.badDates()) {
                        if (stay.writtenIn(year, month))
                            m.leftOut.append(named(stay, stay.arrival == 0 || stay.departure == 0
                                                             ? QStringLiteral("data di arrivo o di partenza non valida")
                                                             : QStringLiteral("partenza prima dell'arrivo")));
                        return true;
                    }
                    // A day use spends no night: no arrival for the survey.
                    if (!stay.overnight())
                        return true;
                    // leaving() serves as the exclusive end. A stay leaving on the month's first
                    // day is still kept, so that days() can count its departure.
                    const qint64 in = stay.arrival, out = stay.leaving();
                    if (in > last || out < first)
                        return true;
                    const char *rec = stay.record;
                    Guest g;
                    g.position = stay.position;
                    g.surname = text(rec, F::Cognome);
                    g.name = text(rec, F::Nome);
                    g.room = stay.room();
                    g.arrival = stay.arrivalDate();
                    g.departure = stay.leavingDate();
                    g.guestType = text(rec, F::CodTipo);
                    g.sex = sexOf(rec);
                    g.birthDate = text(rec, F::DataNasc);
                    g.birthState = text(rec, F::CodStatoNasc);
                    g.birthMunicipality = text(rec, F::CodComuneNasc);
                    g.citizenship = text(rec, F::CodCittadinanza);
                    if (stay.extra) {
                        g.tourism = text(stay.extra, VisitaExtraField::TipoTurismo);
                        g.transport = text(stay.extra, VisitaExtraField::MezzoTrasporto);
                    }
                    // Every overnight stay in range joins the parties, even one that summarize()
                    // will later skip. This lets headOf find a head that arrived before the month.
                    parties.add(stay);
                    provenanceOf(stay, g);
                    // The stay counts when it arrives in the month or has a night in it. Example:
                    // arriving on 28 February and leaving on 1 March gives, for March, max(28 Feb,
                    // 1 Mar) = 1 Mar, which is not less than min(1 Mar, 1 Apr); so it has no night
                    // and is never reported, though it stays in guests for its departure.
                    const bool counts = (in >= first && in <= last) || (qMax(in, first) < qMin(out, last + 1));
                    // The else-if makes sure a booking is reported only once, either as having no
                    // residence or as lacking its municipality.
                    if (g.origin == Origin::Unknown && counts)
                        m.withoutResidence.append(named(stay, QStringLiteral("residenza non indicata")));
                    // Counted under its province, but the regions want the municipality.
                    else if (g.origin == Origin::Italy && g.residenceMunicipality.isEmpty() && counts)
                        m.withoutResidence.append(named(stay, QStringLiteral("comune di residenza mancante")));
                    m.guests.append(g);
                    return true;
                },
                {Stays::meeting(m.first(), m.last())});
    // Every member of a party carries its head, whether it names it or shares its room and dates.
    for (Guest &g : m.guests) {
        const qint64 head = parties.headOf(g.position);
        g.head = head != g.position ? head : 0;
    }
    return m;
}

QString provenance(Origin o, const QString &code)
{
    switch (o) {
    case Origin::Italy: {
        const QString shown = Codes::provinceName(code);
        // The displayed province name is cut before its first "(". When there is no "(" the index
        // is -1, and left(-1) keeps the whole name.
        const QString province = shown.left(shown.indexOf(u'(')).trimmed();
        return (Codes::regionOf(code) + QStringLiteral(" - ") + province).toUpper();
    }
    case Origin::Abroad: {
        const QString name = Codes::stateName(code);
        // A state the table cannot name shows as "STATO" followed by its code.
        return name.isEmpty() ? QStringLiteral("STATO ") + code : name;
    }
    case Origin::Unknown:
        break;
    }
    return QStringLiteral("residenza non indicata");
}

Summary summarize(const Month &m)
{
    const qint64 first = m.first().toJulianDay(), last = m.last().toJulianDay();
    // std::map keeps the rows sorted by code. csv() and the screen rely on this order, so Italian
    // provinces come out by sigla and foreign states by code.
    std::map<QString, Row> italians, foreigners;
    Summary s;
    s.unknown = {provenance(Origin::Unknown, QString()), QStringLiteral("ND"), 0, 0};
    s.total.description = QStringLiteral("TOTALE");
    for (const Guest &g : m.guests) {
        const qint64 in = g.arrival.toJulianDay(), out = g.departure.toJulianDay();
        const int arrivals = in >= first && in <= last ? 1 : 0;
        // Nights are clipped to the month. Example for February: arriving 30 January and leaving 3
        // February gives min(3 Feb, 1 Mar) − max(30 Jan, 1 Feb) = 2 nights and no arrival.
        const int nights = int(qMax<qint64>(0, qMin(out, last + 1) - qMax(in, first)));
        // A guest whose only link to the month is its departure adds nothing here, though days()
        // still counts that departure.
        if (arrivals == 0 && nights == 0)
            continue;
        // Every guest of unknown provenance goes into the single ND row. A row for a code is
        // created on its first guest, with its description from provenance().
        Row *row = &s.unknown;
        if (g.origin != Origin::Unknown) {
            auto &rows = g.origin == Origin::Italy ? italians : foreigners;
            auto it = rows.find(g.code);
            if (it == rows.end())
                it = rows.emplace(g.code, Row{provenance(g.origin, g.code), g.code, 0, 0}).first;
            row = &it->second;
        }
        row->arrivals += arrivals;
        row->nights += nights;
        s.total.arrivals += arrivals;
        s.total.nights += nights;
    }
    for (auto &[code, row] : italians)
        s.italians.append(row);
    for (auto &[code, row] : foreigners)
        s.foreigners.append(row);
    return s;
}

QList<Day> days(const Month &m, const Structure::Data &structure)
{
    QList<Day> out;
    const int n = m.first().daysInMonth();
    const qint64 first = m.first().toJulianDay();
    out.reserve(n);
    // One set of rooms per night, so a room shared by several guests is counted once.
    QList<QSet<QString>> rooms(n);
    for (int i = 0; i < n; ++i) {
        Day d;
        d.date = m.first().addDays(i);
        d.open = structure.openOn(d.date);
        d.roomsAvailable = d.open ? int(structure.rooms.size()) : 0;
        // A closed day has nothing available, yet its guests are still counted as present and as
        // arrivals.
        d.bedsAvailable = d.open ? structure.beds() : 0;
        out.append(d);
    }
    for (const Guest &g : m.guests) {
        const qint64 in = g.arrival.toJulianDay(), depart = g.departure.toJulianDay();
        if (in >= first && in < first + n)
            ++out[int(in - first)].arrivals;
        if (depart >= first && depart < first + n)
            ++out[int(depart - first)].departures;
        // Rooms are compared after Text::foldAZ. A room that folds to blank occupies nothing, but
        // its guest still counts as present.
        const QString room = Text::foldAZ(g.room);
        // The nights run from the later of arrival and month start up to, but not including, the
        // earlier of departure and the day after the month's end.
        for (qint64 night = qMax(in, first); night < qMin(depart, first + n); ++night) {
            Day &d = out[int(night - first)];
            (g.origin == Origin::Italy ? d.italians : g.origin == Origin::Abroad ? d.foreigners : d.unknown) += 1;
            if (!room.isEmpty())
                rooms[int(night - first)].insert(room);
        }
    }
    for (int i = 0; i < n; ++i)
        out[i].roomsOccupied = int(rooms[i].size());
    return out;
}

QByteArray csv(const Summary &s)
{
    QStringList lines{QStringLiteral("Provenienza;Codice;Arrivi;Presenze")};
    // The lambda drops rows with nothing, which leaves out the ND row when it is empty. The TOTALE
    // line is always written, even when it is 0;0.
    auto line = [&](const Row &r) {
        if (r.arrivals != 0 || r.nights != 0)
            lines << QStringLiteral("%1;%2;%3;%4").arg(r.description, r.code).arg(r.arrivals).arg(r.nights);
    };
    for (const Row &r : s.italians)
        line(r);
    for (const Row &r : s.foreigners)
        line(r);
    line(s.unknown);
    lines << QStringLiteral("TOTALE;;%1;%2").arg(s.total.arrivals).arg(s.total.nights);
    // The CR LF ending is appended after the last line too.
    return Cp1252::fromUnicode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QString csvName(int year, int month)
{
    // Both numbers are zero-padded: 2026 and 3 give "ISTAT_202603.csv".
    return QStringLiteral("ISTAT_%1%2.csv").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

bool parseMonth(const QString &t, int &year, int &month)
{
    const QString s = Text::trimmed(t);
    // Only exactly "mm/yyyy" passes: seven characters with the slash third, as in "03/2026". year
    // and month are set even when false is returned.
    if (s.size() != 7 || s[2] != u'/')
        return false;
    bool okM = false, okY = false;
    month = s.left(2).toInt(&okM);
    year = s.mid(3).toInt(&okY);
    // Every character but the slash must be a digit. toInt alone does not check this.
    for (QChar c : s.left(2) + s.mid(3))
        if (!c.isDigit())
            return false;
    return okM && okY && month >= 1 && month <= 12 && year >= 1;
}

int runCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    int year = 0, month = 0;
    if (args.isEmpty() || args.size() > 2 || !parseMonth(args[0], year, month)) {
        err << "Uso: lunaresca --istat mm/aaaa [FILE]\n";
        return 2;
    }
    // Without a second argument, the file goes into the program folder under csvName.
    const QString file = args.size() == 2 ? args[1] : ProgramFolder::file(csvName(year, month));
    Month m;
    try {
        m = read(registroPath(), registroExtraPath(), year, month);
    } catch (const ArchiveError &e) {
        err << "Il registro non si può leggere: " << e.what() << "\n";
        return 2;
    }
    const Summary s = summarize(m);
    SafeFile::Writer w(file);
    // The writer must open, write and commit; a failure at any of these steps gives 2, and the
    // lists are not printed.
    if (!w.open() || !w.write(csv(s)) || !w.commit()) {
        err << "Il file " << QFileInfo(file).fileName() << " non si può scrivere: " << w.errorText() << "\n";
        return 2;
    }
    for (const Named &n : m.leftOut)
        out << "Escluso: " << n.label() << ": " << n.reason << "\n";
    for (const Named &n : m.withoutResidence)
        out << n.residenceLine() << "\n";
    out << "Scritto " << QFileInfo(file).fileName() << ": " << s.total.arrivals << " arrivi, " << s.total.nights
        << " presenze.\n";
    // The file is already written when 1 is returned, so 1 means that the file was written but
    // some bookings need checking.
    return m.leftOut.isEmpty() && m.withoutResidence.isEmpty() ? 0 : 1;
}

} // namespace Istat
