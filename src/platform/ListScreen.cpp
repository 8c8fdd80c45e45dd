/*
 * Builds the shared list screen from a table model of text lines and a tree view over it, with a
 * search field, Trova, Stampa and Chiudi. The lines are shown whole or cut into fixed-position
 * fields. FindNext::next decides what Trova selects, using a key kept either in the screen or in a
 * store given by setKeyStore. findAsTyped adds type-ahead selection, Enter and arrow keys through
 * event filters, and a viewport filter turns double-clicks into lstRecordsDblClick. showEvent
 * watches the host window so that a non-spontaneous hide, such as close() produces, empties the
 * list. ListHost copies the control pointers into the hosting screen.
 */
#include "platform/ListScreen.h"

#include "base/Text.h"
#include "platform/Messages.h"
#include "platform/ScreenKit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace FindNext {

int next(const QStringList &lines, int selected, const QString &typed, QString &remembered)
{
    const int n = int(lines.size());
    if (n == 0)
        return -1;
    // An out-of-range selection, such as -1, becomes 0, so the walk starts there and 0 is what
    // comes back when nothing matches.
    if (selected < 0 || selected >= n)
        selected = 0;
    const QString key = Text::foldSearch(typed);
    // Each test folds the line again, and an empty key never matches, so Trova with an empty field
    // leaves the selection where it is.
    auto hit = [&](int i) { return !key.isEmpty() && Text::foldSearch(lines.at(i)).contains(key); };
    int found = -1;
    int start = selected;
    // Suppose lines a, b, c, with c selected and a new key found in b and c: hit(0) fails, step 1
    // tests b and finds it. Pressing again with the same key starts from b and finds c.
    if (key != remembered) {
        start = 0;
        if (hit(0))
            found = 0;
    }
    // Steps run from 1 to n, so step n lands on `start` itself: the selected line is tested last.
    for (int step = 1; found < 0 && step <= n; ++step) {
        const int i = (start + step) % n;
        if (hit(i))
            found = i;
    }
    // The key is stored even when nothing matched, so the next press with the same text walks on
    // instead of restarting at the top.
    remembered = key;
    return found >= 0 ? found : selected;
}

} // namespace FindNext

ListLinesModel::ListLinesModel(QObject *parent) : QAbstractTableModel(parent)
{
    // Every entry uses its own font, whatever the visual style says.
    m_font = QFont(QStringLiteral("Courier New"));
    m_font.setStyleHint(QFont::TypeWriter);
    m_font.setPointSize(12);
    // Every row is as tall as this font plus 2 pixels; the view relies on it through SizeHintRole
    // and uniform row heights.
    m_itemHeight = QFontMetrics(m_font).height() + 2;
}

void ListLinesModel::setLines(const QStringList &lines)
{
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

// A reset is used because the size hint of every row changes with the width.
void ListLinesModel::setItemWidth(int w)
{
    beginResetModel();
    m_itemWidth = w;
    endResetModel();
}

void ListLinesModel::setColumns(const QList<RecordList::Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

int ListLinesModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_lines.size()); }

int ListLinesModel::columnCount(const QModelIndex &parent) const
{
    // Without columns there is still one column, and it holds the whole line.
    return parent.isValid() ? 0 : qMax(1, int(m_columns.size()));
}

QVariant ListLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size() || index.column() >= columnCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        const QString &line = m_lines.at(index.row());
        if (m_columns.isEmpty())
            return line;
        // A piece is a character range of the line, trimmed for display: with piece {0, 10},
        // "ROSSI     MARIO" shows "ROSSI".
        const RecordList::Piece p = m_columns.at(index.column()).piece;
        return Text::trimmed(QStringView(line).mid(p.start, p.width));
    }
    case Qt::FontRole:
        return m_font;
    case Qt::SizeHintRole:
        // With columns the width hint is 0, so the section sizes set by sizeColumns decide the
        // widths. Without them, each row asks for m_itemWidth pixels.
        return QSize(m_columns.isEmpty() ? m_itemWidth : 0, m_itemHeight);
    default:
        return QVariant();
    }
}

