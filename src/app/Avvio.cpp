/*
 * Builds the program's main menu. The top tiles switch to the guests, price list and bookings
 * screens. The lower rows open daily duties and data-care dialogs modally. `openDuty` runs a duty
 * dialog and, if the dialog asks for a booking, moves to the bookings screen on that booking. Each
 * time the menu is shown, two queued checks look once a day for a receipts notice and a backup.
 * Leaving through Esci or through the window's close both run the exit backup before the
 * application quits.
 */
#include "app/Avvio.h"

#include "app/ArchiviScreen.h"
#include "app/Guida.h"
#include "app/Info.h"
#include "app/Maker.h"
#include "app/Screens.h"
#include "app/Splash.h"
#include "base/Formats.h"
#include "billing/Prodotti.h"
#include "bookings/Arrivo.h"
#include "bookings/Registro.h"
#include "care/Care.h"
#include "care/Conservazione.h"
#include "care/CopiaSicurezza.h"
#include "compliance/Fatture.h"
#include "compliance/IstatScreen.h"
#include "compliance/RicevuteAlloggiati.h"
#include "compliance/RicevuteAlloggiatiScreen.h"
#include "compliance/RiepilogoImposta.h"
#include "guests/Clienti.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/OpenURL.h"
#include "platform/ScreenKit.h"
#include "structure/StrutturaScreen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Wraps `ScreenKit::picture`. The horizontal policy is Expanding so that tiles share their row's
// width. The dynamic property `look` is set only when a value is given; empty means none.
QToolButton *tile(QWidget *parent, const QString &name, const QString &icon, const QString &text, int size,
                  const QString &look)
{
    QToolButton *b = ScreenKit::picture(parent, name, icon, text, size);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (!look.isEmpty())
        b->setProperty("look", look);
    return b;
}

} // namespace

