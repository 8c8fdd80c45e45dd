#pragma once
#include <QString>

#include <functional>

class ArchiveError;
class QWidget;

// Every message box of the program goes through here, so tests answer them by hook.
namespace Msg {

enum class Kind { Plain, Information, Warning, Error, Question, YesNoCancel };
// The answers of a question that may also be called off.
enum class Answer { Yes, No, Cancel };

// Plain notice: OK only.
void plain(const QString &text, QWidget *parent = nullptr);
// Typed boxes with OK and Cancel; the answer is not used.
void information(const QString &text, QWidget *parent = nullptr);
void warning(const QString &text, QWidget *parent = nullptr);
void error(const QString &text, QWidget *parent = nullptr);
// Yes/No: true unless the operator answers No.
bool question(const QString &text, QWidget *parent = nullptr);
// Sì, No and Annulla (Escape is Annulla): what typed work becomes, or going back to it.
Answer yesNoCancel(const QString &text, QWidget *parent = nullptr);

// The hook sees every message instead of a box; its return value answers questions.
using Hook = std::function<bool(Kind, const QString &)>;
void setHook(Hook hook);
// The hook of the three-answer questions; without it they go to the hook above as Yes or No.
using AnswerHook = std::function<Answer(const QString &)>;
void setAnswerHook(AnswerHook hook);

// The archive access message, shared by every screen that reads or writes an archive.
QString accessText();
// What to tell of a failed archive: the server's reason (ArchiveError::reason) when there is one,
// the access message otherwise.
QString accessText(const QString &reason);
QString accessText(const ArchiveError &e);
// Added to it when the shared folder refuses the archive's lock, so no save is made.
QString lockText();

} // namespace Msg
