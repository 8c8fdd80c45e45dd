#include "care/Care.h"

#include "base/ArchiveHome.h"
#include "base/RecordFile.h"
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

// Whether the archive holds anything yet: on a server its records, in the folder its file.
bool holdsCards(const QString &path, int size)
{
    if (ArchiveHome::storedName(path).isEmpty())
        return QFileInfo(path).size() > 0;
    try {
        RecordFile f(path, size);
        f.openForReading();
        return f.count() > 0;
    } catch (const ArchiveError &) {
        // A server that cannot be read tells nothing of the cards: the reminder stays.
        return true;
    }
}

} // namespace

void backupAtFirstStart(QWidget *parent)
{
    automatic(Backup::Settings::Automatic::AtFirstStart, parent);
    // A folder without cards has nothing to lose yet.
    if (!holdsCards(clientiPath(), TCliente::Size) && !holdsCards(registroPath(), TVisita::Size))
        return;
    const QString notice = Backup::staleNotice(Backup::readSettings(), Clock::current());
    if (!notice.isEmpty())
        Msg::information(notice, parent);
}

void backupAtExit(QWidget *parent) { automatic(Backup::Settings::Automatic::AtExit, parent); }

} // namespace Care
