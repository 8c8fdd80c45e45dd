#pragma once
#include "platform/Screen.h"

class QToolButton;
class QLabel;

// The main menu: three apps, help, information, credits, web site, exit.
class TfrmAvvio : public TAppScreen {
    Q_OBJECT
public:
    TfrmAvvio();
    QToolButton *imgClienti, *btnClienti, *appClienti;
    QToolButton *imgTariffario, *btnTariffario, *appTariffario;
    QToolButton *imgArrivi, *btnArrivi, *appArrivi;
    QToolButton *imgGuida, *imgInfo, *imgCrediti, *imgSito, *imgEsci;
    // The structure's own data, and what the structure owes the authorities.
    QToolButton *imgStruttura, *imgIstat, *imgImposta, *imgFatture;

    void imgClientiClick();
    void imgTariffarioClick();
    void imgArriviClick();
    void imgGuidaClick();
    void imgInfoClick();
    void imgCreditiClick();
    void imgSitoClick();
    void imgEsciClick();
    void imgStrutturaClick();
    void imgIstatClick();
    void imgImpostaClick();
    void imgFattureClick();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    // A duty's screen over the menu; a booking it shows goes onto the booking card.
    void openDuty(int kind);
};
