/*
 * A dialog for typing a party's arrival: the shared stay at the top, a read-only grid with one
 * line per person, and the fields of the current row below it. m_rows holds the people. loadRow
 * copies one row into the fields while m_loading is set. Every later edit goes straight back
 * through storeRow, and showRow redraws that row's grid line with its police readiness. The
 * TProposalEdit fields offer code-table entries as the operator types: Enter takes the first one,
 * and leaving the field takes a name typed in full. Leaving a row checks it with
 * Arrivals::rowProblems. Salva settles and stores the fields, then hands all rows to
 * Arrivals::save, which writes the card and booking positions back into m_rows. m_dirty decides
 * whether closing asks first.
 */
#include "bookings/Arrivo.h"

#include "base/Dates.h"
#include "base/Text.h"
#include "checks/Mrz.h"
#include "codes/CodeTables.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "structure/Struttura.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

using Arrivals::Person;
using Entry = TProposalEdit::Entry;

namespace {

// Trims, then folds for search, so typed text and table descriptions or codes compare the same way
// whatever their spacing or letter case.
QString fold(const QString &s) { return Text::foldSearch(Text::trimmed(s)); }

// Asks for at most 8 municipalities. Each is split into description, code and province and marked
// as a municipality, and municipalityChoice supplies the text offered to the operator.
std::vector<Entry> municipalities(const QString &typed)
{
    std::vector<Entry> out;
    for (const QString &line : Codes::findMunicipalities(typed, 8)) {
        const Codes::PickedEntry e = Codes::splitEntry(Codes::Table::Comuni, line);
        out.push_back({e.description, e.code, e.province, true, Codes::municipalityChoice(line)});
    }
    return out;
}

// Sorts matches into three groups: exact, where the folded description or code equals the typed
// text; begins, where the description starts with it; and, for Stati only, contains. A blank
// search returns nothing. Codes listed in `first` are put at the front of the begins group rather
// than at its end.
std::vector<Entry> fromTable(Codes::Table t, const QString &typed, const QStringList &first = {})
{
    std::vector<Entry> exact, begins, rest;
    const QString f = fold(typed);
    if (f.isEmpty())
        return {};
    for (const QString &line : Codes::lines(t)) {
        const Codes::PickedEntry e = Codes::splitEntry(t, line);
        const QString d = fold(e.description);
        Entry entry{e.description, e.code, QString(), false, e.description};
        if (d == f || fold(e.code) == f)
            exact.push_back(entry);
        else if (d.startsWith(f)) {
            if (first.contains(e.code))
                begins.insert(begins.begin(), entry);
            else
                begins.push_back(entry);
        } else if (t == Codes::Table::Stati && d.contains(f))
            rest.push_back(entry);
    }
    // Exact matches come first, then those that begin with the text, then those that only contain
    // it, so the first entry, which Enter takes, is the closest one.
    exact.insert(exact.end(), begins.begin(), begins.end());
    exact.insert(exact.end(), rest.begin(), rest.end());
    return exact;
}

// States are the only table searched with the "contains" fallback as well.
std::vector<Entry> states(const QString &typed) { return fromTable(Codes::Table::Stati, typed); }

// The documents a front desk sees every day come before the rarer ones that share their first letters.
std::vector<Entry> documents(const QString &typed)
{
    return fromTable(
        Codes::Table::Documenti, typed,
        {QStringLiteral("PATEN"), QStringLiteral("PASOR"), QStringLiteral("IDELE"), QStringLiteral("IDENT")});
}

// A birth place or a place of issue: a municipality of Italy or a state; a name that is exactly
// one of them comes first.
std::vector<Entry> places(const QString &typed)
{
    // Municipality and state matches are merged so that every exact name comes first,
    // municipalities before states, then the remaining matches in the same order. A name found in
    // both tables appears twice.
    std::vector<Entry> m = municipalities(typed), s = states(typed), out;
    const QString f = fold(typed);
    auto exact = [&](const Entry &e) { return fold(e.text) == f; };
    for (auto *list : {&m, &s})
        for (const Entry &e : *list)
            if (exact(e))
                out.push_back(e);
    for (auto *list : {&m, &s})
        for (const Entry &e : *list)
            if (!exact(e))
                out.push_back(e);
    return out;
}

// The guest types offered by cboTipo, in this order, each stored as the item's data.
const int kTypes[] = {16, 17, 18, 19, 20};

// The grid columns, in the order of the header labels. ColumnCount sizes both the table and the
// cells array in showRow.
enum Column {
    ColCamera,
    ColTipo,
    ColCognome,
    ColNome,
    ColSesso,
    ColNascita,
    ColLuogo,
    ColCittadinanza,
    ColDoc,
    ColStato,
    ColSchedina,
    ColumnCount
};

} // namespace

// Only user edits (textEdited) ask the provider, so setText from setTaken or loadRow never
// replaces a taken entry with new offers.
TProposalEdit::TProposalEdit(QWidget *parent, const QString &name, Provider provider, QLabel *proposals)
    : QLineEdit(parent), m_provider(std::move(provider)), m_proposals(proposals)
{
    setObjectName(name);
    connect(this, &QLineEdit::textEdited, this, &TProposalEdit::edited);
}

// Keeps the chosen entry and drops the offers. setText here does not emit textEdited, so the taken
// entry survives.
void TProposalEdit::setTaken(const Entry &e)
{
    m_taken = e;
    m_offered.clear();
    setText(e.text);
}

