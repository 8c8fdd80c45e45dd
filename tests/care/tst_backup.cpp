// Backups of the program's data: taken while another process saves cards and restored whole,
// the rotation, damaged or foreign files refused, a restore over a live folder keeping what it
// replaced, a backup of one home restored into the other, the settings and the start-up's
// reminder.
#include "base/ArchiveHome.h"
#include "base/ProgramFolder.h"
#include "base/RecordFile.h"
#include "base/RecordJournal.h"
#include "care/Backup.h"
#include "server/PgHome.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <archive.h>
#include <archive_entry.h>
#include <csignal>
#include <libpq-fe.h>
#include <sys/wait.h>
#include <unistd.h>

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void takenWhileAnotherProcessSavesRestoresConsistentCards();
    void restoredIntoAnEmptyFolderByteForByte();
    void restoreOverALiveFolderKeepsTheStateItReplaced();
    void serverBackupRestoresIntoAFolderAndBack();
    void restoreOntoTheServerIsAllOrNothing();
    void deadSaveInAFolderBackupIsSettledOnTheServer();
    void documentsOnTheShareAreBackedUpAndRestored();
    void rotationKeepsTheNewest();
    void damagedBackupIsRefused_data();
    void damagedBackupIsRefused();
    void foreignZipIsRefused_data();
    void foreignZipIsRefused();
    void destinationInsideTheProgramFolderIsRefused();
    void settingsRoundTripAndReminders();
};

namespace {

constexpr int kCard = 5844, kCardExtra = 1024, kBooking = 740, kBookingExtra = 256;
constexpr int kCards = 12;

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A card of generation `g`: every byte of the card and of its companion record says which save
// wrote it, so a torn card or a companion of another save shows.
QByteArray generation(int size, int g) { return QByteArray(size, char('A' + g % 26)); }

// A folder as a program has it: both archives with companions, settings, attachments, a guest
// folder, an empty folder, and what ships with the program (never backed up). The archives and
// whole files go to the folder's home: its files, or its server.
void fillFolder(const TempProgramFolder &dir)
{
    const QString root = dir.path();
    QByteArray cards, cardsExtra, bookings, bookingsExtra;
    for (int i = 0; i < kCards; ++i) {
        cards += generation(kCard, 0);
        cardsExtra += generation(kCardExtra, 0);
        bookings += generation(kBooking, 0);
        bookingsExtra += generation(kBookingExtra, 0);
    }
    dir.write(QStringLiteral("Clienti.pro"), cards);
    dir.write(QStringLiteral("Clienti_Extra.pro"), cardsExtra);
    dir.write(QStringLiteral("Registro.pro"), bookings);
    dir.write(QStringLiteral("Registro_Extra.pro"), bookingsExtra);
    dir.write(QStringLiteral("Struttura.ini"), "[Struttura]\r\nDenominazione=Hotel Sole\r\n");
    dir.write(QStringLiteral("unins000.dll"), "[x]\r\ny=z\r\n");
    dir.write(QStringLiteral("Registro_Fatture.pro"), QByteArray(512, 'F'));
    dir.write(QStringLiteral("Fatture_Elettroniche/IT01234567890_00001.xml"), "<fattura/>");
    QByteArray scan(300 * 1024, Qt::Uninitialized);
    QRandomGenerator gen(39);
    for (char &c : scan)
        c = char(gen.bounded(256));
    dir.write(QStringLiteral("Documenti_Allegati/Carta d'identità Rossi.jpg"), scan);
    writeFile(root + QStringLiteral("/Cliente_3/nota.txt"), "");
    QDir().mkpath(root + QStringLiteral("/Ricevute_Alloggiati"));
    writeFile(root + QStringLiteral("/lunaresca"), "ELF program");
    writeFile(root + QStringLiteral("/Guida.pdf"), "%PDF guide");
    writeFile(root + QStringLiteral("/translations/qtbase_it.qm"), "qm");
}

// Every file of the program's folder `path` but what ships with the program, with its bytes;
// folders end with '/'.
QMap<QString, QByteArray> folderDataOf(const QString &path)
{
    QMap<QString, QByteArray> files;
    const Backup::Contents c = Backup::contentsOf(path);
    for (const QString &f : c.files)
        files.insert(f, readFile(path + u'/' + f));
    for (const QString &d : c.folders)
        files.insert(d + u'/', QByteArray());
    return files;
}

// The program's data: the folder's, and on a server its archives and whole files as the
// folder's files would be.
QMap<QString, QByteArray> dataOf(const TempProgramFolder &dir)
{
    QMap<QString, QByteArray> files = folderDataOf(dir.path());
    if (PgHome::Server *server = dir.server()) {
        for (const QString &name : server->archiveNames())
            files.insert(name, server->archiveBytes(name));
        for (const QString &name : server->fileNames(QString())) {
            files.insert(name, server->readFile(name, nullptr).value_or(QByteArray()));
            // "Fatture_Elettroniche/..." is a file in a folder of the program's folder.
            if (name.contains(u'/'))
                files.insert(name.section(u'/', 0, 0) + u'/', QByteArray());
        }
    }
    return files;
}

// Each card whole and of one save, its companion record of the same save.
void checkConsistent(const TempProgramFolder &dir, const QString &archive, int size, const QString &companion,
                     int companionSize)
{
    const QByteArray a = dir.read(archive);
    const QByteArray c = dir.read(companion);
    QCOMPARE(a.size() % size, 0);
    QVERIFY(a.size() / size >= kCards);
    for (qsizetype n = 0; n < a.size() / size; ++n) {
        const QByteArray card = a.mid(n * size, size);
        QVERIFY2(card == QByteArray(size, card.at(0)),
                 qPrintable(QStringLiteral("%1: card %2 torn").arg(archive).arg(n + 1)));
        QVERIFY2(c.mid(n * companionSize, companionSize) == QByteArray(companionSize, card.at(0)),
                 qPrintable(QStringLiteral("%1: companion of card %2 from another save").arg(companion).arg(n + 1)));
    }
}

// The saving process stops once between the pieces of a card's write, holding the archive's lock,
// tells so and goes on only when the backup is about to be taken: the first backup starts while a
// save is half done, which a copy taken without the lock would find torn. No timing is involved.
// A server writes a card in one transaction: there the backups start after the first save and
// run while the others go on.
int g_halfWritten = -1, g_goOn = -1;
void pauseOnce(int, int)
{
    if (g_halfWritten < 0)
        return;
    (void)!::write(g_halfWritten, "1", 1);
    g_halfWritten = -1;
    char go;
    (void)!::read(g_goOn, &go, 1);
}

} // namespace

