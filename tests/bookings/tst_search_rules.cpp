/*
 * Checks how the booking search picks and lists records from Registro.pro: the layout of a result
 * line, how typed filters combine, how keys match stored text across case, accents and
 * apostrophes, how findLast counts positions, and the summary's count sentence. filters() turns
 * pairs of control name and key into a SearchFilters with an entry for every filter BookingSearch
 * offers, empty where nothing is typed. found() feeds that to BookingSearch::source and
 * RecordList::gather and keeps each line's leading name. The six stays written once by
 * initTestCase are what every filterCases row searches.
 */
#include "bookings/BookingSearch.h"
#include "support/TestSupport.h"
#include "tst_lists_records.h"

#include <QTest>

using namespace TestBookings;

using Typed = QList<QPair<QString, QString>>;

namespace {

// Builds a stay with a fixed departure, day count and room, so stays differ only in names, arrival
// and the cancelled flag, which defaults to No.
QByteArray stay(const QString &surname, const QString &name, const QString &arrival,
                const QString &flag = QStringLiteral("No"))
{
    // clang-format off
    return booking({{F::Cognome, surname},
                    {F::Nome, name},
                    {F::DataEnt, arrival},
                    {F::DataUsc, QStringLiteral("31/12/2024")},
                    {F::Giorni, QStringLiteral("03")},
                    {F::Camera, QStringLiteral("7")},
                    // clang-format on
                    {F::Disdetta, flag}});
}

// Filters by control name; the rest stay empty.
RecordList::SearchFilters filters(const QList<QPair<QString, QString>> &typed)
{
    RecordList::SearchFilters f;
    // Every offered filter is added in BookingSearch's order, including untyped ones with an empty
    // key; if a control is typed twice, the last pair wins.
    for (const auto &filter : BookingSearch::filters()) {
        QString key;
        for (const auto &t : typed)
            if (t.first == QLatin1String(filter.control))
                key = t.second;
        f.add(filter.field, key);
    }
    return f;
}

QStringList found(const QList<QPair<QString, QString>> &typed)
{
    QStringList names;
    // A result line starts with surname and name within its first 30 characters, as resultLine
    // shows, so trimming them gives names like De Rossi Lia.
    for (const QString &l : RecordList::gather(BookingSearch::source(filters(typed))).lines)
        names << l.left(30).trimmed();
    return names;
}

} // namespace

class TestSearchRules : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void resultLine();
    void filterCases_data();
    void filterCases();
    void filterCount();
    void keysOutsideTheCodePageNeverHit();
    void accentsAndApostrophesFold_data();
    void accentsAndApostrophesFold();
    void findLastUsesTheFilters();
    void countText();

private:
    // Program folder holding the register that initTestCase writes once for the whole run.
    TempProgramFolder m_dir;
};

void TestSearchRules::initTestCase()
{
    // De Rossi is the only cancelled stay and Verdi the only one arriving in 2023. Bianchi's name
    // holds a blank, which the blank-filter rows rely on.
    m_dir.write(QStringLiteral("Registro.pro"),
                // clang-format off
                concat({stay(QStringLiteral("Rossi"), QStringLiteral("Mario"), QStringLiteral("10/08/2024")),
                        stay(QStringLiteral("Rossetti"), QStringLiteral("Ada"), QStringLiteral("02/07/2024")),
                        stay(QStringLiteral("De Rossi"), QStringLiteral("Lia"), QStringLiteral("20/08/2024"), QStringLiteral("Sì")),
                        stay(QStringLiteral("ROSSI"), QStringLiteral("Pia"), QStringLiteral("01/09/2024")),
                        stay(QStringLiteral("Bianchi"), QStringLiteral("Zovev Luisa"), QStringLiteral("05/08/2024")),
                        // clang-format on
                        stay(QStringLiteral("Verdi"), QStringLiteral("Ugo"), QStringLiteral("15/08/2023"))}));
}

void TestSearchRules::resultLine()
{
    const QByteArray r =
        stay(QStringLiteral("De Rossi"), QStringLiteral("Lia"), QStringLiteral("20/08/2024"), QStringLiteral("Sì"));
    // Columns are padded with blanks to fixed widths, and the cancelled flag is shown as stored.
    QCOMPARE(
        BookingSearch::line(r.constData()),
        QStringLiteral("De Rossi Lia                    Cel.                  Camera: 7                     Arrivo: "
                       "20/08/2024  Partenza: 31/12/2024  Giorni: 03  Disdetta: Sì"));
}

