/*
 * The booking register's card screen: each booking is a TVisita record plus a companion
 * TVisitaExtra record, both edited through one form built from the kFields table and laid out in
 * five groups. Saving runs a chain of checks, each of which can refuse or ask the operator, before
 * TCardScreen writes the card. Each `saved` signal republishes the agencies' calendars and
 * refreshes the tableau and schedine windows when they are open. Arrival, days and departure keep
 * one another in step through m_departureFromDays. The tourist tax shown comes from rules prepared
 * once per loaded card in fieldsSettled and recomputed at every change that feeds it.
 */
#include "bookings/Registro.h"

#include "base/Amount.h"
#include "base/Dates.h"
#include "base/Formats.h"
#include "base/RecordFile.h"
#include "base/Text.h"
#include "bookings/ArriviFuturi.h"
#include "bookings/Arrivo.h"
#include "bookings/BookingRules.h"
#include "bookings/Capi.h"
#include "bookings/ConfermaEmail.h"
#include "bookings/EntratiOggi.h"
#include "bookings/ExpVisite.h"
#include "bookings/GuestImport.h"
#include "bookings/Occupancy.h"
#include "bookings/StampaVisita.h"
#include "bookings/Tableau.h"
#include "bookings/TrovaVisite.h"
#include "bookings/UscitiOggi.h"
#include "calendars/AgencyFile.h"
#include "calendars/Publish.h"
#include "codes/CardPicks.h"
#include "compliance/IdentityCheck.h"
#include "compliance/Istat.h"
#include "compliance/IstatScreen.h"
#include "compliance/SchedineScreen.h"
#include "guests/TrovaClienti.h"
#include "output/ListReport.h"
#include "platform/Calendario.h"
#include "platform/CardFields.h"
#include "platform/CardForm.h"
#include "platform/Clock.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/OpenURL.h"
#include "platform/ScreenKit.h"
#include "records/Cliente.h"
#include "records/ClienteExtra.h"
#include "records/Stays.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"
#include "structure/Struttura.h"
#include "structure/TaxRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using R = TfrmRegistro;
namespace V = VisitaField;
namespace X = VisitaExtraField;
using Card::Place;

// Hint for fields filled from a code table through the button beside them; typing alone leaves
// their hidden code unset.
const char *const kCoded = "Servirsi del pulsante a lato per compilare il campo.";
// Hint for the two date fields; F4 and double click reach the calendar through the form's pickDate
// wiring set up in the constructor.
const char *const kDate =
    "Digitare la data nel formato gg/mm/aaaa, oppure premere F4 o fare doppio clic per sceglierla dal calendario.";
// The sex list's two items; save turns the chosen text into the hidden code through
// BookingRules::sexCode.
const char *const kSexes[] = {"1) M", "2) F"};
// The tourist tax's collection: none yet, collected, refused by the guest.
const char *const kCollection[] = {"", "riscossa", "rifiutata"};

