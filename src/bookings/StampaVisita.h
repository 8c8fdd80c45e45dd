#pragma once
#include "output/FormPrint.h"
#include "output/OutputDialog.h"

// Prints the booking as shown on the booking card twice on one sheet, then closes.
class TfrmStampaVisita : public TOutputDialog {
    Q_OBJECT
public:
    explicit TfrmStampaVisita(QWidget *parent = nullptr);
    // The booking to print: the texts of the opener's fields, read when the form is printed, and
    // whether its cancellation box is ticked.
    void setCard(FormPrint::FieldText booking, bool cancelled)
    {
        m_booking = std::move(booking);
        m_cancelled = cancelled;
    }
    void btnStampaClick();

private:
    FormPrint::FieldText m_booking = [](FieldSpec) { return QString(); };
    bool m_cancelled = false;
};
