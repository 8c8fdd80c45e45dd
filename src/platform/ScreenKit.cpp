/*
 * Builds the widgets and layouts the screens share, and attaches three small QObject helpers that
 * work through event filters: Hints writes a hovered control's hint into a label, FocusFrames
 * shows marks while a field has the focus and keeps frames placed round their widgets, and
 * EnterChain moves the focus on Enter. The widget makers call applyHouseStyle first, so the style
 * sheet held in the resources reaches the application before any screen shows. takeFocusBack and
 * isLeaving share one flag, so the focus-out caused by taking the focus back is not read as
 * leaving. The filters return false except when EnterChain moves the focus, so the widgets still
 * get their events.
 */
#include "platform/ScreenKit.h"

#include "base/Text.h"
#include "platform/Shell.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The pictures live in the gui library's resources; a static library must register them itself.
static void initAssets() { Q_INIT_RESOURCE(assets); }

namespace ScreenKit {

void applyHouseStyle()
{
    // A function-local static is initialised once, so the resources are registered on the first
    // call only.
    static const bool assetsReady = (initAssets(), true);
    Q_UNUSED(assetsReady);
    // With no application there is nothing to style; a style sheet already set by anyone is kept,
    // so repeated calls neither reload nor overwrite it.
    if (!qApp || !qApp->styleSheet().isEmpty())
        return;
    // If the resource cannot be opened, the application simply stays without a style sheet and
    // nothing is reported.
    QFile f(QStringLiteral(":/lunaresca.qss"));
    if (f.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromUtf8(f.readAll()));
}

QToolButton *picture(QWidget *parent, const QString &name, const QString &icon, const QString &text, int size)
{
    applyHouseStyle();
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    // NoFocus lets a click on the picture leave the keyboard focus, and so a field's focus-out
    // handling, where it is.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    if (!icon.isEmpty())
        b->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(icon)));
    b->setIconSize(QSize(size, size));
    if (!text.isEmpty()) {
        b->setText(text);
        // Text goes under the icon only when there is a caption; commands() may set another style
        // afterwards.
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    return b;
}

namespace {
// True only inside takeFocusBack; setFocus sends the focus-out to the widget being left before it
// returns, so isLeaving sees the flag set.
bool g_takingFocusBack = false;
} // namespace

void takeFocusBack(QLineEdit *field)
{
    // Set before setFocus, because the other field's focus-out is delivered during that call;
    // cleared after it, so later focus changes count again.
    g_takingFocusBack = true;
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    g_takingFocusBack = false;
}

bool isLeaving(const QEvent *focusOut)
{
    // The caller must pass a focus event; the static_cast does not check the type.
    const Qt::FocusReason why = static_cast<const QFocusEvent *>(focusOut)->reason();
    // Losing the window activation or opening a popup such as a context menu does not take the
    // operator out of the field.
    return !g_takingFocusBack && why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason;
}

QLabel *label(QWidget *parent, const QString &text, const QString &name)
{
    auto *l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

QPushButton *textButton(QWidget *parent, const char *name, const QString &text, const QString &hint, Hints *hints)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Without autoDefault the button never becomes the dialog's default when focused, so Enter in
    // a field does not press it.
    b->setAutoDefault(false);
    // hints must not be null; registering also turns on hover events for the button.
    hints->add(b, hint);
    return b;
}

QTableWidget *grid(QWidget *parent, const char *name, const QStringList &titles, bool oneRowAtATime)
{
    // The grid starts with no rows and one column per title.
    auto *g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(titles);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->setVisible(false);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (oneRowAtATime)
        g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

QString cellText(const QTableWidget *g, int row, int column)
{
    const QTableWidgetItem *i = g->item(row, column);
    // A cell never filled has no item; it reads as an empty string instead of being dereferenced.
    return i ? Text::trimmed(i->text()) : QString();
}

QLabel *memoryLabel(QWidget *parent)
{
    applyHouseStyle();
    auto *l = new QLabel(parent);
    l->setObjectName(QStringLiteral("lblMemory"));
    // Kept hidden: it only carries text between screens.
    l->hide();
    return l;
}

// Goes through whichever shell is installed; with the bare shell the app screen just hides.
void backToMenu(QWidget *app) { Shell::current().backToMenu(app); }

// Depth-first search: each box layout is checked for w as a direct item, then each item's nested
// layout; itemAt(i)->layout() is null for widget items, which the null check at the top turns into
// nullptr.
QBoxLayout *rowHolding(QLayout *layout, QWidget *w)
{
    if (!layout)
        return nullptr;
    // indexOf finds only direct items, so a layout holding w through a nested one is not returned
    // here; the recursion below finds the nested one.
    if (auto *box = qobject_cast<QBoxLayout *>(layout); box && box->indexOf(w) >= 0)
        return box;
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout *found = rowHolding(layout->itemAt(i)->layout(), w))
            return found;
    return nullptr;
}

QHBoxLayout *buttonRow(std::initializer_list<QWidget *> left, std::initializer_list<QWidget *> right)
{
    auto *row = new QHBoxLayout;
    for (QWidget *w : left)
        row->addWidget(w);
    // The stretch takes the free room, pushing the right-hand group to the far edge.
    row->addStretch(1);
    for (QWidget *w : right)
        row->addWidget(w);
    return row;
}

