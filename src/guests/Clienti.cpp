/*
 * The guest card screen: each card is one fixed-size record in the guests' archive plus a
 * 1024-byte companion record, and it carries a 30-line bill panel. The constant tables below
 * describe fields, code-table buttons, commands and section titles; the constructor builds widgets
 * from them, lays them out with buildLayout and binds every bill line to record fields. Saving
 * runs its checks in a fixed order: names, dates, the invoice buyer, the tax code and the bill
 * amounts, and only then writes the record. Invoicing, tourist tax, stamp duty, stay charges and
 * settling the bill all need a card already in the archive, identified by its current position,
 * and add items at the bill's first empty line.
 */
#include "guests/Clienti.h"

#include "base/Dates.h"
#include "base/ProgramFolder.h"
#include "base/RecordFile.h"
#include "base/Text.h"
#include "billing/BillPanel.h"
#include "billing/StayCharges.h"
#include "billing/TrovaServizi.h"
#include "billing/VatCombo.h"
#include "checks/Carta.h"
#include "checks/CheckRules.h"
#include "checks/CodFisc.h"
#include "checks/Iban.h"
#include "checks/PartitaIva.h"
#include "codes/CardPicks.h"
#include "compliance/Invoicing.h"
#include "compliance/TouristTax.h"
#include "guests/AllegaCartella.h"
#include "guests/Cartella.h"
#include "guests/ExpClienti.h"
#include "guests/GuestData.h"
#include "guests/ImpostaConto.h"
#include "guests/StampaClienti.h"
#include "guests/TrovaClienti.h"
#include "guests/TrovaSegnalati.h"
#include "output/ListReport.h"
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

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>
#include <stdexcept>

