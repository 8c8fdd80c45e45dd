/*
 * Checks how guest cards become lines of the guest search and flagged-guest lists, and which cards
 * each list takes in. Each test writes its own Clienti.pro in a temporary program folder. It then
 * reads the lines back through RecordList with a GuestSearch source, which is either filtered by
 * one screen control or limited to flagged cards. The tests cover the exact line layout,
 * case-insensitive filtering, the exact "Sì" flag, a torn archive tail, and the 1-based position
 * findLast returns when identical lines repeat.
 */
#include "guests/GuestSearch.h"
#include "records/Cliente.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTest>

namespace F = ClienteField;

namespace {

// Phone, notes and issues are fixed, so only name, tax code and flag vary between cards. The flag
// defaults to "No".
TCliente card(const QString &surname, const QString &name, const QString &taxCode,
              const QString &flag = QStringLiteral("No"))
{
    TCliente c;
    c.set(F::Cognome, surname);
    c.set(F::Nome, name);
    c.set(F::CodFisc, taxCode);
    c.set(F::Cellulare, QStringLiteral("347 000111"));
    c.set(F::Note, QStringLiteral("cliente abituale"));
    c.set(F::Questioni, QStringLiteral("saldo camera 12"));
    c.set(F::Segnala, flag);
    return c;
}

// Records are concatenated at fixed size, so their order here is their 1-based position in the
// archive.
void writeArchive(const TempProgramFolder &dir, const QList<TCliente> &cards)
{
    QByteArray all;
    for (const auto &c : cards)
        all += QByteArray(c.bytes.data(), TCliente::Size);
    dir.write(QStringLiteral("Clienti.pro"), all);
}

// One entry is built per GuestSearch filter, in its order, and only the filter whose control
// matches gets the key. An empty control leaves every filter empty, which the tests expect to list
// every card.
RecordList::SearchFilters filters(const QString &control, const QString &key)
{
    RecordList::SearchFilters f;
    for (const auto &filter : GuestSearch::filters())
        f.add(filter.field, QLatin1String(filter.control) == control ? key : QString());
    return f;
}

// Keeps the first 30 characters of each line, where the padded name column starts, and trims the
// padding.
QStringList names(const QStringList &lines)
{
    QStringList out;
    for (const QString &l : lines)
        out << l.left(30).trimmed();
    return out;
}

} // namespace

class TestGuestSearchRules : public QObject {
    Q_OBJECT
private slots:
    void lineFormats();
    void searchAndFlagged();
    void flaggedIsExactlySi();
    void findLastIsTheLaterCardOfTheList();
};

void TestGuestSearchRules::lineFormats()
{
    // Both lines share the name, phone and tax-code columns. The search line ends with the notes,
    // the flagged line with the issues.
    const TCliente c = card(QStringLiteral("Esposito"), QStringLiteral("Gennaro"), QStringLiteral("SPSGNR80A01F839X"));
    QCOMPARE(GuestSearch::searchLine(c.bytes.data()),
             QStringLiteral("Esposito Gennaro                Cel. 347 000111            C.F. SPSGNR80A01F839X  Note: "
                            "cliente abituale"));
    QCOMPARE(
        GuestSearch::flaggedLine(c.bytes.data()),
        QStringLiteral("Esposito Gennaro                Cel. 347 000111            C.F. SPSGNR80A01F839X  Questioni: "
                       "saldo camera 12"));
}

void TestGuestSearchRules::searchAndFlagged()
{
    TempProgramFolder dir;
    // Rossini's tax code is stored in lower case. The expected order puts Rossini before Russo,
    // although Russo is card 1, so the gathered lines do not follow archive order.
    writeArchive(dir, {card(QStringLiteral("Russo"), QStringLiteral("Anna"), QStringLiteral("RSSNNA70A41H501U"),
                            QStringLiteral("Sì")),
                       card(QStringLiteral("Bianchi"), QStringLiteral("Ugo"), QStringLiteral("BNCGUO60B01F205Z")),
                       card(QStringLiteral("Rossini"), QStringLiteral("Gioacchino"), QStringLiteral("rssgcc92m29g479k"),
                            QStringLiteral("Sì"))});
    // The tax code filter "rss" finds RSS in any case.
    QCOMPARE(names(RecordList::gather(
                       GuestSearch::searchSource(filters(QStringLiteral("txtCodFisc"), QStringLiteral("rss"))))
                       .lines),
             (QStringList{"Rossini Gioacchino", "Russo Anna"}));
    const auto all = RecordList::gather(GuestSearch::searchSource(filters(QString(), QString())));
    QCOMPARE(all.lines.size(), 3);
    // The key "ABITUALE " with a trailing space is expected to match no card, even though every
    // note contains "abituale".
    QCOMPARE(names(RecordList::gather(
                       GuestSearch::searchSource(filters(QStringLiteral("txtNote"), QStringLiteral("ABITUALE "))))
                       .lines),
             QStringList{});
    // Only the two cards flagged "Sì" appear, in the same order as the filtered search.
    QCOMPARE(names(RecordList::gather(GuestSearch::flaggedSource()).lines),
             (QStringList{"Rossini Gioacchino", "Russo Anna"}));
}

void TestGuestSearchRules::flaggedIsExactlySi()
{
    TempProgramFolder dir;
    TCliente odd = card(QStringLiteral("Strano"), QStringLiteral("A"), QString());
    // A length byte past the capacity reads "Sì" from the two bytes the field holds.
    odd.bytes[F::Segnala.offset] = char(9);
    odd.bytes[F::Segnala.offset + 1] = 'S';
    odd.bytes[F::Segnala.offset + 2] = char(0xEC);
    // A lower-case "sì", an empty flag and "No" must all be left out of the flagged list.
    writeArchive(dir, {card(QStringLiteral("Minuscolo"), QStringLiteral("B"), QString(), QStringLiteral("sì")),
                       card(QStringLiteral("Vuoto"), QStringLiteral("C"), QString(), QString()), odd,
                       card(QStringLiteral("Senza"), QStringLiteral("D"), QString(), QStringLiteral("No"))});
    // The partial record appended after the full cards must not stop those cards from being read.
    QFile f(dir.file(QStringLiteral("Clienti.pro")));
    QVERIFY(f.open(QIODevice::Append));
    f.write(QByteArray(100, 'x')); // torn tail
    f.close();
    // Only the card whose flag field holds the overlong length is listed.
    QCOMPARE(names(RecordList::gather(GuestSearch::flaggedSource()).lines), QStringList{"Strano A"});
}

void TestGuestSearchRules::findLastIsTheLaterCardOfTheList()
{
    TempProgramFolder dir;
    const TCliente a =
        card(QStringLiteral("Russo"), QStringLiteral("Anna"), QStringLiteral("RSSNNA70A41H501U"), QStringLiteral("Sì"));
    // The copy differs from the original only in its flag, so it produces the same line.
    TCliente unflagged = a;
    unflagged.setSegnala(false);
    writeArchive(dir, {a, a, unflagged});
    const QString line = GuestSearch::flaggedLine(a.bytes.data());
    // The unflagged copy gives the same line but is not in the list.
    QCOMPARE(RecordList::findLast(GuestSearch::flaggedSource(), line), 2);
    // The search list includes the unflagged copy, so the last card with the same line is card 3.
    QCOMPARE(RecordList::findLast(GuestSearch::searchSource(filters(QString(), QString())),
                                  GuestSearch::searchLine(a.bytes.data())),
             3);
}

QTEST_GUILESS_MAIN(TestGuestSearchRules)
#include "tst_search_rules.moc"
