/*
 * Lists the price list's lines for the operator to pick one, and hands back that item as a bill
 * line for the guest card. Each time the dialog is shown, the list and the items' VAT are read
 * again from their files. A click (or, failing one, the selected row) fills the hidden name and
 * price fields. Importa turns those fields into an Imported value, but only when memory() holds a
 * marker "clienti_NN" with NN from 1 to 30. The delegate only shortens the drawn text. Each item
 * keeps the file's full line, and that is what gets parsed.
 */
#include "billing/TrovaServizi.h"

#include "base/Dates.h"
#include "base/Text.h"
#include "billing/BillVat.h"
#include "billing/PriceList.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ScreenKit.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
const QString kEmpty = QStringLiteral("Attenzione: l'elenco non contiene nessuna voce.");

// Counts how many 'M'-wide characters fit in the viewport, less a 6-pixel margin. For example, a
// 606-pixel viewport with a 10-pixel M gives (606-6)/10 = 60 columns. The outer and inner qMax
// keep the result at least 1, and the divisor non-zero.
int columnsOf(const QListWidget *list)
{
    const int charWidth = qMax(1, QFontMetrics(list->font()).horizontalAdvance(u'M'));
    return qMax(1, (list->viewport()->width() - 6) / charWidth);
}

// Draws each price line fitted to the list's width, so the price is never out of sight; the
// item keeps the file's line as its text.
class FittedLines : public QStyledItemDelegate {
public:
    explicit FittedLines(QListWidget *list) : QStyledItemDelegate(list), m_list(list) {}
    // Only the painted text is fitted. index's own text stays the whole line, so takeItem still
    // reads the full name and price from it.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = PriceList::fitted(option->text, columnsOf(m_list));
    }

private:
    QListWidget *m_list;
};
} // namespace