void TestSearchRules::filterCases_data()
{
    // Expected names come back sorted alphabetically without regard to case, not in the order the
    // stays were written; cancelled stays are listed too.
    QTest::addColumn<Typed>("typed");
    QTest::addColumn<QStringList>("names");
    // clang-format off
    QTest::newRow("all empty: everything") << Typed{}
                                           << QStringList{"Bianchi Zovev Luisa", "De Rossi Lia", "Rossetti Ada",
                                                          // clang-format on
                                                          "Rossi Mario", "ROSSI Pia", "Verdi Ugo"};
    // clang-format off
    QTest::newRow("ross in any case, cancelled too")
        << Typed{{"txtCognome", "RoSs"}} << QStringList{"De Rossi Lia", "Rossetti Ada", "Rossi Mario", "ROSSI Pia"};
    // Both keys must hit, so ROSSI Pia, arriving in September, is dropped.
    QTest::newRow("surname and part of a date")
        << Typed{{"txtCognome", "rossi"}, {"txtDataEnt", "/08/2024"}} << QStringList{"De Rossi Lia", "Rossi Mario"};
    // Keys match inside the stored text without its padding, so a blank after rossi finds nothing
    // where the surname ends.
    QTest::newRow("trailing blank misses the word at the end")
        << Typed{{"txtCognome", "rossi "}} << QStringList{};
    // A leading blank matches only where a word comes before, as in De Rossi.
    QTest::newRow("leading blank hits inside") << Typed{{"txtCognome", " rossi"}} << QStringList{"De Rossi Lia"};
    // clang-format on
    // The blank filter counts for nothing but hits Zovev Luisa: one hit reaches N = 1.
    // clang-format off
    QTest::newRow("blank-only filter") << Typed{{"txtCognome", "rossi"}, {"txtNome", " "}}
                                       << QStringList{"Bianchi Zovev Luisa", "De Rossi Lia", "Rossi Mario", "ROSSI Pia"};
    // Keys made only of blanks or tabs count for nothing, so with no other key every stay is
    // listed.
    QTest::newRow("only blank filters: everything")
        << Typed{{"txtNome", "   "}, {"txtCamera", "\t"}}
        << QStringList{"Bianchi Zovev Luisa", "De Rossi Lia", "Rossetti Ada", "Rossi Mario", "ROSSI Pia", "Verdi Ugo"};
    QTest::newRow("no match") << Typed{{"txtCognome", "Neri"}} << QStringList{};
    // All three keys must hit; Verdi Ugo has no a in the name and is the only stay left out.
    QTest::newRow("two filters, one field each")
        << Typed{{"txtNome", "a"}, {"txtDataUsc", "12/2024"}, {"txtCamera", "7"}}
        << QStringList{"Bianchi Zovev Luisa", "De Rossi Lia", "Rossetti Ada", "Rossi Mario", "ROSSI Pia"};
    // clang-format on
}

void TestSearchRules::filterCases()
{
    QFETCH(Typed, typed);
    QFETCH(QStringList, names);
    QCOMPARE(found(typed), names);
}

void TestSearchRules::filterCount()
{
    const QByteArray r = stay(QStringLiteral("Bianchi"), QStringLiteral("Zovev Luisa"), QStringLiteral("05/08/2024"));
    const auto f = filters({{"txtCognome", "rossi"}, {"txtNome", " "}, {"txtCamera", ""}});
    // Only the non-blank key counts toward required(); the blank and the empty key add nothing,
    // yet the blank still hits the name Zovev Luisa.
    QCOMPARE(f.required(), 1);
    QCOMPARE(f.hits(r.constData()), 1);
    // A record is selected when its hits reach required(): 1 of 1 here, but only 2 of 3 below,
    // because room 7 misses the key 8.
    QVERIFY(f.selects(r.constData()));
    const auto g = filters({{"txtCognome", "bian"}, {"txtNome", "zov"}, {"txtCamera", "8"}});
    QCOMPARE(g.required(), 3);
    QCOMPARE(g.hits(r.constData()), 2);
    QVERIFY(!g.selects(r.constData()));
}

