/*
 * Computes the tourist tax of the register's bookings and keeps the record of its collection and
 * payments. compute() walks a stay night by night: it finds the comune's period for each night,
 * settles on one exemption reason or else charges the period's rate, reduced by age when the
 * period says so. ofCard, summarize, partyOfCard and BookingTax::prepare scan the register with
 * Stays::scan, and they work out each booking's earlier nights (Stays::Chains) only after the scan
 * ends, because a chain needs every booking. Around that sit the bill texts, writing "riscossa"
 * into bookings, the CSV export with its command-line entry, and the payments kept in an ini file.
 */
#include "compliance/TouristTax.h"

#include "base/Cp1252.h"
#include "base/Dates.h"
#include "base/IniDocument.h"
#include "base/ProgramFolder.h"
#include "base/RecordFile.h"
#include "base/RecordList.h"
#include "base/SafeFile.h"
#include "base/SettingsFile.h"
#include "base/Text.h"
#include "base/TextField.h"
#include "codes/CodeTables.h"
#include "records/Stays.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"
#include "structure/Struttura.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <climits>
#include <utility>

namespace TouristTax {

using namespace TaxRules;

namespace {

namespace F = VisitaField;
namespace X = VisitaExtraField;

// The municipality of an Italian residence: its code, or the one municipality its typed name (and
// province) names, since residents are exempt by code. `doubt` tells of a name the tables do not
// resolve to one municipality.
QString residenceOf(const Stays::Stay &s, QString *doubt)
{
    // A stored municipality code, a missing typed name, or a residence state other than the one
    // compared here all return the stored code unchanged, which may be empty.
    const QString code = s.residenceMunicipality();
    const QString state = s.residenceState();
    const QString name = s.residenceMunicipalityName();
    if (!code.isEmpty() || name.isEmpty() || (!state.isEmpty() && state != QLatin1String("100000100")))
        return code;
    const QString province = s.residenceProvince();
    const QStringList codes = Codes::municipalityCodesNamed(name, province);
    // Only an exact single match is taken. None or several matches leave the code empty, so
    // compute() never treats the guest as resident.
    if (codes.size() == 1)
        return codes.first();
    if (doubt) {
        const QString shown = province.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, province);
        *doubt = codes.isEmpty() ? QStringLiteral("il comune di residenza %1 non è nelle tabelle dei comuni").arg(shown)
                                 : QStringLiteral("il comune di residenza %1 indica più comuni: sceglierlo dalla "
                                                  "tabella dei comuni")
                                       .arg(shown);
    }
    // An empty code never equals the structure's code, so the guest pays as a non-resident.
    return QString();
}

// What the tax needs of a counted booking of the register: its nights as they count.
Stay stayOf(const Stays::Stay &s, QString *doubt = nullptr)
{
    Stay stay;
    stay.arrival = s.arrivalDate();
    // nightsEnd is a Julian day past the last night, since compute() counts nights while night <
    // departure.
    stay.departure = QDate::fromJulianDay(s.nightsEnd());
    const qint64 born = Dates::julianDayOf(TextField::trimmedBytes(s.record, F::DataNasc));
    // A Julian day of 0 means the birth field is empty or unreadable. The guest then has no birth
    // date and is taxed as an adult.
    stay.birth = born ? std::optional<QDate>(QDate::fromJulianDay(born)) : std::nullopt;
    stay.residence = residenceOf(s, doubt);
    // The exemption code is taken only when the companion record exists and its field is not
    // blank.
    if (s.extra && TextField::rawLength(s.extra, X::EsenzioneImposta) > 0)
        stay.exemption = TextField::read(s.extra, X::EsenzioneImposta);
    return stay;
}

// "Rossi Mario, camera 101 (scheda 12)"
QString who(const Stays::Stay &s)
{
    return QStringLiteral("%1, camera %2 (scheda %3)")
        .arg(Text::trimmed(TextField::read(s.record, F::Cognome) + u' ' + TextField::read(s.record, F::Nome)), s.room())
        .arg(s.position);
}

// Whether a residence can change the tax: some period exempts the comune's residents.
bool residentsExempt(const Rules &rules)
{
    return std::any_of(rules.periods.cbegin(), rules.periods.cend(), [](const Period &p) { return p.residentsExempt; });
}

// The most nights any period taxes per stay; 0 when none has a limit.
int longestLimit(const Rules &rules)
{
    int most = 0;
    for (const Period &p : rules.periods)
        most = qMax(most, p.maxNights);
    return most;
}

// The day a guest born on `birth` turns `years` (a birth on 29 February: 1 March in other years,
// as ageOn() counts it).
QDate birthday(const QDate &birth, int years)
{
    const QDate d(birth.year() + years, birth.month(), birth.day());
    // For a birth on 29 February, adding years gives an invalid day in a non-leap year, so the
    // birthday falls on 1 March. ageOn agrees, because 28 February is still "before" and 1 March
    // is after.
    return d.isValid() ? d : QDate(birth.year() + years, 3, 1);
}

int ageOn(const QDate &birth, const QDate &d)
{
    // Example: born on 20 May; on 19 May ten years later the year difference is 10, but the day is
    // earlier, so the age is 9.
    int years = d.year() - birth.year();
    if (d.month() < birth.month() || (d.month() == birth.month() && d.day() < birth.day()))
        --years;
    return years;
}

} // namespace

