/*
 * Builds and runs the bill panel that lies over a card: thirty lines of date, description,
 * quantity, unit price, amount and VAT code, shown as two halves of fifteen, plus a deposit field
 * and a separate panel with the total. The widgets of each kind are kept in parallel lists indexed
 * by line number minus one, and every line-number parameter here counts from 1. Quantity and unit
 * price fill the amount through computeLine, with m_computing set around these writes, and typing
 * an amount clears the line's quantity, unit price and nights. A key in an amount field, or any
 * change to an amount, puts "---" in place of the total until computeTotal runs again; printing
 * and export run it first. AmountField objects watch the amounts, the unit prices and the deposit.
 */
#include "billing/BillPanel.h"

#include "base/Amount.h"
#include "base/Dates.h"
#include "base/Text.h"
#include "billing/AmountField.h"
#include "billing/Bill.h"
#include "billing/ExpConto.h"
#include "billing/StampaConto.h"
#include "billing/TrovaServizi.h"
#include "billing/VatCombo.h"
#include "platform/Messages.h"
#include "platform/Screen.h"
#include "platform/ScreenKit.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <algorithm>

namespace {
// two(7) gives "07" and two(12) gives "12": the suffix of each line's object names and the line
// number in the warnings.
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
} // namespace

BillPanel::BillPanel(QWidget *card, ScreenKit::Hints *hints) : QObject(card), m_card(card)
{
    // Both panels are children of the card rather than of a layout, and place() sets their
    // geometry by hand over it.
    panConto = new QFrame(card);
    panConto->setObjectName(QStringLiteral("panConto"));
    panConto->setFrameShape(QFrame::StyledPanel);
    panConto->setAutoFillBackground(true);
    panCalcola = new QFrame(card);
    panCalcola->setObjectName(QStringLiteral("panCalcola"));
    panCalcola->setFrameShape(QFrame::StyledPanel);
    panCalcola->setAutoFillBackground(true);

    txtCliente = new QLabel(QStringLiteral("Conto del cliente"), panConto);
    txtCliente->setObjectName(QStringLiteral("txtCliente"));
    btnChiudiConto =
        ScreenKit::picture(panConto, QStringLiteral("btnChiudiConto"), QStringLiteral("chiudi"), QString(), 24);
    cmdStampaConto =
        ScreenKit::picture(panConto, QStringLiteral("cmdStampaConto"), QStringLiteral("stampa"), QString(), 24);
    cmdExpConto = ScreenKit::picture(panConto, QStringLiteral("cmdExpConto"), QStringLiteral("esporta"), QString(), 24);
    btnCancellaConto = new QPushButton(QStringLiteral("CANCELLA CONTO"), panConto);
    btnCancellaConto->setObjectName(QStringLiteral("btnCancellaConto"));
    txtAcconto = new QLineEdit(panConto);
    txtAcconto->setObjectName(QStringLiteral("txtAcconto"));
    txtAcconto->setMaxLength(10);
    txtAcconto->setAlignment(Qt::AlignRight);
    txtAcconto->setFixedWidth(90);

    cmdImposta = new QPushButton(QStringLiteral("Imposta di soggiorno"), panConto);
    cmdImposta->setObjectName(QStringLiteral("cmdImposta"));
    cmdBollo = new QPushButton(QStringLiteral("Bollo"), panConto);
    cmdBollo->setObjectName(QStringLiteral("cmdBollo"));
    cmdSoggiorno = new QPushButton(QStringLiteral("Addebita soggiorno"), panConto);
    cmdSoggiorno->setObjectName(QStringLiteral("cmdSoggiorno"));
    cmdSaldato = new QPushButton(QStringLiteral("Saldato"), panConto);
    cmdSaldato->setObjectName(QStringLiteral("cmdSaldato"));
    txtSaldato = new QLineEdit(panConto);
    txtSaldato->setObjectName(QStringLiteral("txtSaldato"));
    // txtSaldato stays hidden and holds the paid day as yyyyMMdd; lblSaldato shows that day, and
    // an empty or invalid text empties the label.
    txtSaldato->setMaxLength(8);
    txtSaldato->hide();
    lblSaldato = new QLabel(panConto);
    lblSaldato->setObjectName(QStringLiteral("lblSaldato"));
    connect(txtSaldato, &QLineEdit::textChanged, lblSaldato, [this](const QString &day) {
        const QDate d = QDate::fromString(day, QStringLiteral("yyyyMMdd"));
        lblSaldato->setText(d.isValid() ? QStringLiteral("Saldato il ") + Dates::format(d) : QString());
    });

    auto *top = new QHBoxLayout;
    top->addWidget(txtCliente, 1);
    top->addWidget(cmdSoggiorno);
    top->addWidget(cmdImposta);
    top->addWidget(cmdBollo);
    top->addSpacing(12);
    top->addWidget(cmdStampaConto);
    top->addWidget(cmdExpConto);
    top->addWidget(btnChiudiConto);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);
    for (int col = 0; col < 2; ++col) {
        const int c0 = col * 8;
        grid->addWidget(new QLabel(QStringLiteral("Data:"), panConto), 0, c0);
        grid->addWidget(new QLabel(QStringLiteral("Descrizione servizio o consumazione:"), panConto), 0, c0 + 1);
        grid->addWidget(new QLabel(QStringLiteral("Q.tà:"), panConto), 0, c0 + 2);
        grid->addWidget(new QLabel(QStringLiteral("Prezzo:"), panConto), 0, c0 + 3);
        grid->addWidget(new QLabel(QStringLiteral("Importo:"), panConto), 0, c0 + 4);
        grid->addWidget(new QLabel(QStringLiteral("IVA:"), panConto), 0, c0 + 5);
    }
    grid->setColumnMinimumWidth(7, 16);
    for (int n = 1; n <= 30; ++n) {
        auto *d = new QLineEdit(panConto);
        d->setObjectName(QStringLiteral("txtData") + two(n));
        d->setMaxLength(10);
        d->setAlignment(Qt::AlignCenter);
        d->setFixedWidth(86);
        auto *s = new QLineEdit(panConto);
        s->setObjectName(QStringLiteral("txtDesc") + two(n));
        s->setMaxLength(55);
        auto *p = new QLineEdit(panConto);
        p->setObjectName(QStringLiteral("txtPrezzo") + two(n));
        p->setMaxLength(10);
        p->setAlignment(Qt::AlignRight);
        p->setFixedWidth(86);
        auto *q = new QLineEdit(panConto);
        q->setObjectName(QStringLiteral("txtQta") + two(n));
        q->setMaxLength(3);
        q->setAlignment(Qt::AlignRight);
        q->setFixedWidth(36);
        // The quantity accepts at most three digits, so computeLine's toInt sees either digits or
        // an empty text.
        q->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), q));
        auto *u = new QLineEdit(panConto);
        u->setObjectName(QStringLiteral("txtUnitario") + two(n));
        u->setMaxLength(7);
        u->setAlignment(Qt::AlignRight);
        u->setFixedWidth(66);
        // The nights field is never shown: addLine fills it, and typing an amount clears it.
        auto *nights = new QLineEdit(panConto);
        nights->setObjectName(QStringLiteral("txtNotti") + two(n));
        nights->setMaxLength(2);
        nights->hide();
        auto *vat = new VatCombo(panConto);
        vat->setObjectName(QStringLiteral("cmbIva") + two(n));
        vat->setFixedWidth(66);
        QToolButton *imp =
            ScreenKit::picture(panConto, QStringLiteral("impVoce") + two(n), QStringLiteral("importa"), QString(), 18);
        txtData.append(d);
        txtDesc.append(s);
        txtPrezzo.append(p);
        txtQta.append(q);
        txtUnitario.append(u);
        txtNotti.append(nights);
        cmbIva.append(vat);
        impVoce.append(imp);
        const int row = 1 + (n - 1) % 15, c0 = n <= 15 ? 0 : 8;
        grid->addWidget(d, row, c0);
        grid->addWidget(s, row, c0 + 1);
        grid->addWidget(q, row, c0 + 2);
        grid->addWidget(u, row, c0 + 3);
        grid->addWidget(p, row, c0 + 4);
        grid->addWidget(vat, row, c0 + 5);
        grid->addWidget(imp, row, c0 + 6);
        if (hints) {
            hints->add(imp, QStringLiteral("Importa i dati dal tariffario dei prodotti e servizi."));
            hints->add(vat, QStringLiteral("L'aliquota IVA della riga, o la natura per una voce fuori campo IVA "
                                           "(N1 per l'imposta di soggiorno); vuota: 10%."));
        }
    }

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btnCancellaConto);
    bottom->addWidget(cmdSaldato);
    bottom->addWidget(lblSaldato);
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("Acconto:  €"), panConto));
    bottom->addWidget(txtAcconto);

    auto *v = new QVBoxLayout(panConto);
    v->setContentsMargins(8, 6, 8, 6);
    v->addLayout(top);
    v->addLayout(grid);
    v->addStretch(1);
    v->addLayout(bottom);

    btnCalcola = new QPushButton(QStringLiteral("CALCOLA TOTALE  >>"), panCalcola);
    btnCalcola->setObjectName(QStringLiteral("btnCalcola"));
    txtTotale = new QLabel(QStringLiteral("---"), panCalcola);
    txtTotale->setObjectName(QStringLiteral("txtTotale"));
    txtTotale->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtTotale->setMinimumWidth(110);
    txtDaSaldare = new QLabel(panCalcola);
    txtDaSaldare->setObjectName(QStringLiteral("txtDaSaldare"));
    auto *h = new QHBoxLayout(panCalcola);
    h->setContentsMargins(8, 4, 8, 4);
    h->addWidget(btnCalcola);
    h->addWidget(txtTotale);
    h->addWidget(txtDaSaldare);
    // The bottom row is tall enough for the total panel that stands in its middle.
    bottom->addStrut(panCalcola->sizeHint().height());

    if (hints) {
        hints->add(btnChiudiConto, QStringLiteral("Chiudi la schermata del conto del cliente."));
        hints->add(btnCalcola, QStringLiteral("Calcola il totale del conto allo stato attuale."));
        hints->add(btnCancellaConto, QStringLiteral("Cancella tutte le voci del conto."));
        hints->add(cmdStampaConto, QStringLiteral("Stampa il conto del cliente."));
        hints->add(cmdImposta, QStringLiteral("Aggiungi al conto, nella prima riga libera, l'imposta di soggiorno "
                                              "delle prenotazioni importate da questa scheda."));
        hints->add(cmdSoggiorno, QStringLiteral("Aggiungi al conto i pernottamenti e i servizi a persona e a notte "
                                                "delle prenotazioni importate da questa scheda."));
        hints->add(cmdSaldato, QStringLiteral("Registra il conto come saldato oggi, nel modo di pagamento della "
                                              "scheda, e l'imposta di soggiorno che contiene come riscossa."));
        hints->add(cmdBollo, QStringLiteral("Aggiungi al conto l'imposta di bollo di 2,00 euro della fattura di una "
                                            "struttura in regime forfettario."));
        hints->add(cmdExpConto, QStringLiteral("Esporta il conto del cliente in un file di Microsoft Excel."));
        hints->blank(panConto);
        hints->blank(panCalcola);
    }

    connect(btnChiudiConto, &QToolButton::clicked, this, &BillPanel::close);
    connect(btnCalcola, &QPushButton::clicked, this, &BillPanel::computeTotal);
    connect(btnCancellaConto, &QPushButton::clicked, this, &BillPanel::btnCancellaContoClick);
    connect(cmdStampaConto, &QToolButton::clicked, this, &BillPanel::cmdStampaContoClick);
    connect(cmdExpConto, &QToolButton::clicked, this, &BillPanel::cmdExpContoClick);
    connect(cmdImposta, &QPushButton::clicked, this, &BillPanel::taxLineAsked);
    connect(cmdBollo, &QPushButton::clicked, this, &BillPanel::stampLineAsked);
    connect(cmdSoggiorno, &QPushButton::clicked, this, &BillPanel::stayLinesAsked);
    connect(cmdSaldato, &QPushButton::clicked, this, &BillPanel::paidAsked);
    for (int n = 1; n <= 30; ++n) {
        // The amount follows the quantity and the unit price the operator types; an amount typed
        // over them makes the line an amount alone again.
        connect(txtQta[n - 1], &QLineEdit::textEdited, this, [this, n] { computeLine(n); });
        connect(txtUnitario[n - 1], &QLineEdit::textEdited, this, [this, n] { computeLine(n); });
        connect(txtPrezzo[n - 1], &QLineEdit::textEdited, this, [this, n] {
            if (m_computing)
                return;
            // Once the unit price is cleared, computeLine no longer rewrites this amount until a
            // new unit price is typed.
            txtUnitario[n - 1]->clear();
            txtQta[n - 1]->clear();
            txtNotti[n - 1]->clear();
        });
    }
    for (int n = 1; n <= 30; ++n)
        connect(impVoce[n - 1], &QToolButton::clicked, this, [this, n] { impVoceClick(n); });
    // A total on screen always belongs to the amounts on screen.
    for (QLineEdit *p : txtPrezzo)
        connect(p, &QLineEdit::textChanged, txtTotale, [this] { txtTotale->setText(QStringLiteral("---")); });
    // There are 61 AmountFields in all: 30 amounts, then 30 unit prices, then the deposit. Each
    // one is a QObject child of its line edit, and its warning names the line.
    for (int n = 1; n <= 30; ++n)
        m_amounts << new AmountField(txtPrezzo[n - 1], Amount::normaliseLine,
                                     QStringLiteral("nella riga %1 del conto").arg(two(n)));
    for (int n = 1; n <= 30; ++n)
        m_amounts << new AmountField(txtUnitario[n - 1], Amount::normaliseLine,
                                     QStringLiteral("nel prezzo unitario della riga %1 del conto").arg(two(n)));
    m_amounts << new AmountField(txtAcconto, Amount::normaliseLine, QStringLiteral("nell'acconto"));
    // After the amounts' own filters, so this one sees every key first: even a dropped one
    // takes the total away.
    for (QLineEdit *p : txtPrezzo)
        p->installEventFilter(this);
    // The card's filter only watches for resizes, so the open panels follow its size.
    card->installEventFilter(this);

    // Tab follows the Enter chain, each line's VAT after its amount (Enter passes it by: a typed
    // line takes the default), CANCELLA CONTO before the deposit.
    QList<QWidget *> tabs = enterChain();
    // Each line's run of date, description, amount becomes date, description, quantity, unit
    // price, amount, VAT: the VAT goes after the amount, then the quantity and the unit price are
    // each inserted at the amount's index, which pushes the amount along.
    for (int n = 30; n >= 1; --n) {
        tabs.insert(tabs.indexOf(txtPrezzo[n - 1]) + 1, cmbIva[n - 1]);
        tabs.insert(tabs.indexOf(txtPrezzo[n - 1]), txtQta[n - 1]);
        tabs.insert(tabs.indexOf(txtPrezzo[n - 1]), txtUnitario[n - 1]);
    }
    // The deposit is the last entry of the chain, so tabs.size() - 1 puts CANCELLA CONTO just
    // before it.
    tabs.insert(tabs.size() - 1, btnCancellaConto);
    // The tab order is set pair by pair along the list, chaining the whole panel from the first
    // date to the deposit.
    for (int i = 1; i < tabs.size(); ++i)
        QWidget::setTabOrder(tabs[i - 1], tabs[i]);

    // Both panels start hidden; open() shows them and close() or reset() hides them again.
    panConto->hide();
    panCalcola->hide();
}

