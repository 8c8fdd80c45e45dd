/*
 * Exercises RecordFile, a store of fixed-size records addressed by position starting at 1,
 * together with the TextField and SafeFile helpers. The tests cover append, read, overwrite and
 * scan, a conditional overwrite, journal recovery of a torn overwrite, and what open() and
 * openForReading() do when the file, the folder or the system refuses access. Each test opens the
 * file before using it and closes it before checking the bytes on disk. Bodies passed to
 * Unprivileged::run return a bool instead of using QCOMPARE, and are expected to be refused by the
 * permission bits set just before.
 */
#include "base/RecordFile.h"

#include "JournalBytes.h"
#include "Unprivileged.h"
#include "base/SafeFile.h"
#include "base/TextField.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

class TestRecordFile : public QObject {
    Q_OBJECT
private slots:
    void fieldWriteRead();
    void fieldClampsLength();
    void missingFileIsCreatedEmpty();
    void appendReadOverwrite();
    void tornTailIsIgnoredAndOverwritten();
    void scanVisitsEveryRecordInOrder();
    void readOnlyFileIsOpenedForReadingAndNeverTruncated();
    void journalPutsTheOldCardBack_data();
    void journalPutsTheOldCardBack();
    void overwriteLeavesNoJournalAndSyncs();
    void overwriteIfUnchanged();
    void readingNeverOpensForWriting();
    void readOnlyArchiveIsReadButNotWritten();
    void missingArchiveInAFolderThatAllowsNoFile();
    void folderInPlaceOfTheArchiveFails();
    void createdFilesAreNotForOtherUsers();
    void fileSizeLimitIsAWriteFailure();
};

namespace {

// The access mode the process holds `path` open with while fn runs, from /proc.
int accessModeDuring(const QString &path, const std::function<void(const std::function<int()> &)> &fn)
{
    // The mode stays -1 when no descriptor for the path is found, so a file that is already closed
    // fails the caller's comparison.
    int mode = -1;
    // fn runs the caller's steps and receives the probe, which must be called while the file is
    // open; each call records the mode at that moment.
    fn([&] {
        // The canonical path is used so it matches the resolved targets of the /proc/self/fd
        // symlinks.
        const QString target = QFileInfo(path).canonicalFilePath();
        // QDir::System is included so that the descriptor entries are listed even where Qt does
        // not count them as plain files.
        for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System)) {
            if (fd.symLinkTarget() != target)
                continue;
            QFile info(QStringLiteral("/proc/self/fdinfo/") + fd.fileName());
            if (!info.open(QIODevice::ReadOnly))
                continue;
            // The flags value in fdinfo is octal, and masking it with O_ACCMODE keeps only the
            // read-only, write-only or read-write part.
            for (const QByteArray &l : info.readAll().split('\n'))
                if (l.startsWith("flags:"))
                    mode = int(l.mid(6).trimmed().toInt(nullptr, 8) & O_ACCMODE);
        }
        return mode;
    });
    return mode;
}

} // namespace

// Recovery must run on both ways of opening the file.
void TestRecordFile::journalPutsTheOldCardBack_data()
{
    QTest::addColumn<bool>("forReading");
    QTest::newRow("opened for writing") << false;
    QTest::newRow("opened for reading") << true;
}

