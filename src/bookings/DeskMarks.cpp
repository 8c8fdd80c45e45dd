/*
 * Adds a mark button, its shortcut key and a state label to a daily list screen, and keeps the
 * label matched to the list's current row. The button and the key both call mark. mark finds the
 * selected booking's position, writes the new state with the current time through
 * Arrivals::setState, and then refreshes the label through showState. showState opens the register
 * with its companion file and reads that position's companion record. The booking is looked up
 * again on every call through selected, which rebuilds the day's list source and finds the current
 * line in it.
 */
#include "bookings/DeskMarks.h"

#include "base/RecordFile.h"
#include "bookings/Arrivals.h"
#include "platform/Clock.h"
#include "platform/ListScreen.h"
#include "platform/Messages.h"
#include "platform/ScreenKit.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"

#include <QBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTreeView>

DeskMarks::DeskMarks(TDailyList *screen, const QString &buttonName, const QString &text, QChar state, int key)
    : QObject(screen), m_screen(screen), m_state(state)
{
    ListScreen *list = screen->list;
    m_button = new QPushButton(text, list);
    m_button->setObjectName(buttonName);
    m_button->setAutoDefault(false);
    // Any state other than 'A' gets the departure tooltip.
    m_button->setToolTip(state == u'A' ? QStringLiteral("Segna l'ospite scelto come arrivato, in casa da adesso.")
                                       : QStringLiteral("Segna l'ospite scelto come partito adesso."));
    m_label = new QLabel(list);
    m_label->setObjectName(QStringLiteral("lblStato"));
    // The button and label are placed in a row only when a row holding btnStampa is found;
    // otherwise they stay children of the list with no place in its layout.
    if (QBoxLayout *row = ScreenKit::rowHolding(list->layout(), screen->btnStampa)) {
        // Inserting at Stampa's own index puts the button just before it; the label goes first in
        // the row.
        row->insertWidget(row->indexOf(screen->btnStampa), m_button);
        row->insertWidget(0, m_label);
    }
    connect(m_button, &QPushButton::clicked, this, &DeskMarks::mark);
    // The shortcut belongs to the whole screen, not the button, so the key works while focus is in
    // the list.
    auto *shortcut = new QShortcut(QKeySequence(key), screen);
    connect(shortcut, &QShortcut::activated, this, &DeskMarks::mark);
    connect(list->lstRecords, &QTreeView::clicked, this, &DeskMarks::showState);
    // The selection model can be null when no model is set yet, and then only clicks refresh the
    // label.
    if (QItemSelectionModel *m = list->lstRecords->selectionModel())
        connect(m, &QItemSelectionModel::currentChanged, this, &DeskMarks::showState);
}

qint64 DeskMarks::selected() const
{
    const ListScreen *list = m_screen->list;
    // No current row gives 0, which mark and showState both read as no booking.
    if (list->currentRow() < 0)
        return 0;
    // When several records give the same line text, findLast returns the last of them.
    return RecordList::findLast(DailyLists::source(m_screen->kind(), m_screen->today()), list->currentLine());
}

void DeskMarks::showState()
{
    QString text;
    try {
        if (const qint64 n = selected()) {
            // The register is opened afresh on each refresh and only for reading.
            RecordFile f(registroPath(), TVisita::Size, registroExtraPath(), TVisitaExtra::Size);
            f.openForReading();
            TVisitaExtra x;
            f.readCompanion(n, x.bytes.data());
            text = QStringLiteral("Stato: ") + Arrivals::stateText(x);
        }
    } catch (const ArchiveError &e) {
        // A read error shows the access message in the label. With no selection the label is
        // cleared, because text stays empty.
        text = Msg::accessText(e);
    }
    m_label->setText(text);
}

bool DeskMarks::mark()
{
    try {
        const qint64 n = selected();
        if (n == 0) {
            Msg::warning(QStringLiteral("Scegliere prima l'ospite nell'elenco."), m_screen);
            return false;
        }
        // If this throws, the label is left as it was, since showState below is reached only after
        // a successful write.
        Arrivals::setState(n, m_state, Clock::current());
    } catch (const ArchiveError &e) {
        Msg::error(Msg::accessText(e), m_screen);
        return false;
    }
    showState();
    return true;
}
