#pragma once
#include "codes/CodeTableScreen.h"

class TfrmCodici_Stati : public TCodeTableScreen {
    Q_OBJECT
public:
    // `print`: Stampa of the list (the list report, handed in by the opener).
    explicit TfrmCodici_Stati(QWidget *parent = nullptr, ListScreen::PrintAction print = {});
};
