// The structure's data in Struttura.ini: the file's exact bytes, lenient reading of files other
// tools wrote, keys kept, checks, and failures that leave the old file whole.
#include "../base/Unprivileged.h"
#include "base/IniDocument.h"
#include "structure/Struttura.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/wait.h>

// The slots that touch the disk each build their own TempProgramFolder and work on the
// Struttura.ini inside it; problems and roomsAndClosures work on sample() in memory only.
class TestStruttura : public QObject {
    Q_OBJECT
private slots:
    void savedFileBytes();
    void savedAgainKeepsCommentsAndLines();
    void otherToolsFilesAreRead();
    void problems_data();
    void problems();
    void missingUnreadableAndFailedWrite();
    void roomsAndClosures();
};

namespace {

// The data the tests start from has two rooms of 2 and 4 beds, 6 in all, with empty identifiers,
// and one closure from 2 November to 20 December 2026. Its Comune holds a non-ASCII letter, so the
// byte tests see how that letter is encoded.
Structure::Data sample()
{
    Structure::Data d;
    d.denominazione = QStringLiteral("Albergo Bellavista di Rossi & C. s.n.c.");
    d.indirizzo = QStringLiteral("Via Emilia 12");
    d.cap = QStringLiteral("47121");
    d.codComune = QStringLiteral("405040012");
    d.comune = QStringLiteral("FORLÌ");
    d.provincia = QStringLiteral("FC");
    d.partitaIva = QStringLiteral("01234567897");
    d.codiceFiscale = QStringLiteral("01234567897");
    d.regimeFiscale = QStringLiteral("RF01");
    d.tipo = QStringLiteral("albergo");
    d.classificazione = QStringLiteral("3 stelle");
    d.tipoAccount = QStringLiteral("struttura");
    d.rooms = {{QStringLiteral("101"), 2, QString()}, {QStringLiteral("Suite Aurora"), 4, QString()}};
    d.closures = {{QDate(2026, 11, 2), QDate(2026, 12, 20)}};
    return d;
}

} // namespace

void TestStruttura::savedFileBytes()
{
    TempProgramFolder dir;
    const QString path = dir.file(QStringLiteral("Struttura.ini"));
    QVERIFY(Structure::save(path, sample()));
    // The expected file has CRLF line ends and UTF-8 text. The [Struttura] keys come in the order
    // shown, with an empty CodiceIstat still written. Each room follows as
    // "n=name;beds;identifier", numbered from 1 in list order, so an empty identifier still leaves
    // its trailing ";". Each closure is written as two dd/MM/yyyy dates joined by ";".
    const QByteArray expected = "[Struttura]\r\n"
                                "Denominazione=Albergo Bellavista di Rossi & C. s.n.c.\r\n"
                                "Indirizzo=Via Emilia 12\r\n"
                                "CAP=47121\r\n"
                                "CodComune=405040012\r\n"
                                "Comune=FORL\xC3\x8C\r\n"
                                "Provincia=FC\r\n"
                                "PartitaIva=01234567897\r\n"
                                "CodiceFiscale=01234567897\r\n"
                                "RegimeFiscale=RF01\r\n"
                                "Tipo=albergo\r\n"
                                "Classificazione=3 stelle\r\n"
                                "TipoAccount=struttura\r\n"
                                "CodiceIstat=\r\n"
                                "[Camere]\r\n"
                                "1=101;2;\r\n"
                                "2=Suite Aurora;4;\r\n"
                                "[Chiusure]\r\n"
                                "1=02/11/2026;20/12/2026\r\n";
    QCOMPARE(dir.read(QStringLiteral("Struttura.ini")), expected);
    // The folder's file is shared with the desk's group; a server has its own rights.
    if (!dir.server())
        QCOMPARE(Unprivileged::modeOf(path), mode_t(0660));
    // Loading must give back data equal to sample() field by field, so nothing written is lost on
    // the way back.
    QCOMPARE(Structure::load(path), std::optional<Structure::Data>(sample()));
    // Read and written again, the file stays byte for byte the same.
    QCOMPARE(IniDocument::parse(expected).toBytes(), expected);
    QVERIFY(Structure::save(path, *Structure::load(path)));
    QCOMPARE(dir.read(QStringLiteral("Struttura.ini")), expected);
}

