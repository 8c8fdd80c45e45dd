/*
 * Reads a machine-readable zone, typed as one run of characters, into a Document, or gives back
 * one message for the operator naming the first thing wrong. parse strips blanks, uppercases and
 * refuses any character without a value, then picks the layout by length alone (90, 72 or 88) and
 * cuts the lines at fixed columns. Each check goes through checks, which compares checkDigit of a
 * field with its check character. The shared dates, sex and nationality pass through fillCommon,
 * the document number through readNumber and the names through readNames, and the Document is
 * given back only when every step succeeds.
 */
#include "checks/Mrz.h"

#include <QStringList>

namespace Mrz {

namespace {

// Value of a character in the weighted sum: digits 0–9, A–Z 10–35, the filler 0, anything else -1.
// parse uses the -1 to refuse the whole zone before any check digit is computed.
int charValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'Z')
        return c.unicode() - u'A' + 10;
    if (c == u'<')
        return 0;
    return -1;
}

// Every filler becomes a blank, then simplified drops blanks at both ends and joins runs into one,
// so "MARIA<LUISA<<<" gives "MARIA LUISA".
QString unfill(QStringView field)
{
    QString s = field.toString();
    s.replace(u'<', u' ');
    return s.simplified();
}

// The value of a check character: its digit, 0 for a filler.
int checkValue(QChar c)
{
    if (c == u'<')
        return 0;
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    // A letter in a check place gives -1, which never equals a checkDigit result inside parse,
    // because parse has already refused every character that would make checkDigit return -1.
    return -1;
}

bool checks(QStringView field, QChar check) { return checkDigit(field) == checkValue(check); }

// A birth date is first tried in 2000–2099 and moved back a century when that is no real date or
// lies after today: with today in 2024, "991231" gives 1999-12-31 and "050101" gives 2005-01-01.
// An expiry stays in 2000–2099. A non-digit, or a month or day out of range, gives nothing.
std::optional<QDate> readDate(QStringView yymmdd, bool birth, const QDate &today)
{
    for (QChar c : yymmdd)
        if (!c.isDigit())
            return std::nullopt;
    const int yy = yymmdd.left(2).toInt();
    const int mm = yymmdd.mid(2, 2).toInt();
    const int dd = yymmdd.mid(4, 2).toInt();
    QDate d(2000 + yy, mm, dd);
    if (birth && (!d.isValid() || d > today))
        d = QDate(1900 + yy, mm, dd);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// "ROSSI<<MARIA<LUISA<<<" : surname, then given names after the double filler.
void readNames(QStringView field, Document &doc)
{
    // Only the first double filler splits; later ones inside the given names just become blanks
    // through unfill. With none, the whole field is the surname and givenNames is left untouched.
    const int split = field.indexOf(u"<<");
    if (split < 0) {
        doc.surname = unfill(field);
        return;
    }
    doc.surname = unfill(field.left(split));
    doc.givenNames = unfill(field.mid(split + 2));
}

QString checkError(const QString &what)
{
    return QStringLiteral("Cifra di controllo errata: %1. Rileggere il documento o scrivere i dati a mano.").arg(what);
}

// The document number with its check: nine characters and their check digit or, for a longer
// number, a filler in the check's place and the rest in the optional data, its last character
// being the check digit of the whole number.
bool readNumber(QStringView nine, QChar check, QStringView optional, QString &number)
{
    // A check that is not a filler, or nine characters already ending in fillers, means the number
    // fits: it is checked as printed and given back without blanks. Otherwise it continues in the
    // optional data up to its first filler, whose last character is the check: nine "AB1234567"
    // and optional "89C3<<" give "AB123456789C", checked against "3".
    if (check != u'<' || nine.endsWith(u'<')) {
        number = unfill(nine).remove(u' ');
        return checks(nine, check);
    }
    const int end = optional.indexOf(u'<');
    const QStringView rest = end < 0 ? optional : optional.left(end);
    // Optional data that starts with a filler holds no continuation, so the number is refused.
    if (rest.isEmpty())
        return false;
    const QString whole = nine.toString() + rest.chopped(1).toString();
    number = whole;
    return checkDigit(whole) == checkValue(rest.back());
}

Result fail(const QString &error) { return Result{std::nullopt, error}; }

// The fields of the second line that TD2 and TD3 share, and TD1 holds on its second line at
// other places.
struct Common {
    QStringView birth, birthCheck, sex, expiry, expiryCheck, nationality;
};

// Both date checks are verified before either date is read, so a wrong check digit is reported
// ahead of an impossible date. Sex 'M' or 'F' is stored, '<' or 'X' leaves it null, and anything
// else is refused.
std::optional<QString> fillCommon(const Common &c, const QDate &today, Document &doc)
{
    if (!checks(c.birth, c.birthCheck.front()))
        return checkError(QStringLiteral("data di nascita"));
    if (!checks(c.expiry, c.expiryCheck.front()))
        return checkError(QStringLiteral("data di scadenza"));
    const auto birth = readDate(c.birth, true, today);
    if (!birth)
        return QStringLiteral("La data di nascita della zona a lettura ottica non è una data vera.");
    const auto expiry = readDate(c.expiry, false, today);
    if (!expiry)
        return QStringLiteral("La data di scadenza della zona a lettura ottica non è una data vera.");
    doc.birth = *birth;
    doc.expiry = *expiry;
    const QChar s = c.sex.front();
    if (s == u'M' || s == u'F')
        doc.sex = s;
    else if (s != u'<' && s != u'X')
        return QStringLiteral("Il sesso della zona a lettura ottica non è M, F o \"<\".");
    doc.nationality = unfill(c.nationality);
    return std::nullopt;
}

} // namespace

