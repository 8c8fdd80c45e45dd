/*
 * Turns an arrival, meaning a stay (arrival date, time, departure) and its rows of persons, into
 * guest cards and register bookings, and reads them back for editing. save first runs
 * partyProblems and writes nothing if anything is wrong. It then goes row by row: it finds, reuses
 * or appends the guest's card, then writes the booking with its extra record, linking each member
 * to the head booking written above it. The row's card and booking positions are written back into
 * the rows, so a save repeated after an archive error overwrites instead of appending. readParty,
 * personOf and fromMrz fill rows; bookingOf and fillCard map rows to records.
 */
#include "bookings/Arrivals.h"

#include "base/Dates.h"
#include "base/Text.h"
#include "checks/CheckRules.h"
#include "codes/CodeTables.h"
#include "codes/IsoStates.h"
#include "compliance/Schedine.h"
#include "records/Stays.h"

#include <algorithm>

namespace Arrivals {

namespace V = VisitaField;
namespace VX = VisitaExtraField;
namespace C = ClienteField;
namespace CX = ClienteExtraField;

namespace {

const QString Italy = QString::fromLatin1(Schedine::ItalyCode);

// Names a row for messages. Index 2 with surname Rossi and name Mario gives "Riga 3 (ROSSI
// MARIO)"; with both blank it gives "Riga 3".
QString rowName(int index, const Person &p)
{
    const QString who = Text::trimmed(QStringLiteral("%1 %2").arg(p.surname, p.name));
    return who.isEmpty() ? QStringLiteral("Riga %1").arg(index + 1)
                         : QStringLiteral("Riga %1 (%2)").arg(index + 1).arg(who.toUpper());
}

// True only for exactly width characters, all of them digits: "012345678" passes for width 9, and
// "01234567" does not.
bool digitsOfWidth(const QString &code, int width)
{
    return code.size() == width && std::all_of(code.begin(), code.end(), [](QChar c) { return c.isDigit(); });
}

// Writes only what the row holds, so a known guest's card keeps what the arrival did not ask.
template <typename R> void setIfGiven(R &record, FieldSpec f, const QString &text, bool whole)
{
    // whole is true for a new card. Then blanks are written too, so every field of the record is
    // set from the row.
    if (whole || !Text::isBlank(text))
        record.set(f, text);
}

QString personText(const Person &p) { return Text::trimmed(QStringLiteral("%1 %2").arg(p.surname, p.name)).toUpper(); }

} // namespace

// Accepts the letter, the digit or the shown text, in any case. For example, " m " gives "1".
// Anything else gives an empty code.
QString sexCode(const QString &typed)
{
    const QString t = Text::trimmed(typed).toUpper();
    if (t == u"M" || t == u"1" || t == u"1) M")
        return QStringLiteral("1");
    if (t == u"F" || t == u"2" || t == u"2) F")
        return QStringLiteral("2");
    return QString();
}

QString sexText(const QString &code)
{
    if (code == u"1")
        return QStringLiteral("1) M");
    if (code == u"2")
        return QStringLiteral("2) F");
    return QString();
}

// Returns the description of the first Tipo entry whose code reads as the number type, or an empty
// string when none matches.
QString typeText(int type)
{
    for (const QString &line : Codes::lines(Codes::Table::Tipo)) {
        const Codes::PickedEntry e = Codes::splitEntry(Codes::Table::Tipo, line);
        if (e.code.toInt() == type)
            return e.description;
    }
    return QString();
}

bool isHead(int type) { return type == Stays::FamilyHead || type == Stays::GroupHead; }
bool isMember(int type) { return type == Stays::FamilyMember || type == Stays::GroupMember; }

// Two digits with a leading zero: arrival on the 1st and departure on the 6th gives "05". It is
// empty when either date does not parse, when departure is not after arrival, or when there are
// more than 99 nights.
QString nights(const Stay &stay)
{
    const auto a = Dates::parse(stay.arrival), d = Dates::parse(stay.departure);
    if (!a || !d || *d <= *a || a->daysTo(*d) > 99)
        return QString();
    return QStringLiteral("%1").arg(a->daysTo(*d), 2, 10, QChar(u'0'));
}

// The 30-night limit is checked only when the dates are in order, so a stay gets at most one
// date-order message. The time may be blank; otherwise it must parse as hh:mm.
QStringList stayProblems(const Stay &stay)
{
    QStringList p;
    const auto a = Dates::parse(stay.arrival), d = Dates::parse(stay.departure);
    if (!a)
        p << Dates::notADayText(QStringLiteral("arrivo"), Text::trimmed(stay.arrival));
    if (!d)
        p << Dates::notADayText(QStringLiteral("partenza"), Text::trimmed(stay.departure));
    if (a && d && *d <= *a)
        p << QStringLiteral("La partenza deve seguire l'arrivo di almeno una notte.");
    else if (a && d && a->daysTo(*d) > 30)
        p << QStringLiteral("Un soggiorno di più di 30 notti non può essere registrato in una volta.");
    if (!Text::isBlank(stay.time) && !QTime::fromString(Text::trimmed(stay.time), QStringLiteral("hh:mm")).isValid())
        p << QStringLiteral("L'ora di arrivo deve essere nella forma hh:mm.");
    return p;
}

// Each problem is a lowercase fragment; partyProblems puts the row's name before it and a full
// stop after it.
QStringList rowProblems(const Person &p, const QDate &today)
{
    QStringList out;
    if (Text::isBlank(p.surname))
        out << QStringLiteral("manca il cognome");
    if (Text::isBlank(p.name))
        out << QStringLiteral("manca il nome");
    if (Text::isBlank(p.room))
        out << QStringLiteral("manca la camera");
    // Types outside 16..20 inclusive are refused.
    if (p.type < 16 || p.type > 20)
        out << QStringLiteral("tipo di alloggiato sconosciuto");
    // sex must already be a code here (see sexCode); the shown text "1) M" is not accepted.
    if (!Text::isBlank(p.sex) && p.sex != u"1" && p.sex != u"2")
        out << QStringLiteral("il sesso si sceglie tra \"1) M\" e \"2) F\"");
    if (!Text::isBlank(p.birth)) {
        const auto born = Dates::parse(p.birth);
        if (!born)
            out << QStringLiteral("la data di nascita %1 non esiste").arg(Text::trimmed(p.birth));
        else if (*born > today)
            out << QStringLiteral("la data di nascita %1 è nel futuro").arg(p.birth);
    }
    if (!Text::isBlank(p.docExpiry) && !Dates::parse(p.docExpiry))
        out << QStringLiteral("la data di scadenza del documento %1 non esiste").arg(Text::trimmed(p.docExpiry));
    // An empty code passes. A given code must be exactly w digits.
    auto width = [&](const QString &code, int w, const QString &what) {
        if (!code.isEmpty() && !digitsOfWidth(code, w))
            out << QStringLiteral("codice %1 non valido (%2)").arg(what, code);
    };
    width(p.birthMunicipalityCode, 9, QStringLiteral("del comune di nascita"));
    width(p.birthStateCode, 9, QStringLiteral("dello stato di nascita"));
    width(p.citizenshipCode, 9, QStringLiteral("della cittadinanza"));
    width(p.residenceStateCode, 9, QStringLiteral("dello stato di residenza"));
    width(p.residenceMunicipalityCode, 9, QStringLiteral("del comune di residenza"));
    width(p.docPlaceCode, 9, QStringLiteral("del luogo di rilascio"));
    if (!p.docTypeCode.isEmpty() && p.docTypeCode.size() != 5)
        out << QStringLiteral("codice del tipo di documento non valido (%1)").arg(p.docTypeCode);
    if (!p.birthProvince.isEmpty() && p.birthProvince.size() != 2)
        out << QStringLiteral("la provincia di nascita ha due lettere");
    // The tax code is trimmed and uppercased before it is checked. A 16-character code whose check
    // letter is wrong names the expected letter, when checkLetter can compute one from the first
    // 15 characters.
    const QString cf = Text::trimmed(p.taxCode).toUpper();
    if (!cf.isEmpty()) {
        if (cf.size() != 16)
            out << QStringLiteral("il codice fiscale ha 16 caratteri");
        else if (!CodFiscCheck::isValid(cf)) {
            const QChar right = CodFiscCheck::checkLetter(QStringView(cf).left(15));
            out << (right.isNull() ? QStringLiteral("codice fiscale non valido")
                                   : QStringLiteral("il carattere di controllo del codice fiscale è %1, non %2")
                                         .arg(right)
                                         .arg(cf.back()));
        }
    }
    return out;
}

// headType holds the type of the nearest head above. A member is accepted only when that head's
// type is its own type minus 2, and a run of members under one head all pass. A row that is
// neither head nor member clears headType. For example, a single guest followed by a family member
// is refused.
QStringList partyProblems(const Stay &stay, const std::vector<Person> &rows, const QDate &today)
{
    QStringList out = stayProblems(stay);
    if (rows.empty())
        out << QStringLiteral("Nessuna persona da registrare.");
    int headType = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Person &p = rows[i];
        for (const QString &problem : rowProblems(p, today))
            out << QStringLiteral("%1: %2.").arg(rowName(int(i), p), problem);
        if (isHead(p.type))
            headType = p.type;
        else if (isMember(p.type) && headType != p.type - 2)
            out << QStringLiteral("%1: un %2 segue un %3 nelle righe sopra.")
                       .arg(rowName(int(i), p),
                            p.type == Stays::FamilyMember ? QStringLiteral("familiare")
                                                          : QStringLiteral("membro "
                                                                           "gruppo"),
                            p.type == Stays::FamilyMember ? QStringLiteral("capofamiglia")
                                                          : QStringLiteral("capogruppo"));
        else if (!isMember(p.type))
            headType = 0;
    }
    return out;
}

