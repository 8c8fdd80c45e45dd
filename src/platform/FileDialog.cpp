/*
 * Sends the two chooser calls either to a hook kept in a function-local static or to the
 * QFileDialog static dialogs. A set hook answers both kinds from the caption alone, and setting an
 * empty function brings the real dialogs back.
 */
#include "platform/FileDialog.h"

#include <QFileDialog>

namespace {
FileDialog::Hook &hook()
{
    static FileDialog::Hook h;
    return h;
}
} // namespace

namespace FileDialog {

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    // The hook never sees the parent, directory or filter, so a test tells the two kinds of
    // request apart only by their captions.
    if (hook())
        return hook()(caption);
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    if (hook())
        return hook()(caption);
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

void setHook(Hook h) { hook() = std::move(h); }

} // namespace FileDialog
