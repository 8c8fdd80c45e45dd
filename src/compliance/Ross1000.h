#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <span>

class QTextStream;

namespace Istat {
struct Month;
struct Guest;
struct Day;
struct Named;
} // namespace Istat
namespace Structure {
struct Data;
}

// The month's movement as a regional statistics system takes it in a file: one "movimento" per
// day with the structure's state (open, rooms occupied and available, beds available), the
// guests who arrived with their data, and those who left. The layout is the Ross1000 one used
// by several regions; it is written from tables, so another region's layout is another set of
// tables, not another program. Every guest-stay carries an identifier ("idswh") that stays the
// same when the month is sent again: the booking's card number, which never changes.
namespace RegionalUpload {

// One element of a guest's or a day's block: its name and where its text comes from.
struct GuestElement {
    const char *name;
    QString (*value)(const Istat::Guest &g);
};
struct DayElement {
    const char *name;
    QString (*value)(const Istat::Day &d);
};

struct Layout {
    const char *root;          // the document's element
    const char *structureCode; // the element holding the structure's code from the region
    const char *product;       // the element naming the program
    const char *day;           // one per day
    const char *date;          // the day's date, yyyymmdd
    const char *structure;     // the day's structure block
    std::span<const DayElement> structureElements;
    const char *arrivals, *arrival;
    std::span<const GuestElement> arrivalElements;
    const char *departures, *departure;
    std::span<const GuestElement> departureElements;
    // Corrections of what was sent before: an arrival taken back, with its identifier, guest type
    // and arrival day.
    const char *corrections, *withdrawal, *withdrawalType, *withdrawalArrival;
};

// An arrival a file carried whose booking no longer stands as that arrival (cancelled, moved to
// other dates, no longer counted): the region must take it back.
struct Withdrawal {
    qint64 id = 0;
    QString type;
    QDate arrival;
    bool operator==(const Withdrawal &) const = default;
};

// The arrivals the generated files carried, kept so that a booking cancelled or moved since can
// be taken back: Istat_Inviati.ini beside the program, a section per month [yyyymm], a key per
// guest: idswh=yyyymmdd;tipoalloggiato.
QString sentPath();
// The arrivals recorded at `sent` whose booking in the register is no longer that arrival.
// Throws ArchiveError when the register cannot be read.
QList<Withdrawal> withdrawals(const QString &sent, const QString &registro, const QString &companion);
// After the file of `month` was written with `withdrawn` in it: the month's arrivals that the file
// carried recorded, the withdrawn ones forgotten. False when the file cannot be written.
bool recordSent(const QString &sent, const Istat::Month &month, const QList<Withdrawal> &withdrawn);

const Layout &ross1000();

// What keeps a guest out of the regional file: the data the region requires of an arrival that
// the booking lacks, in plain Italian; empty when the guest can be sent.
QStringList missingData(const Istat::Guest &g);
// The guests of the month the file leaves out, each with why.
QList<Istat::Named> notReady(const Istat::Month &month);
// The days the region refuses, each named: closed with guests in the house, more rooms occupied
// than the structure has available.
QStringList refusedDays(const QList<Istat::Day> &days);

// The XML of the month, UTF-8, indented by two blanks, LF line ends; the guests notReady() names
// are left out of it; `withdrawn` go in the first day's corrections.
QByteArray write(const Layout &layout, const Istat::Month &month, const Structure::Data &structure,
                 const QList<Withdrawal> &withdrawn = {});
// "ISTAT_yyyymm.xml".
QString fileName(int year, int month);

// "--ross1000 mm/yyyy [FILE]": 0 written with every guest's residence, 1 written with some left
// out or without residence, or nothing written for days the region refuses, 2 when the register
// or the structure cannot be read, the file cannot be written or the arguments are wrong.
int runCommand(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace RegionalUpload
