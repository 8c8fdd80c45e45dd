#pragma once
#include "billing/Amount.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class IniDocument;
class QTextStream;

// The tourist tax ("imposta di soggiorno") that the structure collects for its comune, as the
// manager responsible for it.
//
// The comune's rules are kept in Imposta_Soggiorno.ini in the program's folder, which other
// tools write too:
//   [Periodo1] ... [PeriodoN]  Dal, Al (dd/mm/yyyy; Al empty: no end), Tariffa (euro per guest per
//       night), MaxNotti (nights taxed per stay, from its first night; 0 or empty: no limit),
//       EtaEsente (younger than this on the night: exempt; empty: none), RiduzioneDa, RiduzioneA,
//       RiduzionePercento (aged from Da to A years on the night: the rate less the percentage),
//       EsentiResidenti ("Sì": residents of the structure's comune are exempt)
//   [Esenzioni]  01=reason, 02=... (the comune's other exemptions, two-digit codes)
// Periods do not overlap.
//
// The tax of a booking, in exact decimal arithmetic as the bill's: for each night d of the stay
// (arrival <= d < departure), the period that holds d gives its rate, and the night is exempt
// when the booking carries an exemption code, when the guest resides in the structure's comune
// and its residents are exempt, when the guest's age on d is below EtaEsente, or when d comes
// after the first MaxNotti nights of the stay; a night in the reduction band pays the reduced
// rate; a night no period holds pays nothing and counts neither as taxed nor as exempt. A
// booking without a readable birth date is taxed as an adult and flagged. The amount of a
// booking is the sum of its nights rounded to the cent (half away from zero). Cancelled bookings
// owe nothing.
namespace TouristTax {

struct Period {
    QDate from, to; // `to` invalid: no end
    Amount::Units rate = 0;
    int maxNights = 0;
    std::optional<int> exemptUnder;
    std::optional<int> reducedFrom, reducedTo;
    Amount::Units reducedPercent = 0; // in units of the amount: 50 % is 50 * PerEuro
    bool residentsExempt = false;
    bool holds(const QDate &d) const { return d >= from && (!to.isValid() || d <= to); }
    bool operator==(const Period &) const = default;
};

struct Exemption {
    QString code, reason;
    bool operator==(const Exemption &) const = default;
};

struct Rules {
    QList<Period> periods;
    QList<Exemption> exemptions;
    const Period *periodOn(const QDate &d) const;
    QString reasonOf(const QString &code) const;
    bool operator==(const Rules &) const = default;
};

QString fileName();
// Imposta_Soggiorno.ini in the program's folder.
QString path();
// A missing file gives no rules; nothing when it exists but cannot be read. `problems` gets what
// could not be read in it (a date, a rate).
std::optional<Rules> load(const QString &path, QStringList *problems = nullptr);
// Written whole, keeping what else the file holds and the form it was written in; false on failure.
bool save(const QString &path, const Rules &rules);
Rules fromIni(const IniDocument &ini, QStringList *problems = nullptr);
void toIni(const Rules &rules, IniDocument &ini);
// Overlapping periods, an end before its start, a reduction band the wrong way round, a
// percentage over 100, a code that is not two digits, in plain Italian.
QStringList problems(const Rules &rules);

// What the tax needs of a booking.
struct Stay {
    QDate arrival, departure;
    std::optional<QDate> birth;
    QString residence; // the nine-digit municipality code
    QString exemption; // the booking's exemption code
    bool cancelled = false;
};

struct Result {
    int nights = 0;  // nights of the stay (in the window asked for)
    int taxable = 0; // taxed, at the full or reduced rate
    int exempt = 0;
    QMap<QString, int> exemptBy; // nights exempt by reason
    Amount::Units amount = 0;    // rounded to the cent
    bool adultAssumed = false;   // no readable birth date
};

// The reasons a night can be exempt, as the summaries name them (the comune's own reasons
// come from its list).
QString residentReason();
QString ageReason();
QString beyondMaxReason();

// The tax of a stay; only the nights from `first` to `last` (both included, invalid: no bound)
// are counted, the nights before still count towards MaxNotti.
Result compute(const Stay &stay, const Rules &rules, const QString &structureMunicipality, const QDate &first = QDate(),
               const QDate &last = QDate());
// "Imposta di soggiorno: 30,00 € (4 notti, 1 esente)"
QString describe(const Result &r);
// The bill line: "Imposta di soggiorno, 4 notti"
QString billLine(const Result &r);
// "30,00"
QString money(Amount::Units v);

// One booking of a summary.
struct Line {
    qint64 position = 0;
    QString surname, name, room;
    Result tax;
    QString collection; // "riscossa", "rifiutata" or empty
    Amount::Units collected = 0;
    QString collectedOn;
};

struct Summary {
    QDate first, last;
    QList<Line> lines;    // by card number
    QStringList warnings; // "Attenzione: ..." lines for bookings taxed as adults or unreadable
    int nights = 0, taxable = 0, exempt = 0;
    Amount::Units amount = 0, collected = 0, refused = 0;
    QMap<QString, int> exemptBy;
};

// One bulk pass over the register and its companion; throws ArchiveError when the register
// cannot be read. Bookings not cancelled, with readable dates and a night in the period.
Summary summarize(const QString &registro, const QString &companion, const Rules &rules,
                  const QString &structureMunicipality, const QDate &first, const QDate &last);

// Windows-1252, CR LF, ";": "Scheda;Cognome;Nome;Notti;Imponibili;Esenti;Importo", a line per
// booking, "TOTALE;;;N;I;E;Importo".
QByteArray csv(const Summary &s);
// "Imposta_yyyymmdd_yyyymmdd.csv"
QString csvName(const QDate &first, const QDate &last);

// "--imposta dd/mm/yyyy dd/mm/yyyy [FILE]": 0 all well, 1 written with warnings, 2 when the
// register or the rules cannot be read, the file cannot be written or the arguments are wrong.
int runCommand(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace TouristTax
