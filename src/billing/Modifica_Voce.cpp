/*
 * The shared item dialog, with the edit screen's own title and heading.
 */
#include "billing/Modifica_Voce.h"

TfrmModifica_Voce::TfrmModifica_Voce(QWidget *parent)
    : TVoceDialog(parent, QStringLiteral(" Modifica voce"), QStringLiteral("Modifica voce in elenco"))
{
    setObjectName(QStringLiteral("frmModifica_Voce"));
}
