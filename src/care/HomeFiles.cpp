/*
 * Lists what the data's home keeps of the program's folder: a fixed table of archives with their
 * record sizes, a lookup in that table, and two tests on a file name, one for whole files kept
 * beside the archives and one for files lying directly in one of the home's two folders.
 */
#include "care/HomeFiles.h"

#include "calendars/AgencyFile.h"
#include "compliance/InvoiceRegister.h"
#include "guests/Allegati.h"
#include "records/Cliente.h"
#include "records/ClienteExtra.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"

#include <QFileInfo>

namespace HomeFiles {

QList<Archive> archives()
{
    return {{QStringLiteral("Clienti.pro"), TCliente::Size},
            {QStringLiteral("Clienti_Extra.pro"), TClienteExtra::Size},
            {QStringLiteral("Registro.pro"), TVisita::Size},
            {QStringLiteral("Registro_Extra.pro"), TVisitaExtra::Size},
            {QStringLiteral("Registro_Fatture.pro"), TFattura::Size},
            {QStringLiteral("Calendari_Esterni.pro"), Calendars::TEsterna::Size}};
}

int archiveSize(const QString &name)
{
    // The search runs over a fresh copy of the table that archives() builds; a name outside it,
    // Archivi.ini included, gives 0.
    for (const Archive &a : archives())
        if (a.name == name)
            return a.size;
    return 0;
}

bool isWholeFile(const QString &name)
{
    return (name.endsWith(QLatin1String(".ini")) && name != HomeSettingsName) || name.endsWith(QLatin1String(".lst"))
           || name == PasswordStoreName;
}

bool isFolderFile(const QString &name)
{
    const qsizetype slash = name.indexOf(u'/');
    // The name must hold exactly one slash, and not as its last character: "folder/x" passes,
    // while "x", "a/b/c" and "folder/" are rejected here.
    if (slash < 0 || name.indexOf(u'/', slash + 1) >= 0 || slash == name.size() - 1)
        return false;
    const QString folder = name.left(slash);
    return folder == QFileInfo(InvoiceRegister::folder()).fileName() || folder == Allegati::FolderName;
}

} // namespace HomeFiles