void TProposalEdit::clearAll()
{
    m_taken = Entry();
    m_offered.clear();
    clear();
}

// Any keystroke forgets the taken entry, so a code never outlives the text it came from. The first
// six offers are shown in the label that all proposal fields share, which therefore always shows
// the field edited last.
void TProposalEdit::edited(const QString &text)
{
    m_taken = Entry();
    m_offered = Text::isBlank(text) ? std::vector<Entry>() : m_provider(text);
    QStringList shown;
    for (size_t i = 0; i < m_offered.size() && i < 6; ++i)
        shown << m_offered[i].shown;
    m_proposals->setText(shown.isEmpty()
                             ? (Text::isBlank(text) ? QString() : QStringLiteral("Nessuna voce delle tabelle."))
                             : QStringLiteral("Invio prende: ") + shown.join(QStringLiteral("  |  ")));
}

void TProposalEdit::keyPressEvent(QKeyEvent *e)
{
    // After taking the first offer the key is still passed on, so returnPressed fires and the
    // dialog's Enter chain moves the focus on.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !m_offered.empty()) {
        setTaken(m_offered.front());
        m_proposals->clear();
        emit entryTaken();
    }
    QLineEdit::keyPressEvent(e);
}

// Leaving the field by mouse or Tab gets the same full-name match that leaving a row or saving
// does.
void TProposalEdit::focusOutEvent(QFocusEvent *e)
{
    settle();
    QLineEdit::focusOutEvent(e);
}

void TProposalEdit::settle()
{
    // A name typed in full is the entry itself; anything else stays as typed, without a code,
    // and the row's police readiness tells what is missing.
    if (!hasTaken() && !m_offered.empty() && fold(m_offered.front().text) == fold(text()))
        setTaken(m_offered.front());
    // An emptied field never keeps a code.
    if (Text::isBlank(text()))
        m_taken = Entry();
}

