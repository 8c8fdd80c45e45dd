// The backups' screen and what the menu does at start and exit: a backup taken, checked and
// restored by clicks, the settings kept, the automatic backup once a day, the reminder.
#include "care/Backup.h"
#include "care/Care.h"
#include "care/CopiaSicurezza.h"
#include "platform/FileDialog.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

// Each slot builds its own TempProgramFolder and MessageRecorder, and cleanup undoes the fixed
// clock and the dialog hook after every slot, even a failed one, so a date or a folder choice set
// in one slot never reaches the next.
class TestCopiaSicurezza : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void screenTakesChecksAndRestores();
    void screenKeepsItsSettings();
    void automaticOnceADayAndTheReminder();
};

// Registers the Qt resource collection named assets, which Qt needs when those resources are
// linked in from a library rather than built into the test itself.
void TestCopiaSicurezza::initTestCase() { Q_INIT_RESOURCE(assets); }

void TestCopiaSicurezza::cleanup()
{
    // Clock::setFixed in a slot stays in force until this reset, so without it the next slot would
    // run at the previous slot's fixed time.
    Clock::reset();
    FileDialog::setHook({});
}

void TestCopiaSicurezza::screenTakesChecksAndRestores()
{
    TempProgramFolder dir;
    QTemporaryDir target;
    MessageRecorder messages;
    // The fixed time names the copy Lunaresca_2026-12-13_190530.zip, while the screen's label
    // shows only the minutes (19:05) and the settings keep the seconds.
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(19, 5, 30)));
    // The 'a' bytes are what the backup holds; overwriting them with 'b' later shows whether the
    // restore really brought the backed-up file back.
    dir.write(QStringLiteral("Clienti.pro"), QByteArray(5844, 'a'));
    TfrmCopiaSicurezza s(nullptr);
    s.show();
    QCOMPARE(s.lblUltima->text(), QStringLiteral("Nessuna copia fatta finora."));
    QCOMPARE(s.spnConserva->value(), 30);
    // The folder chosen with the dialog.
    FileDialog::setHook([&](const QString &) { return target.path(); });
    // The hook answers the folder dialog in place of a user, returning target.path(), so the
    // browse button fills txtCartella with it.
    QTest::mouseClick(s.btnSfoglia, Qt::LeftButton);
    QCOMPARE(s.txtCartella->text(), target.path());
    QTest::mouseClick(s.btnCopia, Qt::LeftButton);
    QCOMPARE(messages.lastKind(), Msg::Kind::Information);
    QVERIFY2(messages.lastText().startsWith(QStringLiteral("Copia di sicurezza scritta e verificata: ")),
             qPrintable(messages.lastText()));
    QCOMPARE(s.lstCopie->count(), 1);
    QCOMPARE(s.lstCopie->item(0)->text(), QStringLiteral("Lunaresca_2026-12-13_190530.zip"));
    QCOMPARE(s.lblUltima->text(), QStringLiteral("Ultima copia: 13/12/2026 19:05."));
    // The settings' last time is the fixed clock to the second, so the reminder and the once-a-day
    // check later compare against this value.
    QCOMPARE(Backup::readSettings().last, QDateTime(QDate(2026, 12, 13), QTime(19, 5, 30)));

    QTest::mouseClick(s.btnVerifica, Qt::LeftButton);
    QVERIFY(messages.lastText().startsWith(QStringLiteral("Copia di sicurezza integra: 2 file, creata il 13/12/2026")));

    // Work after the backup, then the restore: asked first, called off changes nothing.
    dir.write(QStringLiteral("Clienti.pro"), QByteArray(5844, 'b'));
    // The recorder answers the confirmation with No, so the restore must stop after the question
    // and leave the 'b' bytes in place.
    messages.answers = {false};
    QTest::mouseClick(s.btnRipristina, Qt::LeftButton);
    QCOMPARE(messages.lastKind(), Msg::Kind::Question);
    QVERIFY(messages.lastText().startsWith(QStringLiteral("Ripristinare la copia Lunaresca_2026-12-13_190530.zip?")));
    QCOMPARE(dir.read(QStringLiteral("Clienti.pro")), QByteArray(5844, 'b'));
    messages.answers = {true};
    Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
    QTest::mouseClick(s.btnRipristina, Qt::LeftButton);
    QCOMPARE(messages.lastKind(), Msg::Kind::Information);
    QVERIFY2(messages.lastText().startsWith(QStringLiteral("Copia del 13/12/2026 19:05 ripristinata.")),
             qPrintable(messages.lastText()));
    QCOMPARE(dir.read(QStringLiteral("Clienti.pro")), QByteArray(5844, 'a'));
    QVERIFY(QFile::exists(dir.file(QStringLiteral("Ripristini/Lunaresca_2026-12-14_080000.zip"))));
}

