#pragma once
#include <QString>

// The files kept with the guest cards: one folder per saved card ("Cliente_" and its position)
// and one folder shared by every card's attached files, both in the program's folder. With the
// archives on a server, the attached files are the server's, kept as the whole files
// "Documenti_Allegati/<name>" and opened from a temporary copy; the per-guest folders are the
// operator's own documents, in the shared folder of the documents (ArchiveHome::documentsPath).
namespace Allegati {

inline const QString FolderName = QStringLiteral("Documenti_Allegati");
// Both fields of an attachment hold up to 250 single-byte characters in the guest record.
constexpr int NameCapacity = 250;

// The attachments folder, with a trailing '/'.
QString folderPath();
// The name under which a server keeps the attached file `name`.
QString storedName(const QString &name);
// "Cliente_" followed by the position, in the program's folder.
QString guestFolderPath(const QString &position);

// A name the card may point at: a bare file name that stays inside the attachments folder. Not
// "." or "..", nor a name holding a folder separator or a control character or starting with a
// drive; dots inside a name ("Fattura..pdf") are the name's own.
bool isBareName(const QString &name);
// The record keeps the name exactly: every character in Windows-1252 and no more than its capacity.
bool fitsRecord(const QString &name);

// Readies the attachments for a copy: the folder made when missing (a server needs none); false
// when it cannot be.
bool prepare();
// Whether an attached file of that (bare) name is kept.
bool exists(const QString &name);
// A path the desktop can open the attached file from: the folder's file, or on a server a copy
// written in a temporary folder of this run; empty, the reason in `why`, when there is none.
QString openable(const QString &name, QString *why);
// Removes the attached file; true when it is gone, or never was.
bool remove(const QString &name);

// What copying a chosen file into the attachments folder came to.
enum class Copy { Copied, AlreadyThere, Failed };
// Whether `source` already is the file of that name in the attachments folder.
bool isFolderFile(const QString &source, const QString &name);
// Copies `source` over the attachments folder's file `name` as a whole (one whole-file write:
// a new file 0660, an existing one keeps its mode; on a server, one write of the whole file): a
// copy cut short leaves the former file of that name as it was. `name` must be bare.
Copy copyIn(const QString &source, const QString &name);

} // namespace Allegati
