#pragma once
#include "compliance/InvoiceRegister.h"
#include "platform/Screen.h"

#include <QDate>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace Invoice {
struct Document;
}

// "Fatture elettroniche": the register of the invoices issued, searched by number, buyer or
// card; a credit note that cancels the invoice selected; its courtesy copy printed; the folder
// of the files opened.
class TfrmFatture : public TDialog {
    Q_OBJECT
public:
    TfrmFatture(QWidget *parent, const QDate &today);

    QLineEdit *txtTrova;
    QTableWidget *grdFatture;
    QLabel *lblTotale, *panInfo;
    QPushButton *btnNotaCredito, *btnCortesia, *btnCartella, *btnGuida, *btnChiudi;

    void refresh();
    void btnNotaCreditoClick();
    void btnCortesiaClick();
    void btnCartellaClick();
    // The register's entries shown, after the search.
    const QList<InvoiceRegister::Entry> &shown() const { return m_shown; }

private:
    void applySearch();
    const InvoiceRegister::Entry *selected() const;
    QDate m_today;
    QList<InvoiceRegister::Entry> m_all, m_shown;
};

// The courtesy copy of an invoice as the report engine prints it: the structure's header, the
// buyer, the lines with their rates, the summary per rate, the total, and the notice that the
// document that counts is the XML file sent to the exchange system.
namespace CourtesyCopy {
QString title(const Invoice::Document &d);
QStringList lines(const Invoice::Document &d);
// Prints through the print dialog; false when it failed or was cancelled.
bool print(const Invoice::Document &d, QWidget *parent);
} // namespace CourtesyCopy
