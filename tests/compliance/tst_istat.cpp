// The month's guest movement for ISTAT on a hand-made register: what is counted, the provenance,
// the exact summary file, and the day by day table.
#include "IstatRecords.h"
#include "base/RecordFile.h"
#include "compliance/Istat.h"
#include "structure/Struttura.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace IstatRecords;

// Each slot runs on a fresh temporary program folder, because QTest calls init before every test
// function and cleanup after it, so a test that overwrites a file cannot affect the next one.
class TestIstat : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void summaryFileBytes();
    void monthBefore();
    void leftOutAndWithoutResidence();
    void dayByDay();
    void companionShorterThanTheRegister();
    void unreadableRegister();
    void months_data();
    void months();

private:
    // Reads both files from disk on every call, so a test that rewrites the register or its
    // companion before calling this sees the new contents.
    Istat::Month december2026() const
    {
        return Istat::read(m_dir->file(QStringLiteral("Registro.pro")),
                           m_dir->file(QStringLiteral("Registro_Extra.pro")), 2026, 12);
    }
    // Created in init and deleted in cleanup.
    TempProgramFolder *m_dir = nullptr;
};

void TestIstat::init()
{
    m_dir = new TempProgramFolder;
    QByteArray reg, ext;
    // Both files are built from the same list in the same order, so the nth register record and
    // the nth companion record describe the same booking.
    for (const Booking &b : december()) {
        reg += record(b);
        ext += extra(b);
    }
    m_dir->write(QStringLiteral("Registro.pro"), reg);
    m_dir->write(QStringLiteral("Registro_Extra.pro"), ext);
}

void TestIstat::cleanup() { delete m_dir; }

void TestIstat::summaryFileBytes()
{
    const Istat::Summary s = Istat::summarize(december2026());
    // Rossi: 2 nights (1, 2 December), no arrival; Bianchi, a day use: no arrival; Galli (MI from
    // the municipality): 1 arrival, 3 nights; Müller: 1 arrival, 7 nights; Conti: 1, 2; the
    // family: 3 arrivals, 2 nights each (30 and 31 December).
    const QByteArray expected = "Provenienza;Codice;Arrivi;Presenze\r\n"
                                "LOMBARDIA - MILANO;MI;1;3\r\n"
                                "LAZIO - ROMA;RM;0;2\r\n"
                                "GERMANIA;100000216;1;7\r\n"
                                "SVIZZERA;100000241;3;6\r\n"
                                "residenza non indicata;ND;1;2\r\n"
                                "TOTALE;;6;20\r\n";
    // The total row is the sum of the rows above it: arrivals 1+0+1+3+1 = 6 and nights 3+2+7+6+2 =
    // 20. Fields are separated by semicolons and every line ends in CRLF, the last one included.
    QCOMPARE(Istat::csv(s), expected);
    // The name is built from the year and a two-digit month: 2026 and 12 give 202612.
    QCOMPARE(Istat::csvName(2026, 12), QStringLiteral("ISTAT_202612.csv"));
}

void TestIstat::monthBefore()
{
    // November sees Rossi's arrival and his two November nights only.
    const Istat::Summary s = Istat::summarize(Istat::read(m_dir->file(QStringLiteral("Registro.pro")),
                                                          m_dir->file(QStringLiteral("Registro_Extra.pro")), 2026, 11));
    // The arrival is counted in the month it falls in, which is why Rossi shows 0 arrivals but 2
    // nights in December and 1 arrival in November.
    QCOMPARE(Istat::csv(s), QByteArray("Provenienza;Codice;Arrivi;Presenze\r\n"
                                       "LAZIO - ROMA;RM;1;2\r\n"
                                       "TOTALE;;1;2\r\n"));
}

void TestIstat::leftOutAndWithoutResidence()
{
    const Istat::Month m = december2026();
    // A booking with an invalid date is left out of every count and only reported, with its name,
    // room, card and reason.
    QCOMPARE(m.leftOut.size(), 1);
    QCOMPARE(m.leftOut[0].label(), QStringLiteral("Neri Sara, camera 104 (scheda 4)"));
    QCOMPARE(m.leftOut[0].reason, QStringLiteral("data di arrivo o di partenza non valida"));
    QCOMPARE(m.withoutResidence.size(), 1);
    // The position is the card number; card 7 is the guest reported as Conti Lia elsewhere.
    QCOMPARE(m.withoutResidence[0].position, 7);
}

