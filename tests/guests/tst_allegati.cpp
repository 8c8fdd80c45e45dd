/*
 * Drives the guest card's attachment screen and guest-folder screen through their widgets, then
 * checks the copied files, the card's labels and the bytes saved in Clienti.pro. init builds a
 * fresh program folder, a scratch folder for source files, a message recorder, a shell recorder
 * and a shown TfrmClienti. The file-dialog hook records each caption and returns whatever `chosen`
 * holds at that moment, so a case sets `chosen` before it presses a Sfoglia button. onAttachScreen
 * clicks the card's file button and runs the case's steps inside the modal screen. Questions are
 * answered from msgs->answers, and whatever the desktop is asked to open lands in shell->targets.
 */
#include "base/RecordFile.h"
#include "guests/AllegaCartella.h"
#include "guests/Allegati.h"
#include "guests/Cartella.h"
#include "guests/Clienti.h"
#include "platform/FileDialog.h"
#include "records/Cliente.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <csignal>
#include <sys/resource.h>

// The guest folder and the attached files, driven from the guest card as the operator does:
// the file dialog answered by its hook, messages by the recorder, files checked byte for byte.
class TestAllegati : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void bareNames_data();
    void bareNames();
    void newCardAttachesAndSaves();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void freeingKeepsDescriptionAndFile();
    void annullaKeepsTheCard();
    void cancelledDialogChangesNothing();
    void failedCopies_data();
    void failedCopies();
    void shortWriteKeepsTheFormerFile();
    void folderFileChosenAgainIsKept();
    void doubleDotsInANameAreAttached();
    void enterMovesAlongTheFields();
    void nameTheRecordCannotHold_data();
    void nameTheRecordCannotHold();
    void storedNameOutsideTheFolderIsRefused_data();
    void storedNameOutsideTheFolderIsRefused();
    void otherMarkerAppliesNothing();
    void guestFolder();
    void guestFolderThatCannotBeMade();

private:
    // Opens the attachment screen from the card and runs `work` on it while it is shown.
    void onAttachScreen(const std::function<void(TfrmAllegaCartella *)> &work);
    // Writes `bytes` to a file called `name` in the scratch folder, which lies outside the program
    // folder, and returns its path, or an empty string if the file cannot be opened.
    QString source(const QString &name, const QByteArray &bytes);
    // Path the copy of `name` gets inside the attachments folder of the program folder.
    QString attached(const QString &name) const { return dir->file(Allegati::FolderName + u'/' + name); }
    // The attached file's bytes, in either home.
    QByteArray kept(const QString &name) const { return dir->read(Allegati::FolderName + u'/' + name); }
    // The desktop was handed the attached file `name` holding `bytes`: the folder's own file, or
    // on a server a copy of it.
    void checkOpened(const QString &name, const QByteArray &bytes);
    // Returns an empty array when the path cannot be opened, so a missing file compares unequal to
    // any non-empty content.
    QByteArray readFile(const QString &path) const;
    // Recreated by init and deleted by cleanup for every case, so no case sees another's files,
    // messages or card.
    TempProgramFolder *dir = nullptr;
    QTemporaryDir *elsewhere = nullptr;
    MessageRecorder *msgs = nullptr;
    ShellRecorder *shell = nullptr;
    TfrmClienti *card = nullptr;
    // Path the dialog hook returns; an empty value acts as a cancelled dialog (see
    // cancelledDialogChangesNothing).
    QString chosen;
    // One entry per file-dialog opening; an empty list proves that no dialog opened.
    QStringList captions;
};

namespace {
// Question expected when the chosen file's name already exists in the attachments folder; it is
// answered from msgs->answers.
const QString kOverwrite = QStringLiteral("Attenzione: nella cartella dei documenti allegati è presente un file con lo "
                                          "stesso nome.\n\r\n\rSi vuole sovrascrivere il file esistente?");
}

void TestAllegati::init()
{
    dir = new TempProgramFolder;
    elsewhere = new QTemporaryDir;
    msgs = new MessageRecorder;
    shell = new ShellRecorder;
    chosen.clear();
    captions.clear();
    // The hook replaces the real dialog for the whole case and is cleared in cleanup.
    FileDialog::setHook([this](const QString &caption) {
        captions << caption;
        return chosen;
    });
    // The card must be shown and exposed before clicks reach its buttons.
    card = new TfrmClienti;
    card->show();
    QVERIFY(QTest::qWaitForWindowExposed(card));
}

// The card goes first, while the hook and the recorders it may call still exist.
void TestAllegati::cleanup()
{
    delete card;
    FileDialog::setHook(nullptr);
    delete shell;
    delete msgs;
    delete elsewhere;
    delete dir;
}

