/*
 * Builds a Bill from the bill panel's widgets and prints it from a dialog. billOnScreen copies the
 * title, thirty lines, total and deposit as text. TfrmStampaConto prints the bill given through
 * setBill, passing the current time, and then closes.
 */
#include "billing/StampaConto.h"

#include "structure/Struttura.h"

#include "billing/BillPanel.h"
#include "billing/VatCombo.h"
#include "platform/Clock.h"
#include "report/ReportPrinter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Bill billOnScreen(const BillPanel &panel)
{
    Bill b;
    b.header = Structure::billHeader();
    b.title = panel.txtCliente->text();
    // The loop reads a fixed thirty entries from each of the panel's line vectors.
    for (int i = 0; i < 30; ++i)
        b.lines[size_t(i)] = {panel.txtData[i]->text(), panel.txtDesc[i]->text(), panel.txtPrezzo[i]->text(),
                              panel.txtPrezzo[i]->text().trimmed().isEmpty() ? QString() : panel.cmbIva[i]->code()};
    b.total = panel.txtTotale->text();
    b.deposit = panel.txtAcconto->text();
    return b;
}

TfrmStampaConto::TfrmStampaConto(QWidget *parent)
    : TOutputDialog(parent, QStringLiteral(" Stampa conto cliente"), QStringLiteral("stampa"),
                    QStringLiteral("Stampa il conto del cliente su un foglio A4: le trenta righe dei servizi e "
                                   "delle consumazioni e il totale."),
                    QStringLiteral("Stampa"))
{
    setObjectName(QStringLiteral("frmStampaConto"));
    connect(btnStampa, &QPushButton::clicked, this, &TfrmStampaConto::btnStampaClick);
}

void TfrmStampaConto::btnStampaClick()
{
    Report::Document form = BillOutput::print(m_bill, Clock::current());
    ReportPrinter::printOrReport(form, this);
    // The dialog closes whether the print went through or not.
    accept();
}
