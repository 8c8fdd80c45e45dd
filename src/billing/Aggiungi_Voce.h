#pragma once
#include "billing/VoceDialog.h"

// An item to add at the end of the price list screen's list.
class TfrmAggiungi_Voce : public TVoceDialog {
    Q_OBJECT
public:
    explicit TfrmAggiungi_Voce(QWidget *parent = nullptr);
};
