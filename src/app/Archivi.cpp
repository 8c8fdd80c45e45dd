#include "app/Archivi.h"

#include "base/ArchiveHome.h"
#include "base/IniDocument.h"
#include "base/ProgramFolder.h"
#include "base/SafeFile.h"
#include "care/HomeFiles.h"
#include "compliance/InvoiceRegister.h"
#include "guests/Allegati.h"
#include "server/PgHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <memory>

namespace Archivi {

namespace {

std::unique_ptr<PgHome::Server> &current()
{
    static std::unique_ptr<PgHome::Server> s;
    return s;
}

// What the running program was set up with; the password lives here and nowhere else.
struct Running {
    ArchiveHome::Settings settings;
    QString password;
};

Running &running()
{
    static Running r;
    return r;
}

} // namespace

QList<PgHome::Server::Archive> archives()
{
    QList<PgHome::Server::Archive> out;
    for (const HomeFiles::Archive &a : HomeFiles::archives())
        out.append({a.name, a.size});
    return out;
}

namespace {

QStringList wholeFiles(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    names.removeIf([](const QString &n) { return !HomeFiles::isWholeFile(n); });
    // The invoices' files go with the register that numbers them (those set aside too); a
    // temporary a killed write left beside them does not.
    const QString invoices = QFileInfo(InvoiceRegister::folder()).fileName();
    for (const QString &n : QDir(QDir(folder).filePath(invoices)).entryList(QDir::Files, QDir::Name))
        if (n.endsWith(QLatin1String(".xml")) || n.endsWith(QLatin1String(".xml.scartato")))
            names << invoices + u'/' + n;
    // The attached files, which the server keeps as whole files of the same names.
    for (const QString &n : QDir(QDir(folder).filePath(Allegati::FolderName)).entryList(QDir::Files, QDir::Name))
        if (Allegati::isBareName(n))
            names << Allegati::storedName(n);
    return names;
}

// A server connected with Archivi.ini's settings `s`, or why there is none.
std::unique_ptr<PgHome::Server> connected(const ArchiveHome::Settings &s, const QString &password, QString &why,
                                          bool *needsPassword)
{
    if (!s.badMode.isEmpty()) {
        why = QStringLiteral("Archivi.ini: il modo \"%1\" non è conosciuto (\"cartella\" o \"postgresql\").")
                  .arg(s.badMode);
        return nullptr;
    }
    if (!s.server) {
        why = QStringLiteral("Archivi.ini non indica un server (Modo=postgresql).");
        return nullptr;
    }
    auto server = std::make_unique<PgHome::Server>(PgHome::connectionString(s, password));
    why = server->connect();
    if (needsPassword)
        *needsPassword = server->needsPassword();
    return why.isEmpty() ? std::move(server) : nullptr;
}

} // namespace

QString setUp(const QString &password, bool *needsPassword)
{
    tearDown();
    const ArchiveHome::Settings s = ArchiveHome::readSettings();
    if (!s.server && s.badMode.isEmpty())
        return {};
    // Documents kept on a share that is not there would be kept nowhere: the program waits for it.
    if (s.server && !s.folders.isEmpty() && !QFileInfo(s.folders).isDir())
        return QStringLiteral("La cartella dei documenti indicata in Archivi.ini (Cartelle=%1) non è raggiungibile.")
            .arg(s.folders);
    QString why;
    current() = connected(s, password, why, needsPassword);
    if (current()) {
        ArchiveHome::install(current().get());
        ArchiveHome::setDocumentsFolder(s.folders);
        running() = {s, password};
    }
    return why;
}

void tearDown()
{
    ArchiveHome::setDocumentsFolder(QString());
    ArchiveHome::install(nullptr);
    current().reset();
    running() = {};
}

ArchiveHome::Settings inUse() { return running().settings; }

QString password() { return running().password; }

QString passwordFor(const ArchiveHome::Settings &s)
{
    const ArchiveHome::Settings &now = running().settings;
    const bool same = now.server && s.host.trimmed() == now.host && s.port == now.port && s.user.trimmed() == now.user;
    return same ? running().password : QString();
}

QString checkSettings(const ArchiveHome::Settings &s)
{
    if (!s.server)
        return {};
    if (s.host.trimmed().isEmpty())
        return QStringLiteral("Indicare il server: il suo nome, il suo indirizzo o la cartella del suo socket.");
    if (s.port < 1 || s.port > 65535)
        return QStringLiteral("La porta del server deve essere un numero da 1 a 65535.");
    if (s.database.trimmed().isEmpty())
        return QStringLiteral("Indicare il database degli archivi sul server.");
    return {};
}

QByteArray settingsFile(const QByteArray &now, const ArchiveHome::Settings &s)
{
    IniDocument doc = IniDocument::parse(now);
    const QString section = QStringLiteral("Archivi");
    doc.setValue(section, QStringLiteral("Modo"), s.server ? QStringLiteral("postgresql") : QStringLiteral("cartella"));
    // The folder mode leaves the server's keys as they were: nobody reads them then, and they are
    // there again when the server is chosen once more.
    if (s.server) {
        doc.setValue(section, QStringLiteral("Host"), s.host.trimmed());
        doc.setValue(section, QStringLiteral("Porta"), QString::number(s.port));
        doc.setValue(section, QStringLiteral("Database"), s.database.trimmed());
        doc.setValue(section, QStringLiteral("Utente"), s.user.trimmed());
        doc.setValue(section, QStringLiteral("SSL"), s.sslMode.trimmed());
        doc.setValue(section, QStringLiteral("Cartelle"), s.folders.trimmed());
    }
    return doc.toBytes();
}

bool writeSettings(const ArchiveHome::Settings &s, QString *why)
{
    // Read and written as a file even when a server is the home: the server's copy of the
    // settings files would never be read at start.
    const QString path = ArchiveHome::settingsPath();
    QByteArray now;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        now = f.readAll();
        if (f.error() != QFileDevice::NoError) {
            *why = f.errorString();
            return false;
        }
        f.close();
    } else if (f.error() != QFileDevice::OpenError || QFileInfo::exists(path)) {
        *why = f.errorString();
        return false;
    }
    SafeFile::Writer w(path);
    if (!w.open() || !w.write(settingsFile(now, s)) || !w.commit()) {
        *why = w.errorReason();
        return false;
    }
    return true;
}