// Saved again with one room changed: the comment before the file's first section and those
// among the rooms, and every line not changed, keep their bytes; a Windows-1252 file stays so.
void TestStruttura::savedAgainKeepsCommentsAndLines()
{
    TempProgramFolder dir;
    const QString path = dir.file(QStringLiteral("Struttura.ini"));
    QVERIFY(Structure::save(path, sample()));
    QByteArray before = dir.read(QStringLiteral("Struttura.ini"));
    // Turns the Comune value into its single-byte Windows-1252 form; the load below must still
    // read it as FORLÌ.
    before.replace("Comune=FORL\xC3\x8C", "Comune=FORL\xCC");
    // Adds a blank line before [Camere] and a comment right after its header, both of which the
    // save must carry over.
    before.replace("[Camere]\r\n", "\r\n[Camere]\r\n; piano terra\r\n");
    before.replace("2=Suite Aurora", "; primo piano\r\n2=Suite Aurora");
    // A comment and a key ahead of the first section, outside any section Structure reads.
    before.prepend("; scritto a mano\r\nVersione=2\r\n");
    dir.write(QStringLiteral("Struttura.ini"), before);
    Structure::Data d = *Structure::load(path);
    QCOMPARE(d.comune, QStringLiteral("FORLÌ"));
    // The one change: the second room goes from 4 to 5 beds, so only that line may differ after
    // the save.
    d.rooms[1].beds = 5;
    QVERIFY(Structure::save(path, d));
    // The expected file is the hand-edited one with that single value changed; the Comune line,
    // whose decoded value is the same, keeps its Windows-1252 byte.
    QByteArray after = before;
    after.replace("2=Suite Aurora;4;", "2=Suite Aurora;5;");
    QCOMPARE(dir.read(QStringLiteral("Struttura.ini")), after);
}

void TestStruttura::otherToolsFilesAreRead()
{
    TempProgramFolder dir;
    // LF ends, a comment, blanks round names and values, Windows-1252 letters, rooms numbered out
    // of order, a key of another tool's, and a section of its own.
    dir.write(QStringLiteral("Struttura.ini"), "; scritto a mano\n"
                                               "[struttura]\n"
                                               "  Denominazione =  Pensione Citt\xE0  \n"
                                               "Comune=FORL\xCC\n"
                                               "TipoAccount=appartamenti\n"
                                               "Gestionale=AltroProgramma 2.1\n"
                                               "\n"
                                               "[Camere]\n"
                                               "2=B;3;654321;Pernottamento; camera doppia\n"
                                               "1=A;2;123456\n"
                                               "[Tariffe]\n"
                                               "Alta=90\n");
    const QString path = dir.file(QStringLiteral("Struttura.ini"));
    // load must accept the lowercase section name [struttura], trim blanks round names and values,
    // and decode the Windows-1252 letters.
    const auto d = Structure::load(path);
    QVERIFY(d);
    QCOMPARE(d->denominazione, QStringLiteral("Pensione Città"));
    QCOMPARE(d->comune, QStringLiteral("FORLÌ"));
    // apartments() follows TipoAccount=appartamenti, a value sample() does not use.
    QVERIFY(d->apartments());
    // Rooms come back ordered by their number, not by their place in the file: 1=A is first though
    // written second.
    QCOMPARE(d->rooms.size(), 2);
    // A room line reads as name;beds;identifier;item, and with no fourth field the item is empty.
    QCOMPARE(d->rooms[0], (Structure::Room{QStringLiteral("A"), 2, QStringLiteral("123456"), QString()}));
    QCOMPARE(d->rooms[1].apartment, QStringLiteral("654321"));
    // The usual item is the rest of the line, its own ";" included.
    QCOMPARE(d->rooms[1].item, QStringLiteral("Pernottamento; camera doppia"));
    // Saved again: the other tool's key and section are still there.
    QVERIFY(Structure::save(path, *d));
    // Read back with IniDocument directly, so the checks see the file as written, not as Structure
    // interprets it.
    const IniDocument again = IniDocument::parse(dir.read(QStringLiteral("Struttura.ini")));
    // After the save, the other tool's key is found under Struttura.
    QCOMPARE(again.value(u"Struttura", u"Gestionale"), QStringLiteral("AltroProgramma 2.1"));
    QCOMPARE(again.value(u"Tariffe", u"Alta"), QStringLiteral("90"));
    // Both room lines carry the same fields as before the save, the second still with the ";"
    // inside its item.
    QCOMPARE(again.value(u"Camere", u"1"), QStringLiteral("A;2;123456"));
    QCOMPARE(again.value(u"Camere", u"2"), QStringLiteral("B;3;654321;Pernottamento; camera doppia"));
    QCOMPARE(again.value(u"Camere", u"1"), QStringLiteral("A;2;123456"));
}

