/*
 * Builds the add-item dialog from TVoceDialog with its own caption and prompt.
 */
#include "billing/Aggiungi_Voce.h"

TfrmAggiungi_Voce::TfrmAggiungi_Voce(QWidget *parent)
    : TVoceDialog(parent, QStringLiteral(" Aggiungi voce"), QStringLiteral("Aggiungi voce all'elenco"))
{
    setObjectName(QStringLiteral("frmAggiungi_Voce"));
}
