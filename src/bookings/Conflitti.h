#pragma once
#include "bookings/Occupancy.h"
#include "platform/Screen.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

// What the house must settle with the agencies, from the tableau's plan: the nights an agency's
// reservation (or a closure that may be one) shares with a booking of ours or with another
// agency's reservation, and the reservations a booking took in that the agency has since moved or
// cancelled.
namespace AgencyConflicts {

struct Line {
    QString room;
    QString nights; // "dal 12/03/2027 al 15/03/2027": the nights in question
    QString agency; // "prenotazione di Airbnb"
    QString other;  // "Rossi Mario (scheda n. 7)", or the other agency's
    QString note;
    qint64 booking = 0; // ours in Registro.pro; 0 when both are the agencies'
};

// The lines whose nights are not all gone by `today`: the conflicts in room and arrival order,
// then the changed reservations.
std::vector<Line> lines(const Occupancy::Plan &plan, const QDate &today);

} // namespace AgencyConflicts

// "Conflitti con le agenzie": the lines above in a grid; a double-click (or Mostra nella scheda)
// brings our booking of the line onto the booking card.
class TfrmConflitti : public TDialog {
    Q_OBJECT
public:
    using ShowBooking = std::function<void(qint64 position)>;
    enum Column { Camera, Notti, Agenzia, Prenotazione, Nota };

    TfrmConflitti(QWidget *parent, const Occupancy::Plan &plan, const QDate &today, ShowBooking show);

    QLabel *lblNota;
    QTableWidget *grdConflitti;
    QPushButton *btnMostra, *btnChiudi;

    void btnMostraClick();

private:
    std::vector<AgencyConflicts::Line> m_lines;
    ShowBooking m_show;
};