void TestSearchRules::keysOutsideTheCodePageNeverHit()
{
    // Stored with its Latin letter, "Lukasz": the stored text is found, the key with "Ł" is not.
    const QByteArray r = booking({{F::Cognome, QStringLiteral("Łukasz")}});
    // The stored surname is Lukasz, so luk hits; neither ? nor Ł stands in for the converted
    // letter.
    QCOMPARE(filters({{"txtCognome", "luk"}}).hits(r.constData()), 1);
    QCOMPARE(filters({{"txtCognome", "?uk"}}).hits(r.constData()), 0);
    QCOMPARE(filters({{"txtCognome", "Łuk"}}).hits(r.constData()), 0);
}

void TestSearchRules::accentsAndApostrophesFold_data()
{
    // Each row stores one surname and searches it with one key; hits is 1 on a match and 0
    // otherwise.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("hits");
    // clang-format off
    QTest::newRow("apostrophe and accent") << "D'Angelò" << "d'angelo" << 1;
    // ’ and ` count as the apostrophe, and accented letters of either case fold to their plain
    // letter on both sides.
    QTest::newRow("the other way round") << "D'ANGELO" << "d’Angelò" << 1;
    QTest::newRow("capital accented letter") << "Bellè" << "BELLÈ" << 1;
    QTest::newRow("plain key, accented field") << "Città di Castello" << "citta di" << 1;
    QTest::newRow("grave and acute alike") << "Perché" << "perchè" << 1;
    QTest::newRow("backtick for the apostrophe") << "Dell'Orto" << "dell`orto" << 1;
    QTest::newRow("letters stay letters") << "Bellè" << "bella" << 0;
    // For a key typed without an apostrophe, the apostrophe is dropped from the stored text, but
    // it is never read as a blank.
    QTest::newRow("the apostrophe is no blank") << "D'Angelo" << "d angelo" << 0;
    QTest::newRow("typed without the apostrophe") << "D'Agostino" << "dagostino" << 1;
    QTest::newRow("typed without, stored with its look-alike") << "Dell’Orto" << "dellorto" << 1;
    QTest::newRow("typed without, part of the name") << "D'Agostino" << "gostino" << 1;
    // Dropping works one way only: a key with an apostrophe needs one in the stored text.
    QTest::newRow("typed with, stored without") << "Dangelo" << "d'angelo" << 0;
    // clang-format on
}

void TestSearchRules::accentsAndApostrophesFold()
{
    QFETCH(QString, stored);
    QFETCH(QString, key);
    QFETCH(int, hits);
    const QByteArray r = booking({{F::Cognome, stored}});
    // A single filter built directly, without the control names that filters() goes through.
    RecordList::SearchFilters f;
    f.add(F::Cognome, key);
    QCOMPARE(f.hits(r.constData()), hits);
}

void TestSearchRules::findLastUsesTheFilters()
{
    TempProgramFolder dir;
    const QByteArray a = stay(QStringLiteral("Rossi"), QStringLiteral("Mario"), QStringLiteral("10/08/2024"));
    // The three records differ only in NumDoc, which the result line does not show, so all three
    // give the same line.
    QByteArray b = a, c = a;
    TextField::write(b.data(), F::NumDoc, QStringLiteral("AA1"));
    TextField::write(c.data(), F::NumDoc, QStringLiteral("ZZ9"));
    dir.write(QStringLiteral("Registro.pro"), concat({a, b, c}));
    const auto all = BookingSearch::source(filters({}));
    const QString line = RecordList::gather(all).lines.first();
    // findLast gives the register position of the last selected record whose line matches: 3 with
    // no filters, and 2 when only b, with AA1, passes.
    QCOMPARE(RecordList::findLast(all, line), 3);
    const auto byDoc = BookingSearch::source(filters({{"txtNumDoc", "aa"}}));
    QCOMPARE(RecordList::gather(byDoc).lines, QStringList{line});
    QCOMPARE(RecordList::findLast(byDoc, line), 2);
}

void TestSearchRules::countText()
{
    // The count is written as plain digits with no thousands separator, as 100000 shows.
    QCOMPARE(RecordList::countText(0), QStringLiteral("Il presente riepilogo contiene 0 schede."));
    QCOMPARE(RecordList::countText(100000), QStringLiteral("Il presente riepilogo contiene 100000 schede."));
}

QTEST_GUILESS_MAIN(TestSearchRules)
#include "tst_search_rules.moc"
