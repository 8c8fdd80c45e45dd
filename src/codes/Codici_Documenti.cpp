/*
 * Opens the shared code-table screen on the document-type table, giving it the window title, the
 * print title and the heading.
 */
#include "codes/Codici_Documenti.h"

TfrmCodici_Documenti::TfrmCodici_Documenti(QWidget *parent, ListScreen::PrintAction print)
    : TCodeTableScreen(parent, Codes::Table::Documenti, QStringLiteral(" Tabella Codici per Tipo di documento"),
                       QStringLiteral("Tabella Codici per Tipo di documento"),
                       QStringLiteral("TABELLA CODICI TIPO DI DOCUMENTO"), std::move(print))
{
    setObjectName(QStringLiteral("frmCodici_Documenti"));
}
