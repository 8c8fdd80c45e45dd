#include "care/Care.h"

#include "care/Backup.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ScreenKit.h"
#include "records/Cliente.h"
#include "records/Visita.h"

#include <QFileInfo>

namespace Care {

namespace {

void automatic(Backup::Settings::Automatic moment, QWidget *parent)
{
    const QDateTime now = Clock::current();
    if (!Backup::automaticDue(Backup::readSettings(), moment, now))
        return;
    QString failure;
    {
        ScreenKit::Busy busy;
        failure = Backup::takeAutomatic(now);
    }
    if (!failure.isEmpty())
        Msg::warning(failure, parent);
}

} // namespace

void backupAtFirstStart(QWidget *parent)
{
    automatic(Backup::Settings::Automatic::AtFirstStart, parent);
    // A folder without cards has nothing to lose yet.
    if (QFileInfo(clientiPath()).size() == 0 && QFileInfo(registroPath()).size() == 0)
        return;
    const QString notice = Backup::staleNotice(Backup::readSettings(), Clock::current());
    if (!notice.isEmpty())
        Msg::information(notice, parent);
}

void backupAtExit(QWidget *parent) { automatic(Backup::Settings::Automatic::AtExit, parent); }

} // namespace Care
