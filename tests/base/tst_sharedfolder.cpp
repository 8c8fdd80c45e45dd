// Several workstations on one program folder: a dead save's journal is mended by whoever writes
// next, a lock the share cannot give refuses the write, journals that do not belong are set
// aside, folder flushes are checked, and killed whole-file saves leave no temporary behind.
#include "JournalBytes.h"
#include "Unprivileged.h"
#include "app/StartupSweep.h"
#include "base/RecordFile.h"
#include "base/SafeFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class TestSharedFolder : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void writerMendsADeadWritersCard_data();
    void writerMendsADeadWritersCard();
    void peerKilledMidWriteIsMendedByTheNextSave();
    void lockThatCannotBeTakenRefusesTheWrite();
    void missingLockIsAskedAgain();
    void strayJournalIsSetAsideOnce_data();
    void strayJournalIsSetAsideOnce();
    void readerLeavesAStrayJournalAlone();
    void folderWhereTheJournalGoes();
    void unreadableJournal();
    void failedFlushAfterAppendLeavesNothing_data();
    void failedFlushAfterAppendLeavesNothing();
    void folderFlushFailureFailsTheSave();
    void staleTemporariesAreRemoved();
    void startupSweepTakesSettingsAndInvoices();
};

namespace {

// Counts lock requests; unlocks are not counted.
int g_lockCalls = 0;
// Negative refuses every lock, a positive count refuses that many and then grants, and zero grants
// every lock.
int g_failuresLeft = 0;

// A share mounted without byte-range locks: every lock is refused with ENOLCK.
int refusingLock(int fd, int cmd, struct flock *lk)
{
    // Unlocks always reach fcntl, so a held lock can still be released.
    if (lk->l_type == F_UNLCK)
        return ::fcntl(fd, cmd, lk);
    ++g_lockCalls;
    if (g_failuresLeft != 0) {
        if (g_failuresLeft > 0)
            --g_failuresLeft;
        errno = ENOLCK;
        return -1;
    }
    return ::fcntl(fd, cmd, lk);
}

// A folder flush that always fails with EIO.
int failingFolderSync(int)
{
    errno = EIO;
    return -1;
}

// In the writer's child: once the first piece of its card is written, it says so and waits to
// be killed, as a workstation that dies in the middle of a slow network write.
int g_halfWritten = -1;
// When fewer than size bytes are written, it signals the parent through the pipe and blocks in
// pause until it is killed.
void stopHalfway(int written, int size)
{
    if (written < size) {
        (void)!::write(g_halfWritten, "1", 1);
        ::pause();
    }
}

// Set-aside journals keep the archive's name with ".jnl.scartato-" and a suffix.
QStringList setAside(const TempProgramFolder &dir, const QString &archive)
{
    return QDir(dir.path()).entryList({archive + QStringLiteral(".jnl.scartato-*")}, QDir::Files);
}

} // namespace

// Runs after every test: the folder flush is restored and leftover notices are drained, so no test
// sees another's.
void TestSharedFolder::cleanup()
{
    SafeFile::setFolderSyncCall(nullptr);
    RecordFile::takeNotices();
}

// The three saving operations that must each mend the dead save first.
void TestSharedFolder::writerMendsADeadWritersCard_data()
{
    QTest::addColumn<int>("operation");
    QTest::newRow("overwrite") << 0;
    QTest::newRow("overwrite if unchanged") << 1;
    QTest::newRow("append") << 2;
}

// A workstation that had the archive open before another died mid-save, and then saves any
// card, puts the dead save's card back first instead of wiping its journal.
void TestSharedFolder::writerMendsADeadWritersCard()
{
    QFETCH(int, operation);
    TempProgramFolder dir;
    const int size = 5844;
    const QByteArray a(size, 'a'), b(size, 'b'), c(size, 'c'), fresh(size, 'N'), mine(size, 'm');
    dir.write(QStringLiteral("Clienti.pro"), a + b + c);
    // Opened before the other workstation's journal appears, so the mending must happen at save
    // time and not at opening.
    RecordFile f(dir.file(QStringLiteral("Clienti.pro")), size);
    f.open();
    // Meanwhile the other workstation journalled card 2, wrote its first page and died.
    dir.write(QStringLiteral("Clienti.pro.jnl"), journal(QStringLiteral("Clienti.pro"), 2, b, fresh));
    // Card 2 is torn: its first 4096 bytes are the new content and the rest is the old.
    dir.write(QStringLiteral("Clienti.pro"), a + fresh.left(4096) + b.mid(4096) + c);
    if (operation == 0)
        f.overwrite(3, mine.constData());
    else if (operation == 1)
        QCOMPARE(f.overwriteIfUnchanged(3, c.constData(), mine.constData()), RecordFile::Outcome::Written);
    else
        QCOMPARE(f.append(mine.constData()), 4);
    f.close();
    // Card 2 reads b again, restored from the journal before the new card is written: card 3 is
    // replaced, and the append adds card 4.
    QCOMPARE(dir.read(QStringLiteral("Clienti.pro")), operation == 2 ? a + b + c + mine : a + b + mine);
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("Clienti.pro.jnl"))));
    // The journal belonged to this archive, so nothing was set aside and no notice was given.
    QVERIFY(RecordFile::takeNotices().isEmpty());
}

