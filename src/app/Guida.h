#pragma once
#include "platform/Help.h"
#include "platform/Screen.h"

#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The texts of the six help topics (their titles are in platform/Help.h).
namespace HelpTopic {
// Every title, in the order of the screens that open them (menu first).
QStringList titles();
// The paragraphs of the topic with this title; none for a title that is not a topic.
QStringList paragraphs(const QString &title);
// The paragraphs as the help screen shows them: each followed by CR LF CR LF, the last by nothing.
QString text(const QString &title);
} // namespace HelpTopic

// The help screen: one topic, a title and its paragraphs, and the way to the user guide.
class TfrmGuida : public TDialog {
    Q_OBJECT
public:
    explicit TfrmGuida(QWidget *parent = nullptr);
    void showTopic(const QString &title);
    // The user guide beside the program, enclosed in double quotes for the shell.
    static QString guideTarget();

    QLabel *lblTitolo;
    QPlainTextEdit *txtGuida;
    QPushButton *btnChiudi;
    QToolButton *lnkWeb;
    QToolButton *imgPDF;

    void lnkWebClick();
};
