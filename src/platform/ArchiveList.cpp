/*
 * Provides two archive list dialogs over a shared ListScreen. TArchiveList reads its source once,
 * on first show, and lists every selected record. TArchiveSearch first shows a page of filter
 * fields; on Cerca it builds a filtered source, lists the records found on a second page, and
 * swaps the pages. Both gather lines under a busy indicator, keep what was read when the archive
 * fails and say why, and on a double click find the record again through takeSelected and pass its
 * number to the ShowRecord callback.
 */
#include "platform/ArchiveList.h"

#include "base/Formats.h"
#include "base/RecordFile.h"
#include "base/Text.h"
#include "platform/ListScreen.h"
#include "platform/Messages.h"
#include "platform/ScreenKit.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Instruction lines that both dialogs hand to ListScreen.
const QString kListLine1 = QStringLiteral(
    "Immettere una o più parole consecutive presenti nella scheda in elenco da cercare e premere il pulsante Trova.");
const QString kListLine2 = QStringLiteral(
    "Per spostarsi sulla voce successiva contenente la stessa chiave di ricerca, fare di nuovo clic su Trova.");
const QString kListHint = QStringLiteral("Per richiamare i dati di una scheda, selezionarla con un doppio clic.");

// The one double-click path of the lists over an archive: the selected line's record found
// again among the records the list selects, then handed to `take` and the screen closed. An
// archive that can no longer be read is said so, and the list stays for another try.
void takeSelected(QDialog *screen, const ListScreen *list, const RecordList::Source &source,
                  const std::function<void(qint64)> &take)
{
    // With no line selected, the screen just closes.
    if (list->currentRow() >= 0) {
        qint64 n = 0;
        try {
            ScreenKit::Busy busy;
            n = RecordList::findLast(source, list->currentLine());
        } catch (const ArchiveError &e) {
            Msg::plain(Msg::accessText(e), screen);
            return;
        }
        // A result of 0 or less takes nothing, but the screen still closes.
        if (n > 0)
            take(n);
    }
    screen->close();
}

QLabel *banner(QWidget *parent, const QString &text, const QString &name)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setMinimumHeight(44);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setProperty("look", QStringLiteral("banner"));
    return l;
}

// The documented size is where a list starts; the operator may enlarge it to see every column
// (dates, rate, notes) without scrolling sideways.
void allowEnlarging(QDialog *d)
{
    // The minimum is the current size, so this must run after the dialog has its starting size, as
    // both constructors do right after TDialog.
    d->setMinimumSize(d->size());
    d->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    d->setSizeGripEnabled(true);
}

} // namespace

TArchiveList::TArchiveList(QWidget *parent, const QString &caption, const QString &bannerText, int itemWidth,
                           ShowRecord show)
    : TDialog(parent, caption, QSize(862, 560)), m_show(std::move(show))
{
    Formats::applyProcessFormats();
    allowEnlarging(this);
    list = new ListScreen(this, bannerText, kListLine1, kListLine2, kListHint);
    hostList(list, this);
    list->resetSearch();
    list->setItemWidth(itemWidth);
    connect(list, &ListScreen::lstRecordsDblClick, this, &TArchiveList::lstRecordsDblClick);
}

void TArchiveList::fill()
{
    // Reads the archive once per dialog: showing it again keeps the lines already listed.
    if (m_filled)
        return;
    m_filled = true;
    // An archive that cannot be read keeps the lines read before and says so: an empty list
    // must never stand for "nobody arrives today" when the register could not be read.
    const RecordList::Source src = source();
    // Columns are set before the lines that fill them.
    list->setColumns(src.columns);
    RecordList::Gathered g;
    {
        ScreenKit::Busy busy;
        g = RecordList::gather(src);
    }
    list->setLines(g.lines);
    // The message comes after the partial lines are shown, so the operator sees what was read.
    if (!g.complete)
        Msg::plain(Msg::accessText(g.reason), this);
    txtTrova->setFocus();
}

void TArchiveList::showEvent(QShowEvent *e)
{
    TDialog::showEvent(e);
    fill();
    // Focus is set here too, because fill() returns early on every show after the first.
    txtTrova->setFocus();
}

