/*
 * Shows the electronic invoice register and prints courtesy copies. refresh settles invoices an
 * interrupted attempt left in corso, reads the register into m_all and calls applySearch.
 * applySearch filters m_all, newest first, into m_shown and rebuilds the grid from it, so a grid
 * row and an m_shown index are the same number. selected() maps the current row back to its entry,
 * and the buttons act on that entry: issuing a credit note, printing a copy, or opening the
 * folder. CourtesyCopy turns a parsed invoice document into a title and plain-text lines for the
 * list report printer.
 */
#include "compliance/Fatture.h"

#include "base/Dates.h"
#include "base/RecordFile.h"
#include "base/Text.h"
#include "compliance/Invoice.h"
#include "compliance/Invoicing.h"
#include "output/ListReport.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/OpenURL.h"
#include "platform/ScreenKit.h"
#include "structure/Struttura.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order must match the cells built in applySearch, one header per cell.
const QStringList kColumns{"Numero", "Data", "Tipo", "Stato", "Scheda", "Acquirente", "Totale", "File"};

// Uses the schema's amount text with the decimal point swapped for a comma, so a schema amount of
// 12.50 shows as 12,50.
QString money(Amount::Units v) { return Invoice::schemaAmount(v).replace(u'.', u','); }

} // namespace

namespace CourtesyCopy {

QString title(const Invoice::Document &d)
{
    // Only TD04 is titled Nota di credito; any other type is titled Fattura.
    return QStringLiteral("%1 n. %2 del %3")
        .arg(d.type == QLatin1String("TD04") ? QStringLiteral("Nota di credito") : QStringLiteral("Fattura"), d.number,
             Dates::format(d.date));
}

QStringList lines(const Invoice::Document &d)
{
    QStringList out;
    // A party with a denominazione is shown by that name, otherwise by nome and cognome. The ID
    // line is added only when at least one ID exists, and the VAT number is prefixed with its
    // country code.
    auto party = [&](const Invoice::Party &p) {
        out << (p.denominazione.isEmpty() ? Text::trimmed(p.nome + u' ' + p.cognome) : p.denominazione);
        out << Text::trimmed(QStringLiteral("%1, %2 %3 %4").arg(p.indirizzo, p.cap, p.comune, p.provincia));
        QStringList ids;
        if (!p.idCodice.isEmpty())
            ids << QStringLiteral("Partita IVA %1%2").arg(p.idPaese, p.idCodice);
        if (!p.codiceFiscale.isEmpty())
            ids << QStringLiteral("Codice fiscale %1").arg(p.codiceFiscale);
        if (!ids.isEmpty())
            out << ids.join(QStringLiteral(" - "));
    };
    party(d.seller);
    // The CIN comes from the current structure, not from the document, and is left out when empty.
    if (const QString cin = Structure::currentCin(); !cin.isEmpty())
        out << QStringLiteral("CIN ") + cin;
    out << QString() << QStringLiteral("Cliente:");
    party(d.buyer);
    // Only a document that reverses another one carries this reference line.
    if (!d.refersTo.isEmpty())
        out << QStringLiteral("Storno della fattura n. %1 del %2").arg(d.refersTo, Dates::format(d.refersToDate));
    // Column widths are 60, 8 and 12 characters; the amount column is right-aligned by arg's
    // positive field width, so amounts line up under Imponibile.
    out << QString()
        << QStringLiteral("%1 %2 %3")
               .arg(Text::pad(u"Descrizione", 60), Text::pad(u"IVA", 8),
                    QStringLiteral("%1").arg(QStringLiteral("Imponibile"), 12));
    // A quantity above 1 is appended to the description. The VAT column shows the nature code when
    // there is one, else the rate with a percent sign.
    for (const Invoice::Line &l : d.lines)
        out << QStringLiteral("%1 %2 %3")
                   .arg(Text::pad(l.quantity > 1 ? QStringLiteral("%1 (q.tà %2)").arg(l.description).arg(l.quantity)
                                                 : l.description,
                                  60),
                        Text::pad(l.vat.nature.isEmpty() ? QStringLiteral("%1%").arg(l.vat.rate) : l.vat.nature, 8))
                   .arg(money(l.taxable), 12);
    out << QString() << QStringLiteral("Riepilogo:");
    for (const Invoice::Summary &s : d.summaries) {
        // A rounding line is printed only when non-zero, above the summary it belongs to.
        if (s.rounding != 0)
            out << QStringLiteral("%1 arrotondamento %2")
                       .arg(Text::pad(s.vat.nature.isEmpty() ? QStringLiteral("IVA %1%").arg(s.vat.rate) : s.vat.nature,
                                      50),
                            money(s.rounding));
        // Summaries with a nature show the code followed by its reference text, instead of a rate.
        out << QStringLiteral("%1 imponibile %2   imposta %3")
                   .arg(Text::pad(s.vat.nature.isEmpty() ? QStringLiteral("IVA %1%").arg(s.vat.rate)
                                                         : QStringLiteral("%1 (%2)").arg(
                                                             s.vat.nature, Invoice::natureReference(s.vat.nature)),
                                  50),
                        money(s.taxable), money(s.tax));
    }
    out << QStringLiteral("Totale documento: %1 euro").arg(money(d.total));
    if (d.stamp)
        out << QStringLiteral("Imposta di bollo assolta in modo virtuale: 2,00 euro");
    // Payment terms are printed only for TD01. The amount due is total minus deposit: a total of
    // 300,00 with 100,00 paid shows 200,00 due and the acconto note.
    if (d.type == QLatin1String("TD01"))
        out << QStringLiteral("Pagamento: %1 (%2), importo dovuto %3 euro%4")
                   .arg(Invoice::paymentName(d.payment), d.payment, money(d.total - d.deposit),
                        d.deposit > 0 ? QStringLiteral(" (acconto versato %1 euro)").arg(money(d.deposit)) : QString());
    out << QString()
        << QStringLiteral(
               "Copia di cortesia: il documento valido ai fini fiscali è il file XML trasmesso al Sistema di "
               "Interscambio");
    return out;
}

// Hands the title and lines to the list report printer, which does the printing.
bool print(const Invoice::Document &d, QWidget *parent)
{
    PrintListReport(title(d), lines(d), parent, QStringLiteral("Copia di cortesia"));
    return true;
}

} // namespace CourtesyCopy

