#pragma once
#include "compliance/TouristTax.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QListWidget;
class QPushButton;

// The tourist tax of the card's party for its bill: each stay with its taxable and exempt nights
// and its amount, ticked by default (the operator unticks those paid elsewhere); stays whose tax is
// already on the bill, or was already collected, are shown but not offered.
class TfrmImpostaConto : public QDialog {
    Q_OBJECT
public:
    TfrmImpostaConto(const QList<TouristTax::PartyStay> &stays, const QList<qint64> &onBill, QWidget *parent = nullptr);

    QListWidget *lstSoggiorni;
    QCheckBox *chkUnaRiga;
    QPushButton *btnAggiungi, *btnAnnulla;

    // The stays ticked.
    QList<TouristTax::PartyStay> chosen() const;
    int offered() const { return m_offered; }

private:
    QList<TouristTax::PartyStay> m_stays;
    int m_offered = 0;
};