QString TestAllegati::source(const QString &name, const QByteArray &bytes)
{
    const QString path = elsewhere->filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write(bytes);
    return path;
}

QByteArray TestAllegati::readFile(const QString &path) const
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestAllegati::checkOpened(const QString &name, const QByteArray &bytes)
{
    QCOMPARE(shell->targets.size(), 1);
    const QString target = shell->targets.first();
    // Locally the target must be exactly the quoted path of the folder's own file; on a server
    // only the checks below apply.
    if (!dir->server())
        QCOMPARE(target, u'"' + attached(name) + u'"');
    QVERIFY(target.startsWith(u'"') && target.endsWith(u'/' + name + u'"'));
    // Strips the surrounding quotes and reads whatever file the desktop was given, so on a server
    // the copy's bytes are compared.
    QCOMPARE(readFile(target.mid(1, target.size() - 2)), bytes);
}

void TestAllegati::onAttachScreen(const std::function<void(TfrmAllegaCartella *)> &work)
{
    bool seen = false;
    // The callback runs while the modal screen is shown; `seen` proves that the click really
    // opened it.
    whenModalOpens([&](QWidget *m) {
        auto *d = qobject_cast<TfrmAllegaCartella *>(m);
        QVERIFY(d);
        seen = true;
        // The "clienti" marker ties the screen to the guest card; otherMarkerAppliesNothing shows
        // that another marker applies nothing.
        QCOMPARE(d->memory(), QStringLiteral("clienti"));
        QCOMPARE(d->windowTitle(), QStringLiteral(" Allega file"));
        work(d);
        // Whatever the case left open is closed, so the test never hangs on the screen.
        if (d->isVisible())
            d->reject();
    });
    QTest::mouseClick(card->cmdFile, Qt::LeftButton);
    QVERIFY(seen);
    // No modal may be left open, or later cases would block on it.
    QVERIFY(!QApplication::activeModalWidget());
}

// isBareName accepts a name only if it can only mean a file directly inside the attachments
// folder.
void TestAllegati::bareNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bare");
    QTest::newRow("plain") << QStringLiteral("passaporto.pdf") << true;
    QTest::newRow("blanks and accents") << QStringLiteral("Carta d'identità di Niccolò.pdf") << true;
    QTest::newRow("several dots") << QStringLiteral("scan.fronte.retro.2026.jpg") << true;
    QTest::newRow("hidden file") << QStringLiteral(".ricevuta") << true;
    QTest::newRow("no extension") << QStringLiteral("contratto") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("dot") << QStringLiteral(".") << false;
    QTest::newRow("dot dot") << QStringLiteral("..") << false;
    QTest::newRow("parent") << QStringLiteral("../Clienti.pro") << false;
    QTest::newRow("parent, backslash") << QStringLiteral("..\\Clienti.pro") << false;
    QTest::newRow("inside a folder") << QStringLiteral("sub/file.pdf") << false;
    QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << false;
    QTest::newRow("drive") << QStringLiteral("C:\\Windows\\win.ini") << false;
    // A drive letter with no separator still counts as a path.
    QTest::newRow("drive relative") << QStringLiteral("C:win.ini") << false;
    // ".." leads elsewhere only as a whole component.
    QTest::newRow("double dot inside") << QStringLiteral("Fattura..pdf") << true;
    // Dots alone are bare unless they are exactly "." or "..".
    QTest::newRow("only dots") << QStringLiteral("...") << true;
    QTest::newRow("parent, then a name") << QStringLiteral("../x") << false;
    // A control character makes any name non-bare.
    QTest::newRow("control character") << QStringLiteral("a\nb.pdf") << false;
}

void TestAllegati::bareNames()
{
    QFETCH(QString, name);
    QFETCH(bool, bare);
    QCOMPARE(Allegati::isBareName(name), bare);
}

