/*
 * Exports the guest archive to an Excel workbook by giving the shared archive export screen its
 * title, the archive path, the record size, the guest columns, the file name, the worksheet and
 * the help text.
 */
#include "guests/ExpClienti.h"

#include "guests/GuestOutput.h"
#include "records/Cliente.h"

TfrmExpClienti::TfrmExpClienti(QWidget *parent)
    : TArchiveExportScreen(parent,
                           {QStringLiteral(" Esporta archivio clienti in Microsoft Excel"), &clientiPath,
                            TCliente::Size, GuestOutput::columns(), GuestOutput::fileName(), GuestOutput::worksheet(),
                            QStringLiteral("Esportazione archivio clienti in Microsoft Excel.")})
{
    setObjectName(QStringLiteral("frmExpClienti"));
}