// Builds the fields, layouts and connections, then starts with one empty row. m_dirty is cleared
// at the end because filling in the defaults has already gone through the change handlers.
TfrmArrivo::TfrmArrivo(QWidget *parent) : TDialog(parent, QStringLiteral("Arrivo"), QSize(1000, 660))
{
    setObjectName(QStringLiteral("frmArrivo"));
    // A width of 0 leaves the field free to stretch.
    auto line = [this](const char *name, int width = 0) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (width)
            e->setFixedWidth(width);
        return e;
    };
    // Buttons are neither default nor auto-default, so Enter in a field goes to the field chain
    // and never presses Salva.
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    lblProposte = new QLabel(this);
    lblProposte->setObjectName(QStringLiteral("lblProposte"));
    lblProposte->setProperty("look", QStringLiteral("notice"));
    panInfo = new QLabel(this);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    lblRiga = new QLabel(this);
    lblRiga->setObjectName(QStringLiteral("lblRiga"));

    txtDataEnt = line("txtDataEnt", 100);
    txtOraEnt = line("txtOraEnt", 60);
    txtGiorni = line("txtGiorni", 40);
    txtGiorni->setMaxLength(2);
    txtDataUsc = line("txtDataUsc", 100);
    lstCamere = new QListWidget(this);
    lstCamere->setObjectName(QStringLiteral("lstCamere"));
    lstCamere->setFixedHeight(70);
    chkInCasa = new QCheckBox(QStringLiteral("Ospiti in casa (arrivati ora)"), this);
    chkInCasa->setObjectName(QStringLiteral("chkInCasa"));

    // The grid is only a view: editing is off and it takes focus only on a click, so the Enter
    // chain never lands on it.
    grdPersone = new QTableWidget(0, ColumnCount, this);
    grdPersone->setObjectName(QStringLiteral("grdPersone"));
    grdPersone->setHorizontalHeaderLabels({"Camera", "Tipo", "Cognome", "Nome", "Sesso", "Nato il", "Luogo di nascita",
                                           "Cittadinanza", "Documento", "Stato", "Schedina"});
    grdPersone->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPersone->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPersone->setSelectionMode(QAbstractItemView::SingleSelection);
    grdPersone->horizontalHeader()->setStretchLastSection(true);
    grdPersone->setFocusPolicy(Qt::ClickFocus);

    cboCamera = new QComboBox(this);
    cboCamera->setObjectName(QStringLiteral("cboCamera"));
    cboCamera->setEditable(true);
    cboTipo = new QComboBox(this);
    cboTipo->setObjectName(QStringLiteral("cboTipo"));
    // Items read as "16 CAPOFAMIGLIA", with the number itself as the data that storeRow reads
    // back.
    for (int t : kTypes)
        cboTipo->addItem(QStringLiteral("%1 %2").arg(t).arg(Arrivals::typeText(t)), t);
    txtCognome = line("txtCognome");
    txtNome = line("txtNome");
    txtSesso = line("txtSesso", 50);
    txtDataNasc = line("txtDataNasc", 100);
    // Birth place and place of issue offer both municipalities and states, citizenship and state
    // of residence only states, the municipality of residence only municipalities, and the
    // document type the document table.
    txtLuogoNasc = new TProposalEdit(this, QStringLiteral("txtLuogoNasc"), places, lblProposte);
    txtCittadinanza = new TProposalEdit(this, QStringLiteral("txtCittadinanza"), states, lblProposte);
    txtStatoRes = new TProposalEdit(this, QStringLiteral("txtStatoRes"), states, lblProposte);
    txtComuneRes = new TProposalEdit(this, QStringLiteral("txtComuneRes"), municipalities, lblProposte);
    txtTipoDoc = new TProposalEdit(this, QStringLiteral("txtTipoDoc"), documents, lblProposte);
    txtNumDoc = line("txtNumDoc");
    txtLuogoRil = new TProposalEdit(this, QStringLiteral("txtLuogoRil"), places, lblProposte);
    txtScadenza = line("txtScadenza", 100);
    txtCodFisc = line("txtCodFisc", 150);
    txtCodFisc->setMaxLength(16);
    txtMrz = line("txtMrz");
    txtMrz->setPlaceholderText(QStringLiteral("Zona a lettura ottica del documento (righe con i caratteri \"<\")"));

    cmdNuovaRiga = button("cmdNuovaRiga", QStringLiteral("Nuova persona (Ctrl+N)"));
    cmdTogliRiga = button("cmdTogliRiga", QStringLiteral("Togli persona"));
    cmdSalva = button("cmdSalva", QStringLiteral("Salva"));
    cmdChiudi = button("cmdChiudi", QStringLiteral("Chiudi"));

    auto *stayRow = new QHBoxLayout;
    for (auto [caption, w] : std::initializer_list<std::pair<const char *, QWidget *>>{
             {"Arrivo:", txtDataEnt}, {"Ora:", txtOraEnt}, {"Notti:", txtGiorni}, {"Partenza:", txtDataUsc}}) {
        stayRow->addWidget(new QLabel(QString::fromUtf8(caption), this));
        stayRow->addWidget(w);
    }
    stayRow->addWidget(new QLabel(QStringLiteral("Camere:"), this));
    stayRow->addWidget(lstCamere, 1);
    stayRow->addWidget(chkInCasa);

    auto *rowGrid = new QGridLayout;
    const std::pair<const char *, QWidget *> cells[] = {
        {"Camera:", cboCamera},
        {"Tipo:", cboTipo},
        {"Cognome:", txtCognome},
        {"Nome:", txtNome},
        {"Sesso (M/F):", txtSesso},
        {"Data di nascita:", txtDataNasc},
        {"Luogo di nascita:", txtLuogoNasc},
        {"Cittadinanza:", txtCittadinanza},
        {"Stato di residenza:", txtStatoRes},
        {"Comune di residenza:", txtComuneRes},
        {"Tipo documento:", txtTipoDoc},
        {"Numero documento:", txtNumDoc},
        {"Luogo di rilascio:", txtLuogoRil},
        {"Scadenza:", txtScadenza},
        {"Codice fiscale:", txtCodFisc},
    };
    // Three fields per grid row, each with its caption to the left: cell i goes to row i/3,
    // columns (i%3)*2 and one more. For example, Cittadinanza (i=7) lands in row 2, columns 4 and
    // 5. The 15 cells fill rows 0 to 4, which leaves row 5 for the zone reader.
    int i = 0;
    for (const auto &[caption, w] : cells) {
        rowGrid->addWidget(new QLabel(QString::fromUtf8(caption), this), i / 3, (i % 3) * 2);
        rowGrid->addWidget(w, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    rowGrid->addWidget(new QLabel(QStringLiteral("Documento letto:"), this), 5, 0);
    rowGrid->addWidget(txtMrz, 5, 1, 1, 5);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdNuovaRiga);
    buttons->addWidget(cmdTogliRiga);
    buttons->addStretch();
    buttons->addWidget(cmdSalva);
    buttons->addWidget(cmdChiudi);

    auto *main = new QVBoxLayout(this);
    main->addLayout(stayRow);
    main->addWidget(grdPersone, 1);
    main->addWidget(lblRiga);
    main->addLayout(rowGrid);
    main->addWidget(lblProposte);
    main->addLayout(buttons);
    main->addWidget(panInfo);

    // Enter goes on field by field; from the last field of a row it starts the next person.
    const QList<QWidget *> chain = {txtDataEnt, txtOraEnt,   txtGiorni,    txtDataUsc,      txtCognome,  txtNome,
                                    txtSesso,   txtDataNasc, txtLuogoNasc, txtCittadinanza, txtStatoRes, txtComuneRes,
                                    txtTipoDoc, txtNumDoc,   txtLuogoRil,  txtScadenza,     txtCodFisc};
    for (int k = 0; k < chain.size(); ++k) {
        // Every member of the chain is a QLineEdit or a TProposalEdit, which derives from it.
        auto *e = static_cast<QLineEdit *>(chain[k]);
        QWidget *next = k + 1 < chain.size() ? chain[k + 1] : nullptr;
        connect(e, &QLineEdit::returnPressed, this, [this, e, next] {
            if (e == txtSesso) {
                sessoLeft();
                // sessoLeft has warned and put the focus back on an unknown sex, so Enter stops
                // here instead of moving on.
                if (txtSesso->hasFocus() && !Text::isBlank(txtSesso->text())
                    && Arrivals::sexCode(txtSesso->text()).isEmpty())
                    return;
            }
            if (e == txtDataNasc || e == txtScadenza || e == txtDataEnt || e == txtDataUsc)
                dateLeft(e);
            if (next)
                next->setFocus();
            else
                cmdNuovaRigaClick();
        });
    }
    connect(txtMrz, &QLineEdit::returnPressed, this, &TfrmArrivo::mrzEntered);
    // Leaving the sex field by mouse also rewrites it into its list form, or warns.
    connect(txtSesso, &QLineEdit::editingFinished, this, &TfrmArrivo::sessoLeft);
    for (QLineEdit *e : {txtDataNasc, txtScadenza})
        connect(e, &QLineEdit::editingFinished, this, [this, e] { dateLeft(e); });
    // Changing either date recomputes the nights; giorniEdited goes the other way.
    connect(txtDataEnt, &QLineEdit::editingFinished, this, [this] {
        dateLeft(txtDataEnt);
        datesEdited();
    });
    connect(txtDataUsc, &QLineEdit::editingFinished, this, [this] {
        dateLeft(txtDataUsc);
        datesEdited();
    });
    // textEdited, not textChanged, so datesEdited writing the nights does not come back here and
    // move the departure.
    connect(txtGiorni, &QLineEdit::textEdited, this, &TfrmArrivo::giorniEdited);
    connect(txtCognome, &QLineEdit::textEdited, this, &TfrmArrivo::cognomeKey);
    // Ctrl+N (next person) and Ctrl+S (Salva) from wherever the focus is in the window.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // Checking or unchecking a room refills the room combo of the current row.
    connect(lstCamere, &QListWidget::itemChanged, this, &TfrmArrivo::refreshRooms);
    connect(cmdNuovaRiga, &QPushButton::clicked, this, &TfrmArrivo::cmdNuovaRigaClick);
    connect(cmdTogliRiga, &QPushButton::clicked, this, &TfrmArrivo::cmdTogliRigaClick);
    connect(cmdSalva, &QPushButton::clicked, this, &TfrmArrivo::cmdSalvaClick);
    connect(cmdChiudi, &QPushButton::clicked, this, &TfrmArrivo::cmdChiudiClick);
    // Ignored while a row is being loaded or reselected. A row that fails its checks keeps the
    // selection on itself.
    connect(grdPersone, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (m_loading || row < 0 || row == m_current)
            return;
        if (leaveRow())
            loadRow(row);
        else
            selectRow(m_current);
    });
    // Every change in the row's fields is the row's at once, so the grid and its readiness follow.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (e != txtMrz && e != txtDataEnt && e != txtOraEnt && e != txtGiorni && e != txtDataUsc
            && e->parent() == this)
            connect(e, &QLineEdit::textChanged, this, [this] {
                if (!m_loading) {
                    m_dirty = true;
                    storeRow();
                }
            });
    for (QComboBox *c : {cboCamera, cboTipo})
        connect(c, &QComboBox::currentTextChanged, this, [this] {
            if (!m_loading) {
                m_dirty = true;
                storeRow();
            }
        });

    // The stay starts today, now, for one night, in the structure's rooms.
    const QDate today = Clock::today();
    txtDataEnt->setText(Dates::format(today));
    txtOraEnt->setText(Dates::formatTime(Clock::now()));
    txtGiorni->setText(QStringLiteral("01"));
    txtDataUsc->setText(Dates::format(today.addDays(1)));
    chkInCasa->setChecked(true);
    // Without a structure the room list stays empty, and the room is typed into the combo instead.
    if (const auto data = Structure::load(Structure::path()))
        for (const Structure::Room &r : data->rooms) {
            auto *item = new QListWidgetItem(r.name, lstCamere);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    // There is always at least one row, and loadRow needs it.
    m_rows.push_back(Person());
    loadRow(0);
    m_dirty = false;
    txtCognome->setFocus();
}

