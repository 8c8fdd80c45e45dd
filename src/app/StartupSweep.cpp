/*
 * Sweeps two folders of leftover save temporaries, the program's folder and the invoice folder,
 * handing SafeFile::removeStaleTemporaries a name test for each; run adds up the two counts it
 * returns.
 */
#include "app/StartupSweep.h"

#include "base/ArchiveHome.h"
#include "base/ProgramFolder.h"
#include "base/SafeFile.h"
#include "billing/BillVat.h"
#include "care/Backup.h"
#include "care/Retention.h"
#include "compliance/InvoiceRegister.h"
#include "compliance/Ross1000.h"
#include "compliance/TouristTax.h"
#include "structure/Struttura.h"
#include "structure/TaxRules.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace StartupSweep {

bool writtenWhole(const QString &name)
{
    // The numbers must be exact: "ISTAT_123456.csv" matches and "ISTAT_12345.xml" does not, and
    // any name without a slash that ends in ".xls" matches.
    static const QRegularExpression pattern(
        QStringLiteral("^(unins000\\.dll|Prodotti_e_Servizi\\.lst|[^/]+\\.xls|Alloggiati_[0-9]{8}\\.txt|"
                       "ISTAT_[0-9]{6}\\.(xml|csv)|Imposta_[0-9]{8}_[0-9]{8}\\.csv|Dati_cliente_[0-9]+\\.json)$"));
    // The settings names come from their owners, so a renamed settings file stays covered; the
    // list is rebuilt on each call.
    const QStringList settings{Structure::fileName(),
                               TaxRules::fileName(),
                               QFileInfo(TouristTax::paymentsPath()).fileName(),
                               QFileInfo(BillVat::path()).fileName(),
                               QFileInfo(RegionalUpload::sentPath()).fileName(),
                               Backup::settingsFileName(),
                               Retention::settingsFileName(),
                               QFileInfo(ArchiveHome::settingsPath()).fileName()};
    return pattern.match(name).hasMatch() || settings.contains(name);
}

bool invoiceFile(const QString &name)
{
    // "IT01234567890_00001.xml" matches; a lowercase "it" prefix, a hyphen or a second underscore
    // does not.
    static const QRegularExpression pattern(QStringLiteral("^IT[A-Za-z0-9]+_[A-Za-z0-9]+\\.xml$"));
    return pattern.match(name).hasMatch();
}

int run()
{
    return SafeFile::removeStaleTemporaries(ProgramFolder::path(), writtenWhole)
           + SafeFile::removeStaleTemporaries(InvoiceRegister::folder(), invoiceFile);
}

} // namespace StartupSweep
