#pragma once
#include <QList>
#include <QString>

// What the data's home keeps of the program's folder: the archives, each with its record's
// size, and the whole files beside them. The names are the folder's in either home, so a backup
// holds them the same way wherever it was taken and puts them back into either.
namespace HomeFiles {

struct Archive {
    QString name;
    int size;
};
// The archives with their companions, in the order they are loaded onto a server.
QList<Archive> archives();
// The record size of the archive `name`; 0 when it is none of ours.
int archiveSize(const QString &name);

// The password store's name: the installation's, kept whatever it holds.
inline const QString PasswordStoreName = QStringLiteral("unins000.dll");
// Where the data lives is this workstation's own choice: never one of the home's files.
inline const QString HomeSettingsName = QStringLiteral("Archivi.ini");

// A whole file that the home keeps with the archives: a settings file (*.ini but Archivi.ini),
// the price list (*.lst) or the password store.
bool isWholeFile(const QString &name);
// A file the home keeps in one of its folders, under the folder's name: an issued invoice
// ("Fatture_Elettroniche/...") or an attached file ("Documenti_Allegati/..."), lying directly in it.
bool isFolderFile(const QString &name);

} // namespace HomeFiles
