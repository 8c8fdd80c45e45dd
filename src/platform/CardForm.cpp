/*
 * Builds a card's controls from a table of Field rows, lays them out in grid sections and wires
 * them: hints, focus frames, Enter and Tab order, picker buttons and an event filter that holds
 * each row to its rules (digits only, list only, upper case, two digits, dates). Each control is
 * bound to a field of the record or of the companion record, and load(), store(), snapshot() and
 * clear() move text between the bound controls and those bytes. wire() works over the rows and
 * picks added so far, so add() and pick() come first. rowOf() maps a control, or a list-only
 * drop-down's line edit, back to its row.
 */
#include "platform/CardForm.h"

#include "base/Dates.h"
#include "base/FlagText.h"
#include "base/Text.h"
#include "platform/CardFields.h"
#include "platform/Messages.h"
#include "platform/ScreenKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace Card {

namespace {

QString text(const char *s) { return QString::fromUtf8(s); }

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
bool isTab(int key) { return key == Qt::Key_Tab || key == Qt::Key_Backtab; }
bool isErase(int key) { return key == Qt::Key_Backspace || key == Qt::Key_Delete; }

// Digits, Backspace, Delete and the Left and Right arrows; Enter and Tab keep moving the focus.
bool digitFieldTakes(const QKeyEvent *k)
{
    const int key = k->key();
    // These keys pass before the modifier check, so Ctrl+Left or Shift+Tab are still taken.
    if (isErase(key) || key == Qt::Key_Left || key == Qt::Key_Right || isEnter(key) || isTab(key))
        return true;
    // Shortcuts such as Ctrl+V are refused, so nothing can be pasted into a digit field from the
    // keyboard.
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString t = k->text();
    // Only one digit character: "5" is taken, while "a" or a key with no text is refused.
    return t.size() == 1 && t[0] >= u'0' && t[0] <= u'9';
}

void replaceKeepingCursor(QLineEdit *e, const QString &t)
{
    // Clamped to the new length, since trimming can make the text shorter than the cursor's place.
    const int pos = qMin<int>(e->cursorPosition(), int(t.size()));
    // setText() moves the cursor to the end, hence the position restored after it.
    e->setText(t);
    e->setCursorPosition(pos);
}

bool laidOut(const Field &f) { return f.at.section >= 0 && (f.kind == Kind::Edit || f.kind == Kind::Combo); }

// Why a row cannot be built, or nothing.
QString refusal(const Field &f)
{
    // Any rule bit outside those allowed for the row's kind refuses the row.
    if (f.rules & ~rulesOf(f.kind))
        return QStringLiteral("a rule its kind of control cannot follow");
    if (!laidOut(f) && (f.at.section >= 0 || !f.after.empty()))
        return QStringLiteral("a place, or controls after it, for a control that is not laid out");
    if (f.date.which && f.kind != Kind::Edit)
        return QStringLiteral("a date for a control that is not a field");
    if (!f.date.which && *f.date.picker)
        return QStringLiteral("a picker's marker for a field that is not a date");
    if (!f.items.empty() && f.kind != Kind::Combo)
        return QStringLiteral("drop-down items for a control that is not a drop-down");
    return QString();
}

} // namespace

Form::Form(QWidget *parent, ScreenKit::Hints *hints, ScreenKit::FocusFrames *frames)
    : QObject(parent), m_parent(parent), m_hints(hints), m_frames(frames)
{}

QWidget *Form::add(const Field &f)
{
    // A bad table row stops the build with the field's name and the reason.
    if (const QString why = refusal(f); !why.isEmpty())
        throw TableError(std::string(f.name) + ": " + why.toStdString());
    QWidget *w = nullptr;
    switch (f.kind) {
    case Kind::Edit: {
        auto *e = new QLineEdit(m_parent);
        e->setMaxLength(f.field.capacity);
        if (f.date.which) {
            // Digits and slashes; a loaded text of anything else still shows.
            static const QRegularExpression typed(QStringLiteral("[0-9/]*"));
            // The validator governs typing only; text set by code is not filtered.
            e->setValidator(new QRegularExpressionValidator(typed, e));
        }
        w = e;
        break;
    }
    case Kind::Combo: {
        auto *c = new QComboBox(m_parent);
        c->setEditable(true);
        // Typed text is never added to the items.
        c->setInsertPolicy(QComboBox::NoInsert);
        for (const char *item : f.items)
            c->addItem(text(item));
        c->lineEdit()->setMaxLength(f.field.capacity);
        // The drop-down starts with no item chosen and empty text.
        c->setCurrentIndex(-1);
        w = c;
        break;
    }
    case Kind::Hidden:
        // A hidden label holds the field's text without showing it.
        w = new QLabel(m_parent);
        w->hide();
        break;
    case Kind::Check:
        w = new QCheckBox(text(f.caption), m_parent);
        break;
    }
    w->setObjectName(text(f.name));
    if (f.at.width > 0)
        w->setFixedWidth(f.at.width);
    // The index is the position the row is about to take; a Row pointer from rowOf() is valid only
    // until the next add(), since m_rows may grow.
    m_rowOf.insert(w, int(m_rows.size()));
    m_rows.push_back({f, w});
    m_named.insert(w->objectName(), w);
    // Every added row is bound too, hidden and check rows included, in table order.
    m_bindings.push_back({f.field, w, f.companion});
    return w;
}

