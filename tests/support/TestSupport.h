#pragma once
// Fixtures shared by the tests: message and shell-open recorders, a program folder of
// the test's own, typing of any character, and a fixed clock.
#include "base/ProgramFolder.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/OpenURL.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>

class QAbstractItemModel;
class QWidget;

struct RecordedMessage {
    Msg::Kind kind;
    QString text;
};

// Records every message; questions are answered from `answers` (Yes when it runs out), the
// three-answer ones from `choices` (No when it runs out: typed work dropped, as without asking).
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    QList<RecordedMessage> messages;
    QList<bool> answers;
    QList<Msg::Answer> choices;
    int count() const { return int(messages.size()); }
    QString lastText() const { return messages.isEmpty() ? QString() : messages.last().text; }
    Msg::Kind lastKind() const { return messages.last().kind; }
    void clear() { messages.clear(); }
};

class ShellRecorder {
public:
    ShellRecorder();
    ~ShellRecorder();
    QStringList targets;
};

namespace PgHome {
class Server;
}

// A fresh, empty program folder for the whole test object's life.
//
// Run with LUNARESCA_TEST_SERVER set (libpq's connection string of the test cluster), it is a
// fresh database on that server instead: the program's archives and whole files live there, and
// read() and write() of their names are the server's bytes, as --carica-server and
// --scarica-server move them, and so are the invoices' files ("Fatture_Elettroniche/<name>").
// Other files stay in the folder.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    QByteArray read(const QString &name) const;
    // Writes the file whole; a write that fails fails the running test.
    void write(const QString &name, const QByteArray &bytes) const;
    // The files in `folder` of the program's folder ("Fatture_Elettroniche"), by name; on the
    // server the whole files named "<folder>/...".
    QStringList list(const QString &folder) const;
    // Whether the file is there, and its removal (a failure fails the running test).
    bool exists(const QString &name) const;
    void remove(const QString &name) const;

    // The server of this folder's data; nullptr in the folder mode.
    PgHome::Server *server() const { return m_server.get(); }
    // libpq's connection string of that database, for another workstation or a process of its own;
    // empty in the folder mode.
    QByteArray connection() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_database;
    std::unique_ptr<PgHome::Server> m_server;
};

namespace TestKeys {
// Types every character of `text` into w, accented letters and "€" included.
void type(QWidget *w, const QString &text);
} // namespace TestKeys

// A data row for each way of leaving a card and each answer to "Salvare le modifiche alla
// scheda?": columns "way" (QString) and "answer" (Msg::Answer), rows named "way, answer".
void rowsForEveryAnswer(std::initializer_list<const char *> ways);

// The first row of a list shown as columns: each header and the text under it.
void compareColumns(const QAbstractItemModel *model, const QStringList &headers, const QStringList &cells);

// Runs `answer` on the next modal widget that opens (polling), e.g. to close a sub-screen.
void whenModalOpens(const std::function<void(QWidget *)> &answer, int timeoutMs = 5000);

// A case about the folder's own files (a missing, unreadable or locked file, a journal, a
// temporary file left behind): skipped when the run keeps the data on the test server.
#define FOLDER_ONLY()                                                                                                  \
    do {                                                                                                               \
        if (!qEnvironmentVariableIsEmpty("LUNARESCA_TEST_SERVER"))                                                     \
            QSKIP("riguarda i file della cartella del programma");                                                     \
    } while (false)
