#include "guests/Allegati.h"

#include "base/ArchiveHome.h"
#include "base/Cp1252.h"
#include "base/ProgramFolder.h"
#include "base/RecordFile.h"
#include "base/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Allegati {

QString folderPath() { return ProgramFolder::file(FolderName) + u'/'; }

QString storedName(const QString &name) { return FolderName + u'/' + name; }

QString guestFolderPath(const QString &position)
{
    return ArchiveHome::documentsPath(QStringLiteral("Cliente_") + position);
}

bool isBareName(const QString &name)
{
    // ".." leads out of the folder only as a whole component: "Fattura..pdf" is a plain name.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name)
        if (c.unicode() < 32 || c == u'/' || c == u'\\')
            return false;
    // "C:name" is a path on a drive for a program that reads the card on another system.
    if (name.size() >= 2 && name[1] == u':' && name[0].isLetter())
        return false;
    return !QDir::isAbsolutePath(name);
}

bool fitsRecord(const QString &name)
{
    if (name.size() > NameCapacity)
        return false;
    for (QChar c : name)
        if (Cp1252::charToByte(c) < 0)
            return false;
    return true;
}

bool prepare() { return ArchiveHome::server() || SafeFile::makeFolder(folderPath()); }

bool exists(const QString &name)
{
    if (!isBareName(name))
        return false;
    // The names only: an attached scan is not fetched to be counted.
    if (ArchiveHome::Server *server = ArchiveHome::server()) {
        try {
            return server->fileNames(storedName(name)).contains(storedName(name));
        } catch (const ArchiveError &) {
            return false;
        }
    }
    return QFileInfo(folderPath() + name).isFile();
}

QString openable(const QString &name, QString *why)
{
    if (!isBareName(name)) {
        *why = QStringLiteral("il nome non è di un file allegato");
        return QString();
    }
    ArchiveHome::Server *server = ArchiveHome::server();
    if (!server)
        return folderPath() + name;
    bool found = false;
    const std::optional<QByteArray> bytes = server->readFile(storedName(name), why, &found);
    if (!bytes)
        return QString();
    if (!found) {
        *why = QStringLiteral("il file non c'è sul server");
        return QString();
    }
    const QString folder = ArchiveHome::copiesFolder(FolderName);
    const QString copy = QDir(folder).filePath(name);
    if (folder.isEmpty() || !SafeFile::writeWhole(copy, *bytes)) {
        *why = QStringLiteral("la copia nella cartella temporanea non si può scrivere");
        return QString();
    }
    return copy;
}

bool remove(const QString &name)
{
    if (!isBareName(name))
        return false;
    if (ArchiveHome::Server *server = ArchiveHome::server()) {
        QString why;
        return server->removeFile(storedName(name), &why);
    }
    const QString path = folderPath() + name;
    return !QFileInfo::exists(path) || QFile::remove(path);
}

bool isFolderFile(const QString &source, const QString &name)
{
    // A server's file is never one the operator can choose from a folder.
    if (ArchiveHome::server())
        return false;
    const QString here = QFileInfo(folderPath() + name).canonicalFilePath();
    return !here.isEmpty() && here == QFileInfo(source).canonicalFilePath();
}

Copy copyIn(const QString &source, const QString &name)
{
    if (!isBareName(name))
        return Copy::Failed;
    if (isFolderFile(source, name))
        return Copy::AlreadyThere;
    if (ArchiveHome::Server *server = ArchiveHome::server()) {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return Copy::Failed;
        const QByteArray bytes = in.readAll();
        if (in.error() != QFileDevice::NoError)
            return Copy::Failed;
        // One write of the whole file: the one it replaces is not fetched to be thrown away.
        try {
            server->putFile(storedName(name), bytes);
        } catch (const ArchiveError &) {
            return Copy::Failed;
        }
        return Copy::Copied;
    }
    const QString target = folderPath() + name;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Copy::Failed;
    const QFileInfo before(target);
    // A link standing under that name is replaced, never written through to wherever it points.
    if (before.isSymLink() && !QFile::remove(target))
        return Copy::Failed;
    SafeFile::Writer out(target);
    if (!out.open())
        return Copy::Failed;
    QByteArray chunk;
    while (!in.atEnd()) {
        chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return Copy::Failed;
        if (!out.write(chunk))
            return Copy::Failed;
    }
    if (in.error() != QFileDevice::NoError || !out.commit())
        return Copy::Failed;
    return Copy::Copied;
}

} // namespace Allegati
