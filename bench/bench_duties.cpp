// Times the duties over a register of 100,000 bookings and its companion: the ISTAT month (one
// pass, the summary and the day by day table) and a year's tourist-tax summary, each against a
// plain read of both files.
#include "ArchiveGen.h"
#include "BenchRatios.h"

#include "base/IniDocument.h"
#include "base/ProgramFolder.h"
#include "base/RecordFile.h"
#include "compliance/Istat.h"
#include "compliance/TouristTax.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"
#include "structure/Struttura.h"

#include <QTemporaryDir>

#include <cstdio>

namespace {

// A fixed today keeps the data repeatable. Arrivals span today minus 1800 days (November 2021) to
// plus 399 (January 2028), so both November 2026 and the 2025 tax year fall inside them.
const QDate kToday(2026, 12, 9);

} // namespace

int main()
{
    QTemporaryDir dir;
    // Points registroPath and registroExtraPath into the temporary folder, which QTemporaryDir
    // removes when main returns.
    ProgramFolder::setForTests(dir.path());
    const QByteArray reg = ArchiveGen::bookings(kToday, 100000);
    // Either failed write ends the run with 1 before anything is timed.
    if (!ArchiveGen::writeFile(registroPath(), reg)
        || !ArchiveGen::writeFile(registroExtraPath(), ArchiveGen::bookingExtras(100000)))
        return 1;
    // The tax rules come from an INI text parsed in place, so the run needs no settings file.
    const TaxRules::Rules rules = TaxRules::fromIni(IniDocument::parse(
        "[Periodo1]\nDal=01/01/2020\nTariffa=3,50\nMaxNotti=7\nEtaEsente=12\nRiduzioneDa=12\nRiduzioneA=16\n"
        "RiduzionePercento=50\nEsentiResidenti=Sì\n"));
    Structure::Data hotel;
    // Room names 1..120 match the room numbers the generator writes.
    for (int i = 1; i <= 120; ++i)
        hotel.rooms.append({QString::number(i), 2, {}});

    using BenchRatios::bestOf;
    // The baseline every duty is divided by: a plain read of both files.
    const double read = bestOf(30, [] {
        BenchRatios::plainRead(registroPath());
        BenchRatios::plainRead(registroExtraPath());
    });
    const double bare = bestOf(10, [] {
        RecordFile f(registroPath(), TVisita::Size, registroExtraPath(), TVisitaExtra::Size);
        f.openForReading();
        long n = 0;
        f.scanWithCompanion([&](qint64, const char *r, const char *) {
            // Summing the first byte gives the callback some work per record, so the bare scan is
            // not empty.
            n += r[0];
            return true;
        });
    });
    const double bareMain = bestOf(10, [] {
        RecordFile f(registroPath(), TVisita::Size);
        f.openForReading();
        long n = 0;
        f.scan([&](qint64, const char *r) {
            n += r[0];
            return true;
        });
    });
    std::printf("bare scan with companion %.1f ms, without %.1f ms\n", bare * 1000, bareMain * 1000);
    int arrivals = 0;
    const double month = bestOf(10, [&] {
        const Istat::Month m = Istat::read(registroPath(), registroExtraPath(), 2026, 11);
        // Kept outside the lambda so the printed arrivals come from a timed run.
        arrivals = Istat::summarize(m).total.arrivals;
        Istat::days(m, hotel);
    });
    qsizetype lines = 0;
    const double year = bestOf(5, [&] {
        lines = TouristTax::summarize(registroPath(), registroExtraPath(), rules, QStringLiteral("412058091"),
                                      QDate(2025, 1, 1), QDate(2025, 12, 31))
                    .lines.size();
    });
    std::printf("plain read of Registro.pro and Registro_Extra.pro: %.1f ms\n", read * 1000);
    std::printf("ISTAT month (%d arrivals): %.1f ms, %.2f x the read\n", arrivals, month * 1000, month / read);
    std::printf("tourist tax, a year (%lld bookings): %.1f ms, %.2f x the read\n", (long long)lines, year * 1000,
                year / read);
    // Ratios over the plain read are recorded rather than milliseconds, so the figures compare
    // across machines.
    BenchRatios::record(QStringLiteral("Registro/100k/istat_month"), month / read);
    BenchRatios::record(QStringLiteral("Registro/100k/tax_year"), year / read);
    return 0;
}
