#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// How long the guests' personal data is kept (GDPR art. 5(1)(e)), with the periods the structure
// sets in Conservazione.ini:
//
//   [Conservazione]  DatiIdentitaGiorni (default 30): the identity and contact data of a stay
//                    serve the police report, done within a day and its receipt kept; after
//                    that many days from the departure they are no longer needed.
//                    DatiFiscaliAnni (default 10): bills, invoices and tourist-tax returns are
//                    kept ten years, and so are the names and the tax data they need.
//                    RicevuteAnni (default 5): the police portal's receipts.
//                    AllegatiGiorni (default 0): attached copies of identity documents, not kept
//                    after the check-out unless the structure decides otherwise.
//
// Anonymising blanks fields in place, through the archives' own journalled overwrite: a
// field blanked is a field written empty (length zero, its bytes zero), so every record keeps its
// layout and position, and the bills, invoices and registers are never touched.
namespace Retention {

struct Periods {
    int identityDays = 30;
    int fiscalYears = 10;
    int receiptYears = 5;
    int attachmentDays = 0;
    bool operator==(const Periods &) const = default;
};

QString settingsFileName();
Periods readPeriods();
bool writePeriods(const Periods &p, QString *why = nullptr);

// What anonymising would change as of `today`: the guest cards and bookings whose last stay
// ended more than identityDays ago and still hold identity or contact data. A guest card with an
// invoice issued within fiscalYears keeps its names and tax data; a booking within fiscalYears
// keeps its names (the tourist tax's returns); past fiscalYears the names go too.
struct Plan {
    QList<qint64> guests, bookings;
    // Guest cards without a stay to date them (no booking imported from them, no dated bill
    // line): left as they are.
    int undatedGuests = 0;
};
// Throws ArchiveError when an archive cannot be read.
Plan plan(const Periods &p, const QDate &today);

struct Outcome {
    int guests = 0, bookings = 0;
    // Cards saved elsewhere meanwhile are left for the next time.
    int changedElsewhere = 0;
};
// Blanks what `plan` found (read again, so a card changed meanwhile is judged as it is now).
// Throws ArchiveError when an archive cannot be written.
Outcome anonymise(const Periods &p, const QDate &today);

// The attached files (Documenti_Allegati) of guest cards whose last stay ended more than
// attachmentDays ago: card, slot, file name, description.
struct Attachment {
    qint64 card = 0;
    int slot = 0;
    QString file, description, guest;
};
QList<Attachment> oldAttachments(const Periods &p, const QDate &today);
// Deletes the files and empties their slots on the cards; the names of those that could not be.
QStringList deleteAttachments(const QList<Attachment> &list);

} // namespace Retention