QString residentReason() { return QStringLiteral("residente nel comune"); }
QString ageReason() { return QStringLiteral("età"); }
QString beyondMaxReason() { return QStringLiteral("oltre il numero massimo di notti"); }

Result compute(const Stay &stay, const Rules &rules, const QString &structureMunicipality, const QDate &first,
               const QDate &last)
{
    Result r;
    // A cancelled stay or a stay without valid dates gives an all-zero result.
    if (stay.cancelled || !stay.arrival.isValid() || !stay.departure.isValid())
        return r;
    Amount::Units sum = 0;
    const QString residence = Text::trimmed(stay.residence), exemption = Text::trimmed(stay.exemption);
    // Both sides are trimmed, and an empty residence never counts as resident.
    const bool resident = !residence.isEmpty() && residence == Text::trimmed(structureMunicipality);
    // Without a birth date the guest is taken for an adult: no age rule applies.
    const bool known = stay.birth.has_value();
    r.adultAssumed = false;
    // Exempt nights counted by reason first, named at the end.
    enum Reason { Code, Resident, Age, BeyondMax, Reasons };
    // One counter per Reason value, so exemptBy can be filled in a fixed order after the loop.
    int exempt[Reasons] = {0, 0, 0, 0};
    // An invalid first or last date leaves that side of the range open, so the whole stay counts.
    // This is how ofCard and BookingTax call it.
    const qint64 from = first.isValid() ? first.toJulianDay() : LLONG_MIN;
    const qint64 to = last.isValid() ? last.toJulianDay() : LLONG_MAX;
    const qint64 in = stay.arrival.toJulianDay(), out = stay.departure.toJulianDay();
    const Period *p = nullptr;
    // An empty cached range (0..-1) forces a period lookup on the first counted night.
    qint64 periodFrom = 0, periodTo = -1;
    // The age on the first night, and the night it grows by one.
    int age = known ? ageOn(*stay.birth, stay.arrival) : 0;
    // With no birth date, nextBirthday is LLONG_MAX, so the age never advances and *stay.birth is
    // never read.
    qint64 nextBirthday = known ? birthday(*stay.birth, age + 1).toJulianDay() : LLONG_MAX;
    for (qint64 night = in; night < out; ++night) {
        // The age advances before the range check, so nights skipped before `first` still move the
        // birthday forward.
        if (night >= nextBirthday) {
            ++age;
            nextBirthday = birthday(*stay.birth, age + 1).toJulianDay();
        }
        // Nights outside first..last are not counted at all, not even in r.nights.
        if (night < from || night > to)
            continue;
        ++r.nights;
        // The period found stays cached until a night leaves its range. A night with no period
        // caches only itself, so the next night is looked up again. An open-ended period reaches
        // LLONG_MAX.
        if (night < periodFrom || night > periodTo) {
            const QDate d = QDate::fromJulianDay(night);
            p = rules.periodOn(d);
            periodFrom = p ? p->from.toJulianDay() : night;
            periodTo = p ? (p->to.isValid() ? p->to.toJulianDay() : LLONG_MAX) : night;
        }
        // A counted night that no period covers is neither taxable nor exempt, so r.nights can
        // exceed taxable + exempt.
        if (!p)
            continue;
        // adultAssumed is raised only for nights a period covers, so a stay with no taxed period
        // gives no warning.
        r.adultAssumed = r.adultAssumed || !known;
        // The night's place in the whole chained stay. Example: nightsBefore 3, maxNights 5, this
        // booking's third night (night - in = 2) gives index 5, which is beyond the limit.
        const int index = int(night - in) + stay.nightsBefore;
        int reason = Reasons;
        // The first matching reason wins, in this order: code, resident, age, limit. A night is
        // never counted under two reasons.
        if (!exemption.isEmpty())
            reason = Code;
        else if (p->residentsExempt && resident)
            reason = Resident;
        else if (known && p->exemptUnder && age < *p->exemptUnder)
            reason = Age;
        else if (p->maxNights > 0 && index >= p->maxNights)
            reason = BeyondMax;
        if (reason != Reasons) {
            ++r.exempt;
            ++exempt[reason];
            continue;
        }
        ++r.taxable;
        // A reduction needs at least one age bound, and both bounds are inclusive. Without a birth
        // date it never applies.
        const bool reduced = known && p->reducedPercent > 0 && (!p->reducedFrom || age >= *p->reducedFrom)
                             && (!p->reducedTo || age <= *p->reducedTo) && (p->reducedFrom || p->reducedTo);
        constexpr Amount::Units whole = 100 * Amount::PerEuro;
        // reducedPercent is in Amount units, so `whole` stands for 100%. Example: 30% on a rate of
        // 2,00 € leaves 70/100 of it, which is 1,40 €. Integer division truncates, and rounding
        // happens once on the sum.
        sum += reduced ? p->rate * (whole - p->reducedPercent) / whole : p->rate;
    }
    if (exempt[Code] > 0) {
        // The rules' name for the code is used if they have one, otherwise "esenzione <code>".
        const QString named = rules.reasonOf(exemption);
        r.exemptBy.insert(named.isEmpty() ? QStringLiteral("esenzione %1").arg(exemption) : named, exempt[Code]);
    }
    if (exempt[Resident] > 0)
        r.exemptBy.insert(residentReason(), exempt[Resident]);
    if (exempt[Age] > 0)
        r.exemptBy.insert(ageReason(), exempt[Age]);
    if (exempt[BeyondMax] > 0)
        r.exemptBy.insert(beyondMaxReason(), exempt[BeyondMax]);
    // Rounding the total once, rather than each night, keeps per-night fractions from adding up
    // errors.
    r.amount = Amount::round(sum, 2);
    return r;
}