// Both the shown text and the code are stored, for the type and for the sex. Giorni is the
// two-digit count from nights, blank when the dates do not allow it.
TVisita bookingOf(const Stay &stay, const Person &p)
{
    TVisita v;
    v.set(V::DataEnt, stay.arrival);
    v.set(V::OraEnt, stay.time);
    v.set(V::Camera, p.room);
    v.set(V::Giorni, nights(stay));
    v.set(V::Cognome, p.surname);
    v.set(V::Nome, p.name);
    v.set(V::Tipo, typeText(p.type));
    v.set(V::CodTipo, QString::number(p.type));
    v.set(V::Sesso, sexText(p.sex));
    v.set(V::CodSesso, p.sex);
    v.set(V::DataNasc, p.birth);
    v.set(V::ComuneNasc, p.birthMunicipality);
    v.set(V::CodComuneNasc, p.birthMunicipalityCode);
    v.set(V::ProvNasc, p.birthProvince);
    // Born in a municipality is born in Italy: the report asks the state too.
    const bool bornHere = !p.birthMunicipalityCode.isEmpty();
    v.set(V::StatoNasc, bornHere ? Codes::stateName(Italy) : p.birthState);
    v.set(V::CodStatoNasc, bornHere ? Italy : p.birthStateCode);
    v.set(V::TipoDoc, p.docType);
    v.set(V::CodTipoDoc, p.docTypeCode);
    v.set(V::NumDoc, p.docNumber);
    v.set(V::LuogoRil, p.docPlace);
    v.set(V::CodLuogoRil, p.docPlaceCode);
    v.set(V::Cittadinanza, p.citizenship);
    v.set(V::CodCittadinanza, p.citizenshipCode);
    v.set(V::DataUsc, stay.departure);
    v.setDisdetta(false);
    return v;
}

