/*
 * Print dialog for the guest card. Clicking Stampa builds the form from the field texts given to
 * setCard and the current clock time, passes it to ReportPrinter::printOrReport, and then closes
 * the dialog with accept.
 */
#include "guests/StampaClienti.h"

#include "guests/GuestOutput.h"
#include "platform/Clock.h"
#include "report/ReportPrinter.h"

#include <QPushButton>

TfrmStampaClienti::TfrmStampaClienti(QWidget *parent)
    : TOutputDialog(parent, QStringLiteral(" Stampa scheda corrente"), QStringLiteral("stampa"),
                    QStringLiteral("Stampa la scheda anagrafica del cliente così come appare sullo schermo, "
                                   "anche se non ancora salvata."),
                    QStringLiteral("Stampa"))
{
    setObjectName(QStringLiteral("frmStampaClienti"));
    connect(btnStampa, &QPushButton::clicked, this, &TfrmStampaClienti::btnStampaClick);
}

void TfrmStampaClienti::btnStampaClick()
{
    // The card is read through m_card at this moment, so the form shows the fields as they are on
    // screen now. Until setCard is called, every field prints empty.
    Report::Document form = GuestOutput::print(m_card, Clock::current());
    ReportPrinter::printOrReport(form, this);
    accept();
}
