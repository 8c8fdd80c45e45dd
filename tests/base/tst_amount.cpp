/*
 * Table-driven checks of Amount's pure functions, with no widgets involved. normaliseLine rewrites
 * a typed bill-line amount, normalisePrice rewrites a price, total adds up a list of line texts,
 * and keyUse classifies one key press. Each *_data slot fills rows, and the matching slot fetches
 * them and compares the result of a single call. The rows fix the rules: the comma is the only
 * decimal separator, any other stray character turns the value into 0,00, surrounding blanks are
 * trimmed, and halves round away from zero. Lines keep two to four decimals, while prices keep
 * exactly two.
 */
#include "base/Amount.h"

#include <QTest>

class TestAmount : public QObject {
    Q_OBJECT
private slots:
    void lineNormalisation_data();
    void lineNormalisation();
    void priceNormalisation_data();
    void priceNormalisation();
    void total_data();
    void total();
    void keys_data();
    void keys();
};

// Lines show at least two and at most four decimals: "3,14159" rounds at the fourth to 3,1416,
// "7,1250" loses its trailing zero to become 7,125, and "12,5" is padded to 12,50.
void TestAmount::lineNormalisation_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("whole") << "12" << "12,00";
    QTest::newRow("one decimal") << "12,5" << "12,50";
    QTest::newRow("leading comma") << ",5" << "0,50";
    QTest::newRow("trailing comma") << "12," << "12,00";
    QTest::newRow("four decimals at most") << "3,14159" << "3,1416";
    QTest::newRow("three decimals stay") << "1,005" << "1,005";
    QTest::newRow("trailing zeros go") << "7,1250" << "7,125";
    // The fifth decimal decides: 1,00005 rounds up to 1,0001, while 1,000049999 rounds down to
    // 1,0000 and is trimmed to 1,00.
    QTest::newRow("half rounds up") << "1,00005" << "1,0001";
    QTest::newRow("just under half") << "1,000049999" << "1,00";
    // 9,99995 rounds to 10,0000, so the carry reaches the integer part and the result trims to
    // 10,00.
    QTest::newRow("rounding carries") << "9,99995" << "10,00";
    QTest::newRow("leading zeros") << "0007" << "7,00";
    QTest::newRow("zero") << "0" << "0,00";
    QTest::newRow("blanks around") << "  4,5 " << "4,50";
    // Empty or blank input stays empty, whereas unreadable input becomes 0,00.
    QTest::newRow("empty stays empty") << "" << "";
    QTest::newRow("blanks become empty") << "   " << "";
    QTest::newRow("negative") << "-2,5" << "-2,50";
    QTest::newRow("negative rounds away from zero") << "-1,00005" << "-1,0001";
    // -0,00001 rounds to zero, and zero is shown without a sign.
    QTest::newRow("tiny negative is zero") << "-0,00001" << "0,00";
    QTest::newRow("plus sign") << "+3" << "3,00";
    QTest::newRow("ten digits") << "9999999999" << "9999999999,00";
    QTest::newRow("comma alone") << "," << "0,00";
    QTest::newRow("letters") << "12a" << "0,00";
    QTest::newRow("word") << "dieci" << "0,00";
    QTest::newRow("period") << "12.50" << "0,00";
    QTest::newRow("two commas") << "1,2,3" << "0,00";
    QTest::newRow("thousands separator") << "1.000,00" << "0,00";
    QTest::newRow("inner blank") << "1 000" << "0,00";
    QTest::newRow("exponent") << "1e5" << "0,00";
    QTest::newRow("currency sign") << "€ 5" << "0,00";
    QTest::newRow("sign alone") << "-" << "0,00";
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0661\u0662") << "0,00";
    QTest::newRow("13 integer digits") << "1234567890123" << "1234567890123,00";
    // The limit is 13 integer digits; a 14th makes the value unreadable, so it gives 0,00.
    QTest::newRow("14 integer digits are out of range") << "12345678901234" << "0,00";
    // This row is 21 characters long but has only one significant digit, so it stays within the
    // limit.
    QTest::newRow("leading zeros do not count") << "000000000000000000001" << "1,00";
    // clang-format on
}

