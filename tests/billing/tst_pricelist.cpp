/*
 * Checks the fixed-column text form of the price list and how it is stored, without any window.
 * makeLine builds a 64-column name-and-label prefix that nameOf and priceOf later cut apart again.
 * encode and parse turn lines into CR LF-ended single-byte text and back, and save and load move
 * that text to the file at PriceList::path() inside a TempProgramFolder. The write tests make a
 * save fail on purpose, with a folder at the file's path or a file-size limit, and then require
 * the old bytes and no leftover entries. The last test applies the same check to the VAT INI file
 * written by BillVat.
 */
#include "billing/BillVat.h"
#include "billing/PriceList.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>

namespace {
// Pads a name with blanks to the 50 columns of the name field; leftJustified leaves a longer name
// whole, so rows built with it line up only for names of 50 characters or fewer.
QString Text50(const char *name) { return QString::fromUtf8(name).leftJustified(50, u' '); }
} // namespace

// Each `x_data` slot feeds rows to the slot `x` that follows it; leftovers sits outside the
// private slots, so QTest does not run it as a test.
class TestPriceList : public QObject {
    Q_OBJECT
private slots:
    void lineLayout();
    void fittedLines_data();
    void fittedLines();
    void encoding();
    void reading_data();
    void reading();
    void readingColumns_data();
    void readingColumns();
    void saveAndLoad();
    void vatFileKeepsWhatOthersWrote();
    void missingFile();
    void folderWhereTheFileShouldBe();
    void interruptedWriteKeepsOldList();

private:
    QStringList leftovers(const QString &dir) const;
};

void TestPriceList::lineLayout()
{
    const QString name50 = QString(50, u'N');
    const QString line = PriceList::makeLine(name50, QStringLiteral("5,00"));
    // A 50-character name runs straight into the four blanks of the price label.
    QCOMPARE(line, name50 + QStringLiteral("    Prezzo: € 5,00"));
    // 50 name columns, plus 4 blanks, plus the 10 characters of "Prezzo: € " put the price at
    // index 64, the column priceOf reads from.
    QCOMPARE(line.indexOf(QStringLiteral("5,00")), 64); // column 65
    // Name and price are trimmed before layout: "Caffè" (5 characters) gets 45 blanks to reach 50,
    // and " 1,20 " loses its spaces.
    QCOMPARE(PriceList::makeLine(QStringLiteral("   Caffè  "), QStringLiteral(" 1,20 ")),
             QStringLiteral("Caffè") + QString(45, u' ') + QStringLiteral("    Prezzo: € 1,20"));
    // A 60-character name is cut to 50, so the label still starts at index 50.
    QCOMPARE(PriceList::makeLine(QString(60, u'x'), QStringLiteral("1,00")).left(54),
             QString(50, u'x') + QStringLiteral("    "));
    // An empty price leaves only the 64-column prefix: 50 + 4 + 10.
    QCOMPARE(PriceList::makeLine(QStringLiteral("Vuoto"), QString()).size(), 64);
}

void TestPriceList::encoding()
{
    // The second item shows that "€" counts as one column when padded and as one byte when
    // encoded.
    const QStringList items{PriceList::makeLine(QString(50, u'A'), QStringLiteral("10,00")),
                            PriceList::makeLine(QStringLiteral("€"), QStringLiteral("2,50"))};
    const QByteArray label("    Prezzo: \x80 ");
    // Every line, the last one included, ends in CR LF; the name "€" becomes the byte used in the
    // label, followed by 49 blanks.
    const QByteArray expected =
        QByteArray(50, 'A') + label + "10,00\r\n" + "\x80" + QByteArray(49, ' ') + label + "2,50\r\n";
    QCOMPARE(PriceList::encode(items), expected);
    // No items give no bytes at all, not even a lone line end.
    QCOMPARE(PriceList::encode({}), QByteArray());
    // parse gives back exactly what encode wrote, because these lines have no blanks at either end
    // for trimming to remove.
    QCOMPARE(PriceList::parse(expected), items);
}

void TestPriceList::reading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("items");
    // clang-format off
    QTest::newRow("empty file") << QByteArray() << QStringList();
    // A last line with no terminator is still an item.
    QTest::newRow("no final line end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    // LF-only and CR-only files split the same way as CR LF files, and the final terminator adds
    // no empty item.
    QTest::newRow("line feeds only") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("carriage returns only") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    // Only the one terminator at the very end is dropped; blank lines and whitespace-only lines in
    // between stay as empty items, so row positions hold (5 items here).
    QTest::newRow("stray blank lines stay as blank items")
        << QByteArray("\r\na\r\n  \r\n\r\nb\r\n") << QStringList{"", "a", "", "", "b"};
    // Trimming removes tabs as well as spaces at both ends.
    QTest::newRow("lines are trimmed") << QByteArray("  x  \t\r\n") << QStringList{"x"};
    // A single line end means one empty line, unlike the empty file's zero lines.
    QTest::newRow("one line end") << QByteArray("\r\n") << QStringList{""};
    // Bytes are read as single-byte text, as the expected "Caffè €" shows.
    QTest::newRow("euro byte") << QByteArray("Caff\xE8 \x80") << QStringList{QStringLiteral("Caffè €")};
    // clang-format on
}

