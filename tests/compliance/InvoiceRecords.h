#pragma once
// A guest's bill and the structure, made by hand for the invoice tests.
#include "records/Cliente.h"
#include "records/ClienteExtra.h"
#include "structure/Struttura.h"

#include <QByteArray>
#include <QString>

namespace InvoiceRecords {

// The structure: a hotel in Rome, ordinary regime.
inline Structure::Data hotel()
{
    Structure::Data s;
    s.denominazione = QStringLiteral("Albergo Esempio S.r.l.");
    s.indirizzo = QStringLiteral("Via Roma 1");
    s.cap = QStringLiteral("00184");
    s.comune = QStringLiteral("ROMA");
    s.codComune = QStringLiteral("412058091");
    s.provincia = QStringLiteral("RM");
    s.partitaIva = QStringLiteral("01234567897");
    s.regimeFiscale = QStringLiteral("RF01");
    return s;
}

// Three nights at 10 %, the minibar at 10 %, a congress room at 22 %, the tourist tax outside
// VAT, and a deposit; a business buyer with its recipient code.
inline std::pair<TCliente, TClienteExtra> bill()
{
    TCliente c;
    c.set(ClienteField::Cognome, QStringLiteral("Rossi"));
    c.set(ClienteField::Nome, QStringLiteral("Mario"));
    c.set(ClienteField::CodFisc, QStringLiteral("RSSMRA80A01H501U"));
    c.set(ClienteField::Via, QStringLiteral("Via Milano 2"));
    c.set(ClienteField::Cap, QStringLiteral("20121"));
    c.set(ClienteField::ComuneRes, QStringLiteral("Milano"));
    c.set(ClienteField::ProvRes, QStringLiteral("MI"));
    const struct {
        const char *date, *desc, *price, *vat;
    } lines[] = {
        {"04/03/2026", "Camera doppia dal 01/03/2026 al 04/03/2026", "330,00", "10"},
        {"03/03/2026", "Minibar", "12,50", "10"},
        {"02/03/2026", "Sala congressi mezza giornata", "244,00", "22"},
        {"04/03/2026", "Imposta di soggiorno, 3 notti", "22,50", "N1"},
    };
    TClienteExtra x;
    for (int n = 1; n <= 4; ++n) {
        c.set(ClienteField::Data(n), QString::fromLatin1(lines[n - 1].date));
        c.set(ClienteField::Desc(n), QString::fromLatin1(lines[n - 1].desc));
        c.set(ClienteField::Prezzo(n), QString::fromLatin1(lines[n - 1].price));
        x.set(ClienteExtraField::Iva(n), QString::fromLatin1(lines[n - 1].vat));
    }
    c.set(ClienteField::Acconto, QStringLiteral("100,00"));
    x.set(ClienteExtraField::Denominazione, QStringLiteral("Congressi Milano S.p.A."));
    x.set(ClienteExtraField::IdPaese, QStringLiteral("IT"));
    x.set(ClienteExtraField::IdCodice, QStringLiteral("12345678903"));
    x.set(ClienteExtraField::CodiceDestinatario, QStringLiteral("ABC1234"));
    x.set(ClienteExtraField::CodStatoRes, QStringLiteral("100000100"));
    // The company's own office: the invoice takes it, not Mario Rossi's home or tax code.
    x.set(ClienteExtraField::CodFiscSocieta, QStringLiteral("12345678903"));
    x.set(ClienteExtraField::ViaSocieta, QStringLiteral("Viale della Liberazione 18"));
    x.set(ClienteExtraField::CapSocieta, QStringLiteral("20124"));
    x.set(ClienteExtraField::ComuneSocieta, QStringLiteral("Milano"));
    x.set(ClienteExtraField::ProvSocieta, QStringLiteral("mi"));
    return {c, x};
}

} // namespace InvoiceRecords
