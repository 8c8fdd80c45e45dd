/*
 * Shows the comune's tourist-tax rules in two grids, one row per period and one per extra
 * exemption reason, and turns the cells back into a TaxRules::Rules value. The constructor loads
 * the file, fills the grids through showRules and keeps what rules() reads back as m_saved, the
 * baseline for unsaved changes. save() gathers rules()' complaints about unreadable cells and
 * TaxRules::problems, and writes only when both lists are empty. closeEvent compares rules() with
 * m_saved to decide whether to offer a save; m_loaded turns that offer off while the file could
 * not be read.
 */
#include "structure/RegoleImposta.h"

#include "base/Dates.h"
#include "base/Text.h"
#include "platform/Messages.h"
#include "platform/ScreenKit.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using I = TfrmRegoleImposta;
// The six buttons ScreenKit::commands builds in the constructor, each row naming the member it
// fills, its object name, its caption, its hint and the handler a click runs.
const ScreenKit::Command<I> kCommands[] = {
    // clang-format off
    {&I::cmdAggiungiPeriodo, "cmdAggiungiPeriodo", "aggiungi", "Aggiungi", "Aggiunge un periodo con le sue regole.", &I::cmdAggiungiPeriodoClick},
    {&I::cmdEliminaPeriodo, "cmdEliminaPeriodo", "elimina", "Elimina", "Toglie il periodo selezionato.", &I::cmdEliminaPeriodoClick},
    {&I::cmdAggiungiEsenzione, "cmdAggiungiEsenzione", "aggiungi", "Aggiungi", "Aggiunge un motivo di esenzione del comune.", &I::cmdAggiungiEsenzioneClick},
    {&I::cmdEliminaEsenzione, "cmdEliminaEsenzione", "elimina", "Elimina", "Toglie il motivo di esenzione selezionato.", &I::cmdEliminaEsenzioneClick},
    {&I::cmdSalva, "cmdSalva", "salva", "Salva", "Salva le regole dell'imposta di soggiorno.", &I::cmdSalvaClick},
    {&I::cmdEsci, "cmdEsci", "esci", "Esci", "Chiude questa schermata.", &I::cmdEsciClick},
    // clang-format on
};

// Column indexes of grdPeriodi, in the order of kPeriodTitles; Columns is their count, nine.
// Residenti is last because it holds a check box, not text, so the text loops stop before it.
enum PeriodColumn { Dal, Al, Tariffa, MaxNotti, EtaEsente, RiduzioneDa, RiduzioneA, Percento, Residenti, Columns };

const QStringList kPeriodTitles{"Dal",        "Al",       "Tariffa (€)", "Notti massime",   "Esenti sotto i (anni)",
                                "Ridotti da", "a (anni)", "Riduzione %", "Residenti esenti"};

// An absent value shows as an empty cell, which whole() in rules() reads back as absent with no
// complaint, so an unset age survives a show-and-read round trip.
QString number(const std::optional<int> &n) { return n ? QString::number(*n) : QString(); }

} // namespace

