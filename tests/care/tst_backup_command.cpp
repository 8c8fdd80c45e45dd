// `--backup FOLDER` and `--verifica-backup FILE` run by the real program, without a display.
#include "support/ProgramRun.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

class TestBackupCommand : public CommandFolder {
    Q_OBJECT
private slots:
    void initTestCase() { copyProgram(QStringLiteral(LUNARESCA_PROGRAM)); }
    void init() { emptyFolder(); }
    void backupThenVerify();
    void wrongArguments_data();
    void wrongArguments();
};

void TestBackupCommand::backupThenVerify()
{
    write(QStringLiteral("Clienti.pro"), QByteArray(5844, 'a'));
    write(QStringLiteral("Struttura.ini"), "[Struttura]\r\nDenominazione=Hotel Sole\r\n");
    QTemporaryDir target;
    const ProgramRun made = ProgramRun::of(m_program, {QStringLiteral("--backup"), target.path()});
    QVERIFY2(made.normalExit && made.exitCode == 0, qPrintable(made.out + made.err));
    const QStringList files = QDir(target.path()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QVERIFY(made.out.startsWith(QStringLiteral("Copia di sicurezza scritta e verificata: ")));
    QVERIFY(made.out.contains(QStringLiteral("(2 file)")));
    // The date of the last backup is kept for the start-up's reminder.
    QVERIFY(read(QStringLiteral("Copie_di_sicurezza.ini")).contains("Ultima=20"));

    const QString zip = target.filePath(files.first());
    const ProgramRun good = ProgramRun::of(m_program, {QStringLiteral("--verifica-backup"), zip});
    QCOMPARE(good.exitCode, 0);
    QVERIFY2(good.out.startsWith(QStringLiteral("Copia di sicurezza integra: 2 file, creata il ")),
             qPrintable(good.out));

    QFile f(zip);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    bytes[bytes.size() / 3] = char(bytes.at(bytes.size() / 3) ^ 0x55);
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
