/*
 * Tests the save checks of the booking card, the padding of the days, the sex code and the map
 * from guest fields to booking fields, mostly through Qt Test data tables. checksInOrder_data
 * builds rows that each fill one more field, and checksInOrder expects BookingRules::checkSave to
 * refuse every row with the given box kind, text and focus widget name. impossibleDatesAreNamed
 * puts each malformed date first in the arrival and then in the departure of an otherwise valid
 * card, and acceptedCards expects boundary intervals to pass. complete() is the shared valid card
 * that the tests spoil one field at a time, and kBreak is the separator the refusal texts put
 * between their two sentences.
 */
#include "base/Text.h"
#include "bookings/BookingRules.h"
#include "bookings/GuestImport.h"
#include "records/Cliente.h"
#include "records/Visita.h"

#include <QTest>

#include <set>

using BookingRules::Refusal;

// Lets QTest::addColumn and QFETCH carry a SaveInput in a data table; without it the SaveInput
// columns do not compile.
Q_DECLARE_METATYPE(BookingRules::SaveInput)

namespace {
// Refusal texts join the problem and the remedy with this sequence, so expected texts are built
// with it rather than typed out.
const QString kBreak = QStringLiteral("\n\r\n\r");
// Fields in aggregate order are arrival, days, surname, first name, departure: 10/08 to 13/08 is 3
// nights, matching the days.
BookingRules::SaveInput complete()
{
    return {QStringLiteral("10/08/2024"), QStringLiteral("3"), QStringLiteral("Rossi"), QStringLiteral("Mario"),
            QStringLiteral("13/08/2024")};
}
} // namespace

// Each data-driven slot is paired with a _data slot of the same name, which Qt Test runs first to
// fill its rows.
class TestBookingRules : public QObject {
    Q_OBJECT
private slots:
    void checksInOrder_data();
    void checksInOrder();
    void impossibleDatesAreNamed_data();
    void impossibleDatesAreNamed();
    void acceptedCards_data();
    void acceptedCards();
    void daysAndSex();
    void guestImportTakesTheGuestsOwnFields();
};

void TestBookingRules::checksInOrder_data()
{
    // The refusal's box kind is an enum, so it is carried as int and compared through int(r->box).
    QTest::addColumn<BookingRules::SaveInput>("in");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    // Object name of the widget that should take focus after the refusal; empty when the refusal
    // points at no single field.
    QTest::addColumn<QString>("focus");
    const int W = int(Refusal::Box::Warning), P = int(Refusal::Box::Plain);

    // Each row empties or spoils one more field than the checks before it look at, so the
    // row proves that the earlier check wins.
    // clang-format off
    QTest::newRow("nothing at all") << BookingRules::SaveInput{} << W
                                    << "Attenzione: per salvare la scheda è necessario indicare la data di arrivo."
                                    << "txtDataEnt";
    // clang-format on
    auto in = complete();
    // Blanks alone count as no arrival, so the check trims before testing for emptiness.
    in.dataEnt = QStringLiteral("   ");
    // clang-format off
    QTest::newRow("arrival blank") << in << W
                                   << "Attenzione: per salvare la scheda è necessario indicare la data di arrivo."
                                   << "txtDataEnt";
    // clang-format on
    in = BookingRules::SaveInput{QStringLiteral(" 31/02/2025 "), QString(), QString(), QString(), QString()};
    // clang-format off
    QTest::newRow("arrival impossible before empty days")
        << in << P
        << "Attenzione: la data di arrivo 31/02/2025 non esiste." + kBreak
               // clang-format on
               + "Per poter salvare la scheda è necessario indicare una data valida nel formato gg/mm/aaaa."
        << "txtDataEnt";
    in = BookingRules::SaveInput{QStringLiteral("10/08/2024"), QStringLiteral(" "), QString(), QString(), QString()};
    // clang-format off
    QTest::newRow("days before surname")
        << in << W << "Attenzione: per salvare la scheda è necessario indicare il numero dei giorni di permanenza."
        << "txtGiorni";
    // clang-format on
    in.giorni = QStringLiteral("3");
    // clang-format off
    QTest::newRow("surname before first name")
        << in << W << "Attenzione: per salvare la scheda è necessario indicare il cognome del cliente." << "txtCognome";
    // clang-format on
    in.cognome = QStringLiteral("Rossi");
    // clang-format off
    QTest::newRow("first name before departure")
        << in << W << "Attenzione: per salvare la scheda è necessario indicare il nome del cliente." << "txtNome";
    // clang-format on
    in.nome = QStringLiteral("Mario");
    // clang-format off
    QTest::newRow("departure empty")
        << in << W << "Attenzione: per salvare la scheda è necessario indicare la data di partenza." << "txtDataUsc";
    // clang-format on
    in.dataUsc = QStringLiteral("2024-08-13");
    // clang-format off
    QTest::newRow("departure impossible")
        << in << P
        << "Attenzione: la data di partenza 2024-08-13 non esiste." + kBreak
               // clang-format on
               + "Per poter salvare la scheda è necessario indicare una data valida nel formato gg/mm/aaaa."
        << "txtDataUsc";
    // Departure one day before arrival: the refusal is Plain and has an empty focus, because the
    // fault lies in the pair of dates.
    in.dataUsc = QStringLiteral("09/08/2024");
    // clang-format off
    QTest::newRow("arrival after departure")
        << in << P
        << "Attenzione: la data di partenza (09/08/2024) non può essere anteriore a quella di arrivo (10/08/2024)."
               // clang-format on
               + kBreak + "Per poter salvare la prenotazione è necessario indicare un intervallo di tempo valido."
        << QString();
    // Compared as dates, not as texts: "01/09" sorts before "31/08" as text.
    in.dataEnt = QStringLiteral("01/09/2024");
    // The arrival is moved as well, so this row differs from the one above in the order of the
    // dates as text.
    in.dataUsc = QStringLiteral("31/08/2024");
    // clang-format off
    QTest::newRow("order by date not by text")
        << in << P
        << "Attenzione: la data di partenza (31/08/2024) non può essere anteriore a quella di arrivo (01/09/2024)."
               // clang-format on
               + kBreak + "Per poter salvare la prenotazione è necessario indicare un intervallo di tempo valido."
        << QString();
}

