// The program's own INI files read and written again: the same bytes for the forms other tools
// write, lenient reading of the rest.
#include "base/IniDocument.h"

#include <QTest>

class TestIniDocument : public QObject {
    Q_OBJECT
private slots:
    void writtenBackByteForByte_data();
    void writtenBackByteForByte();
    void lenientReading();
    void newDocument();
};

void TestIniDocument::writtenBackByteForByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CR LF, UTF-8") << QByteArray("[Periodo1]\r\nDal=01/10/2023\r\nAl=\r\nEsentiResidenti=S\xC3\xAC\r\n");
    QTest::newRow("LF") << QByteArray(
        "[Periodo1]\nDal=01/10/2023\nEsentiResidenti=S\xC3\xAC\n[Esenzioni]\n01=Autista\n");
    QTest::newRow("Windows-1252") << QByteArray("[Periodo1]\r\nEsentiResidenti=S\xEC\r\n");
    QTest::newRow("no last line end") << QByteArray("[Struttura]\r\nComune=Forl\xC3\xAC");
    QTest::newRow("empty") << QByteArray();
}

void TestIniDocument::writtenBackByteForByte()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(IniDocument::parse(bytes).toBytes(), bytes);
}

void TestIniDocument::lenientReading()
{
    const IniDocument d =
        IniDocument::parse("\xEF\xBB\xBF; comment\r\n# another\r\n\r\n[ periodo1 ]\r\n  tariffa = 7,50 \r\n"
                           "not a pair\r\nDal=01/10/2023\r");
    QCOMPARE(d.value(u"Periodo1", u"Tariffa"), QStringLiteral("7,50"));
    QCOMPARE(d.value(u"PERIODO1", u"dal"), QStringLiteral("01/10/2023"));
    QVERIFY(d.value(u"Periodo1", u"Al").isNull());
    QVERIFY(d.value(u"Periodo2", u"Dal").isNull());
    // Comments and stray lines are not kept.
    QCOMPARE(d.toBytes(), QByteArray("[periodo1]\r\ntariffa=7,50\r\nDal=01/10/2023\r\n"));
}

void TestIniDocument::newDocument()
{
    IniDocument d;
    d.setValue(QStringLiteral("Esenzioni"), QStringLiteral("01"), QStringLiteral("Accompagnatore"));
    d.setValue(QStringLiteral("Periodo1"), QStringLiteral("Tariffa"), QStringLiteral("7,50"));
    d.setValue(QStringLiteral("esenzioni"), QStringLiteral("02"), QStringLiteral("Autista\nsu due righe"));
    QCOMPARE(d.toBytes(), QByteArray("[Esenzioni]\r\n01=Accompagnatore\r\n02=Autista su due righe\r\n"
                                     "[Periodo1]\r\nTariffa=7,50\r\n"));
}

QTEST_GUILESS_MAIN(TestIniDocument)
#include "tst_inidocument.moc"