void TestAllegati::newCardAttachesAndSaves()
{
    // sizeof counts the terminating NUL, so `- 1` keeps the embedded NUL and high bytes while
    // dropping only the terminator.
    const char raw[] = "%PDF-1.4 carta \x00\xFF identit\xE0";
    const QByteArray scan(raw, sizeof raw - 1);
    // A 70000-byte file shows the copy is not cut short by a small buffer.
    const QByteArray photo(70000, '\x5A');
    const QString first = source(QStringLiteral("Carta identità Bianchi Giulia.pdf"), scan);
    const QString second = source(QStringLiteral("scan.fronte.retro.jpg"), photo);
    TestKeys::type(card->txtCognome, QStringLiteral("Bianchi"));
    TestKeys::type(card->txtNome, QStringLiteral("Giulia"));

    onAttachScreen([&](TfrmAllegaCartella *d) {
        // A new card opens the screen with every slot empty and every Apri button disabled,
        // because there is nothing to open yet.
        for (QLineEdit *e : {d->txtFile01, d->txtFile02, d->txtFile03, d->txtDesc01, d->txtDesc02, d->txtDesc03})
            QVERIFY(e->text().isEmpty());
        for (QPushButton *b : {d->btnApri01, d->btnApri02, d->btnApri03})
            QVERIFY(!b->isEnabled());
        // The name field can only be filled through Sfoglia.
        QVERIFY(d->txtFile01->isReadOnly());
        chosen = first;
        QTest::mouseClick(d->btnSfoglia01, Qt::LeftButton);
        chosen = second;
        QTest::mouseClick(d->btnSfoglia03, Qt::LeftButton);
        QCOMPARE(d->txtFile01->text(), QStringLiteral("Carta identità Bianchi Giulia.pdf"));
        QCOMPARE(d->txtFile03->text(), QStringLiteral("scan.fronte.retro.jpg"));
        QVERIFY(d->btnApri01->isEnabled());
        QVERIFY(!d->btnApri02->isEnabled());
        QVERIFY(d->btnApri03->isEnabled());
        // The leading and trailing blanks typed here are trimmed before the text reaches the card
        // (checked below).
        TestKeys::type(d->txtDesc01, QStringLiteral("  Carta d'identità, fronte e retro "));
        // Apri on a freshly chosen slot opens the copy already in the folder; checkOpened verifies
        // this after the screen closes.
        QTest::mouseClick(d->btnApri01, Qt::LeftButton);
        QTest::mouseClick(d->btnApplica, Qt::LeftButton);
        QVERIFY(!d->isVisible());
    });
    QCOMPARE(msgs->count(), 0);
    // One caption per Sfoglia press: slots 1 and 3.
    QCOMPARE(captions, QStringList(2, QStringLiteral("Selezionare il file da allegare:")));
    checkOpened(QStringLiteral("Carta identità Bianchi Giulia.pdf"), scan);
    QCOMPARE(kept(QStringLiteral("Carta identità Bianchi Giulia.pdf")), scan);
    QCOMPARE(kept(QStringLiteral("scan.fronte.retro.jpg")), photo);
    QCOMPARE(readFile(first), scan);
    // Kept from other users of the machine.
    if (!dir->server()) {
        // Masking with 0x0777 keeps the user, group and other bits; 0x0770 gives user and group
        // full access and others none.
        QCOMPARE(QFileInfo(dir->file(Allegati::FolderName)).permissions() & 0x0777, QFileDevice::Permissions(0x0770));
        // Attached files get read and write for user and group only (0x0660).
        QCOMPARE(QFileInfo(attached(QStringLiteral("scan.fronte.retro.jpg"))).permissions() & 0x0777,
                 QFileDevice::Permissions(0x0660));
    }

    QCOMPARE(card->lblFile01->text(), QStringLiteral("Carta identità Bianchi Giulia.pdf"));
    QCOMPARE(card->lblDesc01->text(), QStringLiteral("Carta d'identità, fronte e retro"));
    QCOMPARE(card->lblFile02->text(), QString());
    QCOMPARE(card->lblFile03->text(), QStringLiteral("scan.fronte.retro.jpg"));

    QTest::mouseClick(card->cmdSalva, Qt::LeftButton);
    const QByteArray r = dir->read(QStringLiteral("Clienti.pro"));
    // Saving a new card appends exactly one record.
    QCOMPARE(r.size(), TCliente::Size);
    const int f1 = ClienteField::File(1).offset, d1 = ClienteField::DescFile(1).offset;
    // Each text field is stored as a length byte followed by one byte per character: 0x21 is 33,
    // the length of "Carta identità Bianchi Giulia.pdf".
    QCOMPARE(r.mid(f1, 34), QByteArray("\x21"
                                       "Carta identit\xE0 Bianchi Giulia.pdf"));
    // 0x20 is 32, the length of the trimmed description, which shows the blanks typed earlier were
    // dropped.
    QCOMPARE(r.mid(d1, 33), QByteArray("\x20"
                                       "Carta d'identit\xE0, fronte e retro"));
    // An empty slot stores a zero length byte.
    QCOMPARE(r.mid(ClienteField::File(2).offset, 2), QByteArray(2, '\0'));
    // 0x15 is 21, the length of "scan.fronte.retro.jpg".
    QCOMPARE(r.mid(ClienteField::File(3).offset, 22), QByteArray("\x15scan.fronte.retro.jpg"));

    // The saved card hands its names back to a fresh screen.
    card->cmdNuovoClick();
    // The new card above is record 1.
    QVERIFY(card->ShowGuestAt(1));
    onAttachScreen([&](TfrmAllegaCartella *d) {
        QCOMPARE(d->txtFile01->text(), QStringLiteral("Carta identità Bianchi Giulia.pdf"));
        QCOMPARE(d->txtDesc01->text(), QStringLiteral("Carta d'identità, fronte e retro"));
        QVERIFY(d->btnApri01->isEnabled());
        QVERIFY(!d->btnApri02->isEnabled());
    });
}

