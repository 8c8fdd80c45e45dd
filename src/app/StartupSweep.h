#pragma once
#include <QString>

// What a save killed on this or another workstation may have left in the program's folder: the
// named temporary ("<file>.XXXXXX") of a file written whole, between its naming and its rename.
// Cleared as the program starts; a live save's temporary (its lock held) is never touched, and
// neither is anything the program does not write itself.
namespace StartupSweep {

// Whether `name`, a file of the program's folder, is one the program writes whole: the password
// store, the price list and its VAT, the settings files, the exports and the police file.
bool writtenWhole(const QString &name);
// Whether `name`, a file of Fatture_Elettroniche, is an invoice the program writes whole.
bool invoiceFile(const QString &name);
// Sweeps the program's folder and its Fatture_Elettroniche; how many temporaries were removed.
int run();

} // namespace StartupSweep
