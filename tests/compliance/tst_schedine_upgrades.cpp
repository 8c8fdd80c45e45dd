// The police file for a manager of apartments (174-character lines), a family split over two
// rooms, codes of the wrong width, the portal's day, and a head with more persons than lines.
#include "compliance/Schedine.h"
#include "records/VisitaExtra.h"
#include "structure/Struttura.h"
#include "support/TestSupport.h"
#include "tst_schedine_records.h"

#include <QTest>

using namespace TestSchedine;

// Checks arrangement, per-booking checks and date warnings directly, without a window; only the
// last case touches files, through its own temporary folder.
class TestSchedineUpgrades : public QObject {
    Q_OBJECT
private slots:
    void apartmentLines();
    void familySplitOverTwoRooms();
    void codesOfTheWrongWidth_data();
    void codesOfTheWrongWidth();
    void portalDay();
    void headWithMorePersonsThanLines();
    void selectReadsTheCompanionAndTheStructure();
};

namespace {

// The arrival day passed to every arrange and lineOf call here.
const QDate kArrival(2024, 8, 10);

// Pairs a register record with a position and an empty companion whose head field is set to head,
// which defaults to an empty string.
Schedine::Booking booking(qint64 position, const QByteArray &record, const QString &head = QString())
{
    Schedine::Booking b{position, visita(record), TVisitaExtra{}};
    b.extra.set(VisitaExtraField::PosCapo, head);
    return b;
}

// An apartment account with two named rooms and their six-character identifiers. Cards with room
// "casa blu" or the default room 5 match these rooms; room 9 matches neither.
Structure::Data apartments()
{
    Structure::Data s;
    s.tipoAccount = QStringLiteral("appartamenti");
    s.rooms = {{QStringLiteral("Casa Blu"), 4, QStringLiteral("000123")},
               {QStringLiteral("5"), 2, QStringLiteral("004567")}};
    return s;
}

} // namespace

void TestSchedineUpgrades::apartmentLines()
{
    const std::vector<Schedine::Booking> day = {
        booking(1, single(QStringLiteral("Rossi"), QStringLiteral("Mario"))),
        booking(2, single(QStringLiteral("Verdi"), QStringLiteral("Ada"), {{F::Camera, QStringLiteral("casa blu")}})),
        booking(3, single(QStringLiteral("Neri"), QStringLiteral("Ugo"), {{F::Camera, QStringLiteral("9")}})),
    };
    // Each line is the ordinary 168-character line followed by the room's 6-character identifier,
    // 174 in all.
    const auto guests = Schedine::arrange(day, kArrival, Schedine::Account::of(apartments()));
    QCOMPARE(guests.size(), size_t(3));
    QCOMPARE(guests[0].line.size(), 174);
    QCOMPARE(guests[0].line.left(168), Schedine::lineOf(guests[0].record, kArrival));
    QCOMPARE(guests[0].line.mid(168), QByteArray("004567"));
    // The room's name is matched as the card writes it, A-Z folded.
    QCOMPARE(guests[1].line.mid(168), QByteArray("000123"));
    // A room that is not in the structure gets a problem instead of an identifier.
    QCOMPARE(guests[2].problems, QStringList{QStringLiteral("manca l'identificativo dell'appartamento")});
    // A structure account keeps the 168 characters.
    const auto plain = Schedine::arrange(day, kArrival);
    QCOMPARE(plain[2].line.size(), 168);
}

