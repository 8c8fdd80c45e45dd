/*
 * Applies the retention periods to the guest and booking archives. The periods come from
 * Conservazione.ini, and a missing file or a key that is missing, unparsable or negative keeps the
 * default in Periods. Every pass first dates each guest card from its bookings' last day and
 * collects the cards invoiced within the fiscal period. plan() lists the records whose blanked
 * copy would differ from the stored bytes. anonymise() rebuilds that list, reads each record again
 * and writes only through overwriteIfUnchanged, so a record edited meanwhile is counted rather
 * than overwritten. Old attachments are listed apart, and deleted card first, file second.
 */
#include "care/Retention.h"

#include "base/ArchiveHome.h"
#include "base/Dates.h"
#include "base/IniDocument.h"
#include "base/ProgramFolder.h"
#include "base/RecordFile.h"
#include "base/SettingsFile.h"
#include "compliance/InvoiceRegister.h"
#include "guests/Allegati.h"
#include "records/Cliente.h"
#include "records/ClienteExtra.h"
#include "records/Stays.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"

#include <QHash>
#include <QSet>

namespace Retention {

namespace {

// readPeriods and writePeriods both use this section, so the keys written are the keys read back.
constexpr char kSection[] = "Conservazione";

namespace C = ClienteField;
namespace V = VisitaField;
namespace X = VisitaExtraField;

// What identifies or reaches the guest on a guest card, beyond the names and the tax data an
// invoice needs.
const FieldSpec kGuestIdentity[] = {
    C::DataNasc,     C::ComuneNasc,      C::CodComuneNasc, C::ProvNasc,   C::StatoNasc, C::CodStatoNasc,
    C::Cittadinanza, C::CodCittadinanza, C::TipoDoc,       C::CodTipoDoc, C::NumDoc,    C::LuogoRil,
    C::CodLuogoRil,  C::DataRil,         C::DataSca,       C::TelCasa,    C::TelUff,    C::Cellulare,
    C::Fax,          C::Email,           C::Carta,         C::ScadeCarta, C::Iban,      C::Intestatario};
// What an invoice of the card needs (the buyer), kept while one was issued within the period.
const FieldSpec kGuestInvoice[] = {C::Cognome, C::Nome, C::CodFisc, C::Via, C::Cap, C::ComuneRes, C::ProvRes, C::Iva};

// What identifies or reaches the guest on a booking; it is blanked once the stay is older than
// identityDays, whatever the fiscal period.
const FieldSpec kBookingIdentity[] = {V::Cellulare, V::DataNasc,     V::ComuneNasc,   V::CodComuneNasc,   V::ProvNasc,
                                      V::StatoNasc, V::CodStatoNasc, V::TipoDoc,      V::CodTipoDoc,      V::NumDoc,
                                      V::LuogoRil,  V::CodLuogoRil,  V::Cittadinanza, V::CodCittadinanza, V::Email};
// The names and the residence the tourist tax's returns need.
const FieldSpec kBookingNames[] = {V::Cognome, V::Nome};
// These fields sit in the booking's companion record. They are blanked only past the fiscal
// period, together with the names.
const FieldSpec kBookingResidence[] = {X::StatoRes, X::CodStatoRes, X::ComuneRes, X::CodComuneRes, X::ProvRes};

// A field holding only blanks counts as empty, so a card padded with spaces is not taken for one
// with data.
template <size_t N> bool anySet(const char *record, const FieldSpec (&fields)[N])
{
    for (const FieldSpec &f : fields)
        if (!TextField::read(record, f).trimmed().isEmpty())
            return true;
    return false;
}

// Each listed field is written as an empty string into the buffer in place; the caller owns the
// buffer and decides whether to store it.
template <size_t N> void blank(char *record, const FieldSpec (&fields)[N])
{
    for (const FieldSpec &f : fields)
        TextField::write(record, f, QString());
}

// The last day of each guest card's stays: its bookings' departures (imported from the card),
// else the latest dated line of its bill.
struct Dating {
    // The key is compared with a card's position in the guest archive. Only the latest day per
    // card is kept.
    QHash<qint64, QDate> lastStay;
    // Cards with an invoice issued within the fiscal period.
    QSet<qint64> invoiced;
};

// The departure is used when set, else the arrival. Both callers skip stays with neither before
// calling this.
QDate lastDay(const Stays::Stay &s) { return QDate::fromJulianDay(s.departure ? s.departure : s.arrival); }

Dating dating(const Periods &p, const QDate &today)
{
    Dating d;
    Stays::scan(registroPath(), registroExtraPath(), [&](const Stays::Stay &s) {
        // A stay with a card number of 0 or less, or with no date at all, adds nothing.
        if (const qint64 card = s.card(); card > 0 && (s.departure || s.arrival)) {
            const QDate day = lastDay(s);
            // An absent key gives an invalid QDate, so a card's first stay is always inserted; a
            // later stay replaces it only when it ends later.
            if (!d.lastStay.value(card).isValid() || d.lastStay.value(card) < day)
                d.lastStay.insert(card, day);
        }
        return true;
    });
    // This is today minus fiscalYears calendar years, so with 10 an invoice dated exactly ten
    // years back still counts as within the period.
    const QDate fiscalFrom = today.addYears(-p.fiscalYears);
    // On a server the register is there, whatever the folder holds.
    if (ArchiveHome::exists(InvoiceRegister::path()))
        for (const InvoiceRegister::Entry &e : InvoiceRegister::read(InvoiceRegister::path())) {
            const auto date = Dates::parse(e.date);
            // A voided invoice never keeps data. An invoice whose date does not parse is counted
            // as recent, so its card keeps the buyer's data.
            if (!e.voided() && (!date || *date >= fiscalFrom))
                d.invoiced.insert(e.card.trimmed().toLongLong());
        }
    return d;
}

// The bookings' last day is combined with the card's own 30 dated lines, and the latest wins.
// Lines that do not parse are ignored, and an invalid result means the card cannot be dated.
QDate guestLastStay(const Dating &d, qint64 position, const char *card)
{
    QDate last = d.lastStay.value(position);
    for (int n = 1; n <= 30; ++n)
        if (const auto day = Dates::parse(TextField::read(card, C::Data(n))); day && (!last.isValid() || *day > last))
            last = *day;
    return last;
}

// The guest card as anonymised; equal to `card` when nothing is to go.
QByteArray anonymisedGuest(const char *card, bool keepInvoiceData, bool pastFiscal)
{
    // Exactly one record's bytes are copied, so comparing the result with the original shows
    // whether anything would change.
    QByteArray out(card, TCliente::Size);
    blank(out.data(), kGuestIdentity);
    // The buyer's data goes only when the last stay is past the fiscal period and the card has no
    // invoice within it. Either condition alone keeps the data.
    if (!keepInvoiceData && pastFiscal)
        blank(out.data(), kGuestInvoice);
    return out;
}

QByteArray anonymisedBooking(const char *booking, bool pastFiscal)
{
    QByteArray out(booking, TVisita::Size);
    blank(out.data(), kBookingIdentity);
    if (pastFiscal)
        blank(out.data(), kBookingNames);
    return out;
}

QByteArray anonymisedBookingExtra(const char *extra, bool pastFiscal)
{
    QByteArray out(extra, TVisitaExtra::Size);
    // Before the fiscal period the copy equals the input, so the companion alone never puts a
    // booking into the plan.
    if (pastFiscal)
        blank(out.data(), kBookingResidence);
    return out;
}

} // namespace

QString settingsFileName() { return QStringLiteral("Conservazione.ini"); }

Periods readPeriods()
{
    Periods p;
    // A missing or unreadable file returns the defaults of Periods untouched.
    const std::optional<QByteArray> bytes = SettingsFile::read(ProgramFolder::file(settingsFileName()));
    if (!bytes)
        return p;
    const IniDocument doc = IniDocument::parse(*bytes);
    auto number = [&](const char *key, int &into) {
        bool ok = false;
        const int n = doc.value(QString::fromLatin1(kSection), QString::fromLatin1(key)).toInt(&ok);
        // A value of 0 is accepted. For AllegatiGiorni it lets attachments go from the day after
        // the last stay.
        if (ok && n >= 0)
            into = n;
    };
    number("DatiIdentitaGiorni", p.identityDays);
    number("DatiFiscaliAnni", p.fiscalYears);
    number("RicevuteAnni", p.receiptYears);
    number("AllegatiGiorni", p.attachmentDays);
    return p;
}

bool writePeriods(const Periods &p, QString *why)
{
    // The lambda sets only the four keys of the section. The result and any reason in `why` come
    // from IniDocument::rewrite.
    return IniDocument::rewrite(
        ProgramFolder::file(settingsFileName()),
        [&](IniDocument &doc) {
            const QString section = QString::fromLatin1(kSection);
            doc.setValue(section, QStringLiteral("DatiIdentitaGiorni"), QString::number(p.identityDays));
            doc.setValue(section, QStringLiteral("DatiFiscaliAnni"), QString::number(p.fiscalYears));
            doc.setValue(section, QStringLiteral("RicevuteAnni"), QString::number(p.receiptYears));
            doc.setValue(section, QStringLiteral("AllegatiGiorni"), QString::number(p.attachmentDays));
        },
        why);
}

Plan plan(const Periods &p, const QDate &today)
{
    Plan out;
    const Dating d = dating(p, today);
    // The comparisons below are strict: with identityDays 30, a stay ending 31 days back
    // qualifies, but one ending exactly 30 days back does not.
    const QDate identityBefore = today.addDays(-p.identityDays);
    const QDate fiscalBefore = today.addYears(-p.fiscalYears);
    {
        // The braces end the reader's life before the bookings are scanned.
        RecordFile guests(clientiPath(), TCliente::Size);
        guests.openForReading();
        guests.scan([&](qint64 position, const char *card) {
            const QDate last = guestLastStay(d, position, card);
            // Undated cards are never anonymised; they are counted only when they still hold
            // identity data.
            if (!last.isValid()) {
                if (anySet(card, kGuestIdentity))
                    ++out.undatedGuests;
                return true;
            }
            // A card is listed only if blanking would really change its bytes, so a card already
            // anonymised is not planned again on each run.
            if (last < identityBefore
                && anonymisedGuest(card, d.invoiced.contains(position), last < fiscalBefore)
                       != QByteArray(card, TCliente::Size))
                out.guests << position;
            return true;
        });
    }
    Stays::scan(registroPath(), registroExtraPath(), [&](const Stays::Stay &s) {
        // Undated bookings are skipped, and so are those whose last day is on or after the
        // identity limit.
        if (!s.departure && !s.arrival)
            return true;
        const QDate last = lastDay(s);
        if (last >= identityBefore)
            return true;
        const bool pastFiscal = last < fiscalBefore;
        // This buffer is used when a booking has no companion record, so both comparisons take the
        // same path. Being static, it is built once per process.
        static const QByteArray noExtra(TVisitaExtra::Size, '\0');
        const char *extra = s.extra ? s.extra : noExtra.constData();
        if (anonymisedBooking(s.record, pastFiscal) != QByteArray(s.record, TVisita::Size)
            || anonymisedBookingExtra(extra, pastFiscal) != QByteArray(extra, TVisitaExtra::Size))
            out.bookings << s.position;
        return true;
    });
    return out;
}

Outcome anonymise(const Periods &p, const QDate &today)
{
    Outcome out;
    const Plan todo = plan(p, today);
    // Dating is rebuilt here because plan() does not return its own; each planned record is then
    // read again and judged on its current bytes.
    const Dating d = dating(p, today);
    const QDate fiscalBefore = today.addYears(-p.fiscalYears);
    {
        RecordFile guests(clientiPath(), TCliente::Size, clientiExtraPath(), TClienteExtra::Size);
        guests.open();
        for (qint64 position : todo.guests) {
            QByteArray card(TCliente::Size, '\0');
            guests.read(position, card.data());
            const QDate last = guestLastStay(d, position, card.constData());
            const QByteArray next =
                anonymisedGuest(card.constData(), d.invoiced.contains(position), last < fiscalBefore);
            // Anything but Written is counted as changed elsewhere, and that card is left for the
            // next run.
            if (guests.overwriteIfUnchanged(position, card.constData(), next.constData())
                == RecordFile::Outcome::Written)
                ++out.guests;
            else
                ++out.changedElsewhere;
        }
        guests.close();
    }
    RecordFile bookings(registroPath(), TVisita::Size, registroExtraPath(), TVisitaExtra::Size);
    bookings.open();
    for (qint64 position : todo.bookings) {
        QByteArray record(TVisita::Size, '\0'), extra(TVisitaExtra::Size, '\0');
        bookings.read(position, record.data());
        bookings.readCompanion(position, extra.data());
        const auto arrival = Dates::parse(TextField::read(record.constData(), V::DataEnt));
        const auto departure = Dates::parse(TextField::read(record.constData(), V::DataUsc));
        // The dates come from the record's own text fields: the departure if it parses, else the
        // arrival. Failing both, the date is invalid and pastFiscal is false, so the names stay.
        const QDate last = departure ? *departure : arrival.value_or(QDate());
        const bool pastFiscal = last.isValid() && last < fiscalBefore;
        const QByteArray next = anonymisedBooking(record.constData(), pastFiscal);
        const QByteArray nextExtra = anonymisedBookingExtra(extra.constData(), pastFiscal);
        // The record and its companion go to the one call, each with its old and new bytes.
        if (bookings.overwriteIfUnchanged(position, record.constData(), next.constData(), extra.constData(),
                                          nextExtra.constData())
            == RecordFile::Outcome::Written)
            ++out.bookings;
        else
            ++out.changedElsewhere;
    }
    bookings.close();
    return out;
}

QList<Attachment> oldAttachments(const Periods &p, const QDate &today)
{
    QList<Attachment> out;
    const Dating d = dating(p, today);
    // With AllegatiGiorni 0 the limit is today, so every card whose last stay ended before today
    // has its files listed.
    const QDate before = today.addDays(-p.attachmentDays);
    RecordFile guests(clientiPath(), TCliente::Size);
    guests.openForReading();
    guests.scan([&](qint64 position, const char *card) {
        const QDate last = guestLastStay(d, position, card);
        // Undated cards keep their attachments, just as plan() leaves their data.
        if (!last.isValid() || last >= before)
            return true;
        // A card has three slots. Empty slots are skipped, and the guest's name is built as
        // surname and name for display.
        for (int n = 1; n <= 3; ++n) {
            const QString file = TextField::read(card, C::File(n)).trimmed();
            if (file.isEmpty())
                continue;
            out << Attachment{position, n, file, TextField::read(card, C::DescFile(n)).trimmed(),
                              (TextField::read(card, C::Cognome) + u' ' + TextField::read(card, C::Nome)).trimmed()};
        }
        return true;
    });
    return out;
}

QStringList deleteAttachments(const QList<Attachment> &list)
{
    QStringList failed;
    RecordFile guests(clientiPath(), TCliente::Size, clientiExtraPath(), TClienteExtra::Size);
    guests.open();
    for (const Attachment &a : list) {
        // Only a bare name inside the attachments folder is ever deleted.
        if (!Allegati::isBareName(a.file)) {
            failed << a.file;
            continue;
        }
        QByteArray card(TCliente::Size, '\0');
        guests.read(a.card, card.data());
        // The slot must still hold the listed name. If the card changed after the list was made,
        // the entry is reported and no file is touched.
        if (TextField::read(card.constData(), C::File(a.slot)).trimmed() != a.file) {
            failed << a.file;
            continue;
        }
        QByteArray next = card;
        TextField::write(next.data(), C::File(a.slot), QString());
        TextField::write(next.data(), C::DescFile(a.slot), QString());
        // The card lets go of the file first: a file left behind is harmless, a card pointing at
        // nothing is not.
        if (guests.overwriteIfUnchanged(a.card, card.constData(), next.constData()) != RecordFile::Outcome::Written) {
            failed << a.file;
            continue;
        }
        // The card has already let go here, so a file that cannot be removed is only reported.
        if (!Allegati::remove(a.file))
            failed << a.file;
    }
    guests.close();
    // Each entry not carried through to the end appears once among the returned names.
    return failed;
}

} // namespace Retention
