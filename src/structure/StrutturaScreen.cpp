/*
 * Shows the structure's data in a dialog that loads Struttura.ini when it is built, lets the user
 * edit the identity fields, the room grid and the closure grid, and writes them back through
 * Structure::save. data() gathers the widgets into a Structure::Data built on m_saved, and
 * showData() does the reverse. m_saved holds what was last loaded or saved, and closeEvent
 * compares it with data() to offer saving. save() joins Structure::problems with checks on the raw
 * grid text and the tax codes, and writes nothing while any message remains. After a failed read
 * m_loaded is false, and closing then offers no save.
 */
#include "structure/StrutturaScreen.h"

#include "structure/RegoleImposta.h"

#include "base/Dates.h"
#include "base/Text.h"
#include "checks/CheckRules.h"
#include "codes/CardPicks.h"
#include "output/ListReport.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/ScreenKit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using S = TfrmStruttura;
// Each row ties a button member to its object name, an icon key, a caption, a hint and the slot
// its click calls. ScreenKit::commands builds the buttons from this table, which is why the
// constructor can place the cmd members after that call.
const ScreenKit::Command<S> kCommands[] = {
    // clang-format off
    {&S::impComune, "impComune", "comuni", "", "Sceglie il comune della struttura dalla Tabella dei Codici dei Comuni.", &S::impComuneClick},
    {&S::cmdVerificaIva, "cmdVerificaIva", "verifica", "", "Verifica la partita IVA della struttura.", &S::cmdVerificaIvaClick},
    {&S::cmdVerificaCodFisc, "cmdVerificaCodFisc", "verifica", "", "Verifica il codice fiscale della struttura.", &S::cmdVerificaCodFiscClick},
    {&S::cmdAggiungiCamera, "cmdAggiungiCamera", "aggiungi", "Aggiungi", "Aggiunge una camera in fondo all'elenco.", &S::cmdAggiungiCameraClick},
    {&S::cmdEliminaCamera, "cmdEliminaCamera", "elimina", "Elimina", "Toglie dall'elenco la camera selezionata.", &S::cmdEliminaCameraClick},
    {&S::cmdSuCamera, "cmdSuCamera", "indietro", "Su", "Sposta in su la camera selezionata.", &S::cmdSuCameraClick},
    {&S::cmdGiuCamera, "cmdGiuCamera", "avanti", "Giù", "Sposta in giù la camera selezionata.", &S::cmdGiuCameraClick},
    {&S::cmdAggiungiChiusura, "cmdAggiungiChiusura", "aggiungi", "Aggiungi", "Aggiunge un periodo di chiusura della struttura.", &S::cmdAggiungiChiusuraClick},
    {&S::cmdEliminaChiusura, "cmdEliminaChiusura", "elimina", "Elimina", "Toglie il periodo di chiusura selezionato.", &S::cmdEliminaChiusuraClick},
    {&S::cmdSalva, "cmdSalva", "salva", "Salva", "Salva i dati della struttura.", &S::cmdSalvaClick},
    {&S::cmdGuida, "cmdGuida", "guida", "Guida", "Visualizza la guida in linea.", &S::cmdGuidaClick},
    {&S::cmdImposta, "cmdImposta", "euro", "Imposta di soggiorno",
     "Le regole dell'imposta di soggiorno del comune: periodi, tariffe, esenzioni.", &S::cmdImpostaClick},
    {&S::cmdEsci, "cmdEsci", "esci", "Esci", "Chiude questa schermata.", &S::cmdEsciClick},
    // clang-format on
};

const QString kCannotRead =
    QStringLiteral("Attenzione: il sistema non permette di leggere il file dei dati della struttura (Struttura.ini)."
                   "\n\r\n\rAccertarsi di possedere i privilegi di lettura nella cartella di installazione del "
                   "programma.");
const QString kCannotWrite =
    QStringLiteral("Attenzione: il sistema non è riuscito a salvare i dati della struttura: il file Struttura.ini è "
                   "rimasto com'era.\n\r\n\rAccertarsi di possedere i privilegi di scrittura nella cartella di "
                   "installazione del programma.");

