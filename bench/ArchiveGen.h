/*
 * Builds repeatable, full-size record archives in memory for the benchmarks. Each generator
 * allocates one zero-filled QByteArray of count records and fills every slot field by field
 * through TextField::write. The values come from a std::mt19937 seeded with the default or the
 * caller's seed, so the same arguments give the same bytes on every run. surnames and names are
 * shared pick lists. digits draws from the caller's generator and so advances the same sequence.
 * writeFile then puts a finished buffer on disk.
 */
#pragma once
// Archives at the size of a busy house: 100,000 bookings (74 MB) and 50,000 guest cards
// (292 MB) with plausible contents, written into a folder of their own.
#include "base/Dates.h"
#include "base/TextField.h"
#include "records/Cliente.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <random>

namespace ArchiveGen {

// Default counts. With each record type's Size they give the archive sizes named in the header
// comment.
constexpr int kBookings = 100000;
constexpr int kGuests = 50000;

// The function-local static is built once, on the first call, and returned by reference, so each
// pick indexes the list without copying it. The accented and foreign entries, and ones with a
// space or apostrophe, put text beyond plain ASCII into the fields.
inline const QStringList &surnames()
{
    static const QStringList list = {
        // clang-format off
        "Rossi", "Russo", "Ferrari", "Esposito", "Bianchi", "Romano", "Colombo", "Ricci", "Marino", "Greco",
        "Bruno", "Gallo", "Conti", "De Luca", "Mancini", "Costa", "Giordano", "Rizzo", "Lombardi", "Moretti",
        "Barbieri", "Fontana", "Santoro", "Mariani", "Rinaldi", "Caruso", "Ferrara", "Galli", "Martini", "Leone",
        "Longo", "Gentile", "Martinelli", "Vitale", "Lombardo", "Serra", "Coppola", "De Santis", "D'Angelo",
        "Marchetti", "Parisi", "Villa", "Conte", "Ferraro", "Ferri", "Fabbri", "Bianco", "Marini", "Grasso",
        "Valentini", "Messina", "Sala", "De Angelis", "Gatti", "Pellegrini", "Palumbo", "Sanna", "Farina", "Rizzi",
        "Monti", "Cattaneo", "Morelli", "Amato", "Silvestri", "Mazza", "Testa", "Grassi", "Pellegrino", "Carbone",
        // clang-format on
        "Müller", "Schmidt", "Dubois", "García", "Smith", "Nowak", "Jansen", "Öztürk", "Kovač", "Niccolò"};
    return list;
}

// Same pattern as surnames: built once and shared by bookings and guests.
inline const QStringList &names()
{
    static const QStringList list = {"Mario",    "Luca",      "Giulia", "Francesca", "Marco",  "Alessandro",
                                     "Sara",     "Chiara",    "Andrea", "Paolo",     "Anna",   "Laura",
                                     "Giuseppe", "Elena",     "Matteo", "Martina",   "Davide", "Federica",
                                     "Stefano",  "Valentina", "Zoë",    "José",      "Hélène", "Jürgen"};
    return list;
}

// Each character is '0' plus a draw modulo 10; n of 0 gives an empty string. Every call consumes n
// draws from rng, so changing a length shifts every later value of the archive.
inline QString digits(std::mt19937 &rng, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + int(rng() % 10));
    return s;
}

