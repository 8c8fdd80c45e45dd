#include "guests/GuestDuties.h"

namespace GuestDuties {

namespace {
IssueInvoice &invoiceHook()
{
    static IssueInvoice hook;
    return hook;
}
} // namespace

void installInvoice(IssueInvoice issue) { invoiceHook() = std::move(issue); }

std::optional<InvoiceOutcome> issueInvoice(qint64 card, const QDate &date, const QDate &today)
{
    if (!invoiceHook())
        return std::nullopt;
    return invoiceHook()(card, date, today);
}

} // namespace GuestDuties
