/*
 * Price list screen. Each show made by the program reloads the list and the VAT map. The operator
 * adds, edits and deletes lines through modal dialogs, and leaving the screen writes both files
 * back. Each item's VAT lives in m_vat, keyed by BillVat::key of its name, and is set along with
 * every add or edit. Saving happens only in closeEvent, so cmdApplicaClick just closes; a failed
 * save keeps the screen open once before it lets the operator out.
 */
#include "billing/Prodotti.h"

#include "base/SettingsFile.h"
#include "billing/Aggiungi_Voce.h"
#include "billing/Modifica_Voce.h"
#include "billing/PriceList.h"
#include "billing/VatCombo.h"
#include "output/ListReport.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/ScreenKit.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kEmpty = QStringLiteral("Attenzione: l'elenco non contiene nessuna voce.");
const QString kTitle = QStringLiteral("Tariffario prodotti e servizi");
} // namespace

namespace {
using P = TfrmProdotti;
// ScreenKit::commands reads each row to create one toolbar button and connect it to its click
// handler.
const ScreenKit::Command<P> kCommands[] = {
    // clang-format off
    {&P::cmdAggiungi, "cmdAggiungi", "aggiungi", "Aggiungi voce", "Aggiungi una voce all'elenco.", &P::cmdAggiungiClick},
    {&P::cmdModifica, "cmdModifica", "modifica", "Modifica voce", "Modifica la voce selezionata.", &P::cmdModificaClick},
    {&P::cmdElimina, "cmdElimina", "elimina", "Elimina voce", "Elimina la voce selezionata.", &P::cmdEliminaClick},
    {&P::cmdStampa, "cmdStampa", "stampa", "Stampa elenco", "Stampa l'elenco delle voci.", &P::cmdStampaClick},
    {&P::btnGuida, "btnGuida", "guida", "Guida", "Visualizza la guida in linea.", &P::btnGuidaClick},
    {&P::cmdApplica, "cmdApplica", "applica", "Applica e chiudi", "Salva le voci in elenco e chiudi questa schermata.",
     &P::cmdApplicaClick},
    // clang-format on
};
} // namespace

TfrmProdotti::TfrmProdotti() : TAppScreen(QStringLiteral(" Lunaresca - Tariffario prodotti e servizi"), true)
{
    setObjectName(QStringLiteral("frmProdotti"));
    resize(1024, 720);

    panInfo = new QLabel(QStringLiteral("Pronto per aggiungere una nuova voce..."), this);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    m_hints = new ScreenKit::Hints(panInfo, this);

    ScreenKit::commands<TfrmProdotti>(this, this, m_hints, kCommands, 32);

    lstRecords = new QListWidget(this);
    lstRecords->setObjectName(QStringLiteral("lstRecords"));
    // A monospaced font keeps the fixed-width name and price columns of each line aligned.
    QFont mono(QStringLiteral("Courier New"), 18);
    mono.setStyleHint(QFont::Monospace);
    lstRecords->setFont(mono);
    lstRecords->setProperty("look", QStringLiteral("items"));
    lstRecords->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lstRecords->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto *bar = new QHBoxLayout;
    for (QToolButton *b : {cmdAggiungi, cmdModifica, cmdElimina, cmdStampa, btnGuida})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(cmdApplica);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(panInfo);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 6, 10, 10);
    body->addLayout(bar);
    body->addWidget(lstRecords, 1);
    v->addLayout(body, 1);
    m_hints->blank(this);
}

QStringList TfrmProdotti::items() const
{
    QStringList out;
    for (int i = 0; i < lstRecords->count(); ++i)
        out << lstRecords->item(i)->text();
    return out;
}

void TfrmProdotti::appendItem(const QString &line)
{
    auto *item = new QListWidgetItem(line, lstRecords);
    // Each row is given a fixed height of one text line plus 2 pixels.
    item->setSizeHint(QSize(900, QFontMetrics(lstRecords->font()).height() + 2));
}

void TfrmProdotti::replaceSelected(const QString &line)
{
    if (QListWidgetItem *item = selectedItem())
        item->setText(line);
}

QListWidgetItem *TfrmProdotti::selectedItem() const
{
    const QList<QListWidgetItem *> s = lstRecords->selectedItems();
    // With several items selected, the first one is used; nullptr when none is selected.
    return s.isEmpty() ? nullptr : s.first();
}

void TfrmProdotti::fill(const QStringList &lines)
{
    lstRecords->clear();
    for (const QString &line : lines)
        appendItem(line);
}