QVariant ListLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Headers exist only across the top and only for the given columns; anything else gets an
    // empty variant.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).header;
    return QVariant();
}

// m_key points at m_ownKey until setKeyStore hands in a store that outlives the screen.
ListScreen::ListScreen(QWidget *parent, const QString &title, const QString &instruction1, const QString &instruction2,
                       const QString &hint)
    : QWidget(parent), m_model(new ListLinesModel(this)), m_key(&m_ownKey)
{
    ScreenKit::applyHouseStyle();
    setObjectName(QStringLiteral("ListScreen"));
    imgTitolo = new QLabel(title, this);
    imgTitolo->setObjectName(QStringLiteral("imgTitolo"));
    imgTitolo->setMinimumHeight(44);
    imgTitolo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    imgTitolo->setProperty("look", QStringLiteral("banner"));
    auto *line1 = new QLabel(instruction1, this);
    line1->setObjectName(QStringLiteral("lblIstruzioni1"));
    auto *line2 = new QLabel(instruction2, this);
    line2->setObjectName(QStringLiteral("lblIstruzioni2"));

    auto *lens = new QLabel(this);
    lens->setObjectName(QStringLiteral("imgTrova"));
    lens->setPixmap(QIcon(QStringLiteral(":/icons/trova.svg")).pixmap(28, 28));
    txtTrova = new QLineEdit(this);
    txtTrova->setObjectName(QStringLiteral("txtTrova"));
    QFont bold = txtTrova->font();
    bold.setBold(true);
    bold.setPointSize(12);
    txtTrova->setFont(bold);
    btnTrova = new QPushButton(QStringLiteral("Trova"), this);
    btnTrova->setObjectName(QStringLiteral("btnTrova"));
    // Enter in a hosting dialog does not fire these buttons; the EnterChain below sends Enter from
    // txtTrova to btnTrova instead.
    btnTrova->setAutoDefault(false);

    lstRecords = new QTreeView(this);
    lstRecords->setObjectName(QStringLiteral("lstRecords"));
    lstRecords->setProperty("look", QStringLiteral("items"));
    lstRecords->setModel(m_model);
    lstRecords->setRootIsDecorated(false);
    lstRecords->setItemsExpandable(false);
    lstRecords->setUniformRowHeights(true);
    lstRecords->setAllColumnsShowFocus(true);
    // With no stretching, sections keep the widths sizeColumns gives them and overflow scrolls
    // sideways. The header stays hidden until setColumns supplies columns.
    lstRecords->header()->setStretchLastSection(false);
    lstRecords->header()->setSectionsMovable(false);
    lstRecords->header()->hide();
    lstRecords->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstRecords->setSelectionMode(QAbstractItemView::SingleSelection);
    lstRecords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstRecords->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lstRecords->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Mouse events reach the viewport, not the view, so double-clicks are caught here.
    lstRecords->viewport()->installEventFilter(this);

    lblIstruzioni = new QLabel(hint, this);
    lblIstruzioni->setObjectName(QStringLiteral("lblIstruzioni"));
    lblIstruzioni->setProperty("look", QStringLiteral("notice"));

    btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    btnChiudi->setAutoDefault(false);
    btnStampa = new QPushButton(QStringLiteral("Stampa"), this);
    btnStampa->setObjectName(QStringLiteral("btnStampa"));
    btnStampa->setAutoDefault(false);

    auto *search = new QHBoxLayout;
    search->addWidget(lens);
    search->addWidget(txtTrova, 1);
    search->addWidget(btnTrova);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnChiudi);
    buttons->addStretch(1);
    buttons->addWidget(btnStampa);
    auto *v = new QVBoxLayout(this);
    v->addWidget(imgTitolo);
    v->addWidget(line1);
    v->addWidget(line2);
    v->addLayout(search);
    v->addWidget(lstRecords, 1);
    v->addWidget(lblIstruzioni);
    v->addLayout(buttons);

    auto *enter = new ScreenKit::EnterChain({}, this);
    enter->jump(txtTrova, btnTrova);
    connect(btnTrova, &QPushButton::clicked, this, &ListScreen::btnTrovaClick);
    connect(btnStampa, &QPushButton::clicked, this, &ListScreen::btnStampaClick);
    // Closes the host window, not just this widget, and that hide then empties the list through
    // eventFilter.
    connect(btnChiudi, &QPushButton::clicked, this, [this] { window()->close(); });
}

