/*
 * Turns stays into bill lines and offers them in the Addebita soggiorno dialog. priceItems reads
 * the price list and its VAT file, and usualItem picks the room item for each stay. The dialog
 * shows one row per stay with a drop-down of items, plus two lists of services: per person per
 * night and per night. lines() builds lines from what is ticked and skips any whose description is
 * already in onBill. Descriptions are compared as exact text, so the wording made in roomLine,
 * personLine and nightLine is what catches repeats.
 */
#include "billing/StayCharges.h"

#include "base/Amount.h"
#include "base/Dates.h"
#include "base/Text.h"
#include "billing/BillVat.h"
#include "billing/PriceList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace StayCharges {

namespace {
// Singular for one night, "N notti" for any other count, zero included.
QString nightsText(int n) { return n == 1 ? QStringLiteral("1 notte") : QStringLiteral("%1 notti").arg(n); }
} // namespace

Line roomLine(const Stay &s, const Item &item)
{
    Line l;
    l.date = Dates::format(s.firstNight);
    // Example: room "12" for 3 nights gives "Pernottamento 12, 3 notti", with quantity 3.
    l.description = QStringLiteral("Pernottamento %1, %2").arg(s.room, nightsText(s.nights));
    l.quantity = s.nights;
    l.unitPrice = item.price;
    l.vat = item.vat;
    l.nights = s.nights;
    return l;
}

Line personLine(const Stay &s, const Item &item)
{
    Line l;
    l.date = Dates::format(s.firstNight);
    l.description =
        QStringLiteral("%1, %2 pers. x %3 (%4)").arg(item.name).arg(s.persons).arg(nightsText(s.nights), s.room);
    // Example: 2 persons for 3 nights gives quantity 6 at the item's unit price.
    l.quantity = s.persons * s.nights;
    l.unitPrice = item.price;
    l.vat = item.vat;
    l.nights = s.nights;
    return l;
}

Line nightLine(const Stay &s, const Item &item)
{
    // Keeps roomLine's date, quantity (the nights), price, VAT and nights; only the description
    // changes.
    Line l = roomLine(s, item);
    l.description = QStringLiteral("%1, %2 (%3)").arg(item.name, nightsText(s.nights), s.room);
    return l;
}

QList<Item> priceItems()
{
    QList<Item> out;
    // A missing or unreadable file gives an empty default, with no warning.
    const BillVat::Items vat = BillVat::load(BillVat::path()).value_or(BillVat::Items());
    for (const QString &line : PriceList::load(PriceList::path()).value_or(QStringList())) {
        const QString name = Text::trimmed(PriceList::nameOf(line));
        const QString price = Text::trimmed(PriceList::priceOf(line, PriceList::ImportPriceChars));
        // Items with no name or an unreadable price are not offered.
        if (name.isEmpty() || !Amount::parse(price))
            continue;
        // The VAT is blank when the item has no entry, which means the default rate.
        out.append({name, Amount::normaliseLine(price), vat.value(BillVat::key(name))});
    }
    return out;
}

int usualItem(const QList<Item> &items, const Stay &stay)
{
    // Preference order: an item whose name equals the stay's item, then one whose name contains
    // the room, then the first naming "pernott" or "camera". All matches ignore case.
    const QString named = Text::trimmed(stay.item).toCaseFolded();
    for (qsizetype i = 0; i < items.size(); ++i)
        if (!named.isEmpty() && items[i].name.toCaseFolded() == named)
            return int(i);
    const QString r = Text::trimmed(stay.room).toCaseFolded();
    for (qsizetype i = 0; i < items.size(); ++i)
        if (!r.isEmpty() && items[i].name.toCaseFolded().contains(r))
            return int(i);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString n = items[i].name.toCaseFolded();
        if (n.contains(QLatin1String("pernott")) || n.contains(QLatin1String("camera")))
            return int(i);
    }
    // -1 leaves the stay's drop-down with no item selected.
    return -1;
}

} // namespace StayCharges

using namespace StayCharges;

