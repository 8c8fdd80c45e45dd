#pragma once
#include <QString>
#include <QStringList>

#include "server/PgHome.h"

class QTextStream;

// The home of the program's data at start (Archivi.ini), and the commands that move a folder's
// archives onto a server and back.
namespace Archivi {

// The archives of the program's folder, each with its record's size.
QList<PgHome::Server::Archive> archives();
// A whole file that the home keeps with them: a settings file (*.ini but Archivi.ini), the price
// list (*.lst) or the password store.
bool isWholeFile(const QString &name);

// Puts the program on the home Archivi.ini names: nothing to do for the folder; for a server,
// connects and checks its schema with `password` (empty: libpq's own password file). Empty
// when the program can work, else what is wrong in the operator's words. `needsPassword` tells
// that the server asked for a password none was given.
QString setUp(const QString &password = {}, bool *needsPassword = nullptr);
// Back on the folder, the server's connection closed.
void tearDown();

// lunaresca --carica-server: the program folder's archives and settings into an empty database.
int runLoadCommand(const QStringList &args, QTextStream &out, QTextStream &err);
// lunaresca --scarica-server FOLDER: the database written back as a program folder.
int runUnloadCommand(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace Archivi
