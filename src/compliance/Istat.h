#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QTextStream;

namespace Structure {
struct Data;
}

// The month's movement of guests for the ISTAT survey "Movimento dei clienti negli esercizi
// ricettivi" (model C/59), from the register and its companion (the guests' residence).
//
// The rules:
// - Counted: every booking that is not cancelled (its flag reads exactly "No", as the daily
//   lists test it) whose arrival and departure are real dates, the departure not before the
//   arrival. Each booking is one guest: families and groups have a booking per person.
// - Arrivals of a month: the counted bookings arriving in it. Nights ("presenze"): for each
//   counted booking, the nights d with arrival <= d < departure that fall in the month; a stay
//   across the month's end counts in both months, a departure on the arrival day is an arrival
//   with no night.
// - Provenance, from the booking's residence: the state 100000100 is Italy, and then the
//   province (ProvRes, or the province of CodComuneRes in the municipality table); a
//   municipality code without a state is Italian too; any other state is foreign, by its code.
//   A booking with no residence (or Italian with no province to be found) is counted under
//   "residenza non indicata" and reported.
// - Left out and reported: bookings not cancelled whose arrival or departure is written with
//   the month's "/mm/yyyy" but cannot be counted (a date that is not a real day, a departure
//   before the arrival).
namespace Istat {

enum class Origin { Italy, Abroad, Unknown };

// One counted booking with an arrival, a night or a departure in the month.
struct Guest {
    qint64 position = 0;
    QString surname, name, room;
    QDate arrival, departure;
    Origin origin = Origin::Unknown;
    QString code; // the province's sigla for Italy, the state's code abroad
    // What a regional upload carries besides.
    QString guestType, sex, birthDate, birthState, birthMunicipality, citizenship, residenceState,
        residenceMunicipality;
    qint64 head = 0; // the head of family or group this member follows (0: none)
    // The stay's kind of tourism and means of transport: their lists' two-digit codes, blank
    // when not given.
    QString tourism, transport;
};

// The regional survey's lists, as the regions' files spell them (Ross1000's "tracciato"). A
// booking keeps an entry's code, its place in the list from "01"; blank is the list's own "not
// given", the last entry.
const QStringList &tourismKinds();
const QStringList &transportMeans();
// The entry a code stands for; the list's "not given" for a blank or unknown code.
QString listValue(const QStringList &list, const QString &code);

// A booking named in the report: left out, or counted without its residence.
struct Named {
    qint64 position = 0;
    QString surname, name, room, reason;
    // "Rossi Mario, camera 101 (scheda 12)", as the police report names a booking
    QString label() const;
    // How the report lists a booking counted with its residence missing or incomplete.
    QString residenceLine() const;
};

struct Month {
    int year = 0, month = 0;
    QList<Guest> guests;
    QList<Named> leftOut;
    // Counted, with an arrival or a night in the month, without a residence ("residenza non
    // indicata") or an Italian one without its municipality ("comune di residenza mancante").
    QList<Named> withoutResidence;
    QDate first() const { return QDate(year, month, 1); }
    QDate last() const { return first().addMonths(1).addDays(-1); }
};

// One bulk pass over the register and its companion. Throws ArchiveError when the register
// cannot be read (a companion that cannot be read reads as no residence).
Month read(const QString &registro, const QString &companion, int year, int month);

struct Row {
    QString description, code;
    int arrivals = 0, nights = 0;
};
struct Summary {
    QList<Row> italians;   // by province sigla
    QList<Row> foreigners; // by state code
    Row unknown;           // "residenza non indicata", ND
    Row total;
};
Summary summarize(const Month &m);
// "LAZIO - ROMA" for RM; "GERMANIA" for a state code.
QString provenance(Origin o, const QString &code);

struct Day {
    QDate date;
    bool open = true;
    int arrivals = 0, departures = 0;
    int italians = 0, foreigners = 0, unknown = 0; // present that night, by provenance
    int roomsOccupied = 0, roomsAvailable = 0, bedsAvailable = 0;
    int present() const { return italians + foreigners + unknown; }
};
// Day by day: rooms occupied are the distinct rooms with a guest that night; rooms and beds
// available come from the structure's rooms list, none on a day it is closed.
QList<Day> days(const Month &m, const Structure::Data &structure);

// The summary as the command line writes it: Windows-1252, CR LF, ";"; the first line
// "Provenienza;Codice;Arrivi;Presenze", then Italian provinces by code, foreign states by code,
// "residenza non indicata;ND;A;P" when any, and "TOTALE;;A;P"; rows with nothing are left out.
QByteArray csv(const Summary &s);
// "ISTAT_yyyymm.csv".
QString csvName(int year, int month);

// "--istat mm/yyyy [FILE]": writes the summary, names every booking left out ("Escluso: ...") and
// counted without residence ("Senza residenza: ..."); 0 when all was counted with its residence,
// 1 when the file was written with some left out or without residence, 2 when the register
// cannot be read, the file cannot be written or the arguments are wrong.
int runCommand(const QStringList &args, QTextStream &out, QTextStream &err);

// "mm/yyyy" as a month; nothing when it is not one.
bool parseMonth(const QString &text, int &year, int &month);

} // namespace Istat