// True only when the file opens and every byte is written. Truncate replaces any earlier archive
// at the path, and QFile closes the file when f goes out of scope.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Arrivals spread over five years before today and one after: about 45 a day, 5 % cancelled.
inline QByteArray bookings(const QDate &today, int count = kBookings, unsigned seed = 42)
{
    // Draws are made in a fixed field order, so reordering the writes below changes every record
    // after the first.
    std::mt19937 rng(seed);
    namespace F = VisitaField;
    // Zero-filled, so any field left unwritten stays as zero bytes. The size is computed in
    // qsizetype so that count times Size cannot overflow int for larger counts.
    QByteArray all(qsizetype(count) * TVisita::Size, '\0');
    for (int i = 0; i < count; ++i) {
        char *r = all.data() + qsizetype(i) * TVisita::Size;
        // A draw of 0..2199 minus 1800 gives -1800..399 days around today: about five years back
        // and thirteen months ahead. A draw of 1800 lands on today, and 100,000 bookings over
        // 2,200 days gives about 45 a day.
        const QDate in = today.addDays(int(rng() % 2200) - 1800);
        const int nights = 1 + int(rng() % 14);
        TextField::write(r, F::DataEnt, Dates::format(in));
        TextField::write(r, F::OraEnt, QStringLiteral("14:00"));
        // Rooms 1..120, the same numbering bench_duties gives its hotel.
        TextField::write(r, F::Camera, QString::number(1 + rng() % 120));
        TextField::write(r, F::Adulti, QString::number(1 + rng() % 4));
        TextField::write(r, F::Bambini, QString::number(rng() % 3));
        // Zero-padded to two digits: 7 nights gives "07", 14 gives "14".
        TextField::write(r, F::Giorni, QStringLiteral("%1").arg(nights, 2, 10, QLatin1Char('0')));
        // A "3" followed by 9 digits, so 10 characters in all.
        TextField::write(r, F::Cellulare, QStringLiteral("3") + digits(rng, 9));
        TextField::write(r, F::Cognome, surnames()[int(rng() % surnames().size())]);
        TextField::write(r, F::Nome, names()[int(rng() % names().size())]);
        TextField::write(r, F::Tipo, QStringLiteral("OSPITE SINGOLO"));
        TextField::write(r, F::CodTipo, QStringLiteral("16"));
        TextField::write(r, F::Sesso, (rng() % 2) ? QStringLiteral("1) M") : QStringLiteral("2) F"));
        TextField::write(r, F::DataNasc,
                         Dates::format(QDate(1940 + int(rng() % 60), 1 + int(rng() % 12), 1 + int(rng() % 28))));
        TextField::write(r, F::ComuneNasc, (rng() % 2) ? QStringLiteral("ROMA") : QStringLiteral("MILANO"));
        TextField::write(r, F::NumDoc, QStringLiteral("CA") + digits(rng, 5) + QStringLiteral("AB"));
        // The index makes each email distinct.
        TextField::write(r, F::Email, QStringLiteral("cliente%1@esempio.it").arg(i));
        // Departure is the arrival plus the same nights written in Giorni.
        TextField::write(r, F::DataUsc, Dates::format(in.addDays(nights)));
        TextField::write(r, F::OraUsc, QStringLiteral("10:00"));
        // Rates run from 60 to 199.
        TextField::write(r, F::Tariffa, QStringLiteral("%1 euro a notte").arg(60 + rng() % 140));
        TextField::write(r, F::Supplementi,
                         (rng() % 3) ? QString() : QStringLiteral("Culla, parcheggio coperto, colazione in camera"));
        // Only a draw of 0 (1 in 20) gives "Sì", which is the 5 % cancelled.
        TextField::write(r, F::Disdetta, (rng() % 20) ? QStringLiteral("No") : QStringLiteral("Sì"));
    }
    return all;
}