void TestRecordFile::journalPutsTheOldCardBack()
{
    QFETCH(bool, forReading);
    TempProgramFolder dir;
    const int size = 5844; // a guest card: more than one page of the disk
    const QByteArray a(size, 'a'), b(size, 'b'), c(size, 'c');
    // Record 2 torn: new up to a page boundary, old after it, and the journal still there.
    const QByteArray fresh(size, 'N');
    // Record 2 covers bytes 5844 to 11688, and the page boundary at 8192 falls 8192 − 5844 = 2348
    // bytes into it. So its first 2348 bytes are new and the remaining 3496 are old, as a write
    // cut off between pages would leave them.
    const QByteArray torn = fresh.left(2 * 4096 - size) + b.mid(2 * 4096 - size);
    dir.write(QStringLiteral("c.pro"), a + torn + c);
    // The journal holds record 2's old bytes b and new bytes fresh. The card on disk matches
    // neither, so opening puts b back.
    dir.write(QStringLiteral("c.pro.jnl"), journal(QStringLiteral("c.pro"), 2, b, fresh));
    RecordFile f(dir.file(QStringLiteral("c.pro")), size);
    // Even a reading open rewrites the record and removes the journal when it is able to write
    // them.
    forReading ? f.openForReading() : f.open();
    QByteArray rec(size, '\0');
    f.read(2, rec.data());
    QCOMPARE(rec, b);
    f.close();
    QCOMPARE(dir.read(QStringLiteral("c.pro")), a + b + c);
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("c.pro.jnl"))));

    // A journal cut short was being written when the program died, before the record was
    // touched: it is dropped and the card stays as it is.
    const QByteArray d(size, 'd');
    dir.write(QStringLiteral("c.pro"), a + d + c);
    // One byte short, the journal counts as unfinished; it is removed and the card keeps d.
    dir.write(QStringLiteral("c.pro.jnl"), journal(QStringLiteral("c.pro"), 2, d, fresh).chopped(1));
    f.open();
    f.read(2, rec.data());
    QCOMPARE(rec, d);
    f.close();
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("c.pro.jnl"))));
    // A write that ended before the journal went: the new card stays.
    dir.write(QStringLiteral("c.pro.jnl"), journal(QStringLiteral("c.pro"), 2, b, d));
    f.open();
    f.close();
    QCOMPARE(dir.read(QStringLiteral("c.pro")), a + d + c);
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("c.pro.jnl"))));
    // None of these recoveries leaves a notice behind.
    QVERIFY(RecordFile::takeNotices().isEmpty());
}

void TestRecordFile::overwriteLeavesNoJournalAndSyncs()
{
    TempProgramFolder dir;
    RecordFile f(dir.file(QStringLiteral("a.pro")), 4);
    f.open();
    f.append("AAAA");
    f.append("BBBB");
    f.overwrite(1, "aaaa");
    // The bytes are already on disk, so this overwrite must leave no trace.
    f.overwrite(1, "aaaa"); // the same bytes: nothing to write
    f.close();
    QCOMPARE(dir.read(QStringLiteral("a.pro")), QByteArray("aaaaBBBB"));
    // Listing hidden files too shows that no journal or other file is left beside the archive.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.pro")});
    // A journal that cannot be created (a writable archive in a folder that takes no new file)
    // stops the overwrite before the record is touched; appends still work.
    QVERIFY(Unprivileged::chmod(dir.file(QStringLiteral("a.pro")), 0666));
    QVERIFY(Unprivileged::chmod(dir.path(), 0555));
    QVERIFY(Unprivileged::run([&] {
        RecordFile g(dir.file(QStringLiteral("a.pro")), 4);
        try {
            g.open();
            // An append needs no journal, so it must succeed.
            g.append("CCCC");
        } catch (const ArchiveError &) {
            return false;
        }
        try {
            // The overwrite must throw, and the body returns true only when it does.
            g.overwrite(2, "bbbb");
            return false;
        } catch (const ArchiveError &) {
            return true;
        }
    }));
    // Write permission is given back so the temporary folder can be removed.
    QVERIFY(Unprivileged::chmod(dir.path(), 0700));
    // The appended CCCC is there, and record 2 still holds BBBB.
    QCOMPARE(dir.read(QStringLiteral("a.pro")), QByteArray("aaaaBBBBCCCC"));
}

void TestRecordFile::overwriteIfUnchanged()
{
    TempProgramFolder dir;
    // Two objects on one path stand in for two workstations sharing the archive.
    RecordFile mine(dir.file(QStringLiteral("a.pro")), 4), theirs(dir.file(QStringLiteral("a.pro")), 4);
    mine.open();
    mine.append("AAAA");
    mine.append("BBBB");
    char loaded[4];
    mine.read(2, loaded);
    // Nobody else touched the card: written.
    QCOMPARE(mine.overwriteIfUnchanged(2, loaded, "mine"), RecordFile::Outcome::Written);
    // loaded is read again so it now holds "mine".
    mine.read(2, loaded);
    // Another workstation saves the same card in between: nothing is written.
    theirs.open();
    theirs.overwrite(2, "they");
    theirs.close();
    // The disk now holds "they", which differs from loaded, so nothing is written and the caller
    // is told.
    QCOMPARE(mine.overwriteIfUnchanged(2, loaded, "MINE"), RecordFile::Outcome::ChangedElsewhere);
    mine.close();
    QCOMPARE(dir.read(QStringLiteral("a.pro")), QByteArray("AAAAthey"));
    // Overwriting anyway, after the question, is the plain overwrite.
    mine.open();
    mine.overwrite(2, "MINE");
    mine.close();
    QCOMPARE(dir.read(QStringLiteral("a.pro")), QByteArray("AAAAMINE"));
}

