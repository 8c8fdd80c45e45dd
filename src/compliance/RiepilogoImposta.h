#pragma once
#include "compliance/TouristTax.h"
#include "platform/ArchiveList.h"
#include "platform/Screen.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

// "Riepilogo imposta di soggiorno": the tax of the stays in a period (a month, a quarter, or two
// dates) booking by booking, the payments made to the comune, and the year's figures the annual
// return asks for; printed and exported.
class TfrmRiepilogoImposta : public TDialog {
    Q_OBJECT
public:
    // The month before `today`'s is shown first; `show` brings a booking onto the booking card.
    TfrmRiepilogoImposta(QWidget *parent, const QDate &today, ShowRecord show = {});

    QLineEdit *txtDal, *txtAl;
    QPushButton *btnMese, *btnTrimestre, *btnAnno, *btnCalcola;
    QTabWidget *tabRiepilogo;
    QTableWidget *grdPrenotazioni, *grdVersamenti, *grdAnnuale;
    QLabel *lblTotali, *lblAvvisi, *panInfo;
    QPushButton *btnAggiungiVersamento, *btnEliminaVersamento, *btnSalvaVersamenti;
    QPushButton *btnStampa, *btnEsporta, *btnGuida, *btnChiudi;

    // Sets the period and computes it; false (after a message) when a date is not one.
    bool setPeriod(const QDate &first, const QDate &last);
    void btnCalcolaClick();
    void btnSalvaVersamentiClick();
    void btnStampaClick();
    void btnEsportaClick();
    void grdPrenotazioniDblClick();

    const TouristTax::Summary &summary() const { return m_summary; }
    // What Stampa prints.
    QStringList printLines() const;

private:
    void compute();
    void showPayments();
    QList<TouristTax::Payment> paymentsOnScreen(QStringList *unreadable) const;
    ShowRecord m_show;
    TouristTax::Summary m_summary, m_year;
    QList<TouristTax::Payment> m_payments;
};