QString describe(const Result &r)
{
    // Singular or plural of the Italian "notte"; the exempt count is shown only when positive.
    QString nights = r.nights == 1 ? QStringLiteral("1 notte") : QStringLiteral("%1 notti").arg(r.nights);
    if (r.exempt > 0)
        nights += r.exempt == 1 ? QStringLiteral(", 1 esente") : QStringLiteral(", %1 esenti").arg(r.exempt);
    return QStringLiteral("Imposta di soggiorno: %1 € (%2)").arg(money(r.amount), nights);
}

QString billLine(const Result &r)
{
    // The bill counts only taxable nights; exempt ones are left out.
    return r.taxable == 1 ? QStringLiteral("Imposta di soggiorno, 1 notte")
                          : QStringLiteral("Imposta di soggiorno, %1 notti").arg(r.taxable);
}

CardTax ofCard(const QString &registro, const QString &companion, qint64 card, const Rules &rules,
               const QString &structureMunicipality)
{
    CardTax total;
    // A card number below 1 or a missing register gives an empty CardTax with stays 0.
    if (card < 1 || !QFileInfo::exists(registro))
        return total;
    struct Mine {
        qint64 position;
        Stay stay;
        QString who, doubt;
    };
    QList<Mine> mine;
    Stays::Chains chains;
    Stays::scan(registro, companion, [&](const Stays::Stay &s) {
        if (!s.overnight())
            return true;
        // Every overnight booking goes into chains, not only this card's, since any of them may be
        // an earlier part of the card's stays.
        chains.add(s);
        if (s.card() == card) {
            QString doubt;
            const Stay stay = stayOf(s, &doubt);
            mine.append({s.position, stay,
                         QStringLiteral("%1, camera %2 (prenotazione %3)")
                             .arg(Text::trimmed(TextField::read(s.record, F::Cognome) + u' '
                                                + TextField::read(s.record, F::Nome)),
                                  s.room())
                             .arg(s.position),
                         doubt});
        }
        return true;
    });
    for (Mine &m : mine) {
        // nightsBefore is asked only here, after the scan, when chains holds the whole register.
        m.stay.nightsBefore = chains.nightsBefore(m.position);
        const Result r = compute(m.stay, rules, structureMunicipality);
        ++total.stays;
        total.tax.nights += r.nights;
        total.tax.taxable += r.taxable;
        total.tax.exempt += r.exempt;
        for (auto it = r.exemptBy.cbegin(); it != r.exemptBy.cend(); ++it)
            total.tax.exemptBy[it.key()] += it.value();
        total.tax.amount += r.amount;
        // A doubtful residence matters only if some period exempts residents; otherwise it cannot
        // change the tax.
        if (!m.doubt.isEmpty() && residentsExempt(rules))
            total.warnings << QStringLiteral("Attenzione: %1: %2.").arg(m.who, m.doubt);
        if (r.adultAssumed) {
            total.tax.adultAssumed = true;
            total.warnings << QStringLiteral("Attenzione: %1: data di nascita mancante o non valida, imposta calcolata "
                                             "come per un adulto.")
                                  .arg(m.who);
        }
    }
    return total;
}

