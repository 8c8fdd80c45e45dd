#pragma once
#include "base/TextField.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace Invoice {
struct Document;
}

// The register of the invoices issued, Registro_Fatture.pro in the program's folder: one fixed
// record of 512 bytes per invoice or credit note, in the order they were issued, appended under
// the file's lock like the archives (so two workstations never take the same number), never
// rewritten except for its state. Fields are length-prefixed Windows-1252 texts; bytes no field
// names are reserved.
//
// A number is taken in two steps so that no invoice is ever left without its record: the record
// is appended as "in corso" (P) with the fingerprint of the XML it will have, the file is written
// outside the register's lock, and the record is then marked issued (E). A record left "in corso"
// by a program that died is settled by the next attempt or start (Invoicing::recover): completed
// when its file is there with that fingerprint, otherwise written again from its bill, or, when
// that is no longer possible, voided (A) with its number kept. Records written before the state
// existed have it blank: issued. On a server the register is the server's archive of the same
// name, and an issue appends its record issued, in the transaction that writes its file.
namespace InvoiceRegisterField {

constexpr FieldSpec Numero{0, 20};      // "12/2026"
constexpr FieldSpec Anno{21, 4};        // 2026
constexpr FieldSpec Progressivo{26, 6}; // 12: the number within its year
constexpr FieldSpec Data{33, 10};       // dd/mm/yyyy
constexpr FieldSpec Tipo{44, 4};        // TD01 invoice, TD04 credit note
constexpr FieldSpec Scheda{49, 7};      // the guest card of the bill
constexpr FieldSpec Acquirente{57, 80}; // the buyer's name
constexpr FieldSpec CodiceFiscale{138, 16};
constexpr FieldSpec PartitaIva{155, 30};  // country and number, "IT01234567897"
constexpr FieldSpec Totale{186, 15};      // "244,00"
constexpr FieldSpec Riepilogo{202, 200};  // per rate: "10=200,00/20,00;N1=24,00/0,00"
constexpr FieldSpec NomeFile{403, 40};    // the XML's name in Fatture_Elettroniche
constexpr FieldSpec Riferimento{444, 20}; // a credit note's invoice
constexpr FieldSpec Stato{465, 1};        // "P" in corso, "E" or blank issued, "A" voided
constexpr FieldSpec Pagamento{467, 4};    // the way of payment, "MP01" ... "MP23"
constexpr FieldSpec Impronta{472, 32};    // the first 32 hexadecimal digits of the XML's SHA-256
constexpr int FirstReserved = 505;

static_assert(Anno.offset == Numero.end() && Progressivo.offset == Anno.end() && Data.offset == Progressivo.end()
              && Tipo.offset == Data.end() && Scheda.offset == Tipo.end() && Acquirente.offset == Scheda.end()
              && CodiceFiscale.offset == Acquirente.end() && PartitaIva.offset == CodiceFiscale.end()
              && Totale.offset == PartitaIva.end() && Riepilogo.offset == Totale.end()
              && NomeFile.offset == Riepilogo.end() && Riferimento.offset == NomeFile.end()
              && Stato.offset == Riferimento.end() && Pagamento.offset == Stato.end()
              && Impronta.offset == Pagamento.end() && FirstReserved == Impronta.end());

} // namespace InvoiceRegisterField

struct TFattura {
    static constexpr int Size = 512;
    std::array<char, Size> bytes{};
    QString get(FieldSpec f) const { return TextField::read(bytes.data(), f); }
    void set(FieldSpec f, const QString &text) { TextField::write(bytes.data(), f, text); }
};

namespace InvoiceRegister {

// Registro_Fatture.pro and the folder Fatture_Elettroniche in the program's folder.
QString path();
QString folder();

// The issued XML files where the data lives: the folder Fatture_Elettroniche, or, when the home is
// a server, its whole files named "Fatture_Elettroniche/<file>", so that every workstation sees
// every invoice and the server's backups keep them for their ten years.
bool filesOnServer();
// The server's name of `file`.
QString storedFile(const QString &file);
// The file's bytes; nothing (the reason in `why`) when it cannot be read or is not there
// (`found` tells which).
std::optional<QByteArray> readFile(const QString &file, QString *why, bool *found = nullptr);
// The names of the files kept, in order (a folder's listing, or the server's).
QStringList fileNames();
// A folder with every file, for the operator to send them: Fatture_Elettroniche itself, or on a
// server a temporary folder holding a copy of each. Empty (the reason in `why`) when it fails.
QString localFolder(QString *why);

struct Entry {
    qint64 position = 0;
    QString number, date, type, card, buyer, codiceFiscale, vatNumber, total, summary, file, refersTo;
    QString state, payment, fingerprint;
    int year = 0, sequence = 0;
    bool pending() const { return state == QLatin1String("P"); }
    bool voided() const { return state == QLatin1String("A"); }
    bool issued() const { return !pending() && !voided(); }
};
Entry entryOf(qint64 position, const char *record);
// Every entry in order; throws ArchiveError when the register cannot be read.
QList<Entry> read(const QString &path);

// The register's record of a document written into `file` as `xml`, in state `state`.
TFattura recordOf(const Invoice::Document &d, const QString &file, int sequence, const QByteArray &xml,
                  const QString &state);
// The fingerprint the register keeps of an XML file.
QString fingerprint(const QByteArray &xml);

// What the register says of an entry, as its screen shows it: "emessa", "stornata da nota n. 3/2026",
// "nota di credito di n. 1/2026", "in corso", "annullata".
QString stateText(const Entry &e, const QList<Entry> &all);
// The invoices of card `card` that stand (issued or in corso, not cancelled by a credit note).
QList<Entry> standingInvoicesOf(const QString &card, const QList<Entry> &all);

} // namespace InvoiceRegister