// Every row expects a refusal, so has_value is checked before r is dereferenced.
void TestBookingRules::checksInOrder()
{
    QFETCH(BookingRules::SaveInput, in);
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(QString, focus);
    // An empty optional means the card may be saved; a value carries the first failed check.
    const auto r = BookingRules::checkSave(in);
    QVERIFY(r.has_value());
    QCOMPARE(int(r->box), box);
    QCOMPARE(r->text, text);
    QCOMPARE(r->focus, focus);
}

// Day 31 of February, day zero, missing leading zeros, year-first order, 29 February of a non-leap
// year, month 13, letters and year zero must all be refused.
void TestBookingRules::impossibleDatesAreNamed_data()
{
    QTest::addColumn<QString>("date");
    for (const char *d :
         {"31/02/2025", "00/01/2025", "1/1/2025", "2025-01-01", "29/02/2023", "12/13/2024", "aa/bb/cccc", "01/01/0000"})
        QTest::newRow(d) << QString::fromLatin1(d);
}

// The text is matched only by its start, because the format hint follows after kBreak; the date
// appears exactly as it was typed.
void TestBookingRules::impossibleDatesAreNamed()
{
    QFETCH(QString, date);
    auto in = complete();
    in.dataEnt = date;
    auto r = BookingRules::checkSave(in);
    QVERIFY(r.has_value());
    QVERIFY(r->text.startsWith("Attenzione: la data di arrivo " + date + " non esiste."));
    in = complete();
    in.dataUsc = date;
    r = BookingRules::checkSave(in);
    QVERIFY(r.has_value());
    QVERIFY(r->text.startsWith("Attenzione: la data di partenza " + date + " non esiste."));
}

// Boundaries that must pass: zero nights, a year change (the dates are compared, not the text), a
// real leap day, and blanks or a tab around the dates, which are trimmed.
void TestBookingRules::acceptedCards_data()
{
    QTest::addColumn<QString>("arrival");
    QTest::addColumn<QString>("departure");
    // clang-format off
    QTest::newRow("same day") << "10/08/2024" << "10/08/2024";
    QTest::newRow("across the year") << "31/12/2024" << "01/01/2025";
    QTest::newRow("leap day") << "29/02/2024" << "01/03/2024";
    QTest::newRow("blanks round the dates") << " 10/08/2024 " << "\t11/08/2024";
    // clang-format on
}

