#include "platform/Help.h"

namespace {
HelpShower &shower()
{
    static HelpShower show;
    return show;
}
} // namespace

void ShowHelpTopic(QWidget *owner, const QString &title)
{
    if (shower())
        shower()(owner, title);
}

void setHelpShower(HelpShower show) { shower() = std::move(show); }