void TestPriceList::reading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, items);
    QCOMPARE(PriceList::parse(bytes), items);
}

void TestPriceList::readingColumns_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("editPrice");
    QTest::addColumn<QString>("importPrice");
    // The label is 14 characters long (4 blanks and "Prezzo: € "), so after a 50-column name the
    // price starts at column 64.
    const QString label = QStringLiteral("    Prezzo: € ");
    // clang-format off
    QTest::newRow("well formed") << Text50("Colazione") + label + "7,50" << "Colazione" << "7,50" << "7,50";
    // The edit width keeps all 18 digits; the import width keeps only the first 13.
    QTest::newRow("long price") << Text50("Suite") + label + "123456789012345678" << "Suite"
                                << "123456789012345678" << "1234567890123";
    QTest::newRow("missing price") << Text50("Senza prezzo") + label << "Senza prezzo" << "" << "";
    QTest::newRow("price not a number") << Text50("Garage") + label + "gratis" << "Garage" << "gratis" << "gratis";
    // Under 64 columns there is no price, and the name is the trimmed text that is there.
    QTest::newRow("shorter than 64 columns") << QStringLiteral("Solo nome") << "Solo nome" << "" << "";
    // At 63 columns the name is cut to 50 and the price column is never reached.
    QTest::newRow("63 columns") << QString(63, u'z') << QString(50, u'z') << "" << "";
    // The 64th character is the first price character, and here the only one.
    QTest::newRow("64 columns") << QString(63, u'z') + u'9' << QString(50, u'z') << "9" << "9";
    // A 60-character name shifts everything by 10: the name is cut to 50, and reading from index
    // 64 lands on the label text (60 + 4). The edit width keeps all 14 of those characters and the
    // import width cuts them to 13.
    QTest::newRow("name of 60 characters") << QString(60, u'n') + label + "5,00" << QString(50, u'n')
                                           << "Prezzo: € 5,00" << "Prezzo: € 5,0";
    // An empty line gives an empty name and an empty price.
    QTest::newRow("blank line") << QString() << "" << "" << "";
    // clang-format on
}

void TestPriceList::readingColumns()
{
    QFETCH(QString, line);
    QFETCH(QString, name);
    QFETCH(QString, editPrice);
    QFETCH(QString, importPrice);
    QCOMPARE(PriceList::nameOf(line), name);
    QCOMPARE(PriceList::priceOf(line, PriceList::EditPriceChars), editPrice);
    QCOMPARE(PriceList::priceOf(line, PriceList::ImportPriceChars), importPrice);
}

void TestPriceList::saveAndLoad()
{
    TempProgramFolder folder;
    const QStringList first{PriceList::makeLine(QStringLiteral("Camera"), QStringLiteral("80,00")),
                            PriceList::makeLine(QStringLiteral("Vino"), QStringLiteral("12,00"))};
    // save writes exactly the bytes that encode gives, to Prodotti_e_Servizi.lst in the program
    // folder.
    QVERIFY(PriceList::save(PriceList::path(), first));
    QCOMPARE(folder.read(QStringLiteral("Prodotti_e_Servizi.lst")), PriceList::encode(first));
    QCOMPARE(PriceList::load(PriceList::path()), first);
    // A shorter list replaces the longer one completely.
    QVERIFY(PriceList::save(PriceList::path(), {first.at(1)}));
    QCOMPARE(PriceList::load(PriceList::path()), QStringList{first.at(1)});
    // Saving no items still leaves the file in place, with zero bytes.
    QVERIFY(PriceList::save(PriceList::path(), {}));
    QCOMPARE(folder.read(QStringLiteral("Prodotti_e_Servizi.lst")), QByteArray());
    // No temporary file of the writes stays behind in the folder.
    if (!folder.server())
        QCOMPARE(leftovers(folder.path()), QStringList{"Prodotti_e_Servizi.lst"});
}

void TestPriceList::missingFile()
{
    TempProgramFolder folder;
    // A missing file reads as no value rather than as an empty list, and reading it does not
    // create it.
    QVERIFY(!PriceList::load(PriceList::path()).has_value());
    QVERIFY(!QFile::exists(PriceList::path()));
}

void TestPriceList::folderWhereTheFileShouldBe()
{
    FOLDER_ONLY();
    TempProgramFolder folder;
    // A directory that is not empty stands where the file should be.
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Prodotti_e_Servizi.lst/dentro")));
    QVERIFY(!PriceList::load(PriceList::path()).has_value());
    // save fails rather than removing or replacing the directory, and the checks below show it
    // leaves nothing else behind.
    QVERIFY(!PriceList::save(PriceList::path(), {PriceList::makeLine(QStringLiteral("A"), QStringLiteral("1,00"))}));
    QVERIFY(QFileInfo(PriceList::path()).isDir());
    QVERIFY(QFileInfo::exists(PriceList::path() + QStringLiteral("/dentro")));
    QCOMPARE(leftovers(folder.path()), QStringList{"Prodotti_e_Servizi.lst"});
}

