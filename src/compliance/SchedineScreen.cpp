/*
 * A dialog listing the guests arriving on a chosen date, with each one's data check, portal status
 * and identity check, and the actions on them: write the day's file, test then send to the portal,
 * settle an uncertain outcome, open the receipts. recheck is the hub: it reloads the portal user
 * and the day's guests from the register and rebuilds the list, the notices and the summary. Every
 * action calls it first or after writing, so what is shown and acted on is the register as it is
 * now. m_portal keeps per-booking notes from the last Test or Send, shown after the stored status
 * until the next Send clears them. The date is typed into a filtered field or picked from the
 * calendar, and both go through setDate.
 */
#include "compliance/SchedineScreen.h"

#include "compliance/IdentityCheck.h"
#include "compliance/RicevuteAlloggiatiScreen.h"
#include "compliance/SchedineInvio.h"

#include "base/Dates.h"
#include "base/Formats.h"
#include "base/ProgramFolder.h"
#include "base/RecordFile.h"
#include "platform/Calendario.h"
#include "platform/CardScreen.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/OpenURL.h"
#include "platform/ScreenKit.h"
#include "structure/Struttura.h"

#include <QBrush>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The booking's position is stored in the Scheda column. Rows are found by it, never by row
// number: to reselect after a rebuild, to open on double-click, and in btnRisolviClick.
constexpr int PositionRole = Qt::UserRole;

// "1 ospite"; any other count, zero included, takes "ospiti".
QString guestsText(int n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" ospite") : QStringLiteral(" ospiti"));
}

} // namespace

