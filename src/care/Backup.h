#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QTextStream;

// Backups of everything the program keeps in its folder: the archives with their companions and
// journals, the registers, the settings, the price list, the password store, the attachments, the
// guests' folders, the invoices and the police receipts. One ZIP file per backup, named with its
// date and time, holding the files as they are in the folder and, last, a list of them with the
// SHA-256 of each ("LUNARESCA-COPIA.txt"); any tool that opens a ZIP file gets one file back.
//
// A backup is taken under the archives' locks, so no card goes in half saved, written whole
// beside its final name, read back and checked before it counts, and only then renamed into place.
// A restore checks the whole file first, keeps the folder's current state aside as a backup of
// its own, and only then puts the files back.
//
// When the data lives on a server, its archives and whole files go into the backup under the
// folder's names, byte for byte as the folder would hold them, all read in one moment of the
// server; a restore puts them back on the server in one transaction. A backup taken in either
// home restores in either.
namespace Backup {

// The manifest's name inside a backup.
inline constexpr char ManifestName[] = "LUNARESCA-COPIA.txt";
// Where a restore keeps the state it replaced, inside the program's folder (never backed up).
inline constexpr char SetAsideFolder[] = "Ripristini";

struct Settings {
    enum class Automatic { Off, AtFirstStart, AtExit };
    QString folder;
    Automatic automatic = Automatic::Off;
    int keep = 30;
    // The last backup that was written and checked; invalid when none.
    QDateTime last;
};

// Copie_di_sicurezza.ini in the program's folder.
QString settingsFileName();
QString settingsPath();
Settings readSettings();
// False (the reason in `why`) when the file cannot be written.
bool writeSettings(const Settings &s, QString *why = nullptr);

// "Lunaresca_yyyy-MM-dd_hhmmss.zip".
QString fileName(const QDateTime &when);
// Whether `name` is one of ours (the rotation never touches anything else).
bool isBackupName(const QString &name);
// Our backups in `folder`, the newest first.
QStringList listIn(const QString &folder);

// The files and folders a backup holds, relative to the program's folder with '/' between the
// parts, in order: the folders first, then the files. What ships with the program (the
// executable, the guide, the notice, Qt's texts) is not data, and neither are the restores'
// set-aside states nor `skipFolder` (a destination inside the program's folder).
struct Contents {
    QStringList folders, files;
};
Contents contentsOf(const QString &programFolder, const QString &skipFolder = QString());

struct Entry {
    QString path;
    bool folder = false;
    qint64 size = 0;
    QByteArray sha256; // hexadecimal, for files
};

struct Outcome {
    bool ok = false;
    // The backup's path (a take), or the file checked/restored.
    QString file;
    // What the operator is told, in Italian.
    QString message;
    QList<Entry> entries;
    QDateTime created;
    // Files of older backups removed by the rotation.
    QStringList removed;
    // Where a restore set aside the state it replaced.
    QString setAside;
};

// Takes a backup of the program's folder into `folder` (created when missing) at `when`, then
// keeps the newest `keep` backups there (0: all). The backup is read back and checked before it
// is given its name; a failure leaves nothing behind but the older backups.
Outcome take(const QString &folder, const QDateTime &when, int keep);
// Reads the whole backup: every file's checksum and size against the list, no file missing or
// unlisted, no name outside the folder.
Outcome verify(const QString &file);
// Puts the backup back into the program's folder, after checking it and setting the current
// state aside (a backup into Ripristini/). The files of the current state that the backup does
// not hold are removed (they are in the set-aside copy); the backups' own settings stay as
// they are when the home has them, and Archivi.ini as the workstation has it. On a server its
// archives and whole files are put back in one transaction before any file of the folder moves.
Outcome restore(const QString &file, const QDateTime &when);
// Keeps the newest `keep` of our backups in `folder`; returns the files removed.
QStringList rotate(const QString &folder, int keep);

// Whether the automatic backup is due: set to `moment`, a folder chosen, and none taken today.
bool automaticDue(const Settings &s, Settings::Automatic moment, const QDateTime &now);
// What the start-up says when the last backup is older than a week (empty: nothing to say).
QString staleNotice(const Settings &s, const QDateTime &now);
// Takes the automatic backup and records it; the message tells a failure (empty when done).
QString takeAutomatic(const QDateTime &now);

// `--backup FOLDER` and `--verifica-backup FILE`.
int runBackupCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int runVerifyCommand(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace Backup
