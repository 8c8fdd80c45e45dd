// The tourist tax on the comuni's real rule tables: rates, caps, ages, residents, reasons, a rate
// changing in the middle of a stay, a birthday during one; the rules file read and written back.
#include "base/Dates.h"
#include "base/IniDocument.h"
#include "compliance/TouristTax.h"
#include "support/TestSupport.h"

#include <QTest>

using namespace TaxRules;
using namespace TouristTax;

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name, which reads one row at a time with QFETCH.
class TestTouristTax : public QObject {
    Q_OBJECT
private slots:
    void stays_data();
    void stays();
    void windowCountsTheCapFromTheFirstNight();
    void describedForTheCardAndTheBill();
    void rulesFileByteForByte();
    void overlappingPeriodsRefused_data();
    void overlappingPeriodsRefused();
    void unreadableValuesAreTold();
};

namespace {

// Passed to compute as the structure's own comune, so a row whose residence equals it is exempt as
// a resident, as in "Roma, resident".
constexpr const char *kRoma = "405058091"; // not a real code: only compared with the structure's

// Dereferences the parsed date directly, so it is given only fixed date literals that parse.
QDate d(const char *text) { return *Dates::parse(QString::fromLatin1(text)); }

// Parses the ini text and turns it into Rules; no problem list is passed, so unreadable values go
// unreported here.
Rules rules(const QByteArray &ini) { return fromIni(IniDocument::parse(ini)); }

// Roma from 1/10/2023, 4 stars: 7,50, ten nights, children under 10 and residents exempt; the
// rate of 2014 (6,00) before it; the comune's reasons.
const QByteArray kRomaRules =
    "[Periodo1]\r\nDal=01/01/2014\r\nAl=30/09/2023\r\nTariffa=6,00\r\nMaxNotti=10\r\n"
    "EtaEsente=10\r\nEsentiResidenti=Sì\r\n"
    "[Periodo2]\r\nDal=01/10/2023\r\nAl=\r\nTariffa=7,50\r\nMaxNotti=10\r\nEtaEsente=10\r\n"
    "RiduzioneDa=\r\nRiduzioneA=\r\nRiduzionePercento=\r\nEsentiResidenti=Sì\r\n"
    "[Esenzioni]\r\n01=Accompagnatore di paziente ricoverato\r\n02=Autista di pullman turistico\r\n";
// Firenze from 1/4/2023, 3 stars: 6,00, seven nights, under 12 exempt.
const QByteArray kFirenzeRules = "[Periodo1]\r\nDal=01/04/2023\r\nTariffa=6,00\r\nMaxNotti=7\r\nEtaEsente=12\r\n";
// Venezia, 3 stars: 3,50, five nights, under 10 exempt, half from 10 to 16.
const QByteArray kVeneziaRules = "[Periodo1]\r\nDal=01/01/2024\r\nTariffa=3,50\r\nMaxNotti=5\r\nEtaEsente=10\r\n"
                                 "RiduzioneDa=10\r\nRiduzioneA=16\r\nRiduzionePercento=50\r\n";

} // namespace