Summary summarize(const QString &registro, const QString &companion, const Rules &rules,
                  const QString &structureMunicipality, const QDate &first, const QDate &last)
{
    Summary s;
    s.first = first;
    s.last = last;
    const qint64 from = first.toJulianDay(), to = last.toJulianDay();
    // The earlier bookings of a guest's stay count towards the limit of nights; one that ended
    // more than the longest limit before the period cannot change a night of it.
    const int limit = longestLimit(rules);
    struct Pending {
        Line line;
        Stay stay;
        QString who;
    };
    QList<Pending> pending;
    // Warnings in the register's order, whichever step finds them.
    QList<std::pair<qint64, QString>> warnings;
    Stays::Chains chains;
    Stays::scan(registro, companion, [&](const Stays::Stay &b) {
        if (!b.booked())
            return true;
        if (b.badDates()) {
            bool told = false;
            // Bad dates are reported only if the booking was written in a month the range touches.
            // Example: from 15 March to 10 May it checks March, April and May.
            for (QDate m(first.year(), first.month(), 1); m <= last && !told; m = m.addMonths(1))
                told = b.writtenIn(m.year(), m.month());
            if (told)
                warnings.append({b.position, QStringLiteral("Attenzione: %1: date di arrivo o di partenza non valide, "
                                                            "la prenotazione non è stata considerata.")
                                                 .arg(who(b))});
            // A booking with bad dates is never taxed, whether or not it was reported.
            return true;
        }
        // A day use has no night to tax.
        if (!b.overnight())
            return true;
        // Only bookings that could push a night of the range past a limit join chains. Example:
        // with limit 7, a booking must end no earlier than seven days before `first` and arrive by
        // `last`.
        if (limit > 0 && b.nightsEnd() >= from - limit && b.arrival <= to)
            chains.add(b);
        // A night in the period: arrival <= last and the last night >= first.
        if (b.arrival > to || b.nightsEnd() - 1 < from)
            return true;
        Line l;
        l.position = b.position;
        l.surname = TextField::read(b.record, F::Cognome);
        l.name = TextField::read(b.record, F::Nome);
        l.room = b.room();
        // Collection data is read only when the collection field is set. An unreadable collected
        // amount counts as 0.
        if (TextField::rawLength(b.extra, X::RiscossioneImposta) > 0) {
            l.collection = TextField::read(b.extra, X::RiscossioneImposta);
            l.collected = Amount::parse(TextField::read(b.extra, X::ImportoRiscosso)).value_or(0);
            l.collectedOn = TextField::read(b.extra, X::DataRiscossione);
        }
        QString doubt;
        // stayOf fills `doubt` before it is tested on the next line.
        pending.append({std::move(l), stayOf(b, &doubt), who(b)});
        if (!doubt.isEmpty() && residentsExempt(rules))
            warnings.append({b.position, QStringLiteral("Attenzione: %1: %2.").arg(who(b), doubt)});
        return true;
    });
    for (Pending &p : pending) {
        Line &l = p.line;
        p.stay.nightsBefore = limit > 0 ? chains.nightsBefore(l.position) : 0;
        // Passing first..last counts only the range's nights, while index still counts from
        // arrival, so the limit holds across the range's edges.
        l.tax = compute(p.stay, rules, structureMunicipality, first, last);
        if (l.tax.adultAssumed)
            warnings.append({l.position, QStringLiteral("Attenzione: %1: data di nascita mancante o non valida, "
                                                        "imposta calcolata come per un adulto.")
                                             .arg(p.who)});
        s.nights += l.tax.nights;
        s.taxable += l.tax.taxable;
        s.exempt += l.tax.exempt;
        s.amount += l.tax.amount;
        for (auto it = l.tax.exemptBy.cbegin(); it != l.tax.exemptBy.cend(); ++it)
            s.exemptBy[it.key()] += it.value();
        // Collected sums what was actually taken, while refused sums the computed tax of bookings
        // marked "rifiutata".
        if (l.collection == QLatin1String("riscossa"))
            s.collected += l.collected;
        else if (l.collection == QLatin1String("rifiutata"))
            s.refused += l.tax.amount;
        s.lines.append(std::move(l));
    }
    // The stable sort groups warnings by booking position and keeps each booking's own order: bad
    // dates or residence doubt from the scan, then the adult warning.
    std::stable_sort(warnings.begin(), warnings.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[position, text] : warnings)
        s.warnings << text;
    return s;
}