void TestRecordFile::readingNeverOpensForWriting()
{
    TempProgramFolder dir;
    dir.write(QStringLiteral("a.pro"), "AAAABBBB");
    const QString path = dir.file(QStringLiteral("a.pro"));
    RecordFile f(path, 4);
    // The probe is called while the reader's handle is open.
    const int mode = accessModeDuring(path, [&](const std::function<int()> &probe) {
        f.openForReading();
        probe();
        f.close();
    });
    QCOMPARE(mode, O_RDONLY);
    // Writes need open(): a reader's handle refuses them.
    f.openForReading();
    // A handle opened for reading refuses every write with an ArchiveError.
    QVERIFY_THROWS_EXCEPTION(ArchiveError, f.append("CCCC"));
    QVERIFY_THROWS_EXCEPTION(ArchiveError, f.overwrite(1, "CCCC"));
    f.close();
    QCOMPARE(dir.read(QStringLiteral("a.pro")), QByteArray("AAAABBBB"));
}

void TestRecordFile::readOnlyArchiveIsReadButNotWritten()
{
    TempProgramFolder dir;
    // Only the owner can write the folder, the archive or the journal, so the body below can
    // neither replay nor remove the journal.
    QVERIFY(Unprivileged::chmod(dir.path(), 0755));
    dir.write(QStringLiteral("a.pro"), "AAAABbBb");
    const QString path = dir.file(QStringLiteral("a.pro"));
    QVERIFY(Unprivileged::chmod(path, 0644));
    // A journal this user cannot replay: the old card is read in place of the torn one.
    dir.write(QStringLiteral("a.pro.jnl"), journal(QStringLiteral("a.pro"), 2, "bbbb", "BBBB"));
    QVERIFY(Unprivileged::chmod(dir.file(QStringLiteral("a.pro.jnl")), 0644));
    QVERIFY(Unprivileged::run([&] {
        bool ok = true;
        // Both open paths must read the same way.
        for (bool forReading : {false, true}) {
            RecordFile f(path, 4);
            try {
                forReading ? f.openForReading() : f.open();
                char r[4];
                f.read(1, r);
                ok = ok && f.count() == 2 && QByteArray(r, 4) == "AAAA";
                f.read(2, r);
                ok = ok && QByteArray(r, 4) == "bbbb";
                QByteArray seen;
                f.scan([&](qint64, const char *rec) {
                    seen.append(rec, 4);
                    return true;
                });
                // A scan must also see the old record in place of the torn one.
                ok = ok && seen == "AAAAbbbb";
            } catch (const ArchiveError &) {
                return false;
            }
            // Every write must throw; reaching the next line means a write went through.
            try {
                f.append("CCCC");
                ok = false;
            } catch (const ArchiveError &) {}
            try {
                f.overwrite(1, "CCCC");
                ok = false;
            } catch (const ArchiveError &) {}
        }
        return ok;
    }));
    // The disk still holds the torn bytes, because the journal could not be replayed.
    QCOMPARE(dir.read(QStringLiteral("a.pro")), QByteArray("AAAABbBb"));
}

void TestRecordFile::missingArchiveInAFolderThatAllowsNoFile()
{
    TempProgramFolder dir;
    // The folder is read-only for everyone, so no archive can be created in it.
    QVERIFY(Unprivileged::chmod(dir.path(), 0555));
    const QString path = dir.file(QStringLiteral("a.pro"));
    QVERIFY(Unprivileged::run([&] {
        RecordFile f(path, 4);
        try {
            // A missing archive opened for reading acts as an empty one: the count is zero and
            // scan makes no call.
            f.openForReading();
            bool visited = false;
            f.scan([&](qint64, const char *) { return visited = true; });
            if (f.count() != 0 || visited)
                return false;
            // open() also gives an empty archive instead of throwing when it cannot create the
            // file.
            f.open();
            if (f.count() != 0)
                return false;
        } catch (const ArchiveError &) {
            return false;
        }
        try {
            // Only the first write reports that the file cannot be made.
            f.append("AAAA");
            return false;
        } catch (const ArchiveError &) {
            return true;
        }
    }));
    // Nothing was created by any of the calls.
    QVERIFY(!QFile::exists(path));
    QVERIFY(Unprivileged::chmod(dir.path(), 0700));
}

