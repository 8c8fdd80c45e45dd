/*
 * Holds where the archives live: an installed Server pointer, a documents folder set at run time,
 * a temporary folder for copies during this run, and the reading of Archivi.ini. storedName treats
 * a file as held by the server only while a server is installed and the file lies directly in the
 * program folder. exists accepts that or a file on disk.
 */
#include "base/ArchiveHome.h"

#include "base/IniDocument.h"
#include "base/ProgramFolder.h"
#include "base/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace ArchiveHome {

namespace {
// Function-local statics start null and empty until install and setDocumentsFolder set them.
Server *&installed()
{
    static Server *s = nullptr;
    return s;
}
QString &documents()
{
    static QString folder;
    return folder;
}
} // namespace

void setDocumentsFolder(const QString &folder) { documents() = folder; }

QString copiesFolder(const QString &name)
{
    // One temporary folder for the run, made on first call and removed with its contents at exit;
    // each name gets a subfolder, and an empty string comes back when either cannot be made.
    static QTemporaryDir run(QDir::tempPath() + QStringLiteral("/Lunaresca_XXXXXX"));
    const QString folder = QDir(run.path()).filePath(name);
    return run.isValid() && SafeFile::makeFolder(folder) ? folder : QString();
}

QString documentsPath(const QString &name)
{
    // With no documents folder set, documents go to the program folder.
    return documents().isEmpty() ? ProgramFolder::file(name) : QDir(documents()).filePath(name);
}

void install(Server *server) { installed() = server; }

Server *server() { return installed(); }

QString storedName(const QString &path)
{
    if (!installed())
        return {};
    const QFileInfo info(path);
    // Compares absolute folders: with program folder /p, "/p/Clienti.dat" gives "Clienti.dat" but
    // "/p/sub/x" gives empty.
    return info.absolutePath() == QDir(ProgramFolder::path()).absolutePath() ? info.fileName() : QString();
}

bool exists(const QString &path) { return !storedName(path).isEmpty() || QFileInfo::exists(path); }

QString settingsPath() { return ProgramFolder::file(QStringLiteral("Archivi.ini")); }

Settings readSettings()
{
    Settings s;
    QFile f(settingsPath());
    // A missing or unreadable file leaves every field at its Settings default.
    if (!f.open(QIODevice::ReadOnly))
        return s;
    const IniDocument doc = IniDocument::parse(f.readAll());
    const auto value = [&](const char *key) { return doc.value(u"Archivi", QString::fromLatin1(key)).trimmed(); };
    // The server's keys are read in the folder mode too: the Archivi screen shows what the file
    // keeps, ready for the day the server is chosen again.
    s.host = value("Host");
    s.database = value("Database");
    s.user = value("Utente");
    // A blank SSL value keeps the default mode.
    if (const QString ssl = value("SSL"); !ssl.isEmpty())
        s.sslMode = ssl;
    s.folders = value("Cartelle");
    bool ok = false;
    const int port = value("Porta").toInt(&ok);
    // A non-number or a port outside 1 to 65535 keeps the default.
    if (ok && port > 0 && port < 65536)
        s.port = port;
    // Compared lowercased: "PostgreSQL" picks the server, blank or "cartella" leaves the folder
    // mode, and anything else is kept as written in badMode without setting server.
    const QString mode = value("Modo").toLower();
    if (mode == u"postgresql")
        s.server = true;
    else if (!mode.isEmpty() && mode != u"cartella")
        s.badMode = value("Modo");
    return s;
}

} // namespace ArchiveHome
