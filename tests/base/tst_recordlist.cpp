/*
 * Checks the record lists against plain reference rules on records drawn from fixed-seed random
 * generators. Each list source's field-by-field comparison through a LineBuilder must agree with
 * comparing trimmed built lines. sortLines must equal a stable sort by Text::foldAZ, and search
 * filters must count hits like folded substring matching. findLast must answer the same with and
 * without compose. Folder tests check that gather lists a read-only archive, and treats a missing
 * one in an unwritable folder as empty and complete. An archive path that is a directory makes
 * gather incomplete and findLast throw ArchiveError.
 */
#include "base/RecordList.h"

#include "Unprivileged.h"
#include "base/RecordFile.h"
#include "base/Text.h"
#include "base/TextField.h"
#include "bookings/BookingSearch.h"
#include "bookings/DailyLists.h"
#include "guests/GuestSearch.h"
#include "records/Cliente.h"
#include "records/Visita.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTest>

#include <algorithm>
#include <random>

namespace {

// A fixed day, so the daily-list sources are built against the same date on every run.
const QDate kToday(2026, 12, 9);

// Records of random bytes from a small alphabet of blanks, control characters, letters of
// both cases, accented letters and "€", with length bytes that may exceed the capacity.
QByteArray randomRecord(std::mt19937 &rng, int size)
{
    // On average one byte in four is a raw value from 0 to 47; the rest come from this table, so
    // blanks, NULs and high bytes land in every field.
    static const char alphabet[] = {' ', '\t', 'a', 'b', 'A', 'B', '\xE8', '\x80', '0', '/', '\0', 'Z'};
    // The record is as long as the source's recordSize, so every field it reads lies inside it.
    QByteArray r(size, '\0');
    for (int i = 0; i < size; ++i)
        r[i] = (rng() % 4 == 0) ? char(rng() % 48) : alphabet[rng() % sizeof alphabet];
    return r;
}

// All six sources used by the list screens: three daily lists on kToday, the booking and guest
// searches with no filter, and the flagged guests.
QList<RecordList::Source> everyList()
{
    // Default filters, so the two search sources are built without any condition.
    RecordList::SearchFilters none;
    return {DailyLists::source(DailyLists::Kind::ArrivalsToday, kToday),
            DailyLists::source(DailyLists::Kind::DeparturesToday, kToday),
            DailyLists::source(DailyLists::Kind::FutureArrivals, kToday),
            BookingSearch::source(none),
            GuestSearch::searchSource(none),
            GuestSearch::flaggedSource()};
}

// Feeds rec through the source's compose into a builder primed with target, and returns the
// builder's verdict instead of comparing s.line(rec) with target.
bool matches(const RecordList::Source &s, const char *rec, const QString &target)
{
    RecordList::LineBuilder b(rec, target);
    s.compose(b);
    return b.matches();
}

} // namespace

class TestRecordList : public QObject {
    Q_OBJECT
private slots:
    void comparingFieldsAgreesWithTheBuiltLine();
    void sortIsTheFoldedStableOrder();
    void filtersAgreeWithTheFoldedSubstring();
    void findAgainComparesFieldsLikeLines();
    void readOnlyArchiveIsListed();
    void unreadableArchiveIsIncomplete();
};

// For each source, the field-by-field match must give the same answer as comparing the trimmed
// built line with the trimmed target.
void TestRecordList::comparingFieldsAgreesWithTheBuiltLine()
{
    // A fixed seed, so a failing record shows up again on the next run.
    std::mt19937 rng(13);
    int compared = 0;
    for (const RecordList::Source &s : everyList()) {
        // matches calls compose, so every listed source must provide one.
        QVERIFY(s.compose);
        for (int n = 0; n < 400; ++n) {
            const QByteArray rec = randomRecord(rng, s.recordSize);
            // The reference line that the field-by-field comparison is checked against.
            const QString line = s.line(rec.constData());
            // The line itself, with blanks round it, and lines that differ from it anywhere.
            QStringList targets = {line,        QStringLiteral(" \t") + line + QStringLiteral("  "),
                                   line + u'x', line.left(line.size() / 2),
                                   QString(),   QStringLiteral("   ")};
            // The edits below pick a position with rng() % line.size(), which needs at least one
            // character.
            if (!line.isEmpty()) {
                QString flipped = line;
                const qsizetype at = qsizetype(rng() % line.size());
                // Writes 'q', or 'r' where the character already was 'q', so the flipped line
                // always differs at that position.
                flipped[at] = flipped[at] == u'q' ? u'r' : u'q';
                // Adds targets one character short at the end, with one trailing blank, and one
                // short at the start; only the trailing blank should still match.
                targets << flipped << line.chopped(1) << line + QStringLiteral(" ") << line.mid(1);
                QString blanked = line;
                // A character turned into a blank may still match, for instance when it already
                // was a blank, so the expectation below is computed rather than assumed.
                blanked[at] = u' ';
                targets << blanked;
            }
            for (const QString &t : targets) {
                // For example, line "ab" with target " \tab  " trims to the same text and must
                // match, while "abx" must not.
                const bool expected = Text::trimmed(line) == Text::trimmed(t);
                if (matches(s, rec.constData(), t) != expected)
                    QFAIL(qPrintable(QStringLiteral("line [%1] target [%2]").arg(line, t)));
                ++compared;
            }
        }
    }
    // Six sources, 400 records each and at least six targets per record give at least 14400
    // comparisons, so this only fails if the loops were skipped.
    QVERIFY(compared > 10000);
}

