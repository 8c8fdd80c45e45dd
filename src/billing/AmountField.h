#pragma once
#include <QObject>
#include <QString>
#include <QStringView>

class QLineEdit;

// How an amount field (a bill line, the deposit, a price of the price list) is typed and left:
// the key filter of Amount::keyUse, its text selected on entering so that typing replaces it,
// and on leaving the field's own normalisation, or, for a text that is not an amount, a warning
// naming the field with the focus kept there, so money never changes without a word.
class AmountField : public QObject {
public:
    using Normalise = QString (*)(QStringView);
    // `where` names the field in the warning ("nella riga 07 del conto").
    AmountField(QLineEdit *field, Normalise normalise, const QString &where);

    // At most this many characters are typed (a text put there otherwise may be longer).
    void setTypedLimit(int chars) { m_typedLimit = chars; }
    // Whether the text is an amount (or blank).
    bool holdsAmount() const;
    // Leaves the field as the operator would: normalised and true, or refused (the warning, the
    // focus back in the field with its text selected) and false.
    bool finish();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool keyPress(const class QKeyEvent *k);
    QLineEdit *m_field;
    Normalise m_normalise;
    QString m_where;
    int m_typedLimit = 0;
    // The mouse gave the field the focus: its press selects the text instead of placing the cursor.
    bool m_selectOnPress = false;
};
