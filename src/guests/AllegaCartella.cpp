/*
 * A modal dialog that edits the three attachment slots of a guest card, each a file name and a
 * description. edit() loads the current names through setFiles and returns the slots only when
 * Applica accepts the dialog. Sfoglia... checks the chosen file's bare name, puts it in the slot
 * and copies the file into the attachments folder or onto the server through Allegati. If
 * preparing the folder or copying fails, the slot gets its old name back. Apri resolves a slot's
 * name to a path to open, and the delete icon only empties the name.
 */
#include "guests/AllegaCartella.h"

#include "base/Text.h"
#include "guests/Allegati.h"
#include "platform/FileDialog.h"
#include "platform/Messages.h"
#include "platform/OpenURL.h"
#include "platform/ScreenKit.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Passed to openModal as the dialog's marker. btnApplicaClick stores the slots only while memory()
// still returns it.
const QString kMarker = QStringLiteral("clienti");

// Shown when the chosen name fails isBareName or fitsRecord, before the slot or the folder is
// touched.
const QString kNotKept =
    QStringLiteral("Attenzione: il nome del file scelto non può essere conservato nella scheda del cliente.\n\r\n\r"
                   "Il nome non deve contenere barre, deve essere scritto con le lettere e i simboli dell'alfabeto "
                   "occidentale e non deve superare i 250 caratteri: rinominare il file e riprovare.");

const QString kNotCopied = QStringLiteral(
    "Attenzione: non è stato possibile copiare il file nella cartella dei documenti allegati.\n\r\n\r"
    "Accertarsi che il file scelto esista ancora e di possedere i privilegi di scrittura nella cartella di "
    "installazione del programma.");

const QString kNotOpened = QStringLiteral(
    "Attenzione: il nome del file allegato non indica un file della cartella dei documenti allegati e il "
    "file non verrà aperto.\n\r\n\rScegliere di nuovo il file con il pulsante Sfoglia...");

} // namespace

