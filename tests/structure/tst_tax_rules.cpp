// The tourist-tax rules file as other tools leave it, read and saved again: nothing the program
// does not change moves, a section found twice is written once, a rate keeps its decimals.
#include "structure/TaxRules.h"
#include "support/TestSupport.h"

#include <QTest>

using namespace TaxRules;

// Each data row holds a file as found and the file expected after saving. It also holds what load
// must read from it: the exemption count, the first period's rate in Amount units, and whether
// residents are exempt.
class TestTaxRules : public QObject {
    Q_OBJECT
private slots:
    void savedAgainKeepsTheFile_data();
    void savedAgainKeepsTheFile();
};

void TestTaxRules::savedAgainKeepsTheFile_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("exemptions");
    QTest::addColumn<qint64>("rate");
    QTest::addColumn<bool>("residents");
    // 0,875 is kept as written; its Amount is 8750, just as 1,00 is 10000, so the units are
    // ten-thousandths of the written rate.
    QTest::newRow("a rate to the tenth of a cent")
        << QByteArray("[Periodo1]\r\nDal=01/01/2026\r\nTariffa=0,875\r\n")
        << QByteArray("[Periodo1]\r\nDal=01/01/2026\r\nTariffa=0,875\r\n") << 0 << qint64(8750) << false;
    // The two [Esenzioni] sections merge into one holding 01 and 02, so load counts 2 exemptions,
    // and the file loses the second header and the repeated 01.
    QTest::newRow("exemptions written twice")
        << QByteArray("[Periodo1]\r\nDal=01/01/2026\r\nTariffa=1,00\r\n[Esenzioni]\r\n01=Autista\r\n"
                      "[Esenzioni]\r\n01=Autista\r\n02=Guida\r\n")
        << QByteArray("[Periodo1]\r\nDal=01/01/2026\r\nTariffa=1,00\r\n[Esenzioni]\r\n01=Autista\r\n02=Guida\r\n") << 2
        << qint64(10000) << false;
    // The repeated [Periodo1] is dropped, leaving one period in the file and in periods.
    QTest::newRow("a period written twice")
        << QByteArray(
               "[Periodo1]\r\nDal=01/01/2026\r\nTariffa=1,00\r\n[Periodo1]\r\nDal=01/01/2026\r\nTariffa=1,00\r\n")
        << QByteArray("[Periodo1]\r\nDal=01/01/2026\r\nTariffa=1,00\r\n") << 0 << qint64(10000) << false;
    // The comment's single-byte letter and the UTF-8 value are each kept as bytes, and the value
    // reads as residents exempt.
    QTest::newRow("a Windows-1252 comment beside UTF-8 rules")
        << QByteArray("; Forl\xEC\r\n[Periodo1]\r\nDal=01/01/2026\r\nTariffa=1,50\r\nEsentiResidenti=S\xC3\xAC\r\n")
        << QByteArray("; Forl\xEC\r\n[Periodo1]\r\nDal=01/01/2026\r\nTariffa=1,50\r\nEsentiResidenti=S\xC3\xAC\r\n")
        << 0 << qint64(15000) << true;
    // LF endings, comments, blank lines and a key before [Periodo1] all survive unchanged.
    QTest::newRow("comments, blank lines and keys before the first section")
        << QByteArray("; regole del comune\nVersione=2\n\n[Periodo1]\n; alta stagione\nDal=01/06/2026\nTariffa=2,00\n\n"
                      "[Esenzioni]\n01=Autista\n")
        << QByteArray("; regole del comune\nVersione=2\n\n[Periodo1]\n; alta stagione\nDal=01/06/2026\nTariffa=2,00\n\n"
                      "[Esenzioni]\n01=Autista\n")
        << 1 << qint64(20000) << false;
}

void TestTaxRules::savedAgainKeepsTheFile()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(int, exemptions);
    QFETCH(qint64, rate);
    QFETCH(bool, residents);
    TempProgramFolder dir;
    const QString path = dir.file(fileName());
    dir.write(fileName(), before);
    // Saved again and again, as the rules screen does at each Salva.
    for (int save = 1; save <= 3; ++save) {
        // Each pass loads what the previous save wrote, so a save that shifts anything shows on
        // the second or third pass.
        const auto rules = load(path);
        QVERIFY(rules);
        QCOMPARE(rules->periods.size(), 1);
        QCOMPARE(rules->periods[0].rate, Amount::Units(rate));
        QCOMPARE(rules->periods[0].residentsExempt, residents);
        QCOMPARE(rules->exemptions.size(), exemptions);
        QVERIFY(TaxRules::save(path, *rules));
        QCOMPARE(dir.read(fileName()), after);
    }
}

QTEST_GUILESS_MAIN(TestTaxRules)
#include "tst_tax_rules.moc"