void TestAmount::lineNormalisation()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QCOMPARE(Amount::normaliseLine(typed), shown);
    // Leaving the field twice changes nothing more.
    QCOMPARE(Amount::normaliseLine(shown), shown);
}

// Prices always round to two decimals, and empty input gives 0,00 rather than staying empty as a
// line does.
void TestAmount::priceNormalisation_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("whole") << "5" << "5,00";
    QTest::newRow("one decimal") << "2,5" << "2,50";
    // 1,005 must give 1,01, so the third decimal is taken exactly as typed and rounded half away
    // from zero; the negative row below gives -1,01 by the same rule.
    QTest::newRow("two decimals exactly") << "1,005" << "1,01";
    QTest::newRow("below half") << "1,0049" << "1,00";
    QTest::newRow("carry") << "9,999" << "10,00";
    QTest::newRow("empty becomes zero") << "" << "0,00";
    QTest::newRow("blanks become zero") << "  " << "0,00";
    QTest::newRow("leading comma") << ",5" << "0,50";
    QTest::newRow("unreadable") << "5,0a" << "0,00";
    QTest::newRow("seven digits") << "1234567" << "1234567,00";
    QTest::newRow("negative") << "-1,005" << "-1,01";
    // clang-format on
}

void TestAmount::priceNormalisation()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QCOMPARE(Amount::normalisePrice(typed), shown);
}

// A single unreadable line zeroes the whole total, while blank lines are skipped. The sum is
// rounded to cents only once, at the end.
void TestAmount::total_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("total");
    // clang-format off
    QTest::newRow("no amounts") << QStringList() << "0,00";
    QTest::newRow("thirty blank lines") << QStringList(30, QString()) << "0,00";
    QTest::newRow("one decimal") << QStringList{"12,5"} << "12,50";
    QTest::newRow("whole sum") << QStringList{"40", "", "5"} << "45,00";
    QTest::newRow("10 and 2,5") << QStringList{"10", "2,5"} << "12,50";
    // 10,005 + 0,0049 = 10,0099, which rounds to 10,01.
    QTest::newRow("rounded only at the end") << QStringList{"10,005", "0,0049"} << "10,01";
    // The sum must come to exactly 0,30, with no binary floating-point drift.
    QTest::newRow("0,1 + 0,2") << QStringList{"0,1", "0,2"} << "0,30";
    // Three times 0,3333 is 0,9999, which rounds to 1,00.
    QTest::newRow("thirds") << QStringList{"0,3333", "0,3333", "0,3333"} << "1,00";
    QTest::newRow("half cent up") << QStringList{"0,005"} << "0,01";
    QTest::newRow("under half cent") << QStringList{"0,0049"} << "0,00";
    QTest::newRow("refund") << QStringList{"50", "-12,5"} << "37,50";
    // -0,125 rounds away from zero to -0,13; -0,004 below rounds to zero and loses its sign.
    QTest::newRow("negative total") << QStringList{"-0,125"} << "-0,13";
    QTest::newRow("negative below a cent") << QStringList{"-0,126"} << "-0,13";
    QTest::newRow("negative tiny is zero") << QStringList{"-0,004"} << "0,00";
    QTest::newRow("cancelling out") << QStringList{"19,99", "-19,99"} << "0,00";
    // 9999999999 + 99999,9999 = 10000099998,9999, which rounds to 10000099999,00.
    QTest::newRow("15 significant digits")
        << QStringList{"9999999999", "99999,9999"} << "10000099999,00";
    // 12345678901 + 0,2345 + 0,0055 = 12345678901,2400, so the total ends in ,24.
    QTest::newRow("15 digits exact") << QStringList{"12345678901", "0,2345", "0,0055"} << "12345678901,24";
    // 30 × 9999999999 = 299999999970.
    QTest::newRow("thirty full fields") << QStringList(30, QStringLiteral("9999999999")) << "299999999970,00";
    QTest::newRow("thirty cents") << QStringList(30, QStringLiteral("0,01")) << "0,30";
    // Each line is first rounded to four decimals: 0,00495 becomes 0,0050, and that total then
    // rounds to 0,01. Truncating to 0,0049 instead would have given 0,00.
    QTest::newRow("more than four decimals count rounded")
        << QStringList{"0,00495"} << "0,01";
    QTest::newRow("unreadable line makes zero") << QStringList{"10", "abc", "5"} << "0,00";
    QTest::newRow("period makes zero") << QStringList{"10", "2.5"} << "0,00";
    QTest::newRow("comma alone makes zero") << QStringList{"10", ","} << "0,00";
    QTest::newRow("blank lines ignored") << QStringList{"  ", "3", "\t"} << "3,00";
    // clang-format on
}