// A zero head or card position is written as blank, not "0".
void fillBookingExtra(TVisitaExtra &x, const Person &p, qint64 head)
{
    x.set(VX::StatoRes, p.residenceState);
    x.set(VX::CodStatoRes, p.residenceStateCode);
    x.set(VX::ComuneRes, p.residenceMunicipality);
    x.set(VX::CodComuneRes, p.residenceMunicipalityCode);
    x.set(VX::ProvRes, p.residenceProvince);
    x.set(VX::PosCapo, head ? QString::number(head) : QString());
    x.set(VX::PosCliente, p.card ? QString::number(p.card) : QString());
}

// A known card (p.card non-zero) gets only what the row gives. The birth place, residence and
// document are each written as a whole group, blanks included. Each group is written when its key
// field is given: a municipality or state code, the residence state code, or the document number.
// Otherwise the card's stored group stays.
void fillCard(TCliente &c, TClienteExtra &x, const Person &p)
{
    const bool whole = p.card == 0;
    const bool bornHere = !p.birthMunicipalityCode.isEmpty();
    setIfGiven(c, C::Cognome, p.surname, whole);
    setIfGiven(c, C::Nome, p.name, whole);
    setIfGiven(c, C::Sesso, sexText(p.sex), whole);
    setIfGiven(c, C::CodSesso, p.sex, whole);
    setIfGiven(c, C::CodFisc, Text::trimmed(p.taxCode).toUpper(), whole);
    setIfGiven(c, C::Tipo, typeText(p.type), whole);
    setIfGiven(c, C::CodTipo, QString::number(p.type), whole);
    setIfGiven(c, C::DataNasc, p.birth, whole);
    if (whole || bornHere || !p.birthStateCode.isEmpty()) {
        // A birth place is one or the other: the new one replaces the old whole.
        c.set(C::ComuneNasc, p.birthMunicipality);
        c.set(C::CodComuneNasc, p.birthMunicipalityCode);
        c.set(C::ProvNasc, p.birthProvince);
        c.set(C::StatoNasc, bornHere ? Codes::stateName(Italy) : p.birthState);
        c.set(C::CodStatoNasc, bornHere ? Italy : p.birthStateCode);
    }
    setIfGiven(c, C::Cittadinanza, p.citizenship, whole);
    setIfGiven(c, C::CodCittadinanza, p.citizenshipCode, whole);
    if (whole || !p.residenceStateCode.isEmpty()) {
        c.set(C::ComuneRes, p.residenceMunicipality);
        c.set(C::ProvRes, p.residenceProvince);
        x.set(CX::StatoRes, p.residenceState);
        x.set(CX::CodStatoRes, p.residenceStateCode);
        x.set(CX::CodComuneRes, p.residenceMunicipalityCode);
    }
    if (whole || !p.docNumber.isEmpty()) {
        c.set(C::TipoDoc, p.docType);
        c.set(C::CodTipoDoc, p.docTypeCode);
        c.set(C::NumDoc, p.docNumber);
        c.set(C::LuogoRil, p.docPlace);
        c.set(C::CodLuogoRil, p.docPlaceCode);
        c.set(C::DataSca, p.docExpiry);
    }
    // The warning flag is cleared only on a new card; a reused card keeps its own.
    if (whole)
        c.setSegnala(false);
}

