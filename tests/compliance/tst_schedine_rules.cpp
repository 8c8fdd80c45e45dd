/*
 * Checks the report rules by calling Schedine directly rather than running the program. It covers
 * the byte layout of each 168-byte line, the reasons a card is refused, the rule that ties family
 * and group members to a ready head in the same room, and what select, fileBytes and writeFile do
 * with a left-out guest, an unreadable register or a failed write. Each register is written into
 * one TempProgramFolder shared by the class, where Schedine::select reads it. init clears the
 * register name before each test, whether a file or a folder stands there.
 */
#include "base/RecordFile.h"
#include "compliance/Schedine.h"
#include "support/TestSupport.h"
#include "tst_schedine_records.h"

#include <QDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace TestSchedine;

namespace {

const QDate kDate(2024, 8, 10);

// Positions start at 1, as card numbers do in a register, so arrange sees the cards in list order.
std::vector<std::pair<qint64, TVisita>> numbered(const QList<QByteArray> &records)
{
    std::vector<std::pair<qint64, TVisita>> out;
    for (int i = 0; i < records.size(); ++i)
        out.emplace_back(i + 1, visita(records[i]));
    return out;
}

QStringList names(const std::vector<Schedine::Guest> &guests)
{
    QStringList out;
    for (const auto &g : guests)
        out << g.name();
    return out;
}

} // namespace

class TestSchedineRules : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void fileHoldsEveryFieldAtItsOffset();
    void lineNeverBreaksOnAControlCharacter();
    void refusalReasons_data();
    void refusalReasons();
    void membersNeedAReadyHeadOfTheirKindInTheirRoom_data();
    void membersNeedAReadyHeadOfTheirKindInTheirRoom();
    void leftOutGuestsStayOutOfTheFile();
    void unreadableRegisterThrows();
    void failedWriteKeepsTheOldFile();

private:
    TempProgramFolder *m_dir = nullptr;
};

void TestSchedineRules::initTestCase() { m_dir = new TempProgramFolder; }

void TestSchedineRules::init()
{
    // Both calls are needed: unreadableRegisterThrows leaves a folder under this name, which
    // QFile::remove does not delete.
    QFile::remove(m_dir->file(QStringLiteral("Registro.pro")));
    QDir(m_dir->path()).rmdir(QStringLiteral("Registro.pro"));
}

void TestSchedineRules::fileHoldsEveryFieldAtItsOffset()
{
    m_dir->write(QStringLiteral("Registro.pro"), dayRegister());
    const Schedine::Day day = Schedine::select(kDate);
    // Members follow their head. Rossi Anna and Rossi Luca (cards 3 and 8) are pulled up behind
    // Rossi Mario, and Verdi Paolo (card 4) follows his group head Bianchi Carla (card 7).
    // Cancelled card 5 and card 6, arriving on 11/08, are absent.
    QCOMPARE(names(day.guests),
             (QStringList{"Rossi Mario", "Rossi Anna", "Rossi Luca", "Müller Jürgen", "Bianchi Carla", "Verdi Paolo"}));
    QCOMPARE(day.leftOut(), 0);
    const QByteArray file = Schedine::fileBytes(day);
    // Six 168-byte lines and five CR LF pairs: 1008 + 10 = 1018 bytes.
    QCOMPARE(file.size(), 6 * 168 + 5 * 2);
    QVERIFY(!file.endsWith('\n') && !file.endsWith('\r'));

    // Splitting on LF leaves a CR at the end of every line except the last.
    const QList<QByteArray> lines = file.split('\n');
    QCOMPARE(lines.size(), 6);
    // Each offset is the running sum of the widths before it: 0, 2, 12, 14, 64, 94, 95, 105, 114,
    // 116, 125, 134, 139, 159.
    int offsets[14], at = 0;
    for (int f = 0; f < 14; ++f) {
        offsets[f] = at;
        at += kWidths[f];
    }
    for (int i = 0; i < 6; ++i) {
        QByteArray line = lines[i];
        if (i < 5) {
            QVERIFY2(line.endsWith('\r'), qPrintable(QString::number(i)));
            line.chop(1);
        }
        QCOMPARE(line.size(), 168);
        for (int f = 0; f < 14; ++f)
            QCOMPARE(line.mid(offsets[f], kWidths[f]), QByteArray(kExpected[i].fields[f]).leftJustified(kWidths[f]));
    }
    QCOMPARE(file, expectedFile());

    // A few fields spelled out, so that the table above cannot drift with the code.
    QCOMPARE(file.left(19), QByteArray("1710/08/202403Rossi"));
    QCOMPARE(file.mid(64, 5), QByteArray("Mario"));
    // The sex code (1) at 94 is followed by the birth date at 95.
    QCOMPARE(file.mid(94, 11), QByteArray("115/03/1980"));
    // The 9-character birth municipality code starts at 105; the province follows at 114.
    QCOMPARE(file.mid(105, 11), QByteArray("412058091RM"));
    const QByteArray foreign = lines[3];
    // Müller is written with the single byte 0xfc for ü, so the surname takes 6 bytes before its
    // padding.
    QCOMPARE(foreign.mid(14, 7), QByteArray("M\xfcller "));
    // Born abroad: the municipality and province (11 bytes) are blank, and the state code follows
    // at 116.
    QCOMPARE(foreign.mid(105, 20), QByteArray(11, ' ') + "100000216");
    // The document type is at 134, the number is padded to 20 bytes, and the place of issue is at
    // 159.
    QCOMPARE(foreign.mid(134, 34), QByteArray("PASORC01X00T47           100000216"));
    // Rossi Anna is a family member, so her document fields are blank even though a number was
    // typed on her card.
    QCOMPARE(lines[1].mid(134, 34), QByteArray(34, ' '));

    QCOMPARE(Schedine::fileName(kDate), QStringLiteral("Alloggiati_20240810.txt"));
}