void TestAllegati::overwriteQuestion_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("No keeps the folder's file") << false;
    QTest::newRow("Yes replaces it") << true;
}

void TestAllegati::overwriteQuestion()
{
    QFETCH(bool, answer);
    // A file of the same name is already in the folder, so choosing `newer` must raise the
    // overwrite question.
    QDir().mkpath(dir->file(Allegati::FolderName));
    dir->write(Allegati::FolderName + QStringLiteral("/ricevuta 12.pdf"), "di un altro cliente");
    const QString newer = source(QStringLiteral("ricevuta 12.pdf"), "nuova ricevuta");
    // A different prior name shows that the slot takes the new name whether the answer is Yes or
    // No.
    card->lblFile02->setText(QStringLiteral("vecchia.pdf"));
    msgs->answers = {answer};
    onAttachScreen([&](TfrmAllegaCartella *d) {
        chosen = newer;
        QTest::mouseClick(d->btnSfoglia02, Qt::LeftButton);
        QCOMPARE(d->txtFile02->text(), QStringLiteral("ricevuta 12.pdf"));
        QTest::mouseClick(d->btnApplica, Qt::LeftButton);
    });
    // Exactly one question, with no follow-up warning, for either answer.
    QCOMPARE(msgs->count(), 1);
    QCOMPARE(msgs->lastKind(), Msg::Kind::Question);
    QCOMPARE(msgs->lastText(), kOverwrite);
    QCOMPARE(kept(QStringLiteral("ricevuta 12.pdf")),
             answer ? QByteArray("nuova ricevuta") : QByteArray("di un altro cliente"));
    // Either way the slot names the file of that name in the folder.
    QCOMPARE(card->lblFile02->text(), QStringLiteral("ricevuta 12.pdf"));
}

void TestAllegati::freeingKeepsDescriptionAndFile()
{
    QDir().mkpath(dir->file(Allegati::FolderName));
    dir->write(Allegati::FolderName + QStringLiteral("/contratto.pdf"), "firmato");
    TestKeys::type(card->txtCognome, QStringLiteral("Rossi"));
    TestKeys::type(card->txtNome, QStringLiteral("Mario"));
    card->lblFile01->setText(QStringLiteral("contratto.pdf"));
    card->lblDesc01->setText(QStringLiteral("Contratto di soggiorno"));
    onAttachScreen([&](TfrmAllegaCartella *d) {
        QVERIFY(d->btnApri01->isEnabled());
        // The delete icon clears the name only; the description stays and the file is not removed.
        QTest::mouseClick(d->imgCancella01, Qt::LeftButton);
        QCOMPARE(d->txtFile01->text(), QString());
        QVERIFY(!d->btnApri01->isEnabled());
        QCOMPARE(d->txtDesc01->text(), QStringLiteral("Contratto di soggiorno"));
        QTest::mouseClick(d->btnApplica, Qt::LeftButton);
    });
    QCOMPARE(card->lblFile01->text(), QString());
    QCOMPARE(card->lblDesc01->text(), QStringLiteral("Contratto di soggiorno"));
    QCOMPARE(kept(QStringLiteral("contratto.pdf")), QByteArray("firmato"));
    QTest::mouseClick(card->cmdSalva, Qt::LeftButton);
    const QByteArray r = dir->read(QStringLiteral("Clienti.pro"));
    // The saved record holds a zero-length name, while the description keeps its length byte 0x16
    // (22 characters).
    QCOMPARE(r.mid(ClienteField::File(1).offset, 1), QByteArray(1, '\0'));
    QCOMPARE(r.mid(ClienteField::DescFile(1).offset, 23), QByteArray("\x16"
                                                                     "Contratto di soggiorno"));
}

