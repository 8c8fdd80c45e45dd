/*
 * The "Copia di sicurezza" screen edits the backup settings (folder, automatic moment, how many
 * backups to keep) and lists the backups found in the folder. It takes, verifies or restores one
 * through Backup::take, Backup::verify and Backup::restore. m_settings mirrors the settings file
 * as last read or written, and shown() lays the screen's choices over it. saveSettings() writes
 * only when the folder, moment or count differ, and keeps the file's own date of the last backup.
 * Taking a backup saves the choices first, then records the time. A restore re-reads the settings
 * afterwards.
 */
#include "care/CopiaSicurezza.h"

#include "platform/Clock.h"
#include "platform/FileDialog.h"
#include "platform/Messages.h"
#include "platform/ScreenKit.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace {

using Automatic = Backup::Settings::Automatic;

// Combo entry i ("No", first start, exit) stands for kMoments[i], so the combo's items and this
// array must keep the same order.
const Automatic kMoments[] = {Automatic::Off, Automatic::AtFirstStart, Automatic::AtExit};

QString lastText(const QDateTime &last)
{
    // An invalid date means no backup has been recorded; otherwise the date is shown as
    // day/month/year and hour:minute.
    return last.isValid() ? QStringLiteral("Ultima copia: %1.").arg(last.toString(QStringLiteral("dd/MM/yyyy HH:mm")))
                          : QStringLiteral("Nessuna copia fatta finora.");
}

} // namespace

TfrmCopiaSicurezza::TfrmCopiaSicurezza(QWidget *parent)
    : TDialog(parent, QStringLiteral(" Copia di sicurezza"), QSize(760, 520)), m_settings(Backup::readSettings())
{
    setObjectName(QStringLiteral("frmCopiaSicurezza"));
    panInfo = new QLabel(this);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    auto *hints = new ScreenKit::Hints(panInfo, this);
    auto *intro = new QLabel(QStringLiteral("Una copia di sicurezza è un file ZIP con tutti i dati del programma "
                                            "(archivi, impostazioni, allegati, cartelle dei clienti, fatture, "
                                            "ricevute). Conservarla su un altro disco, una chiavetta USB o una "
                                            "cartella di rete."),
                             this);
    intro->setObjectName(QStringLiteral("lblIstruzioni"));
    intro->setWordWrap(true);
    txtCartella = new QLineEdit(this);
    txtCartella->setObjectName(QStringLiteral("txtCartella"));
    hints->add(txtCartella, QStringLiteral("La cartella in cui scrivere le copie, fuori dalla cartella del "
                                           "programma."));
    btnSfoglia = ScreenKit::textButton(this, "btnSfoglia", QStringLiteral("Sfoglia..."),
                                       QStringLiteral("Sceglie la cartella delle copie."), hints);
    cboAutomatica = new QComboBox(this);
    cboAutomatica->setObjectName(QStringLiteral("cboAutomatica"));
    cboAutomatica->addItems({QStringLiteral("No"), QStringLiteral("Al primo avvio del giorno"),
                             QStringLiteral("All'uscita dal programma")});
    hints->add(cboAutomatica, QStringLiteral("Una copia automatica al giorno, al primo avvio o all'uscita."));
    spnConserva = new QSpinBox(this);
    spnConserva->setObjectName(QStringLiteral("spnConserva"));
    // The count runs from 1 to 999. A stored value outside that range is clamped into it by
    // QSpinBox when setValue below applies it.
    spnConserva->setRange(1, 999);
    hints->add(spnConserva, QStringLiteral("Quante copie tenere nella cartella: le più vecchie vengono eliminate."));
    lblUltima = new QLabel(this);
    lblUltima->setObjectName(QStringLiteral("lblUltima"));
    lstCopie = new QListWidget(this);
    lstCopie->setObjectName(QStringLiteral("lstCopie"));
    hints->add(lstCopie, QStringLiteral("Le copie nella cartella, dalla più recente."));
    btnCopia = ScreenKit::textButton(this, "btnCopia", QStringLiteral("Copia di sicurezza"),
                                     QStringLiteral("Scrive ora una copia di tutti i dati nella cartella."), hints);
    btnVerifica = ScreenKit::textButton(this, "btnVerifica", QStringLiteral("Verifica"),
                                        QStringLiteral("Rilegge la copia selezionata e controlla ogni file."), hints);
    btnRipristina =
        ScreenKit::textButton(this, "btnRipristina", QStringLiteral("Ripristina"),
                              QStringLiteral("Rimette i dati della copia selezionata al posto di quelli attuali, "
                                             "che vengono prima messi da parte."),
                              hints);
    btnChiudi = ScreenKit::textButton(this, "btnChiudi", QStringLiteral("Chiudi"),
                                      QStringLiteral("Salva le impostazioni e chiude."), hints);

    auto *choices = new QGridLayout;
    choices->addWidget(intro, 0, 0, 1, 3);
    choices->addWidget(new QLabel(QStringLiteral("Cartella delle copie:"), this), 1, 0);
    choices->addWidget(txtCartella, 1, 1);
    choices->addWidget(btnSfoglia, 1, 2);
    choices->addWidget(new QLabel(QStringLiteral("Copia automatica:"), this), 2, 0);
    choices->addWidget(cboAutomatica, 2, 1, 1, 2);
    choices->addWidget(new QLabel(QStringLiteral("Copie da conservare:"), this), 3, 0);
    choices->addWidget(spnConserva, 3, 1, Qt::AlignLeft);
    choices->addWidget(lblUltima, 4, 0, 1, 3);
    ScreenKit::arrangeDialog(this, panInfo, choices, {lstCopie}, {btnCopia, btnVerifica, btnRipristina}, btnChiudi);

    txtCartella->setText(m_settings.folder);
    // The combo's index is the stored moment's position in kMoments; for example, AtExit gives 2.
    cboAutomatica->setCurrentIndex(
        int(std::find(std::begin(kMoments), std::end(kMoments), m_settings.automatic) - std::begin(kMoments)));
    spnConserva->setValue(m_settings.keep);
    connect(btnSfoglia, &QPushButton::clicked, this, &TfrmCopiaSicurezza::btnSfogliaClick);
    connect(btnCopia, &QPushButton::clicked, this, &TfrmCopiaSicurezza::btnCopiaClick);
    connect(btnVerifica, &QPushButton::clicked, this, &TfrmCopiaSicurezza::btnVerificaClick);
    connect(btnRipristina, &QPushButton::clicked, this, &TfrmCopiaSicurezza::btnRipristinaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmCopiaSicurezza::btnChiudiClick);
    // Finishing an edit of the folder refreshes the list without saving the settings.
    connect(txtCartella, &QLineEdit::editingFinished, this, &TfrmCopiaSicurezza::refill);
    refill();
}

