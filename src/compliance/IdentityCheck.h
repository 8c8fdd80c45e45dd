#pragma once
#include "compliance/Schedine.h"
#include "records/VisitaExtra.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// The guest's identity checked at the desk, as the booking's companion record keeps it: how
// ("P" in person, "V" by a video call at the entrance), by whom (the operator's name as typed)
// and when (yyyyMMddhhmm). Since the Interior Ministry's circular of 18/11/2024 a copy of the
// document sent in advance with a door code is not enough: the police screen warns about every
// guest whose identity was not checked, and asks before a file or a sending includes them,
// never leaving them out on its own, since the report is due within 24 hours all the same.
namespace IdentityCheck {

enum class Way { None, InPerson, VideoCall };

Way wayOf(const TVisitaExtra &extra);
// The stored code of a way ("P", "V", blank for None) and its name on the card.
QString codeOf(Way way);
QString nameOf(Way way);
QString stamp(const QDateTime &when);
QDateTime whenOf(const TVisitaExtra &extra);
// Checked: a way given.
bool verified(const TVisitaExtra &extra);

// "identità non verificata di persona".
QString notVerifiedText();
// What the police screen shows of it: the way, who and when, or notVerifiedText().
QString summary(const TVisitaExtra &extra);

// The guests among `included` (indices into day.guests) whose identity was not checked, by name.
QStringList unverified(const Schedine::Day &day, const std::vector<size_t> &included);
// The question asked before a file or a sending includes them (`what`: "nel file", "nell'invio").
QString question(const QStringList &names, const QString &what);

} // namespace IdentityCheck
