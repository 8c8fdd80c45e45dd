/*
 * Gives the path of Registro_Extra.pro in the program's folder.
 */
#include "records/VisitaExtra.h"

#include "base/ProgramFolder.h"

QString registroExtraPath() { return ProgramFolder::file(QStringLiteral("Registro_Extra.pro")); }
