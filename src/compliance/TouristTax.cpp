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
#include "bookings/Visita.h"
#include "bookings/VisitaExtra.h"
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

namespace {

namespace F = VisitaField;
namespace X = VisitaExtraField;

// What the tax needs of a booking of the register whose two dates (Julian days) were read.
Stay stayOf(const char *rec, const char *extra, qint64 in, qint64 out)
{
    Stay stay;
    stay.arrival = QDate::fromJulianDay(in);
    stay.departure = QDate::fromJulianDay(out);
    const qint64 born = Dates::julianDayOf(TextField::trimmedBytes(rec, F::DataNasc));
    stay.birth = born ? std::optional<QDate>(QDate::fromJulianDay(born)) : std::nullopt;
    if (TextField::rawLength(extra, X::CodComuneRes) > 0)
        stay.residence = TextField::read(extra, X::CodComuneRes);
    if (TextField::rawLength(extra, X::EsenzioneImposta) > 0)
        stay.exemption = TextField::read(extra, X::EsenzioneImposta);
    return stay;
}

// The day a guest born on `birth` turns `years` (a birth on 29 February: 1 March in other years,
// as ageOn() counts it).
QDate birthday(const QDate &birth, int years)
{
    const QDate d(birth.year() + years, birth.month(), birth.day());
    return d.isValid() ? d : QDate(birth.year() + years, 3, 1);
}

int ageOn(const QDate &birth, const QDate &d)
{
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
    if (stay.cancelled || !stay.arrival.isValid() || !stay.departure.isValid())
        return r;
    Amount::Units sum = 0;
    const QString residence = Text::trimmed(stay.residence), exemption = Text::trimmed(stay.exemption);
    const bool resident = !residence.isEmpty() && residence == Text::trimmed(structureMunicipality);
    // Without a birth date the guest is taken for an adult: no age rule applies.
    const bool known = stay.birth.has_value();
    r.adultAssumed = false;
    // Exempt nights counted by reason first, named at the end.
    enum Reason { Code, Resident, Age, BeyondMax, Reasons };
    int exempt[Reasons] = {0, 0, 0, 0};
    const qint64 from = first.isValid() ? first.toJulianDay() : LLONG_MIN;
    const qint64 to = last.isValid() ? last.toJulianDay() : LLONG_MAX;
    const qint64 in = stay.arrival.toJulianDay(), out = stay.departure.toJulianDay();
    const Period *p = nullptr;
    qint64 periodFrom = 0, periodTo = -1;
    // The age on the first night, and the night it grows by one.
    int age = known ? ageOn(*stay.birth, stay.arrival) : 0;
    qint64 nextBirthday = known ? birthday(*stay.birth, age + 1).toJulianDay() : LLONG_MAX;
    for (qint64 night = in; night < out; ++night) {
        if (night >= nextBirthday) {
            ++age;
            nextBirthday = birthday(*stay.birth, age + 1).toJulianDay();
        }
        if (night < from || night > to)
            continue;
        ++r.nights;
        if (night < periodFrom || night > periodTo) {
            const QDate d = QDate::fromJulianDay(night);
            p = rules.periodOn(d);
            periodFrom = p ? p->from.toJulianDay() : night;
            periodTo = p ? (p->to.isValid() ? p->to.toJulianDay() : LLONG_MAX) : night;
        }
        if (!p)
            continue;
        r.adultAssumed = r.adultAssumed || !known;
        const int index = int(night - in);
        int reason = Reasons;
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
        const bool reduced = known && p->reducedPercent > 0 && (!p->reducedFrom || age >= *p->reducedFrom)
                             && (!p->reducedTo || age <= *p->reducedTo) && (p->reducedFrom || p->reducedTo);
        constexpr Amount::Units whole = 100 * Amount::PerEuro;
        sum += reduced ? p->rate * (whole - p->reducedPercent) / whole : p->rate;
    }
    if (exempt[Code] > 0) {
        const QString named = rules.reasonOf(exemption);
        r.exemptBy.insert(named.isEmpty() ? QStringLiteral("esenzione %1").arg(exemption) : named, exempt[Code]);
    }
    if (exempt[Resident] > 0)
        r.exemptBy.insert(residentReason(), exempt[Resident]);
    if (exempt[Age] > 0)
        r.exemptBy.insert(ageReason(), exempt[Age]);
    if (exempt[BeyondMax] > 0)
        r.exemptBy.insert(beyondMaxReason(), exempt[BeyondMax]);
    r.amount = Amount::round(sum, 2);
    return r;
}

QString describe(const Result &r)
{
    QString nights = r.nights == 1 ? QStringLiteral("1 notte") : QStringLiteral("%1 notti").arg(r.nights);
    if (r.exempt > 0)
        nights += r.exempt == 1 ? QStringLiteral(", 1 esente") : QStringLiteral(", %1 esenti").arg(r.exempt);
    return QStringLiteral("Imposta di soggiorno: %1 € (%2)").arg(money(r.amount), nights);
}

QString billLine(const Result &r)
{
    return r.taxable == 1 ? QStringLiteral("Imposta di soggiorno, 1 notte")
                          : QStringLiteral("Imposta di soggiorno, %1 notti").arg(r.taxable);
}

CardTax ofCard(const QString &registro, const QString &companion, qint64 card, const Rules &rules,
               const QString &structureMunicipality)
{
    CardTax total;
    if (card < 1 || !QFileInfo::exists(registro))
        return total;
    const QByteArray number = QByteArray::number(card);
    RecordFile file(registro, TVisita::Size, companion, TVisitaExtra::Size);
    file.openForReading();
    file.scanWithCompanion([&](qint64 pos, const char *rec, const char *extra) {
        if (TextField::trimmedBytes(extra, X::PosCliente) != number || !RecordList::fieldEquals(rec, F::Disdetta, "No"))
            return true;
        const qint64 in = Dates::julianDayOf(TextField::trimmedBytes(rec, F::DataEnt));
        const qint64 leaving = Dates::julianDayOf(TextField::trimmedBytes(rec, F::DataUsc));
        if (in == 0 || leaving == 0 || leaving < in)
            return true;
        const Stay stay = stayOf(rec, extra, in, leaving);
        const Result r = compute(stay, rules, structureMunicipality);
        ++total.stays;
        total.tax.nights += r.nights;
        total.tax.taxable += r.taxable;
        total.tax.exempt += r.exempt;
        for (auto it = r.exemptBy.cbegin(); it != r.exemptBy.cend(); ++it)
            total.tax.exemptBy[it.key()] += it.value();
        total.tax.amount += r.amount;
        if (r.adultAssumed) {
            total.tax.adultAssumed = true;
            total.warnings << QStringLiteral("Attenzione: %1, camera %2 (prenotazione %3): data di nascita mancante o "
                                             "non valida, imposta calcolata come per un adulto.")
                                  .arg(Text::trimmed(TextField::read(rec, F::Cognome) + u' '
                                                     + TextField::read(rec, F::Nome)),
                                       TextField::read(rec, F::Camera))
                                  .arg(pos);
        }
        return true;
    });
    return total;
}

Summary summarize(const QString &registro, const QString &companion, const Rules &rules,
                  const QString &structureMunicipality, const QDate &first, const QDate &last)
{
    Summary s;
    s.first = first;
    s.last = last;
    const qint64 from = first.toJulianDay(), to = last.toJulianDay();
    // The "/mm/yyyy" of every month the period touches: an unreadable booking of those months is told.
    QList<QByteArray> tails;
    for (QDate m(first.year(), first.month(), 1); m <= last; m = m.addMonths(1))
        tails << m.toString(QStringLiteral("/MM/yyyy")).toLatin1();
    auto ofPeriod = [&](const char *rec, FieldSpec f) {
        const QByteArrayView t = TextField::trimmedBytes(rec, f);
        return t.size() == 10
               && std::any_of(tails.cbegin(), tails.cend(), [&](const QByteArray &x) { return t.endsWith(x); });
    };
    const int firstKey = first.year() * 100 + first.month(), lastKey = last.year() * 100 + last.month();
    RecordFile file(registro, TVisita::Size, companion, TVisitaExtra::Size);
    file.openForReading();
    file.scanWithCompanion([&](qint64 pos, const char *rec, const char *extra) {
        if (!RecordList::fieldEquals(rec, F::Disdetta, "No"))
            return true;
        // A stay whose two dates lie in months before the period, or after it, is known by its
        // digits alone.
        const int inKey = Dates::yyyymmddOf(TextField::trimmedBytes(rec, F::DataEnt)) / 100;
        const int outKey = Dates::yyyymmddOf(TextField::trimmedBytes(rec, F::DataUsc)) / 100;
        if (inKey != 0 && outKey != 0
            && ((inKey > lastKey && outKey > lastKey) || (inKey < firstKey && outKey < firstKey)))
            return true;
        const qint64 in = Dates::julianDayOf(TextField::trimmedBytes(rec, F::DataEnt));
        const qint64 out = Dates::julianDayOf(TextField::trimmedBytes(rec, F::DataUsc));
        auto who = [&] {
            return QStringLiteral("%1, camera %2 (scheda %3)")
                .arg(Text::trimmed(TextField::read(rec, F::Cognome) + u' ' + TextField::read(rec, F::Nome)),
                     TextField::read(rec, F::Camera))
                .arg(pos);
        };
        if (in == 0 || out == 0 || out < in) {
            if (ofPeriod(rec, F::DataEnt) || ofPeriod(rec, F::DataUsc))
                s.warnings << QStringLiteral("Attenzione: %1: date di arrivo o di partenza non valide, la prenotazione "
                                             "non è stata considerata.")
                                  .arg(who());
            return true;
        }
        // A night in the period: arrival <= last and departure - 1 >= first.
        if (in > to || out - 1 < from)
            return true;
        const Stay stay = stayOf(rec, extra, in, out);
        Line l;
        l.position = pos;
        l.surname = TextField::read(rec, F::Cognome);
        l.name = TextField::read(rec, F::Nome);
        l.room = TextField::read(rec, F::Camera);
        l.tax = compute(stay, rules, structureMunicipality, first, last);
        if (TextField::rawLength(extra, X::RiscossioneImposta) > 0) {
            l.collection = TextField::read(extra, X::RiscossioneImposta);
            l.collected = Amount::parse(TextField::read(extra, X::ImportoRiscosso)).value_or(0);
            l.collectedOn = TextField::read(extra, X::DataRiscossione);
        }
        if (l.tax.adultAssumed)
            s.warnings << QStringLiteral(
                              "Attenzione: %1: data di nascita mancante o non valida, imposta calcolata come "
                              "per un adulto.")
                              .arg(who());
        s.nights += l.tax.nights;
        s.taxable += l.tax.taxable;
        s.exempt += l.tax.exempt;
        s.amount += l.tax.amount;
        for (auto it = l.tax.exemptBy.cbegin(); it != l.tax.exemptBy.cend(); ++it)
            s.exemptBy[it.key()] += it.value();
        if (l.collection == QLatin1String("riscossa"))
            s.collected += l.collected;
        else if (l.collection == QLatin1String("rifiutata"))
            s.refused += l.tax.amount;
        s.lines.append(std::move(l));
        return true;
    });
    return s;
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
    lines << QStringLiteral("TOTALE;;;%1;%2;%3;%4").arg(s.nights).arg(s.taxable).arg(s.exempt).arg(money(s.amount));
    return Cp1252::fromUnicode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QString csvName(const QDate &first, const QDate &last)
{
    return QStringLiteral("Imposta_%1_%2.csv")
        .arg(first.toString(QStringLiteral("yyyyMMdd")), last.toString(QStringLiteral("yyyyMMdd")));
}

QString paymentsPath() { return ProgramFolder::file(QStringLiteral("Imposta_Versamenti.ini")); }

std::optional<QList<Payment>> loadPayments(const QString &path)
{
    const std::optional<QByteArray> bytes = SettingsFile::read(path);
    if (!bytes)
        return std::nullopt;
    const IniDocument ini = IniDocument::parse(*bytes);
    QList<std::pair<int, Payment>> numbered;
    if (const IniDocument::Section *s = ini.section(u"Versamenti"))
        for (const IniDocument::Entry &e : s->entries) {
            const QStringList parts = e.value.split(u';');
            Payment p;
            p.date = Dates::parse(Text::trimmed(parts.value(0))).value_or(QDate());
            p.amount = Amount::parse(Text::trimmed(parts.value(1))).value_or(0);
            p.reference = Text::trimmed(parts.mid(2).join(u';'));
            numbered.append({e.key.toInt(), p});
        }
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
    if (args.size() < 2 || args.size() > 3 || !first || !last || *last < *first) {
        err << "Uso: lunaresca --imposta gg/mm/aaaa gg/mm/aaaa [FILE] (la seconda data non prima della prima)\n";
        return 2;
    }
    QStringList unreadable;
    const auto rules = load(path(), &unreadable);
    if (!rules || !unreadable.isEmpty() || !problems(*rules).isEmpty()) {
        err << "Le regole dell'imposta (" << fileName() << ") non si possono leggere";
        const QStringList why = rules ? unreadable + problems(*rules) : QStringList();
        err << (why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why.join(QStringLiteral("; "))) << "\n";
        return 2;
    }
    const auto structure = Structure::load(Structure::path());
    if (!structure) {
        err << "Il file dei dati della struttura (" << Structure::fileName() << ") non si può leggere.\n";
        return 2;
    }
    Summary s;
    try {
        s = summarize(registroPath(), registroExtraPath(), *rules, structure->codComune, *first, *last);
    } catch (const ArchiveError &e) {
        err << "Il registro non si può leggere: " << e.what() << "\n";
        return 2;
    }
    const QString file = args.size() == 3 ? args[2] : ProgramFolder::file(csvName(*first, *last));
    SafeFile::Writer w(file);
    if (!w.open() || !w.write(csv(s)) || !w.commit()) {
        err << "Il file " << QFileInfo(file).fileName() << " non si può scrivere: " << w.errorText() << "\n";
        return 2;
    }
    for (const QString &warning : s.warnings)
        out << warning << "\n";
    out << "Scritto " << QFileInfo(file).fileName() << ": " << s.lines.size() << " prenotazioni, " << s.taxable
        << " notti imponibili, " << money(s.amount) << " euro.\n";
    return s.warnings.isEmpty() ? 0 : 1;
}

} // namespace TouristTax