namespace {

using C = TfrmClienti;
namespace F = ClienteField;
namespace X = ClienteExtraField;
using Card::Place;

// Shared hint for the fields whose value comes from the code-table button beside them rather than
// from typing.
const char *const kCoded = "Servirsi del pulsante a lato per compilare il campo.";
// The choices offered for Sesso; kRoomTypes and kPlans are passed the same way, as the last
// element of their rows.
const char *const kSexes[] = {"1) M", "2) F"};
const char *const kRoomTypes[] = {
    "Singola", "Doppia", "Matrimoniale", "Tripla", "Quadrupla", "Singola uso doppia", "Doppia uso singola"};
const char *const kPlans[] = {"Pernottamento e colazione", "Mezza pensione", "Pensione completa"};
// The ways of payment an invoice writes (ModalitaPagamento).
const char *const kPayments[] = {"MP01", "MP08", "MP05", "MP02", "MP12", "MP23"};

// The card's fields, section by section (0 personal data, 1 residence, 2 document, 3 contacts,
// 4 payment and 6 the invoice's buyer, 5 stay), in Enter and Tab order; then the check box and the
// hidden fields.
const Card::Row<C> kFields[] = {
    // clang-format off
    {&C::txtCognome, "txtCognome", F::Cognome, "Cognome:", 0, "", Place{0, 0}},
    {&C::txtNome, "txtNome", F::Nome, "Nome:", 0, "", Place{0, 1}},
    {&C::txtSesso, "txtSesso", F::Sesso, "Sesso:", Card::Unmarked, "", Place{0, 2}, {}, kSexes},
    {&C::txtCodFisc, "txtCodFisc", F::CodFisc, "Codice fiscale:", Card::Upper, "", Place{0, 3}, {&C::btnCodFisc}},
    {&C::txtTipo, "txtTipo", F::Tipo, "Tipo di alloggiato:", 0, kCoded, Place{0, 4}, {&C::impTipo}},
    {&C::txtDataNasc, "txtDataNasc", F::DataNasc, "Data di nascita:", 0, "", Place{0, 5}, {}, {},
     {"nascita", "", true}},
    {&C::txtComuneNasc, "txtComuneNasc", F::ComuneNasc, "Comune di nascita:", 0, kCoded, Place{0, 6}},
    {&C::txtProvNasc, "txtProvNasc", F::ProvNasc, "Prov.", Card::Upper, kCoded, Place{0, 6, 0, 1, 36, true},
     {&C::impComuneNasc}},
    {&C::txtStatoNasc, "txtStatoNasc", F::StatoNasc, "Stato di nascita:", 0, kCoded, Place{0, 7},
     {&C::impStatoNasc}},
    {&C::txtCittadinanza, "txtCittadinanza", F::Cittadinanza, "Cittadinanza:", 0, kCoded, Place{0, 8},
     {&C::impCittadinanza}},
    {&C::txtVia, "txtVia", F::Via, "Via e numero civico:", 0, "", Place{1, 0}},
    {&C::txtCap, "txtCap", F::Cap, "CAP:", 0, "", Place{1, 1, 0, 1, 70}},
    {&C::txtComuneRes, "txtComuneRes", F::ComuneRes, "Comune di residenza:", 0,
     "Servirsi del pulsante a lato per un comune italiano; una città estera si può scrivere.", Place{1, 2}},
    {&C::txtProvRes, "txtProvRes", F::ProvRes, "Prov.", Card::Upper, "", Place{1, 2, 0, 1, 36, true},
     {&C::impComuneRes}},
    {&C::txtStatoRes, "txtStatoRes", Card::Companion{X::StatoRes}, "Stato di residenza:", 0, kCoded, Place{1, 3},
     {&C::impStatoRes}},
    {&C::txtIva, "txtIva", F::Iva, "Partita IVA:", 0, "", Place{1, 4}, {&C::btnIva}},
    {&C::txtTipoDoc, "txtTipoDoc", F::TipoDoc, "Tipo documento:", 0, kCoded, Place{2, 0}, {&C::impTipoDoc}},
    {&C::txtNumDoc, "txtNumDoc", F::NumDoc, "Numero documento:", 0, "", Place{2, 1}},
    {&C::txtLuogoRil, "txtLuogoRil", F::LuogoRil, "Luogo rilascio:", 0,
     "Servirsi dei pulsanti a lato per compilare il campo.", Place{2, 2},
     {&C::impComuneLuogoRil, &C::impStatoLuogoRil}},
    {&C::txtDataRil, "txtDataRil", F::DataRil, "Data rilascio:", 0, "", Place{2, 3}, {}, {}, {"rilascio"}},
    {&C::txtDataSca, "txtDataSca", F::DataSca, "Data scadenza:", 0, "", Place{2, 4}, {}, {}, {"scadenza"}},
    {&C::txtTelCasa, "txtTelCasa", F::TelCasa, "Tel. casa:", 0, "", Place{3, 0}},
    {&C::txtTelUff, "txtTelUff", F::TelUff, "Tel. ufficio:", 0, "", Place{3, 1}},
    {&C::txtCellulare, "txtCellulare", F::Cellulare, "Cellulare:", 0, "", Place{3, 2}},
    {&C::txtFax, "txtFax", F::Fax, "Fax:", 0, "", Place{3, 3}},
    {&C::txtEmail, "txtEmail", F::Email, "E-mail:", Card::TrimOnKey, "", Place{3, 4}, {&C::btnEmail}},
    {&C::txtCarta, "txtCarta", F::Carta, "Carta di credito n.", 0, "", Place{4, 0}, {&C::btnCarta}},
    {&C::txtScadeCarta, "txtScadeCarta", F::ScadeCarta, "Scadenza:", 0, "", Place{4, 1}},
    {&C::txtIban, "txtIban", F::Iban, "IBAN:", Card::Upper, "", Place{4, 2}, {&C::btnIban}},
    {&C::txtIntestatario, "txtIntestatario", F::Intestatario, "Intestatario C/C:", 0, "", Place{4, 3}},
    {&C::txtDenominazione, "txtDenominazione", Card::Companion{X::Denominazione}, "Ragione sociale:", 0,
     "La società a cui intestare la fattura; vuota per un privato, a cui si intesta con cognome e nome.", Place{6, 0}},
    {&C::txtIdPaese, "txtIdPaese", Card::Companion{X::IdPaese}, "Paese IVA:", Card::UpperOnKey,
     "Il codice di due lettere del paese della partita IVA (IT per l'Italia).", Place{6, 1, 0, 1, 36}},
    {&C::txtIdCodice, "txtIdCodice", Card::Companion{X::IdCodice}, "Partita IVA:", Card::UpperOnKey,
     "La partita IVA dell'intestatario della fattura; vuota: quella della residenza.", Place{6, 2}},
    {&C::txtCodiceDestinatario, "txtCodiceDestinatario", Card::Companion{X::CodiceDestinatario},
     "Codice destinatario:", Card::UpperOnKey,
     "Il codice di sette caratteri con cui il cliente riceve le fatture elettroniche; vuoto per un privato.",
     Place{6, 3, 0, 1, 80}},
    {&C::txtPec, "txtPec", Card::Companion{X::Pec}, "PEC:", Card::TrimOnKey,
     "L'indirizzo di posta certificata a cui recapitare le fatture, se manca il codice destinatario.", Place{6, 4}},
    {&C::txtPagamento, "txtPagamento", Card::Companion{X::ModalitaPagamento}, "Pagamento:", Card::Unmarked,
     "Come paga il cliente, per la fattura: MP01 contanti, MP08 carta, MP05 bonifico, MP02 assegno, MP12 RIBA, "
     "MP23 PagoPA; vuoto: come l'ultima fattura emessa.", Place{6, 5, 0, 1, 80}, {}, kPayments},
    {&C::txtCodFiscSocieta, "txtCodFiscSocieta", Card::Companion{X::CodFiscSocieta}, "C.F. società:", Card::UpperOnKey,
     "Il codice fiscale della società (spesso uguale alla partita IVA).", Place{6, 6}},
    {&C::txtViaSocieta, "txtViaSocieta", Card::Companion{X::ViaSocieta}, "Sede: via e n.:", 0,
     "La sede legale della società: via e numero civico.", Place{6, 7}},
    {&C::txtCapSocieta, "txtCapSocieta", Card::Companion{X::CapSocieta}, "CAP sede:", 0, "", Place{6, 8, 0, 1, 70}},
    {&C::txtComuneSocieta, "txtComuneSocieta", Card::Companion{X::ComuneSocieta}, "Comune sede:", 0,
     "Il comune della sede (per una sede estera, la città).", Place{6, 9}},
    {&C::txtProvSocieta, "txtProvSocieta", Card::Companion{X::ProvSocieta}, "Prov.", Card::UpperOnKey, "",
     Place{6, 9, 0, 1, 36, true}},
    {&C::txtNazioneSocieta, "txtNazioneSocieta", Card::Companion{X::NazioneSocieta}, "Paese sede:", Card::UpperOnKey,
     "Il codice di due lettere del paese della sede; vuoto: quello della partita IVA.", Place{6, 10, 0, 1, 36}},
    {&C::txtTariffa, "txtTariffa", F::Tariffa, "Tariffa applicata:", 0, "", Place{5, 0}},
    {&C::txtTipologia, "txtTipologia", F::Tipologia, "Tipologia camera:", Card::Unmarked, "", Place{5, 1}, {},
     kRoomTypes},
    {&C::txtFormula, "txtFormula", F::Formula, "Formula:", Card::Unmarked, "", Place{5, 2}, {}, kPlans},
    {&C::txtSupplementi, "txtSupplementi", F::Supplementi, "Supplementi:", 0, "", Place{5, 3}},
    {&C::txtServizi, "txtServizi", F::Servizi, "Servizi richiesti:", 0, "", Place{5, 4}},
    {&C::txtNote, "txtNote", F::Note, "Note:", 0, "", Place{5, 5}},
    {&C::txtQuestioni, "txtQuestioni", F::Questioni, "Questioni in sospeso:", 0, "", Place{5, 6}},
    {&C::chkSegnala, "chkSegnala", F::Segnala, "Segnala", 0,
     "Spunta la casella per aggiungere la scheda al riepilogo dei clienti segnalati."},
    {&C::txtCodSesso, "txtCodSesso", F::CodSesso},
    {&C::lblFile01, "lblFile01", F::File(1)},
    {&C::lblFile02, "lblFile02", F::File(2)},
    {&C::lblFile03, "lblFile03", F::File(3)},
    {&C::lblDesc01, "lblDesc01", F::DescFile(1)},
    {&C::lblDesc02, "lblDesc02", F::DescFile(2)},
    {&C::lblDesc03, "lblDesc03", F::DescFile(3)},
    {&C::txtCodStatoRes, "txtCodStatoRes", Card::Companion{X::CodStatoRes}},
    {&C::txtCodComuneRes, "txtCodComuneRes", Card::Companion{X::CodComuneRes}},
    // clang-format on
};

// The residence's two code-table buttons.
const Card::PickRow<C> kResidencePicks[] = {
    // clang-format off
    {&C::impComuneRes, "impComuneRes", "comuni", "Importa i dati dalla Tabella dei Codici dei Comuni nel campo Comune di residenza.",
     int(Codes::Table::Comuni), "comuneres", &C::txtComuneRes, &C::txtCodComuneRes, &C::txtProvRes},
    {&C::impStatoRes, "impStatoRes", "stati", "Importa i dati dalla Tabella dei Codici degli Stati nel campo Stato di residenza.",
     int(Codes::Table::Stati), "statores", &C::txtStatoRes, &C::txtCodStatoRes},
    // clang-format on
};

// buildLayout titles group box i with kSections[i] and passes the same i to m_form->layOut, so
// this order must follow the section numbers in the kFields comment: 5 is Soggiorno and 6 is Dati
// per la fattura.
const char *const kSections[] = {"Dati anagrafici",   "Residenza", "Documento di riconoscimento", "Recapiti",
                                 "Dati di pagamento", "Soggiorno", "Dati per la fattura"};

// The screen's own toolbar commands. Each row gives the member, object name, icon, caption, hint
// and click handler. The constructor builds them at size 32, after the commands shared by every
// card screen.
const ScreenKit::Command<C> kCommands[] = {
    // clang-format off
    {&C::cmdSegnalati, "cmdSegnalati", "segnala", "Segnalati", "Visualizza il riepilogo dei clienti segnalati.",
     &C::cmdSegnalatiClick},
    {&C::cmdCartella, "cmdCartella", "cartella", "Cartella", "Gestisci la cartella abbinata alla scheda corrente.",
     &C::cmdCartellaClick},
    {&C::cmdFile, "cmdFile", "allega", "Allega", "Allega file alla scheda corrente.", &C::cmdFileClick},
    {&C::cmdEsporta, "cmdEsporta", "esporta", "Esporta archivio",
     "Esporta le schede in archivio in un file di Microsoft Excel.", &C::cmdEsportaClick},
    {&C::cmdFattura, "cmdFattura", "fattura", "Fattura",
     "Emetti la fattura elettronica del conto della scheda corrente.", &C::cmdFatturaClick},
    {&C::cmdDatiCliente, "cmdDatiCliente", "pdf", "Dati del cliente",
     "Scrive in un PDF e in un file JSON tutti i dati conservati del cliente (richiesta di accesso o portabilità).",
     &C::cmdDatiClienteClick},
    // clang-format on
};

// Small buttons beside single fields, built at size 20. icoSegnala has no handler here; the
// constructor connects its click to toggling chkSegnala instead.
const ScreenKit::Command<C> kFieldButtons[] = {
    // clang-format off
    {&C::btnCodFisc, "btnCodFisc", "verifica", "", "Controlla il codice fiscale.", &C::btnCodFiscClick},
    {&C::btnIva, "btnIva", "verifica", "", "Controlla il numero di partita IVA.", &C::btnIvaClick},
    {&C::btnIban, "btnIban", "verifica", "", "Controlla l'IBAN.", &C::btnIbanClick},
    {&C::btnCarta, "btnCarta", "verifica", "", "Controlla il numero di carta di credito.", &C::btnCartaClick},
    {&C::btnEmail, "btnEmail", "email", "", "Invia una e-mail all'indirizzo indicato.", &C::btnEmailClick},
    {&C::icoSegnala, "icoSegnala", "segnala", "",
     "Spunta la casella per aggiungere la scheda al riepilogo dei clienti segnalati.", nullptr},
    // clang-format on
};

// What an invoice's buyer may not be saved with: the field and the message.
struct BuyerRefusal {
    // The line edit that save() gives focus back to, so the operator lands on the field to
    // correct.
    QLineEdit *field;
    QString text;
};

// Checks the invoice buyer's data; the first refusal found wins. The VAT number is checked first:
// it is validated only when the VAT country is "IT", so a blank number, or a number under "DE",
// passes as typed. Next comes the recipient code, which must be blank or exactly seven capital
// letters or digits: "ABC1234" passes, while "ABC123" and "abc1234" are refused.
std::optional<BuyerRefusal> buyerRefusal(const TfrmClienti &c)
{
    const QString vat = Text::trimmed(c.txtIdCodice->text());
    if (!vat.isEmpty() && Text::trimmed(c.txtIdPaese->text()) == QLatin1String("IT") && !PartitaIvaCheck::isValid(vat))
        return BuyerRefusal{c.txtIdCodice,
                            QStringLiteral("Attenzione: la partita IVA per la fattura non è valida: controllare il "
                                           "numero o il paese IVA.")};
    // Static, so the pattern is compiled once and reused by every save.
    static const QRegularExpression recipient(QStringLiteral("^[A-Z0-9]{7}$"));
    const QString code = Text::trimmed(c.txtCodiceDestinatario->text());
    if (!code.isEmpty() && !recipient.match(code).hasMatch())
        return BuyerRefusal{c.txtCodiceDestinatario,
                            QStringLiteral("Attenzione: il codice destinatario è di sette lettere o cifre.")};
    // No refusal: save() goes on to the tax-code check.
    return std::nullopt;
}

} // namespace

