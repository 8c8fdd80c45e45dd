/*
 * Lets the operator find an Italian municipality code in two ways and hands the picked line back
 * to the caller. On the start panel a province sigla is chosen from a combo box that ignores typed
 * keys, and Cerca fills the list panel with that province's lines. Alternatively, a name typed in
 * txtComune lists matches from every province in lstComuni. A double click or Enter in either list
 * goes through pick(), which stores the accepted entry for picked() and closes the dialog; the
 * static lastProvince() carries the last sigla across openings in the same run, and
 * m_searchingName, set by searchName(), makes showEvent focus the name field instead of the combo.
 */
#include "codes/Codici_Comuni.h"

#include "base/Formats.h"
#include "base/Text.h"
#include "codes/CodeTableScreen.h"
#include "codes/CodeTables.h"
#include "platform/ListScreen.h"
#include "platform/Messages.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCodici_Comuni::TfrmCodici_Comuni(QWidget *parent, ListScreen::PrintAction print)
    : TDialog(parent, QStringLiteral(" Tabella Codici per Comuni d'Italia"), QSize(862, 560))
{
    setObjectName(QStringLiteral("frmCodici_Comuni"));
    Formats::applyProcessFormats();

    panAvvio = new QWidget(this);
    panAvvio->setObjectName(QStringLiteral("panAvvio"));
    imgItalia = new QLabel(panAvvio);
    imgItalia->setObjectName(QStringLiteral("imgItalia"));
    imgItalia->setPixmap(QIcon(QStringLiteral(":/icons/comuni.svg")).pixmap(300, 300));
    imgItalia->setAlignment(Qt::AlignCenter);
    auto *title = new QLabel(QStringLiteral("CODICI PER COMUNI D'ITALIA"), panAvvio);
    title->setObjectName(QStringLiteral("lblTitolo"));
    title->setAlignment(Qt::AlignCenter);
    title->setMinimumHeight(44);
    title->setProperty("look", QStringLiteral("tableTitle"));
    auto *line1 = new QLabel(QStringLiteral("Selezionare la sigla di provincia del Comune di interesse"), panAvvio);
    auto *line2 = new QLabel(QStringLiteral("e fare clic sul pulsante Cerca."), panAvvio);
    txtProv = new QComboBox(panAvvio);
    txtProv->setObjectName(QStringLiteral("txtProv"));
    QFont big(QStringLiteral("Courier New"));
    big.setStyleHint(QFont::TypeWriter);
    big.setPointSize(20);
    big.setBold(true);
    txtProv->setFont(big);
    txtProv->addItems(Codes::provinceSiglas());
    // The open list is a scrolling list of a dozen siglas in an ordinary font (the style sheet
    // keeps every style from showing all 110 at once), not a column of 20-point capitals.
    txtProv->setMaxVisibleItems(12);
    QFont listFont(QStringLiteral("Courier New"));
    listFont.setStyleHint(QFont::TypeWriter);
    listFont.setPointSize(12);
    txtProv->view()->setFont(listFont);
    // With no current item currentText is empty, so txtProvChange does nothing, the label keeps
    // its "Nessuna provincia selezionata." text and Cerca warns until a sigla is chosen.
    txtProv->setCurrentIndex(-1);
    // The filter swallows typed keys here and swaps the two arrow icons when the field is entered.
    txtProv->installEventFilter(this);
    icoFreccia01 = new QLabel(panAvvio);
    icoFreccia01->setObjectName(QStringLiteral("icoFreccia01"));
    icoFreccia01->setPixmap(QIcon(QStringLiteral(":/icons/avanti.svg")).pixmap(32, 32));
    icoFreccia02 = new QLabel(panAvvio);
    icoFreccia02->setObjectName(QStringLiteral("icoFreccia02"));
    icoFreccia02->setPixmap(QIcon(QStringLiteral(":/icons/avanti.svg")).pixmap(32, 32));
    // The second arrow sits beside Cerca and stays hidden until a sigla is chosen; txtProvChange
    // and the focus handling in eventFilter swap the two arrows.
    icoFreccia02->hide();
    Risultato = new QLabel(QStringLiteral("Nessuna provincia selezionata."), panAvvio);
    Risultato->setObjectName(QStringLiteral("Risultato"));
    Risultato->setProperty("look", QStringLiteral("notice"));
    lblAttendere = new QLabel(QStringLiteral("Ricerca Comuni italiani in corso. Attendere..."), panAvvio);
    lblAttendere->setObjectName(QStringLiteral("lblAttendere"));
    lblAttendere->setProperty("look", QStringLiteral("busy"));
    // Shown by eventFilter on a mouse press on Cerca, so it is visible while the click loads the
    // list; hidden again by the warning path and whenever the dialog hides.
    lblAttendere->hide();
    btnAnnulla = new QPushButton(QStringLiteral("Chiudi"), panAvvio);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    // Neither button is auto-default, so a focused button does not become the dialog's default for
    // Enter.
    btnAnnulla->setAutoDefault(false);
    btnCerca = new QPushButton(QStringLiteral("Cerca"), panAvvio);
    btnCerca->setObjectName(QStringLiteral("btnCerca"));
    btnCerca->setAutoDefault(false);
    btnCerca->installEventFilter(this);
    auto *byName = new QLabel(QStringLiteral("Oppure digitare il nome del Comune e premere Invio:"), panAvvio);
    byName->setObjectName(QStringLiteral("lblComune"));
    txtComune = new QLineEdit(panAvvio);
    txtComune->setObjectName(QStringLiteral("txtComune"));
    // Filtered so that Enter picks the current match and Up and Down move through lstComuni while
    // typing.
    txtComune->installEventFilter(this);
    lstComuni = new QListWidget(panAvvio);
    lstComuni->setObjectName(QStringLiteral("lstComuni"));
    lstComuni->setFont(listFont);
    // Filtered so that Enter on the list picks its current match as well.
    lstComuni->installEventFilter(this);

    auto *choice = new QHBoxLayout;
    choice->addWidget(icoFreccia01);
    choice->addWidget(txtProv);
    choice->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnAnnulla);
    buttons->addStretch(1);
    buttons->addWidget(icoFreccia02);
    buttons->addWidget(btnCerca);
    auto *right = new QVBoxLayout;
    right->addWidget(title);
    right->addSpacing(16);
    right->addWidget(line1);
    right->addWidget(line2);
    right->addSpacing(16);
    right->addLayout(choice);
    right->addWidget(Risultato);
    right->addSpacing(12);
    right->addWidget(byName);
    right->addWidget(txtComune);
    right->addWidget(lstComuni, 1);
    right->addWidget(lblAttendere);
    right->addLayout(buttons);
    auto *start = new QHBoxLayout(panAvvio);
    start->addWidget(imgItalia);
    start->addLayout(right, 1);

    panContainer = new QWidget(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    list = new ListScreen(panContainer, QStringLiteral("CODICI PER COMUNI D'ITALIA"),
                          QStringLiteral("Immettere una o più lettere consecutive presenti nel nome del Comune in "
                                         "elenco da cercare e premere il pulsante Trova."),
                          QStringLiteral("Per spostarsi sulla voce successiva contenente la stessa chiave di ricerca, "
                                         "fare di nuovo clic su Trova."),
                          QStringLiteral("Per richiamare i dati di una scheda, selezionarla con un doppio clic."));
    list->setPrintTitle(QStringLiteral("Tabella Codici per Comuni d'Italia"), std::move(print));
    hostList(list, panContainer);
    panContainer->hide();

    // The two panels lie in the same place; the start panel covers the list panel until a
    // province is loaded.
    auto *grid = new QGridLayout(this);
    grid->addWidget(panContainer, 0, 0);
    grid->addWidget(panAvvio, 0, 0);

    // Closing with Chiudi leaves m_picked empty, so picked() gives nothing.
    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::close);
    connect(btnCerca, &QPushButton::clicked, this, &TfrmCodici_Comuni::btnCercaClick);
    // currentIndexChanged also fires when the constructor's last lines restore the remembered
    // sigla, so the label and arrows show it at once; activated is connected too because it fires
    // even when the sigla already current is chosen again, which changes no index but must still
    // swap the arrows back after entering the field showed the first one.
    connect(txtProv, &QComboBox::currentIndexChanged, this, &TfrmCodici_Comuni::txtProvChange);
    connect(txtProv, &QComboBox::activated, this, &TfrmCodici_Comuni::txtProvChange);
    connect(list, &ListScreen::lstRecordsDblClick, this, &TfrmCodici_Comuni::lstRecordsDblClick);
    // textEdited fires only on the operator's edits, not on setText, which is why searchName calls
    // txtComuneChange itself.
    connect(txtComune, &QLineEdit::textEdited, this, &TfrmCodici_Comuni::txtComuneChange);
    connect(lstComuni, &QListWidget::itemDoubleClicked, this, &TfrmCodici_Comuni::lstComuniDblClick);
    list->findAsTyped(14);

    // The province used last is chosen already; Cerca loads it.
    if (const int i = txtProv->findText(lastProvince()); i >= 0)
        txtProv->setCurrentIndex(i);
}

