#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The VAT of the bill's lines and of the price list's items: a rate or, for what is outside VAT,
// the nature code the electronic invoice takes. A blank VAT is the structure's default rate.
//
// The price list's file keeps its bytes as other tools know them, so an item's VAT lives beside
// it in Prodotti_e_Servizi_Iva.ini: one section [Iva], the key the item's name as the list stores
// it, the value its code. An item without a line there takes the default.
namespace BillVat {

// "22", "10", "5", "4", "N1", "N2.1", ... "N7", in the order the drop-downs offer them.
QStringList codes();
// What a blank VAT means: the rate the drop-downs show for it.
QString defaultCode();

// Prodotti_e_Servizi_Iva.ini in the program's folder.
QString path();
using Items = QHash<QString, QString>; // item's name as stored -> code
// The name as the price list stores it: trimmed, letters outside its code page made Latin.
QString key(const QString &name);
// A name the INI form cannot hold as a key ("=" inside, or a comment's or section's sign first).
bool keyable(const QString &name);
// Missing file: no VAT for any item; nothing when the file exists but cannot be read.
std::optional<Items> load(const QString &file);
// The items of `names` (in that order) that have a VAT, under [Iva].
QByteArray encode(const QStringList &names, const Items &vat);
// Written whole or not at all, under the file's lock and from the file as it is then: what
// else it holds (other sections, comments) stays; false when it could not be.
bool save(const QString &file, const QStringList &names, const Items &vat);

} // namespace BillVat
