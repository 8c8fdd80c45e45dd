#pragma once
// The real program run as a process, for its command-line entries: no display at all, since a
// command must not need one.
#include <QDir>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

struct ProgramRun {
    int exitCode = -1;
    bool normalExit = false;
    QString out, err;

    static ProgramRun of(const QString &program, const QStringList &args, const QString &workingDir = QString())
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(workingDir.isEmpty() ? QDir::tempPath() : workingDir);
        p.start(program, args);
        ProgramRun r;
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.normalExit = p.exitStatus() == QProcess::NormalExit;
        r.exitCode = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
};

// The command tests' fixture: a program folder of the test's own holding a copy of the program,
// emptied of everything else before each test function.
class CommandFolder : public QObject {
protected:
    QString file(const QString &name) const { return m_dir.filePath(name); }
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }
    QByteArray read(const QString &name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // From initTestCase.
    void copyProgram(const QString &program)
    {
        QVERIFY(m_dir.isValid());
        m_program = file(QStringLiteral("lunaresca"));
        QVERIFY(QFile::copy(program, m_program));
    }
    // From init: what an earlier test function left goes, the program stays.
    void emptyFolder()
    {
        for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (name == QStringLiteral("lunaresca"))
                continue;
            QFile::remove(file(name));
            QDir(file(name)).removeRecursively();
        }
    }

    QTemporaryDir m_dir;
    QString m_program;
};
