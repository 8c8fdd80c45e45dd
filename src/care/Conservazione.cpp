/*
 * The "Conservazione dei dati" screen loads the saved retention periods into four spin boxes,
 * counts the guest cards and bookings past them, lists the attached files past theirs, and runs
 * anonymisation or attachment deletion through Retention. Every count and action uses the periods
 * as shown on screen, not as saved. Anonymising first writes those periods, then takes a backup
 * with Backup::take, and calls Retention::anonymise only after that backup succeeds. m_attachments
 * holds the list that "Elimina allegati" deletes, so it is refilled after every action and emptied
 * whenever a count fails. Closing the screen in any way saves periods that changed.
 */
#include "care/Conservazione.h"

#include "base/RecordFile.h"
#include "care/Backup.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ScreenKit.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

// Builds one period's spin box, from 0 to `max`, with its unit (" giorni" or " anni") shown after
// the number.
QSpinBox *period(QWidget *parent, const char *name, int max, const QString &suffix)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, max);
    s->setSuffix(suffix);
    return s;
}

} // namespace

TfrmConservazione::TfrmConservazione(QWidget *parent, const QDate &today)
    : TDialog(parent, QStringLiteral(" Conservazione dei dati"), QSize(860, 600)), m_today(today),
      m_saved(Retention::readPeriods())
{
    setObjectName(QStringLiteral("frmConservazione"));
    panInfo = new QLabel(this);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    auto *hints = new ScreenKit::Hints(panInfo, this);
    // The day periods run to 3650 and the year periods to 50, and 0 is allowed for each. For the
    // attachments, 0 means deletion at departure, as their hint says.
    spnDatiIdentita = period(this, "spnDatiIdentita", 3650, QStringLiteral(" giorni"));
    hints->add(spnDatiIdentita, QStringLiteral("Dopo quanti giorni dalla partenza i dati d'identità e i recapiti non "
                                               "servono più: la schedina è comunicata e la ricevuta conservata."));
    spnDatiFiscali = period(this, "spnDatiFiscali", 50, QStringLiteral(" anni"));
    hints->add(spnDatiFiscali, QStringLiteral("Conti, fatture e dichiarazioni dell'imposta di soggiorno: i nomi e i "
                                              "dati fiscali che servono loro restano per questo periodo."));
    spnRicevute = period(this, "spnRicevute", 50, QStringLiteral(" anni"));
    hints->add(spnRicevute, QStringLiteral("Le ricevute del portale Alloggiati Web."));
    spnAllegati = period(this, "spnAllegati", 3650, QStringLiteral(" giorni"));
    hints->add(spnAllegati, QStringLiteral("Le copie dei documenti allegate alle schede: dopo quanti giorni dalla "
                                           "partenza eliminarle (0: alla partenza)."));
    lblConteggio = new QLabel(this);
    lblConteggio->setObjectName(QStringLiteral("lblConteggio"));
    lblConteggio->setWordWrap(true);
    lstAllegati = new QTreeWidget(this);
    lstAllegati->setObjectName(QStringLiteral("lstAllegati"));
    lstAllegati->setRootIsDecorated(false);
    lstAllegati->setHeaderLabels(
        {QStringLiteral("Scheda"), QStringLiteral("Cliente"), QStringLiteral("Descrizione"), QStringLiteral("File")});
    lstAllegati->setColumnWidth(0, 60);
    lstAllegati->setColumnWidth(1, 200);
    lstAllegati->setColumnWidth(2, 250);
    lstAllegati->header()->setStretchLastSection(true);
    btnAggiorna =
        ScreenKit::textButton(this, "btnAggiorna", QStringLiteral("Aggiorna"),
                              QStringLiteral("Conta di nuovo le schede e gli allegati oltre i periodi."), hints);
    btnAnonimizza =
        ScreenKit::textButton(this, "btnAnonimizza", QStringLiteral("Anonimizza"),
                              QStringLiteral("Cancella i dati d'identità e i recapiti delle schede oltre il periodo, "
                                             "dopo una copia di sicurezza."),
                              hints);
    btnEliminaAllegati = ScreenKit::textButton(this, "btnEliminaAllegati", QStringLiteral("Elimina allegati"),
                                               QStringLiteral("Elimina i file allegati elencati."), hints);
    btnChiudi = ScreenKit::textButton(this, "btnChiudi", QStringLiteral("Chiudi"),
                                      QStringLiteral("Salva i periodi e chiude."), hints);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Dati d'identità e recapiti dei clienti:"), spnDatiIdentita);
    form->addRow(QStringLiteral("Dati fiscali (conti, fatture, imposta):"), spnDatiFiscali);
    form->addRow(QStringLiteral("Ricevute Alloggiati Web:"), spnRicevute);
    form->addRow(QStringLiteral("Copie dei documenti allegate:"), spnAllegati);
    form->addRow(lblConteggio);
    ScreenKit::arrangeDialog(this, panInfo, form, {lstAllegati}, {btnAggiorna, btnAnonimizza, btnEliminaAllegati},
                             btnChiudi);
    // The boxes start from the saved periods, so shown() equals m_saved until the operator edits
    // one, and closing an untouched screen writes nothing.
    spnDatiIdentita->setValue(m_saved.identityDays);
    spnDatiFiscali->setValue(m_saved.fiscalYears);
    spnRicevute->setValue(m_saved.receiptYears);
    spnAllegati->setValue(m_saved.attachmentDays);
    connect(btnAggiorna, &QPushButton::clicked, this, &TfrmConservazione::btnAggiornaClick);
    connect(btnAnonimizza, &QPushButton::clicked, this, &TfrmConservazione::btnAnonimizzaClick);
    connect(btnEliminaAllegati, &QPushButton::clicked, this, &TfrmConservazione::btnEliminaAllegatiClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmConservazione::btnChiudiClick);
    // Fills the counts and the list only after the boxes hold the saved periods. Before the
    // setValue calls every box is still 0, and the counts would be made with zero periods.
    btnAggiornaClick();
}