void arrangeDialog(QDialog *screen, QLabel *info, QLayout *choices, std::initializer_list<QWidget *> body,
                   std::initializer_list<QWidget *> buttons, QPushButton *close)
{
    // Installed on the screen itself, with zero margins so the info bar runs edge to edge; the
    // inner layout carries the real margins.
    auto *v = new QVBoxLayout(screen);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(info);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(10, 6, 10, 10);
    inner->addLayout(choices);
    bool first = true;
    for (QWidget *w : body) {
        // Only the first body widget stretches: with body {table, note} the table grows and the
        // note keeps its height.
        inner->addWidget(w, first ? 1 : 0);
        first = false;
    }
    // close is the whole right-hand group, so it ends up last, at the far right.
    inner->addLayout(buttonRow(buttons, {close}));
    v->addLayout(inner, 1);
}

Hints::Hints(QLabel *bar, QObject *parent) : QObject(parent), m_bar(bar) { applyHouseStyle(); }

void Hints::add(QWidget *w, const QString &hint)
{
    // insert replaces an earlier hint for the same widget; blank registers an empty hint, so
    // hovering that area empties the bar.
    m_hints.insert(w, hint);
    // WA_Hover makes Qt send the HoverEnter events the filter listens for.
    w->setAttribute(Qt::WA_Hover);
    w->installEventFilter(this);
}

void Hints::blank(QWidget *w) { add(w, QString()); }

bool Hints::eventFilter(QObject *o, QEvent *e)
{
    // Both Enter and HoverEnter set the hint; an object with no registered hint leaves the bar as
    // it was.
    if (e->type() == QEvent::Enter || e->type() == QEvent::HoverEnter) {
        auto it = m_hints.constFind(o);
        if (it != m_hints.constEnd())
            m_bar->setText(*it);
    }
    return false;
}

FocusFrames::FocusFrames(QObject *parent) : QObject(parent) { applyHouseStyle(); }

QFrame *FocusFrames::frameAround(QWidget *around, const QString &name, const QString &look)
{
    // The frame is a sibling of the widget, so it can be drawn three pixels beyond the widget's
    // own rectangle.
    auto *f = new QFrame(around->parentWidget());
    f->setObjectName(name);
    f->setProperty("look", look);
    f->setAttribute(Qt::WA_TransparentForMouseEvents);
    f->hide();
    m_frames.insert(around, f);
    around->installEventFilter(this);
    place(around);
    return f;
}

void FocusFrames::place(QWidget *around)
{
    // value() gives nullptr both for a widget without a frame and for a frame already deleted,
    // which the QPointer tracks.
    QFrame *f = m_frames.value(around);
    if (!f)
        return;
    // Three pixels on every side: a widget at (10, 10) sized 100×20 gets a frame at (7, 7) sized
    // 106×26.
    f->setGeometry(around->geometry().adjusted(-3, -3, 3, 3));
    // Stacked under the widget so the widget paints over the frame's inside; the frame ignores the
    // mouse, so clicks reach what lies under it.
    f->stackUnder(around);
}

void FocusFrames::light(QWidget *field, QWidget *mark)
{
    // One field may light several marks; the QPointer list lets a deleted mark be skipped below.
    m_marks[field].append(mark);
    field->installEventFilter(this);
}

bool FocusFrames::eventFilter(QObject *o, QEvent *e)
{
    switch (e->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // FocusIn shows the field's marks and FocusOut hides them; objects without marks get an
        // empty list.
        const bool on = e->type() == QEvent::FocusIn;
        for (const auto &m : m_marks.value(o))
            if (m)
                m->setVisible(on);
        break;
    }
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        // Moves, resizes and showing keep a frame on its widget; for a field registered only
        // through light, place finds no frame and returns.
        place(static_cast<QWidget *>(o));
        break;
    default:
        break;
    }
    return false;
}

EnterChain::EnterChain(const QList<QWidget *> &chain, QObject *parent, bool wrap) : QObject(parent)
{
    // For chain [a, b, c] with wrap, a→b, b→c and c→a; without wrap, c gets no target and is not
    // watched.
    for (int i = 0; i < chain.size(); ++i) {
        const bool last = i + 1 == chain.size();
        if (last && !wrap)
            break;
        m_next.insert(chain[i], chain[last ? 0 : i + 1]);
        watch(chain[i]);
    }
}

void EnterChain::jump(QWidget *from, QWidget *to)
{
    // A later jump from the same widget replaces its target.
    m_next.insert(from, to);
    watch(from);
}

void EnterChain::watch(QWidget *w)
{
    w->installEventFilter(this);
    // An editable drop-down receives its keys in its line edit.
    if (auto *cb = qobject_cast<QComboBox *>(w); cb && cb->lineEdit()) {
        // Keys of an editable drop-down arrive at its line edit, which gets the same target;
        // m_next already holds w's entry, since every caller inserts it first.
        m_next.insert(cb->lineEdit(), m_next.value(w));
        cb->lineEdit()->installEventFilter(this);
    }
}

bool EnterChain::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // A field without a target lets Enter pass on to its normal handling.
            if (QWidget *next = m_next.value(o)) {
                // TabFocusReason makes the target take the focus as if reached by Tab; returning
                // true consumes Enter so neither the field nor the dialog acts on it.
                next->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return false;
}

} // namespace ScreenKit