// Each row is one stay checked against one comune's table. The amount is the money() text, and the
// exempt column lists "reason=nights" for each reason that exempted nights.
void TestTouristTax::stays_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("arrival");
    QTest::addColumn<QString>("departure");
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QString>("residence");
    QTest::addColumn<QString>("exemption");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("taxable");
    // Rows with no exempt nights expect an empty list. Nights outside every period or beyond the
    // cap are not counted under age or residence.
    QTest::addColumn<QStringList>("exempt"); // reason=nights
    QTest::addColumn<bool>("adultAssumed");
    // clang-format off
    QTest::newRow("Roma, adult, 4 nights") << kRomaRules << "10/11/2026" << "14/11/2026" << "01/01/1980" << "" << "" << "30,00" << 4 << QStringList{} << false;
    // Twelve nights from 1 to 13 November with a cap of ten: 10 × 7,50 = 75,00, and 2 nights are
    // exempt beyond the cap.
    QTest::newRow("Roma, 12 nights, 10 taxed") << kRomaRules << "01/11/2026" << "13/11/2026" << "01/01/1980" << "" << "" << "75,00" << 10 << QStringList{"oltre il numero massimo di notti=2"} << false;
    QTest::newRow("Roma, child of 9") << kRomaRules << "10/11/2026" << "14/11/2026" << "01/01/2017" << "" << "" << "0,00" << 0 << QStringList{"età=4"} << false;
    // EtaEsente=10 exempts only guests under ten, so a guest who is already ten is taxed on all 4
    // nights.
    QTest::newRow("Roma, child of 10") << kRomaRules << "10/11/2026" << "14/11/2026" << "01/01/2016" << "" << "" << "30,00" << 4 << QStringList{} << false;
    QTest::newRow("Roma, resident") << kRomaRules << "10/11/2026" << "12/11/2026" << "01/01/1980" << kRoma << "" << "0,00" << 0 << QStringList{"residente nel comune=2"} << false;
    QTest::newRow("Roma, driver") << kRomaRules << "10/11/2026" << "12/11/2026" << "01/01/1980" << "" << "02" << "0,00" << 0 << QStringList{"Autista di pullman turistico=2"} << false;
    // The nights of 29 and 30 September fall in Periodo1, at 2 × 6,00 = 12,00. The nights of 1 and
    // 2 October fall in Periodo2, at 2 × 7,50 = 15,00, for a total of 27,00.
    QTest::newRow("Roma, rate changes mid-stay") << kRomaRules << "29/09/2023" << "03/10/2023" << "01/01/1980" << "" << "" << "27,00" << 4 << QStringList{} << false;
    // 2026 has no 29 February, so the guest turns ten on 1 March. The nights of 27 and 28 February
    // are exempt for age, and 1 and 2 March are taxed: 2 × 7,50 = 15,00.
    QTest::newRow("Roma, born on 29 February, turns 10 on 1 March") << kRomaRules << "27/02/2026" << "03/03/2026" << "29/02/2016" << "" << "" << "15,00" << 2 << QStringList{"età=2"} << false;
    // With no birth date the guest is taxed as an adult, and adultAssumed reports that.
    QTest::newRow("Roma, no birth date") << kRomaRules << "10/11/2026" << "11/11/2026" << "" << "" << "" << "7,50" << 1 << QStringList{} << true;
    QTest::newRow("Roma, same day") << kRomaRules << "10/11/2026" << "10/11/2026" << "01/01/1980" << "" << "" << "0,00" << 0 << QStringList{} << false;
    QTest::newRow("Firenze, 9 nights, 7 taxed") << kFirenzeRules << "01/08/2026" << "10/08/2026" << "01/01/1980" << "" << "" << "42,00" << 7 << QStringList{"oltre il numero massimo di notti=2"} << false;
    QTest::newRow("Firenze, twelfth birthday during the stay") << kFirenzeRules << "01/08/2026" << "05/08/2026" << "03/08/2014" << "" << "" << "12,00" << 2 << QStringList{"età=2"} << false;
    // The rules start on 01/04/2023, so of the nights of 30 and 31 March and 1 April only the last
    // is taxed, at 6,00. The other two appear under no reason, though r.nights still counts 3.
    QTest::newRow("Firenze, before the rules") << kFirenzeRules << "30/03/2023" << "02/04/2023" << "01/01/1980" << "" << "" << "6,00" << 1 << QStringList{} << false;
    // Twelve falls in the reduction from 10 to 16, so each night costs half of 3,50: 3 × 1,75 =
    // 5,25.
    QTest::newRow("Venezia, 12 years old, half") << kVeneziaRules << "01/06/2026" << "04/06/2026" << "01/01/2014" << "" << "" << "5,25" << 3 << QStringList{} << false;
    // The guest turns seventeen on 3 June. The nights of 1 and 2 June at sixteen are halved and
    // the night of 3 June is full: 1,75 + 1,75 + 3,50 = 7,00. So RiduzioneA includes its own age.
    QTest::newRow("Venezia, 17 on the last night") << kVeneziaRules << "01/06/2026" << "04/06/2026" << "03/06/2009" << "" << "" << "7,00" << 3 << QStringList{} << false;
    QTest::newRow("Venezia, 7 nights, 5 taxed") << kVeneziaRules << "01/06/2026" << "08/06/2026" << "01/01/1980" << "" << "" << "17,50" << 5 << QStringList{"oltre il numero massimo di notti=2"} << false;
    // clang-format on
}

