#pragma once
#include "base/Amount.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct TCliente;
struct TClienteExtra;
namespace Structure {
struct Data;
}

// The electronic invoice (FatturaPA, FPR12) of a guest's bill, as the national exchange system
// takes it: the model, the amounts per VAT rate, the texts the schema allows, the XML and the
// checks a schema cannot make.
namespace Invoice {

// The VAT of a line: a rate, or at 0 % the nature of the exemption.
struct Vat {
    int rate = 10;  // percent: 22, 10, 5, 4 or 0
    QString nature; // "N1" ... only with rate 0
    // "22", "10", "5", "4", or a nature code ("N1", "N2.2", ...); nothing for anything else.
    static std::optional<Vat> parse(const QString &code);
    QString code() const { return nature.isEmpty() ? QString::number(rate) : nature; }
    bool operator==(const Vat &) const = default;
};
// The rates and natures the bill offers, in the order of its drop-down.
QStringList vatCodes();
// The law behind a nature, written in the summary ("Escluse ex art. 15 DPR 633/72" for N1).
QString natureReference(const QString &nature);

struct Party {
    QString denominazione, nome, cognome; // a company has a name, a person a first name and surname
    QString idPaese, idCodice;            // VAT number and its country
    QString codiceFiscale;
    QString indirizzo, numeroCivico, cap, comune, provincia, nazione;
    QString regimeFiscale; // the seller's
};

struct Line {
    int number = 0;
    QString description;
    QDate from, to;          // the stay's nights, for a lodging line
    Amount::Units gross = 0; // as the bill writes it, VAT included
    Vat vat;
    Amount::Units taxable = 0; // the line's price without VAT
    bool readable = true;      // false: the bill's amount is not one
    QString vatCode;           // the VAT code as the bill stores it
    bool vatKnown = true;      // false: a code the list of VAT codes does not hold
    int quantity = 1;          // the bill line's quantity; its amount is the total of them
};

struct Summary {
    Vat vat;
    Amount::Units gross = 0, taxable = 0, tax = 0, rounding = 0;
};

struct Document {
    QString type = QStringLiteral("TD01"); // TD04: credit note
    QString number;                        // "12/2026"
    QDate date;
    QString progressive; // of the file name and the transmission, five characters
    qint64 card = 0;     // the guest card of the bill
    Party seller, buyer;
    QString recipientCode, pec;
    QList<Line> lines;
    QList<Summary> summaries;
    Amount::Units total = 0, deposit = 0;
    QString refersTo; // a credit note's invoice number
    QDate refersToDate;
    QString payment = QStringLiteral("MP01"); // ModalitaPagamento
    bool stamp = false;                       // the virtual stamp duty of a flat-rate structure
    QStringList notices;                      // what was adapted to go out (an address cut, a recipient code assumed)
    bool companyBuyer = false;                // the buyer is a company: its office, not the guest's home
};

// The ways of payment the invoice offers: code and Italian name, in the drop-downs' order.
struct PaymentWay {
    const char *code, *name;
};
QList<PaymentWay> paymentWays();
QString paymentName(const QString &code); // "Carta di pagamento"; empty for an unknown code

// Flat-rate structures (RegimeFiscale RF19) charge no VAT; above this, in amounts outside VAT,
// their invoice carries the 2,00 euro stamp duty.
constexpr Amount::Units StampThreshold = 774700; // 77,47 euro
bool stampDue(const Document &d);

// The lines of the bill (a line with no amount is left out), the seller from the structure's
// data, the buyer from the card and its companion; `defaultVat` for lines without their own.
// A line of the stay (its nights kept with the card) has its first and last night as its
// period; otherwise a line whose description holds two dates dd/mm/yyyy has them, the earlier
// first. A company (a name for the invoice) is the buyer with its own tax code and office, never
// the guest's personal ones. A foreign buyer's postcode is written "00000"; an address longer than the 60
// characters the exchange system takes gives its house number to NumeroCivico and is then
// shortened at a word, with a notice naming what was left out. A foreign private buyer without
// an Italian tax code is identified by the country and the number of the identity document.
Document fromBill(const TCliente &card, const TClienteExtra &extra, const Structure::Data &structure, qint64 cardNumber,
                  const QDate &date, const QString &defaultVat = QStringLiteral("10"));

// The amounts per rate and nature. Bill amounts include VAT, so for each rate r with the bill's
// lines adding up to G: ImponibileImporto = G x 100 / (100 + r) rounded half up to the cent,
// Imposta = G - ImponibileImporto (the invoice's total is the bill's to the cent, and Imposta
// differs from ImponibileImporto x r / 100 by well under the exchange system's cent of tolerance).
// Each line's PrezzoTotale is its own amount so reduced; what the lines miss of ImponibileImporto
// by rounding goes into Arrotondamento. A nature line's amount is all taxable, with no tax.
void computeSummaries(Document &d);

// Texts restricted to what the schema allows (Basic Latin and Latin-1): letters outside it take
// their Latin letters (Translit: Ł -> L), "€" becomes "EUR", dashes "-", curly quotes straight
// ones, "…" "...", "•" "-", "™" "TM", "‰" "per mille", Š Ž Œ Ÿ š ž œ their plain letters; control
// characters become blanks; anything else left becomes "?".
QString schemaText(const QString &text);

// The XML, UTF-8, indented by two blanks.
QByteArray xml(const Document &d);
// A document as this program wrote it, read back (for a credit note that cancels it): its parties,
// lines and summaries as they stand in the file.
std::optional<Document> fromXml(const QByteArray &xml);
// "IT" + the seller's VAT number + "_" + the progressive + ".xml".
QString fileName(const Document &d);
// The progressive of the n-th invoice ever issued: five characters, digits up to 99999, then
// letters and digits, never repeated.
QString progressiveOf(qint64 n);

// The exchange system's own checks, which the schema cannot make, each naming the field and the
// rule in plain Italian; empty when the document passes. `lastDate`: the last invoice's date.
// The arithmetic is the exchange system's, with its tolerances.
QStringList check(const Document &d, const QDate &today, const QDate &lastDate);

// "dd/mm/yyyy" as yyyy-mm-dd and amounts with a dot and two decimals, as the schema writes them.
QString schemaDate(const QDate &d);
QString schemaAmount(Amount::Units v);
// A line's unit price without VAT: its taxable amount over its quantity, with up to eight
// decimals (at least two), so that quantity times unit price gives the line's total.
QString unitPrice(Amount::Units taxable, int quantity);

} // namespace Invoice