TfrmArrivo::~TfrmArrivo()
{
    // The fields lose the focus as they go: nothing of theirs may reach a window half gone.
    for (QWidget *w : findChildren<QWidget *>()) {
        w->disconnect(this);
        w->removeEventFilter(this);
    }
}

bool TfrmArrivo::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        // Only Ctrl on its own: Ctrl+Shift+N and similar pass through.
        if (k->modifiers() == Qt::ControlModifier && (k->key() == Qt::Key_N || k->key() == Qt::Key_S)) {
            if (k->key() == Qt::Key_N)
                cmdNuovaRigaClick();
            else
                cmdSalvaClick();
            return true;
        }
    }
    // The arrow down takes the first known guest offered as the surname is typed.
    if (o == txtCognome && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Down
        && !m_known.empty()) {
        takeKnownGuest(m_known.front().card);
        return true;
    }
    return TDialog::eventFilter(o, e);
}

// Sets up a new arrival for a given room and day. A day other than today clears the time and
// leaves the guests not yet in the house. The room is checked in the list when a name matches
// after Text::foldAZ; otherwise it is typed into the combo.
void TfrmArrivo::prepare(const QString &room, const QDate &day)
{
    const bool today = day == Clock::today();
    txtDataEnt->setText(Dates::format(day));
    if (!today)
        txtOraEnt->clear();
    chkInCasa->setChecked(today);
    // Recomputes the nights from the new arrival and the current departure; the nights field keeps
    // its text when they give no valid count.
    datesEdited();
    for (int i = 0; i < lstCamere->count(); ++i)
        if (Text::foldAZ(lstCamere->item(i)->text()) == Text::foldAZ(room))
            lstCamere->item(i)->setCheckState(Qt::Checked);
    if (chosenRooms().isEmpty())
        cboCamera->setEditText(room);
    // The first row takes the room even when no room in the list matched.
    m_rows[0].room = room;
    // Checking the room and setting the combo went through the change handlers, so the dialog
    // starts out clean.
    m_dirty = false;
}