// isVisibleTo judges the panel against the card, so the answer does not depend on whether the card
// itself is on screen.
bool BillPanel::isOpen() const { return panConto->isVisibleTo(m_card); }

void BillPanel::setTitle(const QString &firstName, const QString &surname)
{
    txtCliente->setText(QStringLiteral("Conto del cliente ") + firstName + QLatin1Char(' ') + surname);
}

void BillPanel::open(const QString &firstName, const QString &surname)
{
    setTitle(firstName, surname);
    // The total is computed before the panels show, so the panel opens with the sum of the amounts
    // already there.
    computeTotal();
    // place() runs before show() so the panels appear at the card's current size and position.
    place();
    panConto->show();
    panCalcola->show();
    // raise() puts the panels above the card's own fields, which share the same parent.
    panConto->raise();
    panCalcola->raise();
    txtData[0]->setFocus();
}

void BillPanel::close()
{
    panConto->hide();
    panCalcola->hide();
    // Only close() emits closed; reset() hides the panels silently.
    emit closed();
}

void BillPanel::reset()
{
    // reset() also clears the paid day, which clearLines leaves as it is.
    clearLines();
    txtSaldato->clear();
    panConto->hide();
    panCalcola->hide();
}

void BillPanel::clearLines()
{
    for (int i = 0; i < 30; ++i) {
        txtData[i]->clear();
        txtDesc[i]->clear();
        txtPrezzo[i]->clear();
        txtQta[i]->clear();
        txtUnitario[i]->clear();
        txtNotti[i]->clear();
        // An empty code leaves the line on the default rate.
        cmbIva[i]->setCode(QString());
    }
    txtAcconto->clear();
}