// The register's companion: residences, most Italian (by municipality or province), a third
// foreign, a few none.
inline QByteArray bookingExtras(int count, unsigned seed = 11)
{
    // Its own generator and seed, so these draws do not shift the bookings' values.
    std::mt19937 rng(seed);
    const char *states[] = {"100000216", "100000215", "100000219", "100000239", "100000536", "100000241"};
    const char *provinces[] = {"RM", "MI", "NA", "TO", "FI", "BO", "VE", "PA"};
    QByteArray all(qsizetype(count) * TVisitaExtra::Size, '\0');
    for (int i = 0; i < count; ++i) {
        char *r = all.data() + qsizetype(i) * TVisitaExtra::Size;
        // k from 0 to 99 picks the residence. 0–29 get the fixed state code and a municipality
        // code. 30–59 get the state code and one of eight provinces. 60–94 get one of six other
        // state codes. 95–99 have nothing written and stay zero.
        const unsigned k = rng() % 100;
        if (k < 60) {
            TextField::write(r, VisitaExtraField::CodStatoRes, QStringLiteral("100000100"));
            if (k < 30)
                TextField::write(r, VisitaExtraField::CodComuneRes, QStringLiteral("412058091"));
            else
                TextField::write(r, VisitaExtraField::ProvRes, QString::fromLatin1(provinces[rng() % 8]));
        } else if (k < 95) {
            TextField::write(r, VisitaExtraField::CodStatoRes, QString::fromLatin1(states[rng() % 6]));
        }
    }
    return all;
}

// Guest cards with their contacts, notes and a bill of 12 lines; 8 % flagged.
inline QByteArray guests(int count = kGuests, unsigned seed = 7)
{
    // A seed of its own, independent of the bookings' sequence.
    std::mt19937 rng(seed);
    namespace F = ClienteField;
    QByteArray all(qsizetype(count) * TCliente::Size, '\0');
    for (int i = 0; i < count; ++i) {
        char *r = all.data() + qsizetype(i) * TCliente::Size;
        TextField::write(r, F::Cognome, surnames()[int(rng() % surnames().size())]);
        TextField::write(r, F::Nome, names()[int(rng() % names().size())]);
        TextField::write(r, F::Sesso, QStringLiteral("1) M"));
        // Six fixed letters, two digits, seven fixed characters and one letter A–Z: 16 characters.
        TextField::write(r, F::CodFisc,
                         QStringLiteral("RSSMRA") + digits(rng, 2) + QStringLiteral("A01H501")
                             + QChar(u'A' + int(rng() % 26)));
        TextField::write(r, F::Iva, digits(rng, 11));
        TextField::write(r, F::Via, QStringLiteral("Via Roma %1").arg(1 + rng() % 200));
        TextField::write(r, F::ComuneRes, QStringLiteral("FIRENZE"));
        TextField::write(r, F::Cellulare, QStringLiteral("3") + digits(rng, 9));
        TextField::write(r, F::Email, QStringLiteral("ospite%1@esempio.it").arg(i));
        TextField::write(r, F::Tipologia, (rng() % 2) ? QStringLiteral("Doppia") : QStringLiteral("Singola"));
        TextField::write(r, F::Formula,
                         (rng() % 2) ? QStringLiteral("Mezza pensione") : QStringLiteral("Pernottamento e colazione"));
        TextField::write(r, F::Servizi, QStringLiteral("Navetta dall'aeroporto, late check-out"));
        // Three draws in four are nonzero and get the note; the rest leave it empty.
        TextField::write(r, F::Note,
                         (rng() % 4) ? QStringLiteral("Cliente abituale, preferisce il piano alto") : QString());
        // A draw under 8 out of 100 gives the 8 %. The one flag drives both Questioni and Segnala,
        // so the two always agree.
        const bool flagged = rng() % 100 < 8;
        TextField::write(r, F::Questioni,
                         flagged ? QStringLiteral("Saldo in sospeso del conto precedente") : QString());
        TextField::write(r, F::Segnala, flagged ? QStringLiteral("Sì") : QStringLiteral("No"));
        // All twelve bill lines hold the same constant text, so every card carries its full set of
        // lines.
        for (int n = 1; n <= 12; ++n) {
            TextField::write(r, F::Data(n), QStringLiteral("01/08/2024"));
            TextField::write(r, F::Desc(n), QStringLiteral("Pernottamento camera doppia"));
            TextField::write(r, F::Prezzo(n), QStringLiteral("95,00"));
        }
    }
    return all;
}

} // namespace ArchiveGen
