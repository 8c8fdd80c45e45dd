#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <span>

class IniDocument;

// The lodging itself: its identity (for invoices and the authorities), its kind, its rooms with
// their beds and, for holiday-home managers, the police portal's apartment identifiers, and the
// periods it is closed. Kept in Struttura.ini in the program's folder, which other tools read:
//
//   [Struttura]  Denominazione, Indirizzo, CAP, CodComune (nine digits), Comune, Provincia,
//                PartitaIva, CodiceFiscale, RegimeFiscale (RF01 ...), Tipo, Classificazione,
//                TipoAccount ("struttura" or "appartamenti"), CodiceIstat (the structure's code
//                for the regional statistics system); the police portal's web service:
//                UtenteAlloggiati (the account's user name), WsKeyAlloggiati (the "Chiave Web
//                Service" the account holder generates on the portal), ServizioAlloggiati (the
//                service's address, blank: the official one), AttesaAlloggiati (seconds to wait
//                for an answer, blank: 60). The password is never written here. CIN (the
//                national identification code every structure must show wherever it is
//                advertised: "IT", the municipality's six-digit ISTAT code, the class of
//                accommodation, a code; 18 letters and digits).
//   [Camere]     1=name;beds;apartment identifier[;price-list item]   2=...   (in the list's
//                order; the item, written only when there is one, is what the room's nights
//                are usually charged with at check-out)
//   [Chiusure]   1=dd/mm/yyyy;dd/mm/yyyy             (closed from, to, both included)
//
// Keys the program does not know are kept as found when it writes the file again.
namespace Structure {

// The official address of the police portal's web service, when ServizioAlloggiati is blank.
inline constexpr char AlloggiatiAddress[] = "https://alloggiatiweb.poliziadistato.it/service/Service.asmx";

struct Room {
    QString name; // as written in a booking's "Camera"
    int beds = 0;
    QString apartment; // six digits, for apartment accounts
    QString item = {}; // the price list's item the room's nights are usually charged with
    bool operator==(const Room &) const = default;
};

struct Closure {
    QDate from, to;
    bool operator==(const Closure &) const = default;
};

struct Data {
    QString denominazione, indirizzo, cap, codComune, comune, provincia, partitaIva, codiceFiscale, regimeFiscale, tipo,
        classificazione, tipoAccount, codiceIstat, utenteAlloggiati, wsKeyAlloggiati, servizioAlloggiati,
        attesaAlloggiati, cin;
    QList<Room> rooms;
    QList<Closure> closures;

    bool apartments() const { return tipoAccount == QLatin1String("appartamenti"); }
    // The room a booking's "Camera" names (trimmed, A-Z folded); nullptr when it is not listed.
    const Room *room(QStringView camera) const;
    int beds() const;
    bool openOn(const QDate &day) const;
    bool operator==(const Data &) const = default;
};

QString fileName();
// Struttura.ini in the program's folder.
QString path();

// A missing file gives empty data; nothing when the file exists but cannot be read.
std::optional<Data> load(const QString &path);
// Written whole (the old file stays whole on failure), 0660 for a new file; false on failure.
bool save(const QString &path, const Data &data);

// What is wrong with a CIN as typed, in plain Italian; empty when it is right or blank. The
// reason alone ("ha 10 caratteri invece di 18") is what the screen shows while it is typed.
QString cinReason(const QString &cin);
QString cinProblem(const QString &cin);
// "CIN IT...": the line the bill, the courtesy copy and the e-mail carry; empty without a CIN.
QString cinLine(const Data &data);
// The CIN of Struttura.ini as it is now; empty when none or the file cannot be read.
QString currentCin();

// The structure as the top of a printed bill shows it: name, address, "CAP Comune (Provincia)",
// "P.IVA ..." and "CIN ...", each line only when it has something; none when nothing is known.
QStringList headerLines(const Data &data);
// The header of a bill printed now: Struttura.ini read at each print; an unreadable file prints
// the bill without its header rather than no bill at all.
QStringList billHeader();

Data fromIni(const IniDocument &ini);
// The data into `ini`, keeping what else it holds.
void toIni(const Data &data, IniDocument &ini);

// The codes the screen offers: regimes of the national e-invoice list, kinds of structure, the
// two kinds of police account.
struct Choice {
    const char *code;
    const char *label;
};
std::span<const Choice> regimes();
std::span<const Choice> kinds();
std::span<const Choice> accounts();

// What is wrong with the data in plain Italian (empty when nothing): a room listed twice, beds
// that are not a number, an apartment identifier that is not six digits on an apartment account,
// a closure whose end comes before its start, a municipality code that is not nine digits, a CIN
// that is not one.
QStringList problems(const Data &data);

} // namespace Structure
