#pragma once
#include <QByteArray>
#include <QStringList>

// The official schema of the electronic invoice (FatturaPA 1.2.2), shipped inside the program
// with the XML-signature schema it imports, so checking an invoice never needs the network.
namespace InvoiceSchema {

// What the schema finds wrong in the document, one line each ("riga 12: ..."); empty when it is
// valid. A schema that cannot be loaded is reported as such.
QStringList validate(const QByteArray &xml);
// One of validate()'s lines told as the operator can act on it: the field of the invoice and what
// to do, never the validator's own words.
QString explain(const QString &problem);

} // namespace InvoiceSchema
