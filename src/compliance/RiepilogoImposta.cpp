/*
 * Shows the tourist tax for a chosen period: each booking's nights, exemptions and amounts, the
 * period totals, the payments made to the comune, and the figures of the whole calendar year in
 * which the period starts. The constructor builds the widgets, loads the saved payments and calls
 * setPeriod for the previous month. setPeriod writes the two dates into the fields and runs
 * compute, which reads them back, summarizes the registry for the period and for the year, and
 * refills the booking grid, the totals, the notices and the annual row. Payments are edited on
 * screen and replace m_payments only when Salva versamenti reads every row and the file is
 * written. Print and export use m_summary, so they reflect the last computed period, not dates
 * typed since.
 */
#include "compliance/RiepilogoImposta.h"

#include "compliance/SheetNumbers.h"

#include "base/Dates.h"
#include "base/ProgramFolder.h"
#include "base/RecordFile.h"
#include "base/Text.h"
#include "output/Export.h"
#include "output/ListReport.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/OpenURL.h"
#include "platform/ScreenKit.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"
#include "structure/Struttura.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Headers shared by the booking grid, the printed header line and the exported sheet; bookingCells
// returns its ten cells in this same order, so the list and that function must change together.
const QStringList kBookingColumns{
    "Scheda", "Ospite",   "Camera",   "Notti", "Imponibili", "Esenti", "Motivi di esenzione",
    "Dovuta", "Riscossa", "Rifiutata"};

// Every cell is a new read-only item; columns from index firstNumber onwards are right-aligned.
// The table takes ownership of each item, so rows can be refilled without deleting the old ones
// here.
void fill(QTableWidget *g, int row, const QStringList &cells, int firstNumber)
{
    for (int c = 0; c < cells.size(); ++c) {
        auto *item = new QTableWidgetItem(cells[c]);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        if (c >= firstNumber)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(row, c, item);
    }
}

// Each reason becomes "key count", joined by commas in the map's key order, which QMap keeps
// sorted: {"B": 1, "A": 2} gives "A 2, B 1". An empty map gives an empty string, which compute
// shows as "nessuna".
QString reasons(const QMap<QString, int> &by)
{
    QStringList out;
    for (auto it = by.cbegin(); it != by.cend(); ++it)
        out << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    return out.join(QStringLiteral(", "));
}

// Riscossa holds the collected amount only when collection is "riscossa". Rifiutata holds the due
// amount only when collection is "rifiutata". Any other value leaves both cells blank while Dovuta
// is still filled.
QStringList bookingCells(const TouristTax::Line &l)
{
    using TaxRules::money;
    const bool collected = l.collection == QLatin1String("riscossa");
    const bool refused = l.collection == QLatin1String("rifiutata");
    return {QString::number(l.position),
            Text::trimmed(l.surname + u' ' + l.name),
            l.room,
            QString::number(l.tax.nights),
            QString::number(l.tax.taxable),
            QString::number(l.tax.exempt),
            reasons(l.tax.exemptBy),
            money(l.tax.amount),
            collected ? money(l.collected) : QString(),
            refused ? money(l.tax.amount) : QString()};
}

// Both ends are included, so a payment dated on the last day counts. An empty list, or one with no
// payment in range, gives 0.
Amount::Units paidIn(const QList<TouristTax::Payment> &payments, const QDate &first, const QDate &last)
{
    Amount::Units sum = 0;
    for (const TouristTax::Payment &p : payments)
        if (p.date >= first && p.date <= last)
            sum += p.amount;
    return sum;
}

} // namespace

