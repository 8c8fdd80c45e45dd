/*
 * Runs the "Calendari" dialog, which shows the settings from Calendari.ini, lets the user edit
 * them, and saves them back. The constructor loads the settings once. showSettings fills the
 * rooms' grid and the feeds' grid, and showStates adds each feed's last fetch from the state file.
 * settings() reads the screen back on top of m_saved, and closeEvent compares that result with
 * m_saved to decide whether to ask about saving. Publishing and fetching both use the settings as
 * the screen holds them, including unsaved ones. A fetch runs as a Refresh owned by the dialog and
 * tracked in m_refresh until it finishes.
 */
#include "calendars/Calendari.h"

#include "calendars/AgencyFile.h"
#include "calendars/Fetch.h"
#include "calendars/Publish.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ScreenKit.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"
#include "structure/Struttura.h"

#include <QCloseEvent>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Calendars;

namespace {

// Cell the user can select but not edit, because ItemIsEditable is left out. Used for the computed
// columns: the calendar file name, the last good fetch and the outcome.
QTableWidgetItem *readOnly(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

TfrmCalendari::TfrmCalendari(QWidget *parent)
    : TDialog(parent, QStringLiteral("Calendari delle agenzie"), QSize(860, 600)), m_timeoutMs(defaultTimeoutMs)
{
    setObjectName(QStringLiteral("frmCalendari"));
    panInfo = new QLabel(this);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    m_hints = new ScreenKit::Hints(panInfo, this);

    txtCartella = new QLineEdit(this);
    txtCartella->setObjectName(QStringLiteral("txtCartella"));
    txtCartella->setPlaceholderText(QStringLiteral("Calendari, accanto al programma"));
    m_hints->add(txtCartella, QStringLiteral("La cartella in cui scrivere i calendari delle camere, per esempio una "
                                             "cartella pubblicata da un sito o sincronizzata in rete."));
    spnIntervallo = new QSpinBox(this);
    spnIntervallo->setObjectName(QStringLiteral("spnIntervallo"));
    // Lowest value is minimumInterval; highest is a day, 24 * 60 = 1440 minutes.
    spnIntervallo->setRange(minimumInterval, 24 * 60);
    spnIntervallo->setSuffix(QStringLiteral(" minuti"));
    m_hints->add(spnIntervallo, QStringLiteral("Ogni quanti minuti leggere i calendari delle agenzie mentre il "
                                               "programma è aperto (almeno 5)."));
    auto *choices = new QFormLayout;
    choices->addRow(QStringLiteral("Cartella dei calendari pubblicati:"), txtCartella);
    choices->addRow(QStringLiteral("Leggi i calendari delle agenzie ogni:"), spnIntervallo);

    grdCamere =
        ScreenKit::grid(this, "grdCamere",
                        {QStringLiteral("Camera"), QStringLiteral("Pubblica"), QStringLiteral("File del calendario")});
    grdFeed =
        ScreenKit::grid(this, "grdFeed",
                        {QStringLiteral("Camera"), QStringLiteral("Agenzia"), QStringLiteral("Indirizzo (https://...)"),
                         QStringLiteral("Ultimo aggiornamento riuscito"), QStringLiteral("Esito")});
    m_hints->add(grdCamere, QStringLiteral("Le camere di cui pubblicare il calendario per le agenzie."));
    m_hints->add(grdFeed, QStringLiteral("I calendari delle agenzie per ogni camera: il nome dell'agenzia e "
                                         "l'indirizzo segreto del suo calendario (iCal)."));

    btnAggiungi = ScreenKit::textButton(this, "btnAggiungi", QStringLiteral("Aggiungi"),
                                        QStringLiteral("Aggiunge il calendario di un'agenzia."), m_hints);
    btnElimina = ScreenKit::textButton(this, "btnElimina", QStringLiteral("Elimina"),
                                       QStringLiteral("Elimina il calendario selezionato."), m_hints);
    btnPubblica = ScreenKit::textButton(this, "btnPubblica", QStringLiteral("Pubblica ora"),
                                        QStringLiteral("Scrive adesso i calendari delle camere pubblicate."), m_hints);
    btnAggiorna = ScreenKit::textButton(this, "btnAggiorna", QStringLiteral("Aggiorna ora"),
                                        QStringLiteral("Legge adesso i calendari delle agenzie."), m_hints);
    btnSalva = ScreenKit::textButton(this, "btnSalva", QStringLiteral("Salva"),
                                     QStringLiteral("Salva le impostazioni dei calendari."), m_hints);
    btnChiudi = ScreenKit::textButton(this, "btnChiudi", QStringLiteral("Chiudi"),
                                      QStringLiteral("Chiude questa finestra."), m_hints);

    auto *rooms = new QGroupBox(QStringLiteral("Calendari pubblicati"), this);
    auto *rl = new QVBoxLayout(rooms);
    rl->addWidget(grdCamere);
    auto *feeds = new QGroupBox(QStringLiteral("Calendari delle agenzie"), this);
    auto *fl = new QHBoxLayout(feeds);
    fl->addWidget(grdFeed, 1);
    auto *fb = new QVBoxLayout;
    fb->addWidget(btnAggiungi);
    fb->addWidget(btnElimina);
    fb->addStretch();
    fl->addLayout(fb);
    ScreenKit::arrangeDialog(this, panInfo, choices, {feeds, rooms}, {btnPubblica, btnAggiorna, btnSalva}, btnChiudi);

    connect(btnAggiungi, &QPushButton::clicked, this, &TfrmCalendari::btnAggiungiClick);
    connect(btnElimina, &QPushButton::clicked, this, &TfrmCalendari::btnEliminaClick);
    connect(btnPubblica, &QPushButton::clicked, this, &TfrmCalendari::btnPubblicaClick);
    connect(btnAggiorna, &QPushButton::clicked, this, &TfrmCalendari::btnAggiornaClick);
    connect(btnSalva, &QPushButton::clicked, this, &TfrmCalendari::btnSalvaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &QWidget::close);
    // The timed fetch may end while the screen is open.
    connect(&Updates::instance(), &Updates::fetched, this, &TfrmCalendari::showStates);

    // When the file cannot be read, m_loaded stays false, so closeEvent never offers to save until
    // a save succeeds.
    const std::optional<Settings> stored = load(settingsPath());
    if (!stored) {
        m_loaded = false;
        Msg::error(QStringLiteral("Attenzione: il sistema non permette di leggere il file dei calendari "
                                  "(Calendari.ini).\n\r\n\rAccertarsi di possedere i privilegi di lettura nella "
                                  "cartella di installazione del programma."),
                   this);
    }
    showSettings(stored.value_or(Settings{}));
    // The baseline is taken from the screen itself, after trimming and after rebuilding the
    // published rooms in grid order. Closing an untouched screen therefore compares equal and asks
    // nothing.
    m_saved = settings();
}

TfrmCalendari::~TfrmCalendari() = default;

void TfrmCalendari::showSettings(const Settings &s)
{
    txtCartella->setText(s.folder);
    spnIntervallo->setValue(s.minutes());
    // The structure's rooms in its order, then any other room already published.
    QStringList rooms;
    if (const std::optional<Structure::Data> d = Structure::load(Structure::path()))
        for (const Structure::Room &r : d->rooms)
            rooms.append(r.name);
    // The comparison ignores case, so a published "camera 1" does not add a second row beside the
    // structure's "Camera 1".
    for (const QString &r : s.published)
        if (!rooms.contains(r, Qt::CaseInsensitive))
            rooms.append(r);
    grdCamere->setRowCount(int(rooms.size()));
    for (int i = 0; i < rooms.size(); ++i) {
        grdCamere->setItem(i, 0, readOnly(rooms[i]));
        auto *publish = new QTableWidgetItem;
        publish->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        publish->setCheckState(s.publishes(rooms[i]) ? Qt::Checked : Qt::Unchecked);
        grdCamere->setItem(i, 1, publish);
        grdCamere->setItem(i, 2, readOnly(calendarFileName(rooms[i])));
    }
    // Only the three editable columns come from the settings; showStates fills the other two just
    // below.
    grdFeed->setRowCount(int(s.feeds.size()));
    for (int i = 0; i < s.feeds.size(); ++i) {
        grdFeed->setItem(i, Camera, new QTableWidgetItem(s.feeds[i].room));
        grdFeed->setItem(i, Agenzia, new QTableWidgetItem(s.feeds[i].label));
        grdFeed->setItem(i, Indirizzo, new QTableWidgetItem(s.feeds[i].url));
    }
    showStates();
}

void TfrmCalendari::showStates()
{
    // Each row's state is found by its room and agency only, with no URL. A row whose room or
    // agency was edited and not yet saved therefore shows the state of whatever feed now matches
    // those texts.
    const QList<FeedState> states = loadStates(statePath());
    for (int i = 0; i < grdFeed->rowCount(); ++i) {
        const FeedState st = stateOf(
            states, {ScreenKit::cellText(grdFeed, i, Camera), ScreenKit::cellText(grdFeed, i, Agenzia), QString()});
        // "mai" means no fetch of this feed ever succeeded. The outcome is blank when no attempt
        // is recorded, "letto" when the last attempt had no error, and the error text otherwise.
        grdFeed->setItem(i, UltimoAggiornamento,
                         readOnly(st.lastGood.isValid() ? st.lastGood.toString(QStringLiteral("dd/MM/yyyy hh:mm"))
                                                        : QStringLiteral("mai")));
        grdFeed->setItem(i, Esito,
                         readOnly(!st.lastAttempt.isValid() ? QString()
                                  : st.error.isEmpty()      ? QStringLiteral("letto")
                                                            : st.error));
    }
}

Settings TfrmCalendari::settings() const
{
    // Starts from the saved settings so that any field the screen does not show is carried over
    // unchanged.
    Settings s = m_saved;
    s.folder = txtCartella->text().trimmed();
    s.interval = spnIntervallo->value();
    s.published.clear();
    for (int i = 0; i < grdCamere->rowCount(); ++i)
        if (grdCamere->item(i, 1) && grdCamere->item(i, 1)->checkState() == Qt::Checked)
            s.published.append(ScreenKit::cellText(grdCamere, i, 0));
    s.feeds.clear();
    for (int i = 0; i < grdFeed->rowCount(); ++i) {
        const Feed f{ScreenKit::cellText(grdFeed, i, Camera), ScreenKit::cellText(grdFeed, i, Agenzia),
                     ScreenKit::cellText(grdFeed, i, Indirizzo)};
        // A row left entirely blank, for example one added and never filled, is dropped and so
        // does not count as a change. A row with any cell filled is kept, and problems() decides
        // whether it is acceptable.
        if (!f.room.isEmpty() || !f.label.isEmpty() || !f.url.isEmpty())
            s.feeds.append(f);
    }
    return s;
}

void TfrmCalendari::btnAggiungiClick()
{
    // The new row goes at the end. Its state cells start as a never-fetched feed, "mai" with a
    // blank outcome, until the next showStates.
    const int row = grdFeed->rowCount();
    grdFeed->setRowCount(row + 1);
    // The room selected among the published ones, as the likeliest.
    const int room = grdCamere->currentRow();
    grdFeed->setItem(row, Camera,
                     new QTableWidgetItem(room >= 0 ? ScreenKit::cellText(grdCamere, room, 0) : QString()));
    grdFeed->setItem(row, Agenzia, new QTableWidgetItem);
    grdFeed->setItem(row, Indirizzo, new QTableWidgetItem);
    grdFeed->setItem(row, UltimoAggiornamento, readOnly(QStringLiteral("mai")));
    grdFeed->setItem(row, Esito, readOnly(QString()));
    // Focus goes to the agency when the room was prefilled, otherwise to the room.
    grdFeed->setCurrentCell(row, room >= 0 ? Agenzia : Camera);
    grdFeed->setFocus();
}

void TfrmCalendari::btnEliminaClick()
{
    // currentRow() is -1 when nothing is selected, and then nothing is removed. The removal
    // reaches Calendari.ini only through a later save.
    if (grdFeed->currentRow() >= 0)
        grdFeed->removeRow(grdFeed->currentRow());
}

bool TfrmCalendari::acceptable(const Settings &s, const QString &what)
{
    const QStringList wrong = problems(s);
    if (wrong.isEmpty())
        return true;
    // The message begins with `what` and then lists each problem returned by problems() on its own
    // line.
    Msg::warning(QStringLiteral("Attenzione: %1.\n\r\n\r").arg(what) + wrong.join(u'\n'), this);
    return false;
}

bool TfrmCalendari::save()
{
    const Settings s = settings();
    if (!acceptable(s, QStringLiteral("le impostazioni dei calendari non sono state salvate")))
        return false;
    if (!Calendars::save(settingsPath(), s)) {
        Msg::error(QStringLiteral("Attenzione: il sistema non è riuscito a salvare le impostazioni dei calendari: il "
                                  "file Calendari.ini è rimasto com'era.\n\r\n\rAccertarsi di possedere i privilegi di "
                                  "scrittura nella cartella di installazione del programma."),
                   this);
        return false;
    }
    // Updating the baseline and m_loaded here stops closeEvent from asking again, even after a
    // load that failed.
    m_saved = s;
    m_loaded = true;
    Msg::information(QStringLiteral("Le impostazioni dei calendari sono state salvate."), this);
    return true;
}

void TfrmCalendari::btnSalvaClick() { save(); }

void TfrmCalendari::btnPubblicaClick()
{
    // Uses the screen's settings, not m_saved, so unsaved choices are published too.
    const Settings s = settings();
    if (!acceptable(s, QStringLiteral("i calendari non sono stati pubblicati")))
        return;
    if (s.published.isEmpty()) {
        Msg::information(QStringLiteral("Nessuna camera ha il calendario pubblicato: sceglierle nell'elenco "
                                        "\"Calendari pubblicati\"."),
                         this);
        return;
    }
    Publication p;
    {
        // The Busy guard is scoped to the publish call alone, so it ends before any message box
        // appears.
        ScreenKit::Busy busy;
        p = publish(s, registroPath(), registroExtraPath(), Clock::current());
    }
    const QString folder = QDir::toNativeSeparators(s.publishFolder());
    if (!p.ok()) {
        Msg::error(QStringLiteral("Attenzione: alcuni calendari non sono stati scritti (i precedenti sono rimasti "
                                  "com'erano).\n\r\n\r")
                       + p.errors.join(u'\n'),
                   this);
        return;
    }
    // Chooses singular or plural by p.written.size(): one file gives "1 calendario", while three
    // give "Sono stati scritti 3 calendari".
    Msg::information(
        p.written.size() == 1
            ? QStringLiteral("È stato scritto 1 calendario nella cartella %1.").arg(folder)
            : QStringLiteral("Sono stati scritti %1 calendari nella cartella %2.").arg(p.written.size()).arg(folder),
        this);
}

void TfrmCalendari::btnAggiornaClick()
{
    // A QPointer turns null if the Refresh is destroyed, so a non-null value means this screen's
    // own fetch is still running.
    if (m_refresh)
        return;
    // Two fetches at once would write the feeds' states over each other.
    if (Refresh::anyRunning()) {
        Msg::information(QStringLiteral("La lettura dei calendari delle agenzie è già in corso: l'esito comparirà "
                                        "accanto a ogni calendario alla fine."),
                         this);
        return;
    }
    const Settings s = settings();
    if (!acceptable(s, QStringLiteral("i calendari delle agenzie non sono stati letti")))
        return;
    // The dialog owns the Refresh. The timeout has to be set before start(). The button stays
    // disabled until the finished handler turns it back on.
    m_refresh = new Refresh(s, Calendars::path(), statePath(), this);
    m_refresh->setTimeout(m_timeoutMs);
    btnAggiorna->setEnabled(false);
    panInfo->setText(QStringLiteral("Lettura dei calendari delle agenzie in corso..."));
    connect(m_refresh, &Refresh::finished, this, [this] {
        // Counts the outcomes that carry an error. For example, three feeds with one error give
        // "Calendari letti: 2; non letti: 1".
        int failed = 0;
        for (const FeedOutcome &o : m_refresh->outcomes())
            failed += o.error.isEmpty() ? 0 : 1;
        const int read = int(m_refresh->outcomes().size()) - failed;
        panInfo->setText(failed ? QStringLiteral("Calendari letti: %1; non letti: %2 (il motivo nella colonna "
                                                 "Esito; resta valida l'ultima lettura riuscita).")
                                      .arg(read)
                                      .arg(failed)
                                : QStringLiteral("Calendari letti: %1.").arg(read));
        showStates();
        btnAggiorna->setEnabled(true);
        // The Refresh is deleted later, not at once, because this code runs inside its own
        // finished signal. Clearing m_refresh lets Aggiorna ora start another fetch.
        m_refresh->deleteLater();
        m_refresh = nullptr;
    });
    m_refresh->start();
}

void TfrmCalendari::closeEvent(QCloseEvent *e)
{
    // Asks only when the settings were loaded and the screen differs from m_saved. Answering no
    // closes without saving. A save that fails or is refused keeps the window open, so the edits
    // are not lost.
    if (m_loaded && settings() != m_saved
        && Msg::question(QStringLiteral("Salvare le modifiche alle impostazioni dei calendari?"), this) && !save()) {
        e->ignore();
        return;
    }
    e->accept();
}