void TestBackup::cleanup()
{
    ArchiveHome::setDocumentsFolder(QString());
    ProgramFolder::setForTests(QString());
    Clock::reset();
}

void TestBackup::takenWhileAnotherProcessSavesRestoresConsistentCards()
{
    TempProgramFolder dir;
    fillFolder(dir);
    QTemporaryDir target;
    int halfWritten[2], goOn[2];
    QVERIFY(::pipe(halfWritten) == 0 && ::pipe(goOn) == 0);
    const pid_t saver = ::fork();
    if (saver == 0) {
        // Another workstation saving cards through the archives' own path, without pause.
        g_halfWritten = halfWritten[1];
        g_goOn = goOn[0];
        // Its own connection, as another workstation has.
        std::unique_ptr<PgHome::Server> own;
        if (dir.server()) {
            own = std::make_unique<PgHome::Server>(dir.connection());
            if (!own->connect().isEmpty())
                ::_exit(3);
            ArchiveHome::install(own.get());
        }
        const RecordFile::Seams seams{nullptr, pauseOnce, nullptr};
        RecordFile guests(dir.file(QStringLiteral("Clienti.pro")), kCard, dir.file(QStringLiteral("Clienti_Extra.pro")),
                          kCardExtra, seams);
        RecordFile bookings(dir.file(QStringLiteral("Registro.pro")), kBooking,
                            dir.file(QStringLiteral("Registro_Extra.pro")), kBookingExtra, seams);
        for (int g = 1;; ++g) {
            guests.open();
            guests.overwrite(1 + g % kCards, generation(kCard, g).constData(), generation(kCardExtra, g).constData());
            if (g % 7 == 0)
                guests.append(generation(kCard, g).constData(), generation(kCardExtra, g).constData());
            guests.close();
            bookings.open();
            bookings.overwrite(1 + g % kCards, generation(kBooking, g).constData(),
                               generation(kBookingExtra, g).constData());
            bookings.close();
            if (own && g == 1)
                pauseOnce(0, 0);
        }
    }
    // The saver is in the middle of a card, under its lock: let it go on as the backup starts.
    char one;
    QCOMPARE(::read(halfWritten[0], &one, 1), ssize_t(1));
    QCOMPARE(::write(goOn[1], "1", 1), ssize_t(1));
    QStringList files;
    for (int i = 0; i < 4; ++i) {
        const Backup::Outcome o = Backup::take(target.path(), QDateTime(QDate(2026, 12, 13), QTime(10, 0, i)), 0);
        QVERIFY2(o.ok, qPrintable(o.message));
        files << o.file;
    }
    ::kill(saver, SIGKILL);
    ::waitpid(saver, nullptr, 0);
    for (int fd : {halfWritten[0], halfWritten[1], goOn[0], goOn[1]})
        ::close(fd);
    for (const QString &file : files) {
        TempProgramFolder empty;
        const Backup::Outcome r = Backup::restore(file, QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        QVERIFY2(r.ok, qPrintable(r.message));
        checkConsistent(empty, QStringLiteral("Clienti.pro"), kCard, QStringLiteral("Clienti_Extra.pro"), kCardExtra);
        checkConsistent(empty, QStringLiteral("Registro.pro"), kBooking, QStringLiteral("Registro_Extra.pro"),
                        kBookingExtra);
        QVERIFY(!QFile::exists(empty.file(QStringLiteral("Clienti.pro.jnl"))));
    }
}

void TestBackup::restoredIntoAnEmptyFolderByteForByte()
{
    TempProgramFolder dir;
    fillFolder(dir);
    const QMap<QString, QByteArray> before = dataOf(dir);
    QVERIFY(before.contains(QStringLiteral("Documenti_Allegati/Carta d'identità Rossi.jpg")));
    QVERIFY(before.contains(QStringLiteral("Ricevute_Alloggiati/")));
    QVERIFY(!before.contains(QStringLiteral("lunaresca")) && !before.contains(QStringLiteral("Guida.pdf")));
    QTemporaryDir target;
    const Backup::Outcome o = Backup::take(target.path(), QDateTime(QDate(2026, 12, 13), QTime(18, 30, 5)), 30);
    QVERIFY2(o.ok, qPrintable(o.message));
    QCOMPARE(QFileInfo(o.file).fileName(), QStringLiteral("Lunaresca_2026-12-13_183005.zip"));
    QCOMPARE(QFileInfo(o.file).permissions() & (QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
    const Backup::Outcome v = Backup::verify(o.file);
    QVERIFY2(v.ok, qPrintable(v.message));
    QCOMPARE(v.created, QDateTime(QDate(2026, 12, 13), QTime(18, 30, 5)));

    TempProgramFolder empty;
    const Backup::Outcome r = Backup::restore(o.file, QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(dataOf(empty), before);
    // What it replaced, nothing, is kept aside all the same.
    QVERIFY(Backup::verify(r.setAside).ok);
    QVERIFY(r.setAside.startsWith(empty.file(QStringLiteral("Ripristini/"))));
}

void TestBackup::restoreOverALiveFolderKeepsTheStateItReplaced()
{
    TempProgramFolder dir;
    fillFolder(dir);
    const QMap<QString, QByteArray> backedUp = dataOf(dir);
    QTemporaryDir target;
    Backup::Settings s;
    s.folder = target.path();
    s.keep = 5;
    QVERIFY(Backup::writeSettings(s));
    const Backup::Outcome o = Backup::take(target.path(), QDateTime(QDate(2026, 12, 1), QTime(8, 0)), 30);
    QVERIFY2(o.ok, qPrintable(o.message));
    // Work after the backup: a card changed, a new attachment, a journal left by a dead save.
    const QByteArray changed = generation(kCard, 5).repeated(kCards);
    dir.write(QStringLiteral("Clienti.pro"), changed);
    dir.write(QStringLiteral("Documenti_Allegati/Passaporto.pdf"), "%PDF new");
    // Work the server's home has and the backup has not: another archive, another settings file.
    if (dir.server()) {
        dir.write(QStringLiteral("Calendari_Esterni.pro"), QByteArray(448, 'C'));
        dir.write(QStringLiteral("Calendari.ini"), "[Calendari]\r\n");
    } else {
        writeFile(dir.file(QStringLiteral("Clienti.pro.jnl")), "LUNJRNL2 stale");
    }
    s.keep = 9;
    QVERIFY(Backup::writeSettings(s));
    const QByteArray settingsNow = dir.read(Backup::settingsFileName());

    const Backup::Outcome r = Backup::restore(o.file, QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    QVERIFY2(r.ok, qPrintable(r.message));
    QMap<QString, QByteArray> expected = backedUp;
    expected.insert(Backup::settingsFileName(), settingsNow);
    QCOMPARE(dataOf(dir), expected);
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("Clienti.pro.jnl"))));
    QCOMPARE(dir.read(QStringLiteral("lunaresca")), QByteArray("ELF program"));
    // The state replaced, restored in its turn, gives back the work done after the backup.
    QCOMPARE(r.setAside, dir.file(QStringLiteral("Ripristini/Lunaresca_2026-12-14_093000.zip")));
    const Backup::Outcome back = Backup::restore(r.setAside, QDateTime(QDate(2026, 12, 14), QTime(9, 31)));
    QVERIFY2(back.ok, qPrintable(back.message));
    QCOMPARE(dir.read(QStringLiteral("Clienti.pro")), changed);
    QCOMPARE(dir.read(QStringLiteral("Documenti_Allegati/Passaporto.pdf")), QByteArray("%PDF new"));
    if (dir.server())
        QCOMPARE(dir.read(QStringLiteral("Calendari_Esterni.pro")), QByteArray(448, 'C'));
}

// The names and bytes of a backup's files, its own list aside.
QMap<QString, QByteArray> listedFiles(const Backup::Outcome &o)
{
    QMap<QString, QByteArray> out;
    for (const Backup::Entry &e : o.entries)
        out.insert(e.path, e.folder ? QByteArray() : e.sha256);
    return out;
}

void TestBackup::serverBackupRestoresIntoAFolderAndBack()
{
    if (qEnvironmentVariableIsEmpty("LUNARESCA_TEST_SERVER"))
        QSKIP("needs both homes: run with the test server");
    TempProgramFolder dir;
    fillFolder(dir);
    // A partial record at an archive's end is the folder's file too.
    dir.write(QStringLiteral("Registro_Fatture.pro"), QByteArray(512, 'F') + "coda");
    dir.write(QStringLiteral("Prodotti_e_Servizi.lst"), QByteArray("Camera\x00\xe8", 8));
    // What the folder kept from before the data moved to the server is not the data.
    writeFile(dir.file(QStringLiteral("Clienti.pro")), "old folder copy");
    writeFile(dir.file(QStringLiteral("Clienti.pro.jnl")), "LUNJRNL2 stale");
    const QMap<QString, QByteArray> onServer = dataOf(dir);
    QTemporaryDir target;
    const Backup::Outcome fromServer = Backup::take(target.path(), QDateTime(QDate(2026, 12, 13), QTime(20, 0)), 0);
    QVERIFY2(fromServer.ok, qPrintable(fromServer.message));
    QVERIFY(!listedFiles(fromServer).contains(QStringLiteral("Clienti.pro.jnl")));

    // Into a program folder that keeps its data in files.
    ArchiveHome::install(nullptr);
    QTemporaryDir plain;
    ProgramFolder::setForTests(plain.path());
    const Backup::Outcome intoFolder = Backup::restore(fromServer.file, QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    QVERIFY2(intoFolder.ok, qPrintable(intoFolder.message));
    QMap<QString, QByteArray> expected = onServer;
    expected.remove(QStringLiteral("Clienti.pro.jnl"));
    const QMap<QString, QByteArray> inFolder = folderDataOf(plain.path());
    QCOMPARE(inFolder.keys(), expected.keys());
    QCOMPARE(inFolder, expected);
    QCOMPARE(inFolder.value(QStringLiteral("Registro_Fatture.pro")), QByteArray(512, 'F') + "coda");
    // Taken again there, the backup holds the same files with the same bytes.
    const Backup::Outcome fromFolder = Backup::take(target.path(), QDateTime(QDate(2026, 12, 14), QTime(10, 0)), 0);
    QVERIFY2(fromFolder.ok, qPrintable(fromFolder.message));
    QCOMPARE(listedFiles(fromFolder), listedFiles(fromServer));
    // In the same order too.
    const auto order = [](const Backup::Outcome &o) {
        QStringList paths;
        for (const Backup::Entry &e : o.entries)
            paths << e.path;
        return paths;
    };
    QCOMPARE(order(fromServer), order(fromFolder));

    // And back onto a server that holds other work: it is replaced whole, the folder's copy left.
    TempProgramFolder other;
    other.write(QStringLiteral("Calendari_Esterni.pro"), QByteArray(448, 'C'));
    other.write(QStringLiteral("Clienti.pro"), QByteArray(kCard, 'Z'));
    other.write(QStringLiteral("Calendari.ini"), "[Calendari]\r\n");
    writeFile(other.file(QStringLiteral("Registro.pro")), "old folder copy");
    const Backup::Outcome ontoServer = Backup::restore(fromFolder.file, QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    QVERIFY2(ontoServer.ok, qPrintable(ontoServer.message));
    const QMap<QString, QByteArray> now = dataOf(other);
    QCOMPARE(now.keys(), expected.keys());
    QCOMPARE(now, expected);
    QCOMPARE(readFile(other.file(QStringLiteral("Registro.pro"))), QByteArray("old folder copy"));
    // The invoices and the attached files go onto the server, where every workstation reads them.
    for (const QString &name : {QStringLiteral("Fatture_Elettroniche/IT01234567890_00001.xml"),
                                QStringLiteral("Documenti_Allegati/Carta d'identità Rossi.jpg")}) {
        QVERIFY2(other.server()->fileNames(name).contains(name), qPrintable(name));
        QVERIFY2(!QFile::exists(other.file(name)), qPrintable(name));
    }
    // The work it replaced is kept aside, with the server's archives in it.
    const Backup::Outcome aside = Backup::verify(ontoServer.setAside);
    QVERIFY(listedFiles(aside).contains(QStringLiteral("Calendari_Esterni.pro")));
}

void TestBackup::rotationKeepsTheNewest()
{
    TempProgramFolder dir;
    fillFolder(dir);
    QTemporaryDir target;
    // Files of others in the same folder are never touched.
    const QStringList others{QStringLiteral("Lunaresca_note.zip"), QStringLiteral("Foto.zip"),
                             QStringLiteral("Lunaresca_2020-01-01_000000.zip.AbCdEf")};
    for (const QString &n : others)
        writeFile(target.filePath(n), "x");
    QStringList taken;
    for (int day = 1; day <= 5; ++day) {
        const Backup::Outcome o = Backup::take(target.path(), QDateTime(QDate(2026, 11, day), QTime(23, 0)), 3);
        QVERIFY2(o.ok, qPrintable(o.message));
        taken << QFileInfo(o.file).fileName();
        QCOMPARE(o.removed, day > 3 ? QStringList{taken.at(day - 4)} : QStringList());
    }
    QCOMPARE(Backup::listIn(target.path()), (QStringList{taken[4], taken[3], taken[2]}));
    for (const QString &n : others)
        QVERIFY(QFile::exists(target.filePath(n)));
}

void TestBackup::damagedBackupIsRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("a byte changed in an attachment") << "flip";
    QTest::newRow("cut short") << "truncate";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("not a zip at all") << "text";
}

void TestBackup::damagedBackupIsRefused()
{
    QFETCH(QString, damage);
    TempProgramFolder dir;
    fillFolder(dir);
    QTemporaryDir target;
    const Backup::Outcome o = Backup::take(target.path(), QDateTime(QDate(2026, 12, 13), QTime(7, 0)), 30);
    QVERIFY2(o.ok, qPrintable(o.message));
    QByteArray bytes = readFile(o.file);
    // The random attachment is most of the file; its middle lies within its stored data.
    if (damage == QLatin1String("flip"))
        bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x20);
    else if (damage == QLatin1String("truncate"))
        bytes.truncate(bytes.size() - 200);
    else if (damage == QLatin1String("empty"))
        bytes.clear();
    else
        bytes = "Lunaresca copia\n";
    writeFile(o.file, bytes);
    const Backup::Outcome v = Backup::verify(o.file);
    QVERIFY(!v.ok);
    QVERIFY2(v.message.startsWith(QStringLiteral("Copia di sicurezza danneggiata o non valida")),
             qPrintable(v.message));
    // Restoring it changes nothing, not even the set-aside folder.
    const QMap<QString, QByteArray> before = dataOf(dir);
    const Backup::Outcome r = Backup::restore(o.file, QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    QVERIFY(!r.ok);
    QVERIFY(r.message.endsWith(QStringLiteral("Nulla è stato ripristinato.")));
    QCOMPARE(dataOf(dir), before);
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("Ripristini"))));
}