QString &TfrmCodici_Comuni::lastProvince()
{
    // A function-local static: one sigla shared by every instance of the dialog for the life of
    // the process, empty until a province is loaded or a municipality is picked by name.
    static QString sigla;
    return sigla;
}

void TfrmCodici_Comuni::txtComuneChange()
{
    // Rebuilt on every edit from at most 200 matches, each shown as its choice text with the full
    // table line kept under Qt::UserRole for pick().
    lstComuni->clear();
    for (const QString &line : Codes::findMunicipalities(txtComune->text(), 200)) {
        auto *item = new QListWidgetItem(Codes::municipalityChoice(line), lstComuni);
        item->setData(Qt::UserRole, line);
    }
    // The first match is made current so Enter picks it at once and Up and Down start from it.
    if (lstComuni->count() > 0)
        lstComuni->setCurrentRow(0);
}

void TfrmCodici_Comuni::searchName(const QString &name)
{
    // setText emits no textEdited, so the search is run by hand right after.
    txtComune->setText(name);
    txtComuneChange();
    // Set after the search so that the next showEvent puts the focus in the name field while the
    // start panel is showing.
    m_searchingName = true;
}

void TfrmCodici_Comuni::lstComuniDblClick()
{
    // Nothing happens when no match is current, as with an empty result list.
    if (const QListWidgetItem *item = lstComuni->currentItem()) {
        const QString line = item->data(Qt::UserRole).toString();
        // The last two characters of the line are taken as its province sigla, so the next opening
        // offers that province.
        lastProvince() = line.right(2);
        pick(line);
    }
}

