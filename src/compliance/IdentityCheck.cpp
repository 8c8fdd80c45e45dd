/*
 * Reads a guest's identity check from the booking's companion record and turns it into the texts
 * the police screen shows. The way is stored as a one-letter code and the moment in the kStamp
 * format. wayOf, whenOf and summary read these values back, while codeOf and stamp give what to
 * store. unverified and question build the warning asked before a file or a sending includes
 * guests whose identity was not checked.
 */
#include "compliance/IdentityCheck.h"

namespace IdentityCheck {

namespace {
// Shared by stamp() and whenOf(), so a stored moment reads back to the minute.
constexpr char kStamp[] = "yyyyMMddHHmm";
}

Way wayOf(const TVisitaExtra &extra)
{
    const QString code = extra.get(VisitaExtraField::IdentitaModo).trimmed();
    // The code is trimmed but compared case-sensitively, so any other value, lowercase included,
    // counts as None.
    return code == QLatin1String("P") ? Way::InPerson : code == QLatin1String("V") ? Way::VideoCall : Way::None;
}

QString codeOf(Way way)
{
    return way == Way::InPerson ? QStringLiteral("P") : way == Way::VideoCall ? QStringLiteral("V") : QString();
}

QString nameOf(Way way)
{
    return way == Way::InPerson    ? QStringLiteral("di persona")
           : way == Way::VideoCall ? QStringLiteral("videochiamata contestuale all'ingresso")
                                   : QString();
}

QString stamp(const QDateTime &when) { return when.toString(QLatin1String(kStamp)); }

QDateTime whenOf(const TVisitaExtra &extra)
{
    // A blank or malformed value gives an invalid QDateTime, which summary() leaves out.
    return QDateTime::fromString(extra.get(VisitaExtraField::IdentitaQuando).trimmed(), QLatin1String(kStamp));
}

bool verified(const TVisitaExtra &extra) { return wayOf(extra) != Way::None; }

QString notVerifiedText() { return QStringLiteral("identità non verificata di persona"); }

QString summary(const TVisitaExtra &extra)
{
    const Way way = wayOf(extra);
    if (way == Way::None)
        return notVerifiedText();
    QString text =
        way == Way::InPerson ? QStringLiteral("verificata di persona") : QStringLiteral("verificata in videochiamata");
    if (const QString who = extra.get(VisitaExtraField::IdentitaOperatore).trimmed(); !who.isEmpty())
        text += QStringLiteral(" da ") + who;
    if (const QDateTime when = whenOf(extra); when.isValid())
        text += QStringLiteral(" il ") + when.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    return text;
}

QStringList unverified(const Schedine::Day &day, const std::vector<size_t> &included)
{
    QStringList names;
    // Indices past the end of day.guests are skipped, and the names come in the order of included.
    for (size_t i : included)
        if (i < day.guests.size() && !verified(day.guests[i].extra))
            names << day.guests[i].name();
    return names;
}

QString question(const QStringList &names, const QString &what)
{
    return QStringLiteral("L'identità di questi ospiti non risulta verificata di persona (né con una videochiamata "
                          "contestuale all'ingresso):\n%1\n\r\n\rLa verifica si registra sulla scheda della "
                          "prenotazione, in \"Identità verificata\". La schedina va comunque comunicata entro 24 ore "
                          "dall'arrivo.\n\r\n\rIncluderli ugualmente %2?")
        .arg(names.join(u'\n'), what);
}

} // namespace IdentityCheck
