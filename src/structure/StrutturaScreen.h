#pragma once
#include "platform/Screen.h"
#include "structure/Struttura.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

namespace ScreenKit {
class Hints;
}

// "Dati della struttura": the lodging's identity, address, kind, rooms and closures, edited and
// saved into Struttura.ini.
class TfrmStruttura : public TDialog {
    Q_OBJECT
public:
    explicit TfrmStruttura(QWidget *parent = nullptr);

    QLabel *panInfo;
    QLineEdit *txtDenominazione, *txtIndirizzo, *txtCap, *txtComune, *txtCodComune, *txtProvincia;
    QLineEdit *txtPartitaIva, *txtCodiceFiscale, *txtClassificazione, *txtCodiceIstat;
    // The national identification code, checked as it is typed (the verdict in lblCin).
    QLineEdit *txtCin;
    QLabel *lblCin;
    // The police portal's web service: user name, key and address (the password is never kept
    // here: it is asked when sending and held in memory for the session).
    QLineEdit *txtUtenteAlloggiati, *txtWsKeyAlloggiati, *txtServizioAlloggiati;
    QComboBox *cmbRegimeFiscale, *cmbTipo, *cmbTipoAccount;
    QToolButton *impComune, *cmdVerificaIva, *cmdVerificaCodFisc;
    QTableWidget *grdCamere, *grdChiusure;
    QToolButton *cmdAggiungiCamera, *cmdEliminaCamera, *cmdSuCamera, *cmdGiuCamera;
    QToolButton *cmdAggiungiChiusura, *cmdEliminaChiusura;
    QToolButton *cmdSalva, *cmdGuida, *cmdImposta, *cmdEsci;

    void impComuneClick();
    void cmdVerificaIvaClick();
    void cmdVerificaCodFiscClick();
    void cmdAggiungiCameraClick();
    void cmdEliminaCameraClick();
    void cmdSuCameraClick();
    void cmdGiuCameraClick();
    void cmdAggiungiChiusuraClick();
    void cmdEliminaChiusuraClick();
    void cmdSalvaClick();
    void cmdEsciClick();
    void cmdGuidaClick();
    void cmdImpostaClick();

    // The data as the screen holds it now, and into the screen.
    Structure::Data data() const;
    void showData(const Structure::Data &d);
    // False when the file could not be read (the screen has told the operator).
    bool loaded() const { return m_loaded; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    bool save();
    void moveRoom(int by);
    ScreenKit::Hints *m_hints;
    Structure::Data m_saved;
    bool m_loaded = true;
};