void TfrmCodici_Comuni::pick(const QString &line)
{
    // Stored before close() so the caller can read picked() once the dialog ends; what
    // acceptedPick returns depends on memory() and the Comuni table.
    m_picked = Codes::acceptedPick(Codes::Table::Comuni, memory(), line);
    close();
}

void TfrmCodici_Comuni::txtProvChange()
{
    const QString sigla = txtProv->currentText();
    // Empty while no item is current, as in the start state with index -1.
    if (sigla.isEmpty())
        return;
    // Once a sigla is chosen the arrow moves from the combo to the Cerca button.
    icoFreccia01->hide();
    icoFreccia02->show();
    Risultato->setText(Codes::provinceLabel(sigla));
}

void TfrmCodici_Comuni::btnCercaClick()
{
    const QString sigla = Text::trimmed(txtProv->currentText());
    // With no sigla the busy notice shown by the mouse press is hidden again and focus goes back
    // to the combo.
    if (sigla.isEmpty()) {
        Msg::warning(QStringLiteral("Ricerca non applicabile: non è stata selezionata nessuna provincia."), this);
        lblAttendere->hide();
        txtProv->setFocus();
        return;
    }
    // Remembered before loading, so the next opening chooses this sigla even if nothing is picked.
    lastProvince() = sigla;
    list->setItemWidth(600);
    panContainer->show();
    panAvvio->hide();
    txtTrova->setFocus();
    txtTrova->clear();
    const QStringList lines = Codes::municipalityLines(sigla);
    list->setLines(lines);
    // An unknown sigla gives an empty list, which is still loaded and followed by the access
    // message.
    if (lines.isEmpty())
        Msg::plain(Msg::accessText(), this);
}

void TfrmCodici_Comuni::lstRecordsDblClick() { pick(list->currentLine()); }

void TfrmCodici_Comuni::showEvent(QShowEvent *e)
{
    TDialog::showEvent(e);
    // The list's search is reset on every showing; focus is set only while the start panel is
    // visible, to the name field after searchName and to the combo otherwise.
    list->resetSearch();
    if (panAvvio->isVisible())
        (m_searchingName ? static_cast<QWidget *>(txtComune) : txtProv)->setFocus();
}

void TfrmCodici_Comuni::hideEvent(QHideEvent *e)
{
    // Hidden here so a reopened dialog does not still show the busy notice from the last Cerca.
    lblAttendere->hide();
    TDialog::hideEvent(e);
}

bool TfrmCodici_Comuni::eventFilter(QObject *o, QEvent *e)
{
    if (o == txtProv) {
        // A sigla is chosen from the drop-down only: typed keys do nothing.
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            // Tab and Backtab pass so focus can leave the field; every other key, arrows included,
            // is swallowed on both press and release.
            if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
                return true;
        }
        // Coming back from its own drop-down is not entering the field.
        if (e->type() == QEvent::FocusIn && static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason) {
            // Entering the field by Tab or click points the first arrow at it again and hides the
            // one beside Cerca.
            icoFreccia01->show();
            icoFreccia02->hide();
        }
    }
    // Not consumed: the press goes on to the button, whose click then runs btnCercaClick.
    if (o == btnCerca && e->type() == QEvent::MouseButtonPress)
        lblAttendere->show();
    // Enter takes the municipality chosen among those found by name; Up and Down choose it.
    if ((o == txtComune || o == lstComuni) && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter is consumed even when no match is current, in which case nothing is picked.
            lstComuniDblClick();
            return true;
        }
        if (o == txtComune && (key == Qt::Key_Up || key == Qt::Key_Down) && lstComuni->count() > 0) {
            // Clamped to the list: with 3 matches and row 2 current, Down gives qBound(0, 3, 2) =
            // 2; with row 0 current, Up stays at 0.
            const int row = qBound(0, lstComuni->currentRow() + (key == Qt::Key_Down ? 1 : -1), lstComuni->count() - 1);
            lstComuni->setCurrentRow(row);
            return true;
        }
    }
    return TDialog::eventFilter(o, e);
}