TfrmTrovaServizi::TfrmTrovaServizi(QWidget *parent)
    : TDialog(parent, QStringLiteral(" Importazione prodotti e servizi"), QSize(640, 480))
{
    setObjectName(QStringLiteral("frmTrovaServizi"));

    lstRecords = new QListWidget(this);
    lstRecords->setObjectName(QStringLiteral("lstRecords"));
    // A monospaced font, so that a count of 'M' widths in columnsOf is also a count of any
    // characters.
    QFont mono(QStringLiteral("Courier New"), 16);
    mono.setStyleHint(QFont::Monospace);
    lstRecords->setFont(mono);
    lstRecords->setProperty("look", QStringLiteral("items"));
    lstRecords->setItemDelegate(new FittedLines(lstRecords));
    lstRecords->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lstRecords->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    btnImporta = new QPushButton(QStringLiteral("Importa dati"), this);
    btnImporta->setObjectName(QStringLiteral("btnImporta"));
    btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    for (QPushButton *b : {btnImporta, btnChiudi})
        b->setAutoDefault(false);
    txtNome = new QLineEdit(this);
    txtNome->setObjectName(QStringLiteral("txtNome"));
    txtPrezzoUni = new QLineEdit(this);
    txtPrezzoUni->setObjectName(QStringLiteral("txtPrezzoUni"));
    for (QLineEdit *e : {txtNome, txtPrezzoUni}) {
        e->setReadOnly(true);
        e->hide();
    }
    icoMano = new QLabel(this);
    icoMano->setObjectName(QStringLiteral("icoMano"));
    icoMano->setPixmap(QIcon(QStringLiteral(":/icons/mano.svg")).pixmap(32, 32));
    icoMano->hide();

    QHBoxLayout *buttons = ScreenKit::buttonRow({icoMano}, {btnImporta, btnChiudi});
    auto *v = new QVBoxLayout(this);
    v->addWidget(lstRecords, 1);
    v->addLayout(buttons);

    // The documented size is where it starts; the operator may enlarge it.
    setMinimumSize(size());
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizeGripEnabled(true);

    connect(lstRecords, &QListWidget::itemClicked, this, &TfrmTrovaServizi::lstRecordsClick);
    connect(btnImporta, &QPushButton::clicked, this, &TfrmTrovaServizi::btnImportaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmTrovaServizi::showEvent(QShowEvent *e)
{
    // The list as the price list screen last saved it, read afresh every time.
    lstRecords->clear();
    // Every row is given the same height, the font's line plus 2 pixels. The width of 1 leaves the
    // width to the view.
    const int height = QFontMetrics(lstRecords->font()).height() + 2;
    // A price list that cannot be read gives an empty list, and Importa then shows kEmpty.
    for (const QString &line : PriceList::load(PriceList::path()).value_or(QStringList())) {
        auto *item = new QListWidgetItem(line, lstRecords);
        item->setSizeHint(QSize(1, height));
    }
    // An unreadable VAT file is remembered for Importa's warning. m_vat is then empty, so every
    // lookup gives the blank default.
    const auto vat = BillVat::load(BillVat::path());
    m_vatUnreadable = !vat;
    m_vat = vat.value_or(BillVat::Items());
    TDialog::showEvent(e);
}

// Applies the same fitting as FittedLines, so the text matches what is drawn at the current width.
// A row out of range gives an empty string.
QString TfrmTrovaServizi::shownText(int row) const
{
    const QListWidgetItem *item = lstRecords->item(row);
    return item ? PriceList::fitted(item->text(), columnsOf(lstRecords)) : QString();
}

// Every close, whether accepted or not, empties the list; showEvent fills it again on the next
// show.
void TfrmTrovaServizi::done(int r)
{
    lstRecords->clear();
    TDialog::done(r);
}

// The hidden fields are the only source Importa reads the name and price from.
void TfrmTrovaServizi::takeItem(const QString &line)
{
    txtNome->setText(PriceList::nameOf(line));
    txtPrezzoUni->setText(PriceList::priceOf(line, PriceList::ImportPriceChars));
    m_clicked = true;
}

void TfrmTrovaServizi::lstRecordsClick(QListWidgetItem *item)
{
    // Blank lines in the price list can be clicked but take nothing, and show no hand icon.
    if (!item || Text::isBlank(item->text()))
        return;
    takeItem(item->text());
    icoMano->show();
}

void TfrmTrovaServizi::btnImportaClick()
{
    if (lstRecords->count() == 0) {
        Msg::warning(kEmpty, this);
        return;
    }
    const QList<QListWidgetItem *> selected = lstRecords->selectedItems();
    if (selected.isEmpty()) {
        Msg::warning(QStringLiteral("Attenzione: selezionare dall'elenco il prodotto o servizio da importare prima di "
                                    "premere il pulsante Importa dati."),
                     this);
        return;
    }
    // An item chosen with the keyboard alone would otherwise import an empty line over the bill's.
    if (!m_clicked)
        takeItem(selected.first()->text());
    static const QRegularExpression marker(QStringLiteral("^clienti_(\\d\\d)$"));
    const QRegularExpressionMatch m = marker.match(Text::trimmed(memory()));
    if (m.hasMatch()) {
        const int n = m.captured(1).toInt();
        if (n >= 1 && n <= 30)
            m_imported = Imported{n,
                                  {Dates::format(Clock::today()), Text::trimmed(txtNome->text()),
                                   Text::trimmed(txtPrezzoUni->text()), m_vat.value(BillVat::key(txtNome->text()))}};
        // The line still comes, with the default VAT, which the operator can change beside it.
        if (m_vatUnreadable)
            Msg::warning(QStringLiteral("Attenzione: il file dell'IVA delle voci (Prodotti_e_Servizi_Iva.ini) non "
                                        "si può leggere: la riga importata ha l'IVA predefinita."),
                         this);
    }
    // Accepted even without an import; the caller tells the cases apart through imported().
    accept();
}