void TestBackup::foreignZipIsRefused_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QByteArray>("manifest");
    const QByteArray header = "LUNARESCA-COPIA 1\ncreata 2026-12-01T08:00:00\n";
    const QByteArray aSum = QCryptographicHash::hash("a", QCryptographicHash::Sha256).toHex();
    QTest::newRow("no list") << QStringList{QStringLiteral("Clienti.pro")} << QByteArray();
    QTest::newRow("a file not listed") << QStringList{QStringLiteral("Clienti.pro"), QStringLiteral("Registro.pro")}
                                       << header + "file " + aSum + " 1 Clienti.pro\n";
    QTest::newRow("a listed file missing")
        << QStringList{QStringLiteral("Clienti.pro")}
        << header + "file " + aSum + " 1 Clienti.pro\nfile " + aSum + " 1 Registro.pro\n";
    QTest::newRow("a checksum that differs")
        << QStringList{QStringLiteral("Clienti.pro")} << header + "file " + QByteArray(64, '0') + " 1 Clienti.pro\n";
    QTest::newRow("a name leaving the folder")
        << QStringList{QStringLiteral("../Clienti.pro")} << header + "file " + aSum + " 1 ../Clienti.pro\n";
    QTest::newRow("an absolute name") << QStringList{QStringLiteral("/tmp/Clienti.pro")}
                                      << header + "file " + aSum + " 1 /tmp/Clienti.pro\n";
}

