/*
 * Shows one month's survey figures. Choosing a month or year rereads the register through
 * Istat::read and rebuilds three tabs: provenance rows with Italian provinces grouped under their
 * region, a day-by-day table, and the bookings to check. refresh() keeps the month, its summary
 * and its days in members, and printing, spreadsheet export and the regional XML reuse them. When
 * the register cannot be read, the month is left empty and m_readable false; this blocks the XML
 * but still lets printing and export run on zero figures. Double-clicking a booking to check
 * passes its register position to the show callback given at construction.
 */
#include "compliance/IstatScreen.h"

#include "base/Dates.h"
#include "base/ProgramFolder.h"
#include "base/RecordFile.h"
#include "base/SafeFile.h"
#include "base/Text.h"
#include "codes/CodeTables.h"
#include "compliance/Ross1000.h"
#include "compliance/SheetNumbers.h"
#include "output/Export.h"
#include "output/ListReport.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/OpenURL.h"
#include "platform/ScreenKit.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"
#include "structure/Struttura.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace {

// Indexed by month − 1; monthName clamps its argument, so an out-of-range month cannot read past
// the array.
const char *const kMonths[] = {"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                               "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
// Column titles for the day table, the printout and the spreadsheet. Their order must match the
// cells dayCells() returns.
const QStringList kDayColumns{"Giorno",
                              "Aperta",
                              "Arrivi",
                              "Partenze",
                              "Presenti italiani",
                              "Presenti stranieri",
                              "Residenza n.i.",
                              "Camere occupate",
                              "Camere disponibili",
                              "Letti disponibili"};

QString monthName(int month) { return QString::fromLatin1(kMonths[qBound(1, month, 12) - 1]); }

// Only the first two cells are text. refresh() right-aligns the columns from index 2 onward, and
// the export marks those same columns as numbers.
QStringList dayCells(const Istat::Day &d)
{
    return {Dates::format(d.date),
            d.open ? QStringLiteral("sì") : QStringLiteral("no"),
            QString::number(d.arrivals),
            QString::number(d.departures),
            QString::number(d.italians),
            QString::number(d.foreigners),
            QString::number(d.unknown),
            QString::number(d.roomsOccupied),
            QString::number(d.roomsAvailable),
            QString::number(d.bedsAvailable)};
}

} // namespace

