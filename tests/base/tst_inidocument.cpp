// The program's own INI files read and written again: the same bytes for the forms other tools
// write, lenient reading of the rest.
#include "base/IniDocument.h"

#include <QSet>
#include <QTest>

#include <random>

// Each private slot is one QTest test function; a slot ending in _data fills the table of rows
// that the slot of the same name without the suffix then runs once per row.
class TestIniDocument : public QObject {
    Q_OBJECT
private slots:
    void writtenBackByteForByte_data();
    void writtenBackByteForByte();
    void lenientReading();
    void changedKeepsWhatItDoesNotOwn_data();
    void changedKeepsWhatItDoesNotOwn();
    void lineByLineDecoding();
    void readAndWrittenAgainIsStable();
    void newDocument();
};

// Rows cover both line-end styles, both encodings, a file whose last line has no line end, and
// empty input, and each must survive a parse and a write unchanged.
void TestIniDocument::writtenBackByteForByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CR LF, UTF-8") << QByteArray("[Periodo1]\r\nDal=01/10/2023\r\nAl=\r\nEsentiResidenti=S\xC3\xAC\r\n");
    QTest::newRow("LF") << QByteArray(
        "[Periodo1]\nDal=01/10/2023\nEsentiResidenti=S\xC3\xAC\n[Esenzioni]\n01=Autista\n");
    // A byte here that is not valid UTF-8 makes this a Windows-1252 file, and the round trip must
    // give back that single byte rather than re-encode the line.
    QTest::newRow("Windows-1252") << QByteArray("[Periodo1]\r\nEsentiResidenti=S\xEC\r\n");
    QTest::newRow("no last line end") << QByteArray("[Struttura]\r\nComune=Forl\xC3\xAC");
    // Empty input must come back empty, not as a lone line end or an empty section.
    QTest::newRow("empty") << QByteArray();
}

void TestIniDocument::writtenBackByteForByte()
{
    QFETCH(QByteArray, bytes);
    // For these inputs parse followed by toBytes must give back the same bytes, so any change to
    // line ends, encoding or spacing fails the test.
    QCOMPARE(IniDocument::parse(bytes).toBytes(), bytes);
}

void TestIniDocument::lenientReading()
{
    // The input holds a byte-order mark, comments starting with ';' and '#', a blank line, a
    // padded section name in another case, a padded key and value, a line with no '=', and a last
    // line ending in a bare CR.
    const IniDocument d =
        IniDocument::parse("\xEF\xBB\xBF; comment\r\n# another\r\n\r\n[ periodo1 ]\r\n  tariffa = 7,50 \r\n"
                           "not a pair\r\nDal=01/10/2023\r");
    // Section and key are looked up regardless of case and surrounding spaces, and the value is
    // returned trimmed.
    QCOMPARE(d.value(u"Periodo1", u"Tariffa"), QStringLiteral("7,50"));
    QCOMPARE(d.value(u"PERIODO1", u"dal"), QStringLiteral("01/10/2023"));
    // A missing key in a present section and a missing section both give a null string, not just
    // an empty one.
    QVERIFY(d.value(u"Periodo1", u"Al").isNull());
    QVERIFY(d.value(u"Periodo2", u"Dal").isNull());
    // Comments, blank lines, stray lines and each line's own spelling are kept.
    QCOMPARE(d.toBytes(), QByteArray("\xEF\xBB\xBF; comment\r\n# another\r\n\r\n[ periodo1 ]\r\n  tariffa = 7,50 \r\n"
                                     "not a pair\r\nDal=01/10/2023\r"));
}

