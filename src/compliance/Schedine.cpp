/*
 * Builds the police guest report for one arrival day. select copies the bookings that
 * Stays::arrivesOn matches to the date out of the register and its companion. arrange checks each
 * booking with ownProblems, places family and group members under their heads, and builds each
 * ready guest's fixed-width line with lineOf; fileBytes then joins those lines. writeFile stores
 * the result in one piece, and runCommand chains these steps for the command line, printing who
 * was left out and why. A guest is ready exactly when its problems list is empty, so a problem
 * added at any step keeps its line out of the file.
 */
#include "compliance/Schedine.h"

#include "base/Cp1252.h"
#include "base/Dates.h"
#include "base/ProgramFolder.h"
#include "base/RecordFile.h"
#include "base/RecordList.h"
#include "base/SafeFile.h"
#include "base/Text.h"
#include "compliance/IdentityCheck.h"
#include "platform/Clock.h"
#include "records/Stays.h"
#include "structure/Struttura.h"

#include <QFileInfo>
#include <QTextStream>

#include <optional>

namespace Schedine {

namespace F = VisitaField;

namespace {

// Only a two-character code that parses to 16..20 is a type: "17" gives FamilyHead, "7" fails the
// size check and "21" fails the range.
std::optional<Type> typeOf(const QString &code)
{
    bool ok = false;
    const int n = code.toInt(&ok);
    if (!ok || code.size() != 2 || n < 16 || n > 20)
        return std::nullopt;
    return Type(n);
}

// An unknown type (nullopt) is unequal to both member types, so it counts as not a member: its
// document fields are checked and written.
bool isMember(std::optional<Type> t) { return t == Type::FamilyMember || t == Type::GroupMember; }

// The stay in days, 1 to 30, written with one or two digits; nothing for anything else.
std::optional<int> daysOf(const QString &text)
{
    // The width limit refuses "030" even though it is 30 in value; "7" and "07" both give 7, and
    // "31" gives nothing.
    if (text.isEmpty() || text.size() > 2)
        return std::nullopt;
    int n = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    if (n < 1 || n > 30)
        return std::nullopt;
    return n;
}

// The days of stay the line gives: as typed in Giorni, except for a stay that leaves on its
// arrival day, which is reported with one day (a stay under 24 hours is reported all the same).
std::optional<int> reportedDays(const TVisita &v)
{
    // Position 0 is passed because only the stay's counted state, dates and reported days are used
    // here.
    const Stays::Stay stay = Stays::read(0, v.bytes.data());
    // For a counted stay that leaves on its arrival day, Giorni is ignored and the stay's own
    // count is used, so such a booking can be ready even with Giorni empty.
    if (stay.counted() && stay.departure == stay.arrival)
        return stay.reportedDays();
    return daysOf(v.get(F::Giorni));
}

bool bornInItaly(const TVisita &v)
{
    const QString state = v.get(F::CodStatoNasc);
    // Italy is taken either from the explicit state code or, with no state, from the presence of a
    // birth municipality; a foreign state with a municipality gives false, which ownProblems
    // reports as inconsistent.
    return state == QLatin1StringView(ItalyCode) || (state.isEmpty() && !v.get(F::CodComuneNasc).isEmpty());
}

// The text is converted to Windows-1252 and cut to the field's width in bytes. replace overwrites
// exactly as many bytes as it inserts, so the line keeps its length and the rest of the field
// keeps the blanks the line was filled with.
void place(QByteArray &line, Column c, const QString &text)
{
    const LineField f = lineField(c);
    // Over-long text is cut without notice: a 60-character surname keeps its first 50 bytes.
    QByteArray bytes = Cp1252::fromUnicode(text).left(f.width);
    for (char &b : bytes)
        if (static_cast<unsigned char>(b) < 32)
            b = ' ';
    line.replace(f.offset, bytes.size(), bytes);
}

// A code of its exact width: nine digits for municipalities and states, two capitals for a
// province, five capitals or digits for a document type.
bool digitsOf(const QString &code, int width)
{
    // Eight digits fail for width 9; no padding is done, so a code must arrive complete.
    if (code.size() != width)
        return false;
    for (QChar c : code)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Only ASCII A to Z count as capitals, so a lowercase province such as "rm" is refused.
bool capitalsOf(const QString &code, int width, bool digitsToo)
{
    if (code.size() != width)
        return false;
    for (QChar c : code)
        if (!((c >= u'A' && c <= u'Z') || (digitsToo && c >= u'0' && c <= u'9')))
            return false;
    return true;
}

// Only the first character is raised, so the joined problems read as one sentence in verdict().
QString capitalised(QString s)
{
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

} // namespace

QString typeName(const QString &code)
{
    // value_or(Type(0)) sends any unknown code past every case, to the empty string after the
    // switch.
    switch (typeOf(code).value_or(Type(0))) {
    case Type::Single:
        return QStringLiteral("ospite singolo");
    case Type::FamilyHead:
        return QStringLiteral("capofamiglia");
    case Type::GroupHead:
        return QStringLiteral("capogruppo");
    case Type::FamilyMember:
        return QStringLiteral("familiare");
    case Type::GroupMember:
        return QStringLiteral("membro gruppo");
    }
    return QString();
}

// Every check appends its own Italian message instead of stopping at the first, so the operator
// sees all of a booking's problems at once.
QStringList ownProblems(const TVisita &v)
{
    QStringList p;
    const QString tipo = v.get(F::CodTipo);
    const auto type = typeOf(tipo);
    if (tipo.isEmpty())
        p << QStringLiteral("manca il tipo di alloggiato");
    else if (!type)
        p << QStringLiteral("tipo di alloggiato sconosciuto (%1)").arg(tipo);

    const QString giorni = v.get(F::Giorni);
    // Whether the days are acceptable comes from reportedDays; the text only picks the message,
    // "missing" when Giorni is empty and "out of range" otherwise.
    if (!reportedDays(v)) {
        if (giorni.isEmpty())
            p << QStringLiteral("mancano i giorni di permanenza");
        else
            p << QStringLiteral("giorni di permanenza non compresi tra 01 e 30 (%1)").arg(giorni);
    }

    if (v.get(F::Cognome).isEmpty())
        p << QStringLiteral("manca il cognome");
    if (v.get(F::Nome).isEmpty())
        p << QStringLiteral("manca il nome");

    const QString sesso = v.get(F::CodSesso);
    if (sesso.isEmpty())
        p << QStringLiteral("manca il sesso");
    else if (sesso != u'1' && sesso != u'2')
        p << QStringLiteral("sesso non valido (%1)").arg(sesso);

    const QString nascita = v.get(F::DataNasc);
    const auto born = Dates::parse(nascita);
    // The arrival comes from the stay's dates; when it is not a valid date the "born after
    // arrival" check is skipped.
    const QDate arrival = Stays::read(0, v.bytes.data()).arrivalDate();
    if (nascita.isEmpty())
        p << QStringLiteral("manca la data di nascita");
    else if (!born)
        p << QStringLiteral("la data di nascita %1 non esiste").arg(nascita);
    else if (arrival.isValid() && *born > arrival)
        p << QStringLiteral("la data di nascita %1 è successiva all'arrivo").arg(nascita);

    const QString comune = v.get(F::CodComuneNasc);
    const QString stato = v.get(F::CodStatoNasc);
    // Three cases: no birthplace at all; born in Italy, which needs both municipality and
    // province; or born abroad yet carrying an Italian municipality, which is inconsistent.
    if (comune.isEmpty() && stato.isEmpty()) {
        p << QStringLiteral("mancano il comune e lo stato di nascita");
    } else if (bornInItaly(v)) {
        if (comune.isEmpty())
            p << QStringLiteral("manca il comune di nascita");
        else if (v.get(F::ProvNasc).isEmpty())
            p << QStringLiteral("manca la provincia di nascita");
    } else if (!comune.isEmpty()) {
        p << QStringLiteral("comune di nascita italiano con stato di nascita estero");
    }

    if (v.get(F::CodCittadinanza).isEmpty())
        p << QStringLiteral("manca la cittadinanza");

    // Members are reported under their head's document.
    if (!isMember(type)) {
        if (v.get(F::CodTipoDoc).isEmpty())
            p << QStringLiteral("manca il tipo di documento");
        if (v.get(F::NumDoc).isEmpty())
            p << QStringLiteral("manca il numero del documento");
        if (v.get(F::CodLuogoRil).isEmpty())
            p << QStringLiteral("manca il luogo di rilascio del documento");
    }

    // A code of the wrong width would shift or spoil the line: the booking waits for a good one.
    auto wrong = [&](const QString &what, const QString &code) {
        p << QStringLiteral("codice %1 non valido (%2)").arg(what, code);
    };
    // The width checks run only on non-empty codes, so a missing code gets its "manca" message
    // alone. Municipality and province are checked only for the born in Italy, the only case
    // lineOf writes them.
    if (bornInItaly(v)) {
        if (!comune.isEmpty() && !digitsOf(comune, 9))
            wrong(QStringLiteral("del comune di nascita"), comune);
        const QString prov = v.get(F::ProvNasc);
        if (!prov.isEmpty() && !capitalsOf(prov, 2, false))
            wrong(QStringLiteral("della provincia di nascita"), prov);
    }
    // The state code is checked whatever the birthplace, although for the born in Italy lineOf
    // writes ItalyCode in its place.
    if (!stato.isEmpty() && !digitsOf(stato, 9))
        wrong(QStringLiteral("dello stato di nascita"), stato);
    const QString citizenship = v.get(F::CodCittadinanza);
    if (!citizenship.isEmpty() && !digitsOf(citizenship, 9))
        wrong(QStringLiteral("della cittadinanza"), citizenship);
    if (!isMember(type)) {
        const QString doc = v.get(F::CodTipoDoc), place = v.get(F::CodLuogoRil);
        if (!doc.isEmpty() && !capitalsOf(doc, 5, true))
            wrong(QStringLiteral("del tipo di documento"), doc);
        if (!place.isEmpty() && !digitsOf(place, 9))
            wrong(QStringLiteral("del luogo di rilascio"), place);
    }
    return p;
}

// Room names are trimmed and folded the same way arrange folds Camera, so the lookups match; two
// rooms that fold to the same name keep the later one's apartment.
Account Account::of(const Structure::Data &structure)
{
    Account a;
    a.apartments = structure.apartments();
    for (const Structure::Room &r : structure.rooms)
        a.apartmentOfRoom.insert(Text::foldAZ(Text::trimmed(r.name)), r.apartment);
    return a;
}

QString dateWarning(const QDate &day, const QDate &today)
{
    // Today and yesterday pass: with today the 10th, the 10th and the 9th give no warning, the 8th
    // or the 11th do.
    if (day == today || day == today.addDays(-1))
        return QString();
    return QStringLiteral("Attenzione: il portale Alloggiati Web accetta soltanto le schedine degli arrivi di oggi e "
                          "di ieri, e il %1 non è né l'uno né l'altro: il file è stato preparato comunque.")
        .arg(Dates::format(day));
}

QByteArray lineOf(const TVisita &v, const QDate &arrival, const QString &apartment)
{
    QByteArray line(apartment.isEmpty() ? LineWidth : LineWidth + ApartmentWidth, ' ');
    if (!apartment.isEmpty())
        line.replace(LineWidth, ApartmentWidth, apartment.toLatin1().left(ApartmentWidth));
    const QString tipo = v.get(F::CodTipo);
    place(line, Column::Tipo, tipo);
    place(line, Column::Arrivo, Dates::format(arrival));
    // An invalid stay leaves the days field blank; this happens only for a booking that is not
    // ready, whose line is never built by arrange.
    if (const auto days = reportedDays(v))
        place(line, Column::Giorni, QStringLiteral("%1").arg(*days, 2, 10, QLatin1Char('0')));
    place(line, Column::Cognome, v.get(F::Cognome));
    place(line, Column::Nome, v.get(F::Nome));
    place(line, Column::Sesso, v.get(F::CodSesso));
    place(line, Column::DataNasc, v.get(F::DataNasc));
    // For the born in Italy the state column always gets ItalyCode, even when CodStatoNasc was
    // empty and Italy was inferred from the municipality.
    if (bornInItaly(v)) {
        place(line, Column::ComuneNasc, v.get(F::CodComuneNasc));
        place(line, Column::ProvNasc, v.get(F::ProvNasc));
        place(line, Column::StatoNasc, QLatin1StringView(ItalyCode));
    } else {
        place(line, Column::StatoNasc, v.get(F::CodStatoNasc));
    }
    place(line, Column::Cittadinanza, v.get(F::CodCittadinanza));
    // Members (19, 20) leave the three document fields blank, since they are reported under their
    // head's document.
    if (!isMember(typeOf(tipo))) {
        place(line, Column::TipoDoc, v.get(F::CodTipoDoc));
        place(line, Column::NumDoc, v.get(F::NumDoc));
        place(line, Column::LuogoRil, v.get(F::CodLuogoRil));
    }
    return line;
}

QString Guest::name() const { return record.get(F::Cognome) + u' ' + record.get(F::Nome); }

QString Guest::room() const { return record.get(F::Camera); }

QString Guest::verdict() const
{
    // A ready guest reads "pronta"; otherwise its problems are joined by "; " with a capital first
    // letter.
    return ready() ? QStringLiteral("pronta") : capitalised(problems.join(QStringLiteral("; ")));
}

std::vector<Guest> arrange(const std::vector<std::pair<qint64, TVisita>> &bookings, const QDate &arrival)
{
    // Each pair gets a blank companion record and the default account, so no apartment identifier
    // is checked or added.
    std::vector<Booking> plain;
    plain.reserve(bookings.size());
    for (const auto &[position, record] : bookings)
        plain.push_back({position, record, TVisitaExtra{}});
    return arrange(plain, arrival);
}

std::vector<Guest> arrange(const std::vector<Booking> &bookings, const QDate &arrival, const Account &account)
{
    const size_t n = bookings.size();
    std::vector<Guest> all(n);
    std::vector<std::optional<Type>> types(n);
    for (size_t i = 0; i < n; ++i) {
        all[i].position = bookings[i].position;
        all[i].record = bookings[i].record;
        all[i].extra = bookings[i].extra;
        all[i].problems = ownProblems(all[i].record);
        types[i] = typeOf(all[i].record.get(F::CodTipo));
        // For an apartments account, a room missing from the map gives an empty identifier, which
        // fails the six-digit test just as a malformed one does.
        if (account.apartments) {
            const QString id = account.apartmentOfRoom.value(Text::foldAZ(all[i].room()));
            if (!digitsOf(id, ApartmentWidth))
                all[i].problems << QStringLiteral("manca l'identificativo dell'appartamento");
        }
    }

    // Each member to the head it names, or else to the head of its kind in its room with its
    // dates (the party rule of records/Stays).
    Stays::Parties parties;
    // Parties must hold every booking of the day before headOf is asked, hence this separate pass
    // ahead of the member loop.
    for (size_t i = 0; i < n; ++i)
        parties.add(Stays::read(all[i].position, all[i].record.bytes.data(), all[i].extra.bytes.data()));
    std::vector<std::vector<size_t>> membersOf(n);
    std::vector<bool> placedUnderHead(n, false);
    for (size_t i = 0; i < n; ++i) {
        if (!isMember(types[i]))
            continue;
        const bool family = types[i] == Type::FamilyMember;
        const Type headType = family ? Type::FamilyHead : Type::GroupHead;
        const qint64 named =
            Stays::read(all[i].position, all[i].record.bytes.data(), all[i].extra.bytes.data()).namedHead();
        // n serves as "no head found"; the searches below stop at the first match.
        size_t head = n;
        if (named != 0) {
            for (size_t h = 0; h < n && head == n; ++h)
                if (types[h] == headType && all[h].position == named)
                    head = h;
            // A named head that is not a head of the right kind among the day's bookings makes the
            // member not ready; it is left unplaced and later appears on its own in register
            // order.
            if (head == n) {
                all[i].problems << (family ? QStringLiteral("il capofamiglia indicato (scheda %1) non arriva in questo "
                                                            "giorno")
                                           : QStringLiteral("il capogruppo indicato (scheda %1) non arriva in questo "
                                                            "giorno"))
                                       .arg(named);
                continue;
            }
        } else {
            const qint64 partyHead = parties.headOf(all[i].position);
            for (size_t h = 0; h < n && head == n; ++h)
                if (types[h] == headType && all[h].position == partyHead)
                    head = h;
            if (head == n) {
                all[i].problems << (family ? QStringLiteral("familiare senza capofamiglia nella stessa camera")
                                           : QStringLiteral("membro del gruppo senza capogruppo nella stessa camera"));
                continue;
            }
        }
        // A head's problems are final by now, since this loop adds problems only to members. A
        // member under a head that is not ready is refused too, but still follows that head in the
        // output.
        if (!all[head].ready())
            all[i].problems << (family ? QStringLiteral("il capofamiglia non è pronto")
                                       : QStringLiteral("il capogruppo non è pronto"));
        membersOf[head].push_back(i);
        placedUnderHead[i] = true;
    }

    // Every guest must be reported: a head that brings more persons than lines is told.
    for (size_t i = 0; i < n; ++i) {
        if (types[i] != Type::FamilyHead && types[i] != Type::GroupHead)
            continue;
        // toInt gives 0 for an empty or non-numeric count. Example: Adulti 3 and Bambini 1 with
        // one member placed gives "4 persone, 2 schedine"; this is only a warning and does not
        // stop the line.
        const int persons = all[i].record.get(F::Adulti).toInt() + all[i].record.get(F::Bambini).toInt();
        const int lines = 1 + int(membersOf[i].size());
        if (persons > lines)
            all[i].warning = QStringLiteral("%1 persone, %2 schedine").arg(persons).arg(lines);
    }

    std::vector<Guest> out;
    out.reserve(n);
    // Guests placed under a head are skipped here and written right after that head, in the order
    // they were found; everyone else keeps register order.
    for (size_t i = 0; i < n; ++i) {
        if (placedUnderHead[i])
            continue;
        out.push_back(all[i]);
        for (size_t m : membersOf[i]) {
            out.push_back(all[m]);
            out.back().member = true;
        }
    }
    // Lines are built only for ready guests, after all problems are known, looking the apartment
    // identifier up again by the folded room name.
    for (Guest &g : out)
        if (g.ready())
            g.line = lineOf(g.record, arrival,
                            account.apartments ? account.apartmentOfRoom.value(Text::foldAZ(g.room())) : QString());
    return out;
}

int Day::ready() const
{
    int r = 0;
    for (const Guest &g : guests)
        r += g.ready() ? 1 : 0;
    return r;
}

Day select(const QDate &date)
{
    // The date is formatted the way Stays::arrivesOn compares it against the record's bytes.
    const QByteArray dayText = Dates::format(date).toLatin1();
    std::vector<Booking> found;
    RecordFile f(registroPath(), TVisita::Size, registroExtraPath(), TVisitaExtra::Size);
    f.openForReading();
    f.scanWithCompanion([&](qint64 position, const char *rec, const char *extra) {
        if (Stays::arrivesOn(rec, dayText)) {
            found.push_back({position, TVisita{}, TVisitaExtra{}});
            // Each matching record and its companion are copied byte for byte into the booking, at
            // their fixed sizes.
            std::copy(rec, rec + TVisita::Size, found.back().record.bytes.begin());
            std::copy(extra, extra + TVisitaExtra::Size, found.back().extra.bytes.begin());
        }
        return true;
    });
    f.close();
    Day day{date, {}, {}};
    const auto structure = Structure::load(Structure::path());
    // Without a readable structure file the default account is used, so lines carry no apartment
    // identifier, and the day carries a warning saying so.
    if (!structure)
        day.warnings << QStringLiteral(
            "Attenzione: il file dei dati della struttura (Struttura.ini) non si può leggere: "
            "le schedine sono preparate come per una struttura ricettiva.");
    day.guests = arrange(found, date, structure ? Account::of(*structure) : Account());
    return day;
}

// The separator goes before every line but the first, so the file never ends with CR LF; a day
// with no ready guest gives no bytes at all.
QByteArray fileBytes(const Day &day)
{
    QByteArray out;
    for (const Guest &g : day.guests) {
        if (!g.ready())
            continue;
        if (!out.isEmpty())
            out += "\r\n";
        out += g.line;
    }
    return out;
}

QString fileName(const QDate &date)
{
    return QStringLiteral("Alloggiati_") + date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt");
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // Names and document numbers: not for the other users of the machine, whatever mode an
    // earlier file of that day had.
    SafeFile::Writer f(path, SafeFile::Writer::Mode::Restricted);
    // The steps short-circuit: a failed open skips the write and commit, and the reason is taken
    // from the writer.
    const bool ok = f.open() && f.write(bytes) && f.commit();
    if (!ok && error)
        *error = f.errorReason();
    return ok;
}

QString leftOutLine(const Guest &g)
{
    // The room part is left out when the booking has no room.
    const QString where = g.room().isEmpty() ? QString() : QStringLiteral(", camera ") + g.room();
    return g.name() + where + QStringLiteral(" (scheda ") + QString::number(g.position) + QStringLiteral("): ")
           + g.problems.join(QStringLiteral("; "));
}

int runCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // No arguments, a date that does not parse, or more than two arguments all give the usage text
    // and exit code 2.
    const auto date = args.isEmpty() ? std::nullopt : Dates::parse(args.first());
    if (!date || args.size() > 2) {
        err << "Uso: lunaresca --schedine gg/mm/aaaa [FILE]\n";
        err.flush();
        return 2;
    }
    const QString path =
        args.size() == 2 ? QFileInfo(args.at(1)).absoluteFilePath() : ProgramFolder::file(fileName(*date));
    Day day;
    try {
        day = select(*date);
    } catch (const ArchiveError &e) {
        err << "Impossibile leggere l'archivio delle prenotazioni " << registroPath() << ": " << e.what() << "\n";
        err.flush();
        return 2;
    }
    QString why;
    // The file is written even when no guest is ready, in which case it is empty.
    if (!writeFile(path, fileBytes(day), &why)) {
        err << "Impossibile scrivere il file " << path << ": " << why << "\n";
        err.flush();
        return 2;
    }
    for (const QString &w : day.warnings)
        out << w << "\n";
    // The date warning comes after the file is written: a day the portal may refuse is still
    // prepared.
    if (const QString w = dateWarning(*date, Clock::today()); !w.isEmpty())
        out << w << "\n";
    // Each guest gets at most one of "left out" or the head's count warning, and a ready guest may
    // also get the identity note.
    for (const Guest &g : day.guests) {
        if (!g.ready())
            out << "Escluso: " << leftOutLine(g) << "\n";
        else if (!g.warning.isEmpty())
            out << "Attenzione: " << g.name() << " (scheda " << g.position << "): " << g.warning << "\n";
        // Written all the same, since the report is due within 24 hours; the operator is told.
        if (g.ready() && !IdentityCheck::verified(g.extra))
            out << "Attenzione: " << g.name() << " (scheda " << g.position << "): " << IdentityCheck::notVerifiedText()
                << "\n";
    }
    out << "File " << path << ": " << day.ready() << (day.ready() == 1 ? " ospite" : " ospiti") << ", " << day.leftOut()
        << (day.leftOut() == 1 ? " escluso" : " esclusi") << ".\n";
    out.flush();
    // Exit 1 means the file was written but at least one guest was left out.
    return day.leftOut() == 0 ? 0 : 1;
}

} // namespace Schedine