TfrmAddebitaSoggiorno::TfrmAddebitaSoggiorno(const QList<Stay> &stays, const QList<Item> &items,
                                             const QStringList &onBill, QWidget *parent)
    : QDialog(parent), m_stays(stays), m_items(items), m_onBill(onBill)
{
    setObjectName(QStringLiteral("frmAddebitaSoggiorno"));
    setWindowTitle(QStringLiteral(" Addebita soggiorno"));
    auto *info = new QLabel(QStringLiteral("Spuntare i pernottamenti e i servizi a persona e a notte da addebitare "
                                           "sul conto; ciò che è già sul conto non è proposto di nuovo."),
                            this);
    info->setWordWrap(true);
    grdSoggiorni = new QTableWidget(int(stays.size()), 2, this);
    grdSoggiorni->setObjectName(QStringLiteral("grdSoggiorni"));
    grdSoggiorni->setHorizontalHeaderLabels({QStringLiteral("Pernottamento"), QStringLiteral("Voce del tariffario")});
    grdSoggiorni->verticalHeader()->hide();
    grdSoggiorni->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdSoggiorni->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    QStringList names;
    for (const Item &i : items)
        names << QStringLiteral("%1 (%2)").arg(i.name, i.price);
    for (int r = 0; r < stays.size(); ++r) {
        const Stay &s = stays[r];
        // The description does not depend on the item, so an empty Item gives the same text
        // roomLine makes later, and it is checked against the bill.
        const QString text = roomLine(s, Item{}).description;
        auto *cell = new QTableWidgetItem(QStringLiteral("%1 dal %2").arg(text, Dates::format(s.firstNight)));
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        const bool billed = onBill.contains(text);
        // A stay whose nights are billed is offered unticked: only its services may be left to add.
        cell->setCheckState(billed ? Qt::Unchecked : Qt::Checked);
        if (!billed)
            ++m_offered;
        grdSoggiorni->setItem(r, 0, cell);
        auto *combo = new QComboBox(grdSoggiorni);
        combo->setObjectName(QStringLiteral("cmbVoce%1").arg(r + 1, 2, 10, QLatin1Char('0')));
        combo->addItems(names);
        // Rows of the table and entries of each drop-down follow the order of m_items.
        combo->setCurrentIndex(usualItem(items, s));
        grdSoggiorni->setCellWidget(r, 1, combo);
        m_roomItems << combo;
    }
    lstServizi = new QListWidget(this);
    lstServizi->setObjectName(QStringLiteral("lstServizi"));
    for (const Item &i : items) {
        auto *it = new QListWidgetItem(QStringLiteral("%1 (%2 a persona e a notte)").arg(i.name, i.price), lstServizi);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
    lstNotte = new QListWidget(this);
    lstNotte->setObjectName(QStringLiteral("lstNotte"));
    for (const Item &i : items) {
        auto *it = new QListWidgetItem(QStringLiteral("%1 (%2 a notte)").arg(i.name, i.price), lstNotte);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
    btnAddebita = new QPushButton(QStringLiteral("Addebita"), this);
    btnAddebita->setObjectName(QStringLiteral("btnAddebita"));
    btnAddebita->setDefault(true);
    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAddebita);
    buttons->addWidget(btnAnnulla);
    auto *v = new QVBoxLayout(this);
    v->addWidget(info);
    v->addWidget(grdSoggiorni, 2);
    v->addWidget(new QLabel(QStringLiteral("Servizi a persona e a notte (per esempio la colazione):"), this));
    v->addWidget(lstServizi, 1);
    v->addWidget(new QLabel(QStringLiteral("Servizi a notte (per esempio il parcheggio):"), this));
    v->addWidget(lstNotte, 1);
    v->addLayout(buttons);
    resize(720, 460);
    connect(btnAddebita, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

QList<Line> TfrmAddebitaSoggiorno::lines() const
{
    QList<Line> out;
    for (int r = 0; r < m_stays.size(); ++r) {
        const Stay &s = m_stays[r];
        // An unticked stay adds no line at all, not even its services.
        if (grdSoggiorni->item(r, 0)->checkState() != Qt::Checked)
            continue;
        // Members of a party sharing the room have its nights charged once.
        const int pick = m_roomItems[r]->currentIndex();
        // With no item picked, no room line is made, but the ticked services are still added.
        if (pick >= 0) {
            const Line l = roomLine(s, m_items[pick]);
            const bool charged =
                std::any_of(out.cbegin(), out.cend(), [&](const Line &o) { return o.description == l.description; });
            // The room line is also skipped when the bill already holds one with that description.
            if (!charged && !m_onBill.contains(l.description))
                out << l;
        }
        for (int i = 0; i < lstServizi->count(); ++i) {
            if (lstServizi->item(i)->checkState() != Qt::Checked)
                continue;
            // Rows of lstServizi were built from items in order, so row i is m_items[i].
            const Line l = personLine(s, m_items[i]);
            // Unlike the room line, this one is checked only against the bill, not against lines
            // already gathered in out.
            if (!m_onBill.contains(l.description))
                out << l;
        }
        for (int i = 0; i < lstNotte->count(); ++i) {
            if (lstNotte->item(i)->checkState() != Qt::Checked)
                continue;
            // Rows of lstNotte also follow m_items, and each ticked one adds a line for every
            // ticked stay.
            const Line l = nightLine(s, m_items[i]);
            if (!m_onBill.contains(l.description))
                out << l;
        }
    }
    return out;
}
