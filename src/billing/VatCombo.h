#pragma once
#include <QComboBox>

// The VAT of a bill line or a price item, chosen from the list (typed keys are dropped, so no
// code the invoice does not know gets in). Blank is the structure's default rate, shown greyed
// as that rate; the text is what the record keeps.
class VatCombo : public QComboBox {
    Q_OBJECT
public:
    explicit VatCombo(QWidget *parent = nullptr);
    QString code() const;
    // A code that is none of the list's (an older record) is shown as it is, never replaced.
    void setCode(const QString &code);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};