// The card's fields, group by group (0 arrival, 1 stay, 2 guest, 3 departure, 4 rate), in Enter
// and Tab order; then the check box and the hidden codes.
const Card::Row<R> kFields[] = {
    // clang-format off
    {&R::txtDataEnt, "txtDataEnt", V::DataEnt, "Data:", 0, kDate, Place{0, 0, 0, 1, 100},
     {&R::impCalEnt, &R::impDataEnt}, {}, {"arrivo", "dataent"}},
    {&R::txtOraEnt, "txtOraEnt", V::OraEnt, "Ora:", 0, "", Place{0, 0, 2, 1, 60}, {&R::impOraEnt}},
    // Who checked the guest's identity at the arrival (how and when beside it, outside the table).
    {&R::txtIdentitaOperatore, "txtIdentitaOperatore", Card::Companion{X::IdentitaOperatore}, "da:", 0,
     "Il nome di chi ha verificato l'identità del cliente confrontandolo con il documento.", Place{0, 1, 2, 1, 150}},
    {&R::txtCamera, "txtCamera", V::Camera, "Camera n.", 0, "", Place{1, 0, 0}},
    {&R::txtAdulti, "txtAdulti", V::Adulti, "Adulti:", Card::Digits, "", Place{1, 0, 2, 1, 36}},
    {&R::txtBambini, "txtBambini", V::Bambini, "Bambini:", Card::Digits, "", Place{1, 0, 4, 1, 36}},
    {&R::txtGiorni, "txtGiorni", V::Giorni, "Giorni:", Card::Digits | Card::TwoDigits, "", Place{1, 0, 6, 1, 36}},
    {&R::txtCellulare, "txtCellulare", V::Cellulare, "Cellulare:", 0, "", Place{1, 0, 8}},
    {&R::txtCognome, "txtCognome", V::Cognome, "Cognome:", 0, "", Place{2, 0, 0}},
    {&R::txtNome, "txtNome", V::Nome, "Nome:", 0, "", Place{2, 0, 2}, {&R::impCliente}},
    {&R::txtTipo, "txtTipo", V::Tipo, "Tipo di alloggiato:", 0, kCoded, Place{2, 1, 0, 3}, {&R::impTipo}},
    // Editable only so that a loaded or imported text other than the two items still shows.
    {&R::txtSesso, "txtSesso", V::Sesso, "Sesso:", Card::ListOnly, "", Place{2, 2, 0, 3, 70}, {Card::Space{12}},
     kSexes},
    {&R::txtDataNasc, "txtDataNasc", V::DataNasc, "Data di nascita:", 0, "", Place{2, 2, 0, 1, 100, true},
     {Card::Stretch{}}, {}, {"nascita", "", true}},
    {&R::txtComuneNasc, "txtComuneNasc", V::ComuneNasc, "Comune di nascita:", 0, kCoded, Place{2, 3, 0, 1, 190}},
    {&R::txtProvNasc, "txtProvNasc", V::ProvNasc, "Prov.", Card::Upper, kCoded, Place{2, 3, 0, 1, 34, true},
     {&R::impComuneNasc}},
    {&R::txtStatoNasc, "txtStatoNasc", V::StatoNasc, "Stato di nascita:", 0, kCoded, Place{2, 3, 2},
     {&R::impStatoNasc}},
    {&R::txtTipoDoc, "txtTipoDoc", V::TipoDoc, "Tipo documento:", 0, kCoded, Place{2, 4, 0}, {&R::impTipoDoc}},
    {&R::txtNumDoc, "txtNumDoc", V::NumDoc, "Numero documento:", Card::UpperOnKey, "", Place{2, 4, 2}},
    {&R::txtLuogoRil, "txtLuogoRil", V::LuogoRil, "Luogo di rilascio:", 0,
     "Servirsi dei pulsanti a lato per compilare il campo.", Place{2, 5, 0, 3},
     {&R::impComuneLuogoRil, &R::impStatoLuogoRil}},
    {&R::txtCittadinanza, "txtCittadinanza", V::Cittadinanza, "Cittadinanza:", 0, kCoded, Place{2, 6, 0},
     {&R::impCittadinanza}},
    {&R::txtEmail, "txtEmail", V::Email, "E-mail:", Card::TrimOnKey, "", Place{2, 6, 2}, {&R::cmdInvia}},
    {&R::txtStatoRes, "txtStatoRes", Card::Companion{X::StatoRes}, "Stato di residenza:", 0, kCoded, Place{2, 7, 0},
     {&R::impStatoRes}},
    {&R::txtComuneRes, "txtComuneRes", Card::Companion{X::ComuneRes}, "Comune di residenza:", 0,
     "Servirsi del pulsante a lato per compilare il campo; per una città estera basta lo stato.", Place{2, 7, 2, 1, 150}},
    {&R::txtProvRes, "txtProvRes", Card::Companion{X::ProvRes}, "Prov.", Card::Upper, kCoded,
     Place{2, 7, 2, 1, 34, true}, {&R::impComuneRes}},
    {&R::txtPosCapo, "txtPosCapo", Card::Companion{X::PosCapo}, "Segue il capo (scheda n.):", Card::Digits,
     "Per un familiare o un membro di gruppo: la scheda del capofamiglia o del capogruppo arrivato lo stesso giorno, "
     "anche in un'altra camera.", Place{2, 8, 0, 1, 70}, {&R::impCapo}},
    {&R::txtDataUsc, "txtDataUsc", V::DataUsc, "Data:", 0, kDate, Place{3, 0, 0, 1, 100},
     {&R::impCalUsc, &R::impDataUsc}, {}, {"partenza", "datausc"}},
    {&R::txtOraUsc, "txtOraUsc", V::OraUsc, "Ora:", 0, "", Place{3, 0, 2, 1, 60}, {&R::impOraUscita}},
    {&R::txtTariffa, "txtTariffa", V::Tariffa, "Tariffa applicata:", 0, "", Place{4, 0, 0, 5}},
    {&R::txtSupplementi, "txtSupplementi", V::Supplementi, "Supplementi:", 0, "", Place{4, 1, 0, 5}},
    {&R::txtRiscossione, "txtRiscossione", Card::Companion{X::RiscossioneImposta}, "Imposta:", Card::ListOnly,
     "Riscossa: il cliente ha pagato l'imposta di soggiorno; rifiutata: il cliente si è rifiutato di pagarla.",
     Place{4, 3, 0, 1, 110}, {}, kCollection},
    {&R::txtImportoRiscosso, "txtImportoRiscosso", Card::Companion{X::ImportoRiscosso}, "Importo riscosso:", 0,
     "L'importo dell'imposta di soggiorno riscosso dal cliente.", Place{4, 3, 2, 1, 80}},
    {&R::txtDataRiscossione, "txtDataRiscossione", Card::Companion{X::DataRiscossione}, "Data:", 0,
     "Digitare la data della riscossione nel formato gg/mm/aaaa.", Place{4, 3, 4, 1, 100}, {}, {}, {"riscossione"}},
    {&R::chkDisdetta, "chkDisdetta", V::Disdetta, "Disdetta", 0,
     "Spunta la casella in caso di disdetta della prenotazione."},
    {&R::txtCodSesso, "txtCodSesso", V::CodSesso},
    {&R::txtCodStatoRes, "txtCodStatoRes", Card::Companion{X::CodStatoRes}},
    {&R::txtCodComuneRes, "txtCodComuneRes", Card::Companion{X::CodComuneRes}},
    {&R::txtPosCliente, "txtPosCliente", Card::Companion{X::PosCliente}},
    {&R::txtPosEsterna, "txtPosEsterna", Card::Companion{X::PosEsterna}},
    {&R::txtEsenzione, "txtEsenzione", Card::Companion{X::EsenzioneImposta}},
    {&R::txtTipoTurismo, "txtTipoTurismo", Card::Companion{X::TipoTurismo}},
    {&R::txtMezzoTrasporto, "txtMezzoTrasporto", Card::Companion{X::MezzoTrasporto}},
    {&R::txtIdentitaModo, "txtIdentitaModo", Card::Companion{X::IdentitaModo}},
    {&R::txtIdentitaQuando, "txtIdentitaQuando", Card::Companion{X::IdentitaQuando}},
    // clang-format on
};

// The residence's two code-table buttons.
const Card::PickRow<R> kResidencePicks[] = {
    // clang-format off
    {&R::impStatoRes, "impStatoRes", "stati", "Importa i dati dalla Tabella dei Codici degli Stati nel campo Stato di residenza.",
     int(Codes::Table::Stati), "statores", &R::txtStatoRes, &R::txtCodStatoRes},
    {&R::impComuneRes, "impComuneRes", "comuni", "Importa i dati dalla Tabella dei Codici dei Comuni nel campo Comune di residenza.",
     int(Codes::Table::Comuni), "comuneres", &R::txtComuneRes, &R::txtCodComuneRes, &R::txtProvRes},
    // clang-format on
};

// Each group: its title and the stretching columns of its grid.
struct Group {
    // Caption of the group box, converted with fromUtf8 because the titles carry no accents in
    // Latin-1 form only by chance.
    const char *title;
    // Pairs of (grid column, stretch factor) handed to setColumnStretch; the columns not listed
    // keep their natural width.
    std::initializer_list<std::pair<int, int>> stretch;
};
// Indexed by the group number that kFields' Place values start with; buildLayout walks exactly
// five groups, so this array must keep five entries in this order.
const Group kGroups[] = {{"Arrivo", {{4, 1}}},
                         {"Soggiorno", {{1, 2}, {9, 3}}},
                         {"Dati del cliente", {{1, 1}, {3, 1}}},
                         {"Partenza", {{4, 1}}},
                         {"Tariffa", {{1, 1}}}};

// The screen's own commands, laid out in the left column after the card's common ones; each row
// binds a button member to the slot called on click.
const ScreenKit::Command<R> kCommands[] = {
    // clang-format off
    {&R::cmdDuplica, "cmdDuplica", "duplica", "Duplica",
     "Prepara la schermata per la registrazione di una nuova scheda duplicando i dati correnti.", &R::cmdDuplicaClick},
    {&R::cmdArrivo, "cmdArrivo", "aggiungi", "Arrivo",
     "Registra in una volta le schede e le prenotazioni di una famiglia o di un gruppo; con una prenotazione in "
     "schermata, il suo gruppo per aggiungere o correggere una persona.", &R::cmdArrivoClick},
    {&R::cmdEntratiOggi, "cmdEntratiOggi", "entrati", "Clienti in arrivo oggi",
     "Visualizza l'elenco dei clienti in arrivo oggi.", &R::cmdEntratiOggiClick},
    {&R::cmdUscitiOggi, "cmdUscitiOggi", "usciti", "Clienti in partenza oggi",
     "Visualizza l'elenco dei clienti in partenza oggi.", &R::cmdUscitiOggiClick},
    {&R::cmdNonUsciti, "cmdNonUsciti", "futuri", "Arrivi futuri",
     "Visualizza l'elenco dei clienti in arrivo da domani in poi.", &R::cmdNonUscitiClick},
    {&R::cmdSchedine, "cmdSchedine", "schedine", "Schedine",
     "Prepara il file delle schedine alloggiati per il portale della Polizia di Stato.", &R::cmdSchedineClick},
    {&R::cmdTableau, "cmdTableau", "tableau", "Tableau",
     "Visualizza il tableau delle camere: le prenotazioni camera per camera, giorno per giorno.", &R::cmdTableauClick},
    {&R::cmdIstat, "cmdIstat", "istat", "ISTAT",
     "Prepara il movimento dei clienti del mese per la statistica ISTAT della Regione.", &R::cmdIstatClick},
    {&R::cmdExcel, "cmdExcel", "esporta", "Esporta archivio",
     "Esporta le schede in archivio in un file di Microsoft Excel.", &R::cmdExcelClick},
    {&R::cmdInvia, "cmdInvia", "email", "Invia", "Invia al cliente una e-mail di conferma prenotazione.",
     &R::cmdInviaClick},
    // clang-format on
};