Retention::Periods TfrmConservazione::shown() const
{
    // The braces fill Retention::Periods in its members' order, so they must follow the order the
    // constructor reads back: identity days, fiscal years, receipt years, attachment days.
    return {spnDatiIdentita->value(), spnDatiFiscali->value(), spnRicevute->value(), spnAllegati->value()};
}

bool TfrmConservazione::savePeriods()
{
    // Periods that did not change are not written, so an untouched screen never rewrites the
    // periods' file.
    if (shown() == m_saved)
        return true;
    QString why;
    // On failure the reason is shown and m_saved stays as it was, so the next save tries again.
    // Anonimizza stops on this false.
    if (!Retention::writePeriods(shown(), &why)) {
        Msg::error(QStringLiteral("I periodi di conservazione non si possono salvare (%1).").arg(why), this);
        return false;
    }
    // Recording what was written makes the next comparison see no change.
    m_saved = shown();
    return true;
}

void TfrmConservazione::btnAggiornaClick()
{
    // The list is cleared first, so a failed count leaves it empty rather than showing the
    // previous results.
    lstAllegati->clear();
    try {
        ScreenKit::Busy busy;
        // Counts with the periods on screen, saved or not, so the operator sees the effect of a
        // change before committing it. For example, a plan with 3 guests and 2 bookings gives
        // "Oltre il periodo: 3 schede di clienti e 2 prenotazioni ...".
        const Retention::Plan plan = Retention::plan(shown(), m_today);
        m_attachments = Retention::oldAttachments(shown(), m_today);
        QString text = QStringLiteral("Oltre il periodo: %1 schede di clienti e %2 prenotazioni con dati d'identità "
                                      "o recapiti.")
                           .arg(plan.guests.size())
                           .arg(plan.bookings.size());
        // Guests with no dated stay or bill line cannot be measured against a period. They are
        // only reported and are left as they are.
        if (plan.undatedGuests > 0)
            text += QStringLiteral(" %1 schede di clienti non hanno soggiorni né righe del conto datate: restano "
                                   "come sono.")
                        .arg(plan.undatedGuests);
        lblConteggio->setText(text);
    } catch (const ArchiveError &e) {
        // An archive that cannot be read leaves no attachments listed, so "Elimina allegati" then
        // answers that there are none instead of deleting from an old list.
        m_attachments.clear();
        lblConteggio->setText(Msg::accessText(e));
    }
    // This loop is outside the try, so after a failure it adds nothing, because m_attachments was
    // just emptied.
    for (const Retention::Attachment &a : m_attachments) {
        auto *item = new QTreeWidgetItem(lstAllegati);
        item->setText(0, QString::number(a.card));
        item->setText(1, a.guest);
        item->setText(2, a.description);
        item->setText(3, a.file);
    }
}