QToolButton *Form::addPick(const char *name, const char *icon, const char *hint, int size)
{
    QToolButton *b = ScreenKit::picture(m_parent, text(name), text(icon), QString(), size);
    m_hints->add(b, text(hint));
    return b;
}

void Form::pick(const Pick &p) { m_picks.push_back(p); }

void Form::bind(FieldSpec field, QWidget *w, bool companion)
{
    // A control bound here has no row, so the event filter finds no rules for it.
    m_bindings.push_back({field, w, companion});
    m_named.insert(w->objectName(), w);
}

QWidget *Form::boundTo(FieldSpec field, bool companion) const
{
    // The first binding that matches both the field and the companion flag; nullptr when none
    // does.
    for (const Binding &b : m_bindings)
        if (b.field == field && b.companion == companion)
            return b.widget;
    return nullptr;
}

const Form::Row *Form::rowOf(const QObject *o) const
{
    const auto it = m_rowOf.constFind(o);
    return it == m_rowOf.constEnd() ? nullptr : &m_rows[size_t(*it)];
}

void Form::layOut(int section, QGridLayout *grid, int spacing)
{
    QHBoxLayout *cell = nullptr;
    for (const Row &r : m_rows) {
        const Field &f = r.field;
        if (f.at.section != section || !laidOut(f))
            continue;
        // A joining row goes into the cell of the row before it, with its own caption label; with
        // no cell yet it starts one.
        if (f.at.joins && cell) {
            cell->addWidget(new QLabel(text(f.caption)));
            cell->addWidget(r.widget);
        } else {
            // Caption in column `col`, the field's cell from `col + 1` across `span` columns.
            grid->addWidget(new QLabel(text(f.caption)), f.at.row, f.at.col);
            cell = new QHBoxLayout;
            cell->setSpacing(spacing);
            cell->addWidget(r.widget, 1);
            grid->addLayout(cell, f.at.row, f.at.col + 1, 1, f.at.span);
        }
        for (const Field::After &a : f.after) {
            // An After is a stretch, a fixed space when it has no maker, or the control its maker
            // returns; a maker that returns null stops the layout.
            if (a.stretch) {
                cell->addStretch();
            } else if (!a.widget) {
                cell->addSpacing(a.space);
            } else if (QWidget *w = a.widget()) {
                cell->addWidget(w);
            } else {
                throw TableError(std::string(f.name) + ": a control after it that is not made");
            }
        }
    }
}

QList<QWidget *> Form::tabOrder() const
{
    QList<QWidget *> order;
    // Laid-out fields first in table order, then every check box.
    for (const Row &r : m_rows)
        if (laidOut(r.field))
            order << r.widget;
    for (const Row &r : m_rows)
        if (r.field.kind == Kind::Check)
            order << r.widget;
    return order;
}