// The small buttons beside fields; the rows with no slot are connected by hand in the constructor,
// where each needs the field it writes.
const ScreenKit::Command<R> kFieldButtons[] = {
    // clang-format off
    {&R::impCliente, "impCliente", "importa", "",
     "Importa i dati dall'archivio anagrafico dei clienti e delle consumazioni.", &R::impClienteClick},
    {&R::impDataEnt, "impDataEnt", "oggi", "", "Inserisci la data corrente.", nullptr},
    {&R::impDataUsc, "impDataUsc", "oggi", "", "Inserisci la data corrente.", nullptr},
    {&R::impCalEnt, "impCalEnt", "calendario", "", "Scegli la data dal calendario.", nullptr},
    {&R::impCalUsc, "impCalUsc", "calendario", "", "Scegli la data dal calendario.", nullptr},
    {&R::impOraEnt, "impOraEnt", "ora", "", "Inserisci l'ora corrente.", nullptr},
    {&R::impOraUscita, "impOraUscita", "ora", "", "Inserisci l'ora corrente.", nullptr},
    {&R::impCapo, "impCapo", "tabella", "", "Sceglie il capofamiglia o il capogruppo tra quelli arrivati lo stesso giorno.",
     &R::impCapoClick},
    {&R::icoDisdetta, "icoDisdetta", "disdetta", "", "Spunta la casella in caso di disdetta della prenotazione.",
     nullptr},
    // clang-format on
};

} // namespace

// The companion archive makes every booking two records at one position: the main TVisita and the
// TVisitaExtra holding the fields kFields marks as Card::Companion.
TfrmRegistro::TfrmRegistro()
    : TCardScreen(QStringLiteral(" Lunaresca - Registro arrivi e partenze"), registroPath, TVisita::Size,
                  QStringLiteral("Pronto per archiviare una nuova scheda..."),
                  CardArchive::Companion{registroExtraPath, TVisitaExtra::Size})
{
    Formats::applyProcessFormats();
    setObjectName(QStringLiteral("frmRegistro"));
    // The agencies read the published rooms' calendars: every save may open or close nights.
    connect(this, &TCardScreen::saved, this, &TfrmRegistro::publishCalendars);
    resize(1024, 720);
    lblPosizione->setMinimumWidth(56);
    // Creates the field widgets from kFields; every connect below that names a txt member needs
    // them to exist, so this must come first.
    Card::build<R>(this, *m_form, kFields);
    // The identity's coded fields, bound to the six code fields of the record that their tables
    // fill.
    Codes::buildIdentity<R>(
        this, *m_form, "registro",
        {V::CodTipo, V::CodTipoDoc, V::CodStatoNasc, V::CodCittadinanza, V::CodLuogoRil, V::CodComuneNasc},
        ListReportPrinter());
    // The residence's two table buttons, sized like the other field buttons (20).
    Card::build<R>(this, *m_form, std::span<const Card::PickRow<R>>(kResidencePicks), 20);
    // The common card commands come first so that buildLayout finds cmdNuovo, cmdSalva, cmdTrova
    // and the others created before it places them.
    ScreenKit::commands<R>(this, this, m_hints, cardCommands<R>(false), 26, Qt::ToolButtonTextBesideIcon);
    ScreenKit::commands<R>(this, this, m_hints, kCommands, 26, Qt::ToolButtonTextBesideIcon);
    ScreenKit::commands<R>(this, this, m_hints, kFieldButtons, 20);
    icoDisdetta->setIconSize(QSize(28, 28));
    // The exemption combo is not in kFields: its choice is copied into the hidden txtEsenzione,
    // which the form stores.
    cmbEsenzione = new QComboBox(this);
    cmbEsenzione->setObjectName(QStringLiteral("cmbEsenzione"));
    lblImposta = new QLabel(this);
    lblImposta->setObjectName(QStringLiteral("lblImposta"));
    // "Non specificato" first, then the list's entries with their codes.
    auto survey = [this](const char *name, const QStringList &list, const QString &hint) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->addItem(list.last(), QString());
        for (int i = 0; i + 1 < list.size(); ++i)
            c->addItem(list.at(i), QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        m_hints->add(c, hint);
        return c;
    };
    cmbTipoTurismo = survey("cmbTipoTurismo", Istat::tourismKinds(),
                            QStringLiteral("Il motivo del viaggio, come lo chiede la statistica regionale."));
    cmbMezzoTrasporto = survey("cmbMezzoTrasporto", Istat::transportMeans(),
                               QStringLiteral("Il mezzo con cui il cliente è arrivato, come lo chiede la statistica "
                                              "regionale."));
    cmbIdentita = new QComboBox(this);
    cmbIdentita->setObjectName(QStringLiteral("cmbIdentita"));
    // The three ways in this order; showIdentity falls back to index 0 when the stored code
    // matches none of them.
    for (auto way : {IdentityCheck::Way::None, IdentityCheck::Way::InPerson, IdentityCheck::Way::VideoCall})
        cmbIdentita->addItem(way == IdentityCheck::Way::None ? QStringLiteral("non verificata")
                                                             : IdentityCheck::nameOf(way),
                             IdentityCheck::codeOf(way));
    m_hints->add(cmbIdentita, QStringLiteral("Come è stata verificata l'identità del cliente all'arrivo: di persona, "
                                             "o con una videochiamata contestuale all'ingresso."));
    lblIdentitaQuando = new QLabel(this);
    lblIdentitaQuando->setObjectName(QStringLiteral("lblIdentitaQuando"));
    buildLayout();

    Card::Form::Wiring wiring;
    // The picker opens on the field's own day, or today.
    wiring.pickDate = [this](QLineEdit *field, const QString &marker) {
        // A field holding no readable date opens the calendar on today; a picked day goes through
        // dateEntered so days and departure follow it.
        if (const auto day =
                TfrmCalendario::choose(this, marker, Dates::parseTyped(field->text()).value_or(Clock::today()))) {
            field->setText(Dates::format(*day));
            dateEntered(field);
        }
    };
    wiring.dateEntered = [this](QLineEdit *field) { dateEntered(field); };
    wiring.erasingEmptiesCodes = true;
    m_form->wire(this, wiring);
    // The survey's two lists follow the guest's data; the exemption reason, chosen from its list,
    // takes its place in the Tab order above the collection.
    QWidget::setTabOrder(txtPosCapo, cmbTipoTurismo);
    QWidget::setTabOrder(cmbTipoTurismo, cmbMezzoTrasporto);
    QWidget::setTabOrder(txtSupplementi, cmbEsenzione);
    QWidget::setTabOrder(cmbEsenzione, txtRiscossione);

    // setText does not count as the operator's typing, so dateEntered is called by hand to bring
    // days and departure into line with the new date.
    for (QLineEdit *date : {txtDataEnt, txtDataUsc})
        connect(date == txtDataEnt ? impDataEnt : impDataUsc, &QToolButton::clicked, this, [this, date] {
            date->setText(Dates::format(Clock::today()));
            dateEntered(date);
        });
    // textEdited fires on typing only: when dateEntered writes the days, the departure is not
    // recomputed from them in turn.
    connect(txtGiorni, &QLineEdit::textEdited, this, &TfrmRegistro::giorniEdited);
    connect(impCalEnt, &QToolButton::clicked, this, [this] { m_form->pickDate(txtDataEnt); });
    connect(impCalUsc, &QToolButton::clicked, this, [this] { m_form->pickDate(txtDataUsc); });
    connect(impOraEnt, &QToolButton::clicked, this, [this] { txtOraEnt->setText(Dates::formatTime(Clock::now())); });
    connect(impOraUscita, &QToolButton::clicked, this, [this] { txtOraUsc->setText(Dates::formatTime(Clock::now())); });
    // The icon beside the check box toggles it, and through the toggled signal the tax is
    // refreshed too.
    connect(icoDisdetta, &QToolButton::clicked, chkDisdetta, &QCheckBox::toggle);

    // Each survey combo writes its item's code into its hidden field; index 0 writes the empty
    // code of "not specified".
    connect(cmbTipoTurismo, &QComboBox::currentIndexChanged, this,
            [this] { txtTipoTurismo->setText(cmbTipoTurismo->currentData().toString()); });
    connect(cmbMezzoTrasporto, &QComboBox::currentIndexChanged, this,
            [this] { txtMezzoTrasporto->setText(cmbMezzoTrasporto->currentData().toString()); });
    // The exemption changes the tax due, so the shown tax follows at once.
    connect(cmbEsenzione, &QComboBox::currentIndexChanged, this, [this] {
        txtEsenzione->setText(cmbEsenzione->currentData().toString());
        refreshTax();
    });
    // Whatever feeds the tax: the dates, the arrival time, the birth, the residence (typed, picked
    // or imported with a guest).
    for (QLineEdit *e : {txtDataEnt, txtOraEnt, txtDataUsc, txtDataNasc, txtComuneRes, txtProvRes, txtStatoRes})
        connect(e, &QLineEdit::textChanged, this, &TfrmRegistro::refreshTax);
    // A cancelled booking can change what the tax rules give, so the check box feeds the tax as
    // the fields do.
    connect(chkDisdetta, &QCheckBox::toggled, this, &TfrmRegistro::refreshTax);
    // activated fires only on the operator's choice, so loading a booking that is marked collected
    // never rewrites its amount or date.
    connect(txtRiscossione, &QComboBox::activated, this, &TfrmRegistro::collectionChosen);
    // As with the collection, only the operator's choice stamps the check; showing a loaded
    // booking sets the combo without stamping.
    connect(cmbIdentita, &QComboBox::activated, this, &TfrmRegistro::identityChosen);
    // The identity's combo and operator come right after the arrival time, before the room and
    // persons.
    QWidget::setTabOrder(txtOraEnt, cmbIdentita);
    QWidget::setTabOrder(cmbIdentita, txtIdentitaOperatore);
}