void TestRecordFile::folderInPlaceOfTheArchiveFails()
{
    TempProgramFolder dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("a.pro")));
    RecordFile f(dir.file(QStringLiteral("a.pro")), 4);
    // A folder where the archive should be makes both open paths throw.
    QVERIFY_THROWS_EXCEPTION(ArchiveError, f.openForReading());
    QVERIFY_THROWS_EXCEPTION(ArchiveError, f.open());
}

void TestRecordFile::createdFilesAreNotForOtherUsers()
{
    TempProgramFolder dir;
    // With a umask of 022 a plain create would give the group no write access; the modes expected
    // below show that they are set whatever the umask is.
    const mode_t oldMask = ::umask(022);
    RecordFile f(dir.file(QStringLiteral("new.pro")), 4);
    f.open();
    f.append("AAAA");
    f.overwrite(1, "BBBB");
    f.close();
    RecordFile r(dir.file(QStringLiteral("read.pro")), 4);
    // In a folder that allows it, opening a missing archive for reading creates it, with the same
    // mode.
    r.openForReading();
    r.close();
    QVERIFY(SafeFile::writeWhole(dir.file(QStringLiteral("whole.lst")), "x\r\n"));
    QVERIFY(SafeFile::makeFolder(dir.file(QStringLiteral("Cliente_1/sotto"))));
    // An existing file keeps the mode it has.
    dir.write(QStringLiteral("old.lst"), "y");
    // A mode the code would not choose, so the check below shows it was kept.
    QVERIFY(Unprivileged::chmod(dir.file(QStringLiteral("old.lst")), 0604));
    QVERIFY(SafeFile::writeWhole(dir.file(QStringLiteral("old.lst")), "z"));
    dir.write(QStringLiteral("old.pro"), "AAAA");
    QVERIFY(Unprivileged::chmod(dir.file(QStringLiteral("old.pro")), 0644));
    RecordFile o(dir.file(QStringLiteral("old.pro")), 4);
    o.open();
    o.overwrite(1, "BBBB");
    o.close();
    ::umask(oldMask);
    QCOMPARE(Unprivileged::modeOf(dir.file(QStringLiteral("new.pro"))), mode_t(0660));
    QCOMPARE(Unprivileged::modeOf(dir.file(QStringLiteral("read.pro"))), mode_t(0660));
    QCOMPARE(Unprivileged::modeOf(dir.file(QStringLiteral("whole.lst"))), mode_t(0660));
    QCOMPARE(Unprivileged::modeOf(dir.file(QStringLiteral("Cliente_1"))), mode_t(0770));
    QCOMPARE(Unprivileged::modeOf(dir.file(QStringLiteral("Cliente_1/sotto"))), mode_t(0770));
    QCOMPARE(Unprivileged::modeOf(dir.file(QStringLiteral("old.lst"))), mode_t(0604));
    QCOMPARE(Unprivileged::modeOf(dir.file(QStringLiteral("old.pro"))), mode_t(0644));
    QCOMPARE(dir.read(QStringLiteral("old.lst")), QByteArray("z"));
}