// Each row gives the input, one section, key and value for setValue, and the exact bytes expected
// afterwards.
void TestIniDocument::changedKeepsWhatItDoesNotOwn_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");
    // Another tool's comment in Windows-1252 leaves the UTF-8 lines as they read.
    QTest::newRow("a Windows-1252 comment in a UTF-8 file")
        << QByteArray("; Forl\xEC\r\n[Periodo1]\r\nEsentiResidenti=S\xC3\xAC\r\nTariffa=1,50\r\n")
        << QStringLiteral("Periodo1") << QStringLiteral("Tariffa") << QStringLiteral("2,00")
        << QByteArray("; Forl\xEC\r\n[Periodo1]\r\nEsentiResidenti=S\xC3\xAC\r\nTariffa=2,00\r\n");
    // The text before the first section, comments inside a section and blank lines all survive,
    // and the LF line ends stay LF.
    QTest::newRow("comments, blank lines and keys before the first section")
        << QByteArray("; scritto da un altro programma\nVersione=3\n\n[Struttura]\n; il nome\nDenominazione=Hotel\n\n"
                      "[Camere]\n1=101;2;\n")
        << QStringLiteral("Struttura") << QStringLiteral("Denominazione") << QStringLiteral("Hotel Sole")
        << QByteArray(
               "; scritto da un altro programma\nVersione=3\n\n[Struttura]\n; il nome\nDenominazione=Hotel Sole\n\n"
               "[Camere]\n1=101;2;\n");
    // The new key is placed after the section's last entry, ends with the file's CR LF, and its
    // value is encoded in Windows-1252 like the line above it.
    QTest::newRow("a new key in a Windows-1252 file")
        << QByteArray("[Struttura]\r\nComune=Forl\xEC\r\n") << QStringLiteral("Struttura")
        << QStringLiteral("Provincia") << QStringLiteral("Forlì-Cesena")
        << QByteArray("[Struttura]\r\nComune=Forl\xEC\r\nProvincia=Forl\xEC-Cesena\r\n");
    // setValue stores the value already there, so the only change is the merge. The second block,
    // spelled in lower case, loses its header, its repeated key 01 is dropped, 02=Guida joins the
    // first block with a CR LF added, and the comment is left as the text's last line with no line
    // end.
    QTest::newRow("a section written twice is written once")
        << QByteArray("[Esenzioni]\r\n01=Autista\r\n[Periodo1]\r\nDal=01/01/2026\r\n; di nuovo\r\n[esenzioni]\r\n"
                      "01=Autista\r\n02=Guida")
        << QStringLiteral("Periodo1") << QStringLiteral("Dal") << QStringLiteral("01/01/2026")
        << QByteArray("[Esenzioni]\r\n01=Autista\r\n02=Guida\r\n[Periodo1]\r\nDal=01/01/2026\r\n; di nuovo");
}

void TestIniDocument::changedKeepsWhatItDoesNotOwn()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    IniDocument d = IniDocument::parse(before);
    d.setValue(section, key, value);
    QCOMPARE(d.toBytes(), after);
    // Read and written again, it stays so.
    QCOMPARE(IniDocument::parse(after).toBytes(), after);
}

// Each line is decoded on its own, so one file can hold a UTF-8 line and Windows-1252 lines and
// all of them read back as the same letters.
void TestIniDocument::lineByLineDecoding()
{
    const IniDocument d = IniDocument::parse("; Forl\xEC\r\n[Periodo1]\r\nEsentiResidenti=S\xC3\xAC\r\n[Struttura]\r\n"
                                             "Comune=Forl\xEC\r\n");
    QCOMPARE(d.value(u"Periodo1", u"EsentiResidenti"), QStringLiteral("Sì"));
    QCOMPARE(d.value(u"Struttura", u"Comune"), QStringLiteral("Forlì"));
    // Twice: the first block's value stands, the later block adds its own keys once.
    const IniDocument twice = IniDocument::parse("[Esenzioni]\n01=Autista\n[Esenzioni]\n01=Altro\n02=Guida\n");
    QCOMPARE(twice.sections.size(), 1);
    QCOMPARE(twice.sections[0].entries.size(), 2);
    QCOMPARE(twice.value(u"Esenzioni", u"01"), QStringLiteral("Autista"));
}

