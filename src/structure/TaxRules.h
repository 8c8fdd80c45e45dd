#pragma once
#include "base/Amount.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class IniDocument;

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
// (The tax itself: compliance/TouristTax.)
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
namespace TaxRules {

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

// Whether the tax can be computed from the rules file at `path`: the one decision that the
// booking card, the bill line, the summary and the command line all take.
struct Usable {
    enum class State {
        Ready,      // rules with at least one period and nothing to correct
        None,       // no file, or a file without periods: no tax is due to any stay
        Unreadable, // the file exists but cannot be read
        Wrong,      // a value that cannot be read, or periods that contradict each other
    };
    State state = State::None;
    Rules rules;     // Ready: the rules to compute with
    QStringList why; // Wrong: what to correct, in plain Italian
    bool ready() const { return state == State::Ready; }
    // What the operator is told when the rules are not ready; empty when they are, or when there
    // are none.
    QString notice() const;
};
Usable usable(const QString &path);

// "30,00": an amount as the rules file and the summaries write it.
QString money(Amount::Units v);
// A rate as typed, to the tenth of a cent some comuni set ("0,875"), at least two decimals:
// only the tax it gives is rounded to the cent.
QString rateText(Amount::Units v);

} // namespace TaxRules
