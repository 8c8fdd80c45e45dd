/*
 * Checks the text helpers the program builds on: conversion between Unicode and the single-byte
 * Windows-1252 code page, trimming, fixed-width padding, case folding of A to Z only, list
 * ordering, and dd/mm/yyyy dates. The `_data` slots give QTest one row per case. For each row,
 * `cp1252` and `dates` check the forward result, and they also check the way back whenever the
 * input can survive the round trip.
 */
#include "base/Cp1252.h"
#include "base/Dates.h"
#include "base/Text.h"

#include <QTest>

#include <algorithm>

class TestText : public QObject {
    Q_OBJECT
private slots:
    void cp1252_data();
    void cp1252();
    void cp1252AllBytesRoundTrip();
    void trimming();
    void padding();
    void folding();
    void listOrder();
    void dates_data();
    void dates();
};

// Some rows have characters with a byte of their own: the euro sign, accented Italian letters,
// typographic quotes and dashes. Other rows hold letters outside the code page, which lose their
// marks or are spelled out in Latin letters. Symbols outside it become '?'. An emoji becomes a
// single '?', although QString stores it as two UTF-16 units.
void TestText::cp1252_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // clang-format off
    QTest::newRow("ascii") << QStringLiteral("Rossi") << QByteArray("Rossi");
    QTest::newRow("euro") << QStringLiteral("€") << QByteArray("\x80");
    QTest::newRow("accented") << QStringLiteral("Sì Città") << QByteArray("S\xEC Citt\xE0");
    QTest::newRow("typographic") << QStringLiteral("“ok”…–") << QByteArray("\x93ok\x94\x85\x96");
    QTest::newRow("letters outside, transliterated") << QStringLiteral("Łódź Şahin Gömbös Nguyễn")
                                                     << QByteArray("L\xF3" "dz Sahin G\xF6mb\xF6s Nguyen");
    QTest::newRow("Cyrillic and Greek") << QStringLiteral("Жуков ЩЕРБА Юлия Θεοδωράκης")
                                        << QByteArray("Zhukov SHCHERBA Iuliia Theodorakis");
    QTest::newRow("marks outside") << QStringLiteral("Dʼangelo 1‐2") << QByteArray("D'angelo 1-2");
    QTest::newRow("not a letter") << QStringLiteral("☃ ok") << QByteArray("? ok");
    QTest::newRow("emoji is one ?") << QStringLiteral("a😀b") << QByteArray("a?b");
    QTest::newRow("cjk") << QStringLiteral("東京") << QByteArray("??");
    // clang-format on
}

void TestText::cp1252()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Cp1252::fromUnicode(text), bytes);
    // Decoding back is checked only when every QChar of the input has a byte (charToByte is not
    // negative). A transliterated row such as the Cyrillic one would decode to its Latin spelling,
    // not to the original text.
    const bool heldWhole = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return Cp1252::charToByte(c) >= 0; });
    if (heldWhole)
        QCOMPARE(Cp1252::toUnicode(bytes), text);
}

// The 256 byte values are decoded and then encoded again, and each must come back as itself. So
// toUnicode must give every byte, printable or not, a character that fromUnicode turns back into
// the same byte.
void TestText::cp1252AllBytesRoundTrip()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    QCOMPARE(Cp1252::fromUnicode(Cp1252::toUnicode(all)), all);
}

void TestText::trimming()
{
    // Control codes such as tab, CR, LF, 1 and 31 are dropped at both ends, just like blanks. The
    // second case shows that a run of spaces inside the text stays as it is.
    QCOMPARE(Text::trimmed(QStringLiteral(" \t\r\n Rossi \x01\x1f ")), QStringLiteral("Rossi"));
    QCOMPARE(Text::trimmed(QStringLiteral("  de  Luca ")), QStringLiteral("de  Luca"));
    // A no-break space (160) is not trimmed: only codes 32 or less are.
    QCOMPARE(Text::trimmed(QString(QChar(160)) + QStringLiteral("x")), QString(QChar(160)) + QStringLiteral("x"));
    // A string of blanks and tabs only is blank; a single letter among them makes it not blank.
    QVERIFY(Text::isBlank(QStringLiteral("  \t")));
    QVERIFY(!Text::isBlank(QStringLiteral(" a ")));
}

