#pragma once
#include "bookings/Occupancy.h"
#include "calendars/Fetch.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;

// The rooms-by-days grid of the tableau. It paints only the rows and days in view; the room
// column, the day header and the two count rows stay in place while the bars scroll.
class TableauGrid : public QAbstractScrollArea {
    Q_OBJECT
    // The grid's colours, set by the house style sheet (rule TableauGrid).
    Q_PROPERTY(QColor gridLine MEMBER m_gridLine)
    Q_PROPERTY(QColor header MEMBER m_header)
    Q_PROPERTY(QColor weekend MEMBER m_weekend)
    Q_PROPERTY(QColor todayHeader MEMBER m_todayHeader)
    Q_PROPERTY(QColor todayColumn MEMBER m_todayColumn)
public:
    static constexpr int roomWidth = 104;
    static constexpr int dayWidth = 32;
    static constexpr int headerHeight = 34;
    static constexpr int rowHeight = 22;
    static constexpr int countsHeight = 2 * 18;

    explicit TableauGrid(QWidget *parent = nullptr);
    // The plan stays owned by the caller and must outlive the next setWindow().
    void setWindow(const Occupancy::Plan *plan, Occupancy::Window window, const QDate &today);
    const Occupancy::Window &range() const { return m_window; }

    // The cell of a room and a day of the range in viewport coordinates (scrolled as shown).
    QRect cellRect(int room, int day) const;
    // The bar of a visible stay (index into the plan) in its room's row, or an empty rectangle.
    QRect barRect(qsizetype stay) const;
    // The room row and day under a viewport point; -1 outside the cells.
    int roomAt(const QPoint &p) const;
    int dayAt(const QPoint &p) const;
    // The stay under a viewport point: its bar, or the night it takes in that cell; -1 for none.
    qsizetype stayAt(const QPoint &p) const;

signals:
    void stayActivated(qsizetype stay);
    void emptyActivated(int room, int day);
    void stayHovered(qsizetype stay); // -1 when the mouse leaves the bars

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    bool viewportEvent(QEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBars();
    int bodyHeight() const;
    const Occupancy::Plan *m_plan = nullptr;
    Occupancy::Window m_window;
    QDate m_today;
    qsizetype m_hovered = -1;
    QColor m_gridLine, m_header, m_weekend, m_todayHeader, m_todayColumn;
};

// The occupancy tableau: rooms by days over the booking register, beside the booking card, with
// the agencies' reservations, blocks and closures as their calendars were last read.
class TfrmTableau : public QWidget {
    Q_OBJECT
public:
    using ShowBooking = std::function<void(qint64 position)>;
    using PrepareNew = std::function<void(const QString &room, const QDate &arrival)>;
    // An agency's reservation to register on the card: the room as the tableau names it and the
    // record read from the agency's calendar.
    using TakeIn = std::function<void(const QString &room, const Calendars::AgencyBooking &reservation)>;

    static constexpr int defaultDays = 35;
    static constexpr int daysBeforeToday = 3;

    // `showBooking` loads a booking onto the card (its ShowBookingAt); `prepareNew` prepares
    // an unsaved booking on the card for that room, arriving that day and leaving the next;
    // `takeIn` prepares one for an agency's reservation, its room and nights.
    TfrmTableau(QWidget *parent, ShowBooking showBooking, PrepareNew prepareNew, TakeIn takeIn = {});
    ~TfrmTableau() override;

    QLabel *lblPeriodo, *lblSovrapposizioni, *lblNonValide, *lblConflitti, *lblCalendari, *panInfo;
    QPushButton *btnMesePrec, *btnSettimanaPrec, *btnOggi, *btnData, *btnSettimanaSucc, *btnMeseSucc;
    QPushButton *btnNonValide, *btnConflitti, *btnStampa, *btnAggiornaCalendari, *btnCalendari, *btnChiudi;
    TableauGrid *grdTableau;

    QDate firstDay() const { return m_first; }
    int days() const { return m_days; }
    const Occupancy::Plan &plan() const { return m_plan; }
    // Shows the range starting that day (the register is not read again).
    void setFirstDay(const QDate &first);

    void btnMesePrecClick();
    void btnSettimanaPrecClick();
    void btnOggiClick();
    void btnDataClick();
    void btnSettimanaSuccClick();
    void btnMeseSuccClick();
    void btnNonValideClick();
    void btnStampaClick();
    // The agencies' calendars: their settings, publishing and fetching (TfrmCalendari).
    void btnCalendariClick();
    // Fetches the agencies' calendars now; the grid follows when they are read.
    void btnAggiornaCalendariClick();
    // The conflicts with the agencies from today on (TfrmConflitti).
    void btnConflittiClick();

    // The fetch started by Aggiorna calendari while it runs (tests wait for its end).
    Calendars::Refresh *refreshRunning() const { return m_refresh; }
    // The limit of each fetch of Aggiorna calendari (tests shorten it).
    void setFetchTimeout(int ms) { m_timeoutMs = ms; }

    // The menu of a point of the grid (the right button): on a bar, the guests marked arrived,
    // departed or expected again; on a free night, "Arrivo" prepared with its room and day.
    // Nothing outside the cells. The caller owns the menu.
    QMenu *contextMenuAt(const QPoint &p);
    void markStay(qsizetype stay, Stays::Stay::Desk desk);
    void openArrival(const QString &room, const QDate &day);

public slots:
    // Reads the register again (after a save on the card) and shows the same range; a hidden
    // tableau reads it when it is shown next.
    void refresh();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void showWindow();
    void hover(qsizetype stay);
    void activated(qsizetype stay);
    // The agencies' colours beside the desk's, for the agencies in the plan.
    void showAgencies();
    // How the agencies' calendars were last read (Calendari_Stato.ini).
    void showFetchState();
    // The conflicts still to settle: nights not all gone.
    int openConflicts() const;
    ShowBooking m_showBooking;
    PrepareNew m_prepareNew;
    TakeIn m_takeIn;
    Occupancy::Plan m_plan;
    QDate m_first;
    int m_days = defaultDays;
    bool m_loaded = false;
    qsizetype m_hoverStay = -1;
    QString m_hoverText;
    QHBoxLayout *m_agencyLegend = nullptr;
    QPointer<Calendars::Refresh> m_refresh;
    int m_timeoutMs;
};
