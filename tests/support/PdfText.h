#pragma once
// The text of a printed PDF, as pdftotext lays it out, blanks folded: what a print test reads back.
#include <QProcess>
#include <QString>
#include <QStringList>

inline QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}
