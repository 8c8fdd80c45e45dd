#pragma once
// Bookings made by hand for the tourist-tax tests: guests of room 12 with their birth dates,
// residence and exemption.
#include "records/Visita.h"
#include "records/VisitaExtra.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <utility>

namespace TaxRecords {

struct Guest {
    const char *surname, *name, *arrival, *departure, *birth;
    bool cancelled = false;
    const char *residence = "";
    const char *exemption = "";
};

// One booking of room 12 for the guest; `more` changes its record and companion before they are
// added (the guest card it was imported from, its room, its party).
inline void addGuest(QByteArray &reg, QByteArray &ext, const Guest &g,
                     const std::function<void(TVisita &, TVisitaExtra &)> &more = {})
{
    TVisita v;
    v.set(VisitaField::Cognome, QString::fromUtf8(g.surname));
    v.set(VisitaField::Nome, QString::fromUtf8(g.name));
    v.set(VisitaField::Camera, QStringLiteral("12"));
    v.set(VisitaField::DataEnt, QString::fromLatin1(g.arrival));
    v.set(VisitaField::DataUsc, QString::fromLatin1(g.departure));
    v.set(VisitaField::DataNasc, QString::fromLatin1(g.birth));
    v.setDisdetta(g.cancelled);
    TVisitaExtra x;
    x.set(VisitaExtraField::CodComuneRes, QString::fromLatin1(g.residence));
    x.set(VisitaExtraField::EsenzioneImposta, QString::fromLatin1(g.exemption));
    if (more)
        more(v, x);
    reg += QByteArray(v.bytes.data(), TVisita::Size);
    ext += QByteArray(x.bytes.data(), TVisitaExtra::Size);
}

const QByteArray kRules = "[Periodo1]\r\nDal=01/10/2023\r\nAl=\r\nTariffa=7,50\r\nMaxNotti=10\r\nEtaEsente=10\r\n"
                          "EsentiResidenti=Sì\r\n[Esenzioni]\r\n01=Accompagnatore di paziente ricoverato\r\n";

// Room 12 in November 2026, for the rules of kRules and a structure in Rome (412058091).
inline std::pair<QByteArray, QByteArray> november()
{
    QByteArray reg, ext;
    addGuest(reg, ext, {"Rossi", "Mario", "28/10/2026", "03/11/2026", "01/01/1980"}); // 2 of its 6 nights in November
    addGuest(reg, ext, {"Rossi", "Luca", "28/10/2026", "03/11/2026", "01/01/2020"});  // a child
    addGuest(reg, ext, {"Verdi", "Ada", "10/11/2026", "12/11/2026", "01/01/1970", true});                 // cancelled
    addGuest(reg, ext, {"Bianchi", "Ugo", "10/11/2026", "12/11/2026", "01/01/1970", false, "412058091"}); // resident
    addGuest(reg, ext, {"Neri", "Sara", "20/11/2026", "02/12/2026", "01/01/1990", false, "", "01"});      // reason 01
    addGuest(reg, ext, {"Galli", "Pia", "05/11/2026", "20/11/2026", "01/01/1975"}); // 15 nights, 10 taxed
    addGuest(reg, ext, {"Sala", "Ivo", "01/12/2026", "03/12/2026", "01/01/1975"});  // December only
    return {reg, ext};
}

} // namespace TaxRecords