namespace {

// The comune's rules for a card's bill: false, with the kind and the error to tell, when they are
// missing or unusable.
template <class Out> bool rulesForCard(const Usable &rules, Out &out)
{
    // Shared by cardLine and partyOfCard, whose results both have kind and error. On false, the
    // caller returns `out` as it is.
    if (rules.state == Usable::State::None) {
        // Without the comune's rules every stay would come to nothing: that is not a tax of 0,00.
        out.kind = CardLine::Kind::NoRules;
        return false;
    }
    if (!rules.ready()) {
        out.kind = CardLine::Kind::RulesUnusable;
        out.error = rules.notice();
        return false;
    }
    return true;
}

} // namespace

CardLine cardLine(qint64 card)
{
    CardLine out;
    // Every call reads the rules, structure and register again; nothing is cached between bills.
    const Usable rules = usable(path());
    if (!rulesForCard(rules, out))
        return out;
    const auto structure = Structure::load(Structure::path());
    CardTax tax;
    try {
        tax = ofCard(registroPath(), registroExtraPath(), card, rules.rules,
                     structure ? structure->codComune : QString());
    } catch (const ArchiveError &e) {
        // On a register error, only error is set; kind keeps its default value.
        out.error = e.reason();
        return out;
    }
    // A card with no overnight booking gives NoStays, with no line of 0,00.
    if (tax.stays == 0) {
        out.kind = CardLine::Kind::NoStays;
        return out;
    }
    out.kind = CardLine::Kind::Line;
    out.description = billLine(tax.tax);
    out.amount = money(tax.tax.amount);
    out.warnings = tax.warnings;
    return out;
}