void TestAmount::total()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, total);
    QCOMPARE(Amount::total(lines), total);
}

// holdsComma tells whether the field already contains a comma. A period or a keypad decimal
// becomes the comma (Comma) unless a comma is already present, in which case it is dropped. A
// second typed comma passes here.
void TestAmount::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("holdsComma");
    QTest::addColumn<Amount::KeyUse>("use");
    // The key and the modifiers are stored as int columns and turned back into their Qt types at
    // the call.
    const int none = Qt::NoModifier, keypad = Qt::KeypadModifier, ctrl = Qt::ControlModifier;
    using U = Amount::KeyUse;
    // clang-format off
    QTest::newRow("digit") << int(Qt::Key_7) << none << "7" << false << U::Pass;
    // A plain comma passes as typed, but a keypad key is turned into Comma even when it already
    // produces ",", so the keypad modifier decides.
    QTest::newRow("comma") << int(Qt::Key_Comma) << none << "," << false << U::Pass;
    QTest::newRow("second comma: refused on leaving, not here") << int(Qt::Key_Comma) << none << "," << true << U::Pass;
    QTest::newRow("period becomes the comma") << int(Qt::Key_Period) << none << "." << false << U::Comma;
    QTest::newRow("period after the comma") << int(Qt::Key_Period) << none << "." << true << U::Drop;
    QTest::newRow("keypad decimal") << int(Qt::Key_Period) << keypad << "." << false << U::Comma;
    QTest::newRow("keypad decimal giving a comma") << int(Qt::Key_Comma) << keypad << "," << false << U::Comma;
    QTest::newRow("keypad digit") << int(Qt::Key_5) << keypad << "5" << false << U::Pass;
    // Control characters (enter, backspace, delete, Ctrl+A, Ctrl+V) and keys with empty text, such
    // as navigation keys, pass unchanged.
    QTest::newRow("enter") << int(Qt::Key_Return) << none << "\r" << false << U::Pass;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << none << "\b" << false << U::Pass;
    QTest::newRow("delete") << int(Qt::Key_Delete) << none << "\x7f" << false << U::Pass;
    QTest::newRow("tab") << int(Qt::Key_Tab) << none << "\t" << false << U::Pass;
    QTest::newRow("home") << int(Qt::Key_Home) << none << "" << false << U::Pass;
    QTest::newRow("end") << int(Qt::Key_End) << none << "" << false << U::Pass;
    QTest::newRow("shift left") << int(Qt::Key_Left) << int(Qt::ShiftModifier) << "" << false << U::Pass;
    QTest::newRow("select all") << int(Qt::Key_A) << ctrl << "\x01" << false << U::Pass;
    QTest::newRow("paste") << int(Qt::Key_V) << ctrl << "\x16" << false << U::Pass;
    QTest::newRow("letter") << int(Qt::Key_A) << none << "a" << false << U::Drop;
    // Minus is dropped as a key even though normaliseLine accepts "-2,5".
    QTest::newRow("minus") << int(Qt::Key_Minus) << none << "-" << false << U::Drop;
    QTest::newRow("blank") << int(Qt::Key_Space) << none << " " << false << U::Drop;
    // A superscript two is dropped even though it looks like a digit.
    QTest::newRow("superscript two") << int(Qt::Key_twosuperior) << none << QString::fromUtf8("²") << false << U::Drop;
    // clang-format on
}

void TestAmount::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, holdsComma);
    QFETCH(Amount::KeyUse, use);
    QCOMPARE(Amount::keyUse(key, Qt::KeyboardModifiers(modifiers), text, holdsComma), use);
}

QTEST_GUILESS_MAIN(TestAmount)
#include "tst_amount.moc"
