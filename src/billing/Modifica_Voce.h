#pragma once
#include "billing/VoceDialog.h"

// The item that takes the place of the selected one on the price list screen.
class TfrmModifica_Voce : public TVoceDialog {
    Q_OBJECT
public:
    explicit TfrmModifica_Voce(QWidget *parent = nullptr);
};
