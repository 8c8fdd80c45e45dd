/*
 * Drives Mrz::parse and Mrz::checkDigit through Qt Test data tables. Well-formed zones of each
 * format must yield a Document whose fields match the columns. Zones spoiled by one character must
 * yield no document and an error naming the spoiled field. Every parse is given the fixed date
 * Today, so the century picked for two-digit years never depends on the clock. The last slot
 * checks Codes::stateOfIso3, which turns a nationality into the code tables' state.
 */
#include "checks/Mrz.h"
#include "codes/IsoStates.h"

#include <QTest>

// Zones shaped as the documents print them; their check digits computed by the ICAO rule.
namespace {
// Three lines of 30 joined by "\n", so the second line starts at index 31, the offset
// refusesWrongZones adds for it.
const QString CieItalia = QStringLiteral("C<ITACA00000AA4<<<<<<<<<<<<<<<\n"
                                         "8507044F3107047ITA<<<<<<<<<<<8\n"
                                         "D<AGOSTINO<<MARIA<GRAZIA<<<<<<");
// One unbroken run of 90 characters, so the parser must also read a zone with no line ends. The
// '<' at index 14, where the check digit would stand, sends the number on into the optional data:
// "734" extends it to twelve characters and the "9" after it is its check digit.
const QString IdLongNumber = QStringLiteral("I<NLDD23145890<7349<<<<<<<<<<<"
                                            "1203152M2901019NLD<<<<<<<<<<<0"
                                            "DE<VRIES<<JAN<<<<<<<<<<<<<<<<<");
// Lines of 36 ended by "\r\n", so the second line starts at 38 (36 + 2). The expiry, 2020, lies
// before Today and the zone is still read.
const QString Td2Germany = QStringLiteral("I<DEUMUSTERMANN<<ERIKA<<<<<<<<<<<<<<\r\n"
                                          "T220001293D<<6408125F2010315<<<<<<<4");
// Two lines of 44 joined by "\n", so the second line starts at 45. The personal number field is
// all filler, its check digit '<' included.
const QString PassportUk = QStringLiteral("P<GBRSMITH<<JOHN<PAUL<<<<<<<<<<<<<<<<<<<<<<<\n"
                                          "5334013720GBR9001011M3304156<<<<<<<<<<<<<<<6");
const QDate Today(2026, 12, 13);

// Works on a copy and indexes the joined zone, separators included.
QString withCharAt(QString zone, int at, QChar c)
{
    zone[at] = c;
    return zone;
}
} // namespace

class TestMrz : public QObject {
    Q_OBJECT
private slots:
    void checkDigitRule()
    {
        // ICAO's worked example and the filler's value.
        QCOMPARE(Mrz::checkDigit(u"520727"), 3);
        QCOMPARE(Mrz::checkDigit(u"L898902C<"), 3);
        QCOMPARE(Mrz::checkDigit(u"<<<<"), 0);
        // A character with no value, such as '-', makes the whole result -1 rather than a digit.
        QCOMPARE(Mrz::checkDigit(u"AB-1"), -1);
    }

    void readsDocuments_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("expiry");
        QTest::addColumn<QString>("state"); // the code tables' state of the nationality