// sortLines must give the same order as a stable sort on the folded line.
void TestRecordList::sortIsTheFoldedStableOrder()
{
    std::mt19937 rng(5);
    // '[' and '_' lie between 'Z' and 'a' in ASCII, so together with both cases of letters they
    // show whether the order is taken before or after folding.
    const QList<QChar> alphabet = {u'a', u'A', u'b', u'B', u'z', u'Z', u' ', u'\0', u'[', u'_', u'è', u'€', u'1'};
    QStringList lines;
    for (int i = 0; i < 5000; ++i) {
        QString l;
        // Lengths 0 to 13 over a 13-character alphabet, so empty lines and repeated lines both
        // occur among the 5000.
        const int n = int(rng() % 14);
        for (int k = 0; k < n; ++k)
            l += alphabet[int(rng() % alphabet.size())];
        lines << l;
    }
    // The order by the folded line, equal lines in archive order.
    QList<QPair<QString, int>> reference;
    // Each line is paired with its position, so the reference keeps archive order among lines that
    // fold alike.
    for (int i = 0; i < lines.size(); ++i)
        reference.append({lines[i], i});
    // stable_sort leaves elements with equal folded keys in their input order, which is the order
    // sortLines must reproduce.
    std::stable_sort(reference.begin(), reference.end(),
                     [](const auto &a, const auto &b) { return Text::foldAZ(a.first) < Text::foldAZ(b.first); });
    QStringList sorted = lines;
    RecordList::sortLines(sorted);
    QCOMPARE(sorted.size(), lines.size());
    // Compares the unfolded strings, so lines that fold alike but differ, such as "a" and "A",
    // must also come out in archive order.
    for (int i = 0; i < sorted.size(); ++i)
        QCOMPARE(sorted[i], reference[i].first);
}

// Filter counting and selection must agree with folded substring matching on every booking-search
// field.
void TestRecordList::filtersAgreeWithTheFoldedSubstring()
{
    std::mt19937 rng(8);
    // The empty string lets a key consist of a single piece; the accented letters and "€" test
    // folding beyond ASCII.
    const QStringList pieces = {QStringLiteral("a"),  QStringLiteral("B"), QStringLiteral("ab"),
                                QStringLiteral(" "),  QStringLiteral("è"), QStringLiteral("€"),
                                QStringLiteral("Z0"), QStringLiteral("ĉ"), QString()};
    int listed = 0;
    for (int n = 0; n < 3000; ++n) {
        const QByteArray rec = randomRecord(rng, TVisita::Size);
        RecordList::SearchFilters filters;
        int required = 0, hits = 0;
        for (const auto &f : BookingSearch::filters()) {
            // Two fields in three get no key; otherwise the key is one piece followed by "a", "B"
            // or "ab", for example "€ab" or "Z0B".
            const QString key = (rng() % 3) ? QString() : pieces[int(rng() % pieces.size())] + pieces[int(rng() % 3)];
            filters.add(f.field, key);
            // required counts the fields whose key is not blank.
            required += !Text::isBlank(key);
            // The field as it is, or without its apostrophes (a name typed without one).
            const QString field = Text::foldAZ(TextField::read(rec.constData(), f.field));
            QString bare;
            // bare is the folded field with every character that folds to an apostrophe removed.
            for (QChar c : field)
                if (Text::foldForSearch(c.unicode()) != u'\'')
                    bare += c;
            // A field counts a hit when its folded key occurs in the folded field or in bare; an
            // empty key never counts.
            hits += !key.isEmpty() && (field.contains(Text::foldAZ(key)) || bare.contains(Text::foldAZ(key)));
        }
        QCOMPARE(filters.hits(rec.constData()), hits);
        // A record is selected when no key was given, or when every field with a key hit.
        QCOMPARE(filters.selects(rec.constData()), required == 0 || hits >= required);
        listed += filters.selects(rec.constData());
    }
    // Over 3000 random records some must be selected, so the selected path is also exercised.
    QVERIFY(listed > 20);
}

