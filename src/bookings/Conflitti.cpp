/*
 * Turns the occupancy plan's conflicts and changed agency reservations into display lines, and
 * shows them in a read-only grid. lines walks plan.conflicts first and plan.changed second, drops
 * whatever ends by today, and fills in the room, the nights, both parties and a note. The dialog
 * copies each line into one grid row. On a double-click or its button, it closes and passes the
 * line's register position to the opener's callback. Lines where both sides are agencies carry
 * booking 0 and cannot be shown.
 */
#include "bookings/Conflitti.h"

#include "base/Dates.h"
#include "platform/ScreenKit.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace AgencyConflicts {

namespace {

// Formats a span as "dal <from> al <to>". Conflicts and changed reservations use the same words.
QString nights(const QDate &from, const QDate &to)
{
    return QStringLiteral("dal ") + Dates::format(from) + QStringLiteral(" al ") + Dates::format(to);
}

// Our side of a line: the plan's label for the stay, followed by its register position as "(scheda
// n. 7)".
QString ours(const Occupancy::Plan &plan, const Occupancy::Stay &s)
{
    return plan.label(s) + QStringLiteral(" (scheda n. %1)").arg(s.position);
}

// Said wherever an agency's closure stands: its feed does not tell a reservation from nights
// closed, which may be ours read back from our own calendar.
QString closedNote(const Calendars::AgencyBooking &b)
{
    return b.agency
           + QStringLiteral(" non distingue le prenotazioni dalle chiusure: può essere la chiusura di notti "
                            "già vendute");
}

} // namespace

std::vector<Line> lines(const Occupancy::Plan &plan, const QDate &today)
{
    std::vector<Line> out;
    for (const Occupancy::Plan::Conflict &c : plan.conflicts) {
        // A conflict whose to date is today or earlier is dropped. One whose to date is tomorrow
        // stays listed.
        if (c.to <= today)
            continue;
        // c.agency and c.other index plan.stays. The first is read as the agency's stay: it gives
        // the line's room, its agency text and its note.
        const Occupancy::Stay &a = plan.stays[size_t(c.agency)];
        const Occupancy::Stay &o = plan.stays[size_t(c.other)];
        const Calendars::AgencyBooking &ab = plan.agencyOf(a);
        Line l;
        l.room = plan.rooms.at(a.room);
        l.nights = nights(c.from, c.to);
        l.agency = Occupancy::agencyWhat(ab);
        // Only when the other side is ours does the line get a register position. With two
        // agencies, booking stays 0.
        if (o.fromAgency()) {
            l.other = Occupancy::agencyWhat(plan.agencyOf(o));
        } else {
            l.other = ours(plan, o);
            l.booking = o.position;
        }
        // A closure gets the note that it may be nights already sold. A moved reservation gets the
        // moved note. When both hold, the closure note is used.
        if (ab.kind == Calendars::Kind::Closed)
            l.note = closedNote(ab);
        else if (ab.state == Calendars::State::Moved)
            l.note = QStringLiteral("spostata dall'agenzia");
        out.push_back(l);
    }
    for (const Occupancy::Plan::Changed &c : plan.changed) {
        // A changed reservation with no valid end, or one ending today or earlier, is skipped.
        if (!c.end.isValid() || c.end <= today)
            continue;
        Line l;
        l.nights = nights(c.arrival, c.end);
        l.agency = Occupancy::agencyWhat(c.reservation);
        l.booking = c.booking;
        // The room and the other side start from the reservation and the bare position. If a stay
        // of ours has that position, its room and label replace them. The loop does not stop at a
        // match, so the last matching stay wins.
        l.room = c.reservation.room;
        l.other = QStringLiteral("scheda n. %1").arg(c.booking);
        for (const Occupancy::Stay &s : plan.stays)
            if (!s.fromAgency() && s.position == c.booking) {
                l.room = plan.rooms.at(s.room);
                l.other = ours(plan, s);
            }
        // A cancelled reservation is noted as cancelled. Any other state is reported as moved,
        // with the reservation's new arrival and departure.
        l.note = c.reservation.state == Calendars::State::Cancelled
                     ? QStringLiteral("disdetta dall'agenzia")
                     : QStringLiteral("spostata dall'agenzia: ora ")
                           + nights(c.reservation.arrival, c.reservation.departure);
        out.push_back(l);
    }
    return out;
}

} // namespace AgencyConflicts