// A ZIP made by another tool: each named file holds "a", the list as given.
void TestBackup::foreignZipIsRefused()
{
    QFETCH(QStringList, names);
    QFETCH(QByteArray, manifest);
    TempProgramFolder dir;
    fillFolder(dir);
    QTemporaryDir target;
    const QString path = target.filePath(QStringLiteral("Lunaresca_2026-12-01_080000.zip"));
    struct archive *a = archive_write_new();
    archive_write_set_format_zip(a);
    QCOMPARE(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK);
    auto add = [&](const QString &name, const QByteArray &bytes) {
        struct archive_entry *e = archive_entry_new();
        archive_entry_set_pathname(e, name.toUtf8().constData());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, bytes.size());
        archive_write_header(a, e);
        archive_write_data(a, bytes.constData(), size_t(bytes.size()));
        archive_entry_free(e);
    };
    for (const QString &n : names)
        add(n, "a");
    if (!manifest.isEmpty())
        add(QString::fromLatin1(Backup::ManifestName), manifest);
    archive_write_close(a);
    archive_write_free(a);
    const Backup::Outcome v = Backup::verify(path);
    QVERIFY(!v.ok);
    const QMap<QString, QByteArray> before = dataOf(dir);
    QVERIFY(!Backup::restore(path, QDateTime(QDate(2026, 12, 14), QTime(9, 0))).ok);
    QCOMPARE(dataOf(dir), before);
    QVERIFY(!QFile::exists(QFileInfo(dir.path()).path() + QStringLiteral("/Clienti.pro")));
}