TfrmRegoleImposta::TfrmRegoleImposta(QWidget *parent)
    : TDialog(parent, QStringLiteral(" Imposta di soggiorno"), QSize(1000, 560))
{
    setObjectName(QStringLiteral("frmImposta"));
    panInfo = new QLabel(this);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    m_hints = new ScreenKit::Hints(panInfo, this);
    // Must run before the layouts below, because it is what sets cmdAggiungiPeriodo and the other
    // button members they add.
    ScreenKit::commands<I>(this, this, m_hints, kCommands, 24, Qt::ToolButtonTextBesideIcon);

    grdPeriodi = ScreenKit::grid(this, "grdPeriodi", kPeriodTitles);
    m_hints->add(grdPeriodi,
                 QStringLiteral("I periodi delle regole del comune: date gg/mm/aaaa (Al vuoto: senza fine), "
                                "tariffa per ospite e per notte, notti tassate per soggiorno (vuoto: senza "
                                "limite), età di esenzione e di riduzione."));
    grdEsenzioni =
        ScreenKit::grid(this, "grdEsenzioni", {QStringLiteral("Codice"), QStringLiteral("Motivo di esenzione")});
    grdEsenzioni->setColumnWidth(0, 80);
    m_hints->add(grdEsenzioni, QStringLiteral("Gli altri motivi di esenzione previsti dal comune, con un codice di due "
                                              "cifre: si scelgono nella scheda della prenotazione."));

    auto *periods = new QGroupBox(QStringLiteral("Periodi e tariffe"), this);
    auto *pl = new QHBoxLayout(periods);
    pl->addWidget(grdPeriodi, 1);
    auto *pb = new QVBoxLayout;
    pb->addWidget(cmdAggiungiPeriodo);
    pb->addWidget(cmdEliminaPeriodo);
    pb->addStretch();
    pl->addLayout(pb);
    auto *reasons = new QGroupBox(QStringLiteral("Motivi di esenzione"), this);
    auto *rl = new QHBoxLayout(reasons);
    rl->addWidget(grdEsenzioni, 1);
    auto *rb = new QVBoxLayout;
    rb->addWidget(cmdAggiungiEsenzione);
    rb->addWidget(cmdEliminaEsenzione);
    rb->addStretch();
    rl->addLayout(rb);
    QHBoxLayout *bar = ScreenKit::buttonRow({}, {cmdSalva, cmdEsci});
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(panInfo);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 6, 10, 10);
    // Stretch 3 to 2: the periods group gets three fifths of any extra height, the reasons group
    // two fifths.
    body->addWidget(periods, 3);
    body->addWidget(reasons, 2);
    body->addLayout(bar);
    v->addLayout(body, 1);
    m_hints->blank(this);

    QStringList unreadable;
    const auto stored = TaxRules::load(TaxRules::path(), &unreadable);
    // The file could not be read: the grids show empty rules and m_loaded stays false, so closing
    // never asks to save over the file until a save succeeds.
    if (!stored) {
        m_loaded = false;
        Msg::error(QStringLiteral("Attenzione: il sistema non permette di leggere il file delle regole dell'imposta di "
                                  "soggiorno (Imposta_Soggiorno.ini).\n\r\n\rAccertarsi di possedere i privilegi di "
                                  "lettura nella cartella di installazione del programma."),
                   this);
    } else if (!unreadable.isEmpty()) {
        // Read only in part: the readable rules are still shown, and the operator is told which
        // entries need correcting.
        Msg::warning(QStringLiteral("Attenzione: alcune regole del file Imposta_Soggiorno.ini non sono leggibili e "
                                    "vanno corrette:\n\r\n\r")
                         + unreadable.join(u'\n'),
                     this);
    }
    showRules(stored.value_or(TaxRules::Rules{}));
    // The baseline is what the cells read back, not the stored value, so a rule whose text does
    // not reproduce it exactly is not taken for an edit when the screen closes.
    m_saved = rules();
}

void TfrmRegoleImposta::showRules(const TaxRules::Rules &r)
{
    // Setting the row count first drops rows beyond the new count, so the grids show only these
    // rules.
    grdPeriodi->setRowCount(int(r.periods.size()));
    for (int i = 0; i < r.periods.size(); ++i) {
        const TaxRules::Period &p = r.periods[i];
        // One text per column from Dal to Percento. An invalid date, zero nights or zero percent
        // shows as an empty cell, the same empty cell rules() reads back as no end, no limit or no
        // reduction.
        const QStringList texts{p.from.isValid() ? Dates::format(p.from) : QString(),
                                p.to.isValid() ? Dates::format(p.to) : QString(),
                                TaxRules::rateText(p.rate),
                                p.maxNights > 0 ? QString::number(p.maxNights) : QString(),
                                number(p.exemptUnder),
                                number(p.reducedFrom),
                                number(p.reducedTo),
                                p.reducedPercent > 0 ? Amount::shortest(p.reducedPercent) : QString()};
        for (int c = 0; c < texts.size(); ++c)
            grdPeriodi->setItem(i, c, new QTableWidgetItem(texts[c]));
        // The residents column is a check box the operator can tick but not type into.
        auto *residents = new QTableWidgetItem;
        residents->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        residents->setCheckState(p.residentsExempt ? Qt::Checked : Qt::Unchecked);
        grdPeriodi->setItem(i, Residenti, residents);
    }
    grdEsenzioni->setRowCount(int(r.exemptions.size()));
    for (int i = 0; i < r.exemptions.size(); ++i) {
        grdEsenzioni->setItem(i, 0, new QTableWidgetItem(r.exemptions[i].code));
        grdEsenzioni->setItem(i, 1, new QTableWidgetItem(r.exemptions[i].reason));
    }
}

