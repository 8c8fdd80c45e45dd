#pragma once
#include "bookings/DailyListScreen.h"

#include <QObject>

class QLabel;
class QPushButton;

// The front desk's marks on a daily list: the selected guest's arrival state shown under the
// list, and a button (with its key) that marks the guest arrived or departed now, with the rest
// of the booking as it was.
class DeskMarks : public QObject {
    Q_OBJECT
public:
    // `state` 'A' (arrived) or 'P' (departed); the button stands before Stampa.
    DeskMarks(TDailyList *screen, const QString &buttonName, const QString &text, QChar state, int key);
    QPushButton *button() const { return m_button; }
    QLabel *stateLabel() const { return m_label; }
    // The selected booking marked; false (after a message) when none is selected or the
    // register cannot be written.
    bool mark();
    // The selected booking's position, 0 for none (found again as a double-click finds it).
    qint64 selected() const;

private:
    void showState();
    TDailyList *m_screen;
    QChar m_state;
    QPushButton *m_button;
    QLabel *m_label;
};