void ListScreen::setLines(const QStringList &lines)
{
    m_model->setLines(lines);
    // The model reset leaves no valid row, so the current index and the selection are cleared
    // explicitly.
    lstRecords->setCurrentIndex(QModelIndex());
    lstRecords->clearSelection();
}

void ListScreen::setSortedLines(QStringList lines)
{
    // The stable sort keeps lines that listLess ranks equal in the order they were given.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const QString &a, const QString &b) { return Text::listLess(a, b); });
    setLines(lines);
}

void ListScreen::clear() { setLines(QStringList()); }

int ListScreen::currentRow() const
{
    // With row selection there can be one index per column; any of them gives the row.
    const QModelIndexList sel = lstRecords->selectionModel()->selectedIndexes();
    return sel.isEmpty() ? -1 : sel.first().row();
}

QString ListScreen::currentLine() const
{
    const int row = currentRow();
    return row < 0 ? QString() : lines().at(row);
}

void ListScreen::setCurrentRow(int row)
{
    // Out-of-range rows, -1 included, only clear the selection; the current index is left as it
    // is.
    if (row < 0 || row >= count()) {
        lstRecords->clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    lstRecords->setCurrentIndex(index);
    // Rows makes the selection span every column of the row.
    lstRecords->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lstRecords->scrollTo(index);
}

void ListScreen::setItemWidth(int w)
{
    m_model->setItemWidth(w);
    sizeColumns();
}

void ListScreen::setColumns(const QList<RecordList::Column> &columns)
{
    m_model->setColumns(columns);
    lstRecords->header()->setVisible(!columns.isEmpty());
    sizeColumns();
}

void ListScreen::sizeColumns()
{
    const QList<RecordList::Column> &columns = m_model->columns();
    if (columns.isEmpty()) {
        // Without columns the single section is exactly the item width.
        lstRecords->header()->resizeSection(0, m_model->itemWidth());
        return;
    }
    const QFontMetrics list(m_model->font()), head(lstRecords->header()->font());
    const int margin = 2 * list.horizontalAdvance(u' ');
    for (int i = 0; i < columns.size(); ++i) {
        const int chars = columns[i].piece.width;
        // A field gets its character count times the width of 'M', and a negative count gets a
        // third of the item width. The header text width wins when it is larger. For example, 10
        // chars at 10 px, a 60 px header and 20 px margin give 120 px.
        const int field = chars < 0 ? m_model->itemWidth() / 3 : chars * list.horizontalAdvance(u'M');
        lstRecords->header()->resizeSection(i, qMax(field, head.horizontalAdvance(columns[i].header)) + margin);
    }
}

// A null store brings back the screen's own key; the caller keeps ownership of the store.
void ListScreen::setKeyStore(QString *store) { m_key = store ? store : &m_ownKey; }

void ListScreen::resetSearch()
{
    // The key is cleared through m_key, so a store shared with a table is emptied too. The field
    // is cleared by code, so textEdited does not fire.
    m_key->clear();
    txtTrova->clear();
}

void ListScreen::setPrintTitle(const QString &title, PrintAction print)
{
    m_printTitle = title;
    m_print = std::move(print);
}

void ListScreen::findAsTyped(int descriptionAt)
{
    m_descriptionAt = descriptionAt;
    txtTrova->installEventFilter(this);
    lstRecords->installEventFilter(this);
    // textEdited fires only on user edits, so clearing or setting the field by code does not move
    // the selection.
    connect(txtTrova, &QLineEdit::textEdited, this, [this](const QString &typed) {
        const QString key = Text::foldSearch(typed);
        // Without a line for the text, none is selected: Enter must not take an unrelated one.
        setCurrentRow(-1);
        if (Text::isBlank(key))
            return;
        int holds = -1;
        // A line whose description starts with the key wins at once; the first line holding it
        // anywhere is kept as a fallback. For example, with descriptionAt 5 and "mag", "002
        // MILANO ROMAGNA" is taken only because nothing starts with it.
        for (int i = 0; i < count(); ++i) {
            const QString line = Text::foldSearch(lines().at(i));
            if (QStringView(line).mid(m_descriptionAt).startsWith(key)) {
                setCurrentRow(i);
                return;
            }
            if (holds < 0 && line.contains(key))
                holds = i;
        }
        if (holds >= 0)
            setCurrentRow(holds);
    });
}

void ListScreen::btnTrovaClick()
{
    if (count() == 0) {
        Msg::plain(QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."), this);
        return;
    }
    // next updates *m_key, the shared store included, and a result of -1 cannot occur here because
    // the list is not empty.
    setCurrentRow(FindNext::next(lines(), currentRow(), txtTrova->text(), *m_key));
}

void ListScreen::btnStampaClick()
{
    // Without a print action Stampa does nothing.
    if (m_print)
        m_print(m_printTitle, lines(), window());
}

bool ListScreen::eventFilter(QObject *o, QEvent *e)
{
    // Keys are handled here only after findAsTyped has been called.
    if (m_descriptionAt >= 0 && (o == txtTrova || o == lstRecords) && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        // Enter with a line selected acts as a double-click and is swallowed. With none selected
        // it passes on, so in the field it still reaches Trova.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && currentRow() >= 0) {
            emit lstRecordsDblClick();
            return true;
        }
        // Up and Down in the search field walk the list, so the line can be chosen without the mouse.
        if (o == txtTrova && (key == Qt::Key_Up || key == Qt::Key_Down) && count() > 0) {
            const int row =
                currentRow() < 0 ? 0 : qBound(0, currentRow() + (key == Qt::Key_Down ? 1 : -1), count() - 1);
            setCurrentRow(row);
            return true;
        }
    }
    if (o == lstRecords->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        auto *m = static_cast<QMouseEvent *>(e);
        if (m->button() == Qt::LeftButton) {
            // The entry under the mouse is the one double-clicked (its press has selected it
            // already); off the entries the selection stays as it is, and the host decides.
            const QModelIndex under = lstRecords->indexAt(m->position().toPoint());
            // A double-click off the entries still emits the signal, with the current selection
            // left unchanged.
            if (under.isValid())
                setCurrentRow(under.row());
            emit lstRecordsDblClick();
            return true;
        }
    }
    // Only a hide made by the program, such as close(), empties the list; minimising is
    // spontaneous and leaves it.
    if (o == m_watched && e->type() == QEvent::Hide && !e->spontaneous())
        clear();
    return QWidget::eventFilter(o, e);
}

void ListScreen::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Closing the host window, by any way, empties the list.
    if (window() != m_watched) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = window();
        if (m_watched != this)
            m_watched->installEventFilter(this);
    }
}

void ListHost::hostList(ListScreen *l, QWidget *area)
{
    list = l;
    txtTrova = l->txtTrova;
    btnTrova = l->btnTrova;
    lstRecords = l->lstRecords;
    btnChiudi = l->btnChiudi;
    btnStampa = l->btnStampa;
    if (area) {
        // Qt gives a widget only one layout, so `area` must not have one yet.
        auto *v = new QVBoxLayout(area);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(l);
    }
}