void TestTouristTax::stays()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, arrival);
    QFETCH(QString, departure);
    QFETCH(QString, birth);
    QFETCH(QString, residence);
    QFETCH(QString, exemption);
    QFETCH(QString, amount);
    QFETCH(int, taxable);
    QFETCH(QStringList, exempt);
    QFETCH(bool, adultAssumed);
    Stay s;
    s.arrival = *Dates::parse(arrival);
    s.departure = *Dates::parse(departure);
    s.birth = Dates::parse(birth);
    s.residence = residence;
    s.exemption = exemption;
    // The third argument is the structure's comune, which decides the resident exemption.
    const Result r = compute(s, rules(ini), QString::fromLatin1(kRoma));
    QCOMPARE(money(r.amount), amount);
    QCOMPARE(r.taxable, taxable);
    QStringList by;
    for (auto it = r.exemptBy.cbegin(); it != r.exemptBy.cend(); ++it)
        by << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
    QCOMPARE(by, exempt);
    QCOMPARE(r.adultAssumed, adultAssumed);
    // nights counts every night of the stay, whether taxed, exempt or outside every period.
    QCOMPARE(r.nights, int(s.arrival.daysTo(s.departure)));
    // Cancelled: nothing at all.
    s.cancelled = true;
    QCOMPARE(compute(s, rules(ini), QString::fromLatin1(kRoma)).amount, Amount::Units(0));
}

void TestTouristTax::windowCountsTheCapFromTheFirstNight()
{
    // Twelve nights from 25 July: in August only the nights of 1 to 5 August, of which 1 to 3
    // are the stay's 8th to 10th (taxed) and 4 and 5 the 11th and 12th (beyond the cap).
    Stay s{d("25/07/2026"), d("06/08/2026"), d("01/01/1980"), {}, {}, false};
    // With a date window, only the nights inside the window are counted. The cap is still counted
    // from the stay's first night, not from the window's start.
    const Result august = compute(s, rules(kRomaRules), {}, d("01/08/2026"), d("31/08/2026"));
    QCOMPARE(august.nights, 5);
    QCOMPARE(august.taxable, 3);
    QCOMPARE(august.exempt, 2);
    QCOMPARE(money(august.amount), QStringLiteral("22,50"));
    // July holds the nights of 25 to 31 July, the stay's 1st to 7th: all 7 are taxed, 52,50. With
    // August's 22,50 this makes 75,00.
    const Result july = compute(s, rules(kRomaRules), {}, d("01/07/2026"), d("31/07/2026"));
    QCOMPARE(july.taxable, 7);
    // Splitting a stay by month must neither lose nor repeat a taxed night, so the two windows add
    // up to the whole stay.
    QCOMPARE(money(july.amount + august.amount), money(compute(s, rules(kRomaRules), {}).amount));
}

void TestTouristTax::describedForTheCardAndTheBill()
{
    Stay s{d("10/11/2026"), d("14/11/2026"), d("01/01/1980"), {}, {}, false};
    Rules r = rules(kRomaRules);
    QCOMPARE(describe(compute(s, r, {})), QStringLiteral("Imposta di soggiorno: 30,00 € (4 notti)"));
    s.departure = d("22/11/2026");
    const Result longer = compute(s, r, {});
    // "2 esenti" counts the two nights beyond the cap of ten. billLine names only the 10 taxed
    // nights.
    QCOMPARE(describe(longer), QStringLiteral("Imposta di soggiorno: 75,00 € (12 notti, 2 esenti)"));
    QCOMPARE(billLine(longer), QStringLiteral("Imposta di soggiorno, 10 notti"));
}