void Form::wire(QWidget *screen, const Wiring &wiring)
{
    m_wiring = wiring;
    QList<QWidget *> chain;
    for (const Row &r : m_rows) {
        const Field &f = r.field;
        QWidget *w = r.widget;
        // A hint is registered for any row that has one, laid out or not.
        if (*f.hint)
            m_hints->add(w, text(f.hint));
        if (!laidOut(f))
            continue;
        chain << w;
        // Frame names: "eff" + the field's name without its prefix.
        m_frames->light(w, m_frames->frameAround(w, QStringLiteral("eff") + w->objectName().mid(3)));
        auto *e = qobject_cast<QLineEdit *>(w);
        if (auto *c = qobject_cast<QComboBox *>(w)) {
            e = c->lineEdit();
            if (f.rules & ListOnly) {
                // No context menu and no drops, so text can reach a list-only field only through
                // its list.
                e->setContextMenuPolicy(Qt::NoContextMenu);
                e->setAcceptDrops(false);
                e->installEventFilter(this);
                // The drop-down's line edit is mapped to the same row, so key events on it find
                // the row's rules.
                m_rowOf.insert(e, m_rowOf.value(w));
            }
        }
        if (f.rules || f.date.which)
            w->installEventFilter(this);
        if (f.rules & Digits) {
            static const QRegularExpression digits(QStringLiteral("[0-9]*"));
            e->setValidator(new QRegularExpressionValidator(digits, e));
        }
        if (f.rules & Upper)
            connect(e, &QLineEdit::textChanged, e, [e](const QString &t) {
                const QString u = Text::upperAscii(Text::trimmed(t));
                if (u != t)
                    replaceKeepingCursor(e, u);
            });
    }

    for (const Binding &b : m_bindings) {
        QWidget *w = b.widget;
        // Bound line edits that are not rows are framed as well.
        if (!m_rowOf.contains(w) && qobject_cast<QLineEdit *>(w))
            m_frames->light(w, m_frames->frameAround(w, QStringLiteral("eff") + w->objectName().mid(3)));
    }

    // Enter walks the fields in table order, the last back to the first.
    auto *enter = new ScreenKit::EnterChain({}, screen);
    // The modulo wraps the last field to the first: with three fields 0 goes to 1, 1 to 2 and 2 to
    // 0; with none the loop never runs.
    for (int i = 0; i < chain.size(); ++i)
        enter->jump(chain[i], chain[(i + 1) % chain.size()]);
    const QList<QWidget *> tabs = tabOrder();
    for (int i = 1; i < tabs.size(); ++i)
        QWidget::setTabOrder(tabs[i - 1], tabs[i]);

    for (const Pick &p : m_picks) {
        QToolButton *b = p.button;
        QFrame *fre =
            m_frames->frameAround(b, QStringLiteral("fre") + b->objectName().mid(3), QStringLiteral("tableFrame"));
        m_frames->light(p.field, fre);
        if (p.province)
            m_frames->light(p.province, fre);
        connect(b, &QToolButton::clicked, this, [this, p] {
            // With no picker set the button does nothing.
            if (!m_picker)
                return;
            // The typed description is searched for only while the code is empty; once a code is
            // there the search opens blank.
            const QString typed = CardFields::text(p.code).isEmpty() ? CardFields::text(p.field) : QString();
            const auto picked = m_picker(p.table, p.marker, Text::trimmed(typed));
            // A cancelled search leaves the fields as they were.
            if (!picked)
                return;
            CardFields::setText(p.code, picked->code);
            if (p.province)
                CardFields::setText(p.province, picked->province);
            CardFields::setText(p.field, picked->description);
        });
        // Erasing in a description empties its code and province, and erasing in a province
        // empties the code.
        if (wiring.erasingEmptiesCodes) {
            QList<QWidget *> &emptied = m_emptiedBy[p.field];
            emptied << p.code;
            if (p.province) {
                emptied << p.province;
                m_emptiedBy[p.province] << p.code;
            }
        }
    }
    for (auto it = m_emptiedBy.cbegin(); it != m_emptiedBy.cend(); ++it)
        const_cast<QObject *>(it.key())->installEventFilter(this);
}

void Form::leave(const Row &r)
{
    // Only two-digit and date rows are normalised; the cast below relies on that.
    if (!(r.field.rules & TwoDigits) && !r.field.date.which)
        return;
    auto *e = static_cast<QLineEdit *>(r.widget);
    QString t = e->text();
    if (r.field.rules & TwoDigits)
        t = Text::twoDigits(t);
    // A text that does not parse as a day is left as typed.
    if (r.field.date.which)
        if (const auto day = Dates::parseTyped(t))
            t = Dates::format(*day);
    // setText() is skipped when nothing changed, so no spurious textChanged is sent.
    if (t != e->text())
        e->setText(t);
}

bool Form::leaveDate(const Row &r)
{
    auto *e = static_cast<QLineEdit *>(r.widget);
    const QString typed = Dates::slashed(e->text());
    // A non-empty text that is no day keeps its slashed form, takes the focus back and shows the
    // message; true has the focus-out consumed.
    if (!typed.isEmpty() && !Dates::parseTyped(typed)) {
        if (typed != e->text())
            e->setText(typed);
        ScreenKit::takeFocusBack(e);
        Msg::plain(Dates::notADayText(text(r.field.date.which), typed), m_parent);
        return true;
    }
    leave(r);
    // dateEntered is told only when the text differs from what it was when the field took the
    // focus.
    if (e->text() != m_dateOnEntering && m_wiring.dateEntered)
        m_wiring.dateEntered(e);
    return false;
}

