#pragma once
#include "output/FormPrint.h"
#include "output/RecordGrid.h"
#include "records/Visita.h"
#include "report/Report.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// What the booking card prints and what the register export writes.
namespace BookingOutput {

// The booking card twice on one page, a copy for the guest over a copy for the house, each a
// title bar and sixteen framed rows (the card's texts, trimmed), "PRENOTAZIONE DISDETTA" on both
// when the booking is cancelled, then the footer with the day and time of printing.
Report::Document print(const FormPrint::FieldText &booking, bool cancelled, const QDateTime &when);
// The sixteen values of each copy, top to bottom.
QStringList printValues(const FormPrint::FieldText &booking);

inline QString fileName() { return QStringLiteral("Registro_Prenotazioni.xls"); }
inline QString worksheet() { return QStringLiteral("Registro Prenotazioni"); }
// Columns 1 to 25 of the booking register grid, in grid order.
const QList<RecordGridModel::Column> &columns();

} // namespace BookingOutput
