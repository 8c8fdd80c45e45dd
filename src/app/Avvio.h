#pragma once
#include "platform/ArchiveList.h"
#include "platform/Screen.h"

#include <QDate>

#include <functional>

class QDialog;
class QLabel;
class QToolButton;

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
    QToolButton *imgStruttura, *imgIstat, *imgImposta, *imgFatture, *imgRicevute;
    // "Arrivo": a party's guest cards and bookings at once.
    QToolButton *imgArrivo;
    // The backups of the data, and how long the guests' data is kept.
    QToolButton *imgCopia, *imgConservazione;
    // Where the data lives: the program's folder or a server.
    QToolButton *imgArchivi;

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
    void imgRicevuteClick();
    void imgArrivoClick();
    void imgCopiaClick();
    void imgConservazioneClick();
    void imgArchiviClick();
    // Once a day: the automatic backup at the first start, and the reminder when the last backup
    // is more than a week old.
    void backupNotice();
    // Once a day, the police portal's receipts not yet downloaded (days with lines sent).
    void receiptsNotice();

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    QDate m_receiptsLooked;
    QDate m_backupLooked;
    // The automatic backup at exit, when it is set so and none was taken today.
    void backupAtExit();
    // A duty's screen made fresh by `make` over the menu, modally, then freed; a booking it shows
    // goes onto the booking card.
    void openDuty(const std::function<QDialog *(const QDate &today, ShowRecord show)> &make);
};