// The card page has a fixed size; the window's outer grid only centres it.
void TfrmRegistro::buildLayout()
{
    m_page = new QWidget(this);
    m_page->setObjectName(QStringLiteral("panScheda"));
    m_page->setFixedSize(995, 692);

    // Left column: scrolling, commands, then help and exit at the bottom.
    auto *left = new QVBoxLayout;
    left->setSpacing(2);
    auto *scroll = new QHBoxLayout;
    scroll->setSpacing(0);
    scroll->addWidget(cmdPrimo);
    scroll->addWidget(cmdIndietro);
    scroll->addWidget(lblPosizione, 1);
    scroll->addWidget(cmdAvanti);
    scroll->addWidget(cmdUltimo);
    left->addLayout(scroll);
    left->addSpacing(10);
    // The stretch after cmdExcel pushes help and exit to the bottom of the column.
    for (QToolButton *b : {cmdNuovo, cmdDuplica, cmdArrivo, cmdSalva, cmdTrova, cmdEntratiOggi, cmdUscitiOggi,
                           cmdNonUsciti, cmdSchedine, cmdTableau, cmdIstat, cmdStampa, cmdExcel, cmdGuida, cmdEsci}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        left->addWidget(b);
        if (b == cmdExcel)
            left->addStretch();
    }
    auto *leftBox = new QWidget;
    leftBox->setObjectName(QStringLiteral("panComandi"));
    leftBox->setFixedWidth(200);
    leftBox->setLayout(left);
    m_hints->blank(leftBox);

    auto *right = new QVBoxLayout;
    right->setSpacing(8);
    // Each group's fields are placed by the form from their Place rows; the extra widgets below
    // take rows the kFields table leaves free in that group.
    for (int i = 0; i < 5; ++i) {
        auto *box = new QGroupBox(QString::fromUtf8(kGroups[i].title));
        auto *g = new QGridLayout(box);
        g->setContentsMargins(8, 6, 8, 6);
        g->setVerticalSpacing(6);
        g->setHorizontalSpacing(6);
        for (const auto &[col, stretch] : kGroups[i].stretch)
            g->setColumnStretch(col, stretch);
        m_form->layOut(i, g, 4);
        // Row 1 of the arrival: the way of the identity check on the left, the operator from
        // kFields in column 2, and when it was checked in column 4.
        if (i == 0) {
            auto *caption = new QLabel(QStringLiteral("Identità verificata:"));
            caption->setBuddy(cmbIdentita);
            g->addWidget(caption, 1, 0);
            g->addWidget(cmbIdentita, 1, 1);
            g->addWidget(lblIdentitaQuando, 1, 4);
        }
        // The survey row goes below every field of the guest's group, spanning all its columns.
        if (i == 2) {
            auto *survey = new QHBoxLayout;
            for (auto [text, combo] : {std::pair{"Motivo del viaggio:", cmbTipoTurismo},
                                       std::pair{"Mezzo di trasporto:", cmbMezzoTrasporto}}) {
                auto *caption = new QLabel(QString::fromUtf8(text));
                caption->setBuddy(combo);
                survey->addWidget(caption);
                survey->addWidget(combo);
            }
            survey->addStretch();
            g->addLayout(survey, g->rowCount(), 0, 1, g->columnCount());
        }
        // Row 2 of the rate group, between the supplements and the collection's row 3.
        if (i == 4) {
            auto *caption = new QLabel(QStringLiteral("Esenzione imposta:"));
            caption->setBuddy(cmbEsenzione);
            g->addWidget(caption, 2, 0);
            g->addWidget(cmbEsenzione, 2, 1, 1, 2);
            g->addWidget(lblImposta, 2, 3, 1, 3);
        }
        right->addWidget(box);
        m_hints->blank(box);
    }
    // The cancellation sits below the groups, outside any of them.
    auto *flag = new QHBoxLayout;
    flag->addWidget(chkDisdetta);
    flag->addWidget(icoDisdetta);
    flag->addStretch();
    right->addLayout(flag);
    right->addStretch();

    auto *body = new QHBoxLayout;
    body->setSpacing(12);
    body->addWidget(leftBox);
    body->addLayout(right, 1);

    auto *page = new QVBoxLayout(m_page);
    page->setContentsMargins(8, 8, 8, 6);
    page->setSpacing(6);
    page->addLayout(body, 1);
    page->addWidget(panInfo);
    m_hints->blank(m_page);

    // The card keeps its size, centred in the maximised window.
    auto *outer = new QGridLayout(this);
    // No margins, so the fixed page fills the window when it is just large enough.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_page, 0, 0, Qt::AlignCenter);
    m_hints->blank(this);
}