TfrmAllegaCartella::TfrmAllegaCartella(QWidget *parent)
    : TDialog(parent, QStringLiteral(" Allega file"), QSize(700, 420))
{
    setObjectName(QStringLiteral("frmAllegaCartella"));
    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    const QString ordinal[] = {QStringLiteral("1°"), QStringLiteral("2°"), QStringLiteral("3°")};
    for (int k = 0; k < 3; ++k) {
        // Two-digit suffix "01".."03" for the object names, so they match the
        // txtFile01…imgCancella03 members.
        const QString n = QStringLiteral("%1").arg(k + 1, 2, 10, QLatin1Char('0'));
        auto *file = new QLineEdit(this);
        file->setObjectName(QStringLiteral("txtFile") + n);
        file->setReadOnly(true);
        // Same bound that fitsRecord checks, so a name typed into the field and a chosen name
        // share one limit.
        file->setMaxLength(Allegati::NameCapacity);
        auto *desc = new QLineEdit(this);
        desc->setObjectName(QStringLiteral("txtDesc") + n);
        desc->setMaxLength(Allegati::NameCapacity);
        QToolButton *cancella =
            ScreenKit::picture(this, QStringLiteral("imgCancella") + n, QStringLiteral("elimina"), QString(), 20);
        cancella->setToolTip(QStringLiteral("Libera lo spazio del file allegato."));
        auto *sfoglia = new QPushButton(QStringLiteral("Sfoglia..."), this);
        sfoglia->setObjectName(QStringLiteral("btnSfoglia") + n);
        auto *apri = new QPushButton(QStringLiteral("Apri"), this);
        apri->setObjectName(QStringLiteral("btnApri") + n);
        // Enabled by the textChanged connection below, which also fires when setFiles fills the
        // field.
        apri->setEnabled(false);

        // Each slot takes three grid rows: the name, the description and a 14-pixel spacer. For
        // example, k = 1 uses rows 3, 4 and 5.
        const int row = 3 * k;
        grid->addWidget(new QLabel(QStringLiteral("Nome %1 file allegato:").arg(ordinal[k]), this), row, 0);
        grid->addWidget(file, row, 1);
        grid->addWidget(cancella, row, 2);
        grid->addWidget(sfoglia, row, 3);
        grid->addWidget(apri, row, 4);
        grid->addWidget(new QLabel(QStringLiteral("Descrizione %1 file allegato:").arg(ordinal[k]), this), row + 1, 0);
        grid->addWidget(desc, row + 1, 1, 1, 4);
        grid->setRowMinimumHeight(row + 2, 14);

        connect(file, &QLineEdit::textChanged, apri, [apri](const QString &t) { apri->setEnabled(!Text::isBlank(t)); });
        // k is captured by value, so each button acts on its own slot.
        connect(sfoglia, &QPushButton::clicked, this, [this, k] { btnSfogliaClick(k); });
        connect(apri, &QPushButton::clicked, this, [this, k] { btnApriClick(k); });
        connect(cancella, &QToolButton::clicked, this, [this, k] { imgCancellaClick(k); });
        // The handlers index these arrays. The numbered members point to the same widgets.
        m_file[k] = file;
        m_desc[k] = desc;
        m_apri[k] = apri;
        (k == 0 ? txtFile01 : k == 1 ? txtFile02 : txtFile03) = file;
        (k == 0 ? txtDesc01 : k == 1 ? txtDesc02 : txtDesc03) = desc;
        (k == 0 ? btnSfoglia01 : k == 1 ? btnSfoglia02 : btnSfoglia03) = sfoglia;
        (k == 0 ? btnApri01 : k == 1 ? btnApri02 : btnApri03) = apri;
        (k == 0 ? imgCancella01 : k == 1 ? imgCancella02 : imgCancella03) = cancella;
    }
    btnApplica = new QPushButton(QStringLiteral("Applica e chiudi"), this);
    btnApplica->setObjectName(QStringLiteral("btnApplica"));
    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    connect(btnApplica, &QPushButton::clicked, this, &TfrmAllegaCartella::btnApplicaClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    // Enter goes from field to field: a default button would take it, and "Sfoglia..." pressed by
    // Enter in a description would replace the first slot's file.
    for (QPushButton *b : findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    new ScreenKit::EnterChain({txtFile01, txtDesc01, txtFile02, txtDesc02, txtFile03, txtDesc03}, this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnApplica);
    buttons->addWidget(btnAnnulla);
    auto *l = new QVBoxLayout(this);
    l->addLayout(grid);
    l->addStretch();
    l->addLayout(buttons);
}

// applied is captured by reference and filled only if accepted fires while edit is still running.
// Rejecting or closing the dialog returns nothing.
std::optional<AttachedFiles> TfrmAllegaCartella::edit(QWidget *owner, const AttachedFiles &current)
{
    std::optional<AttachedFiles> applied;
    openModal<TfrmAllegaCartella>(owner, kMarker, [&](TfrmAllegaCartella *d) {
        d->setFiles(current);
        connect(d, &QDialog::accepted, d, [&applied, d] { applied = d->m_applied; });
    });
    return applied;
}

void TfrmAllegaCartella::setFiles(const AttachedFiles &files)
{
    for (int k = 0; k < 3; ++k) {
        // Stored names are trimmed, so padding from the card's fixed-width fields does not reach
        // the dialog.
        m_file[k]->setText(Text::trimmed(files.names[k]));
        m_desc[k]->setText(Text::trimmed(files.descriptions[k]));
    }
}

AttachedFiles TfrmAllegaCartella::files() const
{
    AttachedFiles f;
    for (int k = 0; k < 3; ++k) {
        f.names[k] = Text::trimmed(m_file[k]->text());
        f.descriptions[k] = Text::trimmed(m_desc[k]->text());
    }
    return f;
}

void TfrmAllegaCartella::btnSfogliaClick(int k)
{
    const QString chosen = FileDialog::getOpenFileName(this, QStringLiteral("Selezionare il file da allegare:"),
                                                       QString(), QStringLiteral("Tutti i file (*)"));
    if (chosen.isEmpty())
        return;
    // Only the file name is kept: the card finds the file again in the attachments folder, never
    // at the chosen path.
    const QString name = QFileInfo(chosen).fileName();
    // The card must find the file again by the name it keeps.
    if (!Allegati::isBareName(name) || !Allegati::fitsRecord(name)) {
        Msg::warning(kNotKept, this);
        return;
    }
    // The new name is shown before the folder is prepared and the file copied, and it is put back
    // to previous on either failure.
    const QString previous = m_file[k]->text();
    m_file[k]->setText(name);
    if (!Allegati::prepare()) {
        m_file[k]->setText(previous);
        Msg::warning(kNotCopied, this);
        return;
    }
    // The folder's own file chosen again is already attached: copying it over itself would lose it.
    if (Allegati::isFolderFile(chosen, name))
        return;
    // If the operator declines to overwrite, the slot keeps the new name and the file already in
    // the folder under that name.
    if (Allegati::exists(name)
        && !Msg::question(QStringLiteral("Attenzione: nella cartella dei documenti allegati è presente un file con "
                                         "lo stesso nome.\n\r\n\rSi vuole sovrascrivere il file esistente?"),
                          this))
        return;
    // Copy::AlreadyThere is not a failure here: the name stays.
    if (Allegati::copyIn(chosen, name) == Allegati::Copy::Failed) {
        m_file[k]->setText(previous);
        Msg::warning(kNotCopied, this);
    }
}

void TfrmAllegaCartella::btnApriClick(int k)
{
    // Names can come from the card itself, so they are checked again before anything is opened.
    const QString name = Text::trimmed(m_file[k]->text());
    if (!Allegati::isBareName(name)) {
        Msg::warning(kNotOpened, this);
        return;
    }
    QString why;
    // Gives an empty path with the reason in why. With a server, the path is a temporary local
    // copy.
    const QString path = Allegati::openable(name, &why);
    if (path.isEmpty()) {
        Msg::warning(QStringLiteral("Attenzione: il file allegato %1 non si può aprire (%2).").arg(name, why), this);
        return;
    }
    // Quoted so that a path with spaces reaches the opener as one argument.
    TMisc::Open(u'"' + path + u'"');
}

// Only the slot's name is emptied. The file stays in the attachments folder.
void TfrmAllegaCartella::imgCancellaClick(int k) { m_file[k]->clear(); }

void TfrmAllegaCartella::btnApplicaClick()
{
    if (memory() != kMarker)
        return;
    // The trimmed slots are kept for edit() to return once accepted fires.
    m_applied = files();
    accept();
}