// The card screen works over the guests' archive with records of TCliente::Size bytes, paired with
// the companion file from clientiExtraPath whose records are TClienteExtra::Size bytes, one per
// card.
TfrmClienti::TfrmClienti()
    : TCardScreen(QStringLiteral(" Lunaresca - Anagrafica clienti e consumazioni"), clientiPath, TCliente::Size,
                  QStringLiteral("Pronto per salvare una nuova scheda..."),
                  CardArchive::Companion{clientiExtraPath, TClienteExtra::Size})
{
    m_nextOnEmptyForgets = true;
    setObjectName(QStringLiteral("frmClienti"));
    resize(1200, 800);
    lblPosizione->setMinimumWidth(80);
    // Order matters. The shared card commands, the screen's commands and the field buttons must
    // all exist before Card::build lets kFields rows point at buttons such as btnCodFisc, and
    // before buildLayout puts cmdNuovo and the rest on the toolbar.
    ScreenKit::commands<C>(this, this, m_hints, cardCommands<C>(true), 32);
    ScreenKit::commands<C>(this, this, m_hints, kCommands, 32);
    ScreenKit::commands<C>(this, this, m_hints, kFieldButtons, 20);
    // The fields come first, because kResidencePicks refers to txtComuneRes, txtCodComuneRes,
    // txtProvRes, txtStatoRes and txtCodStatoRes, which only exist after this call.
    Card::build<C>(this, *m_form, kFields);
    Codes::buildIdentity<C>(
        this, *m_form, "clienti",
        {F::CodTipo, F::CodTipoDoc, F::CodStatoNasc, F::CodCittadinanza, F::CodLuogoRil, F::CodComuneNasc},
        ListReportPrinter());
    Card::build<C>(this, *m_form, std::span<const Card::PickRow<C>>(kResidencePicks), 20);
    icoSegnala->setIconSize(QSize(28, 28));
    // Not in any table: buildLayout puts it on the Segnala row of the Soggiorno box, and the
    // connection below makes it toggle the bill.
    btnConto = new QPushButton(QStringLiteral("CONTO CLIENTE"), this);
    btnConto->setObjectName(QStringLiteral("btnConto"));
    m_hints->add(btnConto, QStringLiteral("Apri o chiudi la schermata del conto del cliente."));

    // buildLayout creates m_page, which the BillPanel just below takes as its parent, so the panel
    // can only be built afterwards.
    buildLayout();
    conto = new BillPanel(m_page, m_hints);
    // The 30 bill lines, numbered from 1 in the field specs and from 0 in the panel's arrays.
    // Date, description and price of each line live in the card's main record (F); VAT, quantity,
    // unit price and nights live in the companion record (X).
    for (int n = 1; n <= 30; ++n) {
        m_form->bind(F::Data(n), conto->txtData[n - 1]);
        m_form->bind(F::Desc(n), conto->txtDesc[n - 1]);
        m_form->bind(F::Prezzo(n), conto->txtPrezzo[n - 1]);
        m_form->bind(X::Iva(n), conto->cmbIva[n - 1], true);
        m_form->bind(X::Quantita(n), conto->txtQta[n - 1], true);
        m_form->bind(X::PrezzoUnitario(n), conto->txtUnitario[n - 1], true);
        m_form->bind(X::Notti(n), conto->txtNotti[n - 1], true);
    }
    m_form->bind(X::Saldato, conto->txtSaldato, true);
    m_form->bind(F::Acconto, conto->txtAcconto);
    // Closing the bill gives focus back to the first field of the card.
    connect(conto, &BillPanel::closed, this, [this] { txtCognome->setFocus(); });
    connect(conto, &BillPanel::taxLineAsked, this, &TfrmClienti::cmdImpostaClick);
    connect(conto, &BillPanel::stampLineAsked, this, &TfrmClienti::cmdBolloClick);
    connect(conto, &BillPanel::stayLinesAsked, this, &TfrmClienti::cmdSoggiornoClick);
    connect(conto, &BillPanel::paidAsked, this, &TfrmClienti::cmdSaldatoClick);
    // Wired after every bind above, so the bill's fields are included with the card's own.
    m_form->wire(this, {});
    new ScreenKit::EnterChain(conto->enterChain(), this);
    // Tab moves from the Segnala box to the CONTO CLIENTE button, the next thing on that row.
    setTabOrder(chkSegnala, btnConto);
    connect(btnConto, &QPushButton::clicked, this, &TfrmClienti::btnContoClick);
    // The icon beside the check box is a second way to tick it or clear it.
    connect(icoSegnala, &QToolButton::clicked, chkSegnala, &QCheckBox::toggle);
    // An Italian VAT number is the usual case: its country is filled in when none was typed.
    connect(txtIdCodice, &QLineEdit::textEdited, this, [this] {
        // textEdited fires only on the operator's typing, not when a card is loaded. So typing
        // "01234567890" with Paese IVA blank fills in "IT", while a saved card with a blank
        // country is shown as it was stored.
        if (!Text::isBlank(txtIdCodice->text()) && Text::isBlank(txtIdPaese->text()))
            txtIdPaese->setText(QStringLiteral("IT"));
    });
    // textChanged also fires when a card is loaded, so the address-length notice follows both
    // typing and moving between cards.
    connect(txtVia, &QLineEdit::textChanged, this, &TfrmClienti::showInvoiceNotices);
}

