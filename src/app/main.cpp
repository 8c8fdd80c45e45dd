#include "app/Archivi.h"
#include "app/Lingua.h"
#include "app/Password.h"
#include "app/Program.h"
#include "app/Prova.h"
#include "app/Screens.h"
#include "app/StartupSweep.h"
#include "calendars/Schedule.h"
#include "care/Backup.h"
#include "compliance/Invoicing.h"
#include "compliance/Istat.h"
#include "compliance/RicevuteAlloggiati.h"
#include "compliance/Ross1000.h"
#include "compliance/Schedine.h"
#include "compliance/SchedineInvio.h"
#include "compliance/TouristTax.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTextStream>

#include <cstring>

int main(int argc, char *argv[])
{
    // The duties from a script: no window, no display needed.
    using Command = int (*)(const QStringList &, QTextStream &, QTextStream &);
    const std::pair<const char *, Command> commands[] = {
        {"--schedine", Schedine::runCommand},
        {"--istat", Istat::runCommand},
        {"--ross1000", RegionalUpload::runCommand},
        {"--imposta", TouristTax::runCommand},
        {"--fattura", Invoicing::runCommand},
        {"--invia-schedine", SchedineInvio::runCommand},
        {"--ricevute", Receipts::runCommand},
        {"--backup", Backup::runBackupCommand},
        {"--verifica-backup", Backup::runVerifyCommand},
    };
    // Moving the archives onto the server and back connects by itself.
    const std::pair<const char *, Command> moves[] = {
        {"--carica-server", Archivi::runLoadCommand},
        {"--scarica-server", Archivi::runUnloadCommand},
    };
    for (const auto &[name, run] : moves)
        if (argc > 1 && std::strcmp(argv[1], name) == 0) {
            QCoreApplication app(argc, argv);
            QTextStream out(stdout), err(stderr);
            return run(QCoreApplication::arguments().mid(2), out, err);
        }
    for (const auto &[name, run] : commands)
        if (argc > 1 && std::strcmp(argv[1], name) == 0) {
            QCoreApplication app(argc, argv);
            QTextStream out(stdout), err(stderr);
            if (const QString why = Archivi::setUp(); !why.isEmpty()) {
                err << why << "\n";
                return 2;
            }
            const int rc = run(QCoreApplication::arguments().mid(2), out, err);
            Archivi::tearDown();
            return rc;
        }
    // Everything is drawn by the software rasteriser.
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lunaresca"));
    QApplication::setQuitOnLastWindowClosed(false);
    Lingua::installQtItalian(app);
    Program::setUp();
    // Where the data lives comes first: nothing is read before the server answers.
    bool needsPassword = false;
    QString why = Archivi::setUp(QString(), &needsPassword);
    if (needsPassword) {
        // Kept in memory only: the database's password is never written in the program's folder.
        bool ok = false;
        const QString password = QInputDialog::getText(nullptr, QStringLiteral("Archivi sul server"),
                                                       QStringLiteral("Password del database degli archivi:"),
                                                       QLineEdit::Password, QString(), &ok);
        if (!ok)
            return 1;
        why = Archivi::setUp(password);
    }
    if (!why.isEmpty()) {
        Msg::error(why);
        return 1;
    }
    // A save killed on this or another workstation may have left its temporary file behind.
    StartupSweep::run();
    // An invoice left in corso by a program that died is settled before anyone works.
    if (const QStringList notes = Invoicing::recover(); !notes.isEmpty())
        Msg::information(notes.join(QStringLiteral("\n\n")));
    Screens::showLogin();
    // The agencies' reservations come in on their own while the program is open.
    Calendars::Schedule calendars;
    calendars.start();
    if (QCoreApplication::arguments().contains(QStringLiteral("--prova")))
        Prova::start(app);
    const int rc = app.exec();
    Screens::destroyAll();
    Archivi::tearDown();
    return rc;
}