// Annulla discards the screen's changes to the card's labels, but a copy made by Sfoglia is not
// undone.
void TestAllegati::annullaKeepsTheCard()
{
    card->lblFile01->setText(QStringLiteral("prima.pdf"));
    card->lblDesc01->setText(QStringLiteral("Prima descrizione"));
    const QString doc = source(QStringLiteral("seconda.pdf"), "seconda");
    onAttachScreen([&](TfrmAllegaCartella *d) {
        chosen = doc;
        QTest::mouseClick(d->btnSfoglia01, Qt::LeftButton);
        d->txtDesc01->setText(QStringLiteral("Cambiata"));
        QTest::mouseClick(d->btnAnnulla, Qt::LeftButton);
        QVERIFY(!d->isVisible());
    });
    QCOMPARE(card->lblFile01->text(), QStringLiteral("prima.pdf"));
    QCOMPARE(card->lblDesc01->text(), QStringLiteral("Prima descrizione"));
    // The copy already made stays in the folder.
    QCOMPARE(kept(QStringLiteral("seconda.pdf")), QByteArray("seconda"));
}

void TestAllegati::cancelledDialogChangesNothing()
{
    // The screen receives the card's name trimmed.
    card->lblFile03->setText(QStringLiteral("  foto.jpg "));
    onAttachScreen([&](TfrmAllegaCartella *d) {
        QCOMPARE(d->txtFile03->text(), QStringLiteral("foto.jpg"));
        chosen.clear();
        QTest::mouseClick(d->btnSfoglia03, Qt::LeftButton);
        QCOMPARE(d->txtFile03->text(), QStringLiteral("foto.jpg"));
        QTest::mouseClick(d->btnApplica, Qt::LeftButton);
    });
    QCOMPARE(msgs->count(), 0);
    // Nothing chosen means nothing copied, and the attachments folder is not even created.
    QVERIFY(!QFileInfo::exists(dir->file(Allegati::FolderName)));
    QCOMPARE(card->lblFile03->text(), QStringLiteral("foto.jpg"));
}

void TestAllegati::failedCopies_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("source vanished after the choice") << QStringLiteral("vanished");
    QTest::newRow("attachments folder cannot be made") << QStringLiteral("folder");
    QTest::newRow("a folder stands where the file goes") << QStringLiteral("target");
}

void TestAllegati::failedCopies()
{
    QFETCH(QString, failure);
    // Only the two rows that lay out the attachments folder by hand go through FOLDER_ONLY.
    if (failure != QLatin1String("vanished"))
        FOLDER_ONLY();
    QString doc = source(QStringLiteral("documento.pdf"), "contenuto");
    if (failure == QLatin1String("vanished"))
        QFile::remove(doc);
    else if (failure == QLatin1String("folder"))
        dir->write(Allegati::FolderName, "un file al posto della cartella");
    else
        QDir().mkpath(attached(QStringLiteral("documento.pdf")));
    card->lblFile01->setText(QStringLiteral("precedente.pdf"));
    onAttachScreen([&](TfrmAllegaCartella *d) {
        chosen = doc;
        QTest::mouseClick(d->btnSfoglia01, Qt::LeftButton);
        // The slot does not point at a file that was never copied.
        QCOMPARE(d->txtFile01->text(), QStringLiteral("precedente.pdf"));
        QTest::mouseClick(d->btnApplica, Qt::LeftButton);
    });
    // Each failure ends in the same warning, and the slot keeps its former name.
    QCOMPARE(msgs->lastKind(), Msg::Kind::Warning);
    QCOMPARE(msgs->lastText(),
             QStringLiteral("Attenzione: non è stato possibile copiare il file nella cartella dei documenti allegati."
                            "\n\r\n\rAccertarsi che il file scelto esista ancora e di possedere i privilegi di "
                            "scrittura nella cartella di installazione del programma."));
    QCOMPARE(card->lblFile01->text(), QStringLiteral("precedente.pdf"));
    // On a server the copy is checked through the test folder's exists; locally a directory at the
    // target must not have been replaced by a file.
    QVERIFY(dir->server() ? !dir->exists(Allegati::FolderName + QStringLiteral("/documento.pdf"))
                          : !QFileInfo(attached(QStringLiteral("documento.pdf"))).isFile());
}

