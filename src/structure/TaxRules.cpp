/*
 * Turns the tourist tax rules file into a Rules value and back, checks the rules for
 * contradictions, and reduces the outcome to a Usable verdict. fromIni walks every section. Each
 * "PeriodoN" becomes a Period, and the periods are sorted by N afterwards; the Esenzioni section
 * becomes code and reason pairs. An unreadable value is reported in the optional problems list and
 * replaced by a default. toIni edits the document in place, so the sections and keys the file
 * already holds keep their place. load and save wrap these two around SettingsFile and
 * IniDocument::rewrite, and usable joins load's reading problems with problems() to choose the
 * state.
 */
#include "structure/TaxRules.h"

#include "base/Dates.h"
#include "base/IniDocument.h"
#include "base/ProgramFolder.h"
#include "base/SettingsFile.h"
#include "base/Text.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace TaxRules {

namespace {

const QString kPeriod = QStringLiteral("Periodo");
const QString kExemptions = QStringLiteral("Esenzioni");

// Empty text is not an error: ok stays true and there is no value. Text that is not a number, or
// is negative, sets ok false. For example " 7 " gives 7, and "-1" gives no value with ok false.
std::optional<int> wholeNumber(const QString &text, bool &ok)
{
    const QString t = Text::trimmed(text);
    ok = true;
    if (t.isEmpty())
        return std::nullopt;
    bool good = false;
    const int n = t.toInt(&good);
    if (!good || n < 0) {
        ok = false;
        return std::nullopt;
    }
    return n;
}

// After trimming and Text::foldAZ, only the listed words count as true. Anything else, including
// empty text or "No", is false.
bool yes(const QString &text)
{
    const QString t = Text::foldAZ(Text::trimmed(text));
    return t == u"sì" || t == QLatin1String("si") || t == QLatin1String("s") || t == QLatin1String("1")
           || t == QLatin1String("true");
}

// The number of a "PeriodoN" section, 0 for any other.
int periodNumber(const QString &section)
{
    // Compiled once and matched without regard to case, so "PERIODO3" is period 3. The anchors
    // reject "Periodo2a", and "Periodo0" gives 0, so it is not a period.
    static const QRegularExpression name(QStringLiteral("^periodo([0-9]+)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = name.match(Text::trimmed(section));
    // QString::toInt returns 0 for digits too large for an int, so such a section is ignored like
    // any other non-period section.
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString optionalNumber(const std::optional<int> &n) { return n ? QString::number(*n) : QString(); }

} // namespace

// The first period in list order that holds d; null when none does. The pointer points into
// periods and is valid only while the list is unchanged.
const Period *Rules::periodOn(const QDate &d) const
{
    for (const Period &p : periods)
        if (p.holds(d))
            return &p;
    return nullptr;
}

// Exact, case-sensitive match on the first equal code. An unknown code gives an empty string, the
// same result as a known code with an empty reason.
QString Rules::reasonOf(const QString &code) const
{
    for (const Exemption &e : exemptions)
        if (e.code == code)
            return e.reason;
    return QString();
}

QString fileName() { return QStringLiteral("Imposta_Soggiorno.ini"); }

QString path() { return ProgramFolder::file(fileName()); }

Rules fromIni(const IniDocument &ini, QStringList *problems)
{
    Rules r;
    QList<std::pair<int, Period>> numbered;
    // Does nothing when the caller passed no list, so reporting costs nothing for callers that do
    // not ask.
    auto problem = [&](const QString &section, const QString &key, const QString &value) {
        if (problems)
            *problems << QStringLiteral("[%1] %2=%3: valore non valido").arg(section, key, value);
    };
    for (const IniDocument::Section &s : ini.sections) {
        const int n = periodNumber(s.name);
        if (n > 0) {
            Period p;
            const QString dal = s.value(u"Dal"), al = s.value(u"Al"), tariffa = s.value(u"Tariffa");
            // A Dal that does not parse is reported and left as an invalid date; problems() flags
            // that period again later.
            const auto from = Dates::parse(Text::trimmed(dal));
            if (!from)
                problem(s.name, QStringLiteral("Dal"), dal);
            p.from = from.value_or(QDate());
            // Empty Al means no end, so only non-empty text is parsed. A bad Al is reported and
            // left invalid, which then reads as no end.
            if (!Text::trimmed(al).isEmpty()) {
                const auto to = Dates::parse(Text::trimmed(al));
                if (!to)
                    problem(s.name, QStringLiteral("Al"), al);
                p.to = to.value_or(QDate());
            }
            const auto rate = Amount::parse(Text::trimmed(tariffa));
            if (!rate || *rate < 0)
                problem(s.name, QStringLiteral("Tariffa"), tariffa);
            p.rate = rate.value_or(0);
            // MaxNotti is a plain int, so empty or bad text becomes 0, which means no limit.
            for (const auto &[key, target] : {std::pair{u"MaxNotti", &p.maxNights}}) {
                bool ok = true;
                const QString v = s.value(key);
                *target = wholeNumber(v, ok).value_or(0);
                if (!ok)
                    problem(s.name, QString::fromUtf16(key), v);
            }
            // These three stay optional: empty text leaves them unset, which is different from an
            // age of 0.
            for (const auto &[key, target] :
                 {std::pair{u"EtaEsente", &p.exemptUnder}, std::pair{u"RiduzioneDa", &p.reducedFrom},
                  std::pair{u"RiduzioneA", &p.reducedTo}}) {
                bool ok = true;
                const QString v = s.value(key);
                *target = wholeNumber(v, ok);
                if (!ok)
                    problem(s.name, QString::fromUtf16(key), v);
            }
            const QString percent = s.value(u"RiduzionePercento");
            if (!Text::trimmed(percent).isEmpty()) {
                const auto pct = Amount::parse(Text::trimmed(percent));
                // Percentages are stored in amount units, so the upper bound is 100 * PerEuro;
                // "50" stands for 50 %.
                if (!pct || *pct < 0 || *pct > 100 * Amount::PerEuro)
                    problem(s.name, QStringLiteral("RiduzionePercento"), percent);
                p.reducedPercent = pct.value_or(0);
            }
            p.residentsExempt = yes(s.value(u"EsentiResidenti"));
            // Each period is kept with its N so that sections written out of order end up sorted.
            // The stable sort keeps two sections with the same N in file order, and both stay.
            numbered.append({n, p});
        } else if (Text::foldAZ(s.name) == Text::foldAZ(kExemptions)) {
            for (const IniDocument::Entry &e : s.entries)
                r.exemptions.append({e.key, e.value});
        }
    }
    std::stable_sort(numbered.begin(), numbered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[n, p] : numbered)
        r.periods.append(p);
    return r;
}

void toIni(const Rules &r, IniDocument &ini)
{
    // The periods go into the file's own "PeriodoN" sections, in place; new ones at the end.
    QList<int> stale;
    // Indices are prepended so that removal runs from the highest index down and the remaining
    // indices stay valid. For example, stale sections at 2 and 5 are removed as 5, then 2.
    // Non-period sections give 0 and are never removed.
    for (int i = 0; i < ini.sections.size(); ++i)
        if (periodNumber(ini.sections[i].name) > r.periods.size())
            stale.prepend(i);
    for (int i : stale)
        ini.sections.removeAt(i);
    for (int i = 0; i < r.periods.size(); ++i) {
        const Period &p = r.periods[i];
        const QString name = kPeriod + QString::number(i + 1);
        IniDocument::Section *s = nullptr;
        // If the file holds two sections with the same number, the last one found is the one
        // updated.
        for (IniDocument::Section &candidate : ini.sections)
            if (periodNumber(candidate.name) == i + 1)
                s = &candidate;
        const bool fresh = !s;
        if (fresh)
            s = &ini.sectionForWriting(name);
        // A key the file leaves out stays out while it has nothing to say.
        auto set = [&](const QString &key, const QString &value, bool nothingToSay) {
            // Keys are matched after folding, so an existing "dal=" line is updated in place with
            // its own spelling.
            for (IniDocument::Entry &e : s->entries)
                if (Text::foldAZ(e.key) == Text::foldAZ(key)) {
                    e.value = value;
                    return;
                }
            // A new section gets every key, even empty ones. An existing section gains a missing
            // key only when the key has a value, while a key it already has is always overwritten,
            // even with empty text.
            if (fresh || !nothingToSay)
                s->entries.append({key, value});
        };
        auto text = [&](const QString &key, const QString &value) { set(key, value, value.isEmpty()); };
        text(QStringLiteral("Dal"), Dates::format(p.from));
        text(QStringLiteral("Al"), p.to.isValid() ? Dates::format(p.to) : QString());
        text(QStringLiteral("Tariffa"), rateText(p.rate));
        // 0 is written as empty text, which fromIni reads back as no limit.
        text(QStringLiteral("MaxNotti"), p.maxNights > 0 ? QString::number(p.maxNights) : QString());
        text(QStringLiteral("EtaEsente"), optionalNumber(p.exemptUnder));
        text(QStringLiteral("RiduzioneDa"), optionalNumber(p.reducedFrom));
        text(QStringLiteral("RiduzioneA"), optionalNumber(p.reducedTo));
        // EsentiResidenti, next, always updates an existing key. "No" is added to an existing
        // section only when it lacks the key; that is not the case for "Sì".
        text(QStringLiteral("RiduzionePercento"),
             p.reducedPercent > 0 ? Amount::shortest(p.reducedPercent) : QString());
        set(QStringLiteral("EsentiResidenti"), p.residentsExempt ? QStringLiteral("Sì") : QStringLiteral("No"),
            !p.residentsExempt);
    }
    // No exemptions and no section: nothing is written, so no empty section appears. Otherwise the
    // section's entries are replaced whole, and codes dropped in the program leave the file.
    if (r.exemptions.isEmpty() && !ini.section(kExemptions))
        return;
    QList<IniDocument::Entry> entries;
    for (const Exemption &e : r.exemptions)
        entries.append({e.code, e.reason});
    ini.sectionForWriting(kExemptions).setEntries(entries);
}

std::optional<Rules> load(const QString &path, QStringList *problemsFound)
{
    const std::optional<QByteArray> bytes = SettingsFile::read(path);
    if (!bytes)
        return std::nullopt;
    return fromIni(IniDocument::parse(*bytes), problemsFound);
}

bool save(const QString &path, const Rules &rules)
{
    // rewrite receives the edit as a callback; its result is the returned success flag.
    return IniDocument::rewrite(path, [&](IniDocument &ini) { toIni(rules, ini); });
}

QStringList problems(const Rules &r)
{
    QStringList out;
    for (int i = 0; i < r.periods.size(); ++i) {
        const Period &p = r.periods[i];
        const QString name = QStringLiteral("Il periodo %1").arg(i + 1);
        if (!p.from.isValid())
            out << name + QStringLiteral(" non ha una data di inizio valida.");
        if (p.to.isValid() && p.from.isValid() && p.to < p.from)
            out << name + QStringLiteral(" finisce prima di cominciare.");
        if (p.reducedFrom && p.reducedTo && *p.reducedTo < *p.reducedFrom)
            out << name + QStringLiteral(" ha la fascia di età ridotta al contrario.");
        // The reduction is complete only when at least one age bound and a positive percentage
        // appear together. For example, RiduzioneDa=10 without a percentage is flagged, and so is
        // a percentage without ages.
        if ((p.reducedFrom || p.reducedTo) != (p.reducedPercent > 0))
            out << name + QStringLiteral(" ha la riduzione incompleta (età e percentuale vanno insieme).");
        for (int j = i + 1; j < r.periods.size(); ++j) {
            const Period &q = r.periods[j];
            if (!p.from.isValid() || !q.from.isValid())
                continue;
            // Two periods are apart only when one ends strictly before the other begins. Because
            // holds includes both ends, 1/1–31/3 overlaps 31/3–30/6, and two open-ended periods
            // always overlap. Each pair is checked once, and a period with no valid start is
            // skipped because it is already reported.
            const bool apart = (p.to.isValid() && p.to < q.from) || (q.to.isValid() && q.to < p.from);
            if (!apart)
                out << QStringLiteral("I periodi %1 e %2 si sovrappongono.").arg(i + 1).arg(j + 1);
        }
    }
    // Exactly two ASCII digits: "1" and "001" are both rejected.
    static const QRegularExpression twoDigits(QStringLiteral("^[0-9]{2}$"));
    QSet<QString> codes;
    for (const Exemption &e : r.exemptions) {
        if (!twoDigits.match(e.code).hasMatch())
            out << QStringLiteral("Il codice di esenzione \"%1\" deve essere di due cifre.").arg(e.code);
        // Reported once for each repeat after the first occurrence.
        if (codes.contains(e.code))
            out << QStringLiteral("Il codice di esenzione %1 compare due volte.").arg(e.code);
        codes.insert(e.code);
    }
    return out;
}

// Rounded to two decimals before formatting. rateText below does no rounding, so "0,875" survives
// there.
QString money(Amount::Units v) { return Amount::padDecimals(Amount::shortest(Amount::round(v, 2))); }

QString rateText(Amount::Units v) { return Amount::padDecimals(Amount::shortest(v)); }

Usable usable(const QString &path)
{
    Usable u;
    QStringList unreadable;
    const auto rules = load(path, &unreadable);
    if (!rules) {
        u.state = Usable::State::Unreadable;
        return u;
    }
    // Reading problems and contradictions together make the state Wrong, even when the rules have
    // periods. The rules are kept in every state except Unreadable.
    u.why = unreadable + problems(*rules);
    if (!u.why.isEmpty())
        u.state = Usable::State::Wrong;
    else if (rules->periods.isEmpty())
        u.state = Usable::State::None;
    else
        u.state = Usable::State::Ready;
    u.rules = *rules;
    return u;
}

QString Usable::notice() const
{
    switch (state) {
    case State::Unreadable:
        return QStringLiteral("Attenzione: il file delle regole dell'imposta (Imposta_Soggiorno.ini) non si può "
                              "leggere.");
    case State::Wrong:
        return QStringLiteral("Attenzione: le regole dell'imposta vanno corrette (Dati della struttura, Imposta di "
                              "soggiorno).");
    case State::Ready:
    case State::None:
        break;
    }
    return QString();
}

} // namespace TaxRules
