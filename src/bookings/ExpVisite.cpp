/*
 * Screen for exporting the visits register to Excel. TArchiveExportScreen does all the work, given
 * the title, the register path function, the record size, BookingOutput's columns, file name and
 * worksheet, and a description.
 */
#include "bookings/ExpVisite.h"

#include "bookings/BookingOutput.h"
#include "records/Visita.h"

TfrmExpVisite::TfrmExpVisite(QWidget *parent)
    : TArchiveExportScreen(parent,
                           {QStringLiteral(" Esporta archivio visite in Microsoft Excel"), &registroPath, TVisita::Size,
                            BookingOutput::columns(), BookingOutput::fileName(), BookingOutput::worksheet(),
                            QStringLiteral("Esportazione archivio prenotazioni in Microsoft Excel.")})
{
    setObjectName(QStringLiteral("frmExpVisite"));
}