// Payments are loaded before the first setPeriod call because compute adds up m_payments for the
// "versata" figures.
TfrmRiepilogoImposta::TfrmRiepilogoImposta(QWidget *parent, const QDate &today, ShowRecord show)
    : TDialog(parent, QStringLiteral(" Riepilogo imposta di soggiorno"), QSize(1020, 640)), m_show(std::move(show))
{
    setObjectName(QStringLiteral("frmRiepilogoImposta"));
    panInfo = new QLabel(this);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    // Every widget registered with add gets its help text, which is shown through panInfo.
    auto *hints = new ScreenKit::Hints(panInfo, this);
    txtDal = new QLineEdit(this);
    txtDal->setObjectName(QStringLiteral("txtDal"));
    txtAl = new QLineEdit(this);
    txtAl->setObjectName(QStringLiteral("txtAl"));
    for (QLineEdit *e : {txtDal, txtAl}) {
        // Ten characters are exactly enough for a date typed as gg/mm/aaaa.
        e->setMaxLength(10);
        e->setFixedWidth(100);
        hints->add(e, QStringLiteral("Le date del periodo, gg/mm/aaaa, estremi compresi."));
    }
    btnMese = ScreenKit::textButton(this, "btnMese", QStringLiteral("Mese"),
                                    QStringLiteral("Il mese della prima data."), hints);
    btnTrimestre = ScreenKit::textButton(this, "btnTrimestre", QStringLiteral("Trimestre"),
                                         QStringLiteral("Il trimestre della prima data."), hints);
    btnAnno = ScreenKit::textButton(this, "btnAnno", QStringLiteral("Anno"), QStringLiteral("L'anno della prima data."),
                                    hints);
    btnCalcola = ScreenKit::textButton(this, "btnCalcola", QStringLiteral("Calcola"),
                                       QStringLiteral("Calcola il periodo indicato."), hints);

    grdPrenotazioni = ScreenKit::grid(this, "grdPrenotazioni", kBookingColumns, false);
    hints->add(grdPrenotazioni, QStringLiteral("Le prenotazioni con notti nel periodo: un doppio clic apre la "
                                               "prenotazione nel registro arrivi e partenze."));
    // This is the only grid whose cells can be edited. Its text is not checked while typing;
    // paymentsOnScreen reads it only when the payments are saved.
    grdVersamenti =
        ScreenKit::grid(this, "grdVersamenti",
                        {QStringLiteral("Data"), QStringLiteral("Importo"), QStringLiteral("Riferimento")}, false);
    hints->add(grdVersamenti, QStringLiteral("I versamenti fatti al comune: data gg/mm/aaaa, importo, riferimento "
                                             "(per esempio il numero della ricevuta)."));
    grdAnnuale = ScreenKit::grid(this, "grdAnnuale",
                                 {QStringLiteral("Anno"), QStringLiteral("Notti imponibili"),
                                  QStringLiteral("Notti esenti"), QStringLiteral("Imposta dovuta"),
                                  QStringLiteral("Riscossa"), QStringLiteral("Rifiutata"), QStringLiteral("Versata")},
                                 false);
    btnAggiungiVersamento = ScreenKit::textButton(this, "btnAggiungiVersamento", QStringLiteral("Aggiungi"),
                                                  QStringLiteral("Aggiunge un versamento."), hints);
    btnEliminaVersamento = ScreenKit::textButton(this, "btnEliminaVersamento", QStringLiteral("Elimina"),
                                                 QStringLiteral("Toglie il versamento selezionato."), hints);
    btnSalvaVersamenti = ScreenKit::textButton(this, "btnSalvaVersamenti", QStringLiteral("Salva versamenti"),
                                               QStringLiteral("Salva l'elenco dei versamenti."), hints);
    lblTotali = new QLabel(this);
    lblTotali->setObjectName(QStringLiteral("lblTotali"));
    lblTotali->setWordWrap(true);
    lblAvvisi = new QLabel(this);
    lblAvvisi->setObjectName(QStringLiteral("lblAvvisi"));
    lblAvvisi->setProperty("look", QStringLiteral("notice"));
    lblAvvisi->setWordWrap(true);

    // The payments tab puts its grid above a row of buttons, with Salva pushed to the right by the
    // stretch.
    auto *paymentsPage = new QWidget(this);
    auto *pv = new QVBoxLayout(paymentsPage);
    pv->addWidget(grdVersamenti, 1);
    auto *pb = new QHBoxLayout;
    pb->addWidget(btnAggiungiVersamento);
    pb->addWidget(btnEliminaVersamento);
    pb->addStretch();
    pb->addWidget(btnSalvaVersamenti);
    pv->addLayout(pb);
    tabRiepilogo = new QTabWidget(this);
    tabRiepilogo->setObjectName(QStringLiteral("tabRiepilogo"));
    tabRiepilogo->addTab(grdPrenotazioni, QStringLiteral("Prenotazioni del periodo"));
    tabRiepilogo->addTab(paymentsPage, QStringLiteral("Versamenti al comune"));
    tabRiepilogo->addTab(grdAnnuale, QStringLiteral("Dichiarazione annuale"));

    btnStampa = ScreenKit::textButton(this, "btnStampa", QStringLiteral("Stampa"),
                                      QStringLiteral("Stampa il riepilogo del periodo."), hints);
    btnEsporta =
        ScreenKit::textButton(this, "btnEsporta", QStringLiteral("Esporta"),
                              QStringLiteral("Esporta il riepilogo del periodo in un file di Microsoft Excel."), hints);
    btnGuida = ScreenKit::textButton(this, "btnGuida", QStringLiteral("Guida"),
                                     QStringLiteral("Visualizza la guida in linea."), hints);
    btnChiudi = ScreenKit::textButton(this, "btnChiudi", QStringLiteral("Chiudi"),
                                      QStringLiteral("Chiude questa schermata."), hints);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Dal"), this));
    top->addWidget(txtDal);
    top->addWidget(new QLabel(QStringLiteral("al"), this));
    top->addWidget(txtAl);
    top->addWidget(btnCalcola);
    top->addSpacing(20);
    for (QPushButton *b : {btnMese, btnTrimestre, btnAnno})
        top->addWidget(b);
    top->addStretch();
    ScreenKit::arrangeDialog(this, panInfo, top, {tabRiepilogo, lblTotali, lblAvvisi},
                             {btnStampa, btnEsporta, btnGuida}, btnChiudi);
    hints->blank(this);

    // Sets the period to the month, quarter or year that contains the first typed date, ignoring
    // the second field. For a quarter, month 5 gives startMonth (5-1)/3*3+1 = 4, and the end is
    // the day before month 7 begins. For a year, startMonth is 1.
    auto periodOf = [this](int months) {
        const auto first = Dates::parse(Text::trimmed(txtDal->text()));
        if (!first) {
            Msg::warning(QStringLiteral("Attenzione: la data iniziale del periodo non è valida (gg/mm/aaaa)."), this);
            return;
        }
        const int startMonth = months == 3 ? (first->month() - 1) / 3 * 3 + 1 : months == 12 ? 1 : first->month();
        const QDate from(first->year(), startMonth, 1);
        setPeriod(from, from.addMonths(months).addDays(-1));
    };
    // Each button gets its own copy of periodOf, which holds only this, so the copies stay valid
    // as long as the dialog does.
    connect(btnMese, &QPushButton::clicked, this, [periodOf] { periodOf(1); });
    connect(btnTrimestre, &QPushButton::clicked, this, [periodOf] { periodOf(3); });
    connect(btnAnno, &QPushButton::clicked, this, [periodOf] { periodOf(12); });
    connect(btnCalcola, &QPushButton::clicked, this, &TfrmRiepilogoImposta::btnCalcolaClick);
    // Creates items for all three cells so each can be edited and later read, then opens the date
    // cell for typing.
    connect(btnAggiungiVersamento, &QPushButton::clicked, this, [this] {
        const int row = grdVersamenti->rowCount();
        grdVersamenti->insertRow(row);
        for (int c = 0; c < 3; ++c)
            grdVersamenti->setItem(row, c, new QTableWidgetItem);
        grdVersamenti->setCurrentCell(row, 0);
        grdVersamenti->editItem(grdVersamenti->item(row, 0));
    });
    // Removes the row only from the screen; the saved file still has it until Salva versamenti is
    // pressed.
    connect(btnEliminaVersamento, &QPushButton::clicked, this, [this] {
        if (grdVersamenti->currentRow() >= 0)
            grdVersamenti->removeRow(grdVersamenti->currentRow());
    });
    connect(btnSalvaVersamenti, &QPushButton::clicked, this, &TfrmRiepilogoImposta::btnSalvaVersamentiClick);
    connect(btnStampa, &QPushButton::clicked, this, &TfrmRiepilogoImposta::btnStampaClick);
    connect(btnEsporta, &QPushButton::clicked, this, &TfrmRiepilogoImposta::btnEsportaClick);
    connect(btnGuida, &QPushButton::clicked, this, [this] { ShowHelpTopic(this, HelpTopic::touristTax()); });
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::close);
    connect(grdPrenotazioni, &QTableWidget::cellDoubleClicked, this, &TfrmRiepilogoImposta::grdPrenotazioniDblClick);

    // A payments file that cannot be loaded gives an empty list here, with no message.
    m_payments = TouristTax::loadPayments(TouristTax::paymentsPath()).value_or(QList<TouristTax::Payment>{});
    showPayments();
    // The first day of today's month minus one month, and minus one day, bound the whole previous
    // month. With today in March, the period runs from 1 February to the last day of February.
    const QDate month(today.year(), today.month(), 1);
    setPeriod(month.addMonths(-1), month.addDays(-1));
}