// findLast must give the same answer with field-by-field comparison as without compose.
void TestRecordList::findAgainComparesFieldsLikeLines()
{
    TempProgramFolder dir;
    std::mt19937 rng(21);
    // Few distinct values, so that lines repeat and the last twin must be found.
    auto small = [&](int size) {
        QByteArray r(size, '\0');
        for (FieldSpec f : {VisitaField::Cognome, VisitaField::Nome, VisitaField::DataEnt, VisitaField::Disdetta})
            if (f.end() <= size)
                TextField::write(r.data(), f, QString(QChar(u'a' + int(rng() % 3))));
        // Disdetta is set to "No" after the loop, whatever letter it got.
        TextField::write(r.data(), VisitaField::Disdetta, QStringLiteral("No"));
        return r;
    };
    // Sixty records over 27 combinations of the other three fields, so most lines occur more than
    // once.
    QByteArray all;
    for (int i = 0; i < 60; ++i)
        all += small(TVisita::Size);
    dir.write(QStringLiteral("Registro.pro"), all);
    // Only the booking search reads this archive here.
    for (RecordList::Source s : {BookingSearch::source(RecordList::SearchFilters())}) {
        const QStringList lines = RecordList::gather(s).lines;
        QVERIFY(!lines.isEmpty());
        RecordList::Source byLine = s;
        // The copy without compose is the reference that the field-by-field search is compared
        // with.
        byLine.compose = nullptr;
        // "nessuno" matches no line, so both must also agree when the line is absent.
        for (const QString &l : lines + QStringList{QStringLiteral("nessuno")})
            QCOMPARE(RecordList::findLast(s, l), RecordList::findLast(byLine, l));
    }
}

// Lists work on an archive the user cannot write, and on one that is missing in a folder where no
// file can be created.
void TestRecordList::readOnlyArchiveIsListed()
{
    FOLDER_ONLY();
    TempProgramFolder dir;
    // 0755 lets the unprivileged user read the folder but not create files in it.
    QVERIFY(Unprivileged::chmod(dir.path(), 0755));
    QByteArray r(TVisita::Size, '\0');
    TextField::write(r.data(), VisitaField::Cognome, QStringLiteral("Sola"));
    TextField::write(r.data(), VisitaField::Disdetta, QStringLiteral("No"));
    // Two identical records, so both give the same line.
    dir.write(QStringLiteral("Registro.pro"), r + r);
    // The archive is made read-only for everyone.
    QVERIFY(Unprivileged::chmod(dir.file(QStringLiteral("Registro.pro")), 0444));
    const RecordList::Source s = BookingSearch::source(RecordList::SearchFilters());
    // The check runs as the unprivileged user, and its result comes back as the lambda's return
    // value.
    QVERIFY(Unprivileged::run([&] {
        const RecordList::Gathered g = RecordList::gather(s);
        // findLast returning 2 for a line shared by cards 1 and 2 shows that it finds the last
        // twin.
        return g.complete && g.lines.size() == 2 && g.lines[0].startsWith(QLatin1String("Sola"))
               && RecordList::findLast(s, g.lines[0]) == 2;
    }));
    // A missing archive in a folder that takes no new file is an empty, complete list.
    QVERIFY(QFile::remove(dir.file(QStringLiteral("Registro.pro"))));
    // 0555 takes write access to the folder away from everyone.
    QVERIFY(Unprivileged::chmod(dir.path(), 0555));
    QVERIFY(Unprivileged::run([&] {
        const RecordList::Gathered g = RecordList::gather(s);
        return g.complete && g.lines.isEmpty();
    }));
    // Gives the owner write access to the folder again.
    QVERIFY(Unprivileged::chmod(dir.path(), 0700));
}

// A directory sits where the archive file should be.
void TestRecordList::unreadableArchiveIsIncomplete()
{
    FOLDER_ONLY();
    TempProgramFolder dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Clienti.pro")));
    // gather marks the list incomplete instead of presenting it as empty.
    QVERIFY(!RecordList::gather(GuestSearch::flaggedSource()).complete);
    // findLast throws instead of answering not found.
    QVERIFY_THROWS_EXCEPTION(ArchiveError, RecordList::findLast(GuestSearch::flaggedSource(), QStringLiteral("x")));
}

QTEST_GUILESS_MAIN(TestRecordList)
#include "tst_recordlist.moc"