TfrmIstat::TfrmIstat(QWidget *parent, const QDate &today, ShowRecord show)
    : TDialog(parent, QStringLiteral(" Movimento dei clienti (ISTAT)"), QSize(980, 660)), m_show(std::move(show))
{
    setObjectName(QStringLiteral("frmIstat"));
    panInfo = new QLabel(this);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    auto *hints = new ScreenKit::Hints(panInfo, this);

    cmbMese = new QComboBox(this);
    cmbMese->setObjectName(QStringLiteral("cmbMese"));
    for (int m = 1; m <= 12; ++m)
        cmbMese->addItem(monthName(m));
    spnAnno = new QSpinBox(this);
    spnAnno->setObjectName(QStringLiteral("spnAnno"));
    spnAnno->setRange(1990, 2200);
    hints->add(cmbMese, QStringLiteral("Il mese da comunicare; di norma il mese appena concluso."));
    hints->add(spnAnno, QStringLiteral("L'anno del mese da comunicare."));

    grdRiepilogo = new QTreeWidget(this);
    grdRiepilogo->setObjectName(QStringLiteral("grdRiepilogo"));
    grdRiepilogo->setHeaderLabels({QStringLiteral("Provenienza"), QStringLiteral("Codice"), QStringLiteral("Arrivi"),
                                   QStringLiteral("Presenze")});
    grdRiepilogo->setColumnWidth(0, 360);
    grdRiepilogo->setRootIsDecorated(true);
    grdGiorni = new QTableWidget(0, int(kDayColumns.size()), this);
    grdGiorni->setObjectName(QStringLiteral("grdGiorni"));
    grdGiorni->setHorizontalHeaderLabels(kDayColumns);
    grdGiorni->verticalHeader()->setVisible(false);
    grdGiorni->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstDaVerificare = new QListWidget(this);
    lstDaVerificare->setObjectName(QStringLiteral("lstDaVerificare"));
    hints->add(lstDaVerificare, QStringLiteral("Le prenotazioni escluse o senza residenza: un doppio clic le apre "
                                               "nel registro arrivi e partenze per completarle."));
    lblTotale = new QLabel(this);
    lblTotale->setObjectName(QStringLiteral("lblTotale"));

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabIstat"));
    tabs->addTab(grdRiepilogo, QStringLiteral("Riepilogo per provenienza"));
    tabs->addTab(grdGiorni, QStringLiteral("Giorno per giorno"));
    tabs->addTab(lstDaVerificare, QStringLiteral("Da verificare"));

    btnStampa =
        ScreenKit::textButton(this, "btnStampa", QStringLiteral("Stampa"),
                              QStringLiteral("Stampa il riepilogo del mese e la tabella giorno per giorno."), hints);
    btnEsporta = ScreenKit::textButton(
        this, "btnEsporta", QStringLiteral("Esporta"),
        QStringLiteral("Esporta il riepilogo e la tabella in un file di Microsoft Excel."), hints);
    btnXml = ScreenKit::textButton(
        this, "btnXml", QStringLiteral("Genera XML"),
        QStringLiteral("Prepara il file del mese da caricare sul portale statistico della Regione."), hints);
    btnGuida = ScreenKit::textButton(this, "btnGuida", QStringLiteral("Guida"),
                                     QStringLiteral("Visualizza la guida in linea."), hints);
    btnChiudi = ScreenKit::textButton(this, "btnChiudi", QStringLiteral("Chiudi"),
                                      QStringLiteral("Chiude questa schermata."), hints);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Mese:"), this));
    top->addWidget(cmbMese);
    top->addWidget(spnAnno);
    top->addStretch();
    top->addWidget(lblTotale);
    ScreenKit::arrangeDialog(this, panInfo, top, {tabs}, {btnStampa, btnEsporta, btnXml, btnGuida}, btnChiudi);
    hints->blank(this);

    // The screen opens on the month before today; in January this is December of the previous
    // year, because addMonths handles the year.
    const QDate previous = today.addMonths(-1);
    // setMonth() refreshes once on its own. The signals are connected only afterwards, so the
    // first load does not trigger a second refresh.
    setMonth(previous.year(), previous.month());
    connect(cmbMese, &QComboBox::currentIndexChanged, this, &TfrmIstat::refresh);
    connect(spnAnno, &QSpinBox::valueChanged, this, &TfrmIstat::refresh);
    connect(btnStampa, &QPushButton::clicked, this, &TfrmIstat::btnStampaClick);
    connect(btnEsporta, &QPushButton::clicked, this, &TfrmIstat::btnEsportaClick);
    connect(btnXml, &QPushButton::clicked, this, &TfrmIstat::btnXmlClick);
    connect(btnGuida, &QPushButton::clicked, this, [this] { ShowHelpTopic(this, HelpTopic::istat()); });
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::close);
    connect(lstDaVerificare, &QListWidget::itemDoubleClicked, this, &TfrmIstat::lstDaVerificareDblClick);
}

int TfrmIstat::year() const { return spnAnno->value(); }

int TfrmIstat::month() const { return cmbMese->currentIndex() + 1; }

void TfrmIstat::setMonth(int year, int month)
{
    // The blockers stop the combo and the spin box from each calling refresh() while the change is
    // half done, for example with the new month but the old year. refresh() then runs once, with
    // both values set.
    const QSignalBlocker a(cmbMese), b(spnAnno);
    cmbMese->setCurrentIndex(month - 1);
    spnAnno->setValue(year);
    refresh();
}