TfrmAvvio::TfrmAvvio() : TAppScreen(QStringLiteral(" Lunaresca"), true)
{
    setObjectName(QStringLiteral("frmAvvio"));
    // Its background is the style sheet's rule for frmAvvio.
    setAttribute(Qt::WA_StyledBackground);
    // The process formats are applied before any widget below is made.
    Formats::applyProcessFormats();
    resize(1024, 700);

    const QString bar = QStringLiteral("menuBar");
    const QString desc = QStringLiteral("menuText");
    // Each of the three modules has three tiles. There is a 160-size picture without text, a
    // text-only title with look `menuBar`, and a text-only description with look `menuText`; size
    // 0 is passed for the text-only tiles.
    imgClienti = tile(this, QStringLiteral("imgClienti"), QStringLiteral("tile_clienti"), QString(), 160, {});
    imgTariffario = tile(this, QStringLiteral("imgTariffario"), QStringLiteral("tile_tariffario"), QString(), 160, {});
    imgArrivi = tile(this, QStringLiteral("imgArrivi"), QStringLiteral("tile_arrivi"), QString(), 160, {});
    btnClienti = tile(this, QStringLiteral("btnClienti"), QString(), QStringLiteral("Anagrafica clienti"), 0, bar);
    btnTariffario = tile(this, QStringLiteral("btnTariffario"), QString(), QStringLiteral("Tariffario"), 0, bar);
    btnArrivi = tile(this, QStringLiteral("btnArrivi"), QString(), QStringLiteral("Arrivi e partenze"), 0, bar);
    appClienti = tile(this, QStringLiteral("appClienti"), QString(),
                      QStringLiteral("Schede dei clienti, documenti,\nconto delle consumazioni"), 0, desc);
    appTariffario = tile(this, QStringLiteral("appTariffario"), QString(),
                         QStringLiteral("Listino dei prodotti\ne dei servizi"), 0, desc);
    appArrivi = tile(this, QStringLiteral("appArrivi"), QString(),
                     QStringLiteral("Prenotazioni, arrivi e partenze,\nconferme via e-mail"), 0, desc);
    for (QToolButton *b : {btnClienti, btnTariffario, btnArrivi, appClienti, appTariffario, appArrivi})
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    imgInfo = ScreenKit::picture(this, QStringLiteral("imgInfo"), QStringLiteral("info"), QString(), 40);
    imgGuida = ScreenKit::picture(this, QStringLiteral("imgGuida"), QStringLiteral("guida"), QString(), 40);
    imgCrediti = ScreenKit::picture(this, QStringLiteral("imgCrediti"), QStringLiteral("logo"), QString(), 40);
    imgEsci = ScreenKit::picture(this, QStringLiteral("imgEsci"), QStringLiteral("esci"), QString(), 40);
    // The label shows the web address without its first eight characters, while `imgSitoClick`
    // opens the whole address.
    imgSito = tile(this, QStringLiteral("imgSito"), QStringLiteral("web"),
                   QStringLiteral("  ") + Maker::webSite().mid(8), 28, QStringLiteral("menuSite"));
    imgSito->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    imgStruttura = tile(this, QStringLiteral("imgStruttura"), QStringLiteral("struttura"),
                        QStringLiteral("  Dati della struttura"), 32, QStringLiteral("menuSite"));
    imgStruttura->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    imgStruttura->setToolTip(QStringLiteral("Denominazione, partita IVA, indirizzo, tipo, camere e periodi di chiusura "
                                            "della struttura."));
    imgIstat = tile(this, QStringLiteral("imgIstat"), QStringLiteral("istat"), QStringLiteral("  Movimento ISTAT"), 32,
                    QStringLiteral("menuSite"));
    imgIstat->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    imgImposta = tile(this, QStringLiteral("imgImposta"), QStringLiteral("euro"),
                      QStringLiteral("  Imposta di soggiorno"), 32, QStringLiteral("menuSite"));
    imgImposta->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    imgFatture = tile(this, QStringLiteral("imgFatture"), QStringLiteral("fattura"),
                      QStringLiteral("  Fatture elettroniche"), 32, QStringLiteral("menuSite"));
    imgFatture->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    imgFatture->setToolTip(
        QStringLiteral("Le fatture elettroniche emesse, le note di credito e le copie di cortesia."));
    imgRicevute = tile(this, QStringLiteral("imgRicevute"), QStringLiteral("pdf"),
                       QStringLiteral("  Ricevute Alloggiati"), 32, QStringLiteral("menuSite"));
    imgRicevute->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    imgCopia = tile(this, QStringLiteral("imgCopia"), QStringLiteral("salva"), QStringLiteral("  Copia di sicurezza"),
                    32, QStringLiteral("menuSite"));
    imgCopia->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    imgCopia->setToolTip(QStringLiteral("Copia di tutti i dati su un altro disco o una chiavetta USB, e il loro "
                                        "ripristino."));
    imgConservazione = tile(this, QStringLiteral("imgConservazione"), QStringLiteral("segnala"),
                            QStringLiteral("  Conservazione dei dati"), 32, QStringLiteral("menuSite"));
    imgConservazione->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    imgConservazione->setToolTip(QStringLiteral("Per quanto tempo si conservano i dati dei clienti, e la loro "
                                                "cancellazione quando non servono più."));
    imgArchivi = tile(this, QStringLiteral("imgArchivi"), QStringLiteral("archivi"), QStringLiteral("  Archivi"), 32,
                      QStringLiteral("menuSite"));
    imgArchivi->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    imgArchivi->setToolTip(QStringLiteral("Dove si trovano i dati: nella cartella del programma o su un server "
                                          "PostgreSQL condiviso dalle postazioni."));
    // These tooltips are set apart from their tiles' creation; all of them are set before the menu
    // is shown, so their order does not matter.
    imgRicevute->setToolTip(QStringLiteral("Le ricevute del portale Alloggiati Web degli ultimi 30 giorni, da "
                                           "scaricare e conservare cinque anni."));
    imgArrivo = tile(this, QStringLiteral("imgArrivo"), QStringLiteral("entrati"), QStringLiteral("  Arrivo"), 32,
                     QStringLiteral("menuSite"));
    imgArrivo->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    imgArrivo->setToolTip(QStringLiteral("Un ospite, una famiglia o un gruppo che arriva: le schede dei clienti e le "
                                         "prenotazioni di tutti in una volta."));
    imgImposta->setToolTip(QStringLiteral("L'imposta di soggiorno delle prenotazioni di un periodo, i versamenti al "
                                          "comune e i dati della dichiarazione annuale."));
    imgIstat->setToolTip(QStringLiteral("Arrivi e presenze del mese per provenienza, per la statistica ISTAT della "
                                        "Regione."));

    // The grid has three columns. Row 0 holds help and info, rows 2–4 the modules, row 6 the duty
    // rows, row 7 the site, and row 8 credits and exit. Rows 1 and 5 take the spare height,
    // keeping the modules in the middle.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(24, 16, 24, 16);
    grid->setHorizontalSpacing(28);
    grid->setVerticalSpacing(14);
    grid->addWidget(imgInfo, 0, 0, Qt::AlignLeft);
    grid->addWidget(imgGuida, 0, 2, Qt::AlignRight);
    grid->setRowStretch(1, 1);
    grid->addWidget(imgClienti, 2, 0);
    grid->addWidget(imgTariffario, 2, 1);
    grid->addWidget(imgArrivi, 2, 2);
    grid->addWidget(btnClienti, 3, 0);
    grid->addWidget(btnTariffario, 3, 1);
    grid->addWidget(btnArrivi, 3, 2);
    grid->addWidget(appClienti, 4, 0);
    grid->addWidget(appTariffario, 4, 1);
    grid->addWidget(appArrivi, 4, 2);
    grid->setRowStretch(5, 1);
    // The day's duties on one row, the care of the data and of the lodging's own settings on the
    // next, so neither row grows wider than the menu.
    const auto row = [](std::initializer_list<QToolButton *> tiles) {
        auto *r = new QHBoxLayout;
        r->addStretch();
        for (QToolButton *t : tiles) {
            if (t != *tiles.begin())
                r->addSpacing(24);
            r->addWidget(t);
        }
        r->addStretch();
        return r;
    };
    auto *duties = new QVBoxLayout;
    duties->setSpacing(10);
    duties->addLayout(row({imgArrivo, imgIstat, imgImposta, imgFatture, imgRicevute}));
    duties->addLayout(row({imgStruttura, imgCopia, imgConservazione, imgArchivi}));
    grid->addLayout(duties, 6, 0, 1, 3);
    grid->addWidget(imgSito, 7, 0, 1, 3);
    grid->addWidget(imgCrediti, 8, 0, Qt::AlignLeft);
    grid->addWidget(imgEsci, 8, 2, Qt::AlignRight);

    // The picture, title and description of a module share one handler, so a click on any of the
    // three opens it.
    for (QToolButton *b : {imgClienti, btnClienti, appClienti})
        connect(b, &QToolButton::clicked, this, &TfrmAvvio::imgClientiClick);
    for (QToolButton *b : {imgTariffario, btnTariffario, appTariffario})
        connect(b, &QToolButton::clicked, this, &TfrmAvvio::imgTariffarioClick);
    for (QToolButton *b : {imgArrivi, btnArrivi, appArrivi})
        connect(b, &QToolButton::clicked, this, &TfrmAvvio::imgArriviClick);
    connect(imgGuida, &QToolButton::clicked, this, &TfrmAvvio::imgGuidaClick);
    connect(imgInfo, &QToolButton::clicked, this, &TfrmAvvio::imgInfoClick);
    connect(imgCrediti, &QToolButton::clicked, this, &TfrmAvvio::imgCreditiClick);
    connect(imgSito, &QToolButton::clicked, this, &TfrmAvvio::imgSitoClick);
    connect(imgEsci, &QToolButton::clicked, this, &TfrmAvvio::imgEsciClick);
    connect(imgStruttura, &QToolButton::clicked, this, &TfrmAvvio::imgStrutturaClick);
    connect(imgIstat, &QToolButton::clicked, this, &TfrmAvvio::imgIstatClick);
    connect(imgImposta, &QToolButton::clicked, this, &TfrmAvvio::imgImpostaClick);
    connect(imgFatture, &QToolButton::clicked, this, &TfrmAvvio::imgFattureClick);
    connect(imgRicevute, &QToolButton::clicked, this, &TfrmAvvio::imgRicevuteClick);
    connect(imgArrivo, &QToolButton::clicked, this, &TfrmAvvio::imgArrivoClick);
    connect(imgCopia, &QToolButton::clicked, this, &TfrmAvvio::imgCopiaClick);
    connect(imgConservazione, &QToolButton::clicked, this, &TfrmAvvio::imgConservazioneClick);
    connect(imgArchivi, &QToolButton::clicked, this, &TfrmAvvio::imgArchiviClick);
}