void Form::finishDates()
{
    // Every date row is normalised without checks or messages.
    for (const Row &r : m_rows)
        if (r.field.date.which)
            leave(r);
}

void Form::pickDate(QLineEdit *field)
{
    const Row *r = rowOf(field);
    // Only a row with a picker marker, and only when the wiring supplies pickDate.
    if (r && *r->field.date.picker && m_wiring.pickDate)
        m_wiring.pickDate(field, text(r->field.date.picker));
}

std::optional<Form::DateRefusal> Form::refusedDate(const QDate &today) const
{
    // The first refused date in table order wins; blank dates are skipped.
    for (const Row &r : m_rows) {
        if (!r.field.date.which)
            continue;
        const QString t = Text::trimmed(static_cast<const QLineEdit *>(r.widget)->text());
        if (t.isEmpty())
            continue;
        const QString which = text(r.field.date.which);
        const auto day = Dates::parseTyped(t);
        if (!day)
            return DateRefusal{r.widget, Dates::notADayText(which, t)};
        // Checked against the `today` given, not the clock.
        if (r.field.date.notAfterToday && *day > today)
            return DateRefusal{r.widget, Dates::afterTodayText(which, t)};
    }
    return std::nullopt;
}

void Form::finishTyping()
{
    // Every row is passed; leave() itself skips all but two-digit and date rows.
    for (const Row &r : m_rows)
        leave(r);
}

