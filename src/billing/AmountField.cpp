#include "billing/AmountField.h"

#include "base/Amount.h"
#include "base/Text.h"
#include "platform/Messages.h"
#include "platform/ScreenKit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

AmountField::AmountField(QLineEdit *field, Normalise normalise, const QString &where)
    : QObject(field), m_field(field), m_normalise(normalise), m_where(where)
{
    field->installEventFilter(this);
}

bool AmountField::holdsAmount() const { return Text::isBlank(m_field->text()) || Amount::parse(m_field->text()); }

bool AmountField::finish()
{
    if (holdsAmount()) {
        const QString normal = m_normalise(m_field->text());
        if (normal != m_field->text())
            m_field->setText(normal);
        return true;
    }
    ScreenKit::takeFocusBack(m_field);
    Msg::warning(Amount::refusalText(m_where, Text::trimmed(m_field->text())), m_field->window());
    return false;
}

bool AmountField::keyPress(const QKeyEvent *k)
{
    QString rest = m_field->text();
    if (m_field->hasSelectedText())
        rest.remove(m_field->selectionStart(), m_field->selectedText().size());
    switch (Amount::keyUse(k->key(), k->modifiers(), k->text(), rest.contains(u','))) {
    case Amount::KeyUse::Drop:
        // A letter is no slip of the decimal point: "1O,00" meant ten, and the amount left
        // as "1,00" would change money without a word. It is refused aloud.
        if (k->text().size() == 1 && k->text()[0].isLetter()) {
            QString typed = rest;
            typed.insert(qMin(m_field->cursorPosition(), int(typed.size())), k->text());
            Msg::warning(Amount::refusalText(m_where, Text::trimmed(typed)), m_field->window());
        }
        return true;
    case Amount::KeyUse::Comma:
        if (!m_typedLimit || m_field->hasSelectedText() || m_field->text().size() < m_typedLimit)
            m_field->insert(QStringLiteral(","));
        return true;
    case Amount::KeyUse::Pass:
        break;
    }
    const QString t = k->text();
    const bool typing = t.size() == 1 && ((t[0] >= u'0' && t[0] <= u'9') || t[0] == u',');
    return typing && m_typedLimit && !m_field->hasSelectedText() && m_field->text().size() >= m_typedLimit;
}

bool AmountField::eventFilter(QObject *o, QEvent *e)
{
    // A field being destroyed with the focus is told it lost it when it is a line edit no more.
    if (o != m_field || !qobject_cast<QLineEdit *>(o))
        return false;
    switch (e->type()) {
    case QEvent::KeyPress:
        return keyPress(static_cast<QKeyEvent *>(e));
    case QEvent::FocusIn: {
        const Qt::FocusReason why = static_cast<QFocusEvent *>(e)->reason();
        if (why == Qt::MouseFocusReason)
            m_selectOnPress = true;
        else if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason)
            m_field->selectAll();
        return false;
    }
    case QEvent::MouseButtonPress:
        if (m_selectOnPress) {
            m_selectOnPress = false;
            m_field->selectAll();
            return true;
        }
        return false;
    case QEvent::FocusOut:
        m_selectOnPress = false;
        // A refused amount has the focus back already: the field must not go on as if left.
        return ScreenKit::isLeaving(e) && !finish();
    default:
        return false;
    }
}