void TestTouristTax::rulesFileByteForByte()
{
    QCOMPARE(fileName(), QStringLiteral("Imposta_Soggiorno.ini"));
    {
        TempProgramFolder dir;
        const QString path = dir.file(fileName());
        // The comune's file as another tool wrote it, read and written back.
        for (const QByteArray &ini : {kRomaRules, kFirenzeRules, kVeneziaRules}) {
            dir.write(fileName(), ini);
            // load gives an empty result when the file can't be read, so it is checked before
            // save.
            const auto read = load(path);
            QVERIFY(read);
            QVERIFY(save(path, *read));
            // Reading and saving an untouched file must give back the same bytes, line endings and
            // key order included.
            QCOMPARE(dir.read(fileName()), ini);
        }
        // A rule changed: only its value changes in the file.
        dir.write(fileName(), kRomaRules);
        Rules r = *load(path);
        // 1000 hundredths of a euro: 1000 × PerEuro / 100 = 10 euros, written back as "10,00".
        r.periods[1].rate = 1000 * Amount::PerEuro / 100; // 10,00
        r.exemptions.append({QStringLiteral("03"), QStringLiteral("Forze dell'ordine in servizio")});
        QVERIFY(save(path, r));
        QByteArray expected = kRomaRules;
        expected.replace("Tariffa=7,50", "Tariffa=10,00");
        // The new exemption is added after the existing codes, at the end of the Esenzioni
        // section.
        expected += "03=Forze dell'ordine in servizio\r\n";
        QCOMPARE(dir.read(fileName()), expected);
    }
    // A new file, in a program folder that never had one: every key of every period.
    TempProgramFolder dir;
    const QString path = dir.file(fileName());
    Rules fresh;
    // The fields follow the order of the keys written below. The reduction ages are unset and a
    // reduction percentage of 0 is written as an empty value, like the unset end date.
    fresh.periods.append({d("01/04/2023"), {}, 6 * Amount::PerEuro, 7, 12, std::nullopt, std::nullopt, 0, true});
    QVERIFY(save(path, fresh));
    QCOMPARE(dir.read(fileName()), QByteArray("[Periodo1]\r\nDal=01/04/2023\r\nAl=\r\nTariffa=6,00\r\nMaxNotti=7\r\n"
                                              "EtaEsente=12\r\nRiduzioneDa=\r\nRiduzioneA=\r\nRiduzionePercento=\r\n"
                                              "EsentiResidenti=S\xC3\xAC\r\n"));
}

void TestTouristTax::overlappingPeriodsRefused_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("problem");
    // Both Roma periods are apart, so problems returns an empty list.
    QTest::newRow("apart") << kRomaRules << QString();
    // A period with no end date runs on forever, so a later start inside it overlaps it. Files
    // with bare \n line endings are read as well.
    QTest::newRow("second open-ended period inside the first")
        << QByteArray("[Periodo1]\nDal=01/01/2024\nTariffa=1\n[Periodo2]\nDal=01/06/2024\nTariffa=2\n")
        << "I periodi 1 e 2 si sovrappongono.";
    // Both ends of a period are inclusive, so 31/05/2024 belongs to both periods and they overlap.
    QTest::newRow("touching on one day") << QByteArray(
        "[Periodo1]\nDal=01/01/2024\nAl=31/05/2024\nTariffa=1\n[Periodo2]\nDal=31/05/2024\nTariffa=2\n")
                                         << "I periodi 1 e 2 si sovrappongono.";
    QTest::newRow("backwards") << QByteArray("[Periodo1]\nDal=01/06/2024\nAl=31/05/2024\nTariffa=1\n")
                               << "Il periodo 1 finisce prima di cominciare.";
    // Exemption codes must be exactly two digits, so "001" is refused.
    QTest::newRow("code of three digits")
        << QByteArray("[Esenzioni]\n001=Autista\n") << "Il codice di esenzione \"001\" deve essere di due cifre.";
}

void TestTouristTax::overlappingPeriodsRefused()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, problem);
    // An empty problem in the row stands for no problems at all.
    QCOMPARE(problems(rules(ini)), problem.isEmpty() ? QStringList() : QStringList{problem});
}

void TestTouristTax::unreadableValuesAreTold()
{
    QStringList found;
    // Given a list, fromIni adds one message per unreadable value, in file order. A day or month
    // without two digits, a rate in words and a negative MaxNotti are each refused.
    fromIni(IniDocument::parse("[Periodo1]\nDal=1/1/2024\nTariffa=sette\nMaxNotti=-1\n"), &found);
    QCOMPARE(found,
             (QStringList{"[Periodo1] Dal=1/1/2024: valore non valido", "[Periodo1] Tariffa=sette: valore non valido",
                          "[Periodo1] MaxNotti=-1: valore non valido"}));
}

// No window is shown here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestTouristTax)
#include "tst_tourist_tax.moc"
