#pragma once
#include "bookings/DailyLists.h"
#include "platform/ArchiveList.h"

#include <QDate>

// What the three daily lists share: today's date taken when the screen is created, the
// selection and line of their kind; a double-clicked booking goes to the opener's `show`.
class TDailyList : public TArchiveList {
    Q_OBJECT
public:
    TDailyList(QWidget *parent, DailyLists::Kind kind, const QString &caption, const QString &banner, ShowRecord show);
    DailyLists::Kind kind() const { return m_kind; }
    QDate today() const { return m_today; }

protected:
    RecordList::Source source() const override;

private:
    DailyLists::Kind m_kind;
    QDate m_today;
};