void TestSchedineRules::lineNeverBreaksOnAControlCharacter()
{
    // CR LF becomes two spaces and the tab becomes one. The length is kept and no line break
    // reaches the file.
    const TVisita v = visita(single(QStringLiteral("De\r\nLuca"), QStringLiteral("Ada\tMaria")));
    const QByteArray line = Schedine::lineOf(v, kDate);
    QCOMPARE(line.size(), 168);
    QCOMPARE(line.mid(14, 8), QByteArray("De  Luca"));
    QCOMPARE(line.mid(64, 9), QByteArray("Ada Maria"));
}

void TestSchedineRules::refusalReasons_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QStringList>("problems");
    const QString none;
    const QString a = QStringLiteral("A"), b = QStringLiteral("B");
    // Each row is a complete card named A B with the given changes, and the problems are expected
    // in exactly the listed order.
    auto row = [&](const char *name, std::initializer_list<QPair<FieldSpec, QString>> changes, QStringList problems) {
        QTest::newRow(name) << single(a, b, changes) << problems;
    };
    row("complete", {}, {});
    row("no type", {{F::CodTipo, none}}, {"manca il tipo di alloggiato"});
    row("unknown type", {{F::CodTipo, "21"}}, {"tipo di alloggiato sconosciuto (21)"});
    row("no sex", {{F::CodSesso, none}}, {"manca il sesso"});
    row("sex not a code", {{F::CodSesso, "M"}}, {"sesso non valido (M)"});
    row("no surname", {{F::Cognome, none}}, {"manca il cognome"});
    row("no first name", {{F::Nome, none}}, {"manca il nome"});
    row("no birth date", {{F::DataNasc, none}}, {"manca la data di nascita"});
    row("birth date not a day", {{F::DataNasc, "31/02/1980"}}, {"la data di nascita 31/02/1980 non esiste"});
    row("birth date free text", {{F::DataNasc, "1980"}}, {"la data di nascita 1980 non esiste"});
    row("born after arrival", {{F::DataNasc, "11/08/2024"}}, {"la data di nascita 11/08/2024 è successiva all'arrivo"});
    row("no days", {{F::Giorni, none}}, {"mancano i giorni di permanenza"});
    row("days 00", {{F::Giorni, "00"}}, {"giorni di permanenza non compresi tra 01 e 30 (00)"});
    row("days 31", {{F::Giorni, "31"}}, {"giorni di permanenza non compresi tra 01 e 30 (31)"});
    row("days not digits", {{F::Giorni, "3a"}}, {"giorni di permanenza non compresi tra 01 e 30 (3a)"});
    // 30 is the top of the accepted range 01 to 30, so it passes.
    row("days 30", {{F::Giorni, "30"}}, {});
    // With all three birthplace fields blank, a single combined reason is given instead of two
    // separate ones.
    row("no birthplace", {{F::CodComuneNasc, none}, {F::ProvNasc, none}, {F::CodStatoNasc, none}},
        {"mancano il comune e lo stato di nascita"});
    row("Italy without municipality", {{F::CodComuneNasc, none}}, {"manca il comune di nascita"});
    row("municipality without province", {{F::ProvNasc, none}}, {"manca la provincia di nascita"});
    row("Italian municipality, foreign state", {{F::CodStatoNasc, kGermania}},
        {"comune di nascita italiano con stato di nascita estero"});
    row("born abroad", {{F::CodComuneNasc, none}, {F::ProvNasc, none}, {F::CodStatoNasc, kGermania}}, {});
    row("no citizenship", {{F::CodCittadinanza, none}}, {"manca la cittadinanza"});
    // single() makes a type-16 card, which needs a full document.
    row("16 no document type", {{F::CodTipoDoc, none}}, {"manca il tipo di documento"});
    row("17 no document number", {{F::CodTipo, "17"}, {F::NumDoc, none}}, {"manca il numero del documento"});
    row("18 no place of issue", {{F::CodTipo, "18"}, {F::CodLuogoRil, none}},
        {"manca il luogo di rilascio del documento"});
    row("19 needs no document", {{F::CodTipo, "19"}, {F::CodTipoDoc, none}, {F::NumDoc, none}, {F::CodLuogoRil, none}},
        {});
    row("20 needs no document", {{F::CodTipo, "20"}, {F::CodTipoDoc, none}, {F::NumDoc, none}, {F::CodLuogoRil, none}},
        {});
    // Every failing check is reported, not just the first.
    row("several at once", {{F::CodSesso, none}, {F::CodCittadinanza, none}, {F::NumDoc, none}},
        {"manca il sesso", "manca la cittadinanza", "manca il numero del documento"});
}

