/*
 * Records, for each booking, what happened when its report line was sent to the portal, and drives
 * a day's Test and Send. statusOf reads the four Invio* companion fields into a Status. record and
 * settle write those fields back through write, which rereads the card and its companion and
 * overwrites only if neither has changed in between. send marks every line "I" before the call,
 * then records "A" or "R" for each answer line; when the failure surely delivered nothing, it puts
 * the earlier fields back. runCommand is the command-line path: select the day, list the guests
 * left out, test, send what passed, and map the result to an exit code.
 */
#include "compliance/SchedineInvio.h"

#include "base/Dates.h"
#include "base/RecordFile.h"
#include "compliance/IdentityCheck.h"
#include "platform/Clock.h"
#include "structure/Struttura.h"

#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace SchedineInvio {

namespace X = VisitaExtraField;
using AlloggiatiWeb::Failure;

namespace {

// Stored in InvioQuando and parsed back by statusOf with the same pattern. A value that does not
// parse gives an invalid QDateTime, and the text then shows no date.
const QString kWhenFormat = QStringLiteral("yyyyMMddhhmm");

// The one-letter code for InvioEsito. NotSent gives an empty string, which statusOf reads back as
// NotSent, so recording NotSent clears the state.
QString stateCode(State s)
{
    switch (s) {
    case State::Accepted:
        return QStringLiteral("A");
    case State::Refused:
        return QStringLiteral("R");
    case State::Uncertain:
        return QStringLiteral("I");
    case State::NotSent:
        break;
    }
    return QString();
}

// An invalid time, for example from an empty or unparseable InvioQuando, adds nothing instead of a
// wrong date.
QString whenText(const QDateTime &when)
{
    if (!when.isValid())
        return QString();
    return QStringLiteral(" il ") + Dates::format(when.date()) + QStringLiteral(" alle ")
           + Dates::formatTime(when.time());
}

// The four fields of a booking's sending record, as they are.
struct Fields {
    // The four fields travel together, so send can save them with `of` and put them back exactly
    // with `into`.
    QString esito, quando, impronta, conto;
    static Fields of(const TVisitaExtra &e)
    {
        return {e.get(X::InvioEsito), e.get(X::InvioQuando), e.get(X::InvioImpronta), e.get(X::InvioConto)};
    }
    void into(TVisitaExtra &e) const
    {
        e.set(X::InvioEsito, esito);
        e.set(X::InvioQuando, quando);
        e.set(X::InvioImpronta, impronta);
        e.set(X::InvioConto, conto);
    }
};

// Writes `fields` into the companion record of `position`, the card unchanged; a save of the
// card or of its companion by another workstation in between is read again and kept.
bool write(qint64 position, const Fields &fields, QString *error)
{
    try {
        // The card's own bytes are passed as both its old and its new value, so only the companion
        // record can change.
        RecordFile f(registroPath(), TVisita::Size, registroExtraPath(), TVisitaExtra::Size);
        f.open();
        // Each round reads card and companion again. If another workstation saves in between,
        // overwriteIfUnchanged does not write, and the next round lays the four fields over the
        // fresher companion. The loop gives up after 20 rounds.
        for (int attempt = 0; attempt < 20; ++attempt) {
            TVisita card;
            TVisitaExtra old;
            f.read(position, card.bytes.data());
            f.readCompanion(position, old.bytes.data());
            TVisitaExtra next = old;
            fields.into(next);
            if (f.overwriteIfUnchanged(position, card.bytes.data(), card.bytes.data(), old.bytes.data(),
                                       next.bytes.data())
                == RecordFile::Outcome::Written) {
                f.close();
                return true;
            }
        }
        // Reached only after all 20 rounds found the records changed under them.
        if (error)
            *error = QStringLiteral("la scheda %1 è stata modificata di continuo da un'altra postazione").arg(position);
        return false;
    } catch (const ArchiveError &e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return false;
    }
}

} // namespace

