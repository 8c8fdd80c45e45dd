#pragma once
#include "compliance/Schedine.h"
#include "platform/Screen.h"

#include <QColor>
#include <QDate>
#include <QHash>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

// The police guest report of one arrival day: every booking of that day that is not cancelled,
// one row each with its verdict and what the portal has of it, "Genera file" to write the ready
// ones for the portal, and "Invia al portale" to send them through its web service: Test first,
// each line's outcome beside its guest, then Send of those that passed once the operator
// confirms, recorded per booking (SchedineInvio).
// A double-click hands the booking's position to `showBooking` (the booking card's
// ShowBookingAt), so that the operator can put it right; after the card saves, recheck().
class TfrmSchedine : public TDialog {
    Q_OBJECT
    // The verdicts' colours, set by the house style sheet (rule #frmSchedine).
    Q_PROPERTY(QColor readyColour MEMBER m_readyColour)
    Q_PROPERTY(QColor leftOutColour MEMBER m_leftOutColour)
public:
    using ShowBooking = std::function<void(qint64)>;
    explicit TfrmSchedine(QWidget *parent, ShowBooking showBooking = {});
    ~TfrmSchedine() override;

    QLabel *imgTitolo, *lblRiepilogo, *lblIstruzioni;
    // What the operator must know of the day before sending: a day the portal refuses, a
    // structure file that cannot be read.
    QLabel *lblAvviso;
    QLineEdit *txtData;
    QToolButton *impData;
    QTreeWidget *lstSchedine;
    QPushButton *btnGenera, *btnInvia, *btnRisolvi, *btnRicevute, *btnChiudi;

    enum ColumnIndex { ColScheda, ColCamera, ColTipo, ColNome, ColPortale, ColEsito, ColIdentita };

    QDate date() const { return m_date; }
    // Shows the day `d` (checked again at once when the screen is already showing).
    void setDate(const QDate &d);
    // The day as last checked; `readable()` false when the register could not be read.
    const Schedine::Day &day() const { return m_day; }
    bool readable() const { return m_readable; }

    void impDataClick();
    void btnGeneraClick();
    void btnInviaClick();
    // A line "esito incerto" settled from the day's receipt: acquired or not.
    void btnRisolviClick();
    void btnRicevuteClick();
    void lstSchedineDblClick();
    // The portal's outcome of the last Test or Send of this screen, per booking position.
    const QHash<qint64, QString> &portalOutcomes() const { return m_portal; }

public slots:
    // Reads the register again and shows the verdicts; the selected booking stays selected.
    void recheck();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void fitVerdicts();
    // Whether the guests among `included` whose identity was not checked may go in (asked).
    bool mayInclude(const std::vector<size_t> &included, const QString &what);
    QStringList warnings() const;
    // The date typed in txtData taken (Enter, leaving the field), or refused with the warning.
    void dateTyped();
    ShowBooking m_showBooking;
    QDate m_date;
    Schedine::Day m_day;
    bool m_readable = true;
    QString m_reason; // why not, when the archives' server said
    bool m_checked = false;
    QColor m_readyColour, m_leftOutColour;
    QHash<qint64, QString> m_portal;
    QString m_user;
};
