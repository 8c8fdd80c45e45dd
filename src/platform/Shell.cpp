/*
 * Holds the installed shell in a function-local static pointer that starts at a bare shell, which
 * shows no help and hides closing screens.
 */
#include "platform/Shell.h"

#include <QWidget>

namespace {

class BareShell : public Shell {
public:
    void showHelp(QWidget *, const QString &) override {}
    void backToMenu(QWidget *app) override { app->hide(); }
};

BareShell &bare()
{
    static BareShell shell;
    return shell;
}

Shell *&installed()
{
    static Shell *shell = &bare();
    return shell;
}

} // namespace

Shell &Shell::current() { return *installed(); }

void Shell::install(Shell *shell) { installed() = shell ? shell : &bare(); }