void TestSchedineRules::refusalReasons()
{
    QFETCH(QByteArray, record);
    QFETCH(QStringList, problems);
    // ownProblems looks only at the card itself; the rules about a head in the same room are
    // applied by arrange.
    QCOMPARE(Schedine::ownProblems(visita(record)), problems);
}

void TestSchedineRules::membersNeedAReadyHeadOfTheirKindInTheirRoom_data()
{
    QTest::addColumn<QList<QByteArray>>("records");
    QTest::addColumn<QStringList>("memberProblems");
    const QString none;
    // A member card has no document type or number, which types 19 and 20 allow.
    auto member = [&](const QString &type, const QString &room) {
        return single(QStringLiteral("M"), QStringLiteral("M"),
                      {{F::CodTipo, type}, {F::Camera, room}, {F::CodTipoDoc, none}, {F::NumDoc, none}});
    };
    // An empty sex code leaves the head not ready.
    auto head = [&](const QString &type, const QString &room, const QString &sex = QStringLiteral("1")) {
        return single(QStringLiteral("H"), QStringLiteral("H"),
                      {{F::CodTipo, type}, {F::Camera, room}, {F::CodSesso, sex}});
    };
    QTest::newRow("family member with head") << QList<QByteArray>{head("17", "3"), member("19", "3")} << QStringList{};
    QTest::newRow("family member alone") << QList<QByteArray>{member("19", "3")}
                                         << QStringList{"familiare senza capofamiglia nella stessa camera"};
    QTest::newRow("head in another room") << QList<QByteArray>{head("17", "4"), member("19", "3")}
                                          << QStringList{"familiare senza capofamiglia nella stessa camera"};
    // The head must be of the member's kind: a type-20 group member is not covered by a type-17
    // family head.
    QTest::newRow("group member under a family head")
        << QList<QByteArray>{head("17", "3"), member("20", "3")}
        << QStringList{"membro del gruppo senza capogruppo nella stessa camera"};
    QTest::newRow("family head not ready")
        << QList<QByteArray>{head("17", "3", none), member("19", "3")} << QStringList{"il capofamiglia non è pronto"};
    // The member comes before its head in the list and still finds it, so the check does not
    // depend on card order.
    QTest::newRow("group head not ready, member after it")
        << QList<QByteArray>{member("20", "3"), head("18", "3", none)} << QStringList{"il capogruppo non è pronto"};
}

