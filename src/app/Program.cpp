#include "app/Program.h"

#include "app/Guida.h"
#include "app/Screens.h"
#include "platform/Screen.h"
#include "platform/Shell.h"

namespace Program {

namespace {

// The shell the working areas reach: the help screen opened fresh on a topic, and the menu
// taking an app screen's place.
class AppShell : public Shell {
public:
    void showHelp(QWidget *owner, const QString &title) override
    {
        openModal<TfrmGuida>(owner, QString(), [&](TfrmGuida *g) { g->showTopic(title); });
    }
    void backToMenu(QWidget *app) override { Screens::backToMenu(app); }
};

} // namespace

void setUp()
{
    static AppShell shell;
    Shell::install(&shell);
}

} // namespace Program