// The total is Amount::total over all thirty amount texts, blank ones included.
void BillPanel::computeTotal()
{
    QStringList amounts;
    for (QLineEdit *p : txtPrezzo)
        amounts << p->text();
    txtTotale->setText(Amount::total(amounts));
    // What the deposit leaves to pay; the total itself stays the sum of the lines.
    Bill shown;
    // This Bill carries only the total and the deposit, enough for balance(). With no deposit, a
    // zero deposit or a total that does not parse, the label is emptied.
    shown.total = txtTotale->text();
    shown.deposit = txtAcconto->text();
    const QString balance = shown.balance();
    txtDaSaldare->setText(balance.isEmpty() ? QString()
                                            : QStringLiteral("Acconto %1  Da saldare: %2")
                                                  .arg(Amount::normaliseLine(Text::trimmed(shown.deposit)), balance));
}

void BillPanel::btnCancellaContoClick()
{
    if (!Msg::question(QStringLiteral("Attenzione: i dati cancellati non potranno essere recuperati.\r\n\r\n"
                                      "Si vuole proprio eliminare tutte le voci del conto?"),
                       m_card->window()))
        return;
    // The clearing reaches only the widgets; the information message tells the operator that Salva
    // is still needed to keep it.
    clearLines();
    Msg::information(
        QStringLiteral("Cancellazione del conto terminata.\n\r\n\r"
                       "Per rendere effettive le modifiche apportate alla scheda, premere il pulsante Salva."),
        m_card->window());
    txtData[0]->setFocus();
}