void TestBackup::destinationInsideTheProgramFolderIsRefused()
{
    TempProgramFolder dir;
    fillFolder(dir);
    for (const QString &folder : {dir.path(), dir.file(QStringLiteral("Copie")), dir.file(QStringLiteral("a/b"))}) {
        const Backup::Outcome o = Backup::take(folder, QDateTime(QDate(2026, 12, 13), QTime(7, 0)), 30);
        QVERIFY(!o.ok);
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("Copie"))));
    }
    QVERIFY(Backup::listIn(dir.path()).isEmpty());
    QVERIFY(!Backup::take(QString(), QDateTime(QDate(2026, 12, 13), QTime(7, 0)), 30).ok);
}

void TestBackup::settingsRoundTripAndReminders()
{
    TempProgramFolder dir;
    // Nothing set: no automatic backup, 30 kept, never taken.
    Backup::Settings s = Backup::readSettings();
    QCOMPARE(s.keep, 30);
    QCOMPARE(s.automatic, Backup::Settings::Automatic::Off);
    const QDateTime now(QDate(2026, 12, 13), QTime(8, 0));
    QVERIFY(Backup::staleNotice(s, now).startsWith(QStringLiteral("Non è mai stata fatta una copia di sicurezza.")));
    s.folder = QStringLiteral("/media/chiavetta/Copie");
    s.automatic = Backup::Settings::Automatic::AtExit;
    s.keep = 12;
    s.last = QDateTime(QDate(2026, 12, 6), QTime(19, 45, 10));
    QVERIFY(Backup::writeSettings(s));
    QCOMPARE(dir.read(Backup::settingsFileName()),
             QByteArray("[Copie]\r\nCartella=/media/chiavetta/Copie\r\nAutomatica=uscita\r\nConserva=12\r\n"
                        "Ultima=2026-12-06T19:45:10\r\n"));
    const Backup::Settings back = Backup::readSettings();
    QCOMPARE(back.folder, s.folder);
    QCOMPARE(back.automatic, s.automatic);
    QCOMPARE(back.keep, 12);
    QCOMPARE(back.last, s.last);
    // Seven days old is within the week; eight is not.
    QVERIFY(Backup::staleNotice(back, now).isEmpty());
    QVERIFY(Backup::staleNotice(back, now.addDays(1))
                .startsWith(QStringLiteral("L'ultima copia di sicurezza è del 06/12/2026, più di una settimana fa.")));
    // Once a day, at the moment chosen, with a folder.
    QVERIFY(Backup::automaticDue(back, Backup::Settings::Automatic::AtExit, now));
    QVERIFY(!Backup::automaticDue(back, Backup::Settings::Automatic::AtFirstStart, now));
    s.last = QDateTime(QDate(2026, 12, 13), QTime(0, 5));
    QVERIFY(!Backup::automaticDue(s, Backup::Settings::Automatic::AtExit, now));
    s.last = QDateTime();
    s.folder.clear();
    QVERIFY(!Backup::automaticDue(s, Backup::Settings::Automatic::AtExit, now));
}