// The invoice notices are refreshed each time the form reports its fields settled.
void TfrmClienti::fieldsSettled() { showInvoiceNotices(); }

void TfrmClienti::showInvoiceNotices()
{
    // The labels are made in buildLayout; until then there is nothing to fill.
    if (!lblFatturata)
        return;
    const qint64 n = currentPosition();
    // A card not yet in the archive (position 0) has no invoices, so the register is not asked.
    const QList<InvoiceRegister::Entry> invoiced = n > 0 ? Invoicing::invoicesOf(n) : QList<InvoiceRegister::Entry>();
    QStringList told;
    for (const InvoiceRegister::Entry &e : invoiced)
        told << QStringLiteral("n. %1 del %2%3")
                    .arg(e.number, e.date, e.pending() ? QStringLiteral(" (in corso)") : QString());
    lblFatturata->setText(told.isEmpty() ? QString() : QStringLiteral("Conto fatturato: ") + told.join(u", "));
    // The length is measured on the text as the invoice will write it, not on what is typed. A
    // converted address of 72 characters raises the notice quoting 72; one of 60 or fewer clears
    // it.
    const qsizetype length = Invoice::schemaText(txtVia->text()).size();
    lblAvvisoIndirizzo->setText(
        length > 60 ? QStringLiteral("L'indirizzo ha %1 caratteri, la fattura elettronica ne prende 60: il numero "
                                     "civico va in un campo a parte e il resto che non entra sarà accorciato.")
                          .arg(length)
                    : QString());
}

void TfrmClienti::buildLayout()
{
    // The toolbar: the commands in a fixed order, then a stretch, then the card number, then the
    // exit button at the far right.
    auto *bar = new QHBoxLayout;
    bar->setSpacing(2);
    for (QToolButton *b : {cmdNuovo, cmdSalva, cmdPrimo, cmdIndietro, cmdAvanti, cmdUltimo, cmdTrova, cmdSegnalati,
                           cmdCartella, cmdFile, cmdStampa, cmdEsporta, cmdFattura, cmdDatiCliente, cmdGuida})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(new QLabel(QStringLiteral("Scheda n."), this));
    bar->addWidget(lblPosizione);
    bar->addSpacing(12);
    bar->addWidget(cmdEsci);

    m_page = new QWidget(this);
    m_page->setObjectName(QStringLiteral("panScheda"));
    auto *cols = new QGridLayout(m_page);
    cols->setHorizontalSpacing(12);
    cols->setVerticalSpacing(8);
    // One group box per section. Each box's grid lets column 1, the fields, take the spare width,
    // and m_form->layOut fills it with section i's fields.
    QGroupBox *boxes[7];
    for (int i = 0; i < 7; ++i) {
        boxes[i] = new QGroupBox(QString::fromUtf8(kSections[i]));
        auto *g = new QGridLayout(boxes[i]);
        g->setVerticalSpacing(7);
        g->setHorizontalSpacing(8);
        g->setColumnStretch(1, 1);
        m_form->layOut(i, g, 6);
        m_hints->blank(boxes[i]);
    }
    auto *flag = new QHBoxLayout;
    flag->addWidget(chkSegnala);
    flag->addWidget(icoSegnala);
    flag->addStretch();
    flag->addWidget(btnConto);
    // The Segnala check box, its icon and the CONTO CLIENTE button share one row at the bottom of
    // the Soggiorno box.
    static_cast<QGridLayout *>(boxes[5]->layout())->addLayout(flag, 7, 0, 1, 2);
    // Both labels start empty. showInvoiceNotices fills them, so they take no room while there is
    // nothing to say.
    lblFatturata = new QLabel(boxes[6]);
    lblFatturata->setObjectName(QStringLiteral("lblFatturata"));
    lblFatturata->setWordWrap(true);
    lblAvvisoIndirizzo = new QLabel(boxes[6]);
    lblAvvisoIndirizzo->setObjectName(QStringLiteral("lblAvvisoIndirizzo"));
    lblAvvisoIndirizzo->setProperty("look", QStringLiteral("notice"));
    lblAvvisoIndirizzo->setWordWrap(true);
    static_cast<QGridLayout *>(boxes[6]->layout())->addWidget(lblFatturata, 6, 0, 1, 2);
    static_cast<QGridLayout *>(boxes[6]->layout())->addWidget(lblAvvisoIndirizzo, 7, 0, 1, 2);

    // Personal data spans two rows in column 0. Residence and document are stacked in column 1,
    // contacts and payment in column 2. The stay box spans columns 0 and 1 of the third row, with
    // the invoice buyer beside it.
    cols->addWidget(boxes[0], 0, 0, 2, 1);
    cols->addWidget(boxes[1], 0, 1);
    cols->addWidget(boxes[2], 1, 1);
    cols->addWidget(boxes[3], 0, 2);
    cols->addWidget(boxes[4], 1, 2);
    cols->addWidget(boxes[5], 2, 0, 1, 2);
    cols->addWidget(boxes[6], 2, 2);
    // The empty fourth row absorbs any extra height, so the boxes keep their size at the top of
    // the page.
    cols->setRowStretch(3, 1);
    for (int c = 0; c < 3; ++c)
        cols->setColumnStretch(c, 1);
    m_hints->blank(m_page);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(6, 4, 6, 6);
    v->setSpacing(4);
    v->addLayout(bar);
    // panInfo sits between the toolbar and the page, and the page takes all remaining height.
    v->addWidget(panInfo);
    v->addWidget(m_page, 1);
}

