#pragma once
// The text of a printed PDF, as pdftotext lays it out, blanks folded: what a print test reads back.
#include "platform/PrintDialog.h"

#include <QPrinter>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

inline QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// What `print` prints, read back: the print dialog answered with a PDF file at `path`.
inline QString printedText(const QString &path, const std::function<void()> &print)
{
    PrintDialog::setHook([&](QPrinter &p) {
        p.setOutputFileName(path);
        return true;
    });
    print();
    PrintDialog::setHook(nullptr);
    return pdfText(path);
}