// Every row gives a period even when its cells are wrong: a bad cell is listed in `unreadable`
// (when given) and takes a default instead (an invalid date, 0 or absent). Without the list errors
// pass silently, as closeEvent needs for its comparison.
TaxRules::Rules TfrmRegoleImposta::rules(QStringList *unreadable) const
{
    TaxRules::Rules r;
    auto wrong = [&](int row, const QString &what, const QString &text) {
        if (unreadable)
            *unreadable << QStringLiteral("Periodo %1: %2 non valido (%3).").arg(row + 1).arg(what, text);
    };
    // Reads a whole number of at least zero: "3" gives 3, an empty cell gives absent with no
    // complaint, "-1" or "tre" are reported and give absent.
    auto whole = [&](int row, int column, const QString &what) -> std::optional<int> {
        const QString t = ScreenKit::cellText(grdPeriodi, row, column);
        if (t.isEmpty())
            return std::nullopt;
        bool ok = false;
        const int n = t.toInt(&ok);
        if (!ok || n < 0) {
            wrong(row, what, t);
            return std::nullopt;
        }
        return n;
    };
    for (int row = 0; row < grdPeriodi->rowCount(); ++row) {
        TaxRules::Period p;
        // Dal is required, so an empty start fails the parse and is reported; an empty Al leaves
        // the end invalid, meaning no end.
        const QString dal = ScreenKit::cellText(grdPeriodi, row, Dal), al = ScreenKit::cellText(grdPeriodi, row, Al);
        const auto from = Dates::parse(dal);
        if (!from)
            wrong(row, QStringLiteral("inizio"), dal);
        p.from = from.value_or(QDate());
        if (!al.isEmpty()) {
            const auto to = Dates::parse(al);
            if (!to)
                wrong(row, QStringLiteral("fine"), al);
            p.to = to.value_or(QDate());
        }
        const QString rate = ScreenKit::cellText(grdPeriodi, row, Tariffa);
        // A point becomes a comma before the parse, so "1.50" and "1,50" read alike.
        const auto units = Amount::parse(QString(rate).replace(u'.', u','));
        if (!units || *units < 0)
            wrong(row, QStringLiteral("tariffa"), rate);
        p.rate = units.value_or(0);
        // An empty or wrong count of nights becomes 0, the value showRules displays as an empty
        // cell.
        p.maxNights = whole(row, MaxNotti, QStringLiteral("numero di notti")).value_or(0);
        p.exemptUnder = whole(row, EtaEsente, QStringLiteral("età di esenzione"));
        p.reducedFrom = whole(row, RiduzioneDa, QStringLiteral("età iniziale della riduzione"));
        p.reducedTo = whole(row, RiduzioneA, QStringLiteral("età finale della riduzione"));
        const QString percent = ScreenKit::cellText(grdPeriodi, row, Percento);
        if (!percent.isEmpty()) {
            const auto pct = Amount::parse(QString(percent).replace(u'.', u','));
            // The percent uses Amount's units, so the top of the range is 100 * Amount::PerEuro:
            // 100 % and nothing more.
            if (!pct || *pct < 0 || *pct > 100 * Amount::PerEuro)
                wrong(row, QStringLiteral("percentuale di riduzione"), percent);
            p.reducedPercent = pct.value_or(0);
        }
        const QTableWidgetItem *residents = grdPeriodi->item(row, Residenti);
        // A row with no item in this column counts as residents not exempt.
        p.residentsExempt = residents && residents->checkState() == Qt::Checked;
        r.periods.append(p);
    }
    for (int row = 0; row < grdEsenzioni->rowCount(); ++row) {
        const QString code = ScreenKit::cellText(grdEsenzioni, row, 0),
                      reason = ScreenKit::cellText(grdEsenzioni, row, 1);
        // Rows left empty in both cells are dropped without a complaint.
        if (!code.isEmpty() || !reason.isEmpty())
            r.exemptions.append({code, reason});
    }
    return r;
}

