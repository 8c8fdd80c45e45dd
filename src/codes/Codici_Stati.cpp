/*
 * Opens the shared code-table screen on the state table, giving it the window title, the print
 * title and the heading.
 */
#include "codes/Codici_Stati.h"

TfrmCodici_Stati::TfrmCodici_Stati(QWidget *parent, ListScreen::PrintAction print)
    : TCodeTableScreen(parent, Codes::Table::Stati, QStringLiteral(" Tabella Codici per Stato"),
                       QStringLiteral("Tabella Codici per Stato"), QStringLiteral("TABELLA CODICI STATI"),
                       std::move(print))
{
    setObjectName(QStringLiteral("frmCodici_Stati"));
}
