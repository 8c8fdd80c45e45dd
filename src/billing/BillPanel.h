#pragma once
#include <QObject>
#include <QVector>

class AmountField;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class VatCombo;
struct BillItem;
namespace ScreenKit {
class Hints;
}

// The guest bill on the guest card: 30 lines of date, description, amount and VAT, the deposit,
// the total. Its fields are saved and loaded with the card; the panel itself writes no file.
class BillPanel : public QObject {
    Q_OBJECT
public:
    // Builds the two panels as children of `card` (laid over it, hidden).
    BillPanel(QWidget *card, ScreenKit::Hints *hints);

    QFrame *panConto, *panCalcola;
    QLabel *txtCliente, *txtTotale;
    // Beside the total: the deposit and what is still to pay.
    QLabel *txtDaSaldare;
    QVector<QLineEdit *> txtData, txtDesc, txtPrezzo; // index 0 is line 01
    // Each line as a quantity times a unit price (blank: the amount alone, quantity 1); the
    // amount follows them. Kept in the card's companion record, like the nights of a stay's line
    // (hidden: its period on the invoice).
    QVector<QLineEdit *> txtQta, txtUnitario, txtNotti;
    QVector<QToolButton *> impVoce;
    // The VAT of each line, beside its amount: kept in the card's companion record.
    QVector<VatCombo *> cmbIva;
    QLineEdit *txtAcconto;
    QPushButton *btnCalcola, *btnCancellaConto, *cmdImposta, *cmdBollo, *cmdSoggiorno, *cmdSaldato;
    // The day the bill was paid in full, yyyyMMdd (kept in the companion record, shown beside the
    // button).
    QLineEdit *txtSaldato;
    QLabel *lblSaldato;
    QToolButton *btnChiudiConto, *cmdStampaConto, *cmdExpConto;

    bool isOpen() const;
    // Opens with the title of the guest on the card, computes the total, focus to line 01.
    void open(const QString &firstName, const QString &surname);
    void close();
    void setTitle(const QString &firstName, const QString &surname);
    // Every line, the deposit; hides both panels.
    void reset();
    void computeTotal();
    // Whether every line amount and the deposit is an amount (or blank).
    bool amountsReadable() const;
    // Leaves every amount field as the operator would, as a save does before it stores: false,
    // after the warning naming it and with the focus on it, at the first that is not an amount.
    bool finishAmounts();
    // Places the panels over the lower part of the card.
    void place();
    // The panel's Enter chain, for the card to install.
    QList<QWidget *> enterChain() const;

    // Empties every line and the deposit after the operator confirms.
    void btnCancellaContoClick();
    // Opens the price list import for line n (1..30).
    void impVoceClick(int n);
    // The first line with no date, description or amount (1..30); 0 when every line holds something.
    int firstEmptyLine() const;
    // An imported price list item into line n (1..30), with the item's VAT; dated like the nearest
    // dated line above it, the item's own date (the day of the import) on a bill with none.
    void placeItem(int n, const BillItem &item);
    // A line of the stay: quantity times unit price, its nights from `date`; false when the bill
    // has no free line.
    bool addLine(const QString &date, const QString &description, int quantity, const QString &unitPrice,
                 const QString &vat, int nights = 0);
    // The amount of line n from its quantity and unit price (nothing when either is unreadable).
    void computeLine(int n);

    void cmdStampaContoClick();
    void cmdExpContoClick();

signals:
    // The card's focus goes back to the surname when the panel closes.
    void closed();
    // "Imposta di soggiorno": the card, which knows its stays, adds their tax as a line.
    void taxLineAsked();
    // "Saldato": the card records the bill paid in full, with its way of payment.
    void paidAsked();
    // "Addebita soggiorno": the card, which knows its stays, adds their nights and services.
    void stayLinesAsked();
    // "Bollo": the card adds the 2,00 euro stamp duty a flat-rate structure charges on its invoice.
    void stampLineAsked();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *m_card;
    // The line amounts, then the deposit.
    QVector<AmountField *> m_amounts;
    // Every line with its VAT, quantity, unit price and nights, and the deposit.
    void clearLines();
    bool m_computing = false;
};
