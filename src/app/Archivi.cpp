#include "app/Archivi.h"

#include "app/PasswordStore.h"
#include "base/ArchiveHome.h"
#include "base/ProgramFolder.h"
#include "calendars/AgencyFile.h"
#include "compliance/InvoiceRegister.h"
#include "records/Cliente.h"
#include "records/ClienteExtra.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"
#include "server/PgHome.h"

#include <QDir>
#include <QTextStream>

#include <memory>

namespace Archivi {

namespace {

std::unique_ptr<PgHome::Server> &current()
{
    static std::unique_ptr<PgHome::Server> s;
    return s;
}

} // namespace

QList<PgHome::Server::Archive> archives()
{
    return {{QStringLiteral("Clienti.pro"), TCliente::Size},
            {QStringLiteral("Clienti_Extra.pro"), TClienteExtra::Size},
            {QStringLiteral("Registro.pro"), TVisita::Size},
            {QStringLiteral("Registro_Extra.pro"), TVisitaExtra::Size},
            {QStringLiteral("Registro_Fatture.pro"), TFattura::Size},
            {QStringLiteral("Calendari_Esterni.pro"), Calendars::TEsterna::Size}};
}

bool isWholeFile(const QString &name)
{
    return (name.endsWith(QLatin1String(".ini")) && name != u"Archivi.ini") || name.endsWith(QLatin1String(".lst"))
           || name == PasswordStore::FileName;
}

namespace {

QStringList wholeFiles(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    names.removeIf([](const QString &n) { return !isWholeFile(n); });
    return names;
}

// A server connected with Archivi.ini's settings, or why there is none.
std::unique_ptr<PgHome::Server> connected(const QString &password, QString &why, bool *needsPassword)
{
    const ArchiveHome::Settings s = ArchiveHome::readSettings();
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
    QString why;
    current() = connected(password, why, needsPassword);
    if (current())
        ArchiveHome::install(current().get());
    return why;
}

void tearDown()
{
    ArchiveHome::install(nullptr);
    current().reset();
}

int runLoadCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (!args.isEmpty()) {
        err << "Uso: lunaresca --carica-server\n";
        return 2;
    }
    QString why;
    const auto server = connected(QString(), why, nullptr);
    if (!server) {
        err << why << "\n";
        return 1;
    }
    const QString folder = ProgramFolder::path();
    why = server->load(folder, archives(), wholeFiles(folder), [&](const QString &line) {
        out << line << "\n";
        out.flush();
    });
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
    QString why;
    const auto server = connected(QString(), why, nullptr);
    if (!server) {
        err << why << "\n";
        return 1;
    }
    why = server->unload(target, [&](const QString &line) {
        out << line << "\n";
        out.flush();
    });
    if (!why.isEmpty()) {
        err << why << "\n";
        return 1;
    }
    out << "Archivi scritti in " << target << ".\n";
    return 0;
}

} // namespace Archivi
