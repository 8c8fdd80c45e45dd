#pragma once
#include "platform/Screen.h"

#include <optional>

class AmountField;
class QLineEdit;
class QPushButton;
class VatCombo;

// One price list item being added or modified: name, price, VAT and the apply button. The applied
// item line and its VAT go back to the price list screen, which places them.
class TVoceDialog : public TDialog {
    Q_OBJECT
public:
    TVoceDialog(QWidget *parent, const QString &caption, const QString &applyText);

    QLineEdit *txtNomeVoce, *txtPrezzo;
    VatCombo *cmbIva;
    QLabel *imgEuro;
    QPushButton *btnApplica, *btnAnnulla;

    // The item line applied; nothing when the dialog closed otherwise.
    std::optional<QString> applied() const { return m_applied; }
    // The VAT applied with it; blank: the default.
    QString appliedVat() const { return m_appliedVat; }
    // Checks the name and the price, keeps the line and closes.
    void btnApplicaClick();
    // Annulla, Escape or the window's close: an item typed or changed is not dropped without asking.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    AmountField *m_price;
    std::optional<QString> m_applied;
    QString m_appliedVat;
    // Name, price and VAT as the dialog opened with them.
    QString m_openedName, m_openedPrice, m_openedVat;
};
