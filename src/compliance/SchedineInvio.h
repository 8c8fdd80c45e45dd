#pragma once
#include "compliance/AlloggiatiWeb.h"
#include "compliance/Schedine.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <vector>

class QTextStream;

// The police report sent through the portal's web service, and what the program remembers of it
// for each booking, in its companion record (Registro_Extra.pro, VisitaExtraField::Invio*):
//
//   InvioEsito     offset 216, 1 byte    "A" accepted, "R" refused, "I" outcome unknown (written
//                                        before the Send goes out, so that a program killed or a
//                                        connection lost in the middle never leaves a line that
//                                        looks unsent)
//   InvioQuando    offset 218, 12 bytes  yyyyMMddhhmm of the Send
//   InvioImpronta  offset 231, 8 bytes   FNV-1a 32-bit of the line sent, lower-case hexadecimal
//   InvioConto     offset 240, 8 bytes   FNV-1a 32-bit of the account's user name, the same way
//
// (each field length-prefixed like every field of the companion). The rules: a line accepted is
// never sent again, and a booking whose line today differs from the one accepted is "modificata
// dopo l'invio"; a line whose Send timed out or lost its answer is "esito incerto" and is never
// sent again by the program until the operator settles it from the day's receipt; a refused line
// can be put right and sent again.
namespace SchedineInvio {

enum class State { NotSent, Accepted, Refused, Uncertain };

struct Status {
    State state = State::NotSent;
    QDateTime when;
    bool changed = false;      // the line now differs from the one sent
    bool otherAccount = false; // sent through another user name
    // Refused or never sent: the program may test and send it.
    bool sendable() const { return state == State::NotSent || state == State::Refused; }
    // "non inviata", "inviata il 10/08/2024 alle 09:30", "... - modificata dopo l'invio",
    // "esito incerto (invio del ...): controllare la ricevuta", "rifiutata dal portale il ...".
    QString text() const;
};

Status statusOf(const TVisitaExtra &extra, const QByteArray &line, const QString &user);
Status statusOf(const Schedine::Guest &g, const QString &user);

// Writes the sending record of booking `position` into its companion record, the card's own
// record unchanged, under the archive's lock (another workstation's save in between is read
// again, never overwritten). False, with `error`, when the archive refuses the write.
bool record(qint64 position, State state, const QDateTime &when, const QByteArray &line, const QString &user,
            QString *error = nullptr);
// The operator's reading of the receipt for a line "esito incerto": acquired (accepted) or not
// (it may be sent again).
bool settle(qint64 position, bool acquired, QString *error = nullptr);

// One line of a Test or a Send.
struct LineOutcome {
    size_t guest = 0; // index in the day's guests
    AlloggiatiWeb::Esito esito;
};

struct Outcome {
    AlloggiatiWeb::Failure failure = AlloggiatiWeb::Failure::None;
    QString message;
    QList<LineOutcome> lines;
    bool uncertain = false; // Send: the lines are "esito incerto"
    int passed() const;
    bool ok() const { return failure == AlloggiatiWeb::Failure::None; }
};

// The guests of `day` the program may send: ready, and never accepted nor in doubt.
std::vector<size_t> sendable(const Schedine::Day &day, const QString &user);
// Test of those guests' lines.
Outcome test(AlloggiatiWeb::Client &client, const Schedine::Day &day, const std::vector<size_t> &guests);
// Send of those guests' lines (each must be sendable): each booking is marked "esito incerto"
// first, then "A" or "R" from the answer; an answer lost leaves them "I"; a failure that surely
// delivered nothing (no connection, credentials) puts their records back as they were.
Outcome send(AlloggiatiWeb::Client &client, const Schedine::Day &day, const std::vector<size_t> &guests);

// The password of the account from standard input: its first line (from a terminal it is asked
// on `err` without being echoed). Empty when there is none.
QString readPassword(QTextStream &err);

// `lunaresca --invia-schedine dd/mm/yyyy [--solo-test]`: tests the day's ready lines not yet
// sent, prints each line's outcome, sends those that passed (not with --solo-test) and records
// them per booking. The password is read from standard input. Returns 0 when every guest of the
// day is accepted (sent now or before), 1 when some are left out, refused or "esito incerto",
// 2 for wrong arguments, an unreadable register, missing settings, no connection or wrong
// credentials.
int runCommand(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace SchedineInvio
