#pragma once
#include "base/RecordList.h"
#include "platform/ListScreen.h"
#include "platform/Screen.h"

#include <QList>
#include <QString>

#include <functional>

class ListScreen;
class QLabel;
class QLineEdit;
class QPushButton;

// What a list does with a double-clicked record: the opener's card loads it (its ShowGuestAt or
// ShowBookingAt), given the record's position in the archive.
using ShowRecord = std::function<void(qint64 position)>;

// A list screen over an archive (the daily booking lists, the flagged guests): the list is
// filled from one pass over the archive when the screen is first shown, and a double-click
// finds the record again by its line and hands its position to the opener's `show`.
class TArchiveList : public TDialog, public ListHost {
    Q_OBJECT
public:
    // `itemWidth`: the width of the list's items in pixels; longer lines scroll.
    TArchiveList(QWidget *parent, const QString &caption, const QString &banner, int itemWidth, ShowRecord show = {});

    // Reads the archive and shows its lines (done once, when the screen is first shown).
    void fill();
    // Finds the selected entry's record again among the list's own, hands it to `show` and
    // closes; an archive that can no longer be read is said so, and the list stays.
    void lstRecordsDblClick();

    const ShowRecord &showRecord() const { return m_show; }

protected:
    virtual RecordList::Source source() const = 0;
    void showEvent(QShowEvent *e) override;

private:
    ShowRecord m_show;
    bool m_filled = false;
};

// A search screen over an archive: a panel of ten filters (panAvvio) and, after Cerca, the
// results as a list screen (panContainer) with their count.
class TArchiveSearch : public TDialog, public ListHost {
    Q_OBJECT
public:
    struct Filter {
        QString control;
        QString label;
        FieldSpec field;
    };
    // `filters` in Enter order: the first five fill the left column, the rest the right one.
    TArchiveSearch(QWidget *parent, const QString &caption, const QString &banner, const QList<Filter> &filters,
                   int itemWidth, ShowRecord show = {});

    QWidget *panAvvio, *panContainer;
    QLabel *lblAttesa, *lblConta, *lblTrovate;
    QPushButton *btnAnnulla, *btnCerca;

    QLineEdit *filter(const QString &control) const;
    void btnCercaClick();
    // As the list's: the record found again goes to take(), or the access message.
    void lstRecordsDblClick();

protected:
    virtual RecordList::Source source(const RecordList::SearchFilters &filters) const = 0;
    // What becomes of record n: by default the opener's `show`; a search that serves several
    // callers decides by their marker.
    virtual void take(qint64 n);
    const ShowRecord &showRecord() const { return m_show; }
    RecordList::SearchFilters typedFilters() const;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    ShowRecord m_show;
    QList<Filter> m_filters;
    QList<QLineEdit *> m_edits;
};
