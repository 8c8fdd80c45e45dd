#pragma once
#include "compliance/Invoice.h"
#include "compliance/InvoiceRegister.h"

#include <QDate>
#include <QString>
#include <QStringList>

class QTextStream;

// Issuing an invoice: numbered, checked (the exchange system's rules and the official schema),
// written into Fatture_Elettroniche and entered in the register. A refused attempt takes no
// number and writes nothing. A number once taken is never lost nor taken again: the register
// holds it "in corso" while the file is written and "emessa" after, and an attempt cut short
// (the program killed, the disk full) is settled by recover() at the next attempt or start.
//
// When the data lives on a server the number, the record and the file (a whole file of the
// server, "Fatture_Elettroniche/<name>") are written in one transaction, the record already
// issued: an attempt cut short leaves nothing, and there is nothing to settle but what a run on
// the folder left before its archives were loaded onto the server.
namespace Invoicing {

struct Outcome {
    enum class Kind { Issued, Refused, Failed } kind = Kind::Failed;
    QStringList reasons; // why the checks refused it, in plain Italian
    QString error;       // why it could not be read or written
    QStringList notices; // what the operator should know of an issued invoice (an address cut ...)
    Invoice::Document document;
    QString file; // the XML's name in Fatture_Elettroniche
};

// The invoice of guest card `card`'s bill, dated `date`. The way of payment is the card's, or
// that of the last invoice issued.
Outcome issue(qint64 card, const QDate &date, const QDate &today);
// A credit note (TD04) that cancels the invoice `number`, dated `date`.
Outcome creditNote(const QString &number, const QDate &date, const QDate &today);
// Numbers, checks, writes and registers a document built elsewhere.
Outcome issueDocument(Invoice::Document d, const QDate &today);

// Settles what an attempt cut short left in the register: a record "in corso" whose file is there
// as it was fingerprinted is marked issued; one whose file is missing or different is written
// again from its bill (or, for a credit note, from its invoice) with the same number, or, when
// that is refused, voided ("annullata") with the number kept. A file of the next number that the
// register does not know (left by an earlier version of the program) is entered in the register.
// An attempt still running on another workstation is left alone. Gives what the operator must
// hear, in Italian; nothing when there was nothing to settle.
QStringList recover();

// The standing invoices (issued or in corso, not cancelled) of card `card`'s bill.
QList<InvoiceRegister::Entry> invoicesOf(qint64 card);
// "la fattura n. 1/2026 del 04/03/2026" for the message that names an earlier invoice.
QString describe(const InvoiceRegister::Entry &e);
// The way of payment of the last invoice issued; "MP01" when there is none.
QString lastPayment();

// The steps of an issue, for the kill test: after the record "in corso" is appended, after the
// file is written, after the record is marked issued. On a server the first two come inside the
// issue's transaction and the last after it is committed.
enum class Step { Reserved, Written, Marked };
using StepHook = void (*)(Step);
void setStepHook(StepHook hook); // nullptr: none

// "--fattura SCHEDA [dd/mm/yyyy] [--ancora]": prints the file's name and exits 0; 1 with each
// reason when the checks refuse it (nothing written or numbered) or when the bill has already
// been invoiced and `--ancora` was not given; 2 for unreadable files, wrong arguments or a write
// that failed.
int runCommand(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace Invoicing