// Builds the widgets with their hover hints, arranges them with the shared dialog layout and wires
// the buttons, then fills the grid through refresh.
TfrmFatture::TfrmFatture(QWidget *parent, const QDate &today)
    : TDialog(parent, QStringLiteral(" Fatture elettroniche"), QSize(980, 560)), m_today(today)
{
    setObjectName(QStringLiteral("frmFatture"));
    panInfo = new QLabel(this);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    auto *hints = new ScreenKit::Hints(panInfo, this);
    txtTrova = new QLineEdit(this);
    txtTrova->setObjectName(QStringLiteral("txtTrova"));
    hints->add(txtTrova, QStringLiteral("Cerca per numero, acquirente, codice fiscale, partita IVA o scheda."));
    grdFatture = new QTableWidget(0, int(kColumns.size()), this);
    grdFatture->setObjectName(QStringLiteral("grdFatture"));
    grdFatture->setHorizontalHeaderLabels(kColumns);
    grdFatture->verticalHeader()->setVisible(false);
    grdFatture->horizontalHeader()->setStretchLastSection(true);
    grdFatture->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdFatture->setSelectionMode(QAbstractItemView::SingleSelection);
    grdFatture->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lblTotale = new QLabel(this);
    lblTotale->setObjectName(QStringLiteral("lblTotale"));
    btnNotaCredito =
        ScreenKit::textButton(this, "btnNotaCredito", QStringLiteral("Nota di credito"),
                              QStringLiteral("Emette la nota di credito che storna la fattura selezionata."), hints);
    btnCortesia =
        ScreenKit::textButton(this, "btnCortesia", QStringLiteral("Stampa copia di cortesia"),
                              QStringLiteral("Stampa la copia di cortesia del documento selezionato."), hints);
    btnCartella = ScreenKit::textButton(
        this, "btnCartella", QStringLiteral("Apri cartella"),
        QStringLiteral("Apre la cartella Fatture_Elettroniche con i file da trasmettere."), hints);
    btnGuida = ScreenKit::textButton(this, "btnGuida", QStringLiteral("Guida"),
                                     QStringLiteral("Visualizza la guida in linea."), hints);
    btnChiudi = ScreenKit::textButton(this, "btnChiudi", QStringLiteral("Chiudi"),
                                      QStringLiteral("Chiude questa schermata."), hints);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Cerca:"), this));
    top->addWidget(txtTrova, 1);
    top->addWidget(lblTotale);
    ScreenKit::arrangeDialog(this, panInfo, top, {grdFatture}, {btnNotaCredito, btnCortesia, btnCartella, btnGuida},
                             btnChiudi);
    hints->blank(this);

    // Each change of the search text filters again from m_all, so no reload is needed.
    connect(txtTrova, &QLineEdit::textChanged, this, &TfrmFatture::applySearch);
    connect(btnNotaCredito, &QPushButton::clicked, this, &TfrmFatture::btnNotaCreditoClick);
    connect(btnCortesia, &QPushButton::clicked, this, &TfrmFatture::btnCortesiaClick);
    connect(btnCartella, &QPushButton::clicked, this, &TfrmFatture::btnCartellaClick);
    connect(btnGuida, &QPushButton::clicked, this, [this] { ShowHelpTopic(this, HelpTopic::invoices()); });
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::close);
    refresh();
}