void TestPriceList::interruptedWriteKeepsOldList()
{
    FOLDER_ONLY();
    TempProgramFolder folder;
    const QStringList old{PriceList::makeLine(QStringLiteral("Colazione"), QStringLiteral("7,50"))};
    QVERIFY(PriceList::save(PriceList::path(), old));
    // The old file's bytes are the reference that the failed save must leave untouched.
    const QByteArray before = folder.read(QStringLiteral("Prodotti_e_Servizi.lst"));

    QStringList longer;
    // 200 lines of 70 bytes each (64-column prefix, 4-character price, CR LF) make about 14000
    // bytes, far past the 1000-byte limit below; the one-line old file is 70 bytes.
    for (int i = 0; i < 200; ++i)
        longer << PriceList::makeLine(QStringLiteral("Voce %1").arg(i), QStringLiteral("1,00"));
    // The disk refuses the write part way through (a file size limit stands in for a full disk).
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the soft size limit reports an error instead of ending
    // the process.
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    rlimit small = limit;
    // Only the soft limit is lowered, so it can be set back to the saved value afterwards.
    small.rlim_cur = 1000;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = PriceList::save(PriceList::path(), longer);
    // Limit and handler are restored before any check, because a failing QVERIFY returns from the
    // test at once and would otherwise leave them in force.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!saved);
    // The file must keep its old content byte for byte, and no partly written or temporary entry
    // may remain.
    QCOMPARE(folder.read(QStringLiteral("Prodotti_e_Servizi.lst")), before);
    QCOMPARE(leftovers(folder.path()), QStringList{"Prodotti_e_Servizi.lst"});
}

QStringList TestPriceList::leftovers(const QString &dir) const
{
    // Hidden entries are listed too, so a dot-named temporary file left by a save would also show
    // up.
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

void TestPriceList::fittedLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("fits whole") << "Caffè" << 80 << PriceList::makeLine(u"Caffè", u"1,20");
    // When the line is narrower, the name's padding and the label's blanks shrink to two blanks
    // between the name and the label.
    QTest::newRow("short name, narrow") << "Caffè" << 30 << "Caffè  Prezzo: € 1,20";
    // 30 columns minus 16 (two blanks and "Prezzo: € 1,20") leave 14 for the name: 13 letters and
    // an ellipsis.
    QTest::newRow("long name cut") << "Camera matrimoniale vista mare" << 30 << "Camera matrim…  Prezzo: € 1,20";
    // When even the price part (14 characters) is wider than the limit (12), the name is dropped
    // and the price part is still shown whole.
    QTest::newRow("price alone") << "Camera" << 12 << "Prezzo: € 1,20";
    // clang-format on
}

void TestPriceList::fittedLines()
{
    QFETCH(QString, name);
    QFETCH(int, columns);
    QFETCH(QString, shown);
    QCOMPARE(PriceList::fitted(PriceList::makeLine(name, u"1,20"), columns), shown);
}

// The items' VAT saved again: only [Iva] is the program's; another tool's comment and section,
// and the bytes of a line that stays as it was (Windows-1252 here), stay.
void TestPriceList::vatFileKeepsWhatOthersWrote()
{
    // The file mixes a comment line, an [Iva] section whose key holds a single-byte è, and a
    // second section.
    TempProgramFolder dir;
    const QString path = dir.file(QStringLiteral("Prodotti_e_Servizi_Iva.ini"));
    dir.write(QStringLiteral("Prodotti_e_Servizi_Iva.ini"),
              "; listino del bar\r\n[Iva]\r\nCaff\xE8=22\r\nMinibar=10\r\n[Altro]\r\nChiave=1\r\n");
    // load reads the [Iva] pairs into Items, with the key decoded as "Caffè".
    const auto vat = BillVat::load(path);
    QVERIFY(vat);
    QCOMPARE(vat->value(QStringLiteral("Caffè")), QStringLiteral("22"));
    BillVat::Items next = *vat;
    next.remove(QStringLiteral("Minibar"));
    next.insert(QStringLiteral("Sala riunioni"), QStringLiteral("N1"));
    // Minibar is named in the list but absent from next, so its line is dropped; the new key lands
    // at the end of [Iva], before [Altro].
    QVERIFY(BillVat::save(path, {QStringLiteral("Caffè"), QStringLiteral("Minibar"), QStringLiteral("Sala riunioni")},
                          next));
    QCOMPARE(dir.read(QStringLiteral("Prodotti_e_Servizi_Iva.ini")),
             QByteArray("; listino del bar\r\n[Iva]\r\nCaff\xE8=22\r\nSala riunioni=N1\r\n[Altro]\r\nChiave=1\r\n"));
}

// Creates a non-GUI application object, which is enough because this test opens no windows.
QTEST_GUILESS_MAIN(TestPriceList)
#include "tst_pricelist.moc"