void BillPanel::impVoceClick(int n)
{
    // The dialog is keyed by "clienti_" plus the line number. Its callback puts the imported item,
    // if there is one, at the line that imported->line names.
    runModal(new TfrmTrovaServizi(m_card->window()), QStringLiteral("clienti_") + two(n), [this](TfrmTrovaServizi *d) {
        if (const auto imported = d->imported())
            placeItem(imported->line, imported->item);
    });
}

// A line counts as empty when its date, description, amount and unit price are blank after
// trimming; quantity, nights and VAT are not checked. The result counts from 1, and 0 means all
// thirty lines are used.
int BillPanel::firstEmptyLine() const
{
    for (int i = 0; i < 30; ++i)
        if (txtData[i]->text().trimmed().isEmpty() && txtDesc[i]->text().trimmed().isEmpty()
            && txtPrezzo[i]->text().trimmed().isEmpty() && txtUnitario[i]->text().trimmed().isEmpty())
            return i + 1;
    return 0;
}

void BillPanel::placeItem(int n, const BillItem &item)
{
    // The bill is dated as the stay went: the line takes the date of the nearest dated line above
    // it, the day of the import only on a bill with none.
    QString date = item.date;
    for (int i = n - 2; i >= 0; --i)
        if (Dates::parse(Text::trimmed(txtData[i]->text()))) {
            date = Text::trimmed(txtData[i]->text());
            break;
        }
    txtData[n - 1]->setText(date);
    txtDesc[n - 1]->setText(item.description);
    // m_computing is set around the write, the same flag the amount's edit handler checks.
    m_computing = true;
    txtPrezzo[n - 1]->setText(item.amount);
    m_computing = false;
    // The imported amount stands alone: quantity, unit price and nights are cleared, so
    // computeLine cannot replace it.
    txtQta[n - 1]->clear();
    txtUnitario[n - 1]->clear();
    txtNotti[n - 1]->clear();
    cmbIva[n - 1]->setCode(item.vat);
}

