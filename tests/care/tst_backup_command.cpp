// `--backup FOLDER` and `--verifica-backup FILE` run by the real program, without a display, on
// the data's home of the run: the program's folder, or a database of the test server that
// Archivi.ini beside the program names.
#include "care/HomeFiles.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <memory>

class TestBackupCommand : public CommandFolder {
    Q_OBJECT
private slots:
    void initTestCase() { copyProgram(QStringLiteral(LUNARESCA_PROGRAM)); }
    void init();
    void cleanup() { m_home.reset(); }
    void backupThenVerify();
    void wrongArguments_data();
    void wrongArguments();

private:
    // The archives and whole files through the home, the rest in the program's folder.
    void writeData(const QString &name, const QByteArray &bytes);
    QByteArray readData(const QString &name) const;
    // The database of a server run; none in the folder mode.
    std::unique_ptr<TempProgramFolder> m_home;
};

namespace {

bool keptByHome(const QString &name) { return HomeFiles::archiveSize(name) > 0 || HomeFiles::isWholeFile(name); }

// One keyword's value in libpq's connection string.
QString keyword(const QByteArray &connection, const char *key, const QString &otherwise = {})
{
    for (const QByteArray &part : connection.split(' '))
        if (part.startsWith(QByteArray(key) + '='))
            return QString::fromUtf8(part.mid(qstrlen(key) + 1));
    return otherwise;
}

} // namespace

void TestBackupCommand::init()
{
    emptyFolder();
    if (qEnvironmentVariableIsEmpty("LUNARESCA_TEST_SERVER"))
        return;
    m_home = std::make_unique<TempProgramFolder>();
    const QByteArray c = m_home->connection();
    write(HomeFiles::HomeSettingsName, QStringLiteral("[Archivi]\r\nModo=postgresql\r\nHost=%1\r\nPorta=%2\r\n"
                                                      "Database=%3\r\nUtente=%4\r\nSSL=disable\r\n")
                                           .arg(keyword(c, "host"), keyword(c, "port", QStringLiteral("5432")),
                                                keyword(c, "dbname"), keyword(c, "user"))
                                           .toUtf8());
}

void TestBackupCommand::writeData(const QString &name, const QByteArray &bytes)
{
    if (m_home && keptByHome(name))
        m_home->write(name, bytes);
    else
        write(name, bytes);
}

QByteArray TestBackupCommand::readData(const QString &name) const
{
    return m_home && keptByHome(name) ? m_home->read(name) : read(name);
}

void TestBackupCommand::backupThenVerify()
{
    writeData(QStringLiteral("Clienti.pro"), QByteArray(5844, 'a'));
    writeData(QStringLiteral("Struttura.ini"), "[Struttura]\r\nDenominazione=Hotel Sole\r\n");
    // Archivi.ini, beside the program in a server's home, is a file of the folder's own.
    const QString howMany = m_home ? QStringLiteral("3 file") : QStringLiteral("2 file");
    QTemporaryDir target;
    const ProgramRun made = ProgramRun::of(m_program, {QStringLiteral("--backup"), target.path()});
    QVERIFY2(made.normalExit && made.exitCode == 0, qPrintable(made.out + made.err));
    const QStringList files = QDir(target.path()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QVERIFY(made.out.startsWith(QStringLiteral("Copia di sicurezza scritta e verificata: ")));
    QVERIFY2(made.out.contains(u'(' + howMany + u')'), qPrintable(made.out));
    // The date of the last backup is kept for the start-up's reminder.
    QVERIFY(readData(QStringLiteral("Copie_di_sicurezza.ini")).contains("Ultima=20"));

    const QString zip = target.filePath(files.first());
    const ProgramRun good = ProgramRun::of(m_program, {QStringLiteral("--verifica-backup"), zip});
    QCOMPARE(good.exitCode, 0);
    QVERIFY2(good.out.startsWith(QStringLiteral("Copia di sicurezza integra: %1, creata il ").arg(howMany)),
             qPrintable(good.out));

    QFile f(zip);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // A byte of Clienti.pro's stored data, past its entry's local header (whose times no check reads).
    const QByteArray signature("PK\x03\x04", 4);
    qsizetype entry = bytes.indexOf(signature);
    while (entry >= 0 && bytes.mid(entry + 30, 11) != "Clienti.pro")
        entry = bytes.indexOf(signature, entry + 4);
    QVERIFY(entry >= 0);
    const auto le16 = [&](qsizetype at) { return int(uchar(bytes.at(at))) | int(uchar(bytes.at(at + 1))) << 8; };
    const qsizetype data = entry + 30 + le16(entry + 26) + le16(entry + 28);
    bytes[data + 2] = char(bytes.at(data + 2) ^ 0x55);
    QVERIFY(f.seek(0) && f.write(bytes) == bytes.size());
    f.close();
    const ProgramRun damaged = ProgramRun::of(m_program, {QStringLiteral("--verifica-backup"), zip});
    QCOMPARE(damaged.exitCode, 1);
    QVERIFY2(damaged.err.startsWith(QStringLiteral("Copia di sicurezza danneggiata o non valida")),
             qPrintable(damaged.err));
    const ProgramRun missing =
        ProgramRun::of(m_program, {QStringLiteral("--verifica-backup"), target.filePath(QStringLiteral("no.zip"))});
    QCOMPARE(missing.exitCode, 1);

    // A destination inside the program's folder is refused, nothing written.
    const ProgramRun inside = ProgramRun::of(m_program, {QStringLiteral("--backup"), file(QStringLiteral("Copie"))});
    QCOMPARE(inside.exitCode, 1);
    QVERIFY(!QFileInfo::exists(file(QStringLiteral("Copie"))));
}

void TestBackupCommand::wrongArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("backup without folder") << QStringList{QStringLiteral("--backup")};
    QTest::newRow("backup with two") << QStringList{QStringLiteral("--backup"), QStringLiteral("a"),
                                                    QStringLiteral("b")};
    QTest::newRow("verify without file") << QStringList{QStringLiteral("--verifica-backup")};
}

void TestBackupCommand::wrongArguments()
{
    QFETCH(QStringList, args);
    const ProgramRun r = ProgramRun::of(m_program, args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.err.startsWith(QStringLiteral("Uso: lunaresca ")));
}

QTEST_GUILESS_MAIN(TestBackupCommand)
#include "tst_backup_command.moc"