QString tryServer(const ArchiveHome::Settings &s, const QString &password, bool *empty)
{
    PgHome::Server server(PgHome::connectionString(s, password));
    return server.probe(empty);
}

namespace {
// Each archive's line as it is done, so a long load shows it is going on.
PgHome::Server::Progress linesTo(QTextStream &out)
{
    return [&out](const QString &line) {
        out << line << "\n";
        out.flush();
    };
}
// For the commands: the server Archivi.ini names, or nothing once `err` has been told why.
std::unique_ptr<PgHome::Server> connectedOrSaid(QTextStream &err)
{
    QString why;
    auto server = connected(ArchiveHome::readSettings(), QString(), why, nullptr);
    if (!server)
        err << why << "\n";
    return server;
}
} // namespace

int runLoadCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (!args.isEmpty()) {
        err << "Uso: lunaresca --carica-server\n";
        return 2;
    }
    const auto server = connectedOrSaid(err);
    if (!server)
        return 1;
    const QString folder = ProgramFolder::path();
    const QString why = server->load(folder, archives(), wholeFiles(folder), linesTo(out));
    if (!why.isEmpty()) {
        err << why << "\nNiente è stato caricato.\n";
        return 1;
    }
    out << "Archivi caricati sul server.\n";
    return 0;
}

int runUnloadCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 1 || args.first().isEmpty()) {
        err << "Uso: lunaresca --scarica-server CARTELLA\n";
        return 2;
    }
    const QString target = QDir(args.first()).absolutePath();
    if (target == QDir(ProgramFolder::path()).absolutePath()) {
        err << "La cartella di destinazione non può essere quella del programma.\n";
        return 2;
    }
    for (const auto &a : archives())
        if (QDir(target).exists(a.name)) {
            err << "La cartella " << target << " contiene già " << a.name << ": scegliere una cartella vuota.\n";
            return 2;
        }
    const auto server = connectedOrSaid(err);
    if (!server)
        return 1;
    const QString why = server->unload(target, linesTo(out));
    if (!why.isEmpty()) {
        err << why << "\n";
        return 1;
    }
    out << "Archivi scritti in " << target << ".\n";
    return 0;
}

} // namespace Archivi