void TestText::padding()
{
    // The result is exactly n characters long. Shorter text is filled with spaces on the right,
    // longer text is cut (Bianchini becomes Bian), a null string becomes spaces only, and width 0
    // gives an empty string.
    QCOMPARE(Text::pad(QStringLiteral("Rossi"), 8), QStringLiteral("Rossi   "));
    QCOMPARE(Text::pad(QStringLiteral("Bianchini"), 4), QStringLiteral("Bian"));
    QCOMPARE(Text::pad(QString(), 3), QStringLiteral("   "));
    QCOMPARE(Text::pad(QStringLiteral("x"), 0), QString());
}

void TestText::folding()
{
    // Only A to Z are lowered, and À and é stay as they are. So ROSSI is found by rossi, but CITTÀ
    // is not found by città. An empty needle is found in abc, and a needle longer than the text is
    // not. upperAscii likewise raises only a to z.
    QCOMPARE(Text::foldAZ(QStringLiteral("ÀBC dé Z")), QStringLiteral("Àbc dé z"));
    QVERIFY(Text::containsFolded(QStringLiteral("Mario ROSSI"), QStringLiteral("rossi")));
    QVERIFY(!Text::containsFolded(QStringLiteral("CITTÀ"), QStringLiteral("città")));
    QVERIFY(Text::containsFolded(QStringLiteral("abc"), QString()));
    QVERIFY(!Text::containsFolded(QStringLiteral("ab"), QStringLiteral("abc")));
    QCOMPARE(Text::upperAscii(QStringLiteral("rm àé")), QStringLiteral("RM àé"));
}

void TestText::listOrder()
{
    QStringList names = {QStringLiteral("Esposti"), QStringLiteral("de Luca"), QStringLiteral("Danti"),
                         QStringLiteral("Zeta"),    QStringLiteral("_x"),      QStringLiteral("Àlba")};
    // listLess is used as the strict-weak-ordering comparator for std::sort.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return Text::listLess(a, b); });
    // Folded letters sort as lower case, so '_' (95) comes before them and 'À' (192) after.
    QCOMPARE(names, (QStringList{QStringLiteral("_x"), QStringLiteral("Danti"), QStringLiteral("de Luca"),
                                 QStringLiteral("Esposti"), QStringLiteral("Zeta"), QStringLiteral("Àlba")}));
    // Strings that differ only in ASCII case compare equal (0), and a prefix sorts before the
    // longer string that starts with it.
    QCOMPARE(Text::compareListOrder(QStringLiteral("ABC"), QStringLiteral("abc")), 0);
    QVERIFY(Text::listLess(QStringLiteral("ab"), QStringLiteral("abc")));
}

// Only the form dd/mm/yyyy with a two-digit day and month is accepted. Each row with an invalid
// QDate expects parse to fail: impossible dates (31 Feb, 29 Feb in a non-leap year, day 0, month
// 13), single digits, ISO order, a blank in place of a digit, and the empty string.
void TestText::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    // clang-format off
    QTest::newRow("ok") << QStringLiteral("05/03/2025") << QDate(2025, 3, 5);
    QTest::newRow("leap") << QStringLiteral("29/02/2024") << QDate(2024, 2, 29);
    QTest::newRow("31 feb") << QStringLiteral("31/02/2025") << QDate();
    QTest::newRow("29 feb non-leap") << QStringLiteral("29/02/2025") << QDate();
    QTest::newRow("day 0") << QStringLiteral("00/01/2025") << QDate();
    QTest::newRow("short") << QStringLiteral("1/1/2025") << QDate();
    QTest::newRow("iso") << QStringLiteral("2025-01-01") << QDate();
    QTest::newRow("blank inside") << QStringLiteral("01/ 1/2025") << QDate();
    QTest::newRow("month 13") << QStringLiteral("01/13/2025") << QDate();
    QTest::newRow("empty") << QString() << QDate();
    // clang-format on
}

void TestText::dates()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    // parse returns an optional; an empty optional must line up with the row's invalid QDate. A
    // parsed date must also format back to exactly the input text, so format writes a zero-padded
    // day and month.
    const auto d = Dates::parse(text);
    QCOMPARE(d.has_value(), date.isValid());
    if (d) {
        QCOMPARE(*d, date);
        QCOMPARE(Dates::format(*d), text);
    }
}

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