// Recovery runs before the read so the register shown already reflects any invoice it settled.
void TfrmFatture::refresh()
{
    // An invoice left in corso by an attempt cut short is settled before the register is shown.
    const QStringList notes = Invoicing::recover();
    if (!notes.isEmpty())
        Msg::information(notes.join(QStringLiteral("\n\n")), this);
    try {
        m_all = InvoiceRegister::read(InvoiceRegister::path());
    } catch (const ArchiveError &e) {
        // On an archive error the grid still goes through applySearch, now showing no documents.
        m_all.clear();
        Msg::error(Msg::accessText(e), this);
    }
    applySearch();
}

void TfrmFatture::applySearch()
{
    // A blank key, after trimming, shows every entry.
    const QString key = Text::trimmed(txtTrova->text());
    m_shown.clear();
    // The latest first.
    for (auto it = m_all.crbegin(); it != m_all.crend(); ++it) {
        const InvoiceRegister::Entry &e = *it;
        // An entry matches when the key is found, case-folded, in its number, buyer, fiscal code,
        // VAT number, card, file or state text.
        const QString line =
            QStringList{
                e.number, e.buyer, e.codiceFiscale, e.vatNumber, e.card, e.file, InvoiceRegister::stateText(e, m_all)}
                .join(u' ');
        if (key.isEmpty() || Text::containsFolded(line, key))
            m_shown.append(e);
    }
    // The grid is rebuilt whole; its row r is always m_shown[r], which selected() relies on.
    grdFatture->setRowCount(int(m_shown.size()));
    for (int r = 0; r < m_shown.size(); ++r) {
        const InvoiceRegister::Entry &e = m_shown[r];
        const QStringList cells{e.number,
                                e.date,
                                e.type == QLatin1String("TD04") ? QStringLiteral("Nota di credito")
                                                                : QStringLiteral("Fattura"),
                                InvoiceRegister::stateText(e, m_all),
                                e.card,
                                e.buyer,
                                e.total,
                                e.file};
        for (int c = 0; c < cells.size(); ++c)
            grdFatture->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    grdFatture->resizeColumnsToContents();
    // The newest match is selected, so the buttons have a target without a click.
    if (!m_shown.isEmpty())
        grdFatture->selectRow(0);
    lblTotale->setText(QStringLiteral("%1 documenti").arg(m_shown.size()));
}

// Returns a pointer into m_shown, valid only until the next applySearch rebuilds it; null when no
// row is current.
const InvoiceRegister::Entry *TfrmFatture::selected() const
{
    const int row = grdFatture->currentRow();
    return row >= 0 && row < m_shown.size() ? &m_shown[row] : nullptr;
}

void TfrmFatture::btnNotaCreditoClick()
{
    const InvoiceRegister::Entry *e = selected();
    // Only an issued TD01 invoice can be reversed; credit notes and invoices not issued get the
    // same warning.
    if (!e || e->type != QLatin1String("TD01") || !e->issued()) {
        Msg::warning(QStringLiteral("Attenzione: selezionare la fattura da stornare."), this);
        return;
    }
    // The number is kept as a value because e points into m_shown, which refresh rebuilds.
    const QString number = e->number;
    if (!Msg::question(
            QStringLiteral("Emettere la nota di credito che storna per intero la fattura n. %1?").arg(number), this))
        return;
    const Invoicing::Outcome o = Invoicing::creditNote(number, m_today, m_today);
    if (o.kind == Invoicing::Outcome::Kind::Issued) {
        Msg::information(QStringLiteral("La nota di credito n. %1 è stata emessa: il file %2 è nella cartella "
                                        "Fatture_Elettroniche.")
                             .arg(o.document.number, o.file),
                         this);
        // Reloading shows the new credit note and the reversed invoice's new state.
        refresh();
        return;
    }
    // A refused note lists its reasons one per line; any other failure shows the single error
    // text.
    Msg::warning(QStringLiteral("Attenzione: la nota di credito non è stata emessa.\n\r\n\r")
                     + (o.kind == Invoicing::Outcome::Kind::Refused ? o.reasons.join(u'\n') : o.error),
                 this);
}

void TfrmFatture::btnCortesiaClick()
{
    const InvoiceRegister::Entry *e = selected();
    if (!e)
        return;
    QString why;
    // A file that cannot be read and XML that does not parse both end in the same message.
    const auto xml = InvoiceRegister::readFile(e->file, &why);
    const auto d = xml ? Invoice::fromXml(*xml) : std::nullopt;
    if (!d) {
        Msg::error(QStringLiteral("Attenzione: il file %1 non si può leggere.").arg(e->file), this);
        return;
    }
    CourtesyCopy::print(*d, this);
}

void TfrmFatture::btnCartellaClick()
{
    // On a server the desktop is shown copies of the files, written for it in a folder of this run.
    QString why;
    // An empty folder means the copy failed, with the cause in why.
    const QString folder = InvoiceRegister::localFolder(&why);
    if (folder.isEmpty()) {
        Msg::error(QStringLiteral("Attenzione: i file delle fatture non si possono copiare per aprirli (%1).").arg(why),
                   this);
        return;
    }
    // The path is quoted so a folder name with spaces opens as one argument.
    TMisc::Open(QLatin1Char('"') + folder + QLatin1Char('"'));
}