void TestRecordFile::fileSizeLimitIsAWriteFailure()
{
    TempProgramFolder dir;
    dir.write(QStringLiteral("a.pro"), "AAAABBBB");
    dir.write(QStringLiteral("p.lst"), "vecchio\r\n");
    // In a child, so the limit and the signal's state stay there.
    const pid_t pid = ::fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
        // By default SIGXFSZ kills a process that writes past the limit. Starting from the
        // default, the child survives only if the code under test handles the signal itself, and
        // the parent's WIFEXITED check tells the two apart.
        std::signal(SIGXFSZ, SIG_DFL);
        // A 10-byte limit: the 8-byte archive plus one 4-byte record would reach 12.
        struct rlimit lim {
            10, 10
        };
        ::setrlimit(RLIMIT_FSIZE, &lim);
        int rc = 0;
        // The failure names its cause in the system's words, never "Unknown error".
        const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
        RecordFile f(dir.file(QStringLiteral("a.pro")), 4);
        try {
            f.open();
            f.append("CCCC");
            rc = 1; // past the limit, yet reported as done
        } catch (const ArchiveError &e) {
            // The error message must contain the system's text for EFBIG, or the child exits with
            // 2.
            if (!QString::fromStdString(e.what()).contains(tooLarge))
                rc = 2;
        }
        // The default is restored again so the second check starts from the same state as the
        // first.
        std::signal(SIGXFSZ, SIG_DFL);
        SafeFile::Writer w(dir.file(QStringLiteral("p.lst")));
        // Writing 100 bytes is far past the limit, so getting all the way through commit would be
        // wrong.
        if (w.open() && w.write(QByteArray(100, 'x')) && w.commit())
            rc = 1;
        else if (w.errorReason() != tooLarge)
            rc = 3;
        ::_exit(rc);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    QVERIFY2(WIFEXITED(status), "killed by the file-size limit");
    // Exit status 0 means both writes failed, and both named EFBIG.
    QCOMPARE(WEXITSTATUS(status), 0);
    // An interrupted append is an uncounted tail; the list file is the old one.
    RecordFile f(dir.file(QStringLiteral("a.pro")), 4);
    f.open();
    // The append cut short left an incomplete tail, which is not counted.
    QCOMPARE(f.count(), 2);
    // The list file was not replaced, because the writer never got to commit.
    QCOMPARE(dir.read(QStringLiteral("p.lst")), QByteArray("vecchio\r\n"));
}

void TestRecordFile::fieldWriteRead()
{
    char rec[12];
    std::memset(rec, 'x', sizeof rec);
    // The field sits at offset 1: one length byte followed by five bytes of text.
    const FieldSpec f{1, 5};
    // Once trimmed and encoded in Windows-1252 the text is longer than five bytes, so only "Città"
    // fits, with à taking one byte.
    TextField::write(rec, f, QStringLiteral("  Città€ lunga  "));
    // Trimmed, Windows-1252, cut to 5 bytes, the rest of the field zeroed; neighbours untouched.
    QCOMPARE(QByteArray(rec, 12), QByteArray("x\x05"
                                             "Citt\xE0"
                                             "xxxxxx",
                                             12));
    QCOMPARE(TextField::read(rec, f), QStringLiteral("Città"));
    TextField::write(rec, f, QStringLiteral("   "));
    // A value that is blank once trimmed is stored with length 0 and its five bytes zeroed.
    QCOMPARE(QByteArray(rec, 12), QByteArray("x\0\0\0\0\0\0xxxxx", 12));
    QCOMPARE(TextField::read(rec, f), QString());
}

void TestRecordFile::fieldClampsLength()
{
    // A length byte of 200 on a 3-byte field reads the 3 bytes, never beyond.
    const char rec[6] = {char(200), 'a', 'b', 'c', 'Z', 'Z'};
    // The length byte is capped at the field's own size, so the ZZ after the field is never read.
    QCOMPARE(TextField::read(rec, FieldSpec{0, 3}), QStringLiteral("abc"));
}

void TestRecordFile::missingFileIsCreatedEmpty()
{
    TempProgramFolder dir;
    RecordFile f(dir.file(QStringLiteral("a.pro")), 10);
    f.open();
    QCOMPARE(f.count(), 0);
    QVERIFY(QFile::exists(dir.file(QStringLiteral("a.pro"))));
    // open() creates a missing archive with zero bytes.
    QCOMPARE(QFileInfo(dir.file(QStringLiteral("a.pro"))).size(), 0);
}

void TestRecordFile::appendReadOverwrite()
{
    TempProgramFolder dir;
    RecordFile f(dir.file(QStringLiteral("a.pro")), 4);
    f.open();
    // append returns the new record's position, and positions start at 1.
    QCOMPARE(f.append("AAAA"), 1);
    QCOMPARE(f.append("BBBB"), 2);
    QCOMPARE(f.append("CCCC"), 3);
    f.overwrite(2, "bbbb");
    char buf[4];
    f.read(3, buf);
    QCOMPARE(QByteArray(buf, 4), QByteArray("CCCC"));
    f.close();
    QCOMPARE(dir.read(QStringLiteral("a.pro")), QByteArray("AAAAbbbbCCCC"));
    f.open();
    // Position 4 is past the three records and position 0 is before the first, so both throw.
    QVERIFY_THROWS_EXCEPTION(ArchiveError, f.read(4, buf));
    QVERIFY_THROWS_EXCEPTION(ArchiveError, f.overwrite(0, buf));
}