// Loads an existing party for editing. It returns false, with nothing changed, when the register
// cannot be read (after showing the message) or yields no rows.
bool TfrmArrivo::openParty(qint64 booking)
{
    Arrivals::Stay s;
    std::vector<Person> rows;
    try {
        rows = Arrivals::readParty(booking, s);
    } catch (const ArchiveError &e) {
        Msg::error(Msg::accessText(e), this);
        return false;
    }
    if (rows.empty())
        return false;
    // While m_loading is set, the room checks below reach refreshRooms but cannot store into the
    // row that was current before.
    m_loading = true;
    txtDataEnt->setText(s.arrival);
    txtOraEnt->setText(s.time);
    txtDataUsc->setText(s.departure);
    txtGiorni->setText(Arrivals::nights(s));
    for (const Person &p : rows)
        for (int i = 0; i < lstCamere->count(); ++i)
            if (Text::foldAZ(lstCamere->item(i)->text()) == Text::foldAZ(p.room))
                lstCamere->item(i)->setCheckState(Qt::Checked);
    // Guests already at the desk stay as they are; a member added now is marked as they were.
    chkInCasa->setChecked(rows.front().state == u'A');
    m_loading = false;
    // The old rows are replaced and the grid is rebuilt from scratch, so no line of the previous
    // party is left behind.
    m_rows = rows;
    grdPersone->setRowCount(0);
    for (int i = 0; i < int(m_rows.size()); ++i)
        showRow(i);
    // No row is current until loadRow(0).
    m_current = -1;
    loadRow(0);
    m_dirty = false;
    return true;
}

Arrivals::Stay TfrmArrivo::stay() const
{
    return Arrivals::Stay{Text::trimmed(txtDataEnt->text()), Text::trimmed(txtOraEnt->text()),
                          Text::trimmed(txtDataUsc->text())};
}

QStringList TfrmArrivo::chosenRooms() const
{
    QStringList out;
    for (int i = 0; i < lstCamere->count(); ++i)
        if (lstCamere->item(i)->checkState() == Qt::Checked)
            out << lstCamere->item(i)->text();
    return out;
}

// The room combo offers only the checked rooms. Its signals are blocked so clearing it cannot
// store an empty room. A room already typed is kept; a blank one becomes the first checked room.
void TfrmArrivo::refreshRooms()
{
    const QString room = cboCamera->currentText();
    const QSignalBlocker b(cboCamera);
    cboCamera->clear();
    cboCamera->addItems(chosenRooms());
    cboCamera->setEditText(room.isEmpty() && cboCamera->count() ? cboCamera->itemText(0) : room);
    // Writes the resulting room into the current row; this does nothing while a row is being
    // loaded.
    storeRow();
}

void TfrmArrivo::datesEdited()
{
    const QString n = Arrivals::nights(stay());
    // An invalid pair of dates leaves the nights field as it was.
    if (!n.isEmpty())
        txtGiorni->setText(n);
    // Every grid line is redrawn because police readiness is judged against the stay as well as
    // the row.
    for (int i = 0; i < int(m_rows.size()); ++i)
        showRow(i);
}

void TfrmArrivo::giorniEdited()
{
    const auto a = Dates::parse(Text::trimmed(txtDataEnt->text()));
    bool ok = false;
    const int n = Text::trimmed(txtGiorni->text()).toInt(&ok);
    // The departure is the arrival plus the nights: with 3 nights it is three days after the
    // arrival. A bad arrival, or nights that are not a positive number, leave it untouched.
    if (a && ok && n > 0)
        txtDataUsc->setText(Dates::format(a->addDays(n)));
    for (int i = 0; i < int(m_rows.size()); ++i)
        showRow(i);
}

void TfrmArrivo::dateLeft(QLineEdit *e)
{
    // Eight digits typed are a date with its slashes.
    const QString t = Dates::slashed(e->text());
    if (t != e->text())
        e->setText(t);
}

void TfrmArrivo::sessoLeft()
{
    const QString typed = Text::trimmed(txtSesso->text());
    // A blank sex is allowed here; the row and police checks report it.
    if (typed.isEmpty())
        return;
    const QString code = Arrivals::sexCode(typed);
    if (code.isEmpty()) {
        Msg::warning(QStringLiteral("Il sesso si sceglie tra \"1) M\" e \"2) F\": digitare M o F (oppure 1 o 2)."),
                     this);
        txtSesso->selectAll();
        txtSesso->setFocus();
        return;
    }
    // A valid entry is rewritten into the list form, so "m" becomes sexText("1"), "1) M". The
    // rewrite then stores the row through textChanged.
    if (txtSesso->text() != Arrivals::sexText(code))
        txtSesso->setText(Arrivals::sexText(code));
}

