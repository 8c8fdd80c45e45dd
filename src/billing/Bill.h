#pragma once
#include "output/Export.h"
#include "report/Report.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// The bill as the bill panel shows it: its title, thirty lines and the total.
struct BillLine {
    QString date, description, amount;
    QString vat; // the line's VAT code as the bill shows it ("10", "N1"); blank: the default
};
struct Bill {
    QStringList header; // the structure's name, address and VAT number; empty: none printed
    QString title;
    std::array<BillLine, 30> lines;
    QString total;
    QString deposit; // as typed; blank: none
    // What the deposit leaves to pay (total less deposit); blank when there is no deposit or
    // either amount is not one.
    QString balance() const;
};

// What the bill prints and what its export writes.
namespace BillOutput {

// The bill on one page: the structure's header when there is one, the title bar, a heading, the
// thirty lines (trimmed), the total, the deposit paid and the balance when there is a deposit, and
// the footer with the day and time of printing.
Report::Document print(const Bill &bill, const QDateTime &when);

inline QString fileName() { return QStringLiteral("Conto.xls"); }
inline QString worksheet() { return QStringLiteral("Conto del Cliente"); }
// The bill export: date, description, amount and VAT of the thirty lines (empty ones included),
// the total row, and the deposit and the balance as two rows more when there is a deposit.
Export::Sheet sheet(const Bill &bill);

} // namespace BillOutput
