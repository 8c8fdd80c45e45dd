#pragma once
#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

// The machine-readable zone of a travel document (ICAO Doc 9303): identity cards with three
// lines of 30 characters (TD1, the Italian CIE among them), cards with two lines of 36 (TD2) and
// passports with two lines of 44 (TD3). A desk reader that acts as a keyboard types the lines
// one after the other; blanks and line breaks between them do not count.
namespace Mrz {

enum class Format { TD1, TD2, TD3 };

struct Document {
    Format format = Format::TD3;
    QString documentCode; // "P", "PD", "I", "ID", "C", "CI" ... fillers removed
    QString issuer;       // ISO 3166 alpha-3 of the issuing state ("D" for Germany as printed)
    QString number;       // fillers removed, the long numbers' continuation joined
    QString surname;      // the primary identifier, parts separated by one blank
    QString givenNames;   // the secondary identifier, parts separated by one blank
    QChar sex;            // 'M', 'F', or null when the document leaves it unspecified
    QDate birth;
    QDate expiry;
    QString nationality; // ISO 3166 alpha-3 ("D" for Germany as printed)
};

struct Result {
    std::optional<Document> document; // nothing when anything is wrong
    QString error;                    // what was wrong, for the operator
};

// The check digit of a field: weights 7, 3, 1 over the values of its characters ("0".."9" are
// themselves, "A".."Z" 10..35, the filler "<" 0); -1 for a character outside those.
int checkDigit(QStringView field);

// Reads a zone. Every check digit is verified (each field's and the composite one); a wrong one
// names the field and nothing is given back. A two-digit birth year falls in the century that
// does not put the birth after `today`; an expiry year is taken in this century.
Result parse(const QString &text, const QDate &today);

} // namespace Mrz