PartyTax partyOfCard(qint64 card)
{
    PartyTax out;
    const Usable rules = usable(path());
    if (!rulesForCard(rules, out))
        return out;
    const auto structure = Structure::load(Structure::path());
    const QString municipality = structure ? structure->codComune : QString();
    struct Pending {
        PartyStay line;
        Stay stay;
        QString doubt;
    };
    QList<Pending> all;
    Stays::Chains chains;
    Stays::Parties parties;
    try {
        Stays::scan(registroPath(), registroExtraPath(), [&](const Stays::Stay &s) {
            // Every booking, day uses included, goes into parties so that party heads can be
            // found. Only overnight ones become stays.
            parties.add(s);
            if (!s.overnight())
                return true;
            chains.add(s);
            Pending p;
            p.line.position = s.position;
            p.line.who = QStringLiteral("%1, camera %2")
                             .arg(Text::trimmed(TextField::read(s.record, F::Cognome) + u' '
                                                + TextField::read(s.record, F::Nome)),
                                  s.room());
            p.line.ownCard = s.card() == card;
            p.line.collection = TextField::read(s.extra, X::RiscossioneImposta);
            p.stay = stayOf(s, &p.doubt);
            all.append(p);
            return true;
        });
    } catch (const ArchiveError &e) {
        out.error = e.reason();
        return out;
    }
    QList<qint64> owned;
    for (const Pending &p : all)
        if (p.line.ownCard)
            owned << p.line.position;
    // The heads of the parties the card's own bookings belong to. Bookings of other cards join the
    // bill only through these heads.
    const QSet<qint64> heads = parties.headsOf(owned);
    for (Pending &p : all) {
        if (!p.line.ownCard && !heads.contains(parties.headOf(p.line.position)))
            continue;
        // Chains is complete by now, as the scan has ended.
        p.stay.nightsBefore = chains.nightsBefore(p.line.position);
        p.line.tax = compute(p.stay, rules.rules, municipality);
        if (!p.doubt.isEmpty() && residentsExempt(rules.rules))
            out.warnings << QStringLiteral("Attenzione: %1: %2.").arg(p.line.who, p.doubt);
        if (p.line.tax.adultAssumed)
            out.warnings << QStringLiteral("Attenzione: %1: data di nascita mancante o non valida, imposta calcolata "
                                           "come per un adulto.")
                                .arg(p.line.who);
        out.stays.append(p.line);
    }
    // Line only when one of the card's own bookings is among the stays; other bookings of the
    // party alone give NoStays.
    out.kind = std::any_of(out.stays.cbegin(), out.stays.cend(), [](const PartyStay &p) { return p.ownCard; })
                   ? CardLine::Kind::Line
                   : CardLine::Kind::NoStays;
    return out;
}

QString partyLine(const QList<PartyStay> &stays)
{
    QStringList numbers;
    int taxable = 0;
    for (const PartyStay &p : stays) {
        numbers << QString::number(p.position);
        taxable += p.tax.taxable;
    }
    // Gives text like "Imposta di soggiorno pren. 12 15, 4 notti". bookingsOfLine parses this same
    // form, so the two must change together.
    return QStringLiteral("Imposta di soggiorno pren. %1, %2")
        .arg(numbers.join(u' '), taxable == 1 ? QStringLiteral("1 notte") : QStringLiteral("%1 notti").arg(taxable));
}

QList<qint64> bookingsOfLine(const QString &description)
{
    // Example: "Imposta di soggiorno pren. 12 15, 4 notti" gives 12 and 15. A text not in this
    // form gives an empty list.
    static const QRegularExpression line(QStringLiteral("^Imposta di soggiorno pren\\. ([0-9 ]+),"));
    const QRegularExpressionMatch m = line.match(Text::trimmed(description));
    QList<qint64> out;
    if (!m.hasMatch())
        return out;
    for (const QString &n : m.captured(1).split(u' ', Qt::SkipEmptyParts))
        out << n.toLongLong();
    return out;
}