void TArchiveList::lstRecordsDblClick()
{
    // source() is asked again, so the lookup runs against what the list selects now.
    takeSelected(this, list, source(), [this](qint64 n) {
        if (m_show)
            m_show(n);
    });
}

TArchiveSearch::TArchiveSearch(QWidget *parent, const QString &caption, const QString &bannerText,
                               const QList<Filter> &filters, int itemWidth, ShowRecord show)
    : TDialog(parent, caption, QSize(862, 560)), m_show(std::move(show)), m_filters(filters)
{
    Formats::applyProcessFormats();
    allowEnlarging(this);

    panAvvio = new QWidget(this);
    panAvvio->setObjectName(QStringLiteral("panAvvio"));
    auto *frames = new ScreenKit::FocusFrames(this);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(14);
    QList<QWidget *> chain;
    for (int i = 0; i < m_filters.size(); ++i) {
        const Filter &f = m_filters[i];
        auto *edit = new QLineEdit(panAvvio);
        edit->setObjectName(f.control);
        auto *label = new QLabel(f.label, panAvvio);
        // A control named "txtCognome" gets the label "lblCognome" and the frame "effCognome": its
        // first three letters are replaced.
        label->setObjectName(QStringLiteral("lbl") + f.control.mid(3));
        label->setBuddy(edit);
        // Five filters go in each column pair: filter 7 lands in row 2, with its label in grid
        // column 2 and its field in column 3.
        const int row = i % 5, col = (i / 5) * 2;
        grid->addWidget(label, row, col, Qt::AlignRight);
        grid->addWidget(edit, row, col + 1);
        frames->light(edit, frames->frameAround(edit, QStringLiteral("eff") + f.control.mid(3)));
        // m_edits keeps the order of m_filters, which typedFilters relies on to pair each field
        // with its filter.
        m_edits.append(edit);
        chain.append(edit);
    }
    new ScreenKit::EnterChain(chain, this);
    // Watched after the chain, so this screen sees Enter first: in a field holding a key it
    // searches; in a blank field it goes on along the chain.
    for (QLineEdit *edit : m_edits)
        edit->installEventFilter(this);

    btnAnnulla = new QPushButton(QStringLiteral("Chiudi"), panAvvio);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    // Keeps Chiudi from becoming the dialog's default button that Enter presses.
    btnAnnulla->setAutoDefault(false);
    btnCerca = new QPushButton(QStringLiteral("Cerca"), panAvvio);
    btnCerca->setObjectName(QStringLiteral("btnCerca"));
    // Watched so that a mouse press shows the waiting text before the click starts the search.
    btnCerca->installEventFilter(this);
    lblAttesa = new QLabel(QStringLiteral("Ricerca schede in corso. Attendere..."), panAvvio);
    lblAttesa->setObjectName(QStringLiteral("lblAttesa"));
    lblAttesa->setProperty("look", QStringLiteral("waiting"));
    lblAttesa->hide();
    lblConta = new QLabel(panAvvio);
    lblConta->setObjectName(QStringLiteral("lblConta"));
    lblConta->hide();

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btnAnnulla);
    bottom->addStretch(1);
    bottom->addWidget(lblAttesa);
    bottom->addStretch(1);
    bottom->addWidget(btnCerca);
    auto *filterPage = new QVBoxLayout(panAvvio);
    filterPage->addWidget(banner(panAvvio, bannerText, QStringLiteral("imgAvvio")));
    for (const QString &t :
         {QStringLiteral("Immettere nei campi prescelti una o più parole consecutive presenti nelle schede da trovare "
                         "e premere il pulsante Cerca."),
          QStringLiteral("Lasciare in bianco tutti gli altri campi."),
          QStringLiteral("Per ogni ricerca è possibile utilizzare uno o più campi contemporaneamente.")}) {
        auto *l = new QLabel(t, panAvvio);
        l->setWordWrap(true);
        filterPage->addWidget(l);
    }
    filterPage->addSpacing(16);
    filterPage->addLayout(grid);
    filterPage->addStretch(1);
    filterPage->addWidget(lblConta);
    filterPage->addLayout(bottom);

    panContainer = new QWidget(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    list = new ListScreen(panContainer, bannerText, kListLine1, kListLine2, kListHint);
    hostList(list);
    list->setItemWidth(itemWidth);
    lblTrovate = new QLabel(list);
    lblTrovate->setObjectName(QStringLiteral("lblTrovate"));
    // The count stands between Chiudi and Stampa, in the list's row of buttons.
    for (QHBoxLayout *row : list->findChildren<QHBoxLayout *>())
        if (row->indexOf(btnStampa) >= 0) {
            row->insertWidget(row->indexOf(btnStampa), lblTrovate);
            row->insertStretch(row->indexOf(btnStampa), 1);
            break;
        }
    auto *resultPage = new QVBoxLayout(panContainer);
    resultPage->setContentsMargins(0, 0, 0, 0);
    resultPage->addWidget(list);
    // The result page stays hidden until a search reads the whole archive.
    panContainer->hide();

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(panAvvio);
    v->addWidget(panContainer);

    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::close);
    connect(btnCerca, &QPushButton::clicked, this, &TArchiveSearch::btnCercaClick);
    connect(list, &ListScreen::lstRecordsDblClick, this, &TArchiveSearch::lstRecordsDblClick);
}