bool BillPanel::addLine(const QString &date, const QString &description, int quantity, const QString &unitPrice,
                        const QString &vat, int nights)
{
    const int n = firstEmptyLine();
    // A bill with all thirty lines in use takes nothing more, and the caller gets false.
    if (n == 0)
        return false;
    txtData[n - 1]->setText(date);
    // The description is cut to 55 characters, the field's own maximum length.
    txtDesc[n - 1]->setText(description.left(55));
    txtQta[n - 1]->setText(QString::number(quantity));
    txtUnitario[n - 1]->setText(unitPrice);
    txtNotti[n - 1]->setText(nights > 0 ? QString::number(nights) : QString());
    cmbIva[n - 1]->setCode(vat);
    // computeLine writes the amount from the quantity and unit price just set; if the unit price
    // does not parse, the amount is left blank from the empty line.
    computeLine(n);
    return true;
}

void BillPanel::computeLine(int n)
{
    const QString qtyText = Text::trimmed(txtQta[n - 1]->text());
    const auto unit = Amount::parse(Text::trimmed(txtUnitario[n - 1]->text()));
    // A unit price that does not parse leaves the amount as it is.
    if (!unit)
        return;
    // An empty quantity counts as 1, and a quantity of 3 makes the amount three times the parsed
    // unit price.
    const int qty = qtyText.isEmpty() ? 1 : qtyText.toInt();
    m_computing = true;
    txtPrezzo[n - 1]->setText(Amount::padDecimals(Amount::shortest(*unit * qty)));
    m_computing = false;
}

