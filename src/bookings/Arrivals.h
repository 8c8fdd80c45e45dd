#pragma once
#include "base/RecordFile.h"
#include "checks/Mrz.h"
#include "records/Cliente.h"
#include "records/ClienteExtra.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// A party's arrival entered at once: the stay they share and one row per person, each written
// as a guest card (Clienti.pro and its companion) and a booking (Registro.pro and its companion)
// linked as the cards link them (PosCliente, PosCapo). The rules without the window.
namespace Arrivals {

// The stay the rows share: dates as typed (dd/mm/yyyy), the arrival time (hh:mm).
struct Stay {
    QString arrival, time, departure;
};

// One person. Coded data keeps the code tables' code beside its text; a birth place is a
// municipality (with its province, born in Italy) or a state.
struct Person {
    QString room;
    int type = 16; // the guest types 16 to 20
    QString surname, name;
    QString sex; // "1" or "2"; blank while not given
    QString birth;
    QString birthMunicipality, birthMunicipalityCode, birthProvince;
    QString birthState, birthStateCode;
    QString citizenship, citizenshipCode;
    QString residenceState, residenceStateCode, residenceMunicipality, residenceMunicipalityCode, residenceProvince;
    QString docType, docTypeCode, docNumber, docPlace, docPlaceCode, docExpiry;
    QString taxCode;
    qint64 card = 0;    // the guest card written (or reused); 0 while none
    qint64 booking = 0; // the booking written; 0 while none
    QChar state;        // the booking's arrival state as last read or written ('A', 'P', or null)
};

// The sex from what was typed: "M", "m", "1", "1) M" are "1"; "F", "f", "2", "2) F" are "2";
// empty for anything else (and for a blank).
QString sexCode(const QString &typed);
// "1) M" / "2) F", as the cards' lists show it.
QString sexText(const QString &code);
// The type's description in the code table ("CAPOFAMIGLIA"); empty outside 16 to 20.
QString typeText(int type);
bool isHead(int type);
bool isMember(int type);

// What is wrong with the stay itself: dates, nights (1 to 30 for the police report), no room.
QStringList stayProblems(const Stay &stay);
// The row checks made when a row is left and again before saving: a real birth date not after
// `today`, a sex from the list, codes of their tables' widths, a document's expiry a real date,
// the tax code's check letter when one is typed.
QStringList rowProblems(const Person &p, const QDate &today);
// The whole party before anything is written: the stay, every row, each member after a head of
// its kind. Each problem names its row ("Riga 2 (ROSSI ANNA): ...").
QStringList partyProblems(const Stay &stay, const std::vector<Person> &rows, const QDate &today);

// The nights between the two dates, two digits; empty when they make no stay of 1 to 99 nights.
QString nights(const Stay &stay);

// The booking of a row as the register keeps it (the flag "No": booked).
TVisita bookingOf(const Stay &stay, const Person &p);
// The row's companion data over what the booking's companion already held.
void fillBookingExtra(TVisitaExtra &x, const Person &p, qint64 head);
// The row's data over a guest card: a new card gets every field, a card reused keeps what the
// row leaves blank.
void fillCard(TCliente &c, TClienteExtra &x, const Person &p);
// The row from a booking (and the card it came from, when given).
Person personOf(qint64 position, const TVisita &v, const TVisitaExtra &x, const TCliente *card = nullptr);

// A document read from its machine-readable zone into the row: surname, name, sex, birth date,
// citizenship (the code tables' state of its ISO code), the document's type, number and expiry, and
// for a foreign document its issuing state as the place of issue.
void fromMrz(const Mrz::Document &d, Person &p);

// What keeps the row out of the police file of its arrival day, judged on the row alone as the
// report judges a booking; empty: ready.
QStringList policeProblems(const Stay &stay, const Person &p);

// A guest already known: the card with this surname, name and birth date (compared as the
// searches compare), 0 when none. Throws ArchiveError when Clienti.pro cannot be read.
qint64 findGuest(const QString &surname, const QString &name, const QString &birth);
// The guests whose surname begins with `typed` (as the searches fold it), at most `limit`, in
// the archive's order: position, "COGNOME NOME, nato il dd/mm/yyyy".
struct KnownGuest {
    qint64 card = 0;
    QString surname, name, birth;
};
std::vector<KnownGuest> guestsBeginning(const QString &typed, int limit);
// A guest card read with its companion. Throws ArchiveError.
void readCard(qint64 card, TCliente &c, TClienteExtra &x);

// The party of a booking (its head and the head's members; the booking alone when it is in no
// party), head first then in register order, with the stay of the first row. Throws
// ArchiveError.
std::vector<Person> readParty(qint64 booking, Stay &stay);

// How a save went: nothing written (the problems say why), everything, or part of it.
struct SaveReport {
    QStringList problems; // checks failed: nothing was written
    QStringList written;  // "ROSSI MARIO: scheda cliente n. 3, prenotazione n. 7"
    QStringList missing;  // what was not written, row by row
    QString error;        // the failure that stopped the writing
    bool done() const { return problems.isEmpty() && error.isEmpty(); }
    // The message for the operator.
    QString text() const;
};

// Writes every row: its guest card (a known guest's reused and updated), then its booking, the
// members naming the booking of their head. Rows that already hold their positions (written by
// an earlier save, or read from the register) are overwritten, never appended twice. `inHouse`
// marks the new bookings arrived at `now`. Everything is checked before the first byte.
SaveReport save(const Stay &stay, std::vector<Person> &rows, bool inHouse, const QDateTime &now,
                const RecordFile::Seams &seams = RecordFile::Seams());

// The booking's arrival state ('A' in the house, 'P' departed, null: expected) with its time
// (yyyyMMddhhmm); the companion is rewritten, the booking's own bytes stay. Throws ArchiveError.
void setState(qint64 booking, QChar state, const QDateTime &when);
// The state as the daily lists and the tableau show it: "prenotata", "in casa dalle 14:30",
// "partita alle 10:05".
QString stateText(const TVisitaExtra &x);

} // namespace Arrivals