// NotSent returns at once, with no suffix. The other-account and changed notes are added only to
// Accepted and Uncertain. Example: Accepted, changed and otherAccount give "inviata il …, con
// un'altra utenza - modificata dopo l'invio".
QString Status::text() const
{
    QString out;
    switch (state) {
    case State::NotSent:
        return QStringLiteral("non inviata");
    case State::Accepted:
        out = QStringLiteral("inviata") + whenText(when);
        break;
    case State::Refused:
        out = QStringLiteral("rifiutata dal portale") + whenText(when);
        break;
    case State::Uncertain:
        out = QStringLiteral("esito incerto (invio")
              + (when.isValid() ? QStringLiteral(" del ") + Dates::format(when.date()) : QString())
              + QStringLiteral("): controllare la ricevuta, non viene inviata di nuovo");
        break;
    }
    if (otherAccount && state != State::Refused)
        out += QStringLiteral(", con un'altra utenza");
    if (changed && state != State::Refused)
        out += QStringLiteral(" - modificata dopo l'invio");
    return out;
}

// Any InvioEsito other than A, R or I, including an empty one, returns the default Status:
// NotSent, no time, both flags false.
Status statusOf(const TVisitaExtra &extra, const QByteArray &line, const QString &user)
{
    Status s;
    const QString esito = extra.get(X::InvioEsito);
    if (esito == u"A")
        s.state = State::Accepted;
    else if (esito == u"R")
        s.state = State::Refused;
    else if (esito == u"I")
        s.state = State::Uncertain;
    else
        return s;
    s.when = QDateTime::fromString(extra.get(X::InvioQuando), kWhenFormat);
    const QString sent = extra.get(X::InvioImpronta);
    // When a current line is given, its fingerprint is compared with the stored one. With an empty
    // line, any stored fingerprint counts as changed; for example, no line and fingerprint
    // "1a2b3c4d" give changed = true.
    s.changed = !line.isEmpty() ? sent != AlloggiatiWeb::fingerprint(line) : !sent.isEmpty();
    const QString account = extra.get(X::InvioConto);
    // This is flagged only when both the given user and the stored account are non-empty and
    // differ, so an empty user name never flags it.
    s.otherAccount = !user.isEmpty() && !account.isEmpty() && account != AlloggiatiWeb::fingerprint(user.toUtf8());
    return s;
}

Status statusOf(const Schedine::Guest &g, const QString &user) { return statusOf(g.extra, g.line, user); }

// NotSent writes four empty fields, wiping the record. Any other state stamps the time and the
// fingerprints of the line and of the user.
bool record(qint64 position, State state, const QDateTime &when, const QByteArray &line, const QString &user,
            QString *error)
{
    const Fields f{stateCode(state), state == State::NotSent ? QString() : when.toString(kWhenFormat),
                   state == State::NotSent ? QString() : AlloggiatiWeb::fingerprint(line),
                   state == State::NotSent ? QString() : AlloggiatiWeb::fingerprint(user.toUtf8())};
    return write(position, f, error);
}

// Reads the companion read-only, then writes only if it still says "I". Any other value returns
// true without writing, so a second settle of the same booking changes nothing.
bool settle(qint64 position, bool acquired, QString *error)
{
    try {
        RecordFile f(registroPath(), TVisita::Size, registroExtraPath(), TVisitaExtra::Size);
        f.openForReading();
        TVisitaExtra e;
        f.readCompanion(position, e.bytes.data());
        f.close();
        Fields fields = Fields::of(e);
        if (fields.esito != u"I")
            return true;
        // Acquired keeps the time and the fingerprints and turns "I" into "A". Not acquired clears
        // all four fields, so the line reads NotSent and becomes sendable again.
        if (acquired)
            fields.esito = QStringLiteral("A");
        else
            fields = Fields{};
        return write(position, fields, error);
    } catch (const ArchiveError &e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return false;
    }
}

