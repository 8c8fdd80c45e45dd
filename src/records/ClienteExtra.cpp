/*
 * Resolves the companion archive's name through ProgramFolder, as clientiPath does.
 */
#include "records/ClienteExtra.h"

#include "base/ProgramFolder.h"

QString clientiExtraPath() { return ProgramFolder::file(QStringLiteral("Clienti_Extra.pro")); }
