/*
 * Reads, checks and writes the lodging's description kept in an INI document. fromIni turns the
 * [Struttura], [Camere] and [Chiusure] sections into a Data value, and toIni writes one back into
 * a document that keeps its other keys; load and save wrap them around the file. The kKeys table
 * drives both directions for the identity fields, so reading and writing stay in step. problems
 * and the CIN functions turn a Data into Italian messages for the screen, while headerLines,
 * billHeader and currentCin serve bills and read the file afresh at each call.
 */
#include "structure/Struttura.h"

#include "base/Dates.h"
#include "base/IniDocument.h"
#include "base/ProgramFolder.h"
#include "base/SettingsFile.h"
#include "base/Text.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace Structure {

namespace {

const QString kSection = QStringLiteral("Struttura");
const QString kRooms = QStringLiteral("Camere");
const QString kClosures = QStringLiteral("Chiusure");

// The identity's keys and the members they fill, in the file's order.
struct Key {
    // key is the name in the file; member points at the Data field it fills, so the loops read and
    // write every field without naming it.
    const char *key;
    QString Data::*member;
    // Written only when it has a value or the file already has the key: a structure that does
    // not send through the web service keeps the file it always had.
    bool optional = false;
};
// Written in this order, so a new file lists the keys as here; a Data field with no row here never
// reaches the file. Only the last five rows are optional.
constexpr Key kKeys[] = {
    {"Denominazione", &Data::denominazione},
    {"Indirizzo", &Data::indirizzo},
    {"CAP", &Data::cap},
    {"CodComune", &Data::codComune},
    {"Comune", &Data::comune},
    {"Provincia", &Data::provincia},
    {"PartitaIva", &Data::partitaIva},
    {"CodiceFiscale", &Data::codiceFiscale},
    {"RegimeFiscale", &Data::regimeFiscale},
    {"Tipo", &Data::tipo},
    {"Classificazione", &Data::classificazione},
    {"TipoAccount", &Data::tipoAccount},
    {"CodiceIstat", &Data::codiceIstat},
    {"UtenteAlloggiati", &Data::utenteAlloggiati, true},
    {"WsKeyAlloggiati", &Data::wsKeyAlloggiati, true},
    {"ServizioAlloggiati", &Data::servizioAlloggiati, true},
    {"AttesaAlloggiati", &Data::attesaAlloggiati, true},
    {"CIN", &Data::cin, true},
};

// True only when s has exactly n characters and each is an ASCII digit: with n = 6, "12345" fails
// on its length and "12a456" on its third character.
bool allDigits(QStringView s, int n)
{
    if (s.size() != n)
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

// Names are compared trimmed and A-Z folded, so " 101 " finds "101"; when a name is repeated the
// first room wins, and problems reports the repeat.
const Room *Data::room(QStringView camera) const
{
    const QString key = Text::foldAZ(Text::trimmed(camera));
    for (const Room &r : rooms)
        if (Text::foldAZ(Text::trimmed(r.name)) == key)
            return &r;
    return nullptr;
}

int Data::beds() const
{
    int n = 0;
    for (const Room &r : rooms)
        n += r.beds;
    return n;
}

// Both ends are included: a closure from day 1 to day 3 leaves day 3 closed and day 4 open. A
// closure with an invalid date is skipped, and one whose end precedes its start matches no day.
bool Data::openOn(const QDate &day) const
{
    for (const Closure &c : closures)
        if (c.from.isValid() && c.to.isValid() && day >= c.from && day <= c.to)
            return false;
    return true;
}

QString fileName() { return QStringLiteral("Struttura.ini"); }

QString path() { return ProgramFolder::file(fileName()); }

Data fromIni(const IniDocument &ini)
{
    Data d;
    for (const Key &k : kKeys)
        d.*k.member = ini.value(kSection, QString::fromLatin1(k.key));
    // Each line is name;beds;apartment;item, and parts.value gives an empty string for a missing
    // part, so "101;2" yields a blank apartment and item. Beds that are not a number become 0
    // through toInt, and a line with a blank name is dropped.
    for (const QString &v : ini.numbered(kRooms)) {
        const QStringList parts = v.split(u';');
        Room r;
        r.name = Text::trimmed(parts.value(0));
        r.beds = Text::trimmed(parts.value(1)).toInt();
        r.apartment = Text::trimmed(parts.value(2));
        // An item's name may hold a ";" of its own: the rest of the line is the item.
        r.item = Text::trimmed(parts.mid(3).join(u';'));
        if (!r.name.isEmpty())
            d.rooms.append(r);
    }
    // A closure is kept only when both dates parse; a line with one bad date is dropped whole.
    for (const QString &v : ini.numbered(kClosures)) {
        const QStringList parts = v.split(u';');
        const QDate from = Dates::parse(Text::trimmed(parts.value(0))).value_or(QDate());
        const QDate to = Dates::parse(Text::trimmed(parts.value(1))).value_or(QDate());
        if (from.isValid() && to.isValid())
            d.closures.append({from, to});
    }
    return d;
}

void toIni(const Data &d, IniDocument &ini)
{
    // Required keys are always written. An optional key is written when it has a value or the file
    // already has it, so clearing it writes it blank rather than leaving the old value behind.
    for (const Key &k : kKeys)
        if (!k.optional || !(d.*k.member).isEmpty() || !ini.value(kSection, QString::fromLatin1(k.key)).isNull())
            ini.setValue(kSection, QLatin1String(k.key), d.*k.member);
    // The lists are written whole; a line that stays as it was keeps its bytes and its comments.
    QStringList rooms;
    for (const Room &r : d.rooms) {
        // Room "101" with 2 beds and no apartment or item gives "101;2;"; fromIni reads that back
        // to the same Room, because the missing item comes out empty.
        QString line = QStringLiteral("%1;%2;%3").arg(r.name).arg(r.beds).arg(r.apartment);
        if (!r.item.isEmpty())
            line += u';' + r.item;
        rooms.append(line);
    }
    ini.setNumbered(kRooms, rooms);
    QStringList closures;
    for (const Closure &c : d.closures)
        closures.append(Dates::format(c.from) + u';' + Dates::format(c.to));
    ini.setNumbered(kClosures, closures);
}

std::optional<Data> load(const QString &path)
{
    // An unreadable file gives nothing, so callers can tell it from an empty structure.
    const std::optional<QByteArray> bytes = SettingsFile::read(path);
    if (!bytes)
        return std::nullopt;
    return fromIni(IniDocument::parse(*bytes));
}

bool save(const QString &path, const Data &data)
{
    // rewrite hands the file's current document to toIni, which changes only the known keys and
    // lists before the result is written.
    return IniDocument::rewrite(path, [&](IniDocument &ini) { toIni(data, ini); });
}

// The code is what Data stores, and the label is only shown. Each list is a function-local static,
// so the returned span stays valid for the program's life.
std::span<const Choice> regimes()
{
    static const Choice list[] = {
        {"RF01", "Ordinario"},
        {"RF02", "Contribuenti minimi (art. 1, c. 96-117, L. 244/2007)"},
        {"RF04", "Agricoltura e attività connesse e pesca (artt. 34 e 34-bis, DPR 633/1972)"},
        {"RF05", "Vendita sali e tabacchi (art. 74, c. 1, DPR 633/1972)"},
        {"RF06", "Commercio dei fiammiferi (art. 74, c. 1, DPR 633/1972)"},
        {"RF07", "Editoria (art. 74, c. 1, DPR 633/1972)"},
        {"RF08", "Gestione di servizi di telefonia pubblica (art. 74, c. 1, DPR 633/1972)"},
        {"RF09", "Rivendita di documenti di trasporto pubblico e di sosta (art. 74, c. 1, DPR 633/1972)"},
        {"RF10", "Intrattenimenti, giochi e altre attività (art. 74, c. 6, DPR 633/1972)"},
        {"RF11", "Agenzie di viaggi e turismo (art. 74-ter, DPR 633/1972)"},
        {"RF12", "Agriturismo (art. 5, c. 2, L. 413/1991)"},
        {"RF13", "Vendite a domicilio (art. 25-bis, c. 6, DPR 600/1973)"},
        {"RF14", "Rivendita di beni usati, oggetti d'arte, d'antiquariato o da collezione (art. 36, DL 41/1995)"},
        {"RF15",
         "Agenzie di vendite all'asta di oggetti d'arte, antiquariato o da collezione (art. 40-bis, DL 41/1995)"},
        {"RF16", "IVA per cassa P.A. (art. 6, c. 5, DPR 633/1972)"},
        {"RF17", "IVA per cassa (art. 32-bis, DL 83/2012)"},
        {"RF18", "Altro"},
        {"RF19", "Forfettario (art. 1, c. 54-89, L. 190/2014)"},
    };
    return list;
}

std::span<const Choice> kinds()
{
    static const Choice list[] = {
        {"albergo", "Albergo"},
        {"rta", "Residenza turistico-alberghiera"},
        {"affittacamere", "Affittacamere"},
        {"bedandbreakfast", "Bed and breakfast"},
        {"casavacanze", "Casa vacanze"},
        {"campeggio", "Campeggio"},
        {"villaggio", "Villaggio turistico"},
        {"agriturismo", "Agriturismo"},
        {"ostello", "Ostello"},
        {"locazione", "Locazione turistica"},
    };
    return list;
}

std::span<const Choice> accounts()
{
    static const Choice list[] = {
        {"struttura", "Struttura ricettiva"},
        {"appartamenti", "Gestione appartamenti"},
    };
    return list;
}

// Collects every problem rather than stopping at the first, in this order: municipality code, CIN,
// each room, each closure. A blank municipality code or CIN is not a problem.
QStringList problems(const Data &d)
{
    QStringList out;
    if (!d.codComune.isEmpty() && !allDigits(d.codComune, 9))
        out << QStringLiteral("Il codice del comune deve essere di nove cifre.");
    if (const QString why = cinProblem(d.cin); !why.isEmpty())
        out << why;
    // Uses the same key Data::room compares, so names room() cannot tell apart are reported, once
    // for each repeat after the first.
    QSet<QString> seen;
    for (const Room &r : d.rooms) {
        const QString key = Text::foldAZ(Text::trimmed(r.name));
        if (seen.contains(key))
            out << QStringLiteral("La camera \"%1\" compare due volte nell'elenco.").arg(r.name);
        seen.insert(key);
        if (r.name.contains(u';'))
            out << QStringLiteral("Il nome della camera \"%1\" non può contenere il punto e virgola.").arg(r.name);
        if (r.beds < 0)
            out << QStringLiteral("I posti letto della camera \"%1\" non possono essere negativi.").arg(r.name);
        // Only an apartment account needs each room to carry exactly six digits; other accounts
        // may leave them blank.
        if (d.apartments() && !allDigits(r.apartment, 6))
            out << QStringLiteral("L'identificativo dell'appartamento \"%1\" deve essere di sei cifre.").arg(r.name);
    }
    for (const Closure &c : d.closures)
        if (c.to < c.from)
            out << QStringLiteral("Il periodo di chiusura dal %1 al %2 finisce prima di cominciare.")
                       .arg(Dates::format(c.from), Dates::format(c.to));
    return out;
}

QString cinReason(const QString &cin)
{
    // Checks run from coarse to fine and the first failing one is reported: for "IT12345" the
    // length test answers "ha 7 caratteri invece di 18" before the digits are looked at. The
    // pattern needs upper case, so a lowercase "it" on 18 characters is reported as not starting
    // with IT.
    const QString c = Text::trimmed(cin);
    static const QRegularExpression shape(QStringLiteral("^IT[0-9]{6}[A-Z][A-Z0-9]{9}$"));
    if (c.isEmpty() || shape.match(c).hasMatch())
        return QString();
    if (c.size() != 18)
        return QStringLiteral("ha %1 caratteri invece di 18").arg(c.size());
    if (!c.startsWith(QLatin1String("IT")))
        return QStringLiteral("non comincia con IT");
    if (!allDigits(QStringView(c).mid(2, 6), 6))
        return QStringLiteral("dopo IT non ha le sei cifre del codice ISTAT del comune");
    if (!(c.at(8) >= u'A' && c.at(8) <= u'Z'))
        return QStringLiteral("dopo il codice del comune non ha la lettera del tipo di struttura");
    // Reached when length, prefix, digits and letter are right, so the fault lies in the last nine
    // characters.
    return QStringLiteral("contiene caratteri che non sono lettere maiuscole o cifre");
}

QString cinProblem(const QString &cin)
{
    const QString why = cinReason(cin);
    if (why.isEmpty())
        return QString();
    return QStringLiteral("Il CIN \"%1\" non è corretto: %2 (il formato è IT, le sei cifre ISTAT del comune, il tipo "
                          "di struttura e un codice: 18 lettere e cifre in tutto).")
        .arg(Text::trimmed(cin), why);
}

QString cinLine(const Data &d)
{
    const QString c = Text::trimmed(d.cin);
    return c.isEmpty() ? QString() : QStringLiteral("CIN ") + c;
}

QString currentCin()
{
    const auto d = load(path());
    return d ? Text::trimmed(d->cin) : QString();
}

QStringList headerLines(const Data &d)
{
    QStringList out;
    // The parts are joined by spaces and the ends trimmed, so a missing CAP gives "Roma (RM)" with
    // no leading space; the province is bracketed only when present.
    const QString place = Text::trimmed(
        QStringLiteral("%1 %2 %3")
            .arg(d.cap, d.comune, d.provincia.isEmpty() ? QString() : QStringLiteral("(%1)").arg(d.provincia)));
    // Lines keep this order and blank ones are dropped, so an empty Data gives an empty list.
    for (const QString &l : {d.denominazione, d.indirizzo, place,
                             d.partitaIva.isEmpty() ? QString() : QStringLiteral("P.IVA ") + d.partitaIva, cinLine(d)})
        if (!Text::isBlank(l))
            out << Text::trimmed(l);
    return out;
}

QStringList billHeader()
{
    // The file is read at every call, so a bill printed after a save carries the new header.
    const auto d = load(path());
    return d ? headerLines(*d) : QStringList();
}

} // namespace Structure