TCliente TfrmClienti::toRecord() const
{
    TCliente r;
    // Every bound field writes itself into the record's bytes; the companion fields are handled by
    // m_form, not here.
    m_form->store(r.bytes.data());
    return r;
}

void TfrmClienti::fromRecord(const TCliente &r) { m_form->load(r.bytes.data()); }

// Shows card n and prepares the bill for it: the total reads "---" until it is computed again, and
// the bill's title takes the card's trimmed name and surname. When loadAt fails, nothing else
// changes and false is returned.
bool TfrmClienti::ShowGuestAt(qint64 n)
{
    if (!loadAt(n))
        return false;
    conto->txtTotale->setText(QStringLiteral("---"));
    conto->setTitle(Text::trimmed(txtNome->text()), Text::trimmed(txtCognome->text()));
    return true;
}

// Used by the flagged-guests list; on top of ShowGuestAt, it writes the guest's name into the
// bill's caption.
bool TfrmClienti::ShowFlaggedGuestAt(qint64 n)
{
    if (!ShowGuestAt(n))
        return false;
    conto->txtCliente->setText(QStringLiteral("Conto del Cliente ") + Text::trimmed(txtNome->text()) + QLatin1Char(' ')
                               + Text::trimmed(txtCognome->text()));
    return true;
}

// Empties the card, the position label and the bill. markClean then marks the empty card as
// unchanged, so leaving it or pressing Nuovo again asks nothing.
void TfrmClienti::Reset()
{
    conto->txtTotale->setText(QStringLiteral("---"));
    m_form->clear();
    lblPosizione->clear();
    conto->reset();
    markClean();
    txtCognome->setFocus();
}

void TfrmClienti::cmdNuovoClick()
{
    // The card is cleared only once the current one may be left, whether its changes were saved or
    // dropped.
    if (mayLeaveCard())
        Reset();
}

void TfrmClienti::cmdSalvaClick() { save(); }

// Checks run cheapest and most basic first, and each refusal returns false before anything is
// written. The order is: name and surname, dates, the invoice buyer, the tax code, then the bill's
// amounts. Only when all pass is the whole record written through saveCard.
bool TfrmClienti::save()
{
    // Surname is checked before name, so when both are blank the message asks for the cognome and
    // focus goes there.
    for (QLineEdit *e : {txtCognome, txtNome})
        if (Text::isBlank(e->text())) {
            Msg::warning(QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il %1 del cliente.")
                             .arg(e == txtCognome ? QStringLiteral("cognome") : QStringLiteral("nome")),
                         this);
            e->setFocus();
            return false;
        }
    m_form->finishTyping();
    if (!datesMayBeSaved())
        return false;
    if (const auto refused = buyerRefusal(*this)) {
        Msg::warning(refused->text, this);
        refused->field->setFocus();
        return false;
    }
    if (!taxCodeMayBeSaved())
        return false;
    // An amount that is not one is refused on the bill where it stands, before anything is written.
    if (!conto->amountsReadable() && !conto->isOpen())
        btnContoClick();
    // The bill gets the last word on its amounts; when it refuses, the card is not saved.
    if (!conto->finishAmounts())
        return false;
    return saveCard(toRecord().bytes.data());
}

bool TfrmClienti::taxCodeMayBeSaved()
{
    // A typing slip in a person's tax code is found here, with the letter it should end with,
    // rather than by the office that receives the invoice.
    const QString cf = Text::trimmed(txtCodFisc->text()).toUpper();
    // Only a 16-character code that fails its check is questioned. A blank, short or valid code
    // passes without asking. The code is upper-cased first, so "rssmra..." is checked as
    // "RSSMRA...".
    if (cf.size() != 16 || CodFiscCheck::isValid(cf))
        return true;
    // The check letter is computed from the first 15 characters. When none can be computed, the
    // code is let through rather than questioned.
    const QChar right = CodFiscCheck::checkLetter(QStringView(cf).left(15));
    if (right.isNull())
        return true;
    // Example: a code ending in X whose computed letter is Y asks whether to save anyway.
    // Answering yes saves; answering no puts focus back on the code.
    if (Msg::question(
            QStringLiteral("Attenzione: il codice fiscale %1 termina con %2, ma il suo carattere di controllo "
                           "è %3.\r\n\r\nSalvare comunque la scheda?")
                .arg(cf, cf.back(), right),
            this))
        return true;
    txtCodFisc->setFocus();
    return false;
}

void TfrmClienti::cmdTrovaClick()
{
    runModal(new TfrmTrovaClienti(this, afterLeaving([this](qint64 n) { return ShowGuestAt(n); })),
             QStringLiteral("clienti"));
}

void TfrmClienti::cmdSegnalatiClick()
{
    // The flagged list shows the chosen card through ShowFlaggedGuestAt, so the bill's caption
    // also carries the guest's name.
    runModal(new TfrmTrovaSegnalati(this, afterLeaving([this](qint64 n) { return ShowFlaggedGuestAt(n); })));
}

void TfrmClienti::cmdDatiClienteClick()
{
    // What is held is what is saved: changes still on the card are saved or dropped first.
    if (!mayLeaveCard())
        return;
    // A card not yet saved has a blank label, which parses as 0 and is refused below; "  15 "
    // gives card 15.
    const qint64 position = lblPosizione->text().trimmed().toLongLong();
    if (position < 1) {
        Msg::warning(QStringLiteral("Salvare prima la scheda del cliente."), this);
        return;
    }
    QStringList written;
    QString why;
    try {
        // The busy indicator lasts only while the data are collected and written; it is gone
        // before any message box appears.
        ScreenKit::Busy busy;
        const GuestData::Collected c = GuestData::collect(position, Clock::current());
        if (!GuestData::write(c, position, ProgramFolder::path(), &written, &why)) {
            Msg::error(QStringLiteral("I dati del cliente non si possono scrivere: %1.").arg(why), this);
            return;
        }
    } catch (const ArchiveError &e) {
        Msg::error(Msg::accessText(e), this);
        return;
    } catch (const std::out_of_range &) {
        Msg::error(Msg::accessText(), this);
        return;
    }
    // Only the file names are listed, since the message already says they are in the program's
    // folder.
    QStringList names;
    for (const QString &f : written)
        names << QFileInfo(f).fileName();
    if (Msg::question(QStringLiteral("I dati conservati del cliente sono stati scritti nella cartella del programma: "
                                     "%1.\n\r\n\rContengono dati personali: consegnarli soltanto all'interessato.\n\r"
                                     "\n\rAprire la cartella del programma?")
                          .arg(names.join(QStringLiteral(", "))),
                      this))
        TMisc::Open(ProgramFolder::path());
}