void TfrmProdotti::showEvent(QShowEvent *e)
{
    TAppScreen::showEvent(e);
    // A spontaneous show, such as restoring a minimised window, keeps the edits in progress; only
    // a show made by the program reloads.
    if (e->spontaneous())
        return;
    // A new visit starts with no failed save behind it.
    m_writeFailed = false;
    // A file that cannot be read leaves the list as it was when the screen was last left.
    if (const auto lines = PriceList::load(PriceList::path()))
        fill(*lines);
    const auto vat = BillVat::load(BillVat::path());
    // When the file is unreadable, m_vat keeps what it held from the last show, and closeEvent
    // does not write the file.
    m_vatUnreadable = !vat;
    if (vat)
        m_vat = *vat;
    else
        Msg::warning(QStringLiteral("Attenzione: il file dell'IVA delle voci (Prodotti_e_Servizi_Iva.ini) non si può "
                                    "leggere: le modifiche all'IVA delle voci non saranno salvate."),
                     this);
}

void TfrmProdotti::setVat(const QString &name, const QString &code)
{
    // An empty code removes the entry, so the item falls back to the default.
    if (code.isEmpty())
        m_vat.remove(BillVat::key(name));
    else
        m_vat.insert(BillVat::key(name), code);
}

void TfrmProdotti::cmdAggiungiClick()
{
    runModal(new TfrmAggiungi_Voce(this), QString(), [this](TfrmAggiungi_Voce *d) {
        if (const auto line = d->applied()) {
            appendItem(*line);
            // The VAT is keyed by the name taken back out of the formatted line, the same name
            // closeEvent saves under.
            setVat(PriceList::nameOf(*line), d->appliedVat());
        }
    });
}

void TfrmProdotti::cmdModificaClick()
{
    if (lstRecords->count() == 0) {
        Msg::warning(kEmpty, this);
        return;
    }
    QListWidgetItem *item = selectedItem();
    if (!item) {
        Msg::warning(QStringLiteral("Attenzione: selezionare dall'elenco la voce da modificare prima di premere il "
                                    "pulsante Modifica voce."),
                     this);
        return;
    }
    const QString line = item->text();
    auto *d = new TfrmModifica_Voce(this);
    // The dialog opens filled with the selected line's name, price and VAT.
    d->txtNomeVoce->setText(PriceList::nameOf(line));
    d->txtPrezzo->setText(PriceList::priceOf(line, PriceList::EditPriceChars));
    d->cmbIva->setCode(vatOf(PriceList::nameOf(line)));
    runModal(d, QString(), [this](TfrmModifica_Voce *m) {
        if (const auto applied = m->applied()) {
            replaceSelected(*applied);
            // When the edit renames the item, the old name's entry stays in m_vat but is not
            // written, because save writes only names still in the list.
            setVat(PriceList::nameOf(*applied), m->appliedVat());
        }
    });
}

void TfrmProdotti::cmdEliminaClick()
{
    if (lstRecords->count() == 0) {
        Msg::warning(kEmpty, this);
        return;
    }
    QListWidgetItem *item = selectedItem();
    if (!item) {
        Msg::warning(QStringLiteral("Attenzione: selezionare dall'elenco la voce che si vuole eliminare prima di "
                                    "premere il pulsante Elimina voce."),
                     this);
        return;
    }
    // Deleting the item takes it out of the list widget. Its VAT entry is not written again, since
    // the name is no longer listed.
    delete item;
    lstRecords->clearSelection();
}

void TfrmProdotti::cmdStampaClick()
{
    if (lstRecords->count() == 0) {
        Msg::warning(kEmpty, this);
        return;
    }
    // The print job carries the price list's own name, not the lists' common one.
    PrintListReport(kTitle, items(), this, kTitle);
}

void TfrmProdotti::cmdApplicaClick() { close(); }

void TfrmProdotti::btnGuidaClick() { ShowHelpTopic(this, HelpTopic::priceList()); }

void TfrmProdotti::closeEvent(QCloseEvent *e)
{
    QStringList names;
    bool anyVat = false;
    for (const QString &item : items()) {
        names << PriceList::nameOf(item);
        // anyVat becomes true as soon as one listed item has a VAT of its own.
        anyVat = anyVat || !vatOf(names.last()).isEmpty();
    }
    // No VAT file is made while no item has a VAT of its own.
    // Whether a VAT file is there is asked of the open itself: another workstation renaming its
    // new file into place must not make this one look missing.
    const bool writeVat =
        !m_vatUnreadable && (anyVat || !SettingsFile::read(BillVat::path()).value_or(QByteArray()).isEmpty());
    // The price list is saved first, and if that fails the VAT file is not tried.
    if (!PriceList::save(PriceList::path(), items()) || (writeVat && !BillVat::save(BillVat::path(), names, m_vat))) {
        Msg::plain(QStringLiteral("Attenzione: il sistema non permette di salvare i dati.\n\r\n\r"
                                  "Accertarsi che il file non sia già aperto."),
                   this);
        // The first failure keeps the screen and its list, so the operator can free the file and
        // leave again; a second failure in a row lets the operator out, unsaved and told so twice.
        if (!m_writeFailed) {
            m_writeFailed = true;
            e->ignore();
            return;
        }
    }
    // Reached after a successful save or after a second failure in a row.
    m_writeFailed = false;
    e->accept();
    ScreenKit::backToMenu(this);
}