void TfrmArrivo::storeRow()
{
    // Nothing is stored while fields are being loaded, or when no row is current.
    if (m_loading || m_current < 0 || m_current >= int(m_rows.size()))
        return;
    Person &p = m_rows[m_current];
    p.room = Text::trimmed(cboCamera->currentText());
    p.type = cboTipo->currentData().toInt();
    p.surname = Text::trimmed(txtCognome->text());
    p.name = Text::trimmed(txtNome->text());
    const QString sex = Arrivals::sexCode(txtSesso->text());
    // An unrecognised sex is kept as typed, so rowProblems can report it instead of finding a
    // blank.
    p.sex = sex.isEmpty() ? Text::trimmed(txtSesso->text()) : sex;
    p.birth = Text::trimmed(txtDataNasc->text());
    // A place without a taken entry is kept as a state name with no code. A taken entry fills
    // either the municipality side, with code and province, or the state side.
    auto place = [](TProposalEdit *e, QString &municipality, QString &municipalityCode, QString &province,
                    QString &state, QString &stateCode) {
        municipality = municipalityCode = province = state = stateCode = QString();
        if (!e->hasTaken()) {
            state = Text::trimmed(e->text());
            return;
        }
        const Entry &t = e->taken();
        if (t.municipality) {
            municipality = t.text;
            municipalityCode = t.code;
            province = t.province;
        } else {
            state = t.text;
            stateCode = t.code;
        }
    };
    place(txtLuogoNasc, p.birthMunicipality, p.birthMunicipalityCode, p.birthProvince, p.birthState, p.birthStateCode);
    p.citizenship = Text::trimmed(txtCittadinanza->text());
    p.citizenshipCode = txtCittadinanza->hasTaken() ? txtCittadinanza->taken().code : QString();
    p.residenceState = Text::trimmed(txtStatoRes->text());
    p.residenceStateCode = txtStatoRes->hasTaken() ? txtStatoRes->taken().code : QString();
    p.residenceMunicipality = Text::trimmed(txtComuneRes->text());
    p.residenceMunicipalityCode = txtComuneRes->hasTaken() ? txtComuneRes->taken().code : QString();
    p.residenceProvince = txtComuneRes->hasTaken() ? txtComuneRes->taken().province : QString();
    p.docType = Text::trimmed(txtTipoDoc->text());
    p.docTypeCode = txtTipoDoc->hasTaken() ? txtTipoDoc->taken().code : QString();
    p.docNumber = Text::trimmed(txtNumDoc->text()).toUpper();
    // The place of issue is a single place in Person, so the province is dropped and whichever
    // side was filled supplies the text and code.
    QString unusedMunicipality, unusedProvince;
    QString placeMunicipality, placeMunicipalityCode, placeState, placeStateCode;
    place(txtLuogoRil, placeMunicipality, placeMunicipalityCode, unusedProvince, placeState, placeStateCode);
    p.docPlace = placeMunicipality.isEmpty() ? placeState : placeMunicipality;
    p.docPlaceCode = placeMunicipalityCode.isEmpty() ? placeStateCode : placeMunicipalityCode;
    p.docExpiry = Text::trimmed(txtScadenza->text());
    p.taxCode = Text::trimmed(txtCodFisc->text()).toUpper();
    showRow(m_current);
}

// Fills the fields from m_rows[row] with m_loading set, so none of their change signals write
// back. Rooms are refreshed first so the combo holds the checked rooms before the row's own room
// is typed in.
void TfrmArrivo::loadRow(int row)
{
    m_loading = true;
    m_current = row;
    const Person &p = m_rows[row];
    refreshRooms();
    cboCamera->setEditText(p.room);
    // A type not in the list falls back to the first item.
    cboTipo->setCurrentIndex(qMax(0, cboTipo->findData(p.type)));
    txtCognome->setText(p.surname);
    txtNome->setText(p.name);
    // A sex with no list form is shown as stored.
    txtSesso->setText(Arrivals::sexText(p.sex).isEmpty() ? p.sex : Arrivals::sexText(p.sex));
    txtDataNasc->setText(p.birth);
    // Text without a code is restored as plain typed text, not taken. With a code it becomes a
    // taken entry whose offered text is the text itself.
    auto set = [](TProposalEdit *e, const QString &text, const QString &code, const QString &province, bool m) {
        if (code.isEmpty()) {
            e->clearAll();
            e->setText(text);
        } else {
            e->setTaken(Entry{text, code, province, m, text});
        }
    };
    // The birth place is restored as the municipality when that has a code, otherwise as the
    // state.
    if (!p.birthMunicipalityCode.isEmpty())
        set(txtLuogoNasc, p.birthMunicipality, p.birthMunicipalityCode, p.birthProvince, true);
    else
        set(txtLuogoNasc, p.birthState, p.birthStateCode, QString(), false);
    set(txtCittadinanza, p.citizenship, p.citizenshipCode, QString(), false);
    set(txtStatoRes, p.residenceState, p.residenceStateCode, QString(), false);
    set(txtComuneRes, p.residenceMunicipality, p.residenceMunicipalityCode, p.residenceProvince, true);
    set(txtTipoDoc, p.docType, p.docTypeCode, QString(), false);
    txtNumDoc->setText(p.docNumber);
    set(txtLuogoRil, p.docPlace, p.docPlaceCode, QString(),
        p.docPlaceCode.size() == 9 && !p.docPlaceCode.startsWith(u'1'));
    txtScadenza->setText(p.docExpiry);
    txtCodFisc->setText(p.taxCode);
    txtMrz->clear();
    lblProposte->clear();
    m_loading = false;
    showRow(row);
    selectRow(row);
}