namespace {

// A list of numbered items ("1) M", "2) F") takes its number or its text after the number:
// "1", "m" and "M" are "1) M". -1 when `typed` names no item, or the list is not numbered.
int numberedItem(const QComboBox *c, const QString &typed)
{
    static const QRegularExpression numbered(QStringLiteral("^(\\d+)\\) (.+)$"));
    const QString t = Text::trimmed(typed);
    if (t.isEmpty())
        return -1;
    for (int i = 0; i < c->count(); ++i) {
        const QRegularExpressionMatch m = numbered.match(c->itemText(i));
        if (!m.hasMatch())
            continue;
        // With items "1) M" and "2) F": "2" gives 1, "f" gives 1 regardless of case, "3" gives -1;
        // items not in the "N) text" form are skipped.
        if (t == c->itemText(i) || t == m.captured(1) || t.compare(m.captured(2), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool isNumberedList(const QComboBox *c)
{
    for (int i = 0; i < c->count(); ++i)
        if (numberedItem(c, c->itemText(i)) == i)
            return true;
    return false;
}

} // namespace

bool Form::eventFilter(QObject *o, QEvent *e)
{
    // Null for controls that are not rows, such as those bound with bind() or a pick's code.
    const Row *r = rowOf(o);
    // A field being destroyed with the focus is told it lost it when it is a line edit no more.
    if (r && r->field.kind == Kind::Edit && !qobject_cast<QLineEdit *>(o))
        return false;
    const unsigned rules = r ? r->field.rules : 0;
    // The kinds of the rows are checked when the form is built: a row's rules fit its control.
    if ((rules & Unmarked) && e->type() == QEvent::FocusIn) {
        // A drop-down about to take the focus opens with no item marked; its text stays.
        auto *c = static_cast<QComboBox *>(r->widget);
        const QString t = c->currentText();
        c->setCurrentIndex(-1);
        c->setEditText(t);
    }
    if ((rules & TwoDigits) && e->type() == QEvent::FocusOut)
        leave(*r);
    // Only on the drop-down itself, not its line edit, and only when the focus is really leaving.
    if ((rules & (ListOnly | Unmarked)) && o == r->widget && e->type() == QEvent::FocusOut && ScreenKit::isLeaving(e)) {
        // A numbered list's text typed or found on the card ("m", "1") becomes its item, or is
        // refused here rather than when the card goes to the authorities.
        auto *c = static_cast<QComboBox *>(r->widget);
        const QString t = c->currentText();
        // Acts only on text that is not an exact item of a numbered list.
        if (!Text::isBlank(t) && c->findText(t) < 0 && isNumberedList(c)) {
            if (const int i = numberedItem(c, t); i >= 0) {
                c->setCurrentIndex(i);
            } else {
                // The warning lists the non-empty items joined by " e ", takes the focus back and
                // consumes the event.
                QStringList items;
                for (int i = 0; i < c->count(); ++i)
                    if (!c->itemText(i).isEmpty())
                        items << QStringLiteral("\"%1\"").arg(c->itemText(i));
                Msg::warning(QStringLiteral("\"%1\" non è una voce dell'elenco: scegliere tra %2.")
                                 .arg(Text::trimmed(t), items.join(QStringLiteral(" e "))),
                             c);
                c->setFocus();
                return true;
            }
        }
    }
    // Date rows handle their own events and return here, so the key rules below never apply to
    // them.
    if (r && r->field.date.which) {
        auto *edit = static_cast<QLineEdit *>(r->widget);
        switch (e->type()) {
        case QEvent::FocusIn:
            m_dateOnEntering = edit->text();
            return false;
        case QEvent::FocusOut:
            // A refused date has the focus back already: the field must not go on as if left.
            return ScreenKit::isLeaving(e) && leaveDate(*r);
        case QEvent::MouseButtonDblClick:
            pickDate(edit);
            return true;
        case QEvent::KeyPress: {
            // The picker opens only when asked for, so nothing typed can land in it.
            const auto *k = static_cast<QKeyEvent *>(e);
            // F4 without Ctrl or Alt opens the picker and the key is consumed.
            if (k->key() == Qt::Key_F4 && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                pickDate(edit);
                return true;
            }
            return false;
        }
        default:
            return false;
        }
    }
    const bool press = e->type() == QEvent::KeyPress;
    const bool release = e->type() == QEvent::KeyRelease;
    if (!press && !release)
        return false;
    const auto *k = static_cast<QKeyEvent *>(e);
    const int key = k->key();
    // Both the press and the release of an erase key empty the linked fields.
    if (isErase(key))
        for (QWidget *w : m_emptiedBy.value(o))
            CardFields::setText(w, QString());
    if (!r)
        return false;
    // Only presses are filtered; releases pass.
    if (rules & Digits)
        return press && !digitFieldTakes(k);
    if (rules & ListOnly)
        return !isEnter(key) && !isTab(key);
    // Trimming and upper-casing follow each key release.
    if (release && (rules & (TrimOnKey | UpperOnKey))) {
        auto *edit = static_cast<QLineEdit *>(r->widget);
        QString t = Text::trimmed(edit->text());
        if (rules & UpperOnKey)
            t = Text::upperAscii(t);
        if (t != edit->text())
            edit->setText(t);
    }
    return false;
}

QStringList Form::snapshot() const
{
    // One string per binding in binding order: check boxes as their flag text, the rest trimmed.
    QStringList out;
    out.reserve(qsizetype(m_bindings.size()));
    for (const Binding &b : m_bindings) {
        if (auto *c = qobject_cast<const QCheckBox *>(b.widget))
            out << FlagText::of(c->isChecked());
        else
            out << Text::trimmed(CardFields::text(b.widget));
    }
    return out;
}

void Form::store(char *record, char *companion) const
{
    for (const Binding &b : m_bindings) {
        char *to = b.companion ? companion : record;
        // Companion bindings are skipped when no companion buffer is given.
        if (!to)
            continue;
        if (auto *c = qobject_cast<const QCheckBox *>(b.widget))
            TextField::write(to, b.field, FlagText::of(c->isChecked()));
        else
            TextField::write(to, b.field, CardFields::text(b.widget));
    }
}

void Form::load(const char *record, const char *companion)
{
    for (const Binding &b : m_bindings) {
        // With no companion record, its fields are emptied instead of keeping an earlier card's
        // text.
        if (b.companion && !companion) {
            CardFields::setText(b.widget, QString());
            continue;
        }
        const QString t = TextField::read(b.companion ? companion : record, b.field);
        if (auto *c = qobject_cast<QCheckBox *>(b.widget)) {
            // Neither "Sì" nor "No": the box stays as it was.
            if (const auto flag = FlagText::parse(t))
                c->setChecked(*flag);
        } else {
            CardFields::setText(b.widget, t);
        }
    }
}

void Form::clear()
{
    for (const Binding &b : m_bindings) {
        if (auto *c = qobject_cast<QCheckBox *>(b.widget)) {
            c->setChecked(false);
        } else if (auto *c = qobject_cast<QComboBox *>(b.widget)) {
            c->setCurrentIndex(-1);
            c->setEditText(QString());
        } else {
            CardFields::setText(b.widget, QString());
        }
    }
}

} // namespace Card
