#pragma once
#include "structure/TaxRules.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class QTextStream;

// The tax of the stays, from the comune's rules (structure/TaxRules.h): per booking, per period,
// and the command line's summary. The rules of the computation are stated with the rules' file.
namespace TouristTax {

// What the tax needs of a booking.
struct Stay {
    QDate arrival, departure;
    std::optional<QDate> birth;
    QString residence; // the nine-digit municipality code
    QString exemption; // the booking's exemption code
    bool cancelled = false;
    // Nights the guest spent in the structure right before this booking, in consecutive
    // bookings (records/Stays): they count towards MaxNotti.
    int nightsBefore = 0;
};

struct Result {
    int nights = 0;  // nights of the stay (in the window asked for)
    int taxable = 0; // taxed, at the full or reduced rate
    int exempt = 0;
    QMap<QString, int> exemptBy; // nights exempt by reason
    Amount::Units amount = 0;    // rounded to the cent
    bool adultAssumed = false;   // no readable birth date
};

// The reasons a night can be exempt, as the summaries name them (the comune's own reasons
// come from its list).
QString residentReason();
QString ageReason();
QString beyondMaxReason();

// The tax of a stay; only the nights from `first` to `last` (both included, invalid: no bound)
// are counted, the nights before still count towards MaxNotti.
Result compute(const Stay &stay, const TaxRules::Rules &rules, const QString &structureMunicipality,
               const QDate &first = QDate(), const QDate &last = QDate());
// "Imposta di soggiorno: 30,00 € (4 notti, 1 esente)"
QString describe(const Result &r);
// The bill line: "Imposta di soggiorno, 4 notti"
QString billLine(const Result &r);

// The tax of the stays booked from guest card `card` (the bookings imported from it, which carry
// its number), as one bill line shows it: the nights, exemptions and amounts of every booking not
// cancelled and with readable dates, added up. Throws ArchiveError when the register cannot be read.
struct CardTax {
    Result tax;
    int stays = 0;        // bookings counted
    QStringList warnings; // "Attenzione: ..." for a booking taxed as an adult for want of a birth date
};
CardTax ofCard(const QString &registro, const QString &companion, qint64 card, const TaxRules::Rules &rules,
               const QString &structureMunicipality);

// The tourist tax of the bookings imported from a guest card, as its bill's line; the rules as
// they are now (TaxRules::usable()), the structure's comune, the register and its companion of the
// program's folder.
struct CardLine {
    enum class Kind { Line, NoRules, NoStays, RulesUnusable, RegisterUnreadable } kind = Kind::RegisterUnreadable;
    QString description; // "Imposta di soggiorno, 4 notti"
    QString amount;      // "30,00"
    QStringList warnings;
    QString error; // RulesUnusable: what to tell; RegisterUnreadable: the server's reason, if any
};
CardLine cardLine(qint64 card);

// The tax of every stay of a guest card's party: the bookings imported from the card and those of
// the families or groups they belong to, each with its own nights, for the bill to charge the
// whole party at check-out.
struct PartyStay {
    qint64 position = 0;
    QString who; // "Rossi Mario, camera Arno"
    bool ownCard = false;
    Result tax;
    QString collection; // the booking's "riscossa" / "rifiutata", blank while nothing happened
};
struct PartyTax {
    CardLine::Kind kind = CardLine::Kind::RegisterUnreadable;
    QList<PartyStay> stays;
    QStringList warnings;
    QString error;
};
PartyTax partyOfCard(qint64 card);
// The bill line of some of those stays, which names their bookings so that a second press and
// the recording of the collection know them: "Imposta di soggiorno pren. 12 13, 8 notti".
QString partyLine(const QList<PartyStay> &stays);
// The bookings a bill line of partyLine() names; empty for any other text.
QList<qint64> bookingsOfLine(const QString &description);
// Records each booking's tax as collected ("riscossa") on `day` with its amount; false, with the
// reason, when the register could not be written. Bookings already recorded are left alone.
bool recordCollected(const QList<PartyStay> &stays, const QDate &day, QString *error);

// The tax of the booking on the booking card, as the card shows it beside its fields. The rules,
// the structure's comune and the nights the guest spent right before the booking are read once
// (prepare, as the card is loaded, emptied or saved), never at every key.
class BookingTax {
public:
    // `position`: the booking on the card (0 for a new one).
    static BookingTax prepare(qint64 position);
    struct Shown {
        QString text;   // "Imposta di soggiorno: 30,00 € (4 notti, 1 esente)"; empty: nothing to show
        QString amount; // "30,00"; empty when no tax was computed
    };
    // The booking as the card would store it (its record and companion record).
    Shown of(const char *record, const char *extra) const;

private:
    TaxRules::Usable m_rules;
    QString m_municipality;
    int m_nightsBefore = 0;
};

// One booking of a summary.
struct Line {
    qint64 position = 0;
    QString surname, name, room;
    Result tax;
    QString collection; // "riscossa", "rifiutata" or empty
    Amount::Units collected = 0;
    QString collectedOn;
};

struct Summary {
    QDate first, last;
    QList<Line> lines;    // by card number
    QStringList warnings; // "Attenzione: ..." lines for bookings taxed as adults or unreadable
    int nights = 0, taxable = 0, exempt = 0;
    Amount::Units amount = 0, collected = 0, refused = 0;
    QMap<QString, int> exemptBy;
};

// One bulk pass over the register and its companion; throws ArchiveError when the register
// cannot be read. Bookings not cancelled, with readable dates and a night in the period.
Summary summarize(const QString &registro, const QString &companion, const TaxRules::Rules &rules,
                  const QString &structureMunicipality, const QDate &first, const QDate &last);

// Windows-1252, CR LF, ";": "Scheda;Cognome;Nome;Notti;Imponibili;Esenti;Importo", a line per
// booking, "TOTALE;;;N;I;E;Importo".
QByteArray csv(const Summary &s);
// "Imposta_yyyymmdd_yyyymmdd.csv"
QString csvName(const QDate &first, const QDate &last);

// The payments made to the comune, which the returns list: Imposta_Versamenti.ini in the
// program's folder, section [Versamenti], one key per payment, 1=dd/mm/yyyy;amount;reference.
struct Payment {
    QDate date;
    Amount::Units amount = 0;
    QString reference;
    bool operator==(const Payment &) const = default;
};
QString paymentsPath();
// A missing file gives none; nothing when it exists but cannot be read.
std::optional<QList<Payment>> loadPayments(const QString &path);
bool savePayments(const QString &path, const QList<Payment> &payments);

// "--imposta dd/mm/yyyy dd/mm/yyyy [FILE]": 0 all well, 1 written with warnings, 2 when the
// register or the rules cannot be read, the file cannot be written or the arguments are wrong.
int runCommand(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace TouristTax
