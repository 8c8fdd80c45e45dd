#pragma once
#include "codes/CodeTableScreen.h"

class TfrmCodici_Documenti : public TCodeTableScreen {
    Q_OBJECT
public:
    // `print`: Stampa of the list (the list report, handed in by the opener).
    explicit TfrmCodici_Documenti(QWidget *parent = nullptr, ListScreen::PrintAction print = {});
};