void TestBackup::restoreOntoTheServerIsAllOrNothing()
{
    if (qEnvironmentVariableIsEmpty("LUNARESCA_TEST_SERVER"))
        QSKIP("about the server's transaction: run with the test server");
    TempProgramFolder dir;
    fillFolder(dir);
    QTemporaryDir target;
    const Backup::Outcome o = Backup::take(target.path(), QDateTime(QDate(2026, 12, 1), QTime(8, 0)), 0);
    QVERIFY2(o.ok, qPrintable(o.message));
    dir.write(QStringLiteral("Clienti.pro"), generation(kCard, 5).repeated(kCards));
    dir.write(QStringLiteral("Documenti_Allegati/Passaporto.pdf"), "%PDF new");
    const QMap<QString, QByteArray> before = dataOf(dir);
    // The server refuses the password store, which the restore puts back after the archives.
    PGresult *refuse = PQexec(dir.server()->connection(),
                              "CREATE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN"
                              " IF NEW.nome = 'unins000.dll' THEN RAISE EXCEPTION 'rifiutato'; END IF; RETURN NEW;"
                              " END$$; CREATE TRIGGER rifiuta BEFORE INSERT OR UPDATE ON file"
                              " FOR EACH ROW EXECUTE FUNCTION rifiuta()");
    QCOMPARE(PQresultStatus(refuse), PGRES_COMMAND_OK);
    PQclear(refuse);
    const Backup::Outcome r = Backup::restore(o.file, QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    QVERIFY(!r.ok);
    QVERIFY2(r.message.startsWith(QStringLiteral("Gli archivi non si possono rimettere sul server")),
             qPrintable(r.message));
    QVERIFY2(r.message.contains(QStringLiteral("nulla è stato ripristinato")), qPrintable(r.message));
    QCOMPARE(dataOf(dir), before);
}

void TestBackup::deadSaveInAFolderBackupIsSettledOnTheServer()
{
    if (qEnvironmentVariableIsEmpty("LUNARESCA_TEST_SERVER"))
        QSKIP("needs both homes: run with the test server");
    TempProgramFolder dir;
    // A folder whose last save died between the card and its companion record: card 2 is the
    // new one, its companion still the old, and the journal holds both versions of both.
    ArchiveHome::install(nullptr);
    QTemporaryDir plain;
    ProgramFolder::setForTests(plain.path());
    const QString cards = plain.filePath(QStringLiteral("Clienti.pro"));
    const QString extras = plain.filePath(QStringLiteral("Clienti_Extra.pro"));
    writeFile(cards, generation(kCard, 0) + generation(kCard, 1));
    writeFile(extras, generation(kCardExtra, 0) + generation(kCardExtra, 0));
    writeFile(
        cards + QStringLiteral(".jnl"),
        RecordJournal::encode(
            {{RecordJournal::nameOf(cards), kCard, 2, generation(kCard, 0), generation(kCard, 1)},
             {RecordJournal::nameOf(extras), kCardExtra, 2, generation(kCardExtra, 0), generation(kCardExtra, 1)}}));
    QTemporaryDir target;
    const Backup::Outcome o = Backup::take(target.path(), QDateTime(QDate(2026, 12, 1), QTime(8, 0)), 0);
    QVERIFY2(o.ok, qPrintable(o.message));
    QVERIFY(listedFiles(o).contains(QStringLiteral("Clienti.pro.jnl")));

    // Restored onto the server, which keeps no journal: the dead save is undone as the folder
    // would undo it, card and companion both the old ones.
    ProgramFolder::setForTests(dir.path());
    ArchiveHome::install(dir.server());
    const Backup::Outcome r = Backup::restore(o.file, QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(dir.read(QStringLiteral("Clienti.pro")), generation(kCard, 0).repeated(2));
    QCOMPARE(dir.read(QStringLiteral("Clienti_Extra.pro")), generation(kCardExtra, 0).repeated(2));
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("Clienti.pro.jnl"))));
    QVERIFY(!dir.server()->fileNames(QString()).contains(QStringLiteral("Clienti.pro.jnl")));
}