// The number of lines the portal answered as ok.
int Outcome::passed() const
{
    int n = 0;
    for (const LineOutcome &l : lines)
        n += l.esito.ok ? 1 : 0;
    return n;
}

// Returns indices into day.guests, in the day's order, of the guests that are ready and whose
// stored state is NotSent or Refused.
std::vector<size_t> sendable(const Schedine::Day &day, const QString &user)
{
    std::vector<size_t> out;
    for (size_t i = 0; i < day.guests.size(); ++i)
        if (day.guests[i].ready() && statusOf(day.guests[i], user).sendable())
            out.push_back(i);
    return out;
}

namespace {

// The lines keep the order of `guests`, so answer line k belongs to guests[k]. test and send rely
// on that pairing.
QList<QByteArray> linesOf(const Schedine::Day &day, const std::vector<size_t> &guests)
{
    QList<QByteArray> lines;
    for (size_t i : guests)
        lines.append(day.guests[i].line);
    return lines;
}

// An Outcome with no lines, carrying the call's failure and message.
Outcome failed(const AlloggiatiWeb::CallResult &r)
{
    Outcome o;
    o.failure = r.failure;
    o.message = r.message;
    return o;
}

} // namespace

// An empty list returns an ok Outcome with no lines, and the client is not called.
Outcome test(AlloggiatiWeb::Client &client, const Schedine::Day &day, const std::vector<size_t> &guests)
{
    if (guests.empty())
        return Outcome{};
    const AlloggiatiWeb::CallResult r = client.test(linesOf(day, guests));
    if (!r.ok())
        return failed(r);
    Outcome o;
    // Pairs answer line k with guests[k].
    for (size_t k = 0; k < guests.size(); ++k)
        o.lines.append({guests[k], r.answer.lines.at(qsizetype(k))});
    return o;
}

Outcome send(AlloggiatiWeb::Client &client, const Schedine::Day &day, const std::vector<size_t> &guests)
{
    Outcome o;
    if (guests.empty())
        return o;
    // The same user name decides the status check below and the InvioConto fingerprint written by
    // record.
    const QString user = client.settings().user;
    // A token first: a refused password sends nothing and marks nothing.
    if (const AlloggiatiWeb::CallResult t = client.token(); !t.ok())
        return failed(t);

    // Each booking marked "esito incerto" before the lines leave: whatever happens next, none
    // of them looks unsent.
    const QDateTime when = Clock::current();
    // Holds each booking's fields as they were before it was marked, in marking order. putBack
    // rewrites them and ignores any error, undoing the "I" marks made so far.
    std::vector<std::pair<qint64, Fields>> before;
    QString why;
    auto putBack = [&] {
        for (const auto &[position, fields] : before)
            write(position, fields, nullptr);
    };
    for (size_t i : guests) {
        const Schedine::Guest &g = day.guests[i];
        // The status comes from the day passed in. One guest that cannot be sent stops the whole
        // Send before any line leaves and restores those already marked.
        if (!g.ready() || !statusOf(g, user).sendable()) {
            putBack();
            o.failure = Failure::Settings;
            o.message =
                QStringLiteral("La schedina di %1 non si può inviare: %2.").arg(g.name(), statusOf(g, user).text());
            return o;
        }
        // Saved before record, so a failed record of this very booking is rolled back too.
        before.emplace_back(g.position, Fields::of(g.extra));
        if (!record(g.position, State::Uncertain, when, g.line, user, &why)) {
            putBack();
            o.failure = Failure::Settings;
            o.message = QStringLiteral("Impossibile registrare l'invio nell'archivio delle prenotazioni (%1): nessuna "
                                       "schedina è stata inviata.")
                            .arg(why);
            return o;
        }
    }

    // The lines leave only after every booking has been marked "I".
    const AlloggiatiWeb::CallResult r = client.send(linesOf(day, guests));
    if (!r.ok()) {
        o.failure = r.failure;
        o.message = r.message;
        // When the lines may have reached the portal, the "I" marks stay and o.uncertain is set.
        // Otherwise the earlier fields are put back, for example Refused or NotSent, and the lines
        // can be sent again.
        if (r.maybeDelivered()) {
            o.uncertain = true;
            o.message += QStringLiteral(
                "\nL'esito dell'invio non è noto: le schedine restano \"esito incerto\" e il programma non le invia "
                "di nuovo. La ricevuta del giorno dirà se sono state acquisite.");
        } else {
            putBack();
        }
        return o;
    }
    QStringList notRecorded;
    // Answer line k is recorded against guests[k], as Accepted or Refused, with the same time as
    // its "I" mark. A failed record leaves that booking "I". o.failure stays None, so ok() is
    // true, but the message is not empty, and both callers treat that as a warning.
    for (size_t k = 0; k < guests.size(); ++k) {
        const Schedine::Guest &g = day.guests[guests[k]];
        const AlloggiatiWeb::Esito &e = r.answer.lines.at(qsizetype(k));
        o.lines.append({guests[k], e});
        if (!record(g.position, e.ok ? State::Accepted : State::Refused, when, g.line, user, &why))
            notRecorded << g.name() + QStringLiteral(" (") + why + QStringLiteral(")");
    }
    if (!notRecorded.isEmpty())
        o.message = QStringLiteral("Attenzione: l'esito dell'invio non è stato registrato per: %1. Queste schedine "
                                   "restano \"esito incerto\".")
                        .arg(notRecorded.join(QStringLiteral(", ")));
    return o;
}