// Only the main record: the companion fields reach the archive through companionRecord().
TVisita TfrmRegistro::toRecord() const
{
    TVisita r;
    m_form->store(r.bytes.data());
    return r;
}

void TfrmRegistro::fromRecord(const TVisita &r) { m_form->load(r.bytes.data()); }

// A loaded booking's departure stands as saved: changing its arrival then recomputes the days
// instead of moving the departure.
bool TfrmRegistro::ShowBookingAt(qint64 n)
{
    m_departureFromDays = false;
    return loadAt(n);
}

// The flag goes too, so a new card's departure follows the days again once they are typed.
void TfrmRegistro::Clear()
{
    m_departureFromDays = false;
    m_form->clear();
    lblPosizione->clear();
    markClean();
    txtDataEnt->setFocus();
}

void TfrmRegistro::cmdNuovoClick()
{
    if (mayLeaveCard())
        Clear();
}

void TfrmRegistro::cmdSalvaClick() { save(); }

// Each check may show a message and refuse; the first refusal stops the save with nothing written
// and returns false.
bool TfrmRegistro::save()
{
    // A date typed as its eight digits gets its slashes before it is checked.
    m_form->finishDates();
    // The rules see the fields as typed, after the dates got their slashes but before the typing
    // is finished.
    const BookingRules::SaveInput in{txtDataEnt->text(), txtGiorni->text(), txtCognome->text(), txtNome->text(),
                                     txtDataUsc->text()};
    if (const auto refused = BookingRules::checkSave(in)) {
        if (refused->box == BookingRules::Refusal::Box::Warning)
            Msg::warning(refused->text, this);
        else
            Msg::plain(refused->text, this);
        // The refusal names the field to fix; focus goes there when the card has it.
        if (QWidget *w = control(refused->focus))
            w->setFocus();
        return false;
    }
    m_form->finishTyping();
    if (!identityComplete())
        return false;
    // Order matters: the amount is normalised before it is compared with the tax due, and roomFree
    // comes last because nightsAgree may still change the days or the departure it reads.
    if (!datesMayBeSaved() || !collectedAmountReadable() || !collectedAsDue() || !nightsAgree() || !roomFree())
        return false;
    // A blank sex leaves the stored code as it was.
    if (!Text::isBlank(txtSesso->currentText()))
        txtCodSesso->setText(BookingRules::sexCode(txtSesso->currentText()));
    return saveCard(toRecord().bytes.data());
}

// Two ways: an arrival typed while the departure follows the days (or is empty) moves the
// departure; any other date change rewrites the days from the two dates when both read.
void TfrmRegistro::dateEntered(QLineEdit *field)
{
    // A departure the operator sets no longer follows the days.
    if (field == txtDataUsc)
        m_departureFromDays = false;
    const auto arrival = Dates::parse(txtDataEnt->text());
    const auto departure = Dates::parse(txtDataUsc->text());
    if (field == txtDataEnt && (m_departureFromDays || Text::isBlank(txtDataUsc->text()))) {
        // The days came first: the departure moves with the arrival.
        departureFromDays();
    } else if (arrival && departure) {
        const QString nights = BookingRules::nightsText(*arrival, *departure);
        if (!nights.isEmpty())
            txtGiorni->setText(nights);
    }
}

void TfrmRegistro::giorniEdited()
{
    if (m_departureFromDays || Text::isBlank(txtDataUsc->text()))
        departureFromDays();
}

// Example: days 3 on an arrival of the 10th give a departure on the 13th and set the flag; days 0
// give a departure on the arrival day itself.
void TfrmRegistro::departureFromDays()
{
    const auto arrival = Dates::parse(txtDataEnt->text());
    bool number = false;
    const int days = Text::trimmed(txtGiorni->text()).toInt(&number);
    // An empty or non-numeric days field, or an unreadable arrival, writes nothing; only a
    // departure this method wrote itself is cleared.
    if (!arrival || !number) {
        // A departure written from days no longer there goes with them.
        if (m_departureFromDays)
            txtDataUsc->clear();
        return;
    }
    txtDataUsc->setText(Dates::format(arrival->addDays(days)));
    m_departureFromDays = true;
}

// Yes keeps the dates and takes their days, No keeps the days and takes the departure they give,
// Cancel returns to the days field and refuses the save.
bool TfrmRegistro::nightsAgree()
{
    const auto d = BookingRules::nightsDisagree(txtDataEnt->text(), txtGiorni->text(), txtDataUsc->text());
    if (!d)
        return true;
    switch (Msg::yesNoCancel(d->question, this)) {
    case Msg::Answer::Yes:
        txtGiorni->setText(d->days);
        return true;
    case Msg::Answer::No:
        if (!d->departure.isEmpty())
            txtDataUsc->setText(d->departure);
        return true;
    case Msg::Answer::Cancel:
        break;
    }
    txtGiorni->setFocus();
    return false;
}

