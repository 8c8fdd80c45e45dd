/*
 * Every message goes through show(), which either asks the test hook or builds a modal
 * QMessageBox. The box's title, icon and buttons follow the kind, Cancel and Yes are relabelled,
 * and the result is folded into 0 (No), 1 (Yes or OK) or 2 (cancel, three-answer boxes only). The
 * public wrappers drop or convert that code. yesNoCancel asks its own answer hook first, then the
 * general hook, then the box. The hooks are function-local statics, so a set hook affects every
 * later call.
 */
#include "platform/Messages.h"

#include "base/RecordFile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace {

Msg::Hook &hook()
{
    static Msg::Hook h;
    return h;
}

Msg::AnswerHook &answerHook()
{
    static Msg::AnswerHook h;
    return h;
}

int show(Msg::Kind kind, const QString &text, QWidget *parent)
{
    // The hook's bool becomes 1 or 0; only question and yesNoCancel read it.
    if (hook())
        return hook()(kind, text) ? 1 : 0;
    // Without a parent the box goes over the active window, and it stays unparented when there is
    // none.
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(parent);
    box.setText(text);
    switch (kind) {
    case Msg::Kind::Plain:
        box.setWindowTitle(QStringLiteral("Lunaresca"));
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Msg::Kind::Information:
        box.setWindowTitle(QStringLiteral("Informazione"));
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Msg::Kind::Warning:
        box.setWindowTitle(QStringLiteral("Attenzione"));
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Msg::Kind::Error:
        box.setWindowTitle(QStringLiteral("Errore"));
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Msg::Kind::Question:
        box.setWindowTitle(QStringLiteral("Conferma"));
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Msg::Kind::YesNoCancel:
        box.setWindowTitle(QStringLiteral("Conferma"));
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    // button() returns null for kinds without that button, so only boxes that have Cancel or Yes
    // are relabelled.
    if (QAbstractButton *b = box.button(QMessageBox::Cancel))
        b->setText(QStringLiteral("Annulla"));
    if (QAbstractButton *b = box.button(QMessageBox::Yes))
        b->setText(QStringLiteral("Sì"));
    const int r = box.exec();
    // Escape is Cancel here, so it gives 2, as does any result that is neither Yes nor No.
    if (kind == Msg::Kind::YesNoCancel)
        return r == QMessageBox::Yes ? 1 : r == QMessageBox::No ? 0 : 2;
    // Anything but No counts as 1, so Cancel on an OK/Cancel box also reads as 1.
    return r == QMessageBox::No ? 0 : 1;
}

} // namespace

namespace Msg {

void plain(const QString &text, QWidget *parent) { show(Kind::Plain, text, parent); }
void information(const QString &text, QWidget *parent) { show(Kind::Information, text, parent); }
void warning(const QString &text, QWidget *parent) { show(Kind::Warning, text, parent); }
void error(const QString &text, QWidget *parent) { show(Kind::Error, text, parent); }
bool question(const QString &text, QWidget *parent) { return show(Kind::Question, text, parent) != 0; }

Answer yesNoCancel(const QString &text, QWidget *parent)
{
    if (answerHook())
        return answerHook()(text);
    // With only the general hook, a three-answer question can end in Yes or No, never Cancel.
    if (hook())
        return hook()(Kind::YesNoCancel, text) ? Answer::Yes : Answer::No;
    switch (show(Kind::YesNoCancel, text, parent)) {
    case 1:
        return Answer::Yes;
    case 0:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

void setHook(Hook h) { hook() = std::move(h); }
void setAnswerHook(AnswerHook h) { answerHook() = std::move(h); }

QString accessText()
{
    return QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                          "Accertarsi di possedere i privilegi di scrittura nella cartella di "
                          "installazione del programma.");
}

// An empty reason falls back to the general access text.
QString accessText(const QString &reason) { return reason.isEmpty() ? accessText() : reason; }

QString accessText(const ArchiveError &e) { return accessText(e.reason()); }

QString lockText()
{
    return QStringLiteral("La cartella condivisa in cui si trova il programma non gli permette di bloccare i propri "
                          "archivi durante il salvataggio, per cui due postazioni potrebbero sovrascrivere l'una i "
                          "dati dell'altra: la scheda non è stata salvata. Chiedere a chi gestisce la rete di "
                          "attivare i blocchi dei file (byte-range locks) sulla cartella condivisa.");
}

} // namespace Msg
