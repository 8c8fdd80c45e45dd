#pragma once
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// Everything the program holds about one guest (GDPR art. 15 and 20), gathered from the guest
// card and its companion record, the bookings imported from the card or made out to the same
// name and birth date (with their companion records), the invoices of the card's bill in the
// register, the attached files and the guest's folder.
namespace GuestData {

struct Collected {
    // "Dati del cliente": one object per place, every field by its record name.
    QJsonObject json;
    // The same, as the lines of the printed report.
    QStringList lines;
    QString name;
};

// Card `card` of Clienti.pro as of `now`; throws ArchiveError when an archive cannot be read, and
// std::out_of_range for a position the archive does not have.
Collected collect(qint64 card, const QDateTime &now);

// Writes "Dati_cliente_<card>.json" (UTF-8) and "Dati_cliente_<card>.pdf" into `folder`; false
// with the reason in `why` when either cannot be written (the other may be).
bool write(const Collected &c, qint64 card, const QString &folder, QStringList *written, QString *why);

} // namespace GuestData