// When `Screens::guests()` gives no screen, the click does nothing; the same holds for the price
// list and bookings.
void TfrmAvvio::imgClientiClick()
{
    if (auto *screen = Screens::guests())
        screen->switchFrom(this);
}

void TfrmAvvio::imgTariffarioClick()
{
    if (auto *screen = Screens::priceList())
        screen->switchFrom(this);
}

void TfrmAvvio::imgArriviClick()
{
    if (auto *screen = Screens::bookings())
        screen->switchFrom(this);
}

void TfrmAvvio::imgGuidaClick() { ShowHelpTopic(this, HelpTopic::general()); }

void TfrmAvvio::imgInfoClick() { openModal<TfrmInfo>(this); }

void TfrmAvvio::imgCreditiClick() { openModal<TfrmSplash>(this); }

void TfrmAvvio::imgSitoClick() { TMisc::Open(Maker::webSite()); }

// The exit backup runs before the application quits, the same as when the window is closed.
void TfrmAvvio::imgEsciClick()
{
    backupAtExit();
    QApplication::quit();
}

// `make` receives today's date and a callback for showing a record. The callback records the
// booking number and accepts the dialog, which ends `exec()`. `d` is captured by reference because
// it is assigned only after `make` returns, so the callback may be called only while the dialog
// runs.
void TfrmAvvio::openDuty(const std::function<QDialog *(const QDate &today, ShowRecord show)> &make)
{
    // A booking to put right opens on the booking card, which takes the menu's place.
    qint64 toShow = 0;
    QDialog *d = nullptr;
    d = make(Clock::today(), [&toShow, &d](qint64 n) {
        toShow = n;
        d->accept();
    });
    d->exec();
    delete d;
    // Only a positive number opens the bookings screen. For example, a callback with 42 closes the
    // duty, switches the menu to bookings and calls `ShowBookingAt(42)`; a zero leaves the menu as
    // it is.
    if (toShow > 0)
        if (auto *screen = Screens::bookings()) {
            screen->switchFrom(this);
            screen->ShowBookingAt(toShow);
        }
}