void TestAllegati::shortWriteKeepsTheFormerFile()
{
    FOLDER_ONLY();
    QDir().mkpath(dir->file(Allegati::FolderName));
    dir->write(Allegati::FolderName + QStringLiteral("/grande.bin"), "la copia precedente");
    // 3 << 20 is 3 MiB, three times the 1 MiB file-size limit set below, so the copy cannot
    // complete.
    const QByteArray big(3 << 20, '\x42');
    const QString doc = source(QStringLiteral("grande.bin"), big);
    msgs->answers = {true};
    // A disk that fills up during the copy, in small.
    struct sigaction ignore = {}, before = {};
    ignore.sa_handler = SIG_IGN;
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the test
    // process.
    sigaction(SIGXFSZ, &ignore, &before);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1 << 20;
    setrlimit(RLIMIT_FSIZE, &small);
    onAttachScreen([&](TfrmAllegaCartella *d) {
        chosen = doc;
        QTest::mouseClick(d->btnSfoglia02, Qt::LeftButton);
        QCOMPARE(d->txtFile02->text(), QString());
    });
    // Restores the size limit and the previous signal handler before any file is read or compared.
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &before, nullptr);
    // Two messages: the overwrite question, answered Yes, then the warning about the failed copy.
    QCOMPARE(msgs->count(), 2);
    QCOMPARE(msgs->messages.at(0).kind, Msg::Kind::Question);
    QCOMPARE(msgs->lastKind(), Msg::Kind::Warning);
    QCOMPARE(kept(QStringLiteral("grande.bin")), QByteArray("la copia precedente"));
    // Hidden entries are listed too, so a leftover dot-file from the failed copy would show here.
    QCOMPARE(QDir(dir->file(Allegati::FolderName)).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("grande.bin")});
}

void TestAllegati::folderFileChosenAgainIsKept()
{
    FOLDER_ONLY();
    QDir().mkpath(dir->file(Allegati::FolderName));
    dir->write(Allegati::FolderName + QStringLiteral("/già qui.pdf"), "unico esemplare");
    onAttachScreen([&](TfrmAllegaCartella *d) {
        // The chosen source is the attachments folder's own file.
        chosen = attached(QStringLiteral("già qui.pdf"));
        QTest::mouseClick(d->btnSfoglia01, Qt::LeftButton);
        QCOMPARE(d->txtFile01->text(), QStringLiteral("già qui.pdf"));
        QTest::mouseClick(d->btnApplica, Qt::LeftButton);
    });
    // No question: replacing the file by itself would have emptied it.
    QCOMPARE(msgs->count(), 0);
    // The file keeps its bytes because it is left in place rather than copied over itself.
    QCOMPARE(kept(QStringLiteral("già qui.pdf")), QByteArray("unico esemplare"));
    QCOMPARE(card->lblFile01->text(), QStringLiteral("già qui.pdf"));
}

void TestAllegati::doubleDotsInANameAreAttached()
{
    const QString doc = source(QStringLiteral("Fattura..pdf"), "fattura");
    onAttachScreen([&](TfrmAllegaCartella *d) {
        chosen = doc;
        QTest::mouseClick(d->btnSfoglia02, Qt::LeftButton);
        QCOMPARE(d->txtFile02->text(), QStringLiteral("Fattura..pdf"));
        QTest::mouseClick(d->btnApri02, Qt::LeftButton);
        QTest::mouseClick(d->btnApplica, Qt::LeftButton);
    });
    QCOMPARE(msgs->count(), 0);
    QCOMPARE(kept(QStringLiteral("Fattura..pdf")), QByteArray("fattura"));
    checkOpened(QStringLiteral("Fattura..pdf"), "fattura");
    QCOMPARE(card->lblFile02->text(), QStringLiteral("Fattura..pdf"));
}

void TestAllegati::enterMovesAlongTheFields()
{
    // No button of the screen takes Enter: it goes from field to field, and no file dialog
    // opens to replace an attachment behind the operator's back.
    card->lblFile01->setText(QStringLiteral("contratto.pdf"));
    onAttachScreen([&](TfrmAllegaCartella *d) {
        QApplication::setActiveWindow(d);
        // No button is default or auto-default, so Enter never presses one.
        for (QPushButton *b : d->findChildren<QPushButton *>())
            QVERIFY2(!b->isDefault() && !b->autoDefault(), qPrintable(b->objectName()));
        const QList<QLineEdit *> chain = {d->txtFile01, d->txtDesc01, d->txtFile02,
                                          d->txtDesc02, d->txtFile03, d->txtDesc03};
        d->txtDesc01->setFocus();
        TestKeys::type(d->txtDesc01, QStringLiteral("Contratto firmato"));
        // Starting at txtDesc01 (index 1), press i moves focus to index (1 + i) % 6: press 5 wraps
        // from txtDesc03 to txtFile01 and press 6 returns to txtDesc01. Return and Enter
        // alternate.
        for (int i = 1; i <= chain.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), i % 2 ? Qt::Key_Return : Qt::Key_Enter);
            QCOMPARE(QApplication::focusWidget(), chain.at((1 + i) % chain.size()));
        }
        QVERIFY(d->isVisible());
        QCOMPARE(d->txtFile01->text(), QStringLiteral("contratto.pdf"));
        QTest::mouseClick(d->btnApplica, Qt::LeftButton);
    });
    // Enter on the name fields opened no file dialog.
    QVERIFY(captions.isEmpty());
    QCOMPARE(card->lblFile01->text(), QStringLiteral("contratto.pdf"));
    QCOMPARE(card->lblDesc01->text(), QStringLiteral("Contratto firmato"));
}

