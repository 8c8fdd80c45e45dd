#pragma once
#include "platform/Screen.h"

#include <optional>

class AmountField;
class QLineEdit;
class QPushButton;

// One price list item being added or modified: name, price and the apply button. The applied
// item line goes back to the price list screen, which places it.
class TVoceDialog : public TDialog {
    Q_OBJECT
public:
    TVoceDialog(QWidget *parent, const QString &caption, const QString &applyText);

    QLineEdit *txtNomeVoce, *txtPrezzo;
    QLabel *imgEuro;
    QPushButton *btnApplica, *btnAnnulla;

    // The item line applied; nothing when the dialog closed otherwise.
    std::optional<QString> applied() const { return m_applied; }
    // Checks the name and the price, keeps the line and closes.
    void btnApplicaClick();
    // Annulla, Escape or the window's close: an item typed or changed is not dropped without asking.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    AmountField *m_price;
    std::optional<QString> m_applied;
    // Name and price as the dialog opened with them.
    QString m_openedName, m_openedPrice;
};
