/*
 * Shows the dialog that prints the booking card. The constructor passes titles and help text to
 * TOutputDialog and wires its Stampa button. The click renders the card given through setCard at
 * the current clock time, passes it to ReportPrinter::printOrReport and closes with accept.
 */
#include "bookings/StampaVisita.h"

#include "bookings/BookingOutput.h"
#include "platform/Clock.h"
#include "report/ReportPrinter.h"

#include <QPushButton>

TfrmStampaVisita::TfrmStampaVisita(QWidget *parent)
    : TOutputDialog(parent, QStringLiteral(" Stampa scheda corrente"), QStringLiteral("stampa"),
                    QStringLiteral("Stampa la scheda di arrivo e partenza in due copie su un foglio A4: "
                                   "una per il cliente e una per la struttura ricettiva."),
                    QStringLiteral("Stampa"))
{
    setObjectName(QStringLiteral("frmStampaVisita"));
    connect(btnStampa, &QPushButton::clicked, this, &TfrmStampaVisita::btnStampaClick);
}

void TfrmStampaVisita::btnStampaClick()
{
    // m_booking is called only here, so the printed texts are those in the opener's fields at the
    // moment of the click.
    Report::Document form = BookingOutput::print(m_booking, m_cancelled, Clock::current());
    ReportPrinter::printOrReport(form, this);
    accept();
}