void TestRecordFile::tornTailIsIgnoredAndOverwritten()
{
    TempProgramFolder dir;
    dir.write(QStringLiteral("a.pro"), "AAAABBBBCC");
    RecordFile f(dir.file(QStringLiteral("a.pro")), 4);
    f.open();
    // Ten bytes hold two 4-byte records, and the two stray bytes are not counted.
    QCOMPARE(f.count(), 2);
    int seen = 0;
    f.scan([&](qint64, const char *) {
        ++seen;
        return true;
    });
    QCOMPARE(seen, 2);
    // The append goes at position 3 and replaces the stray bytes instead of following them.
    QCOMPARE(f.append("DDDD"), 3);
    f.close();
    QCOMPARE(dir.read(QStringLiteral("a.pro")), QByteArray("AAAABBBBDDDD"));
}

void TestRecordFile::scanVisitsEveryRecordInOrder()
{
    TempProgramFolder dir;
    // More records than one read block holds, and a record size that does not divide it.
    const int size = 5844, n = 1500;
    // 1500 records of 5844 bytes, each starting with its index counted from 0 as a native int.
    QByteArray all(qsizetype(size) * n, '\0');
    for (int i = 0; i < n; ++i)
        std::memcpy(all.data() + qsizetype(i) * size, &i, sizeof i);
    dir.write(QStringLiteral("big.pro"), all);
    RecordFile f(dir.file(QStringLiteral("big.pro")), size);
    f.open();
    qint64 expected = 1;
    bool inOrder = true;
    f.scan([&](qint64 pos, const char *rec) {
        int v;
        std::memcpy(&v, rec, sizeof v);
        // Positions start at 1, so each record's stored index must equal its position minus 1.
        inOrder = inOrder && pos == expected && v == pos - 1;
        ++expected;
        return true;
    });
    QVERIFY(inOrder);
    QCOMPARE(expected - 1, n);
    int stopped = 0;
    // A callback that returns false stops the scan; it returns false at position 10, so exactly
    // ten calls are made.
    f.scan([&](qint64 pos, const char *) {
        ++stopped;
        return pos < 10;
    });
    QCOMPARE(stopped, 10);
}

void TestRecordFile::readOnlyFileIsOpenedForReadingAndNeverTruncated()
{
    // A user without write access to the archive: open() falls back to reading, so the card can
    // be browsed; every write is refused, and the file keeps every byte.
    TempProgramFolder dir;
    // The folder is open to everyone, so the only refusal left comes from the archive's read-only
    // mode.
    QVERIFY(Unprivileged::chmod(dir.path(), 0777));
    dir.write(QStringLiteral("a.pro"), "AAAABBBB");
    const QString path = dir.file(QStringLiteral("a.pro"));
    QVERIFY(Unprivileged::chmod(path, 0444));
    QVERIFY(Unprivileged::run([&] {
        RecordFile f(path, 4);
        char r[4];
        try {
            f.open();
            f.read(2, r);
            if (f.count() != 2 || QByteArray(r, 4) != "BBBB")
                return false;
        } catch (const ArchiveError &) {
            return false;
        }
        // All three kinds of write must throw on a handle that open() fell back to reading with.
        for (const auto &write :
             std::initializer_list<std::function<void()>>{[&] { f.append("CCCC"); }, [&] { f.overwrite(1, "CCCC"); },
                                                          [&] { f.overwriteIfUnchanged(1, "AAAA", "CCCC"); }}) {
            try {
                write();
                return false;
            } catch (const ArchiveError &) {}
        }
        return true;
    }));
    QCOMPARE(dir.read(QStringLiteral("a.pro")), QByteArray("AAAABBBB"));
    // The refused overwrite did not even create a journal.
    QVERIFY(!QFile::exists(path + QStringLiteral(".jnl")));
}

QTEST_GUILESS_MAIN(TestRecordFile)
#include "tst_recordfile.moc"