// The inverse of bookingOf and fillBookingExtra. The birth state is read only when there is no
// municipality code, because bookingOf stores Italy there; this keeps such a row with a blank
// state, as it was typed.
Person personOf(qint64 position, const TVisita &v, const TVisitaExtra &x, const TCliente *card)
{
    Person p;
    p.booking = position;
    p.room = v.get(V::Camera);
    p.type = v.get(V::CodTipo).toInt();
    p.surname = v.get(V::Cognome);
    p.name = v.get(V::Nome);
    p.sex = v.get(V::CodSesso);
    p.birth = v.get(V::DataNasc);
    p.birthMunicipality = v.get(V::ComuneNasc);
    p.birthMunicipalityCode = v.get(V::CodComuneNasc);
    p.birthProvince = v.get(V::ProvNasc);
    if (p.birthMunicipalityCode.isEmpty()) {
        p.birthState = v.get(V::StatoNasc);
        p.birthStateCode = v.get(V::CodStatoNasc);
    }
    p.citizenship = v.get(V::Cittadinanza);
    p.citizenshipCode = v.get(V::CodCittadinanza);
    p.docType = v.get(V::TipoDoc);
    p.docTypeCode = v.get(V::CodTipoDoc);
    p.docNumber = v.get(V::NumDoc);
    p.docPlace = v.get(V::LuogoRil);
    p.docPlaceCode = v.get(V::CodLuogoRil);
    p.residenceState = x.get(VX::StatoRes);
    p.residenceStateCode = x.get(VX::CodStatoRes);
    p.residenceMunicipality = x.get(VX::ComuneRes);
    p.residenceMunicipalityCode = x.get(VX::CodComuneRes);
    p.residenceProvince = x.get(VX::ProvRes);
    // A blank PosCliente reads as 0, meaning no card.
    p.card = x.get(VX::PosCliente).toLongLong();
    const QString state = x.get(VX::StatoArrivo);
    p.state = state.isEmpty() ? QChar() : state.front();
    // The document's expiry and the tax code are kept only on the card, so without one they stay
    // blank.
    if (card) {
        p.docExpiry = card->get(C::DataSca);
        p.taxCode = card->get(C::CodFisc);
    }
    return p;
}