void TfrmIstat::refresh()
{
    ScreenKit::Busy busy;
    try {
        m_month = Istat::read(registroPath(), registroExtraPath(), year(), month());
        m_readable = true;
        m_reason.clear();
    } catch (const ArchiveError &e) {
        m_reason = e.reason();
        m_month = Istat::Month{year(), month(), {}, {}, {}};
        m_readable = false;
    }
    m_summary = Istat::summarize(m_month);
    // A structure file that cannot be loaded falls back to default Data here, so the screen still
    // opens. btnXmlClick loads the file again and refuses to continue without it.
    m_days = Istat::days(m_month, Structure::load(Structure::path()).value_or(Structure::Data{}));

    // Italians by region, each region's provinces under it; then foreign states, the unknown, the total.
    grdRiepilogo->clear();
    auto row = [](QTreeWidgetItem *item, const Istat::Row &r) {
        item->setText(0, r.description);
        item->setText(1, r.code);
        item->setText(2, QString::number(r.arrivals));
        item->setText(3, QString::number(r.nights));
        item->setTextAlignment(2, Qt::AlignRight);
        item->setTextAlignment(3, Qt::AlignRight);
    };
    // Regions are sorted by their upper-case name. Within each region, rows keep the summary's
    // order by province sigla. Every Italian row has a region, because provenanceOf makes a guest
    // Italian only when its sigla has one.
    std::map<QString, QList<Istat::Row>> regions;
    for (const Istat::Row &r : m_summary.italians)
        regions[Codes::regionOf(r.code).toUpper()].append(r);
    for (const auto &[region, rows] : regions) {
        // The region's parent row has no code; its counts are the sums of its provinces.
        Istat::Row sum{region, QString(), 0, 0};
        for (const Istat::Row &r : rows) {
            sum.arrivals += r.arrivals;
            sum.nights += r.nights;
        }
        auto *parent = new QTreeWidgetItem(grdRiepilogo);
        row(parent, sum);
        for (const Istat::Row &r : rows)
            row(new QTreeWidgetItem(parent), r);
        parent->setExpanded(true);
    }
    for (const Istat::Row &r : m_summary.foreigners)
        row(new QTreeWidgetItem(grdRiepilogo), r);
    // The unknown row is shown only when it has something, while the total row is always shown,
    // matching the CSV.
    if (m_summary.unknown.arrivals || m_summary.unknown.nights)
        row(new QTreeWidgetItem(grdRiepilogo), m_summary.unknown);
    row(new QTreeWidgetItem(grdRiepilogo), m_summary.total);

    grdGiorni->setRowCount(int(m_days.size()));
    for (int i = 0; i < m_days.size(); ++i) {
        const QStringList cells = dayCells(m_days[i]);
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (c > 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdGiorni->setItem(i, c, item);
        }
    }
    grdGiorni->resizeColumnsToContents();

    lstDaVerificare->clear();
    for (const Istat::Named &n : m_month.leftOut) {
        auto *item = new QListWidgetItem(QStringLiteral("Esclusa: %1: %2").arg(n.label(), n.reason), lstDaVerificare);
        // The register position is stored on the item, so a double click can open the booking
        // without looking it up by label.
        item->setData(Qt::UserRole, n.position);
    }
    for (const Istat::Named &n : m_month.withoutResidence) {
        auto *item = new QListWidgetItem(n.residenceLine(), lstDaVerificare);
        item->setData(Qt::UserRole, n.position);
    }
    // The count to check covers both lists, the left-out bookings and those without residence.
    lblTotale->setText(m_readable ? QStringLiteral("%1 %2: %3 arrivi, %4 presenze, %5 da verificare")
                                        .arg(monthName(month()))
                                        .arg(year())
                                        .arg(m_summary.total.arrivals)
                                        .arg(m_summary.total.nights)
                                        .arg(lstDaVerificare->count())
                                  : QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio."));
}

void TfrmIstat::lstDaVerificareDblClick()
{
    const QListWidgetItem *item = lstDaVerificare->currentItem();
    // Nothing happens when there is no current item or when the screen was built without a show
    // callback.
    if (item && m_show)
        m_show(item->data(Qt::UserRole).toLongLong());
}

// The summary is in fixed-width columns: description padded to 44, code to 11, and arrivals and
// nights right-aligned in 8 and 9 characters, for a monospace page. The day table follows a blank
// line, as plain cells joined with " | ".
QStringList TfrmIstat::printLines() const
{
    QStringList out;
    out << QStringLiteral("%1 %2 %3 %4")
               .arg(Text::pad(u"Provenienza", 44), Text::pad(u"Codice", 11),
                    QStringLiteral("%1").arg(QStringLiteral("Arrivi"), 8),
                    QStringLiteral("%1").arg(QStringLiteral("Presenze"), 9));
    auto line = [&](const Istat::Row &r) {
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(Text::pad(r.description, 44), Text::pad(r.code, 11))
                   .arg(r.arrivals, 8)
                   .arg(r.nights, 9);
    };
    for (const Istat::Row &r : m_summary.italians)
        line(r);
    for (const Istat::Row &r : m_summary.foreigners)
        line(r);
    if (m_summary.unknown.arrivals || m_summary.unknown.nights)
        line(m_summary.unknown);
    line(m_summary.total);
    out << QString();
    QStringList head;
    for (const QString &c : kDayColumns)
        head << c;
    out << head.join(QStringLiteral(" | "));
    for (const Istat::Day &d : m_days)
        out << dayCells(d).join(QStringLiteral(" | "));
    return out;
}

void TfrmIstat::btnStampaClick()
{
    // Prints the lines built by printLines(), that is, the figures of the last refresh, not a
    // fresh read.
    PrintListReport(QStringLiteral("Movimento dei clienti di %1 %2").arg(monthName(month())).arg(year()), printLines(),
                    this, QStringLiteral("Movimento dei clienti (ISTAT)"));
}

void TfrmIstat::btnEsportaClick()
{
    // One sheet: the summary's rows, a blank row, then the days under their own titles.
    QList<QStringList> rows;
    auto summaryRow = [&](const Istat::Row &r) {
        rows << QStringList{r.description, r.code, QString::number(r.arrivals), QString::number(r.nights)};
    };
    for (const Istat::Row &r : m_summary.italians)
        summaryRow(r);
    for (const Istat::Row &r : m_summary.foreigners)
        summaryRow(r);
    if (m_summary.unknown.arrivals || m_summary.unknown.nights)
        summaryRow(m_summary.unknown);
    summaryRow(m_summary.total);
    rows << QStringList{};
    rows << kDayColumns;
    for (const Istat::Day &d : m_days)
        rows << dayCells(d);

    Export::Sheet sheet;
    // Unlike csvName, the year is not padded; only the month is: 2026 and 3 give
    // "ISTAT_202603.xls".
    sheet.fileName = QStringLiteral("ISTAT_%1%2.xls").arg(year()).arg(month(), 2, 10, QLatin1Char('0'));
    sheet.worksheet = QStringLiteral("ISTAT");
    const QStringList titles{QStringLiteral("Provenienza"), QStringLiteral("Codice"), QStringLiteral("Arrivi"),
                             QStringLiteral("Presenze")};
    // Arrivals, nights and the days' counts are numbers a spreadsheet can sum.
    for (int c = 0; c < kDayColumns.size(); ++c)
        sheet.columns.append({c < titles.size() ? titles[c] : QString(), c == 0 ? 240 : 110, c >= 2, true});
    sheet.amountValue = sheetNumber;
    sheet.rowCount = rows.size();
    // The lambda holds its own copy of rows, so the cell callback does not depend on this method's
    // locals.
    sheet.cell = [rows](qsizetype r, int c) { return rows[r].value(c); };
    const QString path = ProgramFolder::file(sheet.fileName);
    if (const Export::Saved saved = Export::save(path, sheet); saved != Export::Saved::Written) {
        // A refused write and any other failure each get their own message, and the open prompt is
        // skipped.
        Msg::error(saved == Export::Saved::Refused ? Export::permissionText() : Export::failureText(), this);
        return;
    }
    if (Msg::question(QStringLiteral("Il file %1 è stato scritto nella cartella del programma.\n\r\n\rAprirlo ora?")
                          .arg(sheet.fileName),
                      this))
        TMisc::Open(QLatin1Char('"') + path + QLatin1Char('"'));
}

void TfrmIstat::btnXmlClick()
{
    // Unlike refresh(), the XML needs the real structure file and stops when that file cannot be
    // loaded.
    const auto structure = Structure::load(Structure::path());
    if (!structure) {
        Msg::error(QStringLiteral("Attenzione: il file dei dati della struttura (Struttura.ini) non si può leggere."),
                   this);
        return;
    }
    // An unreadable register would make the file describe an empty month, so no file is written.
    if (!m_readable) {
        Msg::error(Msg::accessText(m_reason), this);
        return;
    }
    // What the region would refuse is told before anything is written, and the operator decides.
    const QStringList refused = RegionalUpload::refusedDays(Istat::days(m_month, *structure));
    if (!refused.isEmpty()
        && !Msg::question(QStringLiteral("Attenzione: la regione non accetta questi giorni:\n\n- %1\n\nCorreggere i "
                                         "periodi di chiusura o le prenotazioni. Generare il file comunque?")
                              .arg(refused.join(QStringLiteral("\n- "))),
                          this))
        return;
    // The operator confirms each set of problems in turn: refused days, then bookings lacking
    // data. Declining either question stops before anything is read or written.
    const QList<Istat::Named> missing = RegionalUpload::notReady(m_month);
    if (!missing.isEmpty()) {
        QStringList lines;
        for (const Istat::Named &n : missing)
            lines << QStringLiteral("%1: %2").arg(n.label(), n.reason);
        if (!Msg::question(QStringLiteral("Attenzione: queste prenotazioni non hanno i dati che la regione richiede e "
                                          "saranno escluse dal file:\n\n- %1\n\nGenerare il file senza di loro?")
                               .arg(lines.join(QStringLiteral("\n- "))),
                           this))
            return;
    }
    QList<RegionalUpload::Withdrawal> withdrawn;
    try {
        // The withdrawals come from the record of earlier uploads and a fresh read of the
        // register; a read failure stops here, before the file is written.
        withdrawn = RegionalUpload::withdrawals(RegionalUpload::sentPath(), registroPath(), registroExtraPath());
    } catch (const ArchiveError &e) {
        Msg::error(Msg::accessText(e), this);
        return;
    }
    const QString name = RegionalUpload::fileName(year(), month());
    SafeFile::Writer w(ProgramFolder::file(name));
    if (!w.open() || !w.write(RegionalUpload::write(RegionalUpload::ross1000(), m_month, *structure, withdrawn))
        || !w.commit()) {
        Msg::error(QStringLiteral("Attenzione: il sistema non permette di scrivere il file %1.\n\r\n\rAccertarsi di "
                                  "possedere i privilegi di scrittura nella cartella di installazione del programma.")
                       .arg(name),
                   this);
        return;
    }
    QString text = QStringLiteral("Il file %1 è stato scritto nella cartella del programma.").arg(name);
    if (!withdrawn.isEmpty())
        text += QStringLiteral("\n\r\n\rIl file annulla %1 arrivi già inviati di prenotazioni disdette o spostate.")
                    .arg(withdrawn.size());
    // The upload is recorded only after the file is committed. A failure here only adds a warning,
    // since the file already exists.
    if (!RegionalUpload::recordSent(RegionalUpload::sentPath(), m_month, withdrawn))
        text += QStringLiteral("\n\r\n\rAttenzione: il file Istat_Inviati.ini non si può scrivere: le prenotazioni "
                               "disdette dopo questo invio non potranno essere annullate in automatico.");
    // A missing structure code does not stop the file from being written; it is only pointed out
    // afterwards.
    if (structure->codiceIstat.isEmpty())
        text += QStringLiteral("\n\r\n\rAttenzione: manca il codice della struttura per la statistica regionale "
                               "(Dati della struttura).");
    // This count is the one refresh() filled: left-out bookings plus those without residence,
    // which is not the same as the notReady list above.
    if (lstDaVerificare->count() > 0)
        text += QStringLiteral("\n\r\n\rAttenzione: %1 prenotazioni sono da verificare (scheda Da verificare).")
                    .arg(lstDaVerificare->count());
    Msg::information(text, this);
}