void TestBookingRules::acceptedCards()
{
    QFETCH(QString, arrival);
    QFETCH(QString, departure);
    auto in = complete();
    in.dataEnt = arrival;
    in.dataUsc = departure;
    // complete() keeps days "3" although these intervals differ, so checkSave is shown not to
    // compare the days with the dates.
    QVERIFY(!BookingRules::checkSave(in).has_value());
}

void TestBookingRules::daysAndSex()
{
    // The card's days take two digits by the rule of its table.
    QCOMPARE(Text::twoDigits(QStringLiteral("3")), QStringLiteral("03"));
    // twoDigits trims first, so " 7 " becomes "07"; values that already have two digits come back
    // unchanged.
    QCOMPARE(Text::twoDigits(QStringLiteral(" 7 ")), QStringLiteral("07"));
    QCOMPARE(Text::twoDigits(QStringLiteral("12")), QStringLiteral("12"));
    QCOMPARE(Text::twoDigits(QStringLiteral("03")), QStringLiteral("03"));
    // The leading code is taken from a choice text such as "1) M"; a blank choice gives a null
    // QString.
    QCOMPARE(BookingRules::sexCode(QStringLiteral("1) M")), QStringLiteral("1"));
    QCOMPARE(BookingRules::sexCode(QStringLiteral("2) F")), QStringLiteral("2"));
    QCOMPARE(BookingRules::sexCode(QStringLiteral("  ")), QString());
}

// GuestImport::fields() must match the table below in order, have equal capacities on both sides
// and never reuse an offset on either side.
void TestBookingRules::guestImportTakesTheGuestsOwnFields()
{
    namespace C = ClienteField;
    namespace V = VisitaField;
    // Written down here on its own: which guest field fills which booking field.
    // clang-format off
    const GuestImport::Field expected[] = {
        {C::Cognome, V::Cognome}, {C::Nome, V::Nome}, {C::Sesso, V::Sesso}, {C::CodSesso, V::CodSesso},
        {C::Tipo, V::Tipo}, {C::CodTipo, V::CodTipo}, {C::DataNasc, V::DataNasc}, {C::ComuneNasc, V::ComuneNasc},
        {C::CodComuneNasc, V::CodComuneNasc}, {C::ProvNasc, V::ProvNasc}, {C::StatoNasc, V::StatoNasc},
        {C::CodStatoNasc, V::CodStatoNasc}, {C::Cittadinanza, V::Cittadinanza},
        {C::CodCittadinanza, V::CodCittadinanza}, {C::TipoDoc, V::TipoDoc}, {C::CodTipoDoc, V::CodTipoDoc},
        {C::NumDoc, V::NumDoc}, {C::LuogoRil, V::LuogoRil}, {C::CodLuogoRil, V::CodLuogoRil},
        {C::Cellulare, V::Cellulare}, {C::Email, V::Email}, {C::Tariffa, V::Tariffa},
        {C::Supplementi, V::Supplementi},
    };
    // clang-format on
    const auto &fields = GuestImport::fields();
    // Both sides are size_t, so QCOMPARE needs no cast.
    QCOMPARE(fields.size(), std::size(expected));
    std::set<int> guestSeen, bookingSeen;
    for (size_t i = 0; i < fields.size(); ++i) {
        QCOMPARE(fields[i].guest, expected[i].guest);
        QCOMPARE(fields[i].booking, expected[i].booking);
        // Same capacity in both records, so a saved booking keeps every imported character.
        QCOMPARE(fields[i].guest.capacity, fields[i].booking.capacity);
        // insert().second is false on a repeated offset, which would mean two fields writing the
        // same bytes.
        QVERIFY(guestSeen.insert(fields[i].guest.offset).second);
        QVERIFY(bookingSeen.insert(fields[i].booking.offset).second);
    }
    // 23 distinct booking offsets, one for each entry of the table.
    QCOMPARE(int(bookingSeen.size()), 23);
}

// No widget is created here, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestBookingRules)
#include "tst_bookingrules.moc"