// Fills the row from a machine-readable zone. A nationality with no matching state code keeps its
// three letters as the text, with a blank code.
void fromMrz(const Mrz::Document &d, Person &p)
{
    p.surname = d.surname;
    p.name = d.givenNames;
    p.sex = d.sex == u'M' ? QStringLiteral("1") : d.sex == u'F' ? QStringLiteral("2") : QString();
    p.birth = Dates::format(d.birth);
    const QString nationality = Codes::stateOfIso3(d.nationality);
    p.citizenshipCode = nationality;
    p.citizenship = nationality.isEmpty() ? d.nationality : Codes::stateName(nationality);
    // Passports by their kind; an identity card is the electronic one when Italy issued it.
    const QString kind = d.documentCode;
    QString code;
    if (kind == u"PD")
        code = QStringLiteral("PASDI");
    else if (kind == u"PS")
        code = QStringLiteral("PASSE");
    else if (kind.startsWith(u'P'))
        code = QStringLiteral("PASOR");
    else if (kind.startsWith(u'I') || kind.startsWith(u'C') || kind.startsWith(u'A'))
        code = d.issuer == u"ITA" ? QStringLiteral("IDELE") : QStringLiteral("IDENT");
    p.docTypeCode = code;
    p.docType.clear();
    // The loop does not stop early: the last Documenti entry with the code gives the description.
    for (const QString &line : Codes::lines(Codes::Table::Documenti)) {
        const Codes::PickedEntry e = Codes::splitEntry(Codes::Table::Documenti, line);
        if (e.code == code)
            p.docType = e.description;
    }
    p.docNumber = d.number;
    p.docExpiry = Dates::format(d.expiry);
    // An Italian document names its comune of issue, which the zone does not carry.
    const QString issuer = Codes::stateOfIso3(d.issuer);
    // An Italian or unknown issuer leaves the place of issue as the row already had it.
    if (d.issuer != u"ITA" && !issuer.isEmpty()) {
        p.docPlaceCode = issuer;
        p.docPlace = Codes::stateName(issuer);
    }
}

QStringList policeProblems(const Stay &stay, const Person &p) { return Schedine::ownProblems(bookingOf(stay, p)); }

// Needs a surname, a name and a birth that parses, else it gives 0. Names are compared folded; the
// birth is compared as trimmed text with the stored text. The whole file is scanned, and 0 means
// no match.
qint64 findGuest(const QString &surname, const QString &name, const QString &birth)
{
    const QString s = Text::foldSearch(Text::trimmed(surname)), n = Text::foldSearch(Text::trimmed(name));
    const QString b = Text::trimmed(birth);
    if (s.isEmpty() || n.isEmpty() || !Dates::parse(b))
        return 0;
    RecordFile f(clientiPath(), TCliente::Size);
    f.openForReading();
    qint64 found = 0;
    f.scan([&](qint64 pos, const char *rec) {
        if (TextField::read(rec, C::DataNasc) == b && Text::foldSearch(TextField::read(rec, C::Cognome)) == s
            && Text::foldSearch(TextField::read(rec, C::Nome)) == n) {
            found = pos; // the latest card of the guest is the one kept up to date
        }
        return true;
    });
    return found;
}

// Prefix match on the folded surname, in file order. The scan stops as soon as limit matches are
// held.
std::vector<KnownGuest> guestsBeginning(const QString &typed, int limit)
{
    std::vector<KnownGuest> out;
    const QString t = Text::foldSearch(Text::trimmed(typed));
    if (t.isEmpty())
        return out;
    RecordFile f(clientiPath(), TCliente::Size);
    f.openForReading();
    f.scan([&](qint64 pos, const char *rec) {
        const QString surname = TextField::read(rec, C::Cognome);
        if (Text::foldSearch(surname).startsWith(t))
            out.push_back({pos, surname, TextField::read(rec, C::Nome), TextField::read(rec, C::DataNasc)});
        return int(out.size()) < limit;
    });
    return out;
}