bool recordCollected(const QList<PartyStay> &stays, const QDate &day, QString *error)
{
    try {
        RecordFile file(registroPath(), TVisita::Size, registroExtraPath(), TVisitaExtra::Size);
        file.open();
        for (const PartyStay &p : stays) {
            // Positions are 1-based; any outside the file are skipped without an error.
            if (p.position < 1 || p.position > file.count())
                continue;
            TVisita v;
            TVisitaExtra x;
            file.read(p.position, v.bytes.data());
            file.readCompanion(p.position, x.bytes.data());
            // A booking whose collection is already recorded keeps it: nothing is overwritten.
            if (!Text::trimmed(x.get(X::RiscossioneImposta)).isEmpty())
                continue;
            x.set(X::RiscossioneImposta, QStringLiteral("riscossa"));
            // The amount written is the tax computed for that stay, dated `day`.
            x.set(X::ImportoRiscosso, money(p.tax.amount));
            x.set(X::DataRiscossione, Dates::format(day));
            file.overwrite(p.position, v.bytes.data(), x.bytes.data());
        }
    } catch (const ArchiveError &e) {
        // `error` may be null; the false return still tells of the failure.
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

BookingTax BookingTax::prepare(qint64 position)
{
    BookingTax t;
    t.m_rules = usable(path());
    // Rules that are not ready are kept as they are, and of() turns them into the text to show.
    if (!t.m_rules.ready())
        return t;
    const auto structure = Structure::load(Structure::path());
    t.m_municipality = structure ? structure->codComune : QString();
    // The guest's earlier bookings of the same stay count towards the limit of nights.
    if (position > 0 && longestLimit(t.m_rules.rules) > 0) {
        Stays::Chains chains;
        try {
            Stays::scan(registroPath(), registroExtraPath(), [&](const Stays::Stay &s) {
                chains.add(s);
                return true;
            });
            // On an ArchiveError this assignment is skipped, so m_nightsBefore keeps its initial
            // value.
            t.m_nightsBefore = chains.nightsBefore(position);
        } catch (const ArchiveError &) {
            // The card tells of the register when it reads it; the tax counts this booking alone.
        }
    }
    return t;
}

BookingTax::Shown BookingTax::of(const char *record, const char *extra) const
{
    // No rules at all: nothing is shown, neither text nor amount.
    if (m_rules.state == Usable::State::None)
        return {};
    if (!m_rules.ready())
        return {QStringLiteral("Imposta di soggiorno: non calcolata. ") + m_rules.notice(), QString()};
    // Position 0 because this record is read from memory, not from the register.
    const Stays::Stay s = Stays::read(0, record, extra);
    // The "not due" text for a cancellation is shown only when its dates make sense; otherwise the
    // counted() test decides.
    if (s.cancelled() && s.arrival != 0 && s.departure != 0 && s.departure >= s.arrival)
        return {QStringLiteral("Imposta di soggiorno: non dovuta (prenotazione disdetta)"), QString()};
    if (!s.counted())
        return {};
    if (s.dayUse())
        return {QStringLiteral("Imposta di soggiorno: non dovuta (uso in giornata, senza notte)"), QString()};
    Stay stay = stayOf(s);
    stay.nightsBefore = m_nightsBefore;
    // No first..last, so the whole stay is taxed, counting the earlier chained nights from
    // prepare().
    const Result r = compute(stay, m_rules.rules, m_municipality);
    return {describe(r), money(r.amount)};
}

QByteArray csv(const Summary &s)
{
    QStringList lines{QStringLiteral("Scheda;Cognome;Nome;Notti;Imponibili;Esenti;Importo")};
    // A text with the separator or a line break would shift the columns.
    auto clean = [](QString t) { return t.replace(u';', u',').replace(u'\r', u' ').replace(u'\n', u' '); };
    for (const Line &l : s.lines)
        lines << QStringLiteral("%1;%2;%3;%4;%5;%6;%7")
                     .arg(l.position)
                     .arg(clean(l.surname), clean(l.name))
                     .arg(l.tax.nights)
                     .arg(l.tax.taxable)
                     .arg(l.tax.exempt)
                     .arg(money(l.tax.amount));
    // The total row leaves the name columns empty so its numbers line up under the headers.
    lines << QStringLiteral("TOTALE;;;%1;%2;%3;%4").arg(s.nights).arg(s.taxable).arg(s.exempt).arg(money(s.amount));
    // Encoded as CP1252 with CRLF line ends, including after the last row.
    return Cp1252::fromUnicode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QString csvName(const QDate &first, const QDate &last)
{
    // Both dates are written as yyyyMMdd, so file names sort by period.
    return QStringLiteral("Imposta_%1_%2.csv")
        .arg(first.toString(QStringLiteral("yyyyMMdd")), last.toString(QStringLiteral("yyyyMMdd")));
}

QString paymentsPath() { return ProgramFolder::file(QStringLiteral("Imposta_Versamenti.ini")); }

std::optional<QList<Payment>> loadPayments(const QString &path)
{
    // No file, or one that cannot be read, gives nullopt; a file without a Versamenti section
    // gives an empty list.
    const std::optional<QByteArray> bytes = SettingsFile::read(path);
    if (!bytes)
        return std::nullopt;
    const IniDocument ini = IniDocument::parse(*bytes);
    QList<std::pair<int, Payment>> numbered;
    if (const IniDocument::Section *s = ini.section(u"Versamenti"))
        for (const IniDocument::Entry &e : s->entries) {
            // The value is "date;amount;reference". The reference may itself contain ';', so the
            // fields after the second are joined back together.
            const QStringList parts = e.value.split(u';');
            Payment p;
            // An unreadable date becomes an invalid QDate and an unreadable amount becomes 0; the
            // entry is still kept.
            p.date = Dates::parse(Text::trimmed(parts.value(0))).value_or(QDate());
            p.amount = Amount::parse(Text::trimmed(parts.value(1))).value_or(0);
            p.reference = Text::trimmed(parts.mid(2).join(u';'));
            numbered.append({e.key.toInt(), p});
        }
    // Entries are ordered by their numeric key. A key that is not a number reads as 0 and comes
    // first.
    std::stable_sort(numbered.begin(), numbered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<Payment> out;
    for (const auto &[n, p] : numbered)
        out.append(p);
    return out;
}

bool savePayments(const QString &path, const QList<Payment> &payments)
{
    return IniDocument::rewrite(path, [&](IniDocument &ini) {
        QList<IniDocument::Entry> entries;
        for (int i = 0; i < payments.size(); ++i)
            entries.append({QString::number(i + 1), QStringLiteral("%1;%2;%3")
                                                        .arg(Dates::format(payments[i].date), money(payments[i].amount),
                                                             payments[i].reference)});
        ini.sectionForWriting(QStringLiteral("Versamenti")).setEntries(entries);
    });
}

int runCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const auto first = args.size() >= 2 ? Dates::parse(args[0]) : std::nullopt;
    const auto last = args.size() >= 2 ? Dates::parse(args[1]) : std::nullopt;
    // Two dates, plus an optional output file; the second date may equal the first but not come
    // before it. Exit code 2 means an error.
    if (args.size() < 2 || args.size() > 3 || !first || !last || *last < *first) {
        err << "Uso: lunaresca --imposta gg/mm/aaaa gg/mm/aaaa [FILE] (la seconda data non prima della prima)\n";
        return 2;
    }
    const Usable rules = usable(path());
    // Only unreadable or wrong rules stop the command; other states go on to the summary.
    if (rules.state == Usable::State::Unreadable || rules.state == Usable::State::Wrong) {
        err << "Le regole dell'imposta (" << fileName() << ") non si possono leggere";
        err << (rules.why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + rules.why.join(QStringLiteral("; ")))
            << "\n";
        return 2;
    }
    const auto structure = Structure::load(Structure::path());
    if (!structure) {
        err << "Il file dei dati della struttura (" << Structure::fileName() << ") non si può leggere.\n";
        return 2;
    }
    Summary s;
    try {
        s = summarize(registroPath(), registroExtraPath(), rules.rules, structure->codComune, *first, *last);
    } catch (const ArchiveError &e) {
        err << "Il registro non si può leggere: " << e.what() << "\n";
        return 2;
    }
    // Without a file argument, the CSV is written in the program folder under csvName.
    const QString file = args.size() == 3 ? args[2] : ProgramFolder::file(csvName(*first, *last));
    SafeFile::Writer w(file);
    // SafeFile writes and commits in one step, so any failure reports errorText and leaves nothing
    // committed.
    if (!w.open() || !w.write(csv(s)) || !w.commit()) {
        err << "Il file " << QFileInfo(file).fileName() << " non si può scrivere: " << w.errorText() << "\n";
        return 2;
    }
    for (const QString &warning : s.warnings)
        out << warning << "\n";
    out << "Scritto " << QFileInfo(file).fileName() << ": " << s.lines.size() << " prenotazioni, " << s.taxable
        << " notti imponibili, " << money(s.amount) << " euro.\n";
    // Exit code 1 means the CSV was written but there were warnings, which were printed first; 0
    // means none.
    return s.warnings.isEmpty() ? 0 : 1;
}

} // namespace TouristTax
