#pragma once
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The program's settings files (Struttura.ini, Imposta_Soggiorno.ini, Imposta_Versamenti.ini,
// Prodotti_e_Servizi_Iva.ini and the like), which other workstations and other tools save too,
// each by writing a new file and renaming it over the old one.
//
// A file is missing only when opening it fails with "no such file": asking first whether it
// exists can answer "no" while another workstation renames its new version into place, and a
// save that took that for "no file" would start from nothing and drop everyone else's keys.
namespace SettingsFile {

// The file's bytes, empty when there is none; nothing when it exists but cannot be read (a
// folder in its place, no permission to read it).
std::optional<QByteArray> read(const QString &path);

// Rewrites the file whole: under a lock of its own (fcntl on the file itself, taken again when
// another save renamed a new version into place meanwhile), `next` gets the bytes as they are
// now and gives the new ones, or nothing to leave the file alone. So two saves at once each
// keep what the other wrote. A share that gives no locks saves without one. False (with the
// reason in `why`) when the file could not be read, locked, or written, or `next` gave nothing.
bool rewrite(const QString &path, const std::function<std::optional<QByteArray>(const QByteArray &now)> &next,
             QString *why = nullptr);

} // namespace SettingsFile