void readCard(qint64 card, TCliente &c, TClienteExtra &x)
{
    RecordFile f(clientiPath(), TCliente::Size, clientiExtraPath(), TClienteExtra::Size);
    f.openForReading();
    f.read(card, c.bytes.data());
    f.readCompanion(card, x.bytes.data());
}

// Loads the whole register with its extras and the party links. The first row is the party's head,
// or the booking itself when headOf gives 0, and its dates become stay. Then follow, in file
// order, the other booked records whose head is the same. When nothing matches, rows is empty and
// stay is left unchanged.
std::vector<Person> readParty(qint64 booking, Stay &stay)
{
    struct Found {
        qint64 position;
        TVisita v;
        TVisitaExtra x;
    };
    std::vector<Found> all;
    Stays::Parties parties;
    Stays::scan(registroPath(), registroExtraPath(), [&](const Stays::Stay &s) {
        parties.add(s);
        Found f{s.position, {}, {}};
        std::copy_n(s.record, TVisita::Size, f.v.bytes.data());
        std::copy_n(s.extra, TVisitaExtra::Size, f.x.bytes.data());
        all.push_back(f);
        return true;
    });
    const qint64 head = parties.headOf(booking);
    std::vector<Person> rows;
    auto add = [&](const Found &f) {
        TCliente card;
        TClienteExtra cardExtra;
        const qint64 pos = f.x.get(VX::PosCliente).toLongLong();
        bool haveCard = false;
        if (pos > 0) {
            try {
                readCard(pos, card, cardExtra);
                haveCard = true;
            } catch (const ArchiveError &) {
                // The booking is what counts here; a card that cannot be read leaves its extras blank.
            }
        }
        rows.push_back(personOf(f.position, f.v, f.x, haveCard ? &card : nullptr));
        if (rows.size() == 1)
            stay = Stay{f.v.get(V::DataEnt), f.v.get(V::OraEnt), f.v.get(V::DataUsc)};
    };
    for (const Found &f : all)
        if (f.position == (head ? head : booking))
            add(f);
    if (head)
        for (const Found &f : all)
            if (f.position != head && Stays::booked(f.v.bytes.data()) && parties.headOf(f.position) == head)
                add(f);
    return rows;
}

// Three outcomes: refused before writing, all written, or interrupted. In the written case every
// row has both a card and a booking, so one count fills both numbers.
QString SaveReport::text() const
{
    if (!problems.isEmpty())
        return QStringLiteral("Nessuna scheda è stata scritta:\r\n") + problems.join(QStringLiteral("\r\n"));
    if (error.isEmpty())
        return QStringLiteral("Arrivo registrato: %1 schede cliente e %1 prenotazioni.").arg(written.size());
    QString t = QStringLiteral("Scrittura interrotta: %1\r\n\r\n").arg(error);
    if (!written.isEmpty())
        t += QStringLiteral("Scritte:\r\n") + written.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n");
    t += QStringLiteral("Non scritte:\r\n") + missing.join(QStringLiteral("\r\n"));
    t += QStringLiteral("\r\n\r\nPremere di nuovo Salva per completare: quanto è già scritto non viene ripetuto.");
    return t;
}

