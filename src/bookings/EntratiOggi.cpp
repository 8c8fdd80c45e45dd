/*
 * The arrivals-today daily list with the desk's buttons for the day. Each button is inserted just
 * before Stampa. Schedine goes first, then DeskMarks adds Arrivato, then Arrivo, so the row reads
 * Schedine, Arrivato, Arrivo, Stampa. Arrivato marks the selected guest arrived, through DeskMarks
 * with F5. Arrivo opens the arrival window with the selected guest's party. Schedine runs the
 * police report modally for today; picking a booking there shows it through the screen's
 * ShowRecord callback and closes both the report and this list.
 */
#include "bookings/EntratiOggi.h"

#include "bookings/Arrivo.h"
#include "bookings/DeskMarks.h"
#include "compliance/SchedineScreen.h"
#include "platform/ListScreen.h"
#include "platform/Messages.h"
#include "platform/Screen.h"
#include "platform/ScreenKit.h"

#include <QBoxLayout>
#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QPushButton>

TfrmEntratiOggi::TfrmEntratiOggi(QWidget *parent, ShowRecord show)
    : TDailyList(parent, DailyLists::Kind::ArrivalsToday, QStringLiteral(" Clienti in arrivo oggi"),
                 QStringLiteral("CLIENTI IN ARRIVO OGGI"), std::move(show))
{
    setObjectName(QStringLiteral("frmEntratiOggi"));

    btnSchedine = new QPushButton(QIcon(QStringLiteral(":/icons/schedine.svg")), QStringLiteral("Schedine"), list);
    btnSchedine->setObjectName(QStringLiteral("btnSchedine"));
    btnSchedine->setAutoDefault(false);
    btnSchedine->setToolTip(QStringLiteral("Prepara il file delle schedine alloggiati degli ospiti in arrivo oggi."));
    if (QBoxLayout *row = ScreenKit::rowHolding(list->layout(), btnStampa))
        row->insertWidget(row->indexOf(btnStampa), btnSchedine);
    connect(btnSchedine, &QPushButton::clicked, this, &TfrmEntratiOggi::btnSchedineClick);

    // The desk: the guest chosen marked in the house (F5), or their party received in "Arrivo".
    marks = new DeskMarks(this, QStringLiteral("btnArrivato"), QStringLiteral("Arrivato (F5)"), u'A', Qt::Key_F5);
    // This is the button DeskMarks created and placed; only a pointer is kept here.
    btnArrivato = marks->button();
    btnArrivo = new QPushButton(QStringLiteral("Arrivo..."), list);
    btnArrivo->setObjectName(QStringLiteral("btnArrivo"));
    btnArrivo->setAutoDefault(false);
    btnArrivo->setToolTip(QStringLiteral("Apre la finestra Arrivo con il gruppo dell'ospite scelto, o vuota."));
    if (QBoxLayout *row = ScreenKit::rowHolding(list->layout(), btnStampa))
        row->insertWidget(row->indexOf(btnStampa), btnArrivo);
    connect(btnArrivo, &QPushButton::clicked, this, &TfrmEntratiOggi::btnArrivoClick);
}

void TfrmEntratiOggi::btnArrivoClick()
{
    qint64 n = 0;
    try {
        // The lookup reads the day's list source and can throw; on an error no window is opened.
        n = marks->selected();
    } catch (const ArchiveError &e) {
        Msg::error(Msg::accessText(e), this);
        return;
    }
    auto *arrivo = new TfrmArrivo(this);
    // With nothing selected n is 0, and Arrivo opens empty.
    if (n)
        arrivo->openParty(n);
    runModal(arrivo);
}

void TfrmEntratiOggi::btnSchedineClick()
{
    bool loaded = false;
    // A QPointer lets the callback see null if the dialog is already gone before it fires.
    QPointer<TfrmSchedine> schedine;
    // The callback captures locals by reference, so it may only fire during exec below. It shows
    // the booking, notes that one was loaded and closes the dialog.
    schedine = new TfrmSchedine(this, [this, &loaded, &schedine](qint64 n) {
        if (showRecord())
            showRecord()(n);
        loaded = true;
        if (schedine)
            schedine->close();
    });
    schedine->setDate(today());
    schedine->exec();
    // The dialog is deleted here rather than left to its parent. If a booking was loaded, this
    // list closes too so the card is in front.
    delete schedine;
    if (loaded)
        close();
}