// The list is not filled here; the first showEvent runs the first recheck for today's date.
TfrmSchedine::TfrmSchedine(QWidget *parent, ShowBooking showBooking)
    : TDialog(parent, QStringLiteral(" Schedine alloggiati"), QSize(980, 560)), m_showBooking(std::move(showBooking)),
      m_date(Clock::today())
{
    setObjectName(QStringLiteral("frmSchedine"));
    Formats::applyProcessFormats();

    imgTitolo = new QLabel(QStringLiteral("SCHEDINE ALLOGGIATI"), this);
    imgTitolo->setObjectName(QStringLiteral("imgTitolo"));
    imgTitolo->setMinimumHeight(44);
    imgTitolo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    imgTitolo->setProperty("look", QStringLiteral("banner"));
    auto *intro = new QLabel(QStringLiteral("Gli ospiti in arrivo nella data indicata, con l'esito del controllo dei "
                                            "dati richiesti dal portale Alloggiati Web."),
                             this);
    intro->setObjectName(QStringLiteral("lblIstruzioni1"));

    auto *lblData = new QLabel(QStringLiteral("Data di arrivo:"), this);
    lblData->setObjectName(QStringLiteral("lblData"));
    txtData = new QLineEdit(this);
    txtData->setObjectName(QStringLiteral("txtData"));
    txtData->setMaxLength(10);
    txtData->setFixedWidth(110);
    txtData->setText(Dates::format(m_date));
    txtData->setToolTip(QStringLiteral("Digitare la data (gg/mm/aaaa) e premere Invio, oppure premere una lettera o "
                                       "F4 per sceglierla dal calendario."));
    // Sends the field's key presses and focus changes through eventFilter.
    txtData->installEventFilter(this);
    impData = ScreenKit::picture(this, QStringLiteral("impData"), QStringLiteral("calendario"), QString(), 28);
    impData->setToolTip(QStringLiteral("Scegli la data dal calendario."));

    lstSchedine = new QTreeWidget(this);
    lstSchedine->setObjectName(QStringLiteral("lstSchedine"));
    lstSchedine->setRootIsDecorated(false);
    // A verdict longer than its column wraps onto more lines: it is read whole, never cut.
    lstSchedine->setWordWrap(true);
    lstSchedine->setTextElideMode(Qt::ElideNone);
    lstSchedine->setUniformRowHeights(false);
    lstSchedine->setSelectionMode(QAbstractItemView::SingleSelection);
    lstSchedine->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstSchedine->setHeaderLabels({QStringLiteral("Scheda"), QStringLiteral("Camera"), QStringLiteral("Tipo"),
                                  QStringLiteral("Cognome e nome"), QStringLiteral("Portale"), QStringLiteral("Esito"),
                                  QStringLiteral("Identità")});
    lstSchedine->setColumnWidth(ColScheda, 55);
    lstSchedine->setColumnWidth(ColCamera, 65);
    lstSchedine->setColumnWidth(ColTipo, 130);
    lstSchedine->setColumnWidth(ColNome, 190);
    lstSchedine->setColumnWidth(ColPortale, 210);
    lstSchedine->setColumnWidth(ColEsito, 190);
    // The last column, Identità, takes the remaining width.
    lstSchedine->header()->setStretchLastSection(true);
    // Rows take the height of their verdicts again whenever the verdicts' column changes width.
    connect(lstSchedine->header(), &QHeaderView::sectionResized, this, [this](int column) {
        // Portale is watched too, because fitVerdicts sets each row's height from the taller of
        // the two wrapped texts.
        if (column == ColEsito || column == ColPortale)
            fitVerdicts();
    });

    lblRiepilogo = new QLabel(this);
    lblRiepilogo->setObjectName(QStringLiteral("lblRiepilogo"));
    lblIstruzioni = new QLabel(
        QStringLiteral("Per correggere i dati di una scheda, selezionarla con un doppio clic: la scheda viene "
                       "richiamata nel registro arrivi e partenze."),
        this);
    lblIstruzioni->setObjectName(QStringLiteral("lblIstruzioni"));
    lblIstruzioni->setProperty("look", QStringLiteral("notice"));

    btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    // None of the buttons becomes the default, so Enter in the date field presses no button.
    btnChiudi->setAutoDefault(false);
    btnGenera = new QPushButton(QIcon(QStringLiteral(":/icons/schedine.svg")), QStringLiteral("Genera file"), this);
    btnGenera->setObjectName(QStringLiteral("btnGenera"));
    btnGenera->setAutoDefault(false);
    btnInvia = new QPushButton(QStringLiteral("Invia al portale"), this);
    btnInvia->setObjectName(QStringLiteral("btnInvia"));
    btnInvia->setAutoDefault(false);
    btnInvia->setToolTip(QStringLiteral("Prova le schedine pronte sul portale Alloggiati Web e, dopo la conferma, "
                                        "invia quelle corrette."));
    btnRisolvi = new QPushButton(QStringLiteral("Esito incerto..."), this);
    btnRisolvi->setObjectName(QStringLiteral("btnRisolvi"));
    btnRisolvi->setAutoDefault(false);
    btnRisolvi->setToolTip(QStringLiteral("Registra, letta la ricevuta del giorno, se la schedina selezionata con "
                                          "esito incerto è stata acquisita dal portale."));
    btnRicevute = new QPushButton(QStringLiteral("Ricevute"), this);
    btnRicevute->setObjectName(QStringLiteral("btnRicevute"));
    btnRicevute->setAutoDefault(false);
    btnRicevute->setToolTip(QStringLiteral("Le ricevute del portale Alloggiati Web degli ultimi 30 giorni."));

    lblAvviso = new QLabel(this);
    lblAvviso->setObjectName(QStringLiteral("lblAvviso"));
    lblAvviso->setProperty("look", QStringLiteral("notice"));
    lblAvviso->setWordWrap(true);
    // Stays hidden until recheck finds notices to show.
    lblAvviso->hide();

    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(lblData);
    dateRow->addWidget(txtData);
    dateRow->addWidget(impData);
    dateRow->addStretch(1);
    QHBoxLayout *buttons = ScreenKit::buttonRow({btnGenera, btnInvia, btnRisolvi, btnRicevute}, {btnChiudi});
    auto *v = new QVBoxLayout(this);
    v->addWidget(imgTitolo);
    v->addWidget(intro);
    v->addLayout(dateRow);
    v->addWidget(lblAvviso);
    v->addWidget(lstSchedine, 1);
    v->addWidget(lblRiepilogo);
    v->addWidget(lblIstruzioni);
    v->addLayout(buttons);

    connect(impData, &QToolButton::clicked, this, &TfrmSchedine::impDataClick);
    connect(btnGenera, &QPushButton::clicked, this, &TfrmSchedine::btnGeneraClick);
    connect(btnInvia, &QPushButton::clicked, this, &TfrmSchedine::btnInviaClick);
    connect(btnRisolvi, &QPushButton::clicked, this, &TfrmSchedine::btnRisolviClick);
    connect(btnRicevute, &QPushButton::clicked, this, &TfrmSchedine::btnRicevuteClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmSchedine::close);
    connect(lstSchedine, &QTreeWidget::itemDoubleClicked, this, &TfrmSchedine::lstSchedineDblClick);
}