void TestSharedFolder::peerKilledMidWriteIsMendedByTheNextSave()
{
    TempProgramFolder dir;
    const int size = 5844;
    const QByteArray a(size, 'a'), b(size, 'b'), c(size, 'c'), fresh(size, 'N'), mine(size, 'm');
    dir.write(QStringLiteral("Registro.pro"), a + b + c);
    const QString path = dir.file(QStringLiteral("Registro.pro"));
    // Opened before the peer starts writing.
    RecordFile mineOpen(path, size);
    mineOpen.open();
    // The child writes one byte on this pipe once its card is half written.
    int half[2];
    QVERIFY(::pipe(half) == 0);
    const pid_t peer = ::fork();
    if (peer == 0) {
        g_halfWritten = half[1];
        // The second seam is called during the write and stops the child partway through the card.
        RecordFile f(path, size, RecordFile::Seams{nullptr, stopHalfway, nullptr});
        f.open();
        f.overwrite(2, fresh.constData());
        ::_exit(0);
    }
    // Killed once its card is half written.
    char one;
    // Blocks until the child reports a partial write, so the kill lands in the middle of the card.
    QCOMPARE(::read(half[0], &one, 1), ssize_t(1));
    ::kill(peer, SIGKILL);
    ::waitpid(peer, nullptr, 0);
    ::close(half[0]);
    ::close(half[1]);
    const QByteArray now = dir.read(QStringLiteral("Registro.pro"));
    // Card 2 is neither the old nor the new content, which shows the kill left it torn.
    const bool torn = now.mid(size, size) != b && now.mid(size, size) != fresh;
    QVERIFY(torn);
    // The dead writer's journal is still on disk for the next saver to find.
    QVERIFY(QFile::exists(RecordFile::journalPath(path)));
    mineOpen.overwrite(3, mine.constData());
    mineOpen.close();
    // The save on card 3 first restored card 2 to b from the journal.
    QCOMPARE(dir.read(QStringLiteral("Registro.pro")), a + b + mine);
    QVERIFY(!QFile::exists(RecordFile::journalPath(path)));
}

void TestSharedFolder::lockThatCannotBeTakenRefusesTheWrite()
{
    TempProgramFolder dir;
    dir.write(QStringLiteral("a.pro"), "AAAABBBB");
    g_lockCalls = 0;
    // Every lock is refused for the whole test.
    g_failuresLeft = -1;
    RecordFile f(dir.file(QStringLiteral("a.pro")), 4, RecordFile::Seams{refusingLock, nullptr, nullptr});
    f.open();
    // Reading and listing need no lock.
    char r[4];
    f.read(2, r);
    QCOMPARE(QByteArray(r, 4), QByteArray("BBBB"));
    int seen = 0;
    // The callback always returns true and runs once for each of the two cards, so scanning needs
    // no lock either.
    f.scan([&](qint64, const char *) { return ++seen > 0; });
    QCOMPARE(seen, 2);
    // True only when the write throws with kind LockUnavailable; a normal return or another error
    // kind counts as not refused.
    auto refused = [](const std::function<void()> &write) {
        try {
            write();
        } catch (const ArchiveError &e) {
            return e.kind() == ArchiveError::Kind::LockUnavailable;
        }
        return false;
    };
    QVERIFY(refused([&] { f.append("CCCC"); }));
    QVERIFY(refused([&] { f.overwrite(1, "aaaa"); }));
    QVERIFY(refused([&] { f.overwriteIfUnchanged(1, "AAAA", "aaaa"); }));
    f.close();
    // None of the three refused writes changed the archive.
    QCOMPARE(dir.read(QStringLiteral("a.pro")), QByteArray("AAAABBBB"));
    // Hidden files included, nothing but the archive remains: no journal or temporary was left
    // behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.pro")});
    // Each refusal asked again before giving up.
    QVERIFY2(g_lockCalls >= 3 * 5, qPrintable(QString::number(g_lockCalls)));
}

