#pragma once
#include "output/FormPrint.h"
#include "output/OutputDialog.h"

// Prints the guest card as shown on the guest card screen, then closes (printed or cancelled).
class TfrmStampaClienti : public TOutputDialog {
    Q_OBJECT
public:
    explicit TfrmStampaClienti(QWidget *parent = nullptr);
    // The card to print: the texts of the opener's fields, read when the form is printed.
    void setCard(FormPrint::FieldText card) { m_card = std::move(card); }
    void btnStampaClick();

private:
    FormPrint::FieldText m_card = [](FieldSpec) { return QString(); };
};