// Makes a named line edit limited to maxLength characters and registers its hint with hints.
QLineEdit *field(QWidget *parent, const char *name, int maxLength, const QString &hint, ScreenKit::Hints *hints)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    hints->add(e, hint);
    return e;
}

// The first item is blank with empty data, so an empty code selects it. Each item's data is its
// code; withCode also puts the code in the text, as in "RF01 - Ordinario" for the regimes.
QComboBox *choices(QWidget *parent, const char *name, std::span<const Structure::Choice> list, bool withCode,
                   const QString &hint, ScreenKit::Hints *hints)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItem(QString(), QString());
    for (const Structure::Choice &ch : list)
        c->addItem(withCode ? QStringLiteral("%1 - %2").arg(QLatin1String(ch.code), QString::fromUtf8(ch.label))
                            : QString::fromUtf8(ch.label),
                   QString::fromLatin1(ch.code));
    hints->add(c, hint);
    return c;
}

// Selects the item whose data is code. An unmatched non-empty code is added as an item of its own,
// so data() returns it unchanged and a save keeps it. An unmatched empty code falls back to the
// blank first item through qMax.
void choose(QComboBox *c, const QString &code)
{
    int i = c->findData(code);
    if (i < 0 && !code.isEmpty()) {
        // A code of another tool's stays as it was, shown as it is.
        c->addItem(code, code);
        i = c->count() - 1;
    }
    c->setCurrentIndex(qMax(0, i));
}

// Puts new items into the cells from left to right; the row must already exist.
void setRow(QTableWidget *g, int row, const QStringList &values)
{
    for (int c = 0; c < values.size(); ++c)
        g->setItem(row, c, new QTableWidgetItem(values[c]));
}

} // namespace