void TestBackup::documentsOnTheShareAreBackedUpAndRestored()
{
    if (qEnvironmentVariableIsEmpty("LUNARESCA_TEST_SERVER"))
        QSKIP("the shared folder of the documents goes with the server");
    TempProgramFolder dir;
    fillFolder(dir);
    // The per-guest folders and the receipts live on the share every workstation sees; the
    // program's folder still holds a guest folder from before.
    QTemporaryDir share;
    ArchiveHome::setDocumentsFolder(share.path());
    writeFile(share.filePath(QStringLiteral("Cliente_7/preventivo.pdf")), "%PDF preventivo");
    writeFile(share.filePath(QStringLiteral("Ricevute_Alloggiati/2026-12-01.pdf")), "%PDF ricevuta");
    writeFile(share.filePath(QStringLiteral("Altro/non del programma.txt")), "altro");
    QTemporaryDir target;
    const Backup::Outcome o = Backup::take(target.path(), QDateTime(QDate(2026, 12, 2), QTime(8, 0)), 0);
    QVERIFY2(o.ok, qPrintable(o.message));
    const QMap<QString, QByteArray> listed = listedFiles(o);
    QVERIFY(listed.contains(QStringLiteral("Cliente_7/preventivo.pdf")));
    QVERIFY(listed.contains(QStringLiteral("Ricevute_Alloggiati/2026-12-01.pdf")));
    QVERIFY(!listed.contains(QStringLiteral("Altro/non del programma.txt")));
    QVERIFY(!listed.contains(QStringLiteral("Cliente_3/nota.txt")));

    // Work after the backup: a document changed, a receipt lost.
    writeFile(share.filePath(QStringLiteral("Cliente_7/preventivo.pdf")), "%PDF cambiato");
    QVERIFY(QFile::remove(share.filePath(QStringLiteral("Ricevute_Alloggiati/2026-12-01.pdf"))));
    const Backup::Outcome r = Backup::restore(o.file, QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(readFile(share.filePath(QStringLiteral("Cliente_7/preventivo.pdf"))), QByteArray("%PDF preventivo"));
    QCOMPARE(readFile(share.filePath(QStringLiteral("Ricevute_Alloggiati/2026-12-01.pdf"))),
             QByteArray("%PDF ricevuta"));
    QCOMPARE(readFile(share.filePath(QStringLiteral("Altro/non del programma.txt"))), QByteArray("altro"));
    QVERIFY(!QFileInfo::exists(dir.file(QStringLiteral("Cliente_7"))));
    // What the program's folder held of them is not the restore's to remove.
    QVERIFY(QFile::exists(dir.file(QStringLiteral("Cliente_3/nota.txt"))));
    // The state replaced, kept aside, holds the changed document.
    QCOMPARE(listedFiles(Backup::verify(r.setAside)).value(QStringLiteral("Cliente_7/preventivo.pdf")),
             QCryptographicHash::hash("%PDF cambiato", QCryptographicHash::Sha256).toHex());
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