void TfrmRegoleImposta::cmdAggiungiPeriodoClick()
{
    // Every text cell gets an item, so cellText and editItem have one to work on; residents start
    // exempt and editing begins in Dal.
    const int row = grdPeriodi->rowCount();
    grdPeriodi->insertRow(row);
    for (int c = 0; c < Residenti; ++c)
        grdPeriodi->setItem(row, c, new QTableWidgetItem);
    auto *residents = new QTableWidgetItem;
    residents->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    residents->setCheckState(Qt::Checked);
    grdPeriodi->setItem(row, Residenti, residents);
    grdPeriodi->setCurrentCell(row, Dal);
    grdPeriodi->editItem(grdPeriodi->item(row, Dal));
}

void TfrmRegoleImposta::cmdEliminaPeriodoClick()
{
    // currentRow() is -1 with no row selected, and then nothing is removed.
    if (grdPeriodi->currentRow() >= 0)
        grdPeriodi->removeRow(grdPeriodi->currentRow());
}

void TfrmRegoleImposta::cmdAggiungiEsenzioneClick()
{
    const int row = grdEsenzioni->rowCount();
    grdEsenzioni->insertRow(row);
    // The default code is the new row's position in two zero-padded digits: the third row gets
    // "03".
    grdEsenzioni->setItem(row, 0, new QTableWidgetItem(QStringLiteral("%1").arg(row + 1, 2, 10, QLatin1Char('0'))));
    grdEsenzioni->setItem(row, 1, new QTableWidgetItem);
    grdEsenzioni->setCurrentCell(row, 1);
    grdEsenzioni->editItem(grdEsenzioni->item(row, 1));
}

void TfrmRegoleImposta::cmdEliminaEsenzioneClick()
{
    if (grdEsenzioni->currentRow() >= 0)
        grdEsenzioni->removeRow(grdEsenzioni->currentRow());
}

bool TfrmRegoleImposta::save()
{
    QStringList wrong;
    // The screen's own reading errors come first, then TaxRules' checks of the rules as read; any
    // one of them stops the save.
    const TaxRules::Rules r = rules(&wrong);
    wrong << TaxRules::problems(r);
    if (!wrong.isEmpty()) {
        Msg::warning(QStringLiteral("Attenzione: le regole dell'imposta di soggiorno non sono state salvate.\n\r\n\r")
                         + wrong.join(u'\n'),
                     this);
        return false;
    }
    // On a failed write m_saved is left alone, so closing still sees the edits as unsaved and asks
    // again.
    if (!TaxRules::save(TaxRules::path(), r)) {
        Msg::error(
            QStringLiteral("Attenzione: il sistema non è riuscito a salvare le regole dell'imposta di soggiorno: "
                           "il file Imposta_Soggiorno.ini è rimasto com'era.\n\r\n\rAccertarsi di possedere i "
                           "privilegi di scrittura nella cartella di installazione del programma."),
            this);
        return false;
    }
    m_saved = r;
    // A save that succeeds after a failed load makes the screen watch for changes on close again.
    m_loaded = true;
    Msg::information(QStringLiteral("Le regole dell'imposta di soggiorno sono state salvate."), this);
    return true;
}

void TfrmRegoleImposta::cmdSalvaClick() { save(); }

void TfrmRegoleImposta::cmdEsciClick() { close(); }

void TfrmRegoleImposta::closeEvent(QCloseEvent *e)
{
    // Asks only when the file was read or saved since and the grids differ from the baseline.
    // Answering yes with a failed save keeps the screen open; answering no closes it without
    // saving.
    if (m_loaded && rules() != m_saved
        && Msg::question(QStringLiteral("Salvare le modifiche alle regole dell'imposta di soggiorno?"), this)
        && !save()) {
        e->ignore();
        return;
    }
    e->accept();
}