void TestStruttura::problems_data()
{
    // change names one edit that problems() applies to sample(); problem is the single message
    // expected, or empty for none.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("problem");
    QTest::newRow("all well") << QString() << QString();
    // Five digits, "40012", where nine are required.
    QTest::newRow("short municipality code") << "codice"
                                             << "Il codice del comune deve essere di nove cifre.";
    // Duplicate names are found ignoring case: "suite aurora" clashes with "Suite Aurora", and the
    // message quotes the name as it was added.
    QTest::newRow("room twice") << "doppia"
                                << "La camera \"suite aurora\" compare due volte nell'elenco.";
    // With an apartment account each room needs a six-digit identifier; room 2 gets "000001", so
    // only room "101" is reported.
    QTest::newRow("apartment without identifier")
        << "appartamenti"
        << "L'identificativo dell'appartamento \"101\" deve essere di sei cifre.";
    // The end date comes before the start; the message gives both dates as dd/MM/yyyy.
    QTest::newRow("closure backwards")
        << "chiusura"
        << "Il periodo di chiusura dal 20/12/2026 al 02/11/2026 finisce prima di cominciare.";
}

void TestStruttura::problems()
{
    QFETCH(QString, change);
    QFETCH(QString, problem);
    Structure::Data d = sample();
    if (change == QLatin1String("codice"))
        d.codComune = QStringLiteral("40012");
    else if (change == QLatin1String("doppia"))
        d.rooms.append({QStringLiteral("suite aurora"), 2, QString(), QString()});
    else if (change == QLatin1String("appartamenti")) {
        d.tipoAccount = QStringLiteral("appartamenti");
        d.rooms[1].apartment = QStringLiteral("000001");
    } else if (change == QLatin1String("chiusura"))
        d.closures = {{QDate(2026, 12, 20), QDate(2026, 11, 2)}};
    // The results are compared as a list, so an extra message, or the right one twice, fails the
    // row just as a missing one does.
    const QStringList found = Structure::problems(d);
    QCOMPARE(found, problem.isEmpty() ? QStringList() : QStringList{problem});
}

void TestStruttura::missingUnreadableAndFailedWrite()
{
    FOLDER_ONLY();
    TempProgramFolder dir;
    const QString path = dir.file(QStringLiteral("Struttura.ini"));
    // A missing file is not an error: load gives an empty Data, unlike the unreadable case below,
    // which gives no value at all.
    QCOMPARE(Structure::load(path), std::optional<Structure::Data>(Structure::Data{}));
    QVERIFY(Structure::save(path, sample()));
    const QByteArray before = dir.read(QStringLiteral("Struttura.ini"));
    // A full disk: the write fails and the old file stays whole.
    Structure::Data bigger = sample();
    // A 100000-character name makes the file far larger than the 4096-byte limit set in the child.
    bigger.denominazione = QString(100000, u'x');
    // The child does the save and reports through its exit code: 0 only if the limit was set and
    // save returned false.
    const pid_t pid = ::fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
        // In a child, so the limit stays there.
        struct rlimit lim {
            4096, 4096
        };
        ::_exit(::setrlimit(RLIMIT_FSIZE, &lim) == 0 && !Structure::save(path, bigger) ? 0 : 1);
    }
    int status = 0;
    // The parent waits for that very child and requires a normal exit with code 0 before checking
    // the file.
    QVERIFY(::waitpid(pid, &status, 0) == pid);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The file must still hold the bytes of the earlier save, not a truncated mix.
    QCOMPARE(dir.read(QStringLiteral("Struttura.ini")), before);
    // A folder in the file's place can be neither read nor written.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Struttura.ini")));
    // Here load gives no value, which callers can tell apart from the empty Data of a missing
    // file.
    QVERIFY(!Structure::load(path));
    QVERIFY(!Structure::save(path, sample()));
}

void TestStruttura::roomsAndClosures()
{
    const Structure::Data d = sample();
    // room() matches names ignoring case and surrounding blanks, and gives something false when no
    // room matches.
    QVERIFY(d.room(u" suite AURORA "));
    QCOMPARE(d.room(u"101")->beds, 2);
    QVERIFY(!d.room(u"102"));
    // beds() is the sum over the rooms: 2 + 4 = 6.
    QCOMPARE(d.beds(), 6);
    // The closure counts both its ends as closed: 1 November and 21 December are open, while 2
    // November and 20 December are not.
    QVERIFY(d.openOn(QDate(2026, 11, 1)));
    QVERIFY(!d.openOn(QDate(2026, 11, 2)));
    QVERIFY(!d.openOn(QDate(2026, 12, 20)));
    QVERIFY(d.openOn(QDate(2026, 12, 21)));
}

QTEST_GUILESS_MAIN(TestStruttura)
#include "tst_struttura.moc"
