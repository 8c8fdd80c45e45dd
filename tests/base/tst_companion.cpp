// An archive's companion file: record n belongs to card n, a short companion reads as empty
// records, and a save writes card and companion record together, both old or both new.
#include "JournalBytes.h"
#include "Unprivileged.h"
#include "base/RecordFile.h"
#include "records/Cliente.h"
#include "records/ClienteExtra.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestCompanion : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { RecordFile::takeNotices(); }
    void savesLayTheCompanionBesideTheCards();
    void shortOrMissingCompanionReadsAsEmpty();
    void pairJournalKeepsCardAndCompanionTogether_data();
    void pairJournalKeepsCardAndCompanionTogether();
    void openerWithoutTheCompanionLeavesAPairJournal();
    void companionChangedElsewhereIsAChange();
};

namespace {

const QString kArchive = QStringLiteral("a.pro"), kCompanion = QStringLiteral("a_Extra.pro");

struct Pair {
    TempProgramFolder dir;
};

QByteArray zeros(int n) { return QByteArray(n, '\0'); }

} // namespace

void TestCompanion::savesLayTheCompanionBesideTheCards()
{
    FOLDER_ONLY();
    Pair p;
    // Three cards written by a program that knew no companion.
    p.dir.write(kArchive, "AAAABBBBCCCC");
    RecordFile f(p.dir.file(kArchive), 4, p.dir.file(kCompanion), 6);
    f.open();
    QCOMPARE(f.append("DDDD", "dddddd"), 4);
    // The short companion was padded with empty records up to the new card.
    QCOMPARE(p.dir.read(kCompanion), zeros(18) + "dddddd");
    f.overwrite(2, "bbbb", "bbbbbb");
    QCOMPARE(p.dir.read(kCompanion), zeros(6) + "bbbbbb" + zeros(6) + "dddddd");
    // A save of the card alone leaves the companion as it is.
    f.overwrite(1, "aaaa");
    f.close();
    QCOMPARE(p.dir.read(kArchive), QByteArray("aaaabbbbCCCCDDDD"));
    QCOMPARE(p.dir.read(kCompanion), zeros(6) + "bbbbbb" + zeros(6) + "dddddd");
    QVERIFY(!QFile::exists(p.dir.file(kArchive + QStringLiteral(".jnl"))));

    // A companion longer than its archive (an append that died before its card) is cut back
    // to the archive before the next card's record is put in its place.
    p.dir.write(kCompanion, zeros(6) + "bbbbbb" + zeros(6) + "dddddd" + "xxxxxx" + "yyy");
    f.open();
    QCOMPARE(f.append("EEEE", "eeeeee"), 5);
    f.close();
    QCOMPARE(p.dir.read(kCompanion), zeros(6) + "bbbbbb" + zeros(6) + "dddddd" + "eeeeee");
    QCOMPARE(p.dir.read(kArchive), QByteArray("aaaabbbbCCCCDDDDEEEE"));
    QCOMPARE(Unprivileged::modeOf(p.dir.file(kCompanion)), mode_t(0660));
}

void TestCompanion::shortOrMissingCompanionReadsAsEmpty()
{
    FOLDER_ONLY();
    Pair p;
    p.dir.write(kArchive, "AAAABBBBCCCC");
    p.dir.write(kCompanion, "aaaaaab"); // one record and a torn tail
    RecordFile f(p.dir.file(kArchive), 4, p.dir.file(kCompanion), 6);
    f.openForReading();
    char extra[6];
    f.readCompanion(1, extra);
    QCOMPARE(QByteArray(extra, 6), QByteArray("aaaaaa"));
    f.readCompanion(3, extra);
    QCOMPARE(QByteArray(extra, 6), zeros(6));
    QByteArray seen;
    f.scanWithCompanion([&](qint64, const char *rec, const char *ex) {
        seen += QByteArray(rec, 4) + QByteArray(ex, 6);
        return true;
    });
    QCOMPARE(seen, QByteArray("AAAAaaaaaa") + "BBBB" + zeros(6) + "CCCC" + zeros(6));
    f.close();
    // Missing, or a folder in its place: the archive reads all the same, and reading creates nothing.
    QFile::remove(p.dir.file(kCompanion));
    f.openForReading();
    QCOMPARE(f.count(), 3);
    f.readCompanion(2, extra);
    QCOMPARE(QByteArray(extra, 6), zeros(6));
    f.close();
    QVERIFY(!QFile::exists(p.dir.file(kCompanion)));
    QVERIFY(QDir(p.dir.path()).mkdir(kCompanion));
    f.open();
    char rec[4];
    f.read(3, rec);
    QCOMPARE(QByteArray(rec, 4), QByteArray("CCCC"));
    // Only a save that needs it fails.
    f.overwrite(3, "cccc");
    QVERIFY_THROWS_EXCEPTION(ArchiveError, f.overwrite(3, "CCCC", "cccccc"));
    f.close();
    QCOMPARE(p.dir.read(kArchive), QByteArray("AAAABBBBcccc"));
}