void TfrmArrivo::selectRow(int row)
{
    // Moving the grid's current cell fires currentCellChanged, which m_loading makes the handler
    // ignore.
    m_loading = true;
    grdPersone->setCurrentCell(row, 0);
    m_loading = false;
    // Counts from 1: row 1 of three rows reads "Persona 2 di 3".
    lblRiga->setText(QStringLiteral("Persona %1 di %2").arg(row + 1).arg(m_rows.size()));
}

void TfrmArrivo::showRow(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    // The grid grows to match m_rows when a row has just been added.
    if (grdPersone->rowCount() < int(m_rows.size()))
        grdPersone->setRowCount(int(m_rows.size()));
    const Person &p = m_rows[row];
    const QStringList police = Arrivals::policeProblems(stay(), p);
    // A municipality is shown with its province, "COMUNE (PR)"; otherwise the state name.
    const QString place = p.birthMunicipalityCode.isEmpty()
                              ? p.birthState
                              : QStringLiteral("%1 (%2)").arg(p.birthMunicipality, p.birthProvince);
    const QString cells[ColumnCount] = {
        p.room,
        Arrivals::typeText(p.type),
        p.surname,
        p.name,
        Arrivals::sexText(p.sex),
        p.birth,
        place,
        p.citizenship,
        Text::trimmed(QStringLiteral("%1 %2").arg(p.docTypeCode, p.docNumber)),
        p.state == u'A'   ? QStringLiteral("in casa")
        : p.state == u'P' ? QStringLiteral("partita")
                          : QString(),
        police.isEmpty() ? QStringLiteral("pronta") : police.join(QStringLiteral("; ")),
    };
    for (int c = 0; c < ColumnCount; ++c) {
        QTableWidgetItem *item = grdPersone->item(row, c);
        // Cells are created once and their text is replaced on later redraws.
        if (!item) {
            item = new QTableWidgetItem;
            grdPersone->setItem(row, c, item);
        }
        item->setText(cells[c]);
    }
}

bool TfrmArrivo::leaveRow()
{
    // Full names typed in any proposal field take their entry before the row is stored and
    // checked.
    for (TProposalEdit *e : findChildren<TProposalEdit *>())
        e->settle();
    storeRow();
    const Person &p = m_rows[m_current];
    // A row still empty in surname, name and birth date can always be left, so it is not checked.
    const bool blank = p.surname.isEmpty() && p.name.isEmpty() && p.birth.isEmpty();
    if (blank)
        return true;
    const QStringList problems = Arrivals::rowProblems(p, Clock::today());
    if (problems.isEmpty())
        return true;
    Msg::warning(QStringLiteral("Persona %1: %2.").arg(m_current + 1).arg(problems.join(QStringLiteral("; "))), this);
    return false;
}

void TfrmArrivo::cmdNuovaRigaClick()
{
    if (!leaveRow())
        return;
    // The next person is one of the family: a single guest with company becomes its head.
    Person &first = m_rows.front();
    // A single guest (16) who gains company becomes type 17.
    if (first.type == 16 && m_rows.size() == 1)
        first.type = 17;
    showRow(0);
    const Person &prev = m_rows.back();
    Person p;
    int headType = 17;
    // The new member follows the last head in the list, defaulting to 17, and gets the head's type
    // plus 2: 17 gives 19, 18 gives 20.
    for (const Person &r : m_rows)
        if (Arrivals::isHead(r.type))
            headType = r.type;
    p.type = headType + 2;
    // Family members usually share room, surname, citizenship and residence, so these are copied
    // from the last row and the focus goes to the name.
    p.room = prev.room;
    p.surname = prev.surname;
    p.citizenship = prev.citizenship;
    p.citizenshipCode = prev.citizenshipCode;
    p.residenceState = prev.residenceState;
    p.residenceStateCode = prev.residenceStateCode;
    p.residenceMunicipality = prev.residenceMunicipality;
    p.residenceMunicipalityCode = prev.residenceMunicipalityCode;
    p.residenceProvince = prev.residenceProvince;
    m_rows.push_back(p);
    showRow(int(m_rows.size()) - 1);
    loadRow(int(m_rows.size()) - 1);
    txtNome->setFocus();
}

void TfrmArrivo::cmdTogliRigaClick()
{
    // A row that already has its booking in the register is never dropped here.
    if (m_rows[m_current].booking != 0) {
        Msg::warning(QStringLiteral("Questa persona ha già la sua prenotazione: per toglierla si usa la disdetta "
                                    "nella scheda della prenotazione."),
                     this);
        return;
    }
    // The last remaining row is emptied instead of removed, so the dialog keeps one row.
    if (m_rows.size() == 1) {
        m_rows[0] = Person();
    } else {
        m_rows.erase(m_rows.begin() + m_current);
        grdPersone->removeRow(m_current);
    }
    // The row that slid into the same place is loaded, or the new last row when the removed one
    // was at the end.
    loadRow(qMin(m_current, int(m_rows.size()) - 1));
}

void TfrmArrivo::cognomeKey()
{
    m_known.clear();
    // The archive is searched only from two characters on, for at most 5 guests.
    if (Text::trimmed(txtCognome->text()).size() >= 2) {
        try {
            m_known = Arrivals::guestsBeginning(txtCognome->text(), 5);
        } catch (const ArchiveError &) {
            // Offering known guests is a help: without the archive the row is typed in full.
        }
    }
    QStringList shown;
    for (const Arrivals::KnownGuest &g : m_known)
        shown << QStringLiteral("%1 %2, %3 (scheda %4)").arg(g.surname, g.name, g.birth).arg(g.card);
    lblProposte->setText(shown.isEmpty() ? QString()
                                         : QStringLiteral("Già registrati (freccia giù riprende il primo): ")
                                               + shown.join(QStringLiteral("  |  ")));
}

