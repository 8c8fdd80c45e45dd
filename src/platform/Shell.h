#pragma once
#include <QString>

class QWidget;

// What the working areas ask of the application shell above them: its help screen and the way
// back to the menu. The shell implements this once and installs it at start-up; until it does
// (a screen made alone, as in a test) the bare shell stands in: no help screen, and an app screen
// that closes just hides.
class Shell {
public:
    virtual ~Shell() = default;
    // Shows the help topic with this title over `owner`, modally.
    virtual void showHelp(QWidget *owner, const QString &title) = 0;
    // An app screen closing: the menu takes its place.
    virtual void backToMenu(QWidget *app) = 0;

    static Shell &current();
    // The shell stays the caller's; nullptr puts the bare shell back.
    static void install(Shell *shell);
};
