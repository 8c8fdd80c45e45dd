/*
 * A dialog listing a party's stays with their tourist tax, so the operator can choose which stays
 * go on the bill. The constructor adds one list row per stay, in the given order. Only rows
 * neither already billed nor already collected get a check box; they start ticked and m_offered
 * counts them. chosen() maps ticked rows back to m_stays by row index, so the rows must keep the
 * stays' order.
 */
#include "guests/ImpostaConto.h"

#include "base/Amount.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The amount is rounded to two decimals before it is formatted for the row text.
QString euro(Amount::Units v) { return Amount::padDecimals(Amount::shortest(Amount::round(v, 2))); }
} // namespace

TfrmImpostaConto::TfrmImpostaConto(const QList<TouristTax::PartyStay> &stays, const QList<qint64> &onBill,
                                   QWidget *parent)
    : QDialog(parent), m_stays(stays)
{
    setObjectName(QStringLiteral("frmImpostaConto"));
    setWindowTitle(QStringLiteral(" Imposta di soggiorno"));
    auto *info = new QLabel(QStringLiteral("L'imposta di soggiorno di ogni ospite della famiglia o del gruppo: "
                                           "togliere la spunta a chi la paga a parte."),
                            this);
    info->setWordWrap(true);
    lstSoggiorni = new QListWidget(this);
    lstSoggiorni->setObjectName(QStringLiteral("lstSoggiorni"));
    for (const TouristTax::PartyStay &p : stays) {
        QString text = QStringLiteral("%1 (pren. %2): %3 notti tassate, %4 esenti, %5 €")
                           .arg(p.who)
                           .arg(p.position)
                           .arg(p.tax.taxable)
                           .arg(p.tax.exempt)
                           .arg(euro(p.tax.amount));
        auto *item = new QListWidgetItem(lstSoggiorni);
        const bool billed = onBill.contains(p.position);
        const bool collected = !p.collection.isEmpty();
        // Billing wins over collection: a stay that is both on the bill and collected shows only "
        // - già nel conto".
        if (billed)
            text += QStringLiteral(" - già nel conto");
        else if (collected)
            text += QStringLiteral(" - ") + p.collection;
        item->setText(text);
        if (billed || collected) {
            // Without ItemIsUserCheckable the row has no check box, and chosen() skips it whatever
            // its check state.
            item->setFlags(Qt::ItemIsEnabled);
        } else {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            // offered() reports how many rows could be ticked. chosen() can still come back empty
            // when offered() is above zero, if the operator unticks every row.
            ++m_offered;
        }
    }
    chkUnaRiga = new QCheckBox(QStringLiteral("Una sola riga per tutti"), this);
    chkUnaRiga->setObjectName(QStringLiteral("chkUnaRiga"));
    btnAggiungi = new QPushButton(QStringLiteral("Aggiungi al conto"), this);
    btnAggiungi->setObjectName(QStringLiteral("btnAggiungi"));
    // Pressing Enter accepts the dialog, which is the same as clicking "Aggiungi al conto".
    btnAggiungi->setDefault(true);
    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkUnaRiga);
    buttons->addStretch();
    buttons->addWidget(btnAggiungi);
    buttons->addWidget(btnAnnulla);
    auto *v = new QVBoxLayout(this);
    v->addWidget(info);
    v->addWidget(lstSoggiorni, 1);
    v->addLayout(buttons);
    resize(640, 360);
    connect(btnAggiungi, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

QList<TouristTax::PartyStay> TfrmImpostaConto::chosen() const
{
    QList<TouristTax::PartyStay> out;
    for (int i = 0; i < lstSoggiorni->count(); ++i) {
        const QListWidgetItem *item = lstSoggiorni->item(i);
        // Row i corresponds to m_stays[i] because the constructor added exactly one item per stay,
        // in order. The checkable test keeps billed and collected rows out of the result.
        if ((item->flags() & Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked)
            out << m_stays[i];
    }
    return out;
}