void TestSharedFolder::missingLockIsAskedAgain()
{
    TempProgramFolder dir;
    // The first three lock requests are refused and the fourth is granted.
    g_failuresLeft = 3;
    RecordFile f(dir.file(QStringLiteral("a.pro")), 4, RecordFile::Seams{refusingLock, nullptr, nullptr});
    f.open();
    // The append succeeds after the refusals and returns 1, the number of the first card.
    QCOMPARE(f.append("AAAA"), 1);
    f.close();
    QCOMPARE(dir.read(QStringLiteral("a.pro")), QByteArray("AAAA"));
}

void TestSharedFolder::strayJournalIsSetAsideOnce_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A well-formed journal for card 2 of a.pro; the rows below alter it or swap it for one that
    // does not fit.
    const QByteArray mine = journal(QStringLiteral("a.pro"), 2, "bbbb", "BBBB");
    QByteArray damaged = mine;
    // A single byte of the well-formed journal is altered.
    damaged[30] = 'x';
    QByteArray earlier = mine;
    // A different single byte of the well-formed journal is altered.
    earlier[7] = '1';
    QTest::newRow("larger than a journal") << QByteArray(70000, 'j');
    QTest::newRow("another archive's") << journal(QStringLiteral("b.pro"), 2, "bbbb", "BBBB");
    QTest::newRow("damaged") << damaged;
    QTest::newRow("earlier layout") << earlier;
    // a.pro holds three cards, so card 9 lies beyond its end.
    QTest::newRow("card past the end") << journal(QStringLiteral("a.pro"), 9, "bbbb", "BBBB");
    // Neither card recorded here matches card 2, "BbBb", as it is on disk.
    QTest::newRow("archive put back from a copy") << journal(QStringLiteral("a.pro"), 2, "xxxx", "yyyy");
}

void TestSharedFolder::strayJournalIsSetAsideOnce()
{
    QFETCH(QByteArray, bytes);
    TempProgramFolder dir;
    // Three four-byte cards.
    dir.write(QStringLiteral("a.pro"), "AAAABbBbCCCC");
    dir.write(QStringLiteral("a.pro.jnl"), bytes);
    RecordFile f(dir.file(QStringLiteral("a.pro")), 4);
    f.open();
    // Opening still sees three cards; the journal added or removed none.
    QCOMPARE(f.count(), 3);
    f.close();
    // No journal from these rows was replayed into the archive.
    QCOMPARE(dir.read(QStringLiteral("a.pro")), QByteArray("AAAABbBbCCCC"));
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("a.pro.jnl"))));
    const QStringList kept = setAside(dir, QStringLiteral("a.pro"));
    QCOMPARE(kept.size(), 1);
    // The file set aside has exactly the stray journal's bytes.
    QCOMPARE(dir.read(kept[0]), bytes);
    const QStringList notices = RecordFile::takeNotices();
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices[0].startsWith(QStringLiteral("Attenzione: accanto all'archivio \"a.pro\"")));
    // The notice names the file the journal was moved to.
    QVERIFY(notices[0].contains(kept[0]));
    // Once: the archive works on as usual.
    f.open();
    f.overwrite(2, "bbbb");
    f.close();
    QVERIFY(RecordFile::takeNotices().isEmpty());
    QCOMPARE(dir.read(QStringLiteral("a.pro")), QByteArray("AAAAbbbbCCCC"));
}

