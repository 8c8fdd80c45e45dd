#pragma once
#include "output/FormPrint.h"
#include "output/RecordGrid.h"
#include "records/Cliente.h"
#include "report/Report.h"

#include <QDateTime>
#include <QList>
#include <QString>

// What the guest card prints and what the guest archive export writes.
namespace GuestOutput {

// The guest card on one page: a title bar, thirty framed rows of caption and value (the card's
// texts, trimmed) and the footer with the day and time of printing.
Report::Document print(const FormPrint::FieldText &card, const QDateTime &when);

inline QString fileName() { return QStringLiteral("Clienti.xls"); }
inline QString worksheet() { return QStringLiteral("Anagrafica Clienti"); }
// Columns 1 to 25 of the guest archive grid, in grid order.
const QList<RecordGridModel::Column> &columns();

} // namespace GuestOutput
