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
};
struct Bill {
    QStringList header; // the structure's name, address and VAT number; empty: none printed
    QString title;
    std::array<BillLine, 30> lines;
    QString total;
};

// What the bill prints and what its export writes.
namespace BillOutput {

// The bill on one page: the structure's header when there is one, the title bar, a heading, the
// thirty lines (trimmed), the total and the footer with the day and time of printing.
Report::Document print(const Bill &bill, const QDateTime &when);

inline QString fileName() { return QStringLiteral("Conto.xls"); }
inline QString worksheet() { return QStringLiteral("Conto del Cliente"); }
// The bill export: three columns, the thirty lines empty ones included, and the total row.
Export::Sheet sheet(const Bill &bill);

} // namespace BillOutput
