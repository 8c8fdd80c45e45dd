/*
 * Holds each installable duty in a function-local static and forwards calls to it. Until an
 * install call sets a duty, asking for it returns an empty optional instead of an outcome.
 */
#include "guests/GuestDuties.h"

namespace GuestDuties {

namespace {
IssueInvoice &invoiceHook()
{
    static IssueInvoice hook;
    return hook;
}
TouristTaxLine &taxHook()
{
    static TouristTaxLine hook;
    return hook;
}
} // namespace

// This replaces any invoice duty installed earlier. An empty function makes issueInvoice return
// nothing again.
void installInvoice(IssueInvoice issue) { invoiceHook() = std::move(issue); }

std::optional<InvoiceOutcome> issueInvoice(qint64 card, const QDate &date, const QDate &today)
{
    if (!invoiceHook())
        return std::nullopt;
    return invoiceHook()(card, date, today);
}

void installTouristTaxLine(TouristTaxLine line) { taxHook() = std::move(line); }

std::optional<TaxLine> touristTaxLine(qint64 card)
{
    if (!taxHook())
        return std::nullopt;
    return taxHook()(card);
}

} // namespace GuestDuties