// The weights 7, 3, 1 repeat from the first character: "AB2" sums 10·7 + 11·3 + 2·1 = 105, giving
// 5. An empty field sums to 0.
int checkDigit(QStringView field)
{
    static constexpr int weights[] = {7, 3, 1};
    int sum = 0;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const int v = charValue(field[i]);
        if (v < 0)
            return -1;
        sum += v * weights[i % 3];
    }
    return sum % 10;
}

Result parse(const QString &text, const QDate &today)
{
    // Blanks and line breaks anywhere are dropped and letters uppercased, so lines typed with
    // separators or in lower case still measure 90, 72 or 88.
    QString z;
    for (QChar c : text)
        if (!c.isSpace())
            z += c.toUpper();
    for (QChar c : z)
        if (charValue(c) < 0)
            return fail(QStringLiteral("La zona a lettura ottica contiene caratteri non ammessi: solo lettere, "
                                       "cifre e \"<\"."));
    Document doc;
    if (z.size() == 90) {
        doc.format = Format::TD1;
        // TD1: the first line holds code, issuer, number at 5 with its check at 14 and optional
        // data from 15; the second holds birth, sex, expiry, nationality and the composite check
        // at 29; the third the names.
        const QStringView l1 = QStringView(z).mid(0, 30), l2 = QStringView(z).mid(30, 30),
                          l3 = QStringView(z).mid(60, 30);
        doc.documentCode = unfill(l1.left(2)).remove(u' ');
        doc.issuer = unfill(l1.mid(2, 3));
        if (!readNumber(l1.mid(5, 9), l1[14], l1.mid(15, 15), doc.number))
            return fail(checkError(QStringLiteral("numero del documento")));
        if (auto e = fillCommon({l2.mid(0, 6), l2.mid(6, 1), l2.mid(7, 1), l2.mid(8, 6), l2.mid(14, 1), l2.mid(15, 3)},
                                today, doc))
            return fail(*e);
        // The composite runs over the first line from the number on, birth and expiry each with
        // its check, and the second line's optional data up to the composite check.
        const QString composite =
            l1.mid(5, 25).toString() + l2.mid(0, 7).toString() + l2.mid(8, 7).toString() + l2.mid(18, 11).toString();
        if (!checks(composite, l2[29]))
            return fail(checkError(QStringLiteral("controllo complessivo")));
        readNames(l3, doc);
    } else if (z.size() == 72 || z.size() == 88) {
        const bool td3 = z.size() == 88;
        const int width = td3 ? 44 : 36;
        doc.format = td3 ? Format::TD3 : Format::TD2;
        const QStringView l1 = QStringView(z).left(width), l2 = QStringView(z).mid(width);
        doc.documentCode = unfill(l1.left(2)).remove(u' ');
        doc.issuer = unfill(l1.mid(2, 3));
        readNames(l1.mid(5), doc);
        // The optional data ends at column 35 for TD2 (seven characters) and at 42 for TD3
        // (fourteen), where column 42 holds the personal number's check and 43 the composite
        // check.
        const int optionalEnd = width - 1 - (td3 ? 1 : 0);
        if (!readNumber(l2.mid(0, 9), l2[9], l2.mid(28, optionalEnd - 28), doc.number))
            return fail(checkError(QStringLiteral("numero del documento")));
        if (auto e = fillCommon(
                {l2.mid(13, 6), l2.mid(19, 1), l2.mid(20, 1), l2.mid(21, 6), l2.mid(27, 1), l2.mid(10, 3)}, today, doc))
            return fail(*e);
        if (td3 && !(checks(l2.mid(28, 14), l2[42])))
            return fail(checkError(QStringLiteral("numero personale")));
        const QString composite =
            l2.mid(0, 10).toString() + l2.mid(13, 7).toString() + l2.mid(21, width - 1 - 21).toString();
        if (!checks(composite, l2[width - 1]))
            return fail(checkError(QStringLiteral("controllo complessivo")));
    } else {
        return fail(QStringLiteral("La zona a lettura ottica non ha la forma di un documento: tre righe di 30 "
                                   "caratteri (carta d'identità), due di 36 o due di 44 (passaporto)."));
    }
    // A name field that starts with a double filler, or holds only fillers, leaves the surname
    // empty and the zone is refused.
    if (doc.surname.isEmpty())
        return fail(QStringLiteral("La zona a lettura ottica non porta il cognome."));
    return Result{doc, QString()};
}

} // namespace Mrz
