#pragma once
#include "compliance/Invoice.h"

#include <QDate>
#include <QString>
#include <QStringList>

class QTextStream;

// Issuing an invoice: numbered, checked (the exchange system's rules and the official schema),
// written into Fatture_Elettroniche and entered in the register, all or nothing: a refused or
// failed attempt takes no number and writes nothing.
namespace Invoicing {

struct Outcome {
    enum class Kind { Issued, Refused, Failed } kind = Kind::Failed;
    QStringList reasons; // why the checks refused it, in plain Italian
    QString error;       // why it could not be read or written
    Invoice::Document document;
    QString file; // the XML's name in Fatture_Elettroniche
};

// The invoice of guest card `card`'s bill, dated `date`.
Outcome issue(qint64 card, const QDate &date, const QDate &today);
// A credit note (TD04) that cancels the invoice `number`, dated `date`.
Outcome creditNote(const QString &number, const QDate &date, const QDate &today);
// Numbers, checks, writes and registers a document built elsewhere.
Outcome issueDocument(Invoice::Document d, const QDate &today);

// "--fattura SCHEDA [dd/mm/yyyy]": prints the file's name and exits 0; 1 with each reason when the
// checks refuse it (nothing written or numbered); 2 for unreadable files, wrong arguments or a
// write that failed.
int runCommand(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace Invoicing