// A cancelled booking takes no night and is never checked; otherwise the register is checked
// first, then the agencies' calendars. Either clash asks the operator, whose answer becomes the
// result.
bool TfrmRegistro::roomFree()
{
    if (chkDisdetta->isChecked())
        return true;
    const TVisita record = toRecord();
    const QByteArray extra = companionRecord();
    // A companion record of the wrong size is passed as none, and the booking is then read from
    // its main record alone.
    const char *companion = extra.size() == TVisitaExtra::Size ? extra.constData() : nullptr;
    QSet<qint64> linked;
    // `linked` collects the agencies' reservations that the other bookings took in, for the
    // calendar check below.
    const auto clash = Occupancy::clashOf(registroPath(), currentPosition(), record.bytes.data(), companion,
                                          registroExtraPath(), &linked);
    // A clash in the register decides alone: the agencies are not checked after it.
    if (clash)
        return Msg::question(Occupancy::clashQuestion(*clash), this);
    // The nights the agencies sold are taken too, but for the reservations this booking and the
    // register's others took in: those bookings stand for them.
    const Stays::Stay stay = Stays::read(currentPosition(), record.bytes.data(), companion);
    if (!stay.overnight())
        return true;
    // The reservation this booking took in is no clash with itself.
    if (const qint64 own = stay.agencyReservation())
        linked.insert(own);
    // nightsEnd is a Julian day, the first night the stay does not take, which the calendar check
    // takes as the end.
    const auto agency = Calendars::clashOf(Calendars::path(), stay.room(), stay.arrivalDate(),
                                           QDate::fromJulianDay(stay.nightsEnd()), linked);
    return !agency
           || Msg::question(Occupancy::clashQuestion(
                                {stay.room(), agency->arrival, agency->departure, Calendars::clashLabel(*agency)}),
                            this);
}

// Called by the tableau for a free night of a room; the caller has already asked to leave the
// current card.
void TfrmRegistro::prepareNew(const QString &room, const QDate &arrival)
{
    Clear();
    txtCamera->setText(room);
    txtDataEnt->setText(Dates::format(arrival));
    txtDataUsc->setText(Dates::format(arrival.addDays(1)));
    // One night: the save refuses a booking without its days.
    txtGiorni->setText(QStringLiteral("01"));
    // What the tableau filled in is no work of the operator's to lose.
    markClean();
}

// The agency's position in txtPosEsterna ties the saved booking to the reservation, so the plan
// shows the booking in its place instead of both.
void TfrmRegistro::prepareFromAgency(const QString &room, const Calendars::AgencyBooking &reservation)
{
    Clear();
    txtCamera->setText(room);
    txtDataEnt->setText(Dates::format(reservation.arrival));
    txtDataUsc->setText(Dates::format(reservation.departure));
    txtGiorni->setText(BookingRules::nightsText(reservation.arrival, reservation.departure));
    txtPosEsterna->setText(QString::number(reservation.position));
    markClean();
    // Set after markClean so the instruction stays on show while the operator fills the guest in.
    panInfo->setText(QStringLiteral("Prenotazione di %1: completare la scheda con i dati dell'ospite e salvarla.")
                         .arg(reservation.agency));
    txtCognome->setFocus();
}

// Not modal and kept in a member, so a second click only brings the open window forward instead of
// opening another.
void TfrmRegistro::cmdSchedineClick()
{
    if (!m_schedine) {
        // Choosing a booking in the list brings the card forward and shows that booking, once any
        // unsaved changes have been settled.
        auto *schedine = new TfrmSchedine(this, afterLeaving([this](qint64 n) {
                                              raise();
                                              activateWindow();
                                              return ShowBookingAt(n);
                                          }));
        schedine->setDate(Clock::today());
        // Beside the card, the day is checked again after every save of the card.
        connect(this, &TCardScreen::saved, schedine, &TfrmSchedine::recheck);
        m_schedine = schedine;
        m_schedine->setAttribute(Qt::WA_DeleteOnClose);
        m_schedine->setModal(false);
    }
    m_schedine->show();
    m_schedine->raise();
}

// With a booking on the card, the window opens on its party; with none, it starts empty.
void TfrmRegistro::cmdArrivoClick()
{
    if (!mayLeaveCard())
        return;
    const qint64 here = currentPosition();
    auto *arrivo = new TfrmArrivo(this);
    if (here > 0)
        arrivo->openParty(here);
    runModal(arrivo);
    // What the window wrote shows on the card and in the screens that follow it.
    if (here > 0)
        ShowBookingAt(here);
    // Emitted even when nothing was written, so the tableau, schedine and published calendars
    // always follow what the window may have saved.
    emit saved();
}

// One tableau window, with three ways back to the card: show a booking, start a new one on a free
// night, or start one from an agency's reservation.
void TfrmRegistro::cmdTableauClick()
{
    if (!m_tableau) {
        auto backToCard = [this] {
            raise();
            activateWindow();
        };
        m_tableau = new TfrmTableau(
            this, afterLeaving([this, backToCard](qint64 n) {
                backToCard();
                return ShowBookingAt(n);
            }),
            [this, backToCard](const QString &room, const QDate &arrival) {
                backToCard();
                if (mayLeaveCard())
                    prepareNew(room, arrival);
            },
            [this, backToCard](const QString &room, const Calendars::AgencyBooking &b) {
                backToCard();
                if (mayLeaveCard())
                    prepareFromAgency(room, b);
            });
        m_tableau->setAttribute(Qt::WA_DeleteOnClose);
        // Every save redraws the tableau from the register.
        connect(this, &TCardScreen::saved, m_tableau, &TfrmTableau::refresh);
    }
    m_tableau->show();
    m_tableau->raise();
    m_tableau->activateWindow();
}

void TfrmRegistro::cmdIstatClick()
{
    TfrmIstat d(this, Clock::today(), showHere());
    d.exec();
}

// Only a close the card accepted, with no unsaved changes kept back, also closes the schedine and
// tableau windows.
void TfrmRegistro::closeEvent(QCloseEvent *e)
{
    TCardScreen::closeEvent(e);
    if (!e->isAccepted())
        return;
    for (QWidget *w : {static_cast<QWidget *>(m_schedine.data()), static_cast<QWidget *>(m_tableau.data())})
        if (w)
            w->close();
}

// The guest, room, persons and rate stay; dates, times, the agency link, the cancellation and the
// identity check are cleared, and the position goes, so the copy is not the booking it came from.
void TfrmRegistro::cmdDuplicaClick()
{
    if (Text::isBlank(lblPosizione->text())) {
        Msg::warning(QStringLiteral("Attenzione: la duplicazione di una scheda può avvenire soltanto dopo che questa è "
                                    "stata inserita in archivio."),
                     this);
        return;
    }
    // The changes not saved would go into the duplicate and never into the booking they were made on.
    if (!mayLeaveCard())
        return;
    for (QLineEdit *e : {txtDataEnt, txtOraEnt, txtDataUsc, txtOraUsc})
        e->clear();
    // A copy is no agency's reservation: only the booking that took it in stands for it.
    txtPosEsterna->clear();
    // A copy of a cancelled booking starts as a live one.
    chkDisdetta->setChecked(false);
    // The identity is checked again at the new arrival.
    for (QLabel *code : {txtIdentitaModo, txtIdentitaQuando})
        code->clear();
    txtIdentitaOperatore->clear();
    showIdentity();
    lblPosizione->clear();
    m_departureFromDays = false;
    markClean();
    // With no booking in the archive the card is left as is, without the message.
    if (!m_archive.count())
        return;
    txtDataEnt->setFocus();
    Msg::information(QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
                                    "Al termine premere Salva per inserire la scheda in archivio."),
                     this);
}