        // A single '<' inside a name reads as a blank, and "<<" parts surname from given names:
        // "D<AGOSTINO<<MARIA<GRAZIA" gives "D AGOSTINO" and "MARIA GRAZIA".
        QTest::newRow("Italian CIE, three lines of 30") << CieItalia << int(Mrz::Format::TD1) << "C"
                                                        << "CA00000AA"
                                                        << "D AGOSTINO"
                                                        << "MARIA GRAZIA"
                                                        << "F" << QDate(1985, 7, 4) << QDate(2031, 7, 4) << "100000100";
        QTest::newRow("identity card with a number longer than nine")
            << IdLongNumber << int(Mrz::Format::TD1) << "I"
            << "D23145890734"
            << "DE VRIES"
            << "JAN"
            << "M" << QDate(2012, 3, 15) << QDate(2029, 1, 1) << "100000232";
        // The nationality is printed as "D<<". The expected state shows it must still resolve
        // through stateOfIso3 like any three-letter code.
        QTest::newRow("two lines of 36, Germany printed as D")
            << Td2Germany << int(Mrz::Format::TD2) << "I"
            << "T22000129"
            << "MUSTERMANN"
            << "ERIKA"
            << "F" << QDate(1964, 8, 12) << QDate(2020, 10, 31) << "100000216";
        // Lower case and two blanks in place of the line break: the parser must upper-case the
        // text and take blanks as the separator.
        QTest::newRow("passport, lower case and blanks as typed")
            << PassportUk.toLower().replace(QStringLiteral("\n"), QStringLiteral("  ")) << int(Mrz::Format::TD3) << "P"
            << "533401372"
            << "SMITH"
            << "JOHN PAUL"
            << "M" << QDate(1990, 1, 1) << QDate(2033, 4, 15) << "100000219";
    }
    void readsDocuments()
    {
        QFETCH(QString, zone);
        const Mrz::Result r = Mrz::parse(zone, Today);
        // QVERIFY2 stops the slot with the parser's error before the document is dereferenced
        // below.
        QVERIFY2(r.document, qPrintable(r.error));
        const Mrz::Document &d = *r.document;
        QTEST(int(d.format), "format");
        QTEST(d.documentCode, "code");
        QTEST(d.number, "number");
        QTEST(d.surname, "surname");
        QTEST(d.givenNames, "given");
        // Wrapped in QString because QTEST needs the same type as the QString "sex" column.
        QTEST(QString(d.sex), "sex");
        QTEST(d.birth, "birth");
        QTEST(d.expiry, "expiry");
        QTEST(Codes::stateOfIso3(d.nationality), "state");
    }

    // A wrong character anywhere a check covers is told by the field it spoils, and nothing is
    // given back to fill a row with.
    void refusesWrongZones_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("error");
        // Index 6 of the second line is the birth date's check digit ("850704" then '4').
        QTest::newRow("CIE, birth date's check digit") << withCharAt(CieItalia, 31 + 6, u'5') << "data di nascita";
        // Index 6 is a letter of the document number "CA00000AA", so only the number's own check
        // can catch it.
        QTest::newRow("CIE, a letter of the number") << withCharAt(CieItalia, 6, u'B') << "numero del documento";
        // Index 20 of the second line is optional data, which only the final composite digit
        // covers.
        QTest::newRow("CIE, optional data under the composite check")
            << withCharAt(CieItalia, 31 + 20, u'X') << "controllo complessivo";
        // Index 18 is the '9' that checks the twelve-character number.
        QTest::newRow("long number, its check in the optional data")
            << withCharAt(IdLongNumber, 18, u'8') << "numero del documento";
        // Index 22 of the second line lies inside the expiry "330415". "340415" is still a real
        // date, so only its check digit refuses it.
        QTest::newRow("passport, expiry") << withCharAt(PassportUk, 45 + 22, u'4') << "data di scadenza";
        // A digit in the personal number field while that field's check digit stays '<'.
        QTest::newRow("passport, personal number filled without its check")
            << withCharAt(PassportUk, 45 + 30, u'7') << "numero personale";
        // Index 35 of the 36-character second line is the composite digit.
        QTest::newRow("TD2, composite") << withCharAt(Td2Germany, 38 + 35, u'5') << "controllo complessivo";
        // The check digits agree, so only the calendar refuses it. The expiry "270229" is no date
        // in 1927 or 2027, while the birth "160229" is one in 1916 and 2016, both leap years.
        QTest::newRow("a 29 February that never was, checks right")
            << QStringLiteral("P<ITAVERDI<<LUCA<<<<<<<<<<<<<<<<<<<<<<<<<<<<"
                              "YA12345676ITA1602294M2702294<<<<<<<<<<<<<<<8")
            << "non è una data vera";
        // Dropping the last filler leaves a line of 29, and the shape test fails before any check
        // digit is read.
        QTest::newRow("a line short") << CieItalia.left(CieItalia.size() - 1) << "non ha la forma";
        // A '-' inside the issuing state is told apart from a failed check.
        QTest::newRow("a stray character") << withCharAt(PassportUk, 3, u'-') << "caratteri non ammessi";
    }
    void refusesWrongZones()
    {
        QFETCH(QString, zone);
        QFETCH(QString, error);
        const Mrz::Result r = Mrz::parse(zone, Today);
        QVERIFY(!r.document);
        QVERIFY2(r.error.contains(error), qPrintable(r.error));
    }

    void birthCenturyFollowsToday()
    {
        // "12" is 2012 for a child seen today, and a "30" is 1930, never a birth to come.
        QCOMPARE(Mrz::parse(IdLongNumber, Today).document->birth.year(), 2012);
        // With today set to 1 January 2011, 2012 would be a birth yet to come, so "12" falls back
        // a century to 1912.
        QCOMPARE(Mrz::parse(IdLongNumber, QDate(2011, 1, 1)).document->birth.year(), 1912);
    }

    void statesOfTheCodeTables()
    {
        QCOMPARE(Codes::stateOfIso3(QStringLiteral("ITA")), QStringLiteral("100000100"));
        // Lower case is accepted: "srb" gives the code that tellingRows shows as SERBIA.
        QCOMPARE(Codes::stateOfIso3(QStringLiteral("srb")), QStringLiteral("100001000"));
        // "XXA" maps to the code tellingRows shows as APOLIDE.
        QCOMPARE(Codes::stateOfIso3(QStringLiteral("XXA")), QStringLiteral("100000999"));
        QCOMPARE(Codes::stateOfIso3(QStringLiteral("HKG")), QStringLiteral("110000005"));
        // An unknown code gives an empty string rather than a fallback state.
        QCOMPARE(Codes::stateOfIso3(QStringLiteral("ZZZ")), QString());
    }
};

QTEST_GUILESS_MAIN(TestMrz)
#include "tst_mrz.moc"