TfrmStruttura::TfrmStruttura(QWidget *parent)
    : TDialog(parent, QStringLiteral(" Dati della struttura"), QSize(900, 700))
{
    setObjectName(QStringLiteral("frmStruttura"));
    panInfo = new QLabel(this);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    // Created before the commands and fields, because each of them registers its hint here.
    m_hints = new ScreenKit::Hints(panInfo, this);
    ScreenKit::commands<S>(this, this, m_hints, kCommands, 24, Qt::ToolButtonTextBesideIcon);

    txtDenominazione = field(this, "txtDenominazione", 80,
                             QStringLiteral("Denominazione o ragione sociale della struttura."), m_hints);
    txtIndirizzo = field(this, "txtIndirizzo", 80, QStringLiteral("Via e numero civico della struttura."), m_hints);
    txtCap = field(this, "txtCap", 5, QStringLiteral("Codice di avviamento postale (cinque cifre)."), m_hints);
    txtCap->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), txtCap));
    txtComune = field(this, "txtComune", 40,
                      QStringLiteral("Comune della struttura: si sceglie dalla tabella dei comuni."), m_hints);
    txtCodComune =
        field(this, "txtCodComune", 9, QStringLiteral("Codice del comune (dalla tabella dei comuni)."), m_hints);
    txtProvincia =
        field(this, "txtProvincia", 2, QStringLiteral("Sigla della provincia (dalla tabella dei comuni)."), m_hints);
    // These are filled only by impComuneClick from the municipality table, so the code, name and
    // province always come from the same pick.
    for (QLineEdit *e : {txtComune, txtCodComune, txtProvincia})
        e->setReadOnly(true);
    txtPartitaIva =
        field(this, "txtPartitaIva", 11, QStringLiteral("Partita IVA della struttura (undici cifre)."), m_hints);
    txtPartitaIva->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,11}")), txtPartitaIva));
    txtCodiceFiscale =
        field(this, "txtCodiceFiscale", 16,
              QStringLiteral(
                  "Codice fiscale della struttura: undici cifre per una società, sedici caratteri per una persona."),
              m_hints);
    // textEdited fires only on the user's edits and not on setText, so upper-casing here does not
    // set it off again. The cursor is put back because setText moves it to the end.
    connect(txtCodiceFiscale, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int at = txtCodiceFiscale->cursorPosition();
        txtCodiceFiscale->setText(t.toUpper());
        txtCodiceFiscale->setCursorPosition(at);
    });
    txtClassificazione = field(this, "txtClassificazione", 40,
                               QStringLiteral("Classificazione della struttura: stelle, spighe o categoria."), m_hints);
    txtCodiceIstat =
        field(this, "txtCodiceIstat", 20,
              QStringLiteral("Codice della struttura per la statistica regionale del movimento dei clienti "
                             "(ISTAT), come lo ha dato la Regione."),
              m_hints);
    txtCin = field(this, "txtCin", 18,
                   QStringLiteral("Codice identificativo nazionale (CIN) della struttura, come lo ha assegnato il "
                                  "Ministero del Turismo: va esposto ovunque la struttura è pubblicizzata."),
                   m_hints);
    // Lower case is accepted as typed and upper-cased by the textEdited handler below.
    txtCin->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]{0,18}")), txtCin));
    lblCin = new QLabel(this);
    lblCin->setObjectName(QStringLiteral("lblCin"));
    lblCin->setWordWrap(true);
    connect(txtCin, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int at = txtCin->cursorPosition();
        txtCin->setText(t.toUpper());
        txtCin->setCursorPosition(at);
    });
    // Told while it is typed: short, long or of the wrong shape.
    connect(txtCin, &QLineEdit::textChanged, this, [this](const QString &t) {
        // textChanged also fires on setText, so the label is set for the stored CIN when showData
        // loads it. A blank field shows nothing, a right CIN "CIN corretto." and anything else the
        // reason from cinReason.
        const QString why = Structure::cinReason(t);
        lblCin->setText(Text::isBlank(t) ? QString()
                        : why.isEmpty()  ? QStringLiteral("CIN corretto.")
                                         : QStringLiteral("CIN non corretto: ") + why + u'.');
        // The look property selects a style-sheet rule. unpolish and polish make the style read it
        // again, because changing a dynamic property alone does not restyle the label.
        lblCin->setProperty("look", why.isEmpty() ? QString() : QStringLiteral("notice"));
        lblCin->style()->unpolish(lblCin);
        lblCin->style()->polish(lblCin);
    });
    txtUtenteAlloggiati =
        field(this, "txtUtenteAlloggiati", 40,
              QStringLiteral("Nome utente del portale Alloggiati Web, per l'invio delle schedine dal programma. La "
                             "password non viene salvata: si chiede al primo invio e resta in memoria fino alla "
                             "chiusura del programma."),
              m_hints);
    txtWsKeyAlloggiati = field(this, "txtWsKeyAlloggiati", 100,
                               QStringLiteral("Chiave Web Service (WsKey) generata sul portale Alloggiati Web "
                                              "(va generata di nuovo dopo ogni cambio di password)."),
                               m_hints);
    txtServizioAlloggiati =
        field(this, "txtServizioAlloggiati", 200,
              QStringLiteral("Indirizzo del servizio Alloggiati Web: lasciare vuoto per quello ufficiale."), m_hints);
    // The placeholder shows the address used when the field is left blank; the field itself stays
    // empty.
    txtServizioAlloggiati->setPlaceholderText(QString::fromLatin1(Structure::AlloggiatiAddress));
    cmbRegimeFiscale =
        choices(this, "cmbRegimeFiscale", Structure::regimes(), true,
                QStringLiteral("Regime fiscale della struttura, come nella fattura elettronica."), m_hints);
    cmbTipo =
        choices(this, "cmbTipo", Structure::kinds(), false, QStringLiteral("Tipo di struttura ricettiva."), m_hints);
    cmbTipoAccount = choices(this, "cmbTipoAccount", Structure::accounts(), false,
                             QStringLiteral("Tipo di utenza sul portale Alloggiati Web della Questura."), m_hints);

    // The columns follow Room's order (name, beds, apartment, item), and data(), showData() and
    // save() use these column indexes.
    grdCamere = ScreenKit::grid(this, "grdCamere",
                                {QStringLiteral("Camera"), QStringLiteral("Posti letto"),
                                 QStringLiteral("Identificativo appartamento"), QStringLiteral("Voce del tariffario")});
    m_hints->add(
        grdCamere,
        QStringLiteral("Le camere della struttura, con il nome scritto come nel campo Camera delle "
                       "prenotazioni, i posti letto e, per la gestione appartamenti, l'identificativo "
                       "di sei cifre, e la voce del tariffario con cui si addebitano di solito le sue notti."));
    grdChiusure = ScreenKit::grid(this, "grdChiusure", {QStringLiteral("Chiusa dal"), QStringLiteral("al")});
    m_hints->add(grdChiusure,
                 QStringLiteral("I periodi in cui la struttura è chiusa (date gg/mm/aaaa, estremi compresi)."));

    auto *identity = new QGroupBox(QStringLiteral("Struttura"), this);
    auto *form = new QFormLayout(identity);
    form->addRow(QStringLiteral("Denominazione:"), txtDenominazione);
    auto *iva = new QHBoxLayout;
    iva->addWidget(txtPartitaIva);
    iva->addWidget(cmdVerificaIva);
    iva->addSpacing(20);
    iva->addWidget(new QLabel(QStringLiteral("Codice fiscale:"), identity));
    iva->addWidget(txtCodiceFiscale);
    iva->addWidget(cmdVerificaCodFisc);
    form->addRow(QStringLiteral("Partita IVA:"), iva);
    form->addRow(QStringLiteral("Regime fiscale:"), cmbRegimeFiscale);
    auto *kind = new QHBoxLayout;
    kind->addWidget(cmbTipo, 1);
    kind->addWidget(new QLabel(QStringLiteral("Classificazione:"), identity));
    kind->addWidget(txtClassificazione, 1);
    form->addRow(QStringLiteral("Tipo:"), kind);
    auto *cin = new QHBoxLayout;
    txtCin->setFixedWidth(190);
    cin->addWidget(txtCin);
    cin->addWidget(lblCin, 1);
    form->addRow(QStringLiteral("CIN:"), cin);
    auto *accounts = new QHBoxLayout;
    accounts->addWidget(cmbTipoAccount, 1);
    accounts->addWidget(new QLabel(QStringLiteral("Codice ISTAT:"), identity));
    accounts->addWidget(txtCodiceIstat, 1);
    form->addRow(QStringLiteral("Utenza Alloggiati Web:"), accounts);
    auto *webService = new QHBoxLayout;
    webService->addWidget(txtUtenteAlloggiati, 1);
    webService->addWidget(new QLabel(QStringLiteral("Chiave Web Service:"), identity));
    webService->addWidget(txtWsKeyAlloggiati, 1);
    form->addRow(QStringLiteral("Utente Alloggiati Web:"), webService);
    form->addRow(QStringLiteral("Servizio Alloggiati Web:"), txtServizioAlloggiati);
    form->addRow(QStringLiteral("Indirizzo:"), txtIndirizzo);
    auto *place = new QHBoxLayout;
    place->addWidget(txtCap);
    place->addWidget(new QLabel(QStringLiteral("Comune:"), identity));
    place->addWidget(txtComune, 1);
    place->addWidget(impComune);
    place->addWidget(txtCodComune);
    place->addWidget(new QLabel(QStringLiteral("Prov.:"), identity));
    place->addWidget(txtProvincia);
    txtCap->setFixedWidth(70);
    txtCodComune->setFixedWidth(100);
    txtProvincia->setFixedWidth(40);
    form->addRow(QStringLiteral("CAP:"), place);

    auto *rooms = new QGroupBox(QStringLiteral("Camere"), this);
    auto *roomsLayout = new QHBoxLayout(rooms);
    roomsLayout->addWidget(grdCamere, 1);
    auto *roomButtons = new QVBoxLayout;
    for (QToolButton *b : {cmdAggiungiCamera, cmdEliminaCamera, cmdSuCamera, cmdGiuCamera})
        roomButtons->addWidget(b);
    roomButtons->addStretch();
    roomsLayout->addLayout(roomButtons);

    auto *closed = new QGroupBox(QStringLiteral("Periodi di chiusura"), this);
    auto *closedLayout = new QHBoxLayout(closed);
    closedLayout->addWidget(grdChiusure, 1);
    auto *closedButtons = new QVBoxLayout;
    for (QToolButton *b : {cmdAggiungiChiusura, cmdEliminaChiusura})
        closedButtons->addWidget(b);
    closedButtons->addStretch();
    closedLayout->addLayout(closedButtons);

    QHBoxLayout *bar = ScreenKit::buttonRow({cmdGuida, cmdImposta}, {cmdSalva, cmdEsci});

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(panInfo);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 6, 10, 10);
    body->addWidget(identity);
    // The rooms group gets twice the spare height of the closures group.
    body->addWidget(rooms, 2);
    body->addWidget(closed, 1);
    body->addLayout(bar);
    v->addLayout(body, 1);
    m_hints->blank(this);

    // When the read fails the error is shown and the screen still opens with empty data, with
    // m_loaded set false.
    const auto stored = Structure::load(Structure::path());
    if (!stored) {
        m_loaded = false;
        Msg::error(kCannotRead, this);
    }
    m_saved = stored.value_or(Structure::Data{});
    showData(m_saved);
    m_saved = data(); // what the screen shows of it, so an untouched screen has nothing to save
}