QLineEdit *TArchiveSearch::filter(const QString &control) const
{
    // Finds a filter field by its object name; nullptr when no field has that name.
    for (QLineEdit *e : m_edits)
        if (e->objectName() == control)
            return e;
    return nullptr;
}

RecordList::SearchFilters TArchiveSearch::typedFilters() const
{
    RecordList::SearchFilters f;
    for (int i = 0; i < m_filters.size(); ++i)
        f.add(m_filters[i].field, m_edits[i]->text());
    return f;
}

void TArchiveSearch::btnCercaClick()
{
    const RecordList::SearchFilters filters = typedFilters();
    lblConta->setText(QString::number(filters.required()));
    // The operator sees that the search runs before the pass over the archive starts.
    lblAttesa->show();
    // repaint() draws at once: the pass below holds the event loop, so a queued update would come
    // too late.
    lblAttesa->repaint();
    const RecordList::Source src = source(filters);
    list->setColumns(src.columns);
    RecordList::Gathered g;
    {
        ScreenKit::Busy busy;
        g = RecordList::gather(src);
    }
    list->setLines(g.lines);
    // On a failed read the filter page stays, so the operator can search again; the partial lines
    // are already in the list.
    if (!g.complete) {
        lblAttesa->hide();
        Msg::plain(Msg::accessText(g.reason), this);
        return;
    }
    lblTrovate->setText(RecordList::countText(list->count()));
    panAvvio->hide();
    panContainer->show();
    // Any earlier find text is cleared for the new result.
    txtTrova->clear();
    txtTrova->setFocus();
}

void TArchiveSearch::lstRecordsDblClick()
{
    // The filter fields still hold the searched text, so the source selects the same records the
    // list was built from.
    takeSelected(this, list, source(typedFilters()), [this](qint64 n) { take(n); });
}

void TArchiveSearch::take(qint64 n)
{
    if (m_show)
        m_show(n);
}

void TArchiveSearch::showEvent(QShowEvent *e)
{
    TDialog::showEvent(e);
    list->resetSearch();
    // Focus goes to the first filter only while the filter page shows.
    if (!m_edits.isEmpty() && panAvvio->isVisible())
        m_edits.first()->setFocus();
}

void TArchiveSearch::hideEvent(QHideEvent *e)
{
    lblAttesa->hide();
    // The list is emptied on hiding, so a closed screen keeps no found lines.
    list->clear();
    TDialog::hideEvent(e);
}

bool TArchiveSearch::eventFilter(QObject *o, QEvent *e)
{
    auto *edit = qobject_cast<QLineEdit *>(o);
    if (e->type() == QEvent::KeyPress && edit && m_edits.contains(edit)) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !Text::isBlank(edit->text())) {
            btnCercaClick();
            // Returning true stops the key here, so the Enter chain does not also move on after a
            // search.
            return true;
        }
    }
    // A mouse press arrives before the click, so the waiting text shows before btnCercaClick
    // starts its pass.
    if (o == btnCerca && e->type() == QEvent::MouseButtonPress) {
        lblAttesa->show();
        lblAttesa->repaint();
    }
    return TDialog::eventFilter(o, e);
}
