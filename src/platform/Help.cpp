/*
 * Passes a help request by title to the current shell's showHelp.
 */
#include "platform/Help.h"

#include "platform/Shell.h"

void ShowHelpTopic(QWidget *owner, const QString &title) { Shell::current().showHelp(owner, title); }