// Every list opened from the card shows the chosen booking this way, after the card may be left.
ShowRecord TfrmRegistro::showHere()
{
    return afterLeaving([this](qint64 n) { return ShowBookingAt(n); });
}

// "registro" is the key under which the search remembers its settings for this screen.
void TfrmRegistro::cmdTrovaClick() { runModal(new TfrmTrovaVisite(this, showHere()), QStringLiteral("registro")); }

void TfrmRegistro::cmdEntratiOggiClick() { runModal(new TfrmEntratiOggi(this, showHere())); }

void TfrmRegistro::cmdUscitiOggiClick() { runModal(new TfrmUscitiOggi(this, showHere())); }

void TfrmRegistro::cmdNonUscitiClick() { runModal(new TfrmArriviFuturi(this, showHere())); }

void TfrmRegistro::cmdStampaClick()
{
    // The print reads each field's text through the card and gets the cancellation apart.
    openModal<TfrmStampaVisita>(this, QString(), [this](TfrmStampaVisita *d) {
        d->setCard([this](FieldSpec f) { return fieldText(f); }, chkDisdetta->isChecked());
    });
}

void TfrmRegistro::cmdExcelClick() { openModal<TfrmExpVisite>(this); }

void TfrmRegistro::cmdGuidaClick() { ShowHelpTopic(this, HelpTopic::bookings()); }

void TfrmRegistro::cmdEsciClick() { close(); }

void TfrmRegistro::cmdInviaClick()
{
    ConfermaEmail::Booking b;
    b.email = txtEmail->text();
    b.cognome = txtCognome->text();
    b.nome = txtNome->text();
    b.giorni = txtGiorni->text();
    b.dataEnt = txtDataEnt->text();
    b.oraEnt = txtOraEnt->text();
    b.dataUsc = txtDataUsc->text();
    b.oraUsc = txtOraUsc->text();
    b.adulti = txtAdulti->text();
    b.bambini = txtBambini->text();
    b.tariffa = txtTariffa->text();
    b.supplementi = txtSupplementi->text();
    b.cin = Structure::currentCin();
    // An address or a name is needed; the focus goes to the e-mail field when the address is what
    // is missing, to the surname otherwise.
    const ConfermaEmail::Missing m = ConfermaEmail::missing(b);
    if (m != ConfermaEmail::Missing::Nothing) {
        Msg::warning(ConfermaEmail::missingText(m), this);
        (m == ConfermaEmail::Missing::Email ? txtEmail : txtCognome)->setFocus();
        return;
    }
    // Opens the link ConfermaEmail builds from the booking; nothing is sent from here.
    TMisc::Open(ConfermaEmail::link(b));
}

void TfrmRegistro::impClienteClick()
{
    // The guest, the companion data and the position are read before the dialog is deleted.
    auto *d = new TfrmTrovaClienti(this);
    d->setMemory(QStringLiteral("registro"));
    d->exec();
    const std::optional<TCliente> guest = d->pickedGuest();
    const TClienteExtra extra = d->pickedGuestExtra();
    const qint64 at = d->pickedPosition();
    delete d;
    // Only the guest's own data: dates, room, persons and the position stay as they are.
    if (!guest)
        return;
    for (const GuestImport::Field &f : GuestImport::fields())
        CardFields::setText(m_form->boundTo(f.booking), guest->get(f.guest));
    // Residence fields come from the guest's main record or its companion record, as each row
    // says.
    for (const GuestImport::Residence &r : GuestImport::residence())
        CardFields::setText(m_form->boundTo(r.booking, true),
                            r.guestCompanion ? extra.get(r.guest) : guest->get(r.guest));
    // Records which guest of the archive the booking came from.
    txtPosCliente->setText(QString::number(at));
    // The residence's codes come with the guest, and the tax follows them.
    refreshTax();
}

// A head must arrive the same day, so the arrival must be readable before the list can be built.
void TfrmRegistro::impCapoClick()
{
    const auto day = Dates::parse(Text::trimmed(txtDataEnt->text()));
    if (!day) {
        Msg::warning(
            QStringLiteral("Attenzione: per scegliere il capofamiglia o il capogruppo occorre prima indicare la "
                           "data di arrivo."),
            this);
        txtDataEnt->setFocus();
        return;
    }
    QList<BookingHeads::Head> heads;
    // A failed read of the archive shows its message and leaves the field unchanged.
    try {
        heads = BookingHeads::arrivingOn(*day);
    } catch (const ArchiveError &e) {
        Msg::error(Msg::accessText(e), this);
        return;
    }
    // The card itself is no head of its own.
    heads.removeIf([this](const BookingHeads::Head &h) { return h.position == currentPosition(); });
    if (heads.isEmpty()) {
        Msg::information(
            QStringLiteral("Nessun capofamiglia o capogruppo risulta in arrivo il %1.").arg(Dates::format(*day)), this);
        return;
    }
    auto *d = new TfrmCapi(this, heads, *day);
    d->exec();
    const std::optional<qint64> picked = d->picked();
    delete d;
    if (picked)
        txtPosCapo->setText(QString::number(*picked));
}

// A spontaneous show (restored by the window system) keeps the card; a show the program asks for
// starts on an empty card.
void TfrmRegistro::showEvent(QShowEvent *e)
{
    TCardScreen::showEvent(e);
    if (!e->spontaneous()) {
        // The comune's reasons may have changed since the card was last open.
        loadExemptions();
        Clear();
    }
}

// m_tax must be prepared before refreshTax, which reads it; the three show calls set the combos
// from the hidden codes just loaded.
void TfrmRegistro::fieldsSettled()
{
    // The rules as they are when the card is loaded, emptied or saved: read once, not at every key.
    m_tax = TouristTax::BookingTax::prepare(currentPosition());
    showExemption();
    showSurvey();
    showIdentity();
    refreshTax();
}

// Choosing a way stamps the current time and asks for the operator when none is given; choosing
// none clears both, so no stamp outlives its check.
void TfrmRegistro::identityChosen()
{
    const QString code = cmbIdentita->currentData().toString();
    txtIdentitaModo->setText(code);
    if (code.isEmpty()) {
        txtIdentitaOperatore->clear();
        txtIdentitaQuando->clear();
    } else {
        txtIdentitaQuando->setText(IdentityCheck::stamp(Clock::current()));
        if (Text::isBlank(txtIdentitaOperatore->text()))
            txtIdentitaOperatore->setFocus();
    }
    showIdentity();
}

