/*
 * Builds the booking confirmation mail from the card's texts. missing says which required text is
 * absent. body joins fixed sentences with the trimmed fields, and link wraps the subject and body
 * into a quoted mailto address with percent-encoded parts. body and link do not test for blank
 * fields themselves; missing is the only check here.
 */
#include "bookings/ConfermaEmail.h"

#include "base/Text.h"

#include <QUrl>

namespace ConfermaEmail {

Missing missing(const Booking &b)
{
    // The address is tested before the surname, so a card lacking both reports the address.
    if (Text::isBlank(b.email))
        return Missing::Email;
    if (Text::isBlank(b.cognome))
        return Missing::Cognome;
    return Missing::Nothing;
}

QString missingText(Missing m)
{
    switch (m) {
    case Missing::Email:
        return QStringLiteral("Attenzione: per inviare la conferma di prenotazione al cliente è necessario indicare "
                              "l'indirizzo di posta elettronica.");
    case Missing::Cognome:
        return QStringLiteral("Attenzione: per inviare la conferma di prenotazione è necessario indicare il cognome "
                              "del cliente.");
    case Missing::Nothing:
        break;
    }
    // Missing::Nothing ends up here and gives an empty text.
    return QString();
}

QString subject() { return QStringLiteral("Conferma prenotazione"); }

QString body(const Booking &b)
{
    auto t = [](const QString &s) { return Text::trimmed(s); };
    // The pieces are joined with no separator, so each literal carries its own spaces. An empty
    // field only leaves a double space: " giorni " + "" + " con arrivo" gives "giorni  con
    // arrivo".
    const QStringList pieces = {
        QStringLiteral("Gentile Cliente, la presente è per confermarle che la sua prenotazione presso la nostra "
                       "struttura ricettiva, effettuata a nome di "),
        t(b.nome),
        QStringLiteral(" "),
        t(b.cognome),
        QStringLiteral(", è stata accettata. Le ricordiamo che la sua permanenza avrà una durata di"),
        QStringLiteral(" giorni "),
        t(b.giorni),
        QStringLiteral(" con arrivo in data "),
        t(b.dataEnt),
        QStringLiteral(" alle ore "),
        t(b.oraEnt),
        QStringLiteral(" e partenza in"),
        QStringLiteral(" data "),
        t(b.dataUsc),
        QStringLiteral(" alle ore "),
        t(b.oraUsc),
        QStringLiteral(". La prenotazione è per n. "),
        t(b.adulti),
        QStringLiteral(" adulti"),
        QStringLiteral(" e n. "),
        t(b.bambini),
        QStringLiteral(" bambini e la tariffa applicata è la seguente: "),
        t(b.tariffa),
        QStringLiteral(" (supplementi: "),
        t(b.supplementi),
        QStringLiteral("). Per"),
        QStringLiteral(" modificare o disdire la sua prenotazione, è sufficiente che trasmetta una comunicazione a "
                       "questo indirizzo e-mail entro 48 ore prima"),
        QStringLiteral(" del giorno di arrivo. In caso di disdetta della prenotazione oltre i termini previsti o di "
                       "mancato arrivo presso la nostra struttura, le sarà addebitato"),
        QStringLiteral(" l'importo corrispondente ad un pernottamento. Ringraziandola per la preferenza accordataci, "
                       "le porgiamo cordiali saluti."),
    };
    const QString cin = t(b.cin);
    // The CIN sentence is added only when the trimmed code is not empty, and it ends with a full
    // stop.
    return pieces.join(QString()) + (cin.isEmpty() ? QString() : QStringLiteral(" CIN della struttura: ") + cin + u'.');
}

QString link(const Booking &b)
{
    // The text is encoded as UTF-8, and every byte that is not unreserved becomes a %XX escape.
    // `keep` lists the extra bytes left as they are.
    auto enc = [](const QString &s, const QByteArray &keep = {}) {
        return QString::fromLatin1(QUrl::toPercentEncoding(s, keep));
    };
    // The address keeps "@" and the separators of several recipients readable.
    const QString to = enc(Text::trimmed(b.email), QByteArrayLiteral("@,+"));
    // Subject and body keep no extra characters, so a space becomes %20 and "=" cannot start a new
    // parameter. The whole link is wrapped in double quotes.
    return QStringLiteral("\"mailto:") + to + QStringLiteral("?subject=") + enc(subject()) + QStringLiteral("&body=")
           + enc(body(b)) + QLatin1Char('"');
}

} // namespace ConfermaEmail