void TfrmConservazione::btnAnonimizzaClick()
{
    // The periods are stored before anything is erased, so what is removed always matches the
    // periods on disk. If they cannot be saved, nothing else happens.
    if (!savePeriods())
        return;
    Retention::Plan plan;
    try {
        // The plan is made again rather than taken from the label, so the counts in the question
        // are those of this moment.
        plan = Retention::plan(shown(), m_today);
    } catch (const ArchiveError &e) {
        Msg::error(Msg::accessText(e), this);
        return;
    }
    if (plan.guests.isEmpty() && plan.bookings.isEmpty()) {
        Msg::information(QStringLiteral("Nessuna scheda ha dati d'identità o recapiti oltre il periodo."), this);
        return;
    }
    const Backup::Settings settings = Backup::readSettings();
    // A backup folder must be set. A blank or spaces-only folder stops here, before any question
    // is asked.
    if (settings.folder.trimmed().isEmpty()) {
        Msg::warning(QStringLiteral("Prima di anonimizzare si fa una copia di sicurezza: scegliere la cartella delle "
                                    "copie in \"Copia di sicurezza\" nel menu principale."),
                     this);
        return;
    }
    if (!Msg::question(QStringLiteral("Cancellare i dati d'identità e i recapiti di %1 schede di clienti e %2 "
                                      "prenotazioni? I nomi restano dove servono a fatture o dichiarazioni non "
                                      "ancora scadute.\n\r\n\rPrima viene fatta una copia di sicurezza.")
                           .arg(plan.guests.size())
                           .arg(plan.bookings.size()),
                       this))
        return;
    const QDateTime now = Clock::current();
    Retention::Outcome done;
    {
        ScreenKit::Busy busy;
        // The backup comes first, inside the same busy spell. If it fails, the function returns
        // before anonymise runs, and the operator is told that nothing was erased.
        const Backup::Outcome copy = Backup::take(settings.folder, now, settings.keep);
        if (!copy.ok) {
            Msg::error(copy.message + QStringLiteral("\nNessun dato è stato cancellato."), this);
            return;
        }
        try {
            // shown() still equals the periods savePeriods() just wrote.
            done = Retention::anonymise(shown(), m_today);
        } catch (const ArchiveError &e) {
            Msg::error(Msg::accessText(e), this);
            // After an archive error the counts and list are refilled, so the screen shows what is
            // still past the period.
            btnAggiornaClick();
            return;
        }
    }
    QString text =
        QStringLiteral("Anonimizzate %1 schede di clienti e %2 prenotazioni.").arg(done.guests).arg(done.bookings);
    // Cards changed meanwhile by another workstation are reported apart; the message tells the
    // operator they remain for the next run.
    if (done.changedElsewhere > 0)
        text += QStringLiteral(" %1 schede, modificate nel frattempo da un'altra postazione, restano per la prossima "
                               "volta.")
                    .arg(done.changedElsewhere);
    Msg::information(text, this);
    btnAggiornaClick();
}

void TfrmConservazione::btnEliminaAllegatiClick()
{
    // Deletes exactly the files last listed, not the result of a fresh search. The list is
    // refreshed after every action, so it is the one on screen.
    if (m_attachments.isEmpty()) {
        Msg::information(QStringLiteral("Nessun allegato oltre il periodo."), this);
        return;
    }
    if (!Msg::question(QStringLiteral("Eliminare i %1 file allegati elencati? I file vengono cancellati e tolti "
                                      "dalle schede.")
                           .arg(m_attachments.size()),
                       this))
        return;
    QStringList failed;
    try {
        // deleteAttachments returns the files it could not remove. An archive error stops the
        // whole step instead.
        failed = Retention::deleteAttachments(m_attachments);
    } catch (const ArchiveError &e) {
        Msg::error(Msg::accessText(e), this);
        btnAggiornaClick();
        return;
    }
    // Success reports the number listed; for example, 4 listed and none failed gives "Allegati
    // eliminati: 4.".
    if (failed.isEmpty())
        Msg::information(QStringLiteral("Allegati eliminati: %1.").arg(m_attachments.size()), this);
    else
        Msg::warning(QStringLiteral("Non è stato possibile eliminare: %1.").arg(failed.join(QStringLiteral(", "))),
                     this);
    // The refresh drops the deleted files, so a second click cannot act on them again.
    btnAggiornaClick();
}

void TfrmConservazione::btnChiudiClick()
{
    // A save failure has already been shown by savePeriods(), and the screen closes all the same.
    savePeriods();
    accept();
}

void TfrmConservazione::reject()
{
    // Escape and the window's close button come through reject(), so they save the periods just as
    // "Chiudi" does.
    savePeriods();
    TDialog::reject();
}