// The combo and the stamp's label are worked out from the two hidden codes, the same way they read
// once stored.
void TfrmRegistro::showIdentity()
{
    TVisitaExtra shown;
    shown.set(X::IdentitaModo, txtIdentitaModo->text());
    shown.set(X::IdentitaQuando, txtIdentitaQuando->text());
    {
        const QSignalBlocker quiet(cmbIdentita);
        // An unknown or empty code shows as the first item, "non verificata".
        cmbIdentita->setCurrentIndex(
            qMax(0, cmbIdentita->findData(IdentityCheck::codeOf(IdentityCheck::wayOf(shown)))));
    }
    const QDateTime when = IdentityCheck::whenOf(shown);
    lblIdentitaQuando->setText(
        when.isValid() ? QStringLiteral("il ") + when.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString());
}

bool TfrmRegistro::identityComplete()
{
    // Refused only when a way is chosen and no operator is named.
    if (Text::isBlank(txtIdentitaModo->text()) || !Text::isBlank(txtIdentitaOperatore->text()))
        return true;
    Msg::warning(QStringLiteral("Indicare chi ha verificato l'identità del cliente."), this);
    txtIdentitaOperatore->setFocus();
    return false;
}

// The blocker keeps currentIndexChanged from writing the combo's code back, which would turn a
// stored code missing from the list into the empty one.
void TfrmRegistro::showSurvey()
{
    for (auto [combo, code] :
         {std::pair{cmbTipoTurismo, txtTipoTurismo}, std::pair{cmbMezzoTrasporto, txtMezzoTrasporto}}) {
        const QSignalBlocker quiet(combo);
        const int at = combo->findData(Text::trimmed(code->text()));
        // A code the list does not hold reads as not given, and stays as stored until changed.
        combo->setCurrentIndex(qMax(0, at));
    }
}

// An unreadable rules file leaves only the blank item; the blocker keeps the clearing from
// emptying the stored exemption.
void TfrmRegistro::loadExemptions()
{
    {
        const QSignalBlocker quiet(cmbEsenzione);
        cmbEsenzione->clear();
        cmbEsenzione->addItem(QString(), QString());
        if (const auto rules = TaxRules::load(TaxRules::path()))
            for (const TaxRules::Exemption &e : rules->exemptions)
                cmbEsenzione->addItem(QStringLiteral("%1 - %2").arg(e.code, e.reason), e.code);
    }
    showExemption();
}

// Every call on an unknown code adds another item to the combo; loadExemptions, which clears the
// combo, removes them again.
void TfrmRegistro::showExemption()
{
    const QString code = Text::trimmed(txtEsenzione->text());
    const QSignalBlocker quiet(cmbEsenzione);
    int at = cmbEsenzione->findData(code);
    if (at < 0) {
        // A reason the comune's list no longer has still shows, and stays as it was stored.
        cmbEsenzione->addItem(QStringLiteral("%1 - (motivo non più nell'elenco del comune)").arg(code), code);
        at = cmbEsenzione->count() - 1;
    }
    cmbEsenzione->setCurrentIndex(at);
}

// The amount is kept as text for the collection: it fills the amount collected and is compared
// with what was typed.
void TfrmRegistro::refreshTax()
{
    const TVisita record = toRecord();
    const QByteArray extra = companionRecord();
    const TouristTax::BookingTax::Shown tax =
        m_tax.of(record.bytes.data(), extra.size() == TVisitaExtra::Size ? extra.constData() : nullptr);
    lblImposta->setText(tax.text);
    m_taxAmount = tax.amount;
}

void TfrmRegistro::collectionChosen()
{
    const QString chosen = txtRiscossione->currentText();
    // Only blank fields are filled: an amount or date already typed stays.
    if (chosen == QLatin1String("riscossa")) {
        if (Text::isBlank(txtImportoRiscosso->text()))
            txtImportoRiscosso->setText(m_taxAmount);
        if (Text::isBlank(txtDataRiscossione->text()))
            txtDataRiscossione->setText(Dates::format(Clock::today()));
    } else {
        // Nothing was collected from a guest who refused, nor while nothing happened.
        txtImportoRiscosso->clear();
        txtDataRiscossione->clear();
    }
}

// The tax is recomputed first, so the amount due matches the fields as they are now; without a due
// amount, or with either amount unreadable, nothing is asked.
bool TfrmRegistro::collectedAsDue()
{
    refreshTax();
    if (txtRiscossione->currentText() != QLatin1String("riscossa") || m_taxAmount.isEmpty())
        return true;
    const auto paid = Amount::parse(Text::trimmed(txtImportoRiscosso->text()));
    const auto due = Amount::parse(m_taxAmount);
    // The amounts are compared as parsed values, not as the texts typed.
    if (!paid || !due || *paid == *due)
        return true;
    switch (
        Msg::yesNoCancel(QStringLiteral("L'importo riscosso dell'imposta di soggiorno (%1 €) è diverso dall'imposta "
                                        "dovuta (%2 €). Registrare come riscosso l'importo dovuto?")
                             .arg(Text::trimmed(txtImportoRiscosso->text()), m_taxAmount),
                         this)) {
    // Yes records the amount due, No keeps what was typed, Cancel returns to the amount and
    // refuses the save.
    case Msg::Answer::Yes:
        txtImportoRiscosso->setText(m_taxAmount);
        return true;
    case Msg::Answer::No:
        return true;
    case Msg::Answer::Cancel:
        break;
    }
    txtImportoRiscosso->setFocus();
    return false;
}

// An empty amount passes; a readable one is rewritten in its normal price form before the next
// check compares it.
bool TfrmRegistro::collectedAmountReadable()
{
    const QString paid = Text::trimmed(txtImportoRiscosso->text());
    if (paid.isEmpty())
        return true;
    if (!Amount::parse(paid)) {
        Msg::warning(Amount::refusalText(QStringLiteral("nell'importo riscosso dell'imposta di soggiorno"), paid),
                     this);
        txtImportoRiscosso->setFocus();
        txtImportoRiscosso->selectAll();
        return false;
    }
    txtImportoRiscosso->setText(Amount::normalisePrice(paid));
    return true;
}

// Connected to `saved`, so it runs after every save; readable settings that publish no room end it
// silently.
void TfrmRegistro::publishCalendars()
{
    const std::optional<Calendars::Settings> settings = Calendars::load(Calendars::settingsPath());
    if (settings && settings->published.isEmpty())
        return;
    // Told before the save's own message, which follows it: the booking is saved either way.
    const QString lead = QStringLiteral("Attenzione: i calendari delle camere pubblicati per le agenzie non sono stati "
                                        "aggiornati.\n\r\n\r");
    if (!settings) {
        Msg::warning(lead + QStringLiteral("Il file Calendari.ini non si può leggere."), this);
        return;
    }
    // Everything is published again from the register and its companion as of now; the errors come
    // back together as one message.
    const Calendars::Publication p =
        Calendars::publish(*settings, registroPath(), registroExtraPath(), Clock::current());
    if (!p.ok())
        Msg::warning(lead + p.errors.join(u'\n'), this);
}
