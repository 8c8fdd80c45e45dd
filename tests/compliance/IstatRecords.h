#pragma once
// A small register and its companion, made by hand for the ISTAT tests: a month of December
// 2026 with the cases that matter.
#include "records/Visita.h"
#include "records/VisitaExtra.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace IstatRecords {

struct Booking {
    QString arrival, departure, room, surname, name;
    bool cancelled = false;
    QString state, municipality, province; // residence
    QString type = QStringLiteral("16");
};

inline QByteArray record(const Booking &b)
{
    TVisita v;
    v.set(VisitaField::DataEnt, b.arrival);
    v.set(VisitaField::DataUsc, b.departure);
    v.set(VisitaField::Camera, b.room);
    v.set(VisitaField::Cognome, b.surname);
    v.set(VisitaField::Nome, b.name);
    v.set(VisitaField::CodTipo, b.type);
    v.set(VisitaField::CodSesso, QStringLiteral("1"));
    v.set(VisitaField::DataNasc, QStringLiteral("01/02/1980"));
    v.setDisdetta(b.cancelled);
    return QByteArray(v.bytes.data(), TVisita::Size);
}

inline QByteArray extra(const Booking &b)
{
    TVisitaExtra x;
    x.set(VisitaExtraField::CodStatoRes, b.state);
    x.set(VisitaExtraField::CodComuneRes, b.municipality);
    x.set(VisitaExtraField::ProvRes, b.province);
    return QByteArray(x.bytes.data(), TVisitaExtra::Size);
}

// Card 1 .. 11 of the test register.
inline QList<Booking> december()
{
    const QString it = QStringLiteral("100000100"), de = QStringLiteral("100000216"), ch = QStringLiteral("100000241");
    return {
        // Across the month's end: November's arrival, two December nights.
        {"29/11/2026", "03/12/2026", "101", "Rossi", "Mario", false, it, "412058091", "RM"},
        // Leaves the day it arrives: a day use, no arrival and no night.
        {"10/12/2026", "10/12/2026", "102", "Bianchi", "Anna", false, it, "", "MI"},
        // Cancelled.
        {"10/12/2026", "12/12/2026", "103", "Verdi", "Ugo", true, it, "", "MI"},
        // A date that is no day.
        {"32/12/2026", "02/01/2027", "104", "Neri", "Sara", false, it, "", "RM"},
        // Italian with only a municipality code (Milano), no state.
        {"05/12/2026", "08/12/2026", "105", "Galli", "Piero", false, "", "403015146", ""},
        // Foreign.
        {"20/12/2026", "27/12/2026", "106", "Müller", "Hans", false, de, "", ""},
        // No residence at all.
        {"24/12/2026", "26/12/2026", "107", "Conti", "Lia", false, "", "", ""},
        // A family of three in one room.
        {"30/12/2026", "02/01/2027", "108", "Ferri", "Paolo", false, ch, "", "", "17"},
        {"30/12/2026", "02/01/2027", "108", "Ferri", "Giulia", false, ch, "", "", "19"},
        {"30/12/2026", "02/01/2027", "108", "Ferri", "Luca", false, ch, "", "", "19"},
        // Another month altogether.
        {"03/02/2027", "05/02/2027", "101", "Sala", "Ada", false, it, "", "RM"},
    };
}

} // namespace IstatRecords
