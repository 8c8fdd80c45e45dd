/*
 * Finds the heads of family and of group who arrive on a given day, and lets the user pick one in
 * a dialog. arrivingOn scans the register once and keeps the records that arrive on that date and
 * whose stay is a head. Each one becomes a Head with its register position and a display line.
 * TfrmCapi lists those lines in the same order and returns the chosen position through picked().
 */
#include "bookings/Capi.h"

#include "base/Dates.h"
#include "base/RecordFile.h"
#include "base/RecordList.h"
#include "base/TextField.h"
#include "platform/ScreenKit.h"
#include "records/Stays.h"
#include "records/Visita.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace BookingHeads {

QList<Head> arrivingOn(const QDate &day)
{
    namespace V = VisitaField;
    QList<Head> out;
    // The register holds dates as text, so the day is formatted once before the scan instead of
    // once per record.
    const QByteArray date = Dates::format(day).toLatin1();
    RecordFile f(registroPath(), TVisita::Size);
    f.openForReading();
    // The callback returns true in every case, which keeps the scan going over the whole file.
    f.scan([&](qint64 pos, const char *r) {
        if (!Stays::arrivesOn(r, date))
            return true;
        const Stays::Stay stay = Stays::read(pos, r);
        if (!stay.isHead())
            return true;
        // Any head that is not a family head is labelled as a group head.
        const bool family = stay.guestType() == Stays::FamilyHead;
        out.append(
            {pos, QStringLiteral("%1 %2  -  camera %3  -  %4 (scheda %5)")
                      .arg(TextField::read(r, V::Cognome), TextField::read(r, V::Nome), TextField::read(r, V::Camera),
                           family ? QStringLiteral("capofamiglia") : QStringLiteral("capogruppo"))
                      .arg(pos)});
        return true;
    });
    return out;
}

} // namespace BookingHeads

TfrmCapi::TfrmCapi(QWidget *parent, const QList<BookingHeads::Head> &heads, const QDate &day)
    : TDialog(parent, QStringLiteral(" Capofamiglia o capogruppo"), QSize(560, 320), true), m_heads(heads)
{
    setObjectName(QStringLiteral("frmCapi"));
    auto *title =
        new QLabel(QStringLiteral("Capifamiglia e capigruppo in arrivo il %1:").arg(Dates::format(day)), this);
    lstCapi = new QListWidget(this);
    lstCapi->setObjectName(QStringLiteral("lstCapi"));
    for (const BookingHeads::Head &h : heads)
        lstCapi->addItem(h.line);
    // The first row starts selected, so Scegli works without a click. With no heads there is no
    // valid row, and choose does nothing.
    lstCapi->setCurrentRow(0);
    btnScegli = new QPushButton(QStringLiteral("Scegli"), this);
    btnScegli->setObjectName(QStringLiteral("btnScegli"));
    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    for (QPushButton *b : {btnScegli, btnAnnulla})
        b->setAutoDefault(false);
    QHBoxLayout *buttons = ScreenKit::buttonRow({}, {btnScegli, btnAnnulla});
    auto *v = new QVBoxLayout(this);
    v->addWidget(title);
    v->addWidget(lstCapi, 1);
    v->addLayout(buttons);
    connect(lstCapi, &QListWidget::itemDoubleClicked, this, &TfrmCapi::choose);
    connect(btnScegli, &QPushButton::clicked, this, &TfrmCapi::choose);
    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmCapi::choose()
{
    const int row = lstCapi->currentRow();
    // The row index matches m_heads because the list was filled from heads in the same order.
    // Returning here leaves picked() empty.
    if (row < 0 || row >= m_heads.size())
        return;
    m_picked = m_heads[row].position;
    accept();
}
