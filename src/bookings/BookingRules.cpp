/*
 * Checks a booking card before it is saved and reconciles the typed days with the two dates.
 * checkSave tests the fields in a fixed order and returns the first refusal, with the field that
 * gets the focus. nightsDisagree uses nightsText to count the nights between the two parsed dates,
 * then builds the three-answer question and what each answer writes. sexCode keeps the first
 * character of the chosen item.
 */
#include "bookings/BookingRules.h"

#include "base/Dates.h"
#include "base/Text.h"

namespace BookingRules {

namespace {

// Line feed before carriage return, as every paragraph break of the card's messages.
const QString kBreak = QStringLiteral("\n\r\n\r");

// Builds a refusal shown in a warning box. The focus names the field by its object name, such as
// "txtDataEnt".
Refusal warning(const QString &text, const QString &focus) { return {Refusal::Box::Warning, text, focus}; }

Refusal badDate(const QString &which, const QString &date, const QString &focus)
{
    // A date that does not parse is refused in a plain box, with the message Dates::notADayText
    // composes for the named date.
    return {Refusal::Box::Plain, Dates::notADayText(which, date), focus};
}

} // namespace

std::optional<Refusal> checkSave(const SaveInput &in)
{
    // Both dates are trimmed once here. The emptiness tests, the parses and the texts quoted in
    // the messages all use the trimmed text.
    const QString ent = Text::trimmed(in.dataEnt);
    const QString usc = Text::trimmed(in.dataUsc);
    if (ent.isEmpty())
        return warning(QStringLiteral("Attenzione: per salvare la scheda è necessario indicare la data di arrivo."),
                       QStringLiteral("txtDataEnt"));
    // Arrival is parsed before the days, surname and name are looked at, so a bad arrival date is
    // reported ahead of them. Departure is checked only after those fields.
    const auto arrival = Dates::parse(ent);
    if (!arrival)
        return badDate(QStringLiteral("arrivo"), ent, QStringLiteral("txtDataEnt"));
    if (Text::isBlank(in.giorni))
        return warning(QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il numero dei giorni di "
                                      "permanenza."),
                       QStringLiteral("txtGiorni"));
    if (Text::isBlank(in.cognome))
        return warning(
            QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il cognome del cliente."),
            QStringLiteral("txtCognome"));
    if (Text::isBlank(in.nome))
        return warning(QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il nome del cliente."),
                       QStringLiteral("txtNome"));
    if (usc.isEmpty())
        return warning(QStringLiteral("Attenzione: per salvare la scheda è necessario indicare la data di partenza."),
                       QStringLiteral("txtDataUsc"));
    const auto departure = Dates::parse(usc);
    if (!departure)
        return badDate(QStringLiteral("partenza"), usc, QStringLiteral("txtDataUsc"));
    // Equal dates pass, so arrival and departure on the same day is a zero-night stay. This
    // refusal has an empty focus, so the focus stays where it was.
    if (*arrival > *departure)
        return Refusal{Refusal::Box::Plain,
                       QStringLiteral("Attenzione: la data di partenza (") + usc
                           + QStringLiteral(") non può essere anteriore a quella di arrivo (") + ent
                           + QStringLiteral(").") + kBreak
                           + QStringLiteral("Per poter salvare la prenotazione è necessario indicare un intervallo di "
                                            "tempo valido."),
                       QString()};
    return std::nullopt;
}

QString sexCode(const QString &sesso)
{
    const QString t = Text::trimmed(sesso);
    // Only the first character is kept, so "1) M" gives "1". A blank choice gives an empty string.
    return t.isEmpty() ? QString() : t.left(1);
}

QString nightsText(const QDate &arrival, const QDate &departure)
{
    // daysTo is departure minus arrival: 10/03 to 13/03 gives 3, which the zero-padded two-digit
    // format writes as "03".
    const qint64 n = arrival.daysTo(departure);
    // A negative count, or one over 99, would not fit the two-digit days field, so both give an
    // empty text. nightsDisagree reads that as nothing to ask.
    if (n < 0 || n > 99)
        return QString();
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

std::optional<NightsDisagree> nightsDisagree(const QString &dataEnt, const QString &giorni, const QString &dataUsc)
{
    const auto arrival = Dates::parse(Text::trimmed(dataEnt));
    const auto departure = Dates::parse(Text::trimmed(dataUsc));
    // Without two parsable dates there is nothing to compare against, and no question is asked.
    if (!arrival || !departure)
        return std::nullopt;
    const QString nights = nightsText(*arrival, *departure);
    const QString typed = Text::trimmed(giorni);
    bool number = false;
    const int days = typed.toInt(&number);
    // The days are compared as numbers, so "3" and "03" both agree with a three-night stay. Text
    // that is no number never agrees, so it always leads to the question when the dates give a
    // count.
    if (nights.isEmpty() || (number && days == nights.toInt()))
        return std::nullopt;
    NightsDisagree d;
    d.days = nights;
    // Only a non-negative typed number gives a departure for the No answer: arrival 10/03 with 5
    // typed gives 15/03. Otherwise departure stays empty and No keeps the card as it is.
    if (number && days >= 0)
        d.departure = Dates::format(arrival->addDays(days));
    d.question = QStringLiteral("Attenzione: i giorni di permanenza indicati (") + typed
                 + QStringLiteral(") non corrispondono alle date di arrivo (") + Dates::format(*arrival)
                 + QStringLiteral(") e di partenza (") + Dates::format(*departure)
                 + QStringLiteral("), che ne contano ") + nights + QStringLiteral(".") + kBreak
                 + QStringLiteral("Sì: i giorni diventano ") + nights + QStringLiteral(".") + kBreak
                 + (d.departure.isEmpty()
                        ? QStringLiteral("No: la scheda viene salvata così come è.")
                        : QStringLiteral("No: la data di partenza diventa ") + d.departure + QStringLiteral("."))
                 + kBreak + QStringLiteral("Annulla: la scheda non viene salvata.");
    return d;
}

} // namespace BookingRules
