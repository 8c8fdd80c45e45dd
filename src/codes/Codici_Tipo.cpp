/*
 * Opens the shared code-table screen on the guest-type table, giving it the window title, the
 * print title and the heading.
 */
#include "codes/Codici_Tipo.h"

TfrmCodici_Tipo::TfrmCodici_Tipo(QWidget *parent, ListScreen::PrintAction print)
    : TCodeTableScreen(parent, Codes::Table::Tipo, QStringLiteral(" Tabella Codici per Tipo di alloggiato"),
                       QStringLiteral("Tabella Codici per Tipo di alloggiato"),
                       QStringLiteral("TABELLA CODICI TIPO DI ALLOGGIATO"), std::move(print))
{
    setObjectName(QStringLiteral("frmCodici_Tipo"));
}
