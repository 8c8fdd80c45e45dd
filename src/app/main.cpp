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
    for (const auto &[name, run] : commands)
        if (argc > 1 && std::strcmp(argv[1], name) == 0) {
            QCoreApplication app(argc, argv);
            QTextStream out(stdout), err(stderr);
            return run(QCoreApplication::arguments().mid(2), out, err);
        }
    // Everything is drawn by the software rasteriser.
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lunaresca"));
    QApplication::setQuitOnLastWindowClosed(false);
    Lingua::installQtItalian(app);
    Program::setUp();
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
    return rc;
}