void BillPanel::cmdStampaContoClick()
{
    // Computing first means the dialog sees the current total rather than "---".
    computeTotal();
    openModal<TfrmStampaConto>(m_card->window(), QString(),
                               [this](TfrmStampaConto *d) { d->setBill(billOnScreen(*this)); });
}

void BillPanel::cmdExpContoClick()
{
    computeTotal();
    openModal<TfrmExpConto>(m_card->window(), QString(), [this](TfrmExpConto *d) { d->setBill(billOnScreen(*this)); });
}

bool BillPanel::amountsReadable() const
{
    // amountsReadable only checks, changes no field and shows no warning.
    return std::all_of(m_amounts.cbegin(), m_amounts.cend(), [](const AmountField *a) { return a->holdsAmount(); });
}

bool BillPanel::finishAmounts()
{
    // all_of stops at the first field that refuses, so that field gets the warning and the focus,
    // and the fields after it are neither checked nor normalised.
    return std::all_of(m_amounts.cbegin(), m_amounts.cend(), [](AmountField *a) { return a->finish(); });
}

bool BillPanel::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_card) {
        // A resize is followed only while the panel is open; open() places it anyway.
        if (e->type() == QEvent::Resize && isOpen())
            place();
        return false;
    }
    // Only the card and the thirty amount fields are filtered here, so this is a key in an amount;
    // returning false lets the key go on to the field.
    if (e->type() == QEvent::KeyPress && o != txtAcconto)
        txtTotale->setText(QStringLiteral("---"));
    return false;
}

void BillPanel::place()
{
    const QRect r = m_card->rect();
    // The height is the panel's size hint, at least 480 and at most the card's height less 40: a
    // card 700 high with a hint of 520 gives 520, a card 450 high gives 410. The panel is anchored
    // 8 above the card's bottom.
    const int h = qMin(r.height() - 40, qMax(panConto->sizeHint().height(), 480));
    panConto->setGeometry(r.left() + 8, r.bottom() - h - 8, r.width() - 16, h);
    // The total stands in the free middle of the bill's own bottom row (between CANCELLA CONTO
    // and the deposit), so it covers none of the card's fields above the bill.
    panConto->layout()->activate();
    const QSize c = panCalcola->sizeHint();
    // The button's geometry is relative to panConto; adding panConto's position turns it into the
    // card's coordinates, which panCalcola uses.
    const QRect row = btnCancellaConto->geometry().translated(panConto->pos());
    panCalcola->setGeometry(panConto->x() + (panConto->width() - c.width()) / 2, row.center().y() - c.height() / 2,
                            c.width(), c.height());
}

QList<QWidget *> BillPanel::enterChain() const
{
    // The chain is date, description and amount for each line, then the deposit: 91 widgets, which
    // the constructor builds the tab order from.
    QList<QWidget *> chain;
    for (int i = 0; i < 30; ++i)
        chain << txtData[i] << txtDesc[i] << txtPrezzo[i];
    chain << txtAcconto;
    return chain;
}
