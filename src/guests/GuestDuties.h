#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the guest card asks of the duties, which sit above the guests and read their archive:
// the electronic invoice of a card's bill, and the tourist tax of the stays booked from the card
// as a bill line. Each duty installs how it is done (the invoice only in the program, which links
// the invoice's schema check); the card only shows the outcome.
namespace GuestDuties {

struct InvoiceOutcome {
    enum class Kind { Issued, Refused, Failed } kind = Kind::Failed;
    QStringList reasons; // why the checks refused it, in plain Italian
    QString error;       // why it could not be read or written
    QString number;      // "12/2026"
    QString file;        // the XML's name in Fatture_Elettroniche
};
using IssueInvoice = std::function<InvoiceOutcome(qint64 card, const QDate &date, const QDate &today)>;
void installInvoice(IssueInvoice issue);
// The invoice of card `card`'s bill as archived; nothing while no duty is installed.
std::optional<InvoiceOutcome> issueInvoice(qint64 card, const QDate &date, const QDate &today);

// The tourist tax of the bookings imported from a card, as its bill line.
struct TaxLine {
    enum class Kind { Line, NoRules, NoStays, Failed } kind = Kind::Failed;
    QString description; // "Imposta di soggiorno, 4 notti"
    QString amount;      // "30,00"
    QStringList warnings;
    QString error;
};
using TouristTaxLine = std::function<TaxLine(qint64 card)>;
void installTouristTaxLine(TouristTaxLine line);
// Nothing while no duty is installed.
std::optional<TaxLine> touristTaxLine(qint64 card);

} // namespace GuestDuties
