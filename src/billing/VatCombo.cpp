#include "billing/VatCombo.h"

#include "base/Text.h"
#include "billing/BillVat.h"
#include "platform/CardFields.h"

#include <QEvent>
#include <QLineEdit>

VatCombo::VatCombo(QWidget *parent) : QComboBox(parent)
{
    // Editable so that a blank shows the default and a stored code is shown as it is; read-only
    // so that only the list's codes are chosen.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    addItems(BillVat::codes());
    lineEdit()->setReadOnly(true);
    lineEdit()->setMaxLength(5);
    lineEdit()->setPlaceholderText(BillVat::defaultCode());
    lineEdit()->installEventFilter(this);
    setCurrentIndex(-1);
    setEditText(QString());
}

QString VatCombo::code() const { return Text::trimmed(currentText()); }

void VatCombo::setCode(const QString &code) { CardFields::setText(this, code); }

bool VatCombo::eventFilter(QObject *o, QEvent *e)
{
    if (o == lineEdit() && e->type() == QEvent::MouseButtonPress) {
        showPopup();
        return true;
    }
    return QComboBox::eventFilter(o, e);
}
