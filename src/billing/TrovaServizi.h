#pragma once
#include "platform/Screen.h"

#include <QHash>

#include <optional>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// What an imported price list item puts into a bill line: today's date, name, price and VAT.
struct BillItem {
    QString date;
    QString description;
    QString amount;
    QString vat; // the item's VAT; blank: the default
};

// Import of a price list item into one bill line of the guest card. The caller writes
// "clienti_01" ... "clienti_30" into lblMemory; the item last clicked is what is imported,
// handed back to the caller with the line the marker names, for the caller to place.
class TfrmTrovaServizi : public TDialog {
    Q_OBJECT
public:
    explicit TfrmTrovaServizi(QWidget *parent = nullptr);

    QListWidget *lstRecords;
    QPushButton *btnImporta, *btnChiudi;
    // Hidden: the clicked item's name and price.
    QLineEdit *txtNome, *txtPrezzoUni;
    QLabel *icoMano;

    // What row `row` shows at the list's present width: the whole line, or the name cut short
    // so that the price stays in view.
    QString shownText(int row) const;

    struct Imported {
        int line; // 1..30
        BillItem item;
    };
    // What Importa handed back; nothing when the dialog closed without an import or the marker
    // names no bill line.
    std::optional<Imported> imported() const { return m_imported; }

    void lstRecordsClick(QListWidgetItem *item);
    void btnImportaClick();

protected:
    void showEvent(QShowEvent *e) override;

public slots:
    void done(int r) override;

private:
    void takeItem(const QString &line);
    bool m_clicked = false;
    std::optional<Imported> m_imported;
    QHash<QString, QString> m_vat; // the items' VAT, read with the list
    bool m_vatUnreadable = false;
};