void TestSchedineUpgrades::familySplitOverTwoRooms()
{
    // The head in room 12, one child with it, one in room 14 naming the head; a member of another
    // family in room 14 without a head there.
    const std::vector<Schedine::Booking> day = {
        booking(4,
                single(QStringLiteral("Rossi"), QStringLiteral("Luca"),
                       {{F::CodTipo, QStringLiteral("19")}, {F::Camera, QStringLiteral("14")}}),
                QStringLiteral("7")),
        booking(5, single(QStringLiteral("Bianchi"), QStringLiteral("Ada"),
                          {{F::CodTipo, QStringLiteral("19")}, {F::Camera, QStringLiteral("14")}})),
        booking(6, single(QStringLiteral("Rossi"), QStringLiteral("Anna"),
                          {{F::CodTipo, QStringLiteral("19")}, {F::Camera, QStringLiteral("12")}})),
        booking(7, single(QStringLiteral("Rossi"), QStringLiteral("Mario"),
                          {{F::CodTipo, QStringLiteral("17")}, {F::Camera, QStringLiteral("12")}})),
        booking(8, single(QStringLiteral("Verdi"), QStringLiteral("Ugo"), {{F::CodTipo, QStringLiteral("19")}}),
                QStringLiteral("99")),
    };
    // Card 7 is the head in room 12 and card 6 its member there. Card 4, in room 14, names head 7.
    // Card 5 is a member in room 14 with no head. Card 8 names head 99, which does not arrive.
    const auto guests = Schedine::arrange(day, kArrival);
    QStringList order;
    for (const auto &g : guests)
        order << QStringLiteral("%1%2").arg(g.position).arg(g.member ? QStringLiteral("m") : QString());
    // The head, then its members in register order (the one in room 14 included), then the
    // refused members where they stood.
    QCOMPARE(order, (QStringList{"5", "7", "4m", "6m", "8"}));
    // guests[0] is card 5, refused because no head shares its room.
    QCOMPARE(guests[0].problems, QStringList{QStringLiteral("familiare senza capofamiglia nella stessa camera")});
    QCOMPARE(guests[4].problems,
             QStringList{QStringLiteral("il capofamiglia indicato (scheda 99) non arriva in questo giorno")});
    // Card 4 is ready even in another room, because it names the head.
    QVERIFY(guests[2].ready());
}

void TestSchedineUpgrades::codesOfTheWrongWidth_data()
{
    // Each row gives a field by offset, a code of the wrong width or form, and the reason expected
    // for it.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("reason");
    QTest::newRow("municipality of birth") << F::CodComuneNasc.offset << "41205809"
                                           << "codice del comune di nascita non valido (41205809)";
    QTest::newRow("province of birth") << F::ProvNasc.offset << "R1"
                                       << "codice della provincia di nascita non valido (R1)";
    QTest::newRow("state of birth") << F::CodStatoNasc.offset << "10000010A"
                                    << "codice dello stato di nascita non valido (10000010A)";
    QTest::newRow("citizenship") << F::CodCittadinanza.offset << "10000010"
                                 << "codice della cittadinanza non valido (10000010)";
    QTest::newRow("document type") << F::CodTipoDoc.offset << "IDEN"
                                   << "codice del tipo di documento non valido (IDEN)";
    QTest::newRow("place of issue") << F::CodLuogoRil.offset << "ROMA"
                                    << "codice del luogo di rilascio non valido (ROMA)";
}

void TestSchedineUpgrades::codesOfTheWrongWidth()
{
    QFETCH(int, field);
    QFETCH(QString, code);
    QFETCH(QString, reason);
    // The int offset is mapped back to its FieldSpec; if nothing matches, coded stays
    // value-initialised.
    FieldSpec coded{};
    for (const FieldSpec f :
         {F::CodComuneNasc, F::ProvNasc, F::CodStatoNasc, F::CodCittadinanza, F::CodTipoDoc, F::CodLuogoRil})
        if (f.offset == field)
            coded = f;
    const QStringList problems =
        Schedine::ownProblems(visita(single(QStringLiteral("Rossi"), QStringLiteral("Mario"), {{coded, code}})));
    QVERIFY2(problems.contains(reason), qPrintable(problems.join(QStringLiteral(" | "))));
    // The same booking with a good code is ready.
    QVERIFY(Schedine::ownProblems(visita(single(QStringLiteral("Rossi"), QStringLiteral("Mario")))).isEmpty());
}