void TestAllegati::nameTheRecordCannotHold_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("letters outside the code page") << QStringLiteral("Łódź.pdf");
    // 247 letters plus ".pdf" make a 251-character name.
    QTest::newRow("longer than the record keeps") << QString(247, u'a') + QStringLiteral(".pdf");
}

void TestAllegati::nameTheRecordCannotHold()
{
    QFETCH(QString, name);
    const QString doc = source(name, "contenuto");
    // The source file must exist, so the refusal below comes from the card record and not from the
    // file system.
    QVERIFY(!doc.isEmpty());
    onAttachScreen([&](TfrmAllegaCartella *d) {
        chosen = doc;
        QTest::mouseClick(d->btnSfoglia01, Qt::LeftButton);
        QCOMPARE(d->txtFile01->text(), QString());
    });
    QCOMPARE(msgs->count(), 1);
    QCOMPARE(msgs->lastKind(), Msg::Kind::Warning);
    QVERIFY(msgs->lastText().startsWith(
        QStringLiteral("Attenzione: il nome del file scelto non può essere conservato nella scheda del cliente.")));
    // The name is refused before any copy, so the attachments folder is never created.
    QVERIFY(!QFileInfo::exists(dir->file(Allegati::FolderName)));
}

void TestAllegati::storedNameOutsideTheFolderIsRefused_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("parent folder") << QStringLiteral("../Clienti.pro");
    QTest::newRow("parent, backslash") << QStringLiteral("..\\..\\Clienti.pro");
    QTest::newRow("absolute") << QStringLiteral("/etc/passwd");
    QTest::newRow("drive") << QStringLiteral("C:\\Lunaresca\\Clienti.pro");
    QTest::newRow("bare dot dot") << QStringLiteral("..");
}

void TestAllegati::storedNameOutsideTheFolderIsRefused()
{
    QFETCH(QString, stored);
    // A card written by another program or damaged, made by hand.
    {
        RecordFile f(clientiPath(), TCliente::Size);
        f.open();
        TCliente r;
        r.set(ClienteField::Cognome, QStringLiteral("Verdi"));
        r.set(ClienteField::Nome, QStringLiteral("Anna"));
        r.set(ClienteField::File(2), stored);
        r.set(ClienteField::DescFile(2), QStringLiteral("Documento"));
        f.append(r.bytes.data());
    }
    // A snapshot of the archive, used to prove that neither Apri nor freeing the slot rewrites
    // Clienti.pro.
    const QByteArray archive = dir->read(QStringLiteral("Clienti.pro"));
    QVERIFY(card->ShowGuestAt(1));
    QCOMPARE(card->lblFile02->text(), stored);
    onAttachScreen([&](TfrmAllegaCartella *d) {
        QCOMPARE(d->txtFile02->text(), stored);
        // Apri is enabled for any stored name; the refusal happens only when the button is
        // pressed.
        QVERIFY(d->btnApri02->isEnabled());
        QTest::mouseClick(d->btnApri02, Qt::LeftButton);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->lastKind(), Msg::Kind::Warning);
        QCOMPARE(
            msgs->lastText(),
            QStringLiteral("Attenzione: il nome del file allegato non indica un file della cartella dei documenti "
                           "allegati e il file non verrà aperto.\n\r\n\rScegliere di nuovo il file con il pulsante "
                           "Sfoglia..."));
        // Freeing the slot only forgets the name.
        QTest::mouseClick(d->imgCancella02, Qt::LeftButton);
        QTest::mouseClick(d->btnApplica, Qt::LeftButton);
    });
    // The warning alone: nothing was handed to the desktop.
    QVERIFY(shell->targets.isEmpty());
    QCOMPARE(card->lblFile02->text(), QString());
    QCOMPARE(dir->read(QStringLiteral("Clienti.pro")), archive);
    QVERIFY(!QFileInfo::exists(dir->file(Allegati::FolderName)));
    // Nothing is copied under a stored name either: the copy takes bare names only.
    QCOMPARE(Allegati::copyIn(source(QStringLiteral("x.pdf"), "x"), stored), Allegati::Copy::Failed);
    QCOMPARE(dir->read(QStringLiteral("Clienti.pro")), archive);
}