// rows is changed in place: each row's card, booking and state are updated as they are written. A
// second save after an interruption therefore overwrites what is already there.
SaveReport save(const Stay &stay, std::vector<Person> &rows, bool inHouse, const QDateTime &now,
                const RecordFile::Seams &seams)
{
    SaveReport report;
    report.problems = partyProblems(stay, rows, now.date());
    if (!report.problems.isEmpty())
        return report;
    RecordFile guests(clientiPath(), TCliente::Size, clientiExtraPath(), TClienteExtra::Size, seams);
    RecordFile register_(registroPath(), TVisita::Size, registroExtraPath(), TVisitaExtra::Size, seams);
    qint64 head = 0;
    size_t i = 0;
    bool cardDone = false;
    try {
        guests.open();
        register_.open();
        for (; i < rows.size(); ++i) {
            Person &p = rows[i];
            cardDone = false;
            // A row without a card is matched to an existing guest by surname, name and birth
            // before a new card is appended.
            if (p.card == 0)
                p.card = findGuest(p.surname, p.name, p.birth);
            TCliente c;
            TClienteExtra cx;
            const bool reused = p.card != 0;
            // A reused card is read before it is filled, so fillCard changes only what the row
            // gives.
            if (reused) {
                guests.read(p.card, c.bytes.data());
                guests.readCompanion(p.card, cx.bytes.data());
            }
            fillCard(c, cx, p);
            if (reused)
                guests.overwrite(p.card, c.bytes.data(), cx.bytes.data());
            else
                p.card = guests.append(c.bytes.data(), cx.bytes.data());
            cardDone = true;

            // head resets at a new head or at a lone guest. Members keep the booking of the last
            // head written above them, which partyProblems has already made sure exists.
            if (isHead(p.type) || !isMember(p.type))
                head = 0;
            const TVisita v = bookingOf(stay, p);
            TVisitaExtra vx;
            if (p.booking)
                register_.readCompanion(p.booking, vx.bytes.data());
            fillBookingExtra(vx, p, isMember(p.type) ? head : 0);
            // Only a booking with no state is marked in house, so a booking already marked is left
            // as it is.
            if (inHouse && vx.get(VX::StatoArrivo).isEmpty()) {
                vx.set(VX::StatoArrivo, QStringLiteral("A"));
                vx.set(VX::OraStato, now.toString(QStringLiteral("yyyyMMddhhmm")));
            }
            if (p.booking)
                register_.overwrite(p.booking, v.bytes.data(), vx.bytes.data());
            else
                p.booking = register_.append(v.bytes.data(), vx.bytes.data());
            const QString state = vx.get(VX::StatoArrivo);
            p.state = state.isEmpty() ? QChar() : state.front();
            // Set after the append, so the members that follow link to the head's booking
            // position.
            if (isHead(p.type))
                head = p.booking;
            report.written << QStringLiteral("%1: scheda cliente n. %2, prenotazione n. %3")
                                  .arg(personText(p))
                                  .arg(p.card)
                                  .arg(p.booking);
        }
    } catch (const ArchiveError &e) {
        // Rows from i on are reported missing. If row i's card was written before the failure, it
        // is listed as written, and only its booking is missing. For example, with 3 rows and a
        // failure on row 2's booking: row 1 and row 2's card are written; row 2's booking and all
        // of row 3 are missing.
        report.error = QString::fromStdString(e.what());
        for (size_t j = i; j < rows.size(); ++j) {
            const Person &p = rows[j];
            if (j == i && cardDone)
                report.written << QStringLiteral("%1: scheda cliente n. %2").arg(personText(p)).arg(p.card);
            report.missing << (j == i && cardDone
                                   ? QStringLiteral("%1: prenotazione").arg(personText(p))
                                   : QStringLiteral("%1: scheda cliente e prenotazione").arg(personText(p)));
        }
    }
    return report;
}

// Reads and rewrites the booking, changing only the state and its time. A null state clears both.
void setState(qint64 booking, QChar state, const QDateTime &when)
{
    RecordFile f(registroPath(), TVisita::Size, registroExtraPath(), TVisitaExtra::Size);
    f.open();
    TVisita v;
    TVisitaExtra x;
    f.read(booking, v.bytes.data());
    f.readCompanion(booking, x.bytes.data());
    x.set(VX::StatoArrivo, state.isNull() ? QString() : QString(state));
    x.set(VX::OraStato, state.isNull() ? QString() : when.toString(QStringLiteral("yyyyMMddhhmm")));
    f.overwrite(booking, v.bytes.data(), x.bytes.data());
}

// "A" is in house and "P" is departed, each with its hh:mm when the stored time parses. Any other
// value, blank included, reads as booked.
QString stateText(const TVisitaExtra &x)
{
    const QString s = x.get(VX::StatoArrivo);
    const QDateTime at = QDateTime::fromString(x.get(VX::OraStato), QStringLiteral("yyyyMMddhhmm"));
    const QString time = at.isValid() ? at.toString(QStringLiteral("hh:mm")) : QString();
    if (s == u"A")
        return time.isEmpty() ? QStringLiteral("in casa") : QStringLiteral("in casa dalle %1").arg(time);
    if (s == u"P")
        return time.isEmpty() ? QStringLiteral("partita") : QStringLiteral("partita alle %1").arg(time);
    return QStringLiteral("prenotata");
}

} // namespace Arrivals