// The fields are rewritten in the standard format before compute because compute takes the period
// from the fields, not from the arguments.
bool TfrmRiepilogoImposta::setPeriod(const QDate &first, const QDate &last)
{
    txtDal->setText(Dates::format(first));
    txtAl->setText(Dates::format(last));
    compute();
    return true;
}

// Both dates must parse, and the second must not come before the first. Equal dates give a one-day
// period. After a warning, the fields and the shown figures stay as they were.
void TfrmRiepilogoImposta::btnCalcolaClick()
{
    const auto first = Dates::parse(Text::trimmed(txtDal->text()));
    const auto last = Dates::parse(Text::trimmed(txtAl->text()));
    if (!first || !last || *last < *first) {
        Msg::warning(QStringLiteral("Attenzione: il periodo non è valido: servono due date gg/mm/aaaa, la seconda non "
                                    "precedente alla prima."),
                     this);
        return;
    }
    setPeriod(*first, *last);
}

void TfrmRiepilogoImposta::compute()
{
    // This dereferences the parse results directly, so every caller puts two valid dates in the
    // fields first, as setPeriod does.
    const QDate first = *Dates::parse(txtDal->text()), last = *Dates::parse(txtAl->text());
    // The notice from the tax rules is shown whether or not the rules can be used.
    const TaxRules::Usable rules = TaxRules::usable(TaxRules::path());
    const auto structure = Structure::load(Structure::path());
    QStringList notices;
    if (!rules.notice().isEmpty())
        notices << rules.notice();
    // Without a readable structure file the municipality is empty and the summaries still run.
    const QString municipality = structure ? structure->codComune : QString();
    // Rules that cannot be used tax nothing: what they would give is no figure to return.
    const TaxRules::Rules r = rules.ready() ? rules.rules : TaxRules::Rules{};
    // Busy is held for the rest of compute, covering both registry passes and the refilling of the
    // grids.
    ScreenKit::Busy busy;
    try {
        // The registry is read twice: once for the period and once for the calendar year of the
        // first date, which fills the annual tab.
        m_summary = TouristTax::summarize(registroPath(), registroExtraPath(), r, municipality, first, last);
        const QDate year(first.year(), 1, 1);
        m_year = TouristTax::summarize(registroPath(), registroExtraPath(), r, municipality, year,
                                       year.addYears(1).addDays(-1));
    } catch (const ArchiveError &e) {
        m_summary = TouristTax::Summary{};
        m_year = TouristTax::Summary{};
        notices << Msg::accessText(e);
    }
    // Warnings from the period summary only; after an archive error this list is empty.
    notices << m_summary.warnings;

    // Grid rows follow m_summary.lines one to one, which lets the double-click handler use the row
    // as an index. firstNumber 3 right-aligns everything from Notti on.
    grdPrenotazioni->setRowCount(int(m_summary.lines.size()));
    for (int i = 0; i < m_summary.lines.size(); ++i)
        fill(grdPrenotazioni, i, bookingCells(m_summary.lines[i]), 3);
    grdPrenotazioni->resizeColumnsToContents();
    using TaxRules::money;
    // Uses the saved m_payments, not rows that are still being edited in the payments grid.
    const Amount::Units paid = paidIn(m_payments, first, last);
    lblTotali->setText(
        QStringLiteral("Dal %1 al %2: %3 notti, %4 imponibili, %5 esenti (%6); imposta dovuta %7 €, "
                       "riscossa %8 €, rifiutata %9 €, versata %10 €.")
            .arg(Dates::format(first), Dates::format(last))
            .arg(m_summary.nights)
            .arg(m_summary.taxable)
            .arg(m_summary.exempt)
            .arg(reasons(m_summary.exemptBy).isEmpty() ? QStringLiteral("nessuna") : reasons(m_summary.exemptBy))
            .arg(money(m_summary.amount), money(m_summary.collected), money(m_summary.refused), money(paid)));
    // Notices are shown one per line, and the label is hidden when there are none.
    lblAvvisi->setText(notices.join(u'\n'));
    lblAvvisi->setVisible(!notices.isEmpty());

    // The annual return: the year of the period's start, with its payments.
    grdAnnuale->setRowCount(1);
    // The annual row always covers 1 January to 31 December of the first date's year, with the
    // payments of that year, even when the period runs into the next year. firstNumber 1
    // right-aligns all columns but Anno.
    const QDate yearStart(first.year(), 1, 1);
    fill(grdAnnuale, 0,
         {QString::number(first.year()), QString::number(m_year.taxable), QString::number(m_year.exempt),
          money(m_year.amount), money(m_year.collected), money(m_year.refused),
          money(paidIn(m_payments, yearStart, yearStart.addYears(1).addDays(-1)))},
         1);
}

