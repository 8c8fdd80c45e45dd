/*
 * Runs one export from the operator's side: the sheet's question first, then save() into the
 * program's folder under a busy indicator, then a refusal or failure message, and on success the
 * offer to open the file.
 */
#include "output/ExportProcedure.h"

#include "base/ProgramFolder.h"
#include "platform/Messages.h"
#include "platform/OpenURL.h"
#include "platform/ScreenKit.h"

namespace Export {

Outcome run(const Sheet &sheet, QWidget *parent)
{
    if (!Msg::question(sheet.question == Question::Bill ? billQuestion() : archiveQuestion(), parent))
        return Outcome::Declined;
    const QString path = ProgramFolder::file(sheet.fileName);
    Saved saved = Saved::Failed;
    {
        ScreenKit::Busy busy;
        saved = save(path, sheet);
    }
    if (saved != Saved::Written) {
        Msg::plain(saved == Saved::Refused ? permissionText() : failureText(), parent);
        return Outcome::Failed;
    }
    if (!Msg::question(doneQuestion(), parent))
        return Outcome::Written;
    TMisc::Open(QLatin1Char('"') + path + QLatin1Char('"'));
    return Outcome::Opened;
}

} // namespace Export