void TestCompanion::pairJournalKeepsCardAndCompanionTogether_data()
{
    QTest::addColumn<QByteArray>("card");
    QTest::addColumn<QByteArray>("companion");
    QTest::addColumn<bool>("keptNew");
    // Old card BBBB, new bbbb; old companion 111111, new 222222.
    QTest::newRow("card torn, companion new") << QByteArray("bbBB") << QByteArray("222222") << false;
    QTest::newRow("card new, companion old") << QByteArray("bbbb") << QByteArray("111111") << false;
    QTest::newRow("card old, companion torn") << QByteArray("BBBB") << QByteArray("222111") << false;
    QTest::newRow("both new") << QByteArray("bbbb") << QByteArray("222222") << true;
    QTest::newRow("both old") << QByteArray("BBBB") << QByteArray("111111") << false;
}

void TestCompanion::pairJournalKeepsCardAndCompanionTogether()
{
    FOLDER_ONLY();
    QFETCH(QByteArray, card);
    QFETCH(QByteArray, companion);
    QFETCH(bool, keptNew);
    Pair p;
    p.dir.write(kArchive, "AAAA" + card);
    p.dir.write(kCompanion, "000000" + companion);
    p.dir.write(kArchive + QStringLiteral(".jnl"),
                journalOf({{kArchive, 2, "BBBB", "bbbb"}, {kCompanion, 2, "111111", "222222"}}));
    RecordFile f(p.dir.file(kArchive), 4, p.dir.file(kCompanion), 6);
    f.open();
    char rec[4], extra[6];
    f.read(2, rec);
    f.readCompanion(2, extra);
    f.close();
    QCOMPARE(QByteArray(rec, 4), keptNew ? QByteArray("bbbb") : QByteArray("BBBB"));
    QCOMPARE(QByteArray(extra, 6), keptNew ? QByteArray("222222") : QByteArray("111111"));
    QCOMPARE(p.dir.read(kArchive), "AAAA" + QByteArray(rec, 4));
    QCOMPARE(p.dir.read(kCompanion), "000000" + QByteArray(extra, 6));
    QVERIFY(!QFile::exists(p.dir.file(kArchive + QStringLiteral(".jnl"))));
    QVERIFY(RecordFile::takeNotices().isEmpty());
}

void TestCompanion::openerWithoutTheCompanionLeavesAPairJournal()
{
    FOLDER_ONLY();
    Pair p;
    p.dir.write(kArchive, "AAAAbbBB");
    p.dir.write(kCompanion, "000000222222");
    const QByteArray j = journalOf({{kArchive, 2, "BBBB", "bbbb"}, {kCompanion, 2, "111111", "222222"}});
    p.dir.write(kArchive + QStringLiteral(".jnl"), j);
    // A list knows only the archive: it reads the torn card as it was and leaves the journal to
    // the card's own save, which puts both back.
    RecordFile list(p.dir.file(kArchive), 4);
    for (bool forReading : {true, false}) {
        forReading ? list.openForReading() : list.open();
        char rec[4];
        list.read(2, rec);
        QCOMPARE(QByteArray(rec, 4), QByteArray("BBBB"));
        list.close();
        QCOMPARE(p.dir.read(kArchive + QStringLiteral(".jnl")), j);
    }
    QVERIFY(RecordFile::takeNotices().isEmpty());
    RecordFile f(p.dir.file(kArchive), 4, p.dir.file(kCompanion), 6);
    f.open();
    f.append("CCCC", "333333");
    f.close();
    QCOMPARE(p.dir.read(kArchive), QByteArray("AAAABBBBCCCC"));
    QCOMPARE(p.dir.read(kCompanion), QByteArray("000000111111333333"));
}

void TestCompanion::companionChangedElsewhereIsAChange()
{
    // The guests' own pair, which every home keeps, with records of one byte repeated.
    const QString archive = QStringLiteral("Clienti.pro"), companion = QStringLiteral("Clienti_Extra.pro");
    const auto card = [](char c) { return QByteArray(TCliente::Size, c); };
    const auto extra = [](char c) { return QByteArray(TClienteExtra::Size, c); };
    Pair p;
    p.dir.write(archive, card('A'));
    p.dir.write(companion, extra('1'));
    RecordFile f(p.dir.file(archive), TCliente::Size, p.dir.file(companion), TClienteExtra::Size);
    f.open();
    // Another workstation changed only the residence of the card.
    p.dir.write(companion, extra('9'));
    QCOMPARE(f.overwriteIfUnchanged(1, card('A'), card('a'), extra('1'), extra('2')),
             RecordFile::Outcome::ChangedElsewhere);
    QCOMPARE(f.overwriteIfUnchanged(1, card('A'), card('a'), extra('9'), extra('2')), RecordFile::Outcome::Written);
    f.close();
    QCOMPARE(p.dir.read(archive), card('a'));
    QCOMPARE(p.dir.read(companion), extra('2'));
}

QTEST_GUILESS_MAIN(TestCompanion)
#include "tst_companion.moc"
