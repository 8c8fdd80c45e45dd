#pragma once
#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QTableWidget;

// A stay's charges for the bill at check-out: its room nights and the items charged per person
// and per night, each a line of quantity times unit price dated with the stay's first night and
// carrying its nights (the invoice's period).
namespace StayCharges {

// A stay as the bill charges it.
struct Stay {
    qint64 position = 0;
    QString room;
    QDate firstNight;
    int nights = 0;
    int persons = 1;
    QString item = {}; // the item the structure's rooms list names for the room; blank: none
};

// A price list item: its name, unit price and VAT code (blank: the default).
struct Item {
    QString name, price, vat;
};

struct Line {
    QString date, description;
    int quantity = 1;
    QString unitPrice, vat;
    int nights = 0;
};

// "Pernottamento Arno, 5 notti": one line a stay, quantity its nights, the room's item's price.
Line roomLine(const Stay &s, const Item &item);
// "Colazione, 2 pers. x 5 notti (Arno)": quantity persons times nights.
Line personLine(const Stay &s, const Item &item);
// "Parcheggio, 5 notti (Arno)": quantity the nights.
Line nightLine(const Stay &s, const Item &item);

// The price list's items with their VAT, in the list's order (items without a readable price
// left out).
QList<Item> priceItems();
// The item a stay's room is usually charged with: the one its room names in the structure's rooms
// list, else one naming the room, else the first naming a night's stay ("pernott", "camera"); -1
// when none.
int usualItem(const QList<Item> &items, const Stay &stay);

} // namespace StayCharges

// "Addebita soggiorno": the stays with the item for each room, and the items charged per person
// and per night, ticked by the operator. Lines already on the bill are not offered again.
class TfrmAddebitaSoggiorno : public QDialog {
    Q_OBJECT
public:
    TfrmAddebitaSoggiorno(const QList<StayCharges::Stay> &stays, const QList<StayCharges::Item> &items,
                          const QStringList &onBill, QWidget *parent = nullptr);

    QTableWidget *grdSoggiorni;
    QListWidget *lstServizi, *lstNotte;
    QPushButton *btnAddebita, *btnAnnulla;

    // The lines of what is ticked, not yet on the bill.
    QList<StayCharges::Line> lines() const;
    // How many stays still have their nights to bill.
    int offered() const { return m_offered; }

private:
    QList<StayCharges::Stay> m_stays;
    QList<StayCharges::Item> m_items;
    QStringList m_onBill;
    QList<QComboBox *> m_roomItems;
    int m_offered = 0;
};