Structure::Data TfrmStruttura::data() const
{
    // Starting from m_saved lets fields with no widget, such as attesaAlloggiati, keep the value
    // they were loaded with.
    Structure::Data d = m_saved;
    d.denominazione = Text::trimmed(txtDenominazione->text());
    d.indirizzo = Text::trimmed(txtIndirizzo->text());
    d.cap = Text::trimmed(txtCap->text());
    d.comune = Text::trimmed(txtComune->text());
    d.codComune = Text::trimmed(txtCodComune->text());
    d.provincia = Text::trimmed(txtProvincia->text());
    d.partitaIva = Text::trimmed(txtPartitaIva->text());
    d.codiceFiscale = Text::trimmed(txtCodiceFiscale->text());
    d.classificazione = Text::trimmed(txtClassificazione->text());
    d.codiceIstat = Text::trimmed(txtCodiceIstat->text());
    d.cin = Text::trimmed(txtCin->text());
    d.utenteAlloggiati = Text::trimmed(txtUtenteAlloggiati->text());
    d.wsKeyAlloggiati = Text::trimmed(txtWsKeyAlloggiati->text());
    d.servizioAlloggiati = Text::trimmed(txtServizioAlloggiati->text());
    // The selected item's data is the code, so the blank item gives an empty code and a foreign
    // code kept by choose comes back as it was.
    d.regimeFiscale = cmbRegimeFiscale->currentData().toString();
    d.tipo = cmbTipo->currentData().toString();
    d.tipoAccount = cmbTipoAccount->currentData().toString();
    d.rooms.clear();
    // Rows with a blank name are left out. Beds that are not a number become 0 through toInt,
    // which is why save() checks the raw cell text itself.
    for (int r = 0; r < grdCamere->rowCount(); ++r) {
        const QString name = ScreenKit::cellText(grdCamere, r, 0);
        if (!name.isEmpty())
            d.rooms.append({name, ScreenKit::cellText(grdCamere, r, 1).toInt(), ScreenKit::cellText(grdCamere, r, 2),
                            ScreenKit::cellText(grdCamere, r, 3)});
    }
    d.closures.clear();
    // Every row is kept, with an invalid QDate where a date does not parse; save() reports such
    // rows by position and refuses to write them.
    for (int r = 0; r < grdChiusure->rowCount(); ++r) {
        const auto from = Dates::parse(ScreenKit::cellText(grdChiusure, r, 0)),
                   to = Dates::parse(ScreenKit::cellText(grdChiusure, r, 1));
        d.closures.append({from.value_or(QDate()), to.value_or(QDate())});
    }
    return d;
}