void TfrmAvvio::imgIstatClick()
{
    openDuty([this](const QDate &today, ShowRecord show) { return new TfrmIstat(this, today, std::move(show)); });
}

void TfrmAvvio::imgImpostaClick()
{
    openDuty(
        [this](const QDate &today, ShowRecord show) { return new TfrmRiepilogoImposta(this, today, std::move(show)); });
}

void TfrmAvvio::imgFattureClick()
{
    // Invoices, receipts and data retention ignore the show callback, so after them the menu
    // always stays.
    openDuty([this](const QDate &today, ShowRecord) { return new TfrmFatture(this, today); });
}

void TfrmAvvio::imgRicevuteClick()
{
    openDuty([this](const QDate &today, ShowRecord) { return new TfrmRicevuteAlloggiati(this, today); });
}

void TfrmAvvio::imgArrivoClick() { openModal<TfrmArrivo>(this); }

// Both checks are queued with a zero delay, so they run after the show is processed. They are
// queued on every show, and each one's date guard allows only one look per day.
void TfrmAvvio::showEvent(QShowEvent *e)
{
    TAppScreen::showEvent(e);
    // After the menu is on the screen, not over the login.
    QTimer::singleShot(0, this, &TfrmAvvio::receiptsNotice);
    QTimer::singleShot(0, this, &TfrmAvvio::backupNotice);
}

// The dialog runs modally and is deleted as soon as it closes; Archivi and Struttura are handled
// the same way.
void TfrmAvvio::imgCopiaClick()
{
    auto *s = new TfrmCopiaSicurezza(this);
    s->exec();
    delete s;
}

void TfrmAvvio::imgConservazioneClick()
{
    openDuty([this](const QDate &today, ShowRecord) { return new TfrmConservazione(this, today); });
}

void TfrmAvvio::imgArchiviClick()
{
    auto *s = new TfrmArchivi(this);
    s->exec();
    delete s;
}

// The visibility test matters because the queued call can arrive after the menu has been left for
// another screen. The date is stored before the backup check, so a later show on the same day does
// not repeat it.
void TfrmAvvio::backupNotice()
{
    const QDate today = Clock::today();
    if (!isVisible() || m_backupLooked == today)
        return;
    m_backupLooked = today;
    Care::backupAtFirstStart(this);
}

void TfrmAvvio::backupAtExit() { Care::backupAtExit(this); }

// Shows the receipts notice at most once a day.
void TfrmAvvio::receiptsNotice()
{
    const QDate today = Clock::today();
    // One look a day per program (it reads the register), one notice a day per folder.
    if (!isVisible() || m_receiptsLooked == today || !Receipts::noticeDue(today))
        return;
    // The date is stored even when the notice turns out empty, so the register is not read again
    // that day. `noticeGiven` is recorded only when a notice is actually shown.
    m_receiptsLooked = today;
    const QString text = Receipts::notice(today);
    if (text.isEmpty())
        return;
    Receipts::noticeGiven(today);
    Msg::information(text, this);
}

void TfrmAvvio::imgStrutturaClick()
{
    auto *s = new TfrmStruttura(this);
    // A file that cannot be read was told when the screen was made: it opens all the same, empty.
    s->exec();
    delete s;
}

// The close is accepted, then it runs the exit backup and quits the application, exactly as Esci
// does.
void TfrmAvvio::closeEvent(QCloseEvent *e)
{
    e->accept();
    backupAtExit();
    QApplication::quit();
}