void TfrmClienti::cmdCartellaClick()
{
    // A blank position means the card was never saved; TfrmCartella then accepts only a plain
    // positive number.
    const QString pos = Text::trimmed(lblPosizione->text());
    if (pos.isEmpty()) {
        Msg::warning(
            QStringLiteral("Attenzione: l'abbinamento di una cartella ad un cliente può avvenire soltanto dopo "
                           "che la scheda è stata inserita in archivio."),
            this);
        return;
    }
    openModal<TfrmCartella>(this, QString(), [&](TfrmCartella *d) { d->setPosition(pos); });
}

void TfrmClienti::cmdFileClick()
{
    // The dialog gets the three attached names and their three descriptions, and returns nothing
    // when cancelled, which leaves the card untouched. Otherwise the hidden labels, bound to
    // File(1..3) and DescFile(1..3), take the new values and are written with the card on the next
    // save.
    const auto applied = TfrmAllegaCartella::edit(this, {{lblFile01->text(), lblFile02->text(), lblFile03->text()},
                                                         {lblDesc01->text(), lblDesc02->text(), lblDesc03->text()}});
    if (!applied)
        return;
    lblFile01->setText(applied->names[0]);
    lblFile02->setText(applied->names[1]);
    lblFile03->setText(applied->names[2]);
    lblDesc01->setText(applied->descriptions[0]);
    lblDesc02->setText(applied->descriptions[1]);
    lblDesc03->setText(applied->descriptions[2]);
}

void TfrmClienti::cmdStampaClick()
{
    // The print dialog reads fields through fieldText, so it prints what the screen holds, unsaved
    // changes included.
    openModal<TfrmStampaClienti>(
        this, QString(), [this](TfrmStampaClienti *d) { d->setCard([this](FieldSpec f) { return fieldText(f); }); });
}

void TfrmClienti::cmdEsportaClick() { openModal<TfrmExpClienti>(this); }

void TfrmClienti::cmdFatturaClick()
{
    // The invoice is made from the archive, so what the screen shows is what is invoiced: typed
    // work is saved first, or dropped.
    if (hasUnsavedChanges()) {
        // Remembered before leaving: when the operator drops the changes, the card is reloaded
        // from the archive at this position, or emptied if it was never saved. Either way, the
        // screen then matches what will be invoiced.
        const qint64 before = currentPosition();
        if (!mayLeaveCard())
            return;
        if (hasUnsavedChanges()) {
            if (before > 0)
                ShowGuestAt(before);
            else
                Reset();
        }
    }
    const qint64 n = currentPosition();
    if (n < 1) {
        Msg::warning(QStringLiteral("Attenzione: la fattura si emette dal conto di una scheda inserita in archivio."),
                     this);
        return;
    }
    const QDate today = Clock::today();
    // What an earlier attempt left in corso is settled first, so the register says the truth.
    const QStringList notes = Invoicing::recover();
    if (!notes.isEmpty())
        Msg::information(notes.join(QStringLiteral("\n\n")), this);
    // An empty list asks about a first invoice; otherwise the question names the last invoice and
    // asks about issuing another one for the same bill.
    const QList<InvoiceRegister::Entry> before = Invoicing::invoicesOf(n);
    const QString date = today.toString(QStringLiteral("dd/MM/yyyy"));
    const QString question =
        before.isEmpty()
            ? QStringLiteral("Emettere la fattura elettronica del conto della scheda n. %1 con data %2? ")
                  .arg(n)
                  .arg(date)
            : QStringLiteral("Il conto della scheda n. %1 è già stato fatturato con %2. Emettere un'altra fattura "
                             "elettronica dello stesso conto con data %3? ")
                  .arg(n)
                  .arg(Invoicing::describe(before.last()), date);
    if (!Msg::question(
            question + QStringLiteral("Una fattura emessa non si cancella: si storna con una nota di credito."), this))
        return;
    // Both dates passed to issue are today, the same date quoted in the question above.
    const Invoicing::Outcome outcome = Invoicing::issue(n, today, today);
    using Kind = Invoicing::Outcome::Kind;
    switch (outcome.kind) {
    case Kind::Issued: {
        // The tax the invoice charges is collected with it.
        const QString tax = recordTaxOnBill(n);
        Msg::information(
            QStringLiteral("È stata emessa la fattura n. %1: il file %2 è nella cartella "
                           "Fatture_Elettroniche.")
                    .arg(outcome.document.number, outcome.file)
                + (outcome.notices.isEmpty() ? QString() : QStringLiteral("\n\n") + outcome.notices.join(u'\n'))
                + (tax.isEmpty() ? QString() : QStringLiteral("\n\n") + tax),
            this);
        break;
    }
    case Kind::Refused:
        Msg::warning(QStringLiteral("Attenzione: la fattura non è stata emessa.\n\n- ")
                         + outcome.reasons.join(QStringLiteral("\n- ")),
                     this);
        break;
    case Kind::Failed:
        Msg::error(outcome.error, this);
        break;
    }
    // Refreshed after every outcome, so "Conto fatturato" lists a new invoice or one left in
    // corso.
    showInvoiceNotices();
}

void TfrmClienti::cmdGuidaClick() { ShowHelpTopic(this, HelpTopic::guests()); }

void TfrmClienti::cmdEsciClick() { close(); }

void TfrmClienti::btnCodFiscClick()
{
    const QString t = Text::trimmed(txtCodFisc->text());
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // A value made only of digits, such as "01234567890", opens the VAT-number check; anything
    // else, blank included, opens the tax-code check with the trimmed text.
    if (!t.isEmpty() && digits.match(t).hasMatch())
        openModal<TfrmPartitaIva>(this, QString(), [&](TfrmPartitaIva *d) { d->txtPartitaIva->setText(t); });
    else
        openModal<TfrmCodFisc>(this, QString(), [&](TfrmCodFisc *d) { d->txtCodFisc->setText(t); });
}

void TfrmClienti::btnIvaClick()
{
    const QString t = Text::trimmed(txtIva->text());
    openModal<TfrmPartitaIva>(this, QString(), [&](TfrmPartitaIva *d) { d->txtPartitaIva->setText(t); });
}

void TfrmClienti::btnIbanClick()
{
    const QString t = Text::trimmed(txtIban->text());
    openModal<TfrmIban>(this, QString(), [&](TfrmIban *d) { d->txtIban->setText(t); });
}

void TfrmClienti::btnCartaClick()
{
    const QString t = Text::trimmed(txtCarta->text());
    openModal<TfrmCarta>(this, QString(), [&](TfrmCarta *d) { d->txtNumero->setText(t); });
}

