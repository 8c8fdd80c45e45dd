#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "base/ArchiveHome.h"
#include "server/PgHome.h"

class QTextStream;

// The home of the program's data at start (Archivi.ini), and the commands that move a folder's
// archives onto a server and back.
namespace Archivi {

// The archives of the program's folder, each with its record's size.
QList<PgHome::Server::Archive> archives();

// Puts the program on the home Archivi.ini names: nothing to do for the folder; for a server,
// connects and checks its schema with `password` (empty: libpq's own password file). Empty
// when the program can work, else what is wrong in the operator's words. `needsPassword` tells
// that the server asked for a password none was given.
QString setUp(const QString &password = {}, bool *needsPassword = nullptr);
// Back on the folder, the server's connection closed.
void tearDown();
// The home the program is working on: the settings it was set up with (server false for the
// folder), whatever Archivi.ini says since.
ArchiveHome::Settings inUse();
// The database's password the operator gave at start, kept in memory only; empty when libpq
// found its own or the program works on the folder.
QString password();
// That password for a trial of `settings`: only towards the server and user it was given for,
// never handed to another host the operator types.
QString passwordFor(const ArchiveHome::Settings &settings);

// What stops `settings` from being saved or tried, in the operator's words; empty when nothing.
QString checkSettings(const ArchiveHome::Settings &settings);
// Archivi.ini's bytes with `settings` written into `now` (the file as it is, empty when there is
// none): the mode and, for a server, its keys; every other line keeps its bytes.
QByteArray settingsFile(const QByteArray &now, const ArchiveHome::Settings &settings);
// Archivi.ini rewritten with `settings`. It always stays a file in the program's folder, since
// it tells where everything else lives. False (the reason in `why`) when it cannot be.
bool writeSettings(const ArchiveHome::Settings &settings, QString *why);
// A connection to the server `settings` name, opened and closed again: empty when the server
// is ready for the archives, else why not. Nothing is created there; `empty` tells a database
// that holds no archives' tables yet. The program's own home is left as it is.
QString tryServer(const ArchiveHome::Settings &settings, const QString &password, bool *empty = nullptr);

// lunaresca --carica-server: the program folder's archives and settings into an empty database.
int runLoadCommand(const QStringList &args, QTextStream &out, QTextStream &err);
// lunaresca --scarica-server FOLDER: the database written back as a program folder.
int runUnloadCommand(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace Archivi