void TfrmStruttura::showData(const Structure::Data &d)
{
    txtDenominazione->setText(d.denominazione);
    txtIndirizzo->setText(d.indirizzo);
    txtCap->setText(d.cap);
    txtComune->setText(d.comune);
    txtCodComune->setText(d.codComune);
    txtProvincia->setText(d.provincia);
    txtPartitaIva->setText(d.partitaIva);
    txtCodiceFiscale->setText(d.codiceFiscale);
    txtClassificazione->setText(d.classificazione);
    txtCodiceIstat->setText(d.codiceIstat);
    txtCin->setText(d.cin);
    txtUtenteAlloggiati->setText(d.utenteAlloggiati);
    txtWsKeyAlloggiati->setText(d.wsKeyAlloggiati);
    txtServizioAlloggiati->setText(d.servizioAlloggiati);
    choose(cmbRegimeFiscale, d.regimeFiscale);
    choose(cmbTipo, d.tipo);
    choose(cmbTipoAccount, d.tipoAccount);
    // setRowCount adds or drops rows to match, and setRow then replaces every cell, so no text
    // from earlier rows survives.
    grdCamere->setRowCount(int(d.rooms.size()));
    for (int r = 0; r < d.rooms.size(); ++r)
        setRow(grdCamere, r,
               {d.rooms[r].name, QString::number(d.rooms[r].beds), d.rooms[r].apartment, d.rooms[r].item});
    grdChiusure->setRowCount(int(d.closures.size()));
    for (int r = 0; r < d.closures.size(); ++r)
        setRow(grdChiusure, r, {Dates::format(d.closures[r].from), Dates::format(d.closures[r].to)});
}