// The screen lives in an inner scope, so by the file check it has been closed by its button and
// destroyed, and the settings are read back from disk.
void TestCopiaSicurezza::screenKeepsItsSettings()
{
    TempProgramFolder dir;
    MessageRecorder messages;
    {
        TfrmCopiaSicurezza s(nullptr);
        s.show();
        s.txtCartella->setText(QStringLiteral("/media/chiavetta"));
        // Index 1 is the entry shown as "Al primo avvio del giorno" and written as
        // Automatica=avvio.
        s.cboAutomatica->setCurrentIndex(1);
        s.spnConserva->setValue(7);
        QTest::mouseClick(s.btnChiudi, Qt::LeftButton);
        QVERIFY(!s.isVisible());
    }
    // Exact bytes, with CRLF line ends and this key order; Ultima is empty because this folder
    // never had a backup.
    QCOMPARE(dir.read(Backup::settingsFileName()),
             QByteArray("[Copie]\r\nCartella=/media/chiavetta\r\nAutomatica=avvio\r\nConserva=7\r\nUltima=\r\n"));
    TfrmCopiaSicurezza again(nullptr);
    QCOMPARE(again.txtCartella->text(), QStringLiteral("/media/chiavetta"));
    QCOMPARE(again.cboAutomatica->currentText(), QStringLiteral("Al primo avvio del giorno"));
    QCOMPARE(again.spnConserva->value(), 7);
    // Without a folder, a backup is not attempted.
    again.txtCartella->clear();
    QTest::mouseClick(again.btnCopia, Qt::LeftButton);
    QCOMPARE(messages.lastText(), QStringLiteral("Scegliere prima la cartella delle copie di sicurezza."));
}

// The order of steps matters: each check depends on the settings and the last-backup time left by
// the steps before it.
void TestCopiaSicurezza::automaticOnceADayAndTheReminder()
{
    TempProgramFolder dir;
    QTemporaryDir target;
    MessageRecorder messages;
    QWidget parent;
    // A folder without cards: nothing to remind of.
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(7, 30)));
    Care::backupAtFirstStart(&parent);
    QCOMPARE(messages.count(), 0);
    // With cards and no backup ever: the reminder.
    dir.write(QStringLiteral("Registro.pro"), QByteArray(740, 'r'));
    // Any Registro.pro with records makes the folder count as having cards, so the never-backed-up
    // reminder appears.
    Care::backupAtFirstStart(&parent);
    QCOMPARE(messages.count(), 1);
    QVERIFY(messages.lastText().startsWith(QStringLiteral("Non è mai stata fatta una copia di sicurezza.")));

    // Set for the first start: taken, and so nothing to remind of.
    Backup::Settings s;
    s.folder = target.path();
    s.automatic = Backup::Settings::Automatic::AtFirstStart;
    QVERIFY(Backup::writeSettings(s));
    messages.clear();
    // The setting asks for a backup at the first start, so closing the program writes nothing to
    // the target.
    Care::backupAtExit(&parent);
    QCOMPARE(Backup::listIn(target.path()).size(), 0);
    Care::backupAtFirstStart(&parent);
    QCOMPARE(messages.count(), 0);
    QCOMPARE(Backup::listIn(target.path()), QStringList{QStringLiteral("Lunaresca_2026-12-13_073000.zip")});
    QCOMPARE(Backup::readSettings().last, QDateTime(QDate(2026, 12, 13), QTime(7, 30)));
    // Once a day.
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(15, 0)));
    // A second start on the same day (15:00 after 07:30) takes no further copy.
    Care::backupAtFirstStart(&parent);
    QCOMPARE(Backup::listIn(target.path()).size(), 1);
    // A folder that cannot be written: told, and the reminder comes eight days on.
    s = Backup::readSettings();
    // A file standing where a folder of the path should be.
    QFile blocker(target.filePath(QStringLiteral("occupato")));
    // An empty file named occupato stands where the path's folder would have to be created, so
    // writing to occupato/copie fails.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    s.folder = target.filePath(QStringLiteral("occupato/copie"));
    QVERIFY(Backup::writeSettings(s));
    // Eight days after 13/12 07:30, with the last backup still 13/12 because this one fails, so
    // both the failure warning and the week-old reminder show.
    Clock::setFixed(QDateTime(QDate(2026, 12, 21), QTime(9, 0)));
    Care::backupAtFirstStart(&parent);
    QCOMPARE(messages.count(), 2);
    QCOMPARE(messages.messages[0].kind, Msg::Kind::Warning);
    QVERIFY(messages.messages[0].text.startsWith(QStringLiteral("La copia di sicurezza automatica non è riuscita.")));
    QVERIFY(messages.messages[1].text.startsWith(
        QStringLiteral("L'ultima copia di sicurezza è del 13/12/2026, più di una settimana fa.")));
}

// QTEST_MAIN rather than the GUI-less variant, because the screens are real widgets and need a
// QApplication.
QTEST_MAIN(TestCopiaSicurezza)
#include "tst_copia_sicurezza.moc"