void TestAllegati::otherMarkerAppliesNothing()
{
    // A screen built directly, without the card opening it, so its marker can be set to something
    // other than "clienti".
    TfrmAllegaCartella d(card);
    d.setMemory(QStringLiteral("registro"));
    // setFiles trims both names and descriptions, as files() shows.
    d.setFiles({{QStringLiteral(" a.pdf "), QString(), QString()}, {QString(), QStringLiteral(" b "), QString()}});
    QCOMPARE(d.files().names[0], QStringLiteral("a.pdf"));
    QCOMPARE(d.files().descriptions[1], QStringLiteral("b"));
    d.show();
    QTest::mouseClick(d.btnApplica, Qt::LeftButton);
    // With any other marker Applica does not close the screen, and result() stays 0.
    QVERIFY(d.isVisible());
    QCOMPARE(d.result(), 0);
}

void TestAllegati::guestFolder()
{
    // press opens the folder screen from the card, clicks the named button inside it and closes
    // whatever is still open.
    TfrmCartella *seen = nullptr;
    auto press = [&](const QString &button) {
        whenModalOpens([&, button](QWidget *m) {
            seen = qobject_cast<TfrmCartella *>(m);
            QVERIFY(seen);
            QCOMPARE(seen->windowTitle(), QStringLiteral(" Gestione cartella abbinata alla scheda corrente"));
            // The card's " 12 " position reaches the screen trimmed, and the folder is named
            // Cliente_12 after it.
            QCOMPARE(seen->position(), QStringLiteral("12"));
            // The screen names the folder it opens.
            QVERIFY(seen->lblCartella->text().endsWith(QStringLiteral(" Cliente_12")));
            QTest::mouseClick(seen->findChild<QPushButton *>(button), Qt::LeftButton);
            if (m->isVisible())
                static_cast<QDialog *>(m)->reject();
        });
        QTest::mouseClick(card->cmdCartella, Qt::LeftButton);
        QVERIFY(!QApplication::activeModalWidget());
    };
    card->lblPosizione->setText(QStringLiteral(" 12 "));
    press(QStringLiteral("btnChiudi"));
    QVERIFY(shell->targets.isEmpty());
    // Chiudi neither opens nor creates the folder.
    QVERIFY(!QFileInfo::exists(dir->file(QStringLiteral("Cliente_12"))));

    press(QStringLiteral("btnApriCartella"));
    const QString folder = dir->file(QStringLiteral("Cliente_12"));
    QCOMPARE(shell->targets, QStringList{u'"' + folder + u'"'});
    QVERIFY(QFileInfo(folder).isDir());
    // The folder is made on the first opening with user and group access only (0x0770).
    QCOMPARE(QFileInfo(folder).permissions() & 0x0777, QFileDevice::Permissions(0x0770));
    // A second opening finds the folder with what the operator put there.
    dir->write(QStringLiteral("Cliente_12/carta.jpg"), "scan");
    // A second opening does not recreate or clear the folder; it hands it to the desktop again.
    press(QStringLiteral("btnApriCartella"));
    QCOMPARE(shell->targets.size(), 2);
    QCOMPARE(dir->read(QStringLiteral("Cliente_12/carta.jpg")), QByteArray("scan"));
    QCOMPARE(msgs->count(), 0);
}

void TestAllegati::guestFolderThatCannotBeMade()
{
    // A file named like the folder keeps the folder from being made, which raises the warning and
    // leaves the screen open.
    dir->write(QStringLiteral("Cliente_3"), "un file con il nome della cartella");
    TfrmCartella d(card);
    d.setPosition(QStringLiteral("3"));
    d.show();
    QTest::mouseClick(d.btnApriCartella, Qt::LeftButton);
    QCOMPARE(msgs->lastKind(), Msg::Kind::Warning);
    QVERIFY(msgs->lastText().startsWith(
        QStringLiteral("Attenzione: non è stato possibile creare la cartella abbinata alla scheda corrente.")));
    QVERIFY(shell->targets.isEmpty());
    QVERIFY(d.isVisible());
    // Only a position names a folder.
    d.setPosition(QStringLiteral("../3"));
    QTest::mouseClick(d.btnApriCartella, Qt::LeftButton);
    // "../3" is refused with a second warning, and nothing is handed to the desktop.
    QCOMPARE(msgs->count(), 2);
    QVERIFY(shell->targets.isEmpty());
}

QTEST_MAIN(TestAllegati)
#include "tst_allegati.moc"