// Reads one line from standard input. Echo is turned off only when stdin is a terminal and
// tcgetattr succeeds.
QString readPassword(QTextStream &err)
{
    const bool terminal = ::isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        err << "Password del portale Alloggiati Web: ";
        err.flush();
        if (::tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios quiet = saved;
            // Only ECHO is cleared. Canonical mode stays, so getline still receives a whole line.
            quiet.c_lflag &= ~tcflag_t(ECHO);
            ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        }
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        // The Enter key was not echoed, so a newline is written to keep the next output on its own
        // line.
        err << "\n";
        err.flush();
    }
    QString p = QString::fromStdString(line);
    // getline removes the "\n"; a "\r" left by CRLF input is removed here.
    if (p.endsWith(u'\r'))
        p.chop(1);
    return p;
}

namespace {

// Settings, network and credential failures give 2; any other failure kind gives 1.
int exitFor(Failure f)
{
    switch (f) {
    case Failure::Settings:
    case Failure::Network:
    case Failure::Credentials:
        return 2;
    default:
        return 1;
    }
}

} // namespace

int runCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList words = args;
    // --solo-test may appear anywhere, and more than once. It is removed first, so exactly one
    // word, the date, must remain.
    const bool testOnly = words.removeAll(QStringLiteral("--solo-test")) > 0;
    // Any other word count, or a date that does not parse, prints the usage and returns 2.
    const auto date = words.size() == 1 ? Dates::parse(words.first()) : std::nullopt;
    if (!date) {
        err << "Uso: lunaresca --invia-schedine gg/mm/aaaa [--solo-test]  (la password dall'input standard)\n";
        err.flush();
        return 2;
    }
    const std::optional<AlloggiatiWeb::Settings> account = AlloggiatiWeb::Settings::forCommand(err);
    if (!account)
        return 2;
    const AlloggiatiWeb::Settings &settings = *account;
    Schedine::Day day;
    try {
        day = Schedine::select(*date);
    } catch (const ArchiveError &e) {
        err << "Impossibile leggere l'archivio delle prenotazioni " << registroPath() << ": " << e.what() << "\n";
        err.flush();
        return 2;
    }
    for (const QString &w : day.warnings)
        out << w << "\n";
    if (const QString w = Schedine::dateWarning(*date, Clock::today()); !w.isEmpty())
        out << w << "\n";

    // Counts the guests that need attention: those left out, refused, uncertain, or accepted but
    // changed. An accepted, unchanged guest is printed but not counted.
    int problems = 0;
    for (const Schedine::Guest &g : day.guests) {
        if (!g.ready()) {
            out << "Escluso: " << Schedine::leftOutLine(g) << "\n";
            ++problems;
            continue;
        }
        const Status s = statusOf(g, settings.user);
        if (!s.sendable()) {
            out << g.name() << " (scheda " << g.position << "): " << s.text() << "\n";
            if (s.state != State::Accepted || s.changed)
                ++problems;
        }
    }
    const std::vector<size_t> todo = sendable(day, settings.user);
    if (todo.empty()) {
        out << "Nessuna schedina da inviare per il " << Dates::format(*date) << ".\n";
        out.flush();
        // With nothing to send, the exit is 0 only if no guest was counted above.
        return problems == 0 ? 0 : 1;
    }

    // Sent all the same, since the report is due within 24 hours; the operator is told.
    for (size_t i : todo)
        if (!IdentityCheck::verified(day.guests[i].extra))
            out << "Attenzione: " << day.guests[i].name() << " (scheda " << day.guests[i].position
                << "): " << IdentityCheck::notVerifiedText() << "\n";
    AlloggiatiWeb::Client client(settings);
    // The password is read only when there is something to send.
    client.setPassword(readPassword(err));
    // A failed Test call stops here: nothing is sent, and the exit code comes from exitFor.
    const Outcome tested = test(client, day, todo);
    if (!tested.ok()) {
        err << tested.message << "\n";
        err.flush();
        return exitFor(tested.failure);
    }
    std::vector<size_t> passed;
    for (const LineOutcome &l : tested.lines) {
        const Schedine::Guest &g = day.guests[l.guest];
        if (l.esito.ok) {
            passed.push_back(l.guest);
            out << "Prova superata: " << g.name() << " (scheda " << g.position << ")\n";
        } else {
            out << "Rifiutata dal portale: " << g.name() << " (scheda " << g.position << "): " << l.esito.text()
                << "\n";
            ++problems;
        }
    }
    // Exit 0 is never returned here. With --solo-test it is 1 by rule, and with nothing passed at
    // least one refusal was counted.
    if (testOnly || passed.empty()) {
        out << (testOnly ? "Solo prova: nessuna schedina inviata.\n" : "Nessuna schedina ha superato la prova.\n");
        out.flush();
        return problems == 0 && !testOnly ? 0 : 1;
    }
    // Only the indices that passed are sent; they still index `day`.
    const Outcome sent = send(client, day, passed);
    if (!sent.ok()) {
        err << sent.message << "\n";
        err.flush();
        // Uncertain lines give 1, whatever the kind of failure, because they may have been
        // delivered. Other failures go through exitFor.
        return sent.uncertain ? 1 : exitFor(sent.failure);
    }
    int accepted = 0;
    for (const LineOutcome &l : sent.lines) {
        const Schedine::Guest &g = day.guests[l.guest];
        if (l.esito.ok) {
            ++accepted;
            out << "Inviata: " << g.name() << " (scheda " << g.position << ")\n";
        } else {
            ++problems;
            out << "Rifiutata all'invio: " << g.name() << " (scheda " << g.position << "): " << l.esito.text() << "\n";
        }
    }
    // A message on a successful Send means some outcomes were not recorded. It is printed, and it
    // makes the exit code 1.
    if (!sent.message.isEmpty())
        err << sent.message << "\n";
    out << "Schedine del " << Dates::format(*date) << ": " << accepted << " inviate, " << problems
        << " da controllare.\n";
    out.flush();
    err.flush();
    return problems == 0 && sent.message.isEmpty() ? 0 : 1;
}

} // namespace SchedineInvio