void TfrmClienti::btnEmailClick()
{
    // The address is trimmed and sent as a quoted mailto link for the desktop to open.
    TMisc::Open(QStringLiteral("\"mailto:") + Text::trimmed(txtEmail->text()) + QLatin1Char('"'));
}

void TfrmClienti::btnContoClick()
{
    // The same button opens and closes the bill; opening passes the trimmed name and surname for
    // its title.
    if (conto->isOpen())
        conto->close();
    else
        conto->open(Text::trimmed(txtNome->text()), Text::trimmed(txtCognome->text()));
}

void TfrmClienti::cmdImpostaClick()
{
    // The tax is worked out from bookings imported from this card, so the card must be in the
    // archive. It also needs at least one free bill line, since firstEmptyLine returns 0 when
    // there is none.
    const qint64 n = currentPosition();
    if (n < 1) {
        Msg::warning(QStringLiteral("Attenzione: l'imposta di soggiorno si calcola sulle prenotazioni importate da una "
                                    "scheda inserita in archivio."),
                     this);
        return;
    }
    if (conto->firstEmptyLine() == 0) {
        Msg::warning(QStringLiteral("Attenzione: il conto non ha più righe libere per l'imposta di soggiorno."), this);
        return;
    }
    // Every kind except Line ends here with its own message, and nothing is added to the bill.
    const TouristTax::PartyTax tax = TouristTax::partyOfCard(n);
    using Kind = TouristTax::CardLine::Kind;
    switch (tax.kind) {
    case Kind::NoRules:
        Msg::warning(QStringLiteral("Attenzione: mancano le regole dell'imposta di soggiorno del comune: indicarle nei "
                                    "Dati della struttura, Imposta di soggiorno."),
                     this);
        return;
    case Kind::NoStays:
        Msg::warning(QStringLiteral("Attenzione: nessuna prenotazione valida è stata importata da questa scheda nel "
                                    "registro arrivi e partenze: non c'è imposta di soggiorno da aggiungere."),
                     this);
        return;
    case Kind::RulesUnusable:
        Msg::error(tax.error, this);
        return;
    case Kind::RegisterUnreadable:
        Msg::error(Msg::accessText(tax.error), this);
        return;
    case Kind::Line:
        break;
    }
    // The bookings whose tax is on the bill already are not charged twice.
    QList<qint64> onBill;
    // Booking positions already named in any bill line's description are passed to the dialog, so
    // their tax is not offered a second time.
    for (QLineEdit *d : conto->txtDesc)
        onBill += TouristTax::bookingsOfLine(d->text());
    TfrmImpostaConto dialog(tax.stays, onBill, this);
    // When every booking is already on the bill or already collected, the dialog is never shown.
    if (dialog.offered() == 0) {
        Msg::warning(QStringLiteral("Attenzione: l'imposta di soggiorno di queste prenotazioni è già nel conto o è "
                                    "già stata riscossa."),
                     this);
        return;
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QList<TouristTax::PartyStay> chosen = dialog.chosen();
    QList<QList<TouristTax::PartyStay>> lines;
    // With chkUnaRiga ticked, all chosen stays make one line with the summed tax. Otherwise each
    // stay gets its own line, and exempt ones are skipped. Example: taxes of 2,00, 0 and 3,00 give
    // either one line of 5,00 or two lines of 2,00 and 3,00.
    if (dialog.chkUnaRiga->isChecked() && !chosen.isEmpty())
        lines << chosen;
    else
        for (const TouristTax::PartyStay &p : chosen)
            if (p.tax.amount != 0) // an exempt guest's stay is no line of 0,00
                lines << QList<TouristTax::PartyStay>{p};
    for (const QList<TouristTax::PartyStay> &l : lines) {
        Amount::Units amount = 0;
        for (const TouristTax::PartyStay &p : l)
            amount += p.tax.amount;
        // Checked again for each line: if the free lines run out partway, the lines already placed
        // stay and the rest are dropped with a warning.
        const int line = conto->firstEmptyLine();
        if (line == 0) {
            Msg::warning(QStringLiteral("Attenzione: il conto non ha più righe libere per l'imposta di soggiorno."),
                         this);
            break;
        }
        // Outside VAT: the invoice writes it with nature N1.
        conto->placeItem(line, BillItem{Dates::format(Clock::today()), TouristTax::partyLine(l),
                                        Amount::padDecimals(Amount::shortest(Amount::round(amount, 2))),
                                        QStringLiteral("N1")});
    }
    // Warnings from the tax calculation are shown last, after the lines are placed.
    if (!tax.warnings.isEmpty())
        Msg::warning(tax.warnings.join(u'\n'), this);
}

// Marks as collected in the register the stays of this card's party whose booking is named on a
// bill line and that have no collection recorded yet. It returns the text to append to the
// caller's message, which is empty when there was nothing to record. Example: the bill names
// bookings 4 and 9, and 9 is already collected; only 4 is recorded, and the text reports 1.
QString TfrmClienti::recordTaxOnBill(qint64 card)
{
    QList<qint64> named;
    for (QLineEdit *d : conto->txtDesc)
        named += TouristTax::bookingsOfLine(d->text());
    if (named.isEmpty())
        return QString();
    const TouristTax::PartyTax tax = TouristTax::partyOfCard(card);
    QList<TouristTax::PartyStay> paid;
    for (const TouristTax::PartyStay &p : tax.stays)
        if (named.contains(p.position) && p.collection.isEmpty())
            paid << p;
    if (paid.isEmpty())
        return QString();
    QString error;
    if (!TouristTax::recordCollected(paid, Clock::today(), &error))
        return QStringLiteral("Attenzione: l'imposta di soggiorno non è stata registrata come riscossa nel registro "
                              "arrivi e partenze: ")
               + error;
    return QStringLiteral("L'imposta di soggiorno di %1 prenotazioni è registrata come riscossa.").arg(paid.size());
}

void TfrmClienti::cmdSaldatoClick()
{
    // A new card with typed changes passes, since the save below puts it in the archive. An empty,
    // unsaved card is refused.
    if (currentPosition() < 1 && !hasUnsavedChanges()) {
        Msg::warning(QStringLiteral("Attenzione: si salda il conto di una scheda inserita in archivio."), this);
        return;
    }
    // The payment method is required first because the confirmation names it and an invoice needs
    // it.
    if (Text::isBlank(txtPagamento->currentText())) {
        Msg::warning(QStringLiteral("Attenzione: indicare come ha pagato il cliente (Pagamento, nei Dati per la "
                                    "fattura) prima di saldare il conto."),
                     this);
        txtPagamento->setFocus();
        return;
    }
    conto->computeTotal();
    // The date is set before saving so it goes into the record with everything else. When save
    // refuses, nothing is written and nothing is recorded as collected.
    conto->txtSaldato->setText(Clock::today().toString(QStringLiteral("yyyyMMdd")));
    if (!save())
        return;
    // The position is read after saving, so a card saved just now has its new position.
    const QString tax = recordTaxOnBill(currentPosition());
    Msg::information(QStringLiteral("Il conto è saldato il %1 (%2).")
                             .arg(Dates::format(Clock::today()), Invoice::paymentName(txtPagamento->currentText()))
                         + (tax.isEmpty() ? QString() : QStringLiteral("\n\n") + tax),
                     this);
}

void TfrmClienti::cmdBolloClick()
{
    const auto structure = Structure::load(Structure::path());
    // A missing structure file is treated like a regime other than RF19.
    if (!structure || structure->regimeFiscale != QLatin1String("RF19")) {
        Msg::warning(QStringLiteral("Attenzione: l'imposta di bollo di 2,00 euro si addebita così solo in regime "
                                    "forfettario (RF19 nei Dati della struttura)."),
                     this);
        return;
    }
    Amount::Units outside = 0;
    // A single pass over all 30 lines: any existing "Imposta di bollo" line stops at once. The
    // other lines whose VAT choice starts with N add their price to the total outside VAT, and a
    // price that does not parse counts as 0.
    for (int n = 1; n <= 30; ++n) {
        if (Text::trimmed(conto->txtDesc[n - 1]->text()).startsWith(QLatin1String("Imposta di bollo"))) {
            Msg::warning(QStringLiteral("Attenzione: il conto ha già la riga dell'imposta di bollo."), this);
            return;
        }
        if (conto->cmbIva[n - 1]->currentText().startsWith(u'N'))
            outside += Amount::parse(conto->txtPrezzo[n - 1]->text()).value_or(0);
    }
    // The total must exceed the threshold; equalling it is refused. Example: N lines of 50,00 and
    // 30,00 make 80,00, so the line is added.
    if (outside <= Invoice::StampThreshold) {
        Msg::warning(QStringLiteral("Attenzione: l'imposta di bollo è dovuta oltre 77,47 euro di importi senza IVA; il "
                                    "conto ne ha %1.")
                         .arg(Invoice::schemaAmount(outside).replace(u'.', u',')),
                     this);
        return;
    }
    const int line = conto->firstEmptyLine();
    if (line == 0) {
        Msg::warning(QStringLiteral("Attenzione: il conto non ha più righe libere per l'imposta di bollo."), this);
        return;
    }
    // Charged to the guest, outside VAT like every recharged duty.
    conto->placeItem(line, BillItem{Dates::format(Clock::today()), QStringLiteral("Imposta di bollo"),
                                    QStringLiteral("2,00"), QStringLiteral("N1")});
}

void TfrmClienti::cmdSoggiornoClick()
{
    const qint64 n = currentPosition();
    if (n < 1) {
        Msg::warning(QStringLiteral("Attenzione: il soggiorno si addebita dalle prenotazioni importate da una scheda "
                                    "inserita in archivio."),
                     this);
        return;
    }
    // The stays of this card and, apart, those of the rest of its parties.
    QList<StayCharges::Stay> own, party;
    try {
        // Every stay is added to `parties`, overnight or not, so group heads are known. Only
        // overnight stays are collected for charging, with their cards kept in `cards` at the same
        // index as in `all`.
        Stays::Parties parties;
        QList<StayCharges::Stay> all;
        QList<qint64> cards;
        Stays::scan(registroPath(), registroExtraPath(), [&](const Stays::Stay &st) {
            parties.add(st);
            if (!st.overnight())
                return true;
            StayCharges::Stay c;
            c.position = st.position;
            c.room = st.room();
            c.firstNight = st.arrivalDate();
            c.nights = st.nights();
            // People are adults plus children, with at least 1. Blank counts give 1; "2" and "1"
            // give 3.
            c.persons = qMax(1, Text::trimmed(TextField::read(st.record, VisitaField::Adulti)).toInt()
                                    + Text::trimmed(TextField::read(st.record, VisitaField::Bambini)).toInt());
            all << c;
            cards << st.card();
            return true;
        });
        // First, this card's own stays and their positions. Then stays from other cards whose
        // group head matches one of these belong to the same party.
        QList<qint64> owned;
        for (qsizetype i = 0; i < all.size(); ++i)
            if (cards[i] == n) {
                own << all[i];
                owned << all[i].position;
            }
        const QSet<qint64> heads = parties.headsOf(owned);
        for (qsizetype i = 0; i < all.size(); ++i)
            if (cards[i] != n && heads.contains(parties.headOf(all[i].position)))
                party << all[i];
    } catch (const ArchiveError &e) {
        Msg::error(Msg::accessText(e), this);
        return;
    }
    // The item each room's nights are usually charged with, as the structure's rooms list names it.
    if (const auto structure = Structure::load(Structure::path()))
        for (QList<StayCharges::Stay> *list : {&own, &party})
            for (StayCharges::Stay &st : *list)
                if (const Structure::Room *room = structure->room(st.room))
                    st.item = room->item;
    if (own.isEmpty()) {
        Msg::warning(QStringLiteral("Attenzione: nessuna prenotazione con pernottamenti è stata importata da questa "
                                    "scheda nel registro arrivi e partenze."),
                     this);
        return;
    }
    // Asked only when other stays share a party with this card; answering no charges this card's
    // stays alone.
    if (!party.isEmpty()
        && Msg::question(QStringLiteral("Le prenotazioni di questa scheda fanno parte di una famiglia o di un gruppo "
                                        "con altre %1 prenotazioni. Addebitare anche le loro?")
                             .arg(party.size()),
                         this))
        own += party;
    // The bill's current descriptions go to the dialog along with the stays and the price items.
    QStringList onBill;
    for (QLineEdit *d : conto->txtDesc)
        onBill << Text::trimmed(d->text());
    TfrmAddebitaSoggiorno dialog(own, StayCharges::priceItems(), onBill, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    int placed = 0;
    const QList<StayCharges::Line> lines = dialog.lines();
    // addLine returns false when no free line is left; the remaining lines are counted, not
    // placed. Example: 5 lines, 3 placed, reports 2 of 5.
    for (const StayCharges::Line &l : lines) {
        if (!conto->addLine(l.date, l.description, l.quantity, l.unitPrice, l.vat, l.nights))
            break;
        ++placed;
    }
    // The total is recomputed even when only part of the lines were placed.
    conto->computeTotal();
    if (placed < lines.size())
        Msg::warning(QStringLiteral("Attenzione: il conto non ha più righe libere; %1 righe su %2 non sono state "
                                    "addebitate.")
                         .arg(lines.size() - placed)
                         .arg(lines.size()),
                     this);
}

void TfrmClienti::showEvent(QShowEvent *e)
{
    TCardScreen::showEvent(e);
    // A show requested by the program, not a spontaneous one from the window system, empties the
    // card. So each time the screen is opened it starts on a new card.
    if (!e->spontaneous())
        Reset();
}

void TfrmClienti::resizeEvent(QResizeEvent *e)
{
    TCardScreen::resizeEvent(e);
    // The open bill panel is placed again to follow the window's new size.
    if (conto->isOpen())
        conto->place();
}