// Rows are sized to m_payments and each cell gets a new editable item. This runs only at
// construction; after a save, the grid already matches the list.
void TfrmRiepilogoImposta::showPayments()
{
    grdVersamenti->setRowCount(int(m_payments.size()));
    for (int i = 0; i < m_payments.size(); ++i) {
        const TouristTax::Payment &p = m_payments[i];
        grdVersamenti->setItem(i, 0, new QTableWidgetItem(Dates::format(p.date)));
        grdVersamenti->setItem(i, 1, new QTableWidgetItem(TaxRules::money(p.amount)));
        grdVersamenti->setItem(i, 2, new QTableWidgetItem(p.reference));
    }
}

// Each row needs a valid date and amount. A failing row, including a blank row added and left
// empty, is reported by its 1-based number and skipped. Dots become commas before Amount::parse,
// so "12.50" and "12,50" are read alike.
QList<TouristTax::Payment> TfrmRiepilogoImposta::paymentsOnScreen(QStringList *unreadable) const
{
    QList<TouristTax::Payment> out;
    for (int row = 0; row < grdVersamenti->rowCount(); ++row) {
        auto text = [&](int c) {
            return grdVersamenti->item(row, c) ? Text::trimmed(grdVersamenti->item(row, c)->text()) : QString();
        };
        const auto date = Dates::parse(text(0));
        const auto amount = Amount::parse(QString(text(1)).replace(u'.', u','));
        if (!date || !amount) {
            *unreadable << QStringLiteral("Versamento %1: data o importo non validi.").arg(row + 1);
            continue;
        }
        out.append({*date, *amount, text(2)});
    }
    return out;
}