void TestIstat::dayByDay()
{
    Structure::Data hotel;
    // Three rooms of 2, 2 and 4 beds: an open day offers 3 rooms and 2+2+4 = 8 beds, and the
    // closure makes those 0 on the 15th.
    hotel.rooms = {{QStringLiteral("101"), 2, {}}, {QStringLiteral("102"), 2, {}}, {QStringLiteral("108"), 4, {}}};
    hotel.closures = {{QDate(2026, 12, 15), QDate(2026, 12, 16)}};
    const QList<Istat::Day> d = Istat::days(december2026(), hotel);
    QCOMPARE(d.size(), 31);
    // The list is 0-based, so day n is at index n-1.
    auto day = [&](int n) { return d[n - 1]; };
    QCOMPARE(day(1).present(), 1); // Rossi
    QCOMPARE(day(1).italians, 1);
    QCOMPARE(day(3).departures, 1);
    // The departure day counts the departure but not the guest, so Rossi's stay from the 1st to
    // the 3rd gives two nights.
    QCOMPARE(day(3).present(), 0);
    // Bianchi's day use is no movement at all.
    QCOMPARE(day(10).arrivals, 0);
    QCOMPARE(day(10).departures, 0);
    QCOMPARE(day(10).present(), 0);
    QCOMPARE(day(25).foreigners, 1);
    QCOMPARE(day(25).unknown, 1);
    // Each guest counts once under Italians, foreigners or unknown residence, while rooms are
    // counted separately.
    QCOMPARE(day(25).roomsOccupied, 2);
    // The family: three guests, one room.
    QCOMPARE(day(31).present(), 3);
    // Three guests in the same room fill only one room.
    QCOMPARE(day(31).roomsOccupied, 1);
    QCOMPARE(day(30).arrivals, 3);
    QCOMPARE(day(14).roomsAvailable, 3);
    QCOMPARE(day(14).bedsAvailable, 8);
    QVERIFY(!day(15).open);
    QCOMPARE(day(15).roomsAvailable, 0);
    QCOMPARE(day(15).bedsAvailable, 0);
}

void TestIstat::companionShorterThanTheRegister()
{
    // A companion written by nobody: every guest without residence, every count the same.
    m_dir->write(QStringLiteral("Registro_Extra.pro"), QByteArray());
    const Istat::Month m = december2026();
    // Residence comes from the companion file: with it empty, every counted guest lacks residence,
    // while arrivals and nights come from the register and stay at 6 and 20, all of them under the
    // unknown row.
    QCOMPARE(m.withoutResidence.size(), 7);
    const Istat::Summary s = Istat::summarize(m);
    QCOMPARE(s.total.arrivals, 6);
    QCOMPARE(s.total.nights, 20);
    QCOMPARE(s.unknown.nights, 20);
}

void TestIstat::unreadableRegister()
{
    FOLDER_ONLY();
    QFile::remove(m_dir->file(QStringLiteral("Registro.pro")));
    // With a folder in place of the register the file cannot be read, and read throws ArchiveError
    // rather than returning an empty month.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Registro.pro")));
    QVERIFY_THROWS_EXCEPTION(ArchiveError, december2026());
}

void TestIstat::months_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    // Only a two-digit month from 01 to 12, a slash and a year are accepted; a one-digit month, a
    // full date or letters are refused.
    QTest::newRow("december") << "12/2026" << true;
    QTest::newRow("january") << "01/2027" << true;
    QTest::newRow("month 13") << "13/2026" << false;
    QTest::newRow("no zero") << "1/2027" << false;
    QTest::newRow("a date") << "01/01/2027" << false;
    QTest::newRow("letters") << "1a/2026" << false;
}

void TestIstat::months()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    int y = 0, m = 0;
    // The year and month are outputs; only the return value is checked here.
    QCOMPARE(Istat::parseMonth(text, y, m), ok);
}

QTEST_GUILESS_MAIN(TestIstat)
#include "tst_istat.moc"
