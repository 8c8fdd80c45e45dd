#pragma once
#include "platform/CardScreen.h"

class BillPanel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
struct TCliente;

// The guest card: one TCliente on screen, new or archived at the position in lblPosizione.
// Its fields are the rows of one table (Clienti.cpp).
class TfrmClienti : public TCardScreen {
    Q_OBJECT
public:
    TfrmClienti();

    // Personal data, residence, document, contacts, payment, stay.
    QLineEdit *txtCognome, *txtNome, *txtCodFisc, *txtTipo, *txtDataNasc, *txtComuneNasc, *txtProvNasc, *txtStatoNasc,
        *txtCittadinanza, *txtVia, *txtCap, *txtComuneRes, *txtProvRes, *txtIva, *txtTipoDoc, *txtNumDoc, *txtLuogoRil,
        *txtDataRil, *txtDataSca, *txtTelCasa, *txtTelUff, *txtCellulare, *txtFax, *txtEmail, *txtCarta, *txtScadeCarta,
        *txtIban, *txtIntestatario, *txtTariffa, *txtSupplementi, *txtServizi, *txtNote, *txtQuestioni;
    QComboBox *txtSesso, *txtTipologia, *txtFormula;
    // Hidden codes of the coded fields, filled by the code tables.
    QLabel *txtCodSesso, *txtCodTipo, *txtCodComuneNasc, *txtCodStatoNasc, *txtCodCittadinanza, *txtCodTipoDoc,
        *txtCodLuogoRil;
    // Hidden attachment names and descriptions.
    QLabel *lblFile01, *lblFile02, *lblFile03, *lblDesc01, *lblDesc02, *lblDesc03;
    // Kept in the guest archive's companion (Clienti_Extra.pro): the state of residence and the
    // codes of the residence picked from the tables.
    QLineEdit *txtStatoRes;
    QLabel *txtCodStatoRes, *txtCodComuneRes;
    QToolButton *impStatoRes, *impComuneRes;
    // The guest as the buyer of an electronic invoice, kept in the companion too.
    QLineEdit *txtDenominazione, *txtIdPaese, *txtIdCodice, *txtCodiceDestinatario, *txtPec;
    // The company's own tax code and registered office, which its invoice takes.
    QLineEdit *txtCodFiscSocieta, *txtViaSocieta, *txtCapSocieta, *txtComuneSocieta, *txtProvSocieta,
        *txtNazioneSocieta;
    QComboBox *txtPagamento;
    // What the invoice section tells: the invoices of the bill (from the register), and an
    // address longer than the invoice takes.
    QLabel *lblFatturata = nullptr, *lblAvvisoIndirizzo = nullptr;
    QCheckBox *chkSegnala;
    QToolButton *icoSegnala;
    QPushButton *btnConto;
    BillPanel *conto;

    QToolButton *cmdNuovo, *cmdSalva, *cmdPrimo, *cmdIndietro, *cmdAvanti, *cmdUltimo, *cmdTrova, *cmdSegnalati,
        *cmdCartella, *cmdFile, *cmdStampa, *cmdEsporta, *cmdFattura, *cmdGuida, *cmdEsci;
    // Everything held about the guest, as a PDF and a JSON file.
    QToolButton *cmdDatiCliente;
    QToolButton *impTipo, *impComuneNasc, *impStatoNasc, *impCittadinanza, *impTipoDoc, *impComuneLuogoRil,
        *impStatoLuogoRil, *btnCodFisc, *btnIva, *btnIban, *btnCarta, *btnEmail;

    // Loads card n of Clienti.pro; false (after the access message) when it cannot be read.
    bool ShowGuestAt(qint64 n);
    // As ShowGuestAt, for the flagged-guest list, which titles the bill with a capital C.
    bool ShowFlaggedGuestAt(qint64 n);
    void Reset();

    void cmdNuovoClick();
    void cmdSalvaClick();
    bool save() override;
    void cmdTrovaClick();
    void cmdSegnalatiClick();
    void cmdCartellaClick();
    void cmdFileClick();
    void cmdStampaClick();
    void cmdEsportaClick();
    // Issues the electronic invoice of the card's bill as archived, after saving what was typed.
    void cmdFatturaClick();
    void cmdDatiClienteClick();
    void cmdGuidaClick();
    void cmdEsciClick();
    void btnCodFiscClick();
    void btnIvaClick();
    void btnIbanClick();
    void btnCartaClick();
    void btnEmailClick();
    void btnContoClick();
    // The tourist tax of the bookings imported from this card, as a bill line outside VAT.
    void cmdImpostaClick();

    // The record built from the screen, and the screen filled from a record: both through the table.
    TCliente toRecord() const;
    void fromRecord(const TCliente &r);

protected:
    bool showAt(qint64 n) override { return ShowGuestAt(n); }
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void fieldsSettled() override;
    void cmdBolloClick();
    // "Addebita soggiorno": the nights and the per-person services of the stays imported from this
    // card (and, on request, of its party) onto the bill.
    void cmdSoggiornoClick();
    // "Saldato": the bill paid today in the card's way of payment, saved, and the tourist tax on
    // it recorded as collected.
    void cmdSaldatoClick();
    void showInvoiceNotices();

private:
    // A 16-character tax code with a wrong check letter: asked whether to save it anyway.
    bool taxCodeMayBeSaved();
    void buildLayout();
    // The tourist tax of the bookings the bill's tax lines name, recorded as collected today;
    // what happened, for the operator (empty when there was none).
    QString recordTaxOnBill(qint64 card);
    QWidget *m_page;
};