// An unprivileged user opening only for reading neither moves nor reports a stray journal.
void TestSharedFolder::readerLeavesAStrayJournalAlone()
{
    TempProgramFolder dir;
    // The unprivileged user can read the folder but cannot create or rename files in it.
    QVERIFY(Unprivileged::chmod(dir.path(), 0755));
    dir.write(QStringLiteral("a.pro"), "AAAABbBb");
    dir.write(QStringLiteral("a.pro.jnl"), journal(QStringLiteral("a.pro"), 2, "xxxx", "yyyy"));
    QVERIFY(Unprivileged::chmod(dir.file(QStringLiteral("a.pro")), 0644));
    QVERIFY(Unprivileged::run([&] {
        RecordFile f(dir.file(QStringLiteral("a.pro")), 4);
        f.openForReading();
        char r[4];
        f.read(2, r);
        return QByteArray(r, 4) == "BbBb" && RecordFile::takeNotices().isEmpty();
    }));
    // The journal is still in place after the reader is done.
    QVERIFY(QFile::exists(dir.file(QStringLiteral("a.pro.jnl"))));
}

// A directory at the journal's path is moved aside whole by the first opening for writing.
void TestSharedFolder::folderWhereTheJournalGoes()
{
    TempProgramFolder dir;
    dir.write(QStringLiteral("a.pro"), "AAAA");
    // A non-empty directory takes the journal's name.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("a.pro.jnl")));
    dir.write(QStringLiteral("a.pro.jnl/dentro.txt"), "x");
    RecordFile f(dir.file(QStringLiteral("a.pro")), 4);
    // Lists read the archive and leave the folder where it is.
    f.openForReading();
    QCOMPARE(f.count(), 1);
    f.close();
    QVERIFY(QFileInfo(dir.file(QStringLiteral("a.pro.jnl"))).isDir());
    QVERIFY(RecordFile::takeNotices().isEmpty());
    // The first opening for writing moves it aside whole and tells so; the save goes through.
    f.open();
    f.overwrite(1, "aaaa");
    // After the overwrite the append returns 2, so the archive now has two cards.
    QCOMPARE(f.append("BBBB"), 2);
    f.close();
    QCOMPARE(dir.read(QStringLiteral("a.pro")), QByteArray("aaaaBBBB"));
    QVERIFY(!QFileInfo::exists(dir.file(QStringLiteral("a.pro.jnl"))));
    // The moved directory is looked up among directories, since setAside lists files only.
    const QStringList kept =
        QDir(dir.path()).entryList({QStringLiteral("a.pro.jnl.scartato-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(dir.read(kept[0] + QStringLiteral("/dentro.txt")), QByteArray("x"));
    const QStringList notices = RecordFile::takeNotices();
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices[0].contains(QStringLiteral("è stata trovata una cartella")) && notices[0].contains(kept[0]),
             qPrintable(notices[0]));
}

// A journal another user left that this one may not read: a writer sets it aside and tells,
// a reader reads the archive as it is; neither fails.
void TestSharedFolder::unreadableJournal()
{
    // The stray journal records card 2, yet card 2 must keep "BBBB" below.
    TempProgramFolder dir;
    dir.write(QStringLiteral("a.pro"), "AAAABBBB");
    const QByteArray stray = journal(QStringLiteral("a.pro"), 2, "bbbb", "BBBB");
    dir.write(QStringLiteral("a.pro.jnl"), stray);
    // 0600 keeps the unprivileged user from reading the journal.
    QVERIFY(Unprivileged::chmod(dir.file(QStringLiteral("a.pro.jnl")), 0600));
    QVERIFY(Unprivileged::chmod(dir.file(QStringLiteral("a.pro")), 0644));
    // With the folder at 0755 the unprivileged user cannot write in it, so this part only reads.
    QVERIFY(Unprivileged::chmod(dir.path(), 0755));
    QVERIFY(Unprivileged::run([&] {
        RecordFile f(dir.file(QStringLiteral("a.pro")), 4);
        f.openForReading();
        char r[4];
        f.read(2, r);
        return QByteArray(r, 4) == "BBBB" && RecordFile::takeNotices().isEmpty();
    }));
    QCOMPARE(dir.read(QStringLiteral("a.pro.jnl")), stray);
    // The archive and the folder become writable for the unprivileged user for the writing part.
    QVERIFY(Unprivileged::chmod(dir.file(QStringLiteral("a.pro")), 0666));
    QVERIFY(Unprivileged::chmod(dir.path(), 0777));
    QVERIFY(Unprivileged::run([&] {
        RecordFile f(dir.file(QStringLiteral("a.pro")), 4);
        f.open();
        f.overwrite(1, "aaaa");
        const QStringList notices = RecordFile::takeNotices();
        return notices.size() == 1 && notices[0].contains(QStringLiteral("non ha il permesso di leggerlo"));
    }));
    // Only card 1 changed; the unreadable journal was not replayed into card 2.
    QCOMPARE(dir.read(QStringLiteral("a.pro")), QByteArray("aaaaBBBB"));
    QVERIFY(!QFileInfo::exists(dir.file(QStringLiteral("a.pro.jnl"))));
    const QStringList kept = setAside(dir, QStringLiteral("a.pro"));
    QCOMPARE(kept.size(), 1);
    QCOMPARE(dir.read(kept[0]), stray);
}

namespace {

int failingFlush(int)
{
    errno = EIO;
    return -1;
}

} // namespace

// Plain append, append with a companion record, and an append whose card is computed from its
// number.
void TestSharedFolder::failedFlushAfterAppendLeavesNothing_data()
{
    QTest::addColumn<int>("operation");
    QTest::newRow("append") << 0;
    QTest::newRow("append with companion") << 1;
    QTest::newRow("computed append (the invoice register)") << 2;
}

// A flush that fails after the record went out (a share reporting a deferred write error):
// the save is reported failed and the files are cut back to their old length, so saving again
// makes no duplicate and the register keeps no number without its invoice.
void TestSharedFolder::failedFlushAfterAppendLeavesNothing()
{
    QFETCH(int, operation);
    TempProgramFolder dir;
    dir.write(QStringLiteral("a.pro"), "AAAABBBB");
    dir.write(QStringLiteral("a_Extra.pro"), "aabb");
    const QString archive = dir.file(QStringLiteral("a.pro")), companion = dir.file(QStringLiteral("a_Extra.pro"));
    // The companion holds two-byte records; the third seam makes every flush fail with EIO.
    RecordFile f(archive, 4, companion, 2, RecordFile::Seams{nullptr, nullptr, failingFlush});
    f.open();
    try {
        if (operation == 0)
            f.append("CCCC");
        else if (operation == 1)
            f.append("CCCC", "cc");
        else
            f.appendComputed([](qint64 n) { return QByteArray(4, char('A' + n)); });
        // Reached only if the append returned normally despite the failed flush.
        QFAIL("an append not known to be on the disk was reported done");
    } catch (const ArchiveError &e) {
        QCOMPARE(e.kind(), ArchiveError::Kind::Access);
        // The message carries the system's text for EIO.
        QVERIFY2(QString::fromStdString(e.what()).contains(QString::fromLocal8Bit(std::strerror(EIO))), e.what());
    }
    f.close();
    // Archive and companion are both back to their old lengths.
    QCOMPARE(dir.read(QStringLiteral("a.pro")), QByteArray("AAAABBBB"));
    QCOMPARE(dir.read(QStringLiteral("a_Extra.pro")), QByteArray("aabb"));
    // The next save takes the same place.
    RecordFile again(archive, 4, companion, 2);
    again.open();
    // Returns 3, the number the failed append would have taken, so the failure left no gap.
    QCOMPARE(again.append("DDDD", "dd"), 3);
}

// A failing folder flush fails every kind of save instead of reporting it as done.
void TestSharedFolder::folderFlushFailureFailsTheSave()
{
    TempProgramFolder dir;
    dir.write(QStringLiteral("a.pro"), "AAAA");
    SafeFile::setFolderSyncCall(failingFolderSync);
    // Writing a whole file fails.
    QVERIFY(!SafeFile::writeWhole(dir.file(QStringLiteral("Prodotti_e_Servizi.lst")), "x"));
    SafeFile::Writer w(dir.file(QStringLiteral("unins000.dll")));
    // Opening and writing succeed; only the commit fails, and it leaves an error text.
    QVERIFY(w.open() && w.write("[x]") && !w.commit());
    QVERIFY(!w.errorText().isEmpty());
    RecordFile f(dir.file(QStringLiteral("a.pro")), 4);
    f.open();
    // A record overwrite also throws while the folder flush fails.
    QVERIFY_THROWS_EXCEPTION(ArchiveError, f.overwrite(1, "aaaa"));
    f.close();
    // Nothing half done: the card is the old one or the new one.
    SafeFile::setFolderSyncCall(nullptr);
    f.open();
    char r[4];
    f.read(1, r);
    f.close();
    // Read back with the flush working again, card 1 is whole, either old or new.
    QVERIFY(QByteArray(r, 4) == "AAAA" || QByteArray(r, 4) == "aaaa");
}

void TestSharedFolder::staleTemporariesAreRemoved()
{
    TempProgramFolder dir;
    // Names the predicate accepts, each followed by a six-character suffix.
    const QStringList stale{QStringLiteral("unins000.dll.AbCdEf"), QStringLiteral("Prodotti_e_Servizi.lst.Xyzabc")};
    // A target without suffix, one with a three-character suffix, one the predicate rejects, and
    // an archive; none of them may be removed.
    const QStringList others{QStringLiteral("unins000.dll"), QStringLiteral("unins000.dll.Abc"),
                             QStringLiteral("Appunti.txt.AbCdEf"), QStringLiteral("Clienti.pro")};
    for (const QString &n : stale + others)
        dir.write(n, "x");
    // A save still writing on another workstation holds its temporary's lock.
    const QString live = QStringLiteral("Prodotti_e_Servizi.lst.LiveOn");
    dir.write(live, "x");
    int ready[2];
    QVERIFY(::pipe(ready) == 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        // The child locks the whole file, since the zeroed l_start and l_len cover it all.
        const int fd = ::open(QFile::encodeName(dir.file(live)).constData(), O_RDWR);
        struct flock lk {};
        lk.l_type = F_WRLCK;
        lk.l_whence = SEEK_SET;
        ::fcntl(fd, F_SETLK, &lk);
        (void)!::write(ready[1], "1", 1);
        ::pause();
        ::_exit(0);
    }
    char c;
    // Blocks until the child holds the lock.
    QCOMPARE(::read(ready[0], &c, 1), 1);
    auto ours = [](const QString &target) {
        return target == QLatin1String("unins000.dll") || target == QLatin1String("Prodotti_e_Servizi.lst");
    };
    // Only the two unlocked stale files are removed; the locked one is kept.
    QCOMPARE(SafeFile::removeStaleTemporaries(dir.path(), ours), 2);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QStringList expected = others + QStringList{live};
    left.sort();
    expected.sort();
    // Listings are sorted first, since entryList order need not match the lists.
    QCOMPARE(left, expected);
    // Its writer gone, the live one is stale too.
    QCOMPARE(SafeFile::removeStaleTemporaries(dir.path(), ours), 1);
    ::close(ready[0]);
    ::close(ready[1]);
}

// Every file the program writes whole is swept at start-up, the settings files and the
// invoices included; what other tools left is not.
void TestSharedFolder::startupSweepTakesSettingsAndInvoices()
{
    // The sweep finds the temporaries under the test's program folder, and also in the invoices
    // folder.
    TempProgramFolder dir;
    // Invoice files live in this subfolder and are swept there too.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Fatture_Elettroniche")));
    const QStringList stale{QStringLiteral("Struttura.ini.AbCdEf"),
                            QStringLiteral("Imposta_Soggiorno.ini.a1B2c3"),
                            QStringLiteral("Imposta_Versamenti.ini.Zz9Yy8"),
                            QStringLiteral("Prodotti_e_Servizi_Iva.ini.qwErty"),
                            QStringLiteral("unins000.dll.XyZabc"),
                            QStringLiteral("Copie_di_sicurezza.ini.b4Ck0p"),
                            QStringLiteral("Conservazione.ini.KeEp01"),
                            QStringLiteral("Dati_cliente_12.json.Gd9rPr"),
                            QStringLiteral("Fatture_Elettroniche/IT01234567897_00001.xml.Mn0pQr")};
    // A file without suffix, a temporary of a file not in the sweep, an invoice itself, and a
    // temporary of a non-invoice file in the invoice folder.
    const QStringList others{QStringLiteral("Struttura.ini"), QStringLiteral("Altro.ini.AbCdEf"),
                             QStringLiteral("Fatture_Elettroniche/IT01234567897_00001.xml"),
                             QStringLiteral("Fatture_Elettroniche/Note.txt.AbCdEf")};
    for (const QString &n : stale + others)
        dir.write(n, "x");
    // run returns how many files it removed, which must be all nine stale ones.
    QCOMPARE(StartupSweep::run(), int(stale.size()));
    for (const QString &n : stale)
        QVERIFY2(!QFileInfo::exists(dir.file(n)), qPrintable(n));
    for (const QString &n : others)
        QVERIFY2(QFileInfo::exists(dir.file(n)), qPrintable(n));
}

QTEST_GUILESS_MAIN(TestSharedFolder)
#include "tst_sharedfolder.moc"