// Fills the current row from a known guest card. If the card cannot be read the row is left
// untouched. Setting p.card makes the save reuse and update that card instead of writing a new
// one.
void TfrmArrivo::takeKnownGuest(qint64 card)
{
    TCliente c;
    TClienteExtra x;
    try {
        Arrivals::readCard(card, c, x);
    } catch (const ArchiveError &e) {
        Msg::error(Msg::accessText(e), this);
        return;
    }
    namespace C = ClienteField;
    namespace CX = ClienteExtraField;
    Person &p = m_rows[m_current];
    p.card = card;
    p.surname = c.get(C::Cognome);
    p.name = c.get(C::Nome);
    p.sex = c.get(C::CodSesso);
    p.birth = c.get(C::DataNasc);
    p.birthMunicipality = c.get(C::ComuneNasc);
    p.birthMunicipalityCode = c.get(C::CodComuneNasc);
    p.birthProvince = c.get(C::ProvNasc);
    // The birth state is taken only when the card has no municipality code, so the row keeps one
    // kind of birth place.
    p.birthState = p.birthMunicipalityCode.isEmpty() ? c.get(C::StatoNasc) : QString();
    p.birthStateCode = p.birthMunicipalityCode.isEmpty() ? c.get(C::CodStatoNasc) : QString();
    p.citizenship = c.get(C::Cittadinanza);
    p.citizenshipCode = c.get(C::CodCittadinanza);
    p.residenceState = x.get(CX::StatoRes);
    p.residenceStateCode = x.get(CX::CodStatoRes);
    p.residenceMunicipality = c.get(C::ComuneRes);
    p.residenceMunicipalityCode = x.get(CX::CodComuneRes);
    p.residenceProvince = c.get(C::ProvRes);
    p.docType = c.get(C::TipoDoc);
    p.docTypeCode = c.get(C::CodTipoDoc);
    p.docNumber = c.get(C::NumDoc);
    p.docPlace = c.get(C::LuogoRil);
    p.docPlaceCode = c.get(C::CodLuogoRil);
    p.docExpiry = c.get(C::DataSca);
    p.taxCode = c.get(C::CodFisc);
    loadRow(m_current);
    panInfo->setText(QStringLiteral("Scheda cliente n. %1 ripresa: i dati cambiati qui la aggiornano.").arg(card));
    txtNome->setFocus();
}

void TfrmArrivo::mrzEntered()
{
    QString zone = txtMrz->text();
    // Whitespace, line breaks included, is removed before the zone is measured and parsed.
    zone.remove(QRegularExpression(QStringLiteral("\\s")));
    // A desk reader types its lines one by one: at the end of a line that is not the last, wait.
    if (zone.size() == 30 || zone.size() == 36 || zone.size() == 44 || zone.size() == 60)
        return;
    const Mrz::Result r = Mrz::parse(zone, Clock::today());
    // A zone that cannot be parsed changes nothing in the row and is selected, so it can be typed
    // again.
    if (!r.document) {
        Msg::warning(r.error + QStringLiteral("\r\nNessun dato è stato riportato nella riga."), this);
        txtMrz->selectAll();
        return;
    }
    Person &p = m_rows[m_current];
    // fromMrz writes into the row itself, and loadRow then shows it in the fields.
    Arrivals::fromMrz(*r.document, p);
    loadRow(m_current);
    // The zone gives no birth place, so the focus goes there next.
    panInfo->setText(QStringLiteral("Documento letto: resta da indicare il luogo di nascita."));
    txtLuogoNasc->setFocus();
}

void TfrmArrivo::cmdSalvaClick()
{
    // The current row's last edits and full names are stored before saving, since the grid and
    // m_rows must match the fields.
    for (TProposalEdit *e : findChildren<TProposalEdit *>())
        e->settle();
    storeRow();
    // save takes the rows by reference and writes card and booking positions back into them. A
    // second save therefore overwrites these records instead of appending new ones.
    const Arrivals::SaveReport report =
        Arrivals::save(stay(), m_rows, chkInCasa->isChecked(), QDateTime(Clock::today(), Clock::now()), m_seams);
    // Every line is redrawn so the state and readiness shown match what was written.
    for (int i = 0; i < int(m_rows.size()); ++i)
        showRow(i);
    // Failed checks mean nothing was written, so a warning is enough and the rows stay as typed.
    if (!report.problems.isEmpty()) {
        Msg::warning(report.text(), this);
        return;
    }
    // After a write error m_dirty stays set, so closing still asks.
    if (!report.error.isEmpty()) {
        Msg::error(report.text(), this);
        return;
    }
    m_dirty = false;
    Msg::information(report.text(), this);
}

// Chiudi goes through reject, so it asks the same question as Esc.
void TfrmArrivo::cmdChiudiClick() { reject(); }

void TfrmArrivo::reject()
{
    // Closing with unsaved rows asks first, and answering no keeps the dialog open.
    if (m_dirty
        && !Msg::question(QStringLiteral("Le persone digitate non sono state salvate. Chiudere comunque?"), this))
        return;
    TDialog::reject();
}
