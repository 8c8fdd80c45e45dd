/*
 * A screen that shows the archive described by a Kind in an editable grid and exports it to Excel.
 * The grid is loaded once, on the first show the program itself triggers, from the Kind's path and
 * record size; an incomplete load reports an error. Export first commits any cell being edited,
 * then passes the model's sheet, named by the Kind, to Export::run.
 */
#include "output/ArchiveExportScreen.h"

#include "output/ExportProcedure.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/ScreenKit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
using E = TArchiveExportScreen;
// This table lists the three commands, each with its member button, object name, caption, hint and
// click handler. ScreenKit::commands creates and connects them in the constructor.
const ScreenKit::Command<E> kCommands[] = {
    // clang-format off
    {&E::cmdEsporta, "cmdEsporta", "esporta", "Excel", "Esporta l'archivio in formato Microsoft Excel.",
     &E::cmdEsportaClick},
    {&E::cmdGuida, "cmdGuida", "guida", "Guida", "Visualizza la pagina della guida sensibile al contesto.",
     &E::cmdGuidaClick},
    {&E::cmdEsci, "cmdEsci", "esci", "Esci", "Esci da questo ambiente di lavoro.", &E::cmdEsciClick},
    // clang-format on
};
} // namespace

TArchiveExportScreen::TArchiveExportScreen(QWidget *parent, const Kind &kind)
    : TDialog(parent, kind.caption, QSize(1000, 620)), m_kind(kind), m_model(new RecordGridModel(kind.columns, this))
{
    panInfo = new QLabel(QStringLiteral("Esportazione archivio in Microsoft Excel."), this);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    m_hints = new ScreenKit::Hints(panInfo, this);
    ScreenKit::commands<TArchiveExportScreen>(this, this, m_hints, kCommands, 32);

    grdRecords = new QTableView(this);
    grdRecords->setObjectName(QStringLiteral("grdRecords"));
    grdRecords->setModel(m_model);
    grdRecords->setAlternatingRowColors(true);
    grdRecords->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRecords->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdRecords->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::AnyKeyPressed);
    grdRecords->verticalHeader()->hide();
    // Fixed row heights and column widths: 50,000 rows are never measured one by one.
    grdRecords->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdRecords->verticalHeader()->setDefaultSectionSize(grdRecords->fontMetrics().height() + 6);
    grdRecords->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grdRecords->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Grid column 0 is an extra model column. The Kind's columns take grid columns 1 onward at
    // 7/10 of their width, with a minimum of 60: 250 becomes 175, and 80 would give 56, so it is
    // raised to 60.
    grdRecords->setColumnWidth(0, 60);
    for (int c = 1; c <= kind.columns.size(); ++c)
        grdRecords->setColumnWidth(c, qMax(60, kind.columns.at(c - 1).width * 7 / 10));

    auto *bar = new QHBoxLayout;
    bar->addWidget(cmdEsporta);
    bar->addWidget(cmdGuida);
    bar->addStretch();
    bar->addWidget(cmdEsci);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(panInfo);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 6, 10, 10);
    body->addLayout(bar);
    body->addWidget(grdRecords, 1);
    v->addLayout(body, 1);
    m_hints->blank(this);
    m_hints->blank(grdRecords->viewport());
    m_hints->blank(grdRecords->horizontalHeader());
}

void TArchiveExportScreen::showEvent(QShowEvent *e)
{
    TDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored, so they never trigger a reload that would lose edits. m_filled is set before
    // fill() so that a show arriving during the load does not start a second one.
    if (!m_filled && !e->spontaneous()) {
        m_filled = true;
        fill();
    }
}

void TArchiveExportScreen::fill()
{
    bool complete = false;
    {
        // Busy lives only in this block, so the busy state ends before any error message appears.
        ScreenKit::Busy busy;
        complete = m_model->load(m_kind.path(), m_kind.recordSize);
    }
    // An archive that cannot be read is said so, never passed off as an empty or a short one.
    if (!complete)
        Msg::error(Msg::accessText(m_model->failure()), this);
}

void TArchiveExportScreen::cmdEsportaClick()
{
    // A cell still being edited belongs to the export: moving the current cell commits it.
    const QModelIndex current = grdRecords->currentIndex();
    // Passing through an invalid index makes the current cell really change, even though it ends
    // where it was.
    grdRecords->setCurrentIndex(QModelIndex());
    grdRecords->setCurrentIndex(current);
    Export::run(m_model->sheet(m_kind.fileName, m_kind.worksheet), this);
}

// The help page shown is the one named in the Kind.
void TArchiveExportScreen::cmdGuidaClick() { ShowHelpTopic(this, m_kind.helpTopic); }

// Esci closes the screen with reject.
void TArchiveExportScreen::cmdEsciClick() { reject(); }