// Saving is all or nothing: one unreadable row cancels it. A write failure leaves m_payments
// unchanged. A successful save recomputes so that the paid figures in the totals and annual row
// include the new list.
void TfrmRiepilogoImposta::btnSalvaVersamentiClick()
{
    QStringList unreadable;
    const QList<TouristTax::Payment> payments = paymentsOnScreen(&unreadable);
    if (!unreadable.isEmpty()) {
        Msg::warning(
            QStringLiteral("Attenzione: i versamenti non sono stati salvati.\n\r\n\r") + unreadable.join(u'\n'), this);
        return;
    }
    if (!TouristTax::savePayments(TouristTax::paymentsPath(), payments)) {
        Msg::error(
            QStringLiteral("Attenzione: il sistema non è riuscito a salvare i versamenti (Imposta_Versamenti.ini)."
                           "\n\r\n\rAccertarsi di possedere i privilegi di scrittura nella cartella di "
                           "installazione del programma."),
            this);
        return;
    }
    m_payments = payments;
    compute();
    Msg::information(QStringLiteral("I versamenti sono stati salvati."), this);
}

// The row is checked against m_summary.lines, and the callback against being empty, before the
// booking's position is passed on.
void TfrmRiepilogoImposta::grdPrenotazioniDblClick()
{
    const int row = grdPrenotazioni->currentRow();
    if (row >= 0 && row < m_summary.lines.size() && m_show)
        m_show(m_summary.lines[row].position);
}