TfrmSchedine::~TfrmSchedine()
{
    // The list's header outlives this part of the screen and resizes its sections as it goes.
    lstSchedine->header()->disconnect(this);
}

// Before the first load, the date is only stored and showEvent loads it. After that, each change
// reloads the list.
void TfrmSchedine::setDate(const QDate &d)
{
    m_date = d;
    txtData->setText(Dates::format(d));
    if (m_checked)
        recheck();
}

// Only the first show loads the list. Later shows keep what is on screen.
void TfrmSchedine::showEvent(QShowEvent *e)
{
    TDialog::showEvent(e);
    if (!m_checked)
        recheck();
}

bool TfrmSchedine::eventFilter(QObject *o, QEvent *e)
{
    // The date is typed (digits and slashes, Enter or leaving the field takes it); any other
    // key opens the calendar.
    if (o == txtData && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const int key = k->key();
        // These keys pass through, so focus can move and the dialog can close. Leaving the field
        // then takes the typed date through the FocusOut branch below.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape)
            return false;
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            dateTyped();
            return true;
        }
        const QString t = k->text();
        // Only a single digit or a slash counts as typing. Any other printable key, for example a
        // letter, opens the calendar, as the tooltip says.
        const bool typing = t.size() == 1 && (t[0].isDigit() || t[0] == u'/');
        const bool editing = key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Left
                             || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End;
        if (typing || editing)
            return false;
        impDataClick();
        return true;
    }
    // The date is taken on focus loss only when ScreenKit::isLeaving says the field is being left.
    if (o == txtData && e->type() == QEvent::FocusOut && ScreenKit::isLeaving(e))
        dateTyped();
    return TDialog::eventFilter(o, e);
}

// Unchanged text does nothing, so a second Enter, or leaving the field, does not reload. A date
// that does not parse restores the shown date and warns with the typed text.
void TfrmSchedine::dateTyped()
{
    const QString typed = txtData->text().trimmed();
    if (typed == Dates::format(m_date))
        return;
    if (const auto day = Dates::parseTyped(typed)) {
        setDate(*day);
        return;
    }
    txtData->setText(Dates::format(m_date));
    Msg::warning(QStringLiteral("Attenzione: la data %1 non esiste. Indicare una data valida nel formato gg/mm/aaaa.")
                     .arg(typed),
                 this);
}

void TfrmSchedine::impDataClick()
{
    // Cancelling the calendar returns nothing and leaves the date as it was.
    if (const auto chosen = TfrmCalendario::choose(this, QStringLiteral("schedine"), m_date))
        setDate(*chosen);
}