void TfrmStruttura::impComuneClick()
{
    // The comune text goes to the picker only while no code is set, for example a name read from a
    // file without its code. Once a code is chosen, the picker gets no text.
    const QString typed = txtCodComune->text().isEmpty() ? txtComune->text().trimmed() : QString();
    const auto picked = Codes::picker(this, QStringLiteral("struttura"),
                                      ListReportPrinter())(int(Codes::Table::Comuni), QStringLiteral("comune"), typed);
    // Cancelling leaves the three fields as they were; a pick sets all three together.
    if (!picked)
        return;
    txtCodComune->setText(picked->code);
    txtComune->setText(picked->description);
    txtProvincia->setText(picked->province);
}

void TfrmStruttura::cmdVerificaIvaClick()
{
    const Checks::Verdict v = PartitaIvaCheck::verdict(txtPartitaIva->text());
    // A valid result gives an information box and any other result a warning, each with the
    // check's own message.
    v.outcome == Checks::Outcome::Valid ? Msg::information(v.message, this) : Msg::warning(v.message, this);
}

void TfrmStruttura::cmdVerificaCodFiscClick()
{
    // A company's tax code is its VAT number; a person's has sixteen characters.
    const QString code = Text::trimmed(txtCodiceFiscale->text());
    const Checks::Verdict v = code.size() == 11 ? PartitaIvaCheck::verdict(code) : CodFiscCheck::verdict(code);
    v.outcome == Checks::Outcome::Valid ? Msg::information(v.message, this) : Msg::warning(v.message, this);
}

void TfrmStruttura::cmdAggiungiCameraClick()
{
    // The new row is appended with 2 beds and its name cell opened for editing. A row left without
    // a name is dropped by data().
    const int r = grdCamere->rowCount();
    grdCamere->insertRow(r);
    setRow(grdCamere, r, {QString(), QStringLiteral("2"), QString(), QString()});
    grdCamere->setCurrentCell(r, 0);
    grdCamere->editItem(grdCamere->item(r, 0));
}

void TfrmStruttura::cmdEliminaCameraClick()
{
    if (grdCamere->currentRow() >= 0)
        grdCamere->removeRow(grdCamere->currentRow());
}

void TfrmStruttura::moveRoom(int by)
{
    // Nothing happens when there is no current row or when the move would leave the grid, as with
    // Su on the first row.
    const int r = grdCamere->currentRow(), to = r + by;
    if (r < 0 || to < 0 || to >= grdCamere->rowCount())
        return;
    // takeItem empties each cell before setItem fills it, so the two items swap and neither is
    // deleted.
    for (int c = 0; c < grdCamere->columnCount(); ++c) {
        QTableWidgetItem *a = grdCamere->takeItem(r, c), *b = grdCamere->takeItem(to, c);
        grdCamere->setItem(r, c, b);
        grdCamere->setItem(to, c, a);
    }
    // The selection follows the moved room, so repeated clicks keep moving the same row.
    grdCamere->setCurrentCell(to, grdCamere->currentColumn());
}

void TfrmStruttura::cmdSuCameraClick() { moveRoom(-1); }

void TfrmStruttura::cmdGiuCameraClick() { moveRoom(1); }