void TestSchedineRules::membersNeedAReadyHeadOfTheirKindInTheirRoom()
{
    QFETCH(QList<QByteArray>, records);
    QFETCH(QStringList, memberProblems);
    // arrange keeps every guest, ready or not, so the sizes match.
    const auto guests = Schedine::arrange(numbered(records), kDate);
    QCOMPARE(int(guests.size()), int(records.size()));
    // Only the member's problems are compared, not the head's.
    for (const auto &g : guests)
        if (g.name() == QStringLiteral("M M"))
            QCOMPARE(g.problems, memberProblems);
}

void TestSchedineRules::leftOutGuestsStayOutOfTheFile()
{
    const QString none;
    m_dir->write(QStringLiteral("Registro.pro"),
                 concat({single(QStringLiteral("Bianchi"), QStringLiteral("Ada"), {{F::CodSesso, none}}),
                         single(QStringLiteral("Rossi"), QStringLiteral("Mario"))}));
    const Schedine::Day day = Schedine::select(kDate);
    QCOMPARE(day.ready(), 1);
    QCOMPARE(day.leftOut(), 1);
    const Schedine::Guest &out = day.guests.front();
    // The verdict is the first problem with a capital letter.
    QCOMPARE(out.verdict(), QStringLiteral("Manca il sesso"));
    // The left-out line gives the name, room, card number and problems. Bianchi Ada is card 1
    // because she comes first in the register.
    QCOMPARE(Schedine::leftOutLine(out), QStringLiteral("Bianchi Ada, camera 5 (scheda 1): manca il sesso"));
    const QByteArray file = Schedine::fileBytes(day);
    // Only Rossi Mario's line is written: 168 bytes with no line ending.
    QCOMPARE(file.size(), 168);
    QCOMPARE(file.mid(14, 5), QByteArray("Rossi"));
}

void TestSchedineRules::unreadableRegisterThrows()
{
    FOLDER_ONLY();
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Registro.pro")));
    // A folder under the register name cannot be read, so select throws ArchiveError rather than
    // returning an empty day.
    QVERIFY_THROWS_EXCEPTION(ArchiveError, Schedine::select(kDate));
}

void TestSchedineRules::failedWriteKeepsTheOldFile()
{
    const QString path = m_dir->file(QStringLiteral("Alloggiati_20240810.txt"));
    m_dir->write(QStringLiteral("Alloggiati_20240810.txt"), "old");

    // A full disk in small: the write goes to the buffer and fails only when it reaches the file.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    QString why;
    const bool written = Schedine::writeFile(path, QByteArray(1000, 'x'), &why);
    // The limit is restored before any check, so a failing QVERIFY cannot leave it on for later
    // tests.
    setrlimit(RLIMIT_FSIZE, &old);
    QVERIFY(!written);
    QVERIFY(!why.isEmpty());
    // The failed write left the earlier content in place.
    QCOMPARE(m_dir->read(QStringLiteral("Alloggiati_20240810.txt")), QByteArray("old"));

    // A folder where the file should be.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Alloggiati_20240811.txt")));
    QVERIFY(!Schedine::writeFile(m_dir->file(QStringLiteral("Alloggiati_20240811.txt")), "x"));

    QVERIFY(Schedine::writeFile(path, "new"));
    QCOMPARE(m_dir->read(QStringLiteral("Alloggiati_20240810.txt")), QByteArray("new"));
    // Guests' names and documents: owner and group only.
    const QFileDevice::Permissions mine = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    // The User flags are masked out. What remains must be exactly read and write for owner and
    // group: no execute and nothing for others.
    QCOMPARE(QFile::permissions(path) & ~mine,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup);
}

QTEST_GUILESS_MAIN(TestSchedineRules)
#include "tst_schedine_rules.moc"