namespace {

// Marked arrived at the desk (StatoArrivo of the booking's companion).
bool inHouse(const Schedine::Guest &g) { return g.extra.get(VisitaExtraField::StatoArrivo) == u"A"; }

// The guests already in the house come first, each head still followed by its members; the
// file keeps the day's own order.
std::vector<Schedine::Guest> inHouseFirst(const std::vector<Schedine::Guest> &guests)
{
    // A party starts at each non-member guest, or at the very first guest; the members that follow
    // join it. Example: A head, a1 member, B head in house gives [A,a1],[B], then [B],[A,a1].
    std::vector<std::vector<Schedine::Guest>> parties;
    for (const Schedine::Guest &g : guests) {
        if (!g.member || parties.empty())
            parties.emplace_back();
        parties.back().push_back(g);
    }
    // stable_partition keeps the day's order within each group. Only the party's head decides
    // whether it counts as in house.
    std::stable_partition(parties.begin(), parties.end(),
                          [](const std::vector<Schedine::Guest> &p) { return inHouse(p.front()); });
    std::vector<Schedine::Guest> out;
    for (const auto &p : parties)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace

void TfrmSchedine::recheck()
{
    m_checked = true;
    // The verdicts' colours come with the style sheet, also when the screen is not shown yet.
    ensurePolished();
    // Remembers the selected booking by position, or 0 when nothing is selected, to select it
    // again after the rebuild.
    const QTreeWidgetItem *current = lstSchedine->currentItem();
    const qint64 selected = current ? current->data(ColScheda, PositionRole).toLongLong() : 0;
    const auto structure = Structure::load(Structure::path());
    // An empty user name when the structure cannot be loaded. statusOf then never flags another
    // account.
    m_user = structure ? structure->utenteAlloggiati.trimmed() : QString();
    try {
        ScreenKit::Busy busy;
        m_day = Schedine::select(m_date);
        m_readable = true;
        m_reason.clear();
    } catch (const ArchiveError &e) {
        m_reason = e.reason();
        m_day = Schedine::Day{m_date, {}, {}};
        m_readable = false;
    }

    // Rows are rebuilt in the in-house-first order, so row order does not follow m_day.guests
    // indices.
    lstSchedine->clear();
    QTreeWidgetItem *reselect = nullptr;
    for (const Schedine::Guest &g : inHouseFirst(m_day.guests)) {
        const QString code = g.record.get(VisitaField::CodTipo);
        const QString type = Schedine::typeName(code);
        auto *item = new QTreeWidgetItem(lstSchedine);
        item->setText(ColScheda, QString::number(g.position));
        item->setData(ColScheda, PositionRole, g.position);
        item->setText(ColCamera, g.room());
        item->setText(ColTipo, type.isEmpty() ? code : code + QStringLiteral(" ") + type);
        // Party members are indented by four spaces under their head.
        item->setText(ColNome, (g.member ? QStringLiteral("    ") : QString()) + g.name()
                                   + (inHouse(g) ? QStringLiteral(" (in casa)") : QString()));
        const QString verdict =
            g.warning.isEmpty() ? g.verdict() : g.verdict() + QStringLiteral("; attenzione: ") + g.warning;
        item->setText(ColEsito, verdict);
        // The stored status, followed by this booking's note from the last Test or Send, if any.
        QString portal = SchedineInvio::statusOf(g, m_user).text();
        if (const QString last = m_portal.value(g.position); !last.isEmpty())
            portal += QStringLiteral("; ") + last;
        item->setText(ColPortale, portal);
        item->setToolTip(ColPortale, portal);
        item->setToolTip(ColEsito, verdict);
        // Whether the guest is ready decides the colour of the Esito text.
        item->setForeground(ColEsito, QBrush(g.ready() ? m_readyColour : m_leftOutColour));
        const QString identity = IdentityCheck::summary(g.extra);
        item->setText(ColIdentita, identity);
        item->setToolTip(ColIdentita, identity);
        if (!IdentityCheck::verified(g.extra))
            item->setForeground(ColIdentita, QBrush(m_leftOutColour));
        // Selects the same booking again if it is still on the day.
        if (g.position == selected)
            reselect = item;
    }
    if (reselect)
        lstSchedine->setCurrentItem(reselect);
    // New rows need their heights set from their texts.
    fitVerdicts();
    // Before the file exists, the day the portal refuses is told as what will happen.
    QStringList before = m_day.warnings;
    if (!Schedine::dateWarning(m_date, Clock::today()).isEmpty())
        before << QStringLiteral("Attenzione: il portale Alloggiati Web accetta soltanto le schedine degli arrivi di "
                                 "oggi e di ieri, e il %1 non è né l'uno né l'altro: il file si può preparare, ma il "
                                 "portale lo rifiuterà.")
                      .arg(Dates::format(m_date));
    // The notices are joined one per line, and the label is hidden when there are none.
    const QString notices = before.join(u'\n');
    lblAvviso->setText(notices);
    lblAvviso->setVisible(!notices.isEmpty());

    if (!m_readable) {
        lblRiepilogo->setText(QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio."));
    } else if (m_day.guests.empty()) {
        lblRiepilogo->setText(QStringLiteral("Nessun ospite in arrivo in data ") + Dates::format(m_date)
                              + QStringLiteral("."));
    } else {
        // Example: 3 guests, 1 ready, 2 left out gives "3 ospiti in arrivo in data …: 1 pronto per
        // il file, 2 da completare."
        lblRiepilogo->setText(guestsText(int(m_day.guests.size())) + QStringLiteral(" in arrivo in data ")
                              + Dates::format(m_date) + QStringLiteral(": ") + QString::number(m_day.ready())
                              + QStringLiteral(" pront") + (m_day.ready() == 1 ? u'o' : u'i')
                              + QStringLiteral(" per il file, ") + QString::number(m_day.leftOut())
                              + QStringLiteral(" da completare."));
    }
}

// Asks only when some of the included guests are not identity-verified. `what` completes the
// question. No such guest, or a yes, gives true.
bool TfrmSchedine::mayInclude(const std::vector<size_t> &included, const QString &what)
{
    const QStringList names = IdentityCheck::unverified(m_day, included);
    return names.isEmpty() || Msg::question(IdentityCheck::question(names, what), this);
}

void TfrmSchedine::fitVerdicts()
{
    // A verdict is read whole: its row is as tall as the verdict wrapped in its column.
    const QFontMetrics fm(lstSchedine->font());
    // The columns' widths less 8 pixels, never below 1, so a collapsed column still gives a
    // positive width.
    const int width = qMax(1, lstSchedine->columnWidth(ColEsito) - 8);
    const int portalWidth = qMax(1, lstSchedine->columnWidth(ColPortale) - 8);
    for (int i = 0; i < lstSchedine->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lstSchedine->topLevelItem(i);
        // A very tall rectangle, so only the width limits the wrapped text's height.
        const QRect text = fm.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, item->text(ColEsito));
        const QRect portal =
            fm.boundingRect(QRect(0, 0, portalWidth, 1 << 20), Qt::TextWordWrap, item->text(ColPortale));
        // Set on the Esito column, but tall enough for the taller of Esito and Portale. With
        // uniform row heights off, the row takes this height.
        item->setSizeHint(ColEsito, QSize(width, qMax(text.height(), portal.height()) + 4));
    }
}

// The day's warnings plus the date warning, used in the message after the file is written.
QStringList TfrmSchedine::warnings() const
{
    QStringList out = m_day.warnings;
    if (const QString w = Schedine::dateWarning(m_date, Clock::today()); !w.isEmpty())
        out << w;
    return out;
}

void TfrmSchedine::lstSchedineDblClick()
{
    const QTreeWidgetItem *item = lstSchedine->currentItem();
    // Does nothing with no current row or no callback.
    if (!item || !m_showBooking)
        return;
    m_showBooking(item->data(ColScheda, PositionRole).toLongLong());
}

void TfrmSchedine::btnGeneraClick()
{
    // The file tells what the register holds now, not what was shown when the screen opened.
    recheck();
    if (!m_readable) {
        Msg::error(Msg::accessText(m_reason), this);
        return;
    }
    // Every ready guest, in m_day order.
    std::vector<size_t> included;
    for (size_t i = 0; i < m_day.guests.size(); ++i)
        if (m_day.guests[i].ready())
            included.push_back(i);
    if (!mayInclude(included, QStringLiteral("nel file")))
        return;
    const QString name = Schedine::fileName(m_date);
    // A day with nothing ready gives no file: an empty one would be taken for a report sent.
    if (m_day.ready() == 0) {
        QString text =
            m_day.guests.empty()
                ? QStringLiteral("Nessun ospite in arrivo in data %1: il file %2 non è stato scritto.")
                      .arg(Dates::format(m_date), name)
                : QStringLiteral("Nessuna schedina pronta in data %1: il file %2 non è stato scritto.\n\r\n\r"
                                 "Sono da completare:")
                      .arg(Dates::format(m_date), name);
        for (const Schedine::Guest &g : m_day.guests)
            text += QStringLiteral("\n") + Schedine::leftOutLine(g);
        Msg::information(text, this);
        return;
    }
    // The whole day is written through fileBytes. A failure is reported as a write-permission
    // problem in the program folder.
    if (!Schedine::writeFile(ProgramFolder::file(name), Schedine::fileBytes(m_day))) {
        Msg::error(QStringLiteral("Attenzione: il sistema non permette di scrivere il file ") + name
                       + QStringLiteral(".\n\r\n\rAccertarsi di possedere i privilegi di scrittura nella cartella "
                                        "di installazione del programma."),
                   this);
        return;
    }
    QString text = QStringLiteral("Il file ") + name + QStringLiteral(" è stato scritto nella cartella del programma: ")
                   + QStringLiteral("contiene ") + guestsText(m_day.ready()) + QStringLiteral(".");
    for (const QString &w : warnings())
        text += QStringLiteral("\n\r\n\r") + w;
    if (m_day.leftOut() > 0) {
        text += QStringLiteral("\n\r\n\rSono stati esclusi, perché i loro dati sono incompleti:");
        for (const Schedine::Guest &g : m_day.guests)
            if (!g.ready())
                text += QStringLiteral("\n") + Schedine::leftOutLine(g);
    }
    text += QStringLiteral("\n\r\n\rAprire la cartella del programma?");
    // Opens the folder only on a yes.
    if (Msg::question(text, this))
        TMisc::Open(ProgramFolder::path());
}

void TfrmSchedine::btnInviaClick()
{
    recheck();
    if (!m_readable) {
        Msg::error(Msg::accessText(m_reason), this);
        return;
    }
    // Taken from the day just reloaded by recheck.
    std::vector<size_t> todo = SchedineInvio::sendable(m_day, m_user);
    if (todo.empty()) {
        Msg::information(QStringLiteral("Nessuna schedina da inviare per il %1: quelle pronte sono già state inviate "
                                        "(o hanno esito incerto), le altre vanno completate.")
                             .arg(Dates::format(m_date)),
                         this);
        return;
    }
    if (!mayInclude(todo, QStringLiteral("nell'invio al portale")))
        return;
    std::unique_ptr<AlloggiatiWeb::Client> client = PortalAccess::open(this);
    // Without a client, the click ends here.
    if (!client)
        return;
    // Notes from an earlier run are cleared, so the list shows only this run's.
    m_portal.clear();
    // Runs one portal call with the dialog disabled and the busy state on, then enables the dialog
    // again.
    auto call = [this](const std::function<SchedineInvio::Outcome()> &run) {
        ScreenKit::Busy busy;
        setEnabled(false);
        SchedineInvio::Outcome o = run();
        setEnabled(true);
        return o;
    };
    const SchedineInvio::Outcome tested = call([&] { return SchedineInvio::test(*client, m_day, todo); });
    if (!tested.ok()) {
        // Wrong credentials call PortalAccess::forgetPassword before the error is shown.
        if (tested.failure == AlloggiatiWeb::Failure::Credentials)
            PortalAccess::forgetPassword();
        Msg::error(QStringLiteral("La prova delle schedine sul portale non è riuscita.\n\r\n\r") + tested.message,
                   this);
        return;
    }
    std::vector<size_t> passed;
    QStringList refused;
    for (const SchedineInvio::LineOutcome &l : tested.lines) {
        const Schedine::Guest &g = m_day.guests[l.guest];
        if (l.esito.ok) {
            passed.push_back(l.guest);
            m_portal.insert(g.position, QStringLiteral("prova superata"));
        } else {
            m_portal.insert(g.position, QStringLiteral("rifiutata nella prova: ") + l.esito.text());
            refused << g.name() + QStringLiteral(": ") + l.esito.text();
        }
    }
    // The indices in `passed` refer to the day as tested. recheck replaces m_day, so the Send and
    // its result loop use this copy.
    const Schedine::Day testedDay = m_day;
    // Reloads so the list shows the Test notes.
    recheck();
    if (passed.empty()) {
        Msg::warning(QStringLiteral("Il portale ha rifiutato tutte le schedine nella prova:\n") + refused.join(u'\n'),
                     this);
        return;
    }
    QString text = QStringLiteral("Prova sul portale Alloggiati Web: %1 schedine corrette").arg(passed.size());
    if (!refused.isEmpty())
        text += QStringLiteral(", %1 rifiutate (non verranno inviate):\n").arg(refused.size()) + refused.join(u'\n');
    else
        text += u'.';
    text += QStringLiteral("\n\r\n\rInviare ora le %1 schedine corrette? Una schedina inviata non si può più "
                           "cancellare né correggere.")
                .arg(passed.size());
    // A no sends nothing; the Test notes stay in the list.
    if (!Msg::question(text, this))
        return;
    const SchedineInvio::Outcome sent = call([&] { return SchedineInvio::send(*client, testedDay, passed); });
    if (!sent.ok()) {
        if (sent.failure == AlloggiatiWeb::Failure::Credentials)
            PortalAccess::forgetPassword();
        // Every line that passed gets a note: "invio senza risposta" when the lines are left
        // uncertain, "non inviata" otherwise.
        for (size_t i : passed)
            m_portal.insert(testedDay.guests[i].position,
                            sent.uncertain ? QStringLiteral("invio senza risposta") : QStringLiteral("non inviata"));
        recheck();
        Msg::error(QStringLiteral("L'invio delle schedine non è riuscito.\n\r\n\r") + sent.message, this);
        return;
    }
    int accepted = 0;
    QStringList refusedNow;
    for (const SchedineInvio::LineOutcome &l : sent.lines) {
        const Schedine::Guest &g = testedDay.guests[l.guest];
        if (l.esito.ok) {
            ++accepted;
            // An accepted line needs no note: its stored status now reads "inviata".
            m_portal.remove(g.position);
        } else {
            m_portal.insert(g.position, QStringLiteral("rifiutata all'invio: ") + l.esito.text());
            refusedNow << g.name() + QStringLiteral(": ") + l.esito.text();
        }
    }
    recheck();
    QString done = QStringLiteral("Schedine inviate e acquisite dal portale: %1.").arg(accepted);
    if (!refusedNow.isEmpty())
        done += QStringLiteral("\nRifiutate all'invio:\n") + refusedNow.join(u'\n');
    if (!sent.message.isEmpty())
        done += QStringLiteral("\n\r\n\r") + sent.message;
    done += QStringLiteral("\n\r\n\rLa ricevuta del giorno si scarica da domani in \"Ricevute\".");
    // Information only when every line was accepted and every outcome was recorded; a warning
    // otherwise.
    refusedNow.isEmpty() && sent.message.isEmpty() ? Msg::information(done, this) : Msg::warning(done, this);
}

void TfrmSchedine::btnRisolviClick()
{
    const QTreeWidgetItem *item = lstSchedine->currentItem();
    if (!item)
        return;
    const qint64 position = item->data(ColScheda, PositionRole).toLongLong();
    const Schedine::Guest *guest = nullptr;
    // The guest is looked up by position, because row order does not match m_day.guests.
    for (const Schedine::Guest &g : m_day.guests)
        if (g.position == position)
            guest = &g;
    // Only a booking whose stored state is Uncertain can be settled.
    if (!guest || SchedineInvio::statusOf(*guest, m_user).state != SchedineInvio::State::Uncertain) {
        Msg::information(QStringLiteral("Selezionare una schedina con esito incerto."), this);
        return;
    }
    const Msg::Answer a = Msg::yesNoCancel(
        QStringLiteral("La ricevuta del giorno dell'invio riporta la schedina di %1?\n\r\n\rSì: è stata acquisita "
                       "(non verrà più inviata).\nNo: non è stata acquisita (si potrà inviare di nuovo).")
            .arg(guest->name()),
        this);
    // Cancel writes nothing. Yes settles the booking as acquired. No clears its record, so it can
    // be sent again.
    if (a == Msg::Answer::Cancel)
        return;
    QString why;
    if (!SchedineInvio::settle(position, a == Msg::Answer::Yes, &why))
        Msg::error(QStringLiteral("Impossibile registrare l'esito: ") + why, this);
    // Reloads even after an error, so the list shows what is actually stored.
    recheck();
}

void TfrmSchedine::btnRicevuteClick()
{
    // The receipts dialog runs modally and is deleted as soon as it closes.
    auto *r = new TfrmRicevuteAlloggiati(this, Clock::today());
    r->exec();
    delete r;
}