Backup::Settings TfrmCopiaSicurezza::shown() const
{
    // Starting from m_settings carries over `last`, which the screen does not edit.
    Backup::Settings s = m_settings;
    s.folder = txtCartella->text().trimmed();
    // qBound turns "no selection" (-1) into 0, which is Off, and never indexes past the three
    // moments.
    s.automatic = kMoments[qBound(0, cboAutomatica->currentIndex(), 2)];
    s.keep = spnConserva->value();
    return s;
}

void TfrmCopiaSicurezza::refill()
{
    // The date comes from m_settings, so it changes only after a save, a backup or a restore
    // reloads it.
    lblUltima->setText(lastText(m_settings.last));
    lstCopie->clear();
    const QString folder = txtCartella->text().trimmed();
    // A blank folder lists nothing. listIn gives the newest first, so selecting row 0 makes
    // Verifica and Ripristina act on the newest backup by default.
    if (!folder.isEmpty())
        lstCopie->addItems(Backup::listIn(folder));
    if (lstCopie->count() > 0)
        lstCopie->setCurrentRow(0);
}

bool TfrmCopiaSicurezza::saveSettings()
{
    const Backup::Settings s = shown();
    // `last` is not compared: a different date alone is no reason to write the file.
    if (s.folder == m_settings.folder && s.automatic == m_settings.automatic && s.keep == m_settings.keep)
        return true;
    // The date of the last backup is the file's own: another workstation may have taken one.
    Backup::Settings next = s;
    next.last = Backup::readSettings().last;
    QString why;
    // On failure m_settings keeps the old values, so the next save tries again, and btnCopiaClick
    // stops.
    if (!Backup::writeSettings(next, &why)) {
        Msg::error(QStringLiteral("Le impostazioni delle copie non si possono salvare (%1).").arg(why), this);
        return false;
    }
    m_settings = next;
    return true;
}

void TfrmCopiaSicurezza::btnSfogliaClick()
{
    const QString chosen = FileDialog::getExistingDirectory(this, QStringLiteral("Cartella delle copie di sicurezza"),
                                                            txtCartella->text());
    // A cancelled dialog returns an empty path and leaves the field as it was.
    if (chosen.isEmpty())
        return;
    txtCartella->setText(QDir::toNativeSeparators(chosen));
    refill();
}

