/*
 * Checks FindNext::next, the step that picks the next line matching a typed key, on the state code
 * table and on small lists made by hand. Each data row gives the lines, the key remembered from an
 * earlier search, the selection before, the keys typed one after another, and the selection
 * expected after each. walks() carries the selection and the remembered key from one call into the
 * next, so each row checks a sequence of searches rather than single calls.
 */
#include "base/Text.h"
#include "codes/CodeTables.h"
#include "platform/ListScreen.h"

#include <QTest>

// The Trova walk shared by every list screen, on the state table and on small lists.
class TestFindNext : public QObject {
    Q_OBJECT
private slots:
    void walks_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("remembered"); // the key searched before, lower case
        QTest::addColumn<int>("selected");       // the entry selected before, -1 none
        QTest::addColumn<QStringList>("keys");   // typed, one Trova each
        QTest::addColumn<QList<int>>("selects"); // selection after each Trova
        // The real state table is used, so the expected numbers in the rows below are positions in
        // it.
        const QStringList states = Codes::lines(Codes::Table::Stati);
        const QString curda = QStringLiteral("curda");
        // clang-format off
        QTest::newRow("curda walks and wraps") << states << QString() << -1 << QStringList(5, curda)
                                              << QList<int>{281, 282, 283, 284, 281};
        // Two different keys in a row each search from the first line, not from the earlier
        // selection: italia comes back to 0 after albania selected 1.
        QTest::newRow("new key starts at the top") << states << QString() << -1
                                                   << QStringList{QStringLiteral("albania"), QStringLiteral("italia")}
                                                   << QList<int>{1, 0};
        QTest::newRow("remembered key walks round to the selection")
            << states << QStringLiteral("italia") << -1 << QStringList{QStringLiteral("italia")} << QList<int>{0};
        QTest::newRow("by code") << states << QString() << 5 << QStringList{QStringLiteral("100000215")} << QList<int>{9};
        // Folding makes the three spellings one key; Francia has a single match, so each repeat
        // lands on 9 again.
        QTest::newRow("case of A-Z folded") << states << QString() << -1
                                            << QStringList{QStringLiteral("Francia"), QStringLiteral("FRANCIA"),
                                                           // clang-format on
                                                           QStringLiteral("francia")}
                                            << QList<int>{9, 9, 9};
        // clang-format off
        QTest::newRow("separator matches every line")
            << states << QString() << -1 << QStringList(3, QStringLiteral(" - ")) << QList<int>{0, 1, 2};
        // A single matching line is selected again on each repeat rather than being lost.
        QTest::newRow("only match stays selected")
            << states << QString() << -1 << QStringList(3, QStringLiteral("kosovo")) << QList<int>{275, 275, 275};
        // clang-format on
        const QStringList small = {QStringLiteral("Rossi Mario"), QStringLiteral("Bianchi Anna"),
                                   QStringLiteral("rossi Luca")};
        // clang-format off
        QTest::newRow("no match keeps the selection") << small << QString() << 1 << QStringList{QStringLiteral("verdi")}
                                                      << QList<int>{1};
        QTest::newRow("no match without selection selects the first")
            << small << QString() << -1 << QStringList{QStringLiteral("verdi")} << QList<int>{0};
        // An empty key leaves selection 2 as it was rather than treating every line as a match.
        QTest::newRow("empty key matches nothing") << small << QString() << 2 << QStringList{QString()} << QList<int>{2};
        // The key keeps its trailing blank, so "anna " misses "Bianchi Anna"; with nothing
        // selected, the first line is chosen.
        QTest::newRow("trailing blank is part of the key")
            << small << QString() << -1 << QStringList{QStringLiteral("anna ")} << QList<int>{0};
        // Folding maps À to à, the typographic apostrophe to the plain one and ò to o, so each key
        // finds the other line: 1, then 0.
        QTest::newRow("accented letters and apostrophes fold")
            << QStringList{QStringLiteral("D'ANGELO'"), QStringLiteral("Città")} << QString() << -1
            << QStringList{QStringLiteral("CITTÀ"), QStringLiteral("d’angelò")} << QList<int>{1, 0};
        QTest::newRow("repeated key from a later selection wraps")
            << small << QStringLiteral("rossi") << 2 << QStringList{QStringLiteral("ROSSI")} << QList<int>{0};
        // clang-format on
    }
    void walks()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, remembered);
        QFETCH(int, selected);
        QFETCH(QStringList, keys);
        QFETCH(QList<int>, selects);
        // key starts as the remembered key and next() rewrites it in place; the check below shows
        // it becomes the folded form of what was typed.
        QString key = remembered;
        QList<int> got;
        for (const QString &typed : keys) {
            selected = FindNext::next(lines, selected, typed, key);
            got.append(selected);
            QCOMPARE(key, Text::foldSearch(typed));
        }
        QCOMPARE(got, selects);
    }

    // With no lines there is nothing to select, so -1 comes back even for a non-empty key.
    void emptyListSelectsNothing()
    {
        QString key;
        QCOMPARE(FindNext::next({}, -1, QStringLiteral("a"), key), -1);
    }
};

QTEST_GUILESS_MAIN(TestFindNext)
#include "tst_findnext.moc"