void TestSchedineUpgrades::portalDay()
{
    // Today and yesterday pass. Two days back gives the full warning dated 11/12/2026, and
    // tomorrow also warns.
    const QDate today(2026, 12, 13);
    QVERIFY(Schedine::dateWarning(today, today).isEmpty());
    QVERIFY(Schedine::dateWarning(today.addDays(-1), today).isEmpty());
    QCOMPARE(Schedine::dateWarning(today.addDays(-2), today),
             QStringLiteral("Attenzione: il portale Alloggiati Web accetta soltanto le schedine degli arrivi di oggi e "
                            "di ieri, e il 11/12/2026 non è né l'uno né l'altro: il file è stato preparato comunque."));
    QVERIFY(!Schedine::dateWarning(today.addDays(1), today).isEmpty());
}

void TestSchedineUpgrades::headWithMorePersonsThanLines()
{
    // The first head declares 2 adults and 2 children but has only two lines, its own and card
    // 2's. So it warns 4 persone, 2 schedine and stays ready. The second head, alone in room 8
    // with 1 adult, has no warning.
    const std::vector<Schedine::Booking> day = {
        booking(1, single(QStringLiteral("Rossi"), QStringLiteral("Mario"),
                          {{F::CodTipo, QStringLiteral("17")},
                           {F::Adulti, QStringLiteral("2")},
                           {F::Bambini, QStringLiteral("2")}})),
        booking(2, single(QStringLiteral("Rossi"), QStringLiteral("Anna"), {{F::CodTipo, QStringLiteral("19")}})),
        booking(3, single(QStringLiteral("Verdi"), QStringLiteral("Ugo"),
                          {{F::CodTipo, QStringLiteral("17")},
                           {F::Camera, QStringLiteral("8")},
                           {F::Adulti, QStringLiteral("1")}})),
    };
    const auto guests = Schedine::arrange(day, kArrival);
    QCOMPARE(guests[0].warning, QStringLiteral("4 persone, 2 schedine"));
    QVERIFY(guests[0].ready());
    QVERIFY(guests[2].warning.isEmpty());
}

void TestSchedineUpgrades::selectReadsTheCompanionAndTheStructure()
{
    TempProgramFolder dir;
    // Saves the apartment structure as Struttura.ini in the temporary folder, where select reads
    // it.
    QVERIFY(Structure::save(dir.file(QStringLiteral("Struttura.ini")), apartments()));
    const QByteArray reg =
        concat({single(QStringLiteral("Rossi"), QStringLiteral("Mario"),
                       {{F::CodTipo, QStringLiteral("17")}, {F::Camera, QStringLiteral("Casa Blu")}}),
                single(QStringLiteral("Rossi"), QStringLiteral("Luca"),
                       {{F::CodTipo, QStringLiteral("19")}, {F::Camera, QStringLiteral("5")}})});
    dir.write(QStringLiteral("Registro.pro"), reg);
    // The companion holds one fixed-size record per register record, in the same order: the first
    // has no head, the second names position 1.
    TVisitaExtra none, member;
    member.set(VisitaExtraField::PosCapo, QStringLiteral("1"));
    dir.write(QStringLiteral("Registro_Extra.pro"),
              QByteArray(none.bytes.data(), TVisitaExtra::Size) + QByteArray(member.bytes.data(), TVisitaExtra::Size));
    const Schedine::Day day = Schedine::select(kArrival);
    QCOMPARE(day.ready(), 2);
    const QByteArray file = Schedine::fileBytes(day);
    // Two 174-byte lines with one 2-byte separator; the identifiers sit at 168 and at 176 + 168.
    QCOMPARE(file.size(), 174 + 2 + 174);
    QCOMPARE(file.mid(168, 6), QByteArray("000123"));
    QCOMPARE(file.mid(176 + 168, 6), QByteArray("004567"));
    QVERIFY(day.warnings.isEmpty());
}

QTEST_GUILESS_MAIN(TestSchedineUpgrades)
#include "tst_schedine_upgrades.moc"
