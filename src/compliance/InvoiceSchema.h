#pragma once
#include <QByteArray>
#include <QStringList>

// The official schema of the electronic invoice (FatturaPA 1.2.2), shipped inside the program
// with the XML-signature schema it imports, so checking an invoice never needs the network.
namespace InvoiceSchema {

// What the schema finds wrong in the document, one line each ("riga 12: ..."); empty when it is
// valid. A schema that cannot be loaded is reported as such.
QStringList validate(const QByteArray &xml);

} // namespace InvoiceSchema
