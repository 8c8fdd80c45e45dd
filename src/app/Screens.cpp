/*
 * Builds the program's screens in one fixed order and keeps them in a single list, where the
 * lookups find the first screen of a given class. showLogin builds only the login screen and shows
 * it. The other screens are built after its first paint or after a 250 ms timer, whichever comes
 * first. Building resumes from the list's current size, so a later call adds nothing. destroyAll
 * deletes the screens newest first and empties the list. A lookup gives null until a screen of
 * that class exists.
 */
#include "app/Screens.h"

#include "app/Avvio.h"
#include "app/CambiaPassword.h"
#include "app/Guida.h"
#include "app/Info.h"
#include "app/Password.h"
#include "app/Program.h"
#include "app/Splash.h"
#include "billing/Aggiungi_Voce.h"
#include "billing/ExpConto.h"
#include "billing/Modifica_Voce.h"
#include "billing/Prodotti.h"
#include "billing/StampaConto.h"
#include "billing/TrovaServizi.h"
#include "bookings/ArriviFuturi.h"
#include "bookings/EntratiOggi.h"
#include "bookings/ExpVisite.h"
#include "bookings/Registro.h"
#include "bookings/StampaVisita.h"
#include "bookings/TrovaVisite.h"
#include "bookings/UscitiOggi.h"
#include "checks/Carta.h"
#include "checks/CodFisc.h"
#include "checks/Iban.h"
#include "checks/PartitaIva.h"
#include "codes/Codici_Comuni.h"
#include "codes/Codici_Documenti.h"
#include "codes/Codici_Stati.h"
#include "codes/Codici_Tipo.h"
#include "guests/AllegaCartella.h"
#include "guests/Cartella.h"
#include "guests/Clienti.h"
#include "guests/ExpClienti.h"
#include "guests/StampaClienti.h"
#include "guests/TrovaClienti.h"
#include "guests/TrovaSegnalati.h"
#include "platform/Calendario.h"

#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <iterator>

namespace {

// Each entry of kScreens builds one parentless screen, and its index in the array is its place in
// the list, so entry 0, the login screen, is always built first.
template <class T> QWidget *make() { return new T(); }

// The documented creation order.
QWidget *(*const kScreens[])() = {
    make<TfrmPassword>,       make<TfrmAvvio>,         make<TfrmCambiaPassword>,
    make<TfrmCarta>,          make<TfrmCodFisc>,       make<TfrmGuida>,
    make<TfrmIban>,           make<TfrmInfo>,          make<TfrmPartitaIva>,
    make<TfrmSplash>,         make<TfrmClienti>,       make<TfrmCodici_Tipo>,
    make<TfrmCodici_Comuni>,  make<TfrmCodici_Stati>,  make<TfrmCodici_Documenti>,
    make<TfrmAllegaCartella>, make<TfrmCartella>,      make<TfrmTrovaSegnalati>,
    make<TfrmExpClienti>,     make<TfrmStampaClienti>, make<TfrmTrovaClienti>,
    make<TfrmExpConto>,       make<TfrmTrovaServizi>,  make<TfrmStampaConto>,
    make<TfrmProdotti>,       make<TfrmAggiungi_Voce>, make<TfrmModifica_Voce>,
    make<TfrmRegistro>,       make<TfrmEntratiOggi>,   make<TfrmUscitiOggi>,
    make<TfrmTrovaVisite>,    make<TfrmArriviFuturi>,  make<TfrmExpVisite>,
    make<TfrmStampaVisita>,   make<TfrmCalendario>,
};

// Screens in creation order; a QPointer turns null once its widget is deleted elsewhere, so at()
// and first() give null rather than a dangling pointer.
QList<QPointer<QWidget>> &all()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

// qobject_cast of a null entry is null, so deleted screens are skipped and the earliest live
// screen of that class wins.
template <class T> T *first()
{
    for (const QPointer<QWidget> &w : all())
        if (auto *t = qobject_cast<T *>(w.data()))
            return t;
    return nullptr;
}

} // namespace

namespace Screens {

void createAll()
{
    Program::setUp();
    // Starts from the list's size: with only the login built (size 1) it builds the other 34 of
    // the 35; with all 35 built the loop does nothing.
    for (auto i = size_t(all().size()); i < std::size(kScreens); ++i)
        all().append(kScreens[i]());
}

void createRest()
{
    // An empty list means showLogin has not run or destroyAll has emptied it, so neither the paint
    // filter nor the timer builds screens then; whichever of the two comes second finds the list
    // full.
    if (!all().isEmpty())
        createAll();
}

void showLogin()
{
    Program::setUp();
    if (all().isEmpty())
        all().append(kScreens[0]());
    // The login screen is always entry 0, TfrmPassword.
    QWidget *login = all().constFirst();
    // Built once the login has been painted; the timer covers a platform that paints late.
    struct AfterFirstPaint : QObject {
        using QObject::QObject;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            // On the first paint the filter removes itself, and the zero timer runs the building
            // after this paint has finished; deleteLater is needed because the filter is still
            // inside its own eventFilter call.
            if (e->type() == QEvent::Paint) {
                o->removeEventFilter(this);
                QTimer::singleShot(0, o, &createRest);
                deleteLater();
            }
            // Returning false lets the paint still reach the login screen.
            return false;
        }
    };
    login->installEventFilter(new AfterFirstPaint(login));
    // With the login screen as context, this timer is dropped if that screen is deleted before it
    // fires.
    QTimer::singleShot(250, login, &createRest);
    login->show();
}

void destroyAll()
{
    // Newest first, as the application would free them.
    for (qsizetype i = all().size() - 1; i >= 0; --i)
        delete all()[i].data();
    // Deleting a null QPointer's data is a no-op, so screens already gone are skipped.
    all().clear();
}

// value() gives a null QPointer for an index out of range, so at(-1) or at(count()) returns null.
QWidget *at(int index) { return all().value(index).data(); }
int count() { return int(all().size()); }

TfrmPassword *password() { return first<TfrmPassword>(); }
TfrmCambiaPassword *changePassword() { return first<TfrmCambiaPassword>(); }
TfrmAvvio *menu() { return first<TfrmAvvio>(); }
TfrmClienti *guests() { return first<TfrmClienti>(); }
TfrmProdotti *priceList() { return first<TfrmProdotti>(); }
TfrmRegistro *bookings() { return first<TfrmRegistro>(); }

void backToMenu(QWidget *app)
{
    // Before the menu is built, an app screen is only hidden.
    if (TfrmAvvio *m = menu())
        m->switchFrom(app);
    else
        app->hide();
}

} // namespace Screens