void TfrmStruttura::cmdAggiungiChiusuraClick()
{
    // Both dates start blank, and save() refuses the row until both parse.
    const int r = grdChiusure->rowCount();
    grdChiusure->insertRow(r);
    setRow(grdChiusure, r, {QString(), QString()});
    grdChiusure->setCurrentCell(r, 0);
    grdChiusure->editItem(grdChiusure->item(r, 0));
}

void TfrmStruttura::cmdEliminaChiusuraClick()
{
    if (grdChiusure->currentRow() >= 0)
        grdChiusure->removeRow(grdChiusure->currentRow());
}

bool TfrmStruttura::save()
{
    // The checks come in two layers. problems judges the Data, while the loops below read the raw
    // grid text, which data() has already turned into 0 or an invalid date.
    const Structure::Data d = data();
    QStringList wrong = Structure::problems(d);
    for (int r = 0; r < grdCamere->rowCount(); ++r) {
        // An empty cell counts as 0 beds. For "due" toInt fails and the room is reported; a
        // negative number is reported too.
        const QString beds = ScreenKit::cellText(grdCamere, r, 1);
        bool ok = beds.isEmpty();
        if (!ok)
            beds.toInt(&ok);
        if (!ok || beds.toInt() < 0)
            wrong << QStringLiteral("I posti letto della camera \"%1\" devono essere un numero.")
                         .arg(ScreenKit::cellText(grdCamere, r, 0));
    }
    // Rows are named by their 1-based position, because a closure row has no name.
    for (int r = 0; r < grdChiusure->rowCount(); ++r)
        if (!Dates::parse(ScreenKit::cellText(grdChiusure, r, 0))
            || !Dates::parse(ScreenKit::cellText(grdChiusure, r, 1)))
            wrong << QStringLiteral("Il periodo di chiusura alla riga %1 non ha due date valide (gg/mm/aaaa).")
                         .arg(r + 1);
    // Blank tax codes pass. An 11-character codice fiscale is checked as a VAT number and any
    // other length as a person's code, as cmdVerificaCodFiscClick does.
    if (!d.partitaIva.isEmpty() && !PartitaIvaCheck::isValid(d.partitaIva))
        wrong << QStringLiteral("La partita IVA non è corretta.");
    if (!d.codiceFiscale.isEmpty()
        && !(d.codiceFiscale.size() == 11 ? PartitaIvaCheck::isValid(d.codiceFiscale)
                                          : CodFiscCheck::isValid(d.codiceFiscale)))
        wrong << QStringLiteral("Il codice fiscale non è corretto.");
    // All messages are shown together, and nothing is written while any remain.
    if (!wrong.isEmpty()) {
        Msg::warning(QStringLiteral("Attenzione: i dati della struttura non sono stati salvati.\n\r\n\r")
                         + wrong.join(u'\n'),
                     this);
        return false;
    }
    // On a failed write m_saved stays as it was, so closing still sees the edits as unsaved.
    if (!Structure::save(Structure::path(), d)) {
        Msg::error(kCannotWrite, this);
        return false;
    }
    // Recording what was written means closeEvent now finds no changes. m_loaded turns true, so a
    // screen that opened on an unreadable file now offers a save when it closes.
    m_saved = d;
    m_loaded = true;
    Msg::information(QStringLiteral("I dati della struttura sono stati salvati."), this);
    return true;
}

void TfrmStruttura::cmdSalvaClick() { save(); }

void TfrmStruttura::cmdEsciClick() { close(); }

void TfrmStruttura::cmdGuidaClick() { ShowHelpTopic(this, HelpTopic::structure()); }

void TfrmStruttura::cmdImpostaClick() { openModal<TfrmRegoleImposta>(this); }

void TfrmStruttura::closeEvent(QCloseEvent *e)
{
    // Changes not saved are not dropped without a word.
    if (m_loaded && data() != m_saved
        && Msg::question(QStringLiteral("Salvare le modifiche ai dati della struttura?"), this) && !save()) {
        // Reached only when there are changes, the user chooses to save and save() fails; ignoring
        // the event keeps the screen open with the edits. Declining to save closes the screen
        // without writing.
        e->ignore();
        return;
    }
    e->accept();
}