void TfrmCopiaSicurezza::btnCopiaClick()
{
    // The choices are written before the backup. If they cannot be written, no backup is taken.
    if (!saveSettings())
        return;
    const Backup::Settings s = shown();
    // The blank-folder check comes after the save, so a blank folder can still be stored before
    // the operator is told to choose one.
    if (s.folder.isEmpty()) {
        Msg::warning(QStringLiteral("Scegliere prima la cartella delle copie di sicurezza."), this);
        return;
    }
    const QDateTime now = Clock::current();
    Backup::Outcome o;
    {
        ScreenKit::Busy busy;
        // take also rotates the folder down to s.keep backups.
        o = Backup::take(s.folder, now, s.keep);
    }
    if (!o.ok) {
        Msg::error(o.message, this);
        return;
    }
    // The file is read again before `last` is set, so anything written there since this screen
    // loaded it is kept and only the date changes.
    m_settings = Backup::readSettings();
    m_settings.last = now;
    QString why;
    // The backup is already written and checked, so failing to record its time is only a warning.
    if (!Backup::writeSettings(m_settings, &why))
        Msg::warning(QStringLiteral("La data dell'ultima copia non si può registrare (%1).").arg(why), this);
    refill();
    QString text = o.message;
    // The rotation's removals are appended; for example, two older files removed add "Copie più
    // vecchie eliminate: 2.".
    if (!o.removed.isEmpty())
        text += QStringLiteral("\nCopie più vecchie eliminate: %1.").arg(o.removed.size());
    Msg::information(text, this);
}

QString TfrmCopiaSicurezza::chosenBackup(const QString &caption)
{
    // A selected entry is a file name inside the folder typed on screen. Without a selection the
    // operator picks any ZIP file, and cancelling returns an empty path that the callers treat as
    // "do nothing".
    if (QListWidgetItem *item = lstCopie->currentItem())
        return QDir(txtCartella->text().trimmed()).filePath(item->text());
    return FileDialog::getOpenFileName(this, caption, txtCartella->text().trimmed(),
                                       QStringLiteral("Copie di sicurezza (*.zip)"));
}

void TfrmCopiaSicurezza::btnVerificaClick()
{
    const QString file = chosenBackup(QStringLiteral("Copia di sicurezza da verificare"));
    if (file.isEmpty())
        return;
    Backup::Outcome o;
    {
        ScreenKit::Busy busy;
        o = Backup::verify(file);
    }
    // The outcome's message is already the Italian text; ok only chooses between information and
    // error.
    if (o.ok)
        Msg::information(o.message, this);
    else
        Msg::error(o.message, this);
}

void TfrmCopiaSicurezza::btnRipristinaClick()
{
    const QString file = chosenBackup(QStringLiteral("Copia di sicurezza da ripristinare"));
    if (file.isEmpty())
        return;
    // The question names the backup's file and the folder where the current state is set aside.
    if (!Msg::question(QStringLiteral("Ripristinare la copia %1?\n\nI dati attuali verranno sostituiti da quelli "
                                      "della copia; prima vengono messi da parte in una copia nella cartella "
                                      "\"%2\" del programma. Sulle altre postazioni il programma deve essere "
                                      "chiuso.")
                           .arg(QFileInfo(file).fileName(), QLatin1String(Backup::SetAsideFolder)),
                       this))
        return;
    Backup::Outcome o;
    {
        ScreenKit::Busy busy;
        o = Backup::restore(file, Clock::current());
    }
    // The settings are re-read whether the restore worked or not, since a restore may replace the
    // folder's files. The list and the last date then show what the settings file now holds.
    m_settings = Backup::readSettings();
    refill();
    if (!o.ok) {
        Msg::error(o.message, this);
        return;
    }
    // The restored data is on disk, but the running program may still hold the old state, so the
    // operator is asked to reopen it.
    Msg::information(o.message
                         + QStringLiteral("\nChiudere e riaprire il programma prima di continuare a "
                                          "lavorare."),
                     this);
}

// Settings that cannot be written are told, and the screen closes all the same.
void TfrmCopiaSicurezza::btnChiudiClick()
{
    saveSettings();
    accept();
}

// Escape and the window's close button come through reject(), so they also save the settings.
void TfrmCopiaSicurezza::reject()
{
    saveSettings();
    TDialog::reject();
}
