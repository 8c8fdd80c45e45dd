#pragma once
#include "base/ArchiveHome.h"
#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

class RecordFile;

// What a booking of Registro.pro means as a stay: the one reading of its flag, dates, room,
// party and residence that every list, the tableau, the cards' questions and every duty use.
// No other code decodes those fields from a booking's bytes.
//
// The rules, each a decision:
// - Booked: the flag Disdetta reads exactly "No". "Sì" is cancelled; anything else is no answer
//   and counts as neither (the daily lists leave it out, the card shows it as found).
// - Counted: booked, arrival and departure real dates, the departure not before the arrival.
//   A booked stay that is not counted has "date non valide" and is told, never guessed.
// - Nights: those d with arrival <= d < departure.
// - A day use: a counted stay leaving on its arrival day. It is kept and shown on its day, has
//   no night, is no ISTAT arrival, pays no tourist tax and is reported to the police with one day.
//   Exception (the ISTAT organs' rule): an arrival from 00:00 to 05:59 leaving the same day is
//   one night, counted as arriving that day and leaving the next.
// - A party: a head of family or group (types 17, 18) and its members (19, 20). A member that
//   names its head (PosCapo) belongs to it in any room; a member naming no head belongs to the
//   head of its kind in its room with its dates (the first such head in the register). The
//   bookings of one party never overbook one another.
// - One guest's consecutive bookings (the same guest card by PosCliente, or the same surname,
//   name and birth date; one's departure the next one's arrival, any room) are one stay for the
//   tourist tax's limit of nights.
namespace Stays {

// The guest types of the police's table, as numbers.
enum GuestType { Single = 16, FamilyHead = 17, GroupHead = 18, FamilyMember = 19, GroupMember = 20 };

enum class Flag { Booked, Cancelled, Unanswered };

// One booking read as a stay. `record` and `extra` point at the booking's bytes and its companion
// record (zeros where it has none) for as long as the pass that handed them out.
struct Stay {
    qint64 position = 0;
    const char *record = nullptr;
    const char *extra = nullptr;
    Flag flag = Flag::Unanswered;
    qint64 arrival = 0;   // Julian days; 0 where the field holds no real date
    qint64 departure = 0; // as typed: a day use's departure is its arrival

    bool booked() const { return flag == Flag::Booked; }
    bool cancelled() const { return flag == Flag::Cancelled; }
    bool counted() const { return booked() && arrival != 0 && departure != 0 && departure >= arrival; }
    // Booked, but its dates make no stay.
    bool badDates() const { return booked() && !counted(); }
    // Arrived from 00:00 to 05:59 and leaving the same day: one night.
    bool earlyMorning() const;
    bool dayUse() const { return counted() && departure == arrival && !earlyMorning(); }
    // The day after the last night: the departure, the next day for an early-morning arrival,
    // the arrival itself for a day use (no night).
    qint64 nightsEnd() const;
    // Where a booked stay is counted: its nights as they count.
    qint64 leaving() const { return qMax(nightsEnd(), departure); }
    int nights() const { return counted() ? int(nightsEnd() - arrival) : 0; }
    // Counted with at least one night: what ISTAT counts as an arrival and the tax can charge.
    bool overnight() const { return counted() && nights() > 0; }
    // The days of stay that the police report gives: the nights, one for a day use.
    int reportedDays() const { return qMax(1, nights()); }
    // Whether either date, real or not, is written with this month's "/mm/yyyy": how a booking
    // whose dates make no stay is told in the month's or the period's report.
    bool writtenIn(int year, int month) const;
    QDate arrivalDate() const { return arrival ? QDate::fromJulianDay(arrival) : QDate(); }
    QDate leavingDate() const { return counted() ? QDate::fromJulianDay(leaving()) : QDate(); }

    // The guest type as a number (16 to 20), 0 for anything else.
    int guestType() const;
    bool isHead() const;
    bool isMember() const;
    // The head this booking names (PosCapo), the guest card it was imported from (PosCliente);
    // 0 for none.
    qint64 namedHead() const;
    qint64 card() const;
    // The agency's reservation the booking took in (PosEsterna: its position in the agencies'
    // file), 0 for none.
    qint64 agencyReservation() const;
    // The room as stored, trimmed.
    QByteArrayView roomBytes() const;
    QString room() const;
    // The residence kept with the booking: the state's code, the municipality's code, the province.
    QString residenceState() const;
    QString residenceMunicipality() const;
    // The municipality's name as typed, when the residence was written without its code.
    QString residenceMunicipalityName() const;
    QString residenceProvince() const;
    // The guest at the desk, as the arrival marks it: expected until arrived, then in the house,
    // then departed (StatoArrivo in the companion).
    enum class Desk { Expected, InHouse, Departed };
    Desk desk() const;
};

// The stay of one booking (its companion record may be null: no companion).
Stay read(qint64 position, const char *record, const char *extra = nullptr);

// One bulk pass over the register and its companion (an empty companion path: none); fn returns
// false to stop. Throws ArchiveError when the register cannot be read.
void scan(const QString &registro, const QString &companion, const std::function<bool(const Stay &)> &fn,
          const QList<ArchiveHome::Condition> &narrowing = {});
// What a server may narrow the register to for a list of the days `first` to `last`: the stays
// that touch them by either date, or whose dates are not days (which such a list reports).
ArchiveHome::Condition meeting(const QDate &first, const QDate &last);
// The same pass over a register its caller opened (with or without its companion).
void scan(const RecordFile &registro, const std::function<bool(const Stay &)> &fn);

// A booking of a daily list: booked, arriving (or leaving) on the day as its field is written.
bool arrivesOn(const char *record, QByteArrayView dayText);
bool leavesOn(const char *record, QByteArrayView dayText);
// Booked, with a real arrival after `day`.
bool arrivesAfter(const char *record, const QDate &day);
// Booked: the flag reads exactly "No".
bool booked(const char *record);

// The parties of a register. Add every booking (in any order), then ask.
class Parties {
public:
    void add(const Stay &s);
    // Resolves the members to their heads; called by headOf when needed.
    void resolve();
    // The position of the head whose party the booking belongs to (its own for a head with
    // members or not); 0 for a booking in no party.
    qint64 headOf(qint64 position);
    bool sameParty(qint64 a, qint64 b);
    // The heads of the parties the bookings belong to (a booking in no party adds none): a guest
    // card's bookings give the parties whose stays its bill may charge.
    QSet<qint64> headsOf(const QList<qint64> &positions);

private:
    struct Entry {
        qint64 position = 0;
        qint64 arrival = 0, departure = 0;
        qint64 named = 0;
        QByteArray room;
        int type = 0;
    };
    std::vector<Entry> m_entries;
    QHash<qint64, qint64> m_headOf;
    bool m_resolved = true;
};

// One guest's consecutive bookings. Add every counted stay, then ask.
class Chains {
public:
    void add(const Stay &s);
    // The nights the same guest spent in the structure right before this booking, without a day
    // away (its earlier bookings of the chain); 0 for a booking that starts a stay.
    int nightsBefore(qint64 position);

private:
    struct Entry {
        qint64 position = 0;
        qint64 arrival = 0, end = 0;
        qint64 card = 0;
        QString person; // surname, name and birth date, folded; empty when any is missing
    };
    void resolve();
    std::vector<Entry> m_entries;
    QHash<qint64, int> m_before;
    bool m_resolved = true;
};

} // namespace Stays