// Returns the header, one line per booking, the totals label as last computed, and the saved
// payments within m_summary.first..last, all joined with " | ".
QStringList TfrmRiepilogoImposta::printLines() const
{
    QStringList out;
    out << kBookingColumns.join(QStringLiteral(" | "));
    for (const TouristTax::Line &l : m_summary.lines)
        out << bookingCells(l).join(QStringLiteral(" | "));
    out << QString() << lblTotali->text() << QString() << QStringLiteral("Versamenti al comune nel periodo:");
    for (const TouristTax::Payment &p : m_payments)
        if (p.date >= m_summary.first && p.date <= m_summary.last)
            out << QStringLiteral("%1 | %2 € | %3").arg(Dates::format(p.date), TaxRules::money(p.amount), p.reference);
    return out;
}

// The title uses the dates of the last computed summary.
void TfrmRiepilogoImposta::btnStampaClick()
{
    PrintListReport(QStringLiteral("Imposta di soggiorno dal %1 al %2")
                        .arg(Dates::format(m_summary.first), Dates::format(m_summary.last)),
                    printLines(), this, QStringLiteral("Riepilogo imposta di soggiorno"));
}

// Writes the bookings and a TOTALE row to a file in the program folder named after the period, for
// example Imposta_<first yyyyMMdd>_<last yyyyMMdd>.xls.
void TfrmRiepilogoImposta::btnEsportaClick()
{
    Export::Sheet sheet;
    sheet.fileName = QStringLiteral("Imposta_%1_%2.xls")
                         .arg(m_summary.first.toString(QStringLiteral("yyyyMMdd")),
                              m_summary.last.toString(QStringLiteral("yyyyMMdd")));
    sheet.worksheet = QStringLiteral("Imposta");
    // Nights are counts, the tax amounts: both numbers a spreadsheet can sum.
    for (int c = 0; c < kBookingColumns.size(); ++c)
        sheet.columns.append({kBookingColumns[c], c == 1 || c == 6 ? 200 : 90, c >= 3 && c != 6, c >= 3 && c <= 5});
    sheet.amountValue = sheetNumber;
    QList<QStringList> rows;
    for (const TouristTax::Line &l : m_summary.lines)
        rows << bookingCells(l);
    using TaxRules::money;
    // The TOTALE row leaves Scheda's neighbours blank and has one cell per header, matching
    // bookingCells.
    rows << QStringList{QStringLiteral("TOTALE"),
                        QString(),
                        QString(),
                        QString::number(m_summary.nights),
                        QString::number(m_summary.taxable),
                        QString::number(m_summary.exempt),
                        reasons(m_summary.exemptBy),
                        money(m_summary.amount),
                        money(m_summary.collected),
                        money(m_summary.refused)};
    sheet.rowCount = rows.size();
    // The lambda captures its own copy of rows; value(c) gives an empty string for a column a row
    // lacks.
    sheet.cell = [rows](qsizetype r, int c) { return rows[r].value(c); };
    const QString path = ProgramFolder::file(sheet.fileName);
    // A refused write and any other failure get different messages, and nothing is offered to
    // open.
    if (const Export::Saved saved = Export::save(path, sheet); saved != Export::Saved::Written) {
        Msg::error(saved == Export::Saved::Refused ? Export::permissionText() : Export::failureText(), this);
        return;
    }
    // The file is opened only if the user answers yes.
    if (Msg::question(QStringLiteral("Il file %1 è stato scritto nella cartella del programma.\n\r\n\rAprirlo ora?")
                          .arg(sheet.fileName),
                      this))
        TMisc::Open(QLatin1Char('"') + path + QLatin1Char('"'));
}