// A default-constructed document has no text, so setValue builds it. Sections appear in the order
// they are first used and lines end in CR LF. The name "esenzioni" finds the existing "Esenzioni"
// section, and the line break inside the value is written as a space so the value stays on one
// line.
void TestIniDocument::newDocument()
{
    IniDocument d;
    d.setValue(QStringLiteral("Esenzioni"), QStringLiteral("01"), QStringLiteral("Accompagnatore"));
    d.setValue(QStringLiteral("Periodo1"), QStringLiteral("Tariffa"), QStringLiteral("7,50"));
    d.setValue(QStringLiteral("esenzioni"), QStringLiteral("02"), QStringLiteral("Autista\nsu due righe"));
    QCOMPARE(d.toBytes(), QByteArray("[Esenzioni]\r\n01=Accompagnatore\r\n02=Autista su due righe\r\n"
                                     "[Periodo1]\r\nTariffa=7,50\r\n"));
}

// Texts pieced together from what settings files hold (sections, twice or in another case,
// keys, comments, blank and stray lines, CR, LF and CR LF, UTF-8 and Windows-1252 letters, a
// byte-order mark, no last line end): read and written back, a text with no section twice
// keeps every byte, and whatever is written once is written the same ever after.
void TestIniDocument::readAndWrittenAgainIsStable()
{
    // The pieces include two spellings of the same section, a padded header, a padded pair, lines
    // in both encodings, comments, an empty line, a line of spaces, a line with no '=', an empty
    // key and an empty value.
    const QList<QByteArray> pieces{"[Periodo1]",      "[periodo1]",       "[Esenzioni]", " [ Struttura ] ",
                                   "Dal=01/01/2026",  "Tariffa = 0,875 ", "01=Autista",  "EsentiResidenti=S\xC3\xAC",
                                   "Comune=Forl\xEC", "; Forl\xEC",       "# nota",      "",
                                   "senza uguale",    "=vuoto",           "Chiave=",     "  "};
    const QList<QByteArray> ends{"\r\n", "\n", "\r"};
    // A fixed seed makes every run build the same 2000 texts, so a failure can be repeated.
    std::mt19937 rng(20261213);
    for (int round = 0; round < 2000; ++round) {
        // About one text in eight starts with a byte-order mark.
        QByteArray text = rng() % 8 == 0 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        // Each text uses a single line-end style throughout.
        const QByteArray end = ends[rng() % ends.size()];
        const int lines = int(rng() % 12);
        for (int i = 0; i < lines; ++i)
            text += pieces[rng() % pieces.size()] + (i + 1 < lines || rng() % 2 ? end : QByteArray());
        const IniDocument doc = IniDocument::parse(text);
        const QByteArray once = doc.toBytes();
        // Whatever the input, the first output must be a fixed point of parse and toBytes.
        QCOMPARE(IniDocument::parse(once).toBytes(), once);
        QSet<QString> names;
        bool twice = false;
        // The loop finds out whether the text repeats a section, ignoring case, padding and a
        // leading byte-order mark. It splits on both LF and CR, so every line-end style breaks
        // into the same lines.
        for (const QByteArray &l : text.split('\n'))
            for (const QByteArray &piece : l.split('\r')) {
                const QByteArray t =
                    piece.trimmed().startsWith("\xEF\xBB\xBF") ? piece.trimmed().mid(3) : piece.trimmed();
                if (t.startsWith('[') && t.endsWith(']')) {
                    // Every piece is ASCII inside its brackets, so decoding as Latin-1 and
                    // lowering the case is enough to compare section names.
                    const QString name = QString::fromLatin1(t.mid(1, t.size() - 2).trimmed()).toLower();
                    twice = twice || names.contains(name);
                    names.insert(name);
                }
            }
        // Only a text with no repeated section must come back byte for byte, because a repeated
        // section is merged when it is written.
        if (!twice)
            QCOMPARE(once, text);
        // A value set reads back, and the text stays stable with it.
        IniDocument changed = doc;
        // Periodo1 may or may not be present in the random text, so this covers both changing a
        // key and creating its section.
        changed.setValue(QStringLiteral("Periodo1"), QStringLiteral("Tariffa"), QStringLiteral("1,50"));
        const QByteArray next = changed.toBytes();
        QCOMPARE(IniDocument::parse(next).value(u"Periodo1", u"Tariffa"), QStringLiteral("1,50"));
        QCOMPARE(IniDocument::parse(next).toBytes(), next);
    }
}

QTEST_GUILESS_MAIN(TestIniDocument)
#include "tst_inidocument.moc"