TfrmConflitti::TfrmConflitti(QWidget *parent, const Occupancy::Plan &plan, const QDate &today, ShowBooking show)
    : TDialog(parent, QStringLiteral(" Conflitti con le agenzie"), QSize(1160, 420)),
      m_lines(AgencyConflicts::lines(plan, today)), m_show(std::move(show))
{
    setObjectName(QStringLiteral("frmConflitti"));
    lblNota = new QLabel(QStringLiteral("Le notti che una prenotazione di un'agenzia divide con una prenotazione del "
                                        "registro o di un'altra agenzia, e le prenotazioni registrate che l'agenzia "
                                        "ha poi spostato o disdetto, da oggi in poi. Doppio clic su una riga per "
                                        "mostrare la prenotazione nella scheda."),
                         this);
    lblNota->setObjectName(QStringLiteral("lblNota"));
    lblNota->setWordWrap(true);
    grdConflitti = ScreenKit::grid(this, "grdConflitti",
                                   {QStringLiteral("Camera"), QStringLiteral("Notti"), QStringLiteral("Dell'agenzia"),
                                    QStringLiteral("In conflitto con"), QStringLiteral("Nota")});
    grdConflitti->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row i mirrors m_lines[i]. btnMostraClick relies on this to map the current row back to its
    // line.
    grdConflitti->setRowCount(int(m_lines.size()));
    for (int i = 0; i < int(m_lines.size()); ++i) {
        const AgencyConflicts::Line &l = m_lines[size_t(i)];
        int column = 0;
        // The five texts fill the columns in the order of the Column enumeration. Each cell's
        // tooltip repeats its full text, because columns are sized to their content and only the
        // last one stretches.
        for (const QString &text : {l.room, l.nights, l.agency, l.other, l.note}) {
            auto *item = new QTableWidgetItem(text);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setToolTip(text);
            grdConflitti->setItem(i, column++, item);
        }
    }
    grdConflitti->resizeColumnsToContents();
    grdConflitti->horizontalHeader()->setStretchLastSection(true);
    if (!m_lines.empty())
        grdConflitti->setCurrentCell(0, 0);
    btnMostra = new QPushButton(QStringLiteral("Mostra nella scheda"), this);
    btnMostra->setObjectName(QStringLiteral("btnMostra"));
    btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    for (QPushButton *b : {btnMostra, btnChiudi})
        b->setAutoDefault(false);
    auto *v = new QVBoxLayout(this);
    v->addWidget(lblNota);
    v->addWidget(grdConflitti, 1);
    v->addLayout(ScreenKit::buttonRow({}, {btnMostra, btnChiudi}));
    connect(grdConflitti, &QTableWidget::cellDoubleClicked, this, &TfrmConflitti::btnMostraClick);
    connect(btnMostra, &QPushButton::clicked, this, &TfrmConflitti::btnMostraClick);
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmConflitti::btnMostraClick()
{
    const int row = grdConflitti->currentRow();
    // Nothing happens when there is no row, when the line's booking is 0, or when no callback was
    // given.
    if (row < 0 || row >= int(m_lines.size()) || m_lines[size_t(row)].booking == 0 || !m_show)
        return;
    const qint64 booking = m_lines[size_t(row)].booking;
    // accept() closes the dialog before the callback runs, so the booking card receives the
    // position after this dialog is gone.
    accept();
    m_show(booking);
}
