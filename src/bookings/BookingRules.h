#pragma once
#include <QDate>
#include <QString>

#include <optional>

// The rules of the booking card that need no screen: the checks before a save and the sex code
// (the days' two digits are a rule of the card's table, Card::TwoDigits).
namespace BookingRules {

// The card's texts the save checks look at, as they stand in the fields.
struct SaveInput {
    QString dataEnt, giorni, cognome, nome, dataUsc;
};

struct Refusal {
    enum class Box { Warning, Plain };
    Box box;
    QString text;
    // The field that gets the focus; empty when the focus stays where it was.
    QString focus;
};

// The first check that fails, in the card's fixed order; nothing when the card may be saved.
std::optional<Refusal> checkSave(const SaveInput &in);

// The sex code is the first character of the chosen item ("1" for "1) M"); empty for no choice.
QString sexCode(const QString &sesso);

// Nights follow the dates: the days field for a stay from `arrival` to `departure` (departure
// minus arrival, two digits); empty when the field cannot hold it (departure first, over 99).
QString nightsText(const QDate &arrival, const QDate &departure);

// Days typed that the two dates of a card about to be saved contradict: the question asking
// which to keep (Sì the dates, No the days, Annulla no save) and what each answer writes.
struct NightsDisagree {
    QString question;
    QString days;      // Sì: the days the dates give
    QString departure; // No: the departure the days give (empty when the days are no number)
};
// Nothing when the days agree with the dates, or when the dates give more days than the field holds.
std::optional<NightsDisagree> nightsDisagree(const QString &dataEnt, const QString &giorni, const QString &dataUsc);

} // namespace BookingRules
