#pragma once
#include "compliance/TouristTax.h"
#include "platform/ArchiveList.h"
#include "platform/CardScreen.h"

#include <QPointer>

class QCheckBox;
class QDate;
class QComboBox;
class QLineEdit;
class QDialog;
class QToolButton;
class TfrmTableau;
struct TVisita;

namespace Calendars {
struct AgencyBooking;
}

// The booking card: one TVisita on screen, new (empty lblPosizione) or booking n of Registro.pro.
// Its fields are the rows of one table (Registro.cpp).
class TfrmRegistro : public TCardScreen {
    Q_OBJECT
public:
    TfrmRegistro();

    // Arrival, stay, guest, departure, rate.
    QLineEdit *txtDataEnt, *txtOraEnt, *txtCamera, *txtAdulti, *txtBambini, *txtGiorni, *txtCellulare, *txtCognome,
        *txtNome, *txtTipo, *txtDataNasc, *txtComuneNasc, *txtProvNasc, *txtStatoNasc, *txtTipoDoc, *txtNumDoc,
        *txtLuogoRil, *txtCittadinanza, *txtEmail, *txtDataUsc, *txtOraUsc, *txtTariffa, *txtSupplementi;
    QComboBox *txtSesso;
    // Hidden codes that go with the picked texts.
    QLabel *txtCodTipo, *txtCodSesso, *txtCodComuneNasc, *txtCodStatoNasc, *txtCodCittadinanza, *txtCodLuogoRil,
        *txtCodTipoDoc;
    // Kept in the register's companion (Registro_Extra.pro): the residence, the head of family or
    // group a member follows, the guest card the booking was imported from, the agency's
    // reservation it took in.
    QLineEdit *txtStatoRes, *txtComuneRes, *txtProvRes, *txtPosCapo;
    QLabel *txtCodStatoRes, *txtCodComuneRes, *txtPosCliente, *txtPosEsterna;
    QToolButton *impStatoRes, *impComuneRes, *impCapo;
    // The tourist tax, kept in the companion too: the comune's exemption reason, chosen in
    // cmbEsenzione and kept as its code in txtEsenzione; the tax of the stay as the rules give it;
    // its collection ("riscossa" with amount and date, or "rifiutata").
    QComboBox *cmbEsenzione, *txtRiscossione;
    QLabel *txtEsenzione, *lblImposta;
    // The regional survey's kind of tourism and means of transport: a list each, the entry's code
    // kept in the hidden label.
    QComboBox *cmbTipoTurismo, *cmbMezzoTrasporto;
    QLabel *txtTipoTurismo, *txtMezzoTrasporto;
    QLineEdit *txtImportoRiscosso, *txtDataRiscossione;
    // The guest's identity checked at the desk, kept in the companion: how, chosen in cmbIdentita
    // and kept as its code in txtIdentitaModo; by whom, typed; when, filled with now as the way is
    // chosen (kept as yyyyMMddhhmm in txtIdentitaQuando, shown in lblIdentitaQuando).
    QComboBox *cmbIdentita;
    QLineEdit *txtIdentitaOperatore;
    QLabel *txtIdentitaModo, *txtIdentitaQuando, *lblIdentitaQuando;
    QCheckBox *chkDisdetta;
    QToolButton *icoDisdetta;

    QToolButton *cmdPrimo, *cmdIndietro, *cmdAvanti, *cmdUltimo, *cmdNuovo, *cmdDuplica, *cmdSalva, *cmdTrova,
        *cmdEntratiOggi, *cmdUscitiOggi, *cmdNonUsciti, *cmdSchedine, *cmdTableau, *cmdStampa, *cmdExcel, *cmdGuida,
        *cmdEsci, *cmdInvia, *cmdIstat;
    // "Arrivo": the party of the booking on the card, or a new one.
    QToolButton *cmdArrivo;
    QToolButton *impCliente, *impTipo, *impTipoDoc, *impStatoNasc, *impCittadinanza, *impStatoLuogoRil, *impComuneNasc,
        *impComuneLuogoRil, *impDataEnt, *impDataUsc, *impOraEnt, *impOraUscita;
    // The date picker beside each date.
    QToolButton *impCalEnt, *impCalUsc;

    // Loads booking n of Registro.pro; false (after the access message) when it cannot be read.
    bool ShowBookingAt(qint64 n);
    // Empties the card for a new booking.
    void Clear();
    // A new, unsaved booking of one night in `room` from `arrival` (the tableau's empty cell).
    void prepareNew(const QString &room, const QDate &arrival);
    // A new, unsaved booking for an agency's reservation (the tableau's agency bar): its room and
    // nights, linked to it so that, once saved, the booking stands for it.
    void prepareFromAgency(const QString &room, const Calendars::AgencyBooking &reservation);

    void cmdNuovoClick();
    void cmdDuplicaClick();
    void cmdSalvaClick();
    bool save() override;
    void cmdTrovaClick();
    void cmdEntratiOggiClick();
    void cmdUscitiOggiClick();
    void cmdNonUscitiClick();
    void cmdSchedineClick();
    void cmdArrivoClick();
    void cmdTableauClick();
    void cmdIstatClick();
    void cmdStampaClick();
    void cmdExcelClick();
    void cmdGuidaClick();
    void cmdEsciClick();
    void cmdInviaClick();
    void impClienteClick();
    void impCapoClick();
    // Writes the published rooms' calendars again after a save (Calendari.ini); a failure is told,
    // the booking stays saved.
    void publishCalendars();

    // The record built from the card, and the card filled from a record: both through the table.
    TVisita toRecord() const;
    void fromRecord(const TVisita &r);

protected:
    bool showAt(qint64 n) override { return ShowBookingAt(n); }
    void showEvent(QShowEvent *e) override;
    void fieldsSettled() override;

    void closeEvent(QCloseEvent *e) override;

private:
    void buildLayout();
    // Nights follow the dates: a date the operator entered makes the days those between the two
    // dates; with an arrival and no departure, the days typed give the departure.
    void dateEntered(QLineEdit *field);
    void giorniEdited();
    void departureFromDays();
    // The questions a save asks after its checks: days that disagree with the dates, a room
    // already taken. False when the operator called the save off.
    bool nightsAgree();
    bool roomFree();
    // The exemption reasons of the comune's rules, the one of the card chosen.
    void loadExemptions();
    void showExemption();
    // The survey's lists show the codes the card holds.
    void showSurvey();
    // The tax line follows the dates, the birth, the residence, the reason and the flag.
    void refreshTax();
    // "riscossa" chosen with no amount yet: the tax computed, collected today.
    void collectionChosen();
    // The identity's way chosen: now as its time, or, for "non verificata", nothing kept.
    void identityChosen();
    // The identity's list and time show what the card holds.
    void showIdentity();
    // A way without the operator who checked it is refused by the save.
    bool identityComplete();
    // A collected amount that is no amount is refused by the save.
    bool collectedAmountReadable();
    // A collected amount other than the tax due: the operator says which is right.
    bool collectedAsDue();
    QString m_taxAmount;
    TouristTax::BookingTax m_tax;
    // The departure on the card was written from the days, not by the operator.
    bool m_departureFromDays = false;
    // Where a list or search opened here sends a double-clicked booking: onto this card.
    ShowRecord showHere();
    QWidget *m_page;
    // The guest report and the tableau stay open beside the card and follow its saves.
    QPointer<QDialog> m_schedine;
    QPointer<TfrmTableau> m_tableau;
};
