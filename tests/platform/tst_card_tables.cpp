/*
 * Checks the table-driven card forms against their widgets and record layouts. walkTable compares
 * every binding of a screen's Card::Form with the screen's named controls and with the record's
 * text-field layout. It then round-trips a record filled to capacity, and an empty card, through
 * the form. Trial supplies one control of each kind, so single rows can be built alone to see
 * which ones Card::build refuses with Card::TableError, and when a missing neighbour or pick
 * target is caught. The guest and booking screens are walked in full, and the last case checks
 * that a loaded booking's bytes follow the file only on save.
 */
#include "base/FlagText.h"
#include "bookings/Registro.h"
#include "guests/Clienti.h"
#include "platform/CardForm.h"
#include "platform/ScreenKit.h"
#include "records/Cliente.h"
#include "records/ClienteExtra.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <set>

namespace {

// A text that fills `capacity` bytes: letters, digits and an accented letter (one byte each).
QString fullText(int capacity, int seed)
{
    // Forty-one characters, so a run repeats only after 41 characters: seed 3 with capacity 4
    // gives "DEFG", and seed 40 with capacity 2 gives the last digit "9" and then wraps to "A".
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZàèìòù0123456789");
    QString t;
    for (int i = 0; i < capacity; ++i)
        t += alphabet[(seed + i) % alphabet.size()];
    return t;
}

// Every row of a card's table (and every bound field) against the widgets and the record layout.
template <class Screen, class Record, class Extra, class Layout>
void walkTable(Screen &card, const Layout &recordFields)
{
    // The form's bindings are the table under test: each pairs a widget with a field (offset,
    // capacity) and says whether the field lives in the companion Extra record.
    const Card::Form *form = card.form();
    // Offsets are kept per record because the main and companion records both start at 0, so the
    // same offset in both is allowed while a repeat within one record is not.
    std::set<int> offsets, companionOffsets;
    size_t companions = 0;
    for (const auto &b : form->bindings()) {
        const QString name = b.widget->objectName();
        QVERIFY2(!name.isEmpty(), "a bound control without a name");
        QCOMPARE(card.template findChild<QWidget *>(name), b.widget);
        QCOMPARE(card.control(name), b.widget);
        companions += b.companion;
        // insert(...).second is false when the offset was already taken, so two bindings starting
        // at the same byte of one record fail here with the control's name.
        QVERIFY2((b.companion ? companionOffsets : offsets).insert(b.field.offset).second, qPrintable(name));
        // The field's end must not pass the size of the record it writes to; a field ending
        // exactly at Size is still in range.
        QVERIFY2(b.field.end() <= (b.companion ? Extra::Size : Record::Size), qPrintable(name));
        // Text controls must cap input at the field capacity so typing cannot overrun the field; a
        // drop-down is checked through its line edit.
        if (auto *e = qobject_cast<QLineEdit *>(b.widget))
            QCOMPARE(e->maxLength(), b.field.capacity);
        else if (auto *c = qobject_cast<QComboBox *>(b.widget))
            QCOMPARE(c->lineEdit()->maxLength(), b.field.capacity);
        else
            QVERIFY2(qobject_cast<QLabel *>(b.widget) || qobject_cast<QCheckBox *>(b.widget), qPrintable(name));
    }
    // The table binds every text field of the record to the control the record layout names, plus the flag.
    for (const auto &f : recordFields) {
        // Each layout entry names its control; control() must find it, and the binding found for
        // that widget must carry the same offset and capacity.
        QWidget *w = card.control(f.control);
        QVERIFY2(w, qPrintable(f.control));
        const auto it = std::find_if(form->bindings().cbegin(), form->bindings().cend(),
                                     [&](const auto &b) { return b.widget == w; });
        QVERIFY2(it != form->bindings().cend(), qPrintable(f.control));
        QCOMPARE(it->field.offset, f.field.offset);
        QCOMPARE(it->field.capacity, f.field.capacity);
    }
    // The count ties the table to the layout: one binding per text field, one for the flag, plus
    // each companion binding, so an extra or missing row fails.
    QCOMPARE(form->bindings().size(), recordFields.size() + 1 + companions);

    // Store then load a record and its companion record filled to capacity: the same bytes come back.
    Record full;
    Extra fullExtra;
    // Each text field gets its own seed, so two bindings swapped or overlapping would show up as
    // different bytes after the round trip.
    int seed = 0;
    for (const auto &b : form->bindings()) {
        // The check box field is given the flag's true text, which it must read and write back
        // unchanged.
        if (qobject_cast<QCheckBox *>(b.widget))
            full.set(b.field, FlagText::of(true));
        else if (b.companion)
            fullExtra.set(b.field, fullText(b.field.capacity, seed++));
        else
            full.set(b.field, fullText(b.field.capacity, seed++));
    }
    // fromRecord and toRecord cover only the main record, so the companion bytes are checked
    // separately through load and store.
    card.fromRecord(full);
    const Record back = card.toRecord();
    QCOMPARE(QByteArray(back.bytes.data(), Record::Size), QByteArray(full.bytes.data(), Record::Size));
    card.form()->load(full.bytes.data(), fullExtra.bytes.data());
    Extra backExtra;
    // store gets nullptr for the main record, so only the companion record is written here.
    card.form()->store(nullptr, backExtra.bytes.data());
    QCOMPARE(QByteArray(backExtra.bytes.data(), Extra::Size), QByteArray(fullExtra.bytes.data(), Extra::Size));
    // And the empty card stores the empty record but for the flag's "No".
    card.form()->clear();
    Record empty;
    for (const auto &b : form->bindings())
        if (qobject_cast<QCheckBox *>(b.widget))
            empty.set(b.field, FlagText::of(false));
    const Record cleared = card.toRecord();
    QCOMPARE(QByteArray(cleared.bytes.data(), Record::Size), QByteArray(empty.bytes.data(), Record::Size));
}

// A card of one control of each kind, for rows the form must refuse.
struct Trial : QWidget {
    QLineEdit *txtEdit = nullptr;
    QComboBox *txtCombo = nullptr;
    QLabel *txtCode = nullptr;
    QCheckBox *chkFlag = nullptr;
    // The only button made before each build, so rows that name it as a neighbour find a control.
    QToolButton *impCode = nullptr;
    // Stays null in every test, to stand for a control no row makes.
    QToolButton *impNeverMade = nullptr;
};

// Two entries for the rows that take a list of items.
const char *const kItems[] = {"Uno", "Due"};

} // namespace

class TestCardTables : public QObject {
    Q_OBJECT
private slots:
    void rowsThatDoNotFitTheirControlAreRefused()
    {
        using T = Trial;
        using Card::Place;
        // Offset 0, capacity 10: every case binds this same field, so boundTo(f) finds the one
        // accepted control.
        const FieldSpec f{0, 10};
        struct Case {
            const char *what;
            Card::Row<T> row;
            // True means build must throw Card::TableError; false means it must make exactly one
            // binding.
            bool refused;
        };
        // clang-format off
        const Case cases[] = {
            {"edit, list only", {&T::txtEdit, "txtEdit", f, "A:", Card::ListOnly, "", Place{0, 0}}, true},
            {"edit, unmarked", {&T::txtEdit, "txtEdit", f, "A:", Card::Unmarked, "", Place{0, 0}}, true},
            {"drop-down, digits", {&T::txtCombo, "txtCombo", f, "B:", Card::Digits, "", Place{0, 0}}, true},
            {"drop-down, date", {&T::txtCombo, "txtCombo", f, "B:", 0, "", Place{0, 0}, {}, {}, {"arrivo", "data"}}, true},
            {"drop-down, two digits", {&T::txtCombo, "txtCombo", f, "B:", Card::TwoDigits, "", Place{0, 0}}, true},
            {"hidden code, upper", {&T::txtCode, "txtCode", f, "", Card::Upper}, true},
            {"check box, trimmed", {&T::chkFlag, "chkFlag", f, "Segnala", Card::TrimOnKey}, true},
            {"hidden code, placed", {&T::txtCode, "txtCode", f, "", 0, "", Place{0, 0}}, true},
            {"check box, a button after it", {&T::chkFlag, "chkFlag", f, "Segnala", 0, "", {}, {&T::impCode}}, true},
            {"a picker for no date", {&T::txtEdit, "txtEdit", f, "A:", 0, "", Place{0, 0}, {}, {}, {nullptr, "data"}}, true},
            {"edit with items", {&T::txtEdit, "txtEdit", f, "A:", 0, "", Place{0, 0}, {}, kItems}, true},
            {"edit, digits in two", {&T::txtEdit, "txtEdit", f, "A:", Card::Digits | Card::TwoDigits, "", Place{0, 0}}, false},
            {"date with its picker", {&T::txtEdit, "txtEdit", f, "A:", 0, "", Place{0, 0}, {&T::impCode}, {}, {"arrivo", "data"}}, false},
            {"date without a picker", {&T::txtEdit, "txtEdit", f, "A:", 0, "", Place{0, 0}, {}, {}, {"nascita", "", true}}, false},
            {"drop-down, list only and unmarked", {&T::txtCombo, "txtCombo", f, "B:", Card::ListOnly | Card::Unmarked, "", Place{0, 0}, {Card::Space{4}, Card::Stretch{}}, kItems}, false},
            {"hidden code", {&T::txtCode, "txtCode", f}, false},
            {"check box", {&T::chkFlag, "chkFlag", f, "Segnala"}, false},
        };
        // clang-format on
        for (const Case &c : cases) {
            // A fresh card, hints, frames and form for each case, so bindings from an earlier case
            // never count in the next.
            Trial card;
            ScreenKit::Hints hints(new QLabel(&card), &card);
            ScreenKit::FocusFrames frames(&card);
            Card::Form form(&card, &hints, &frames);
            // impCode exists before build, so cases that put a button after a field fail only for
            // the rule they test.
            card.impCode = new QToolButton(&card);
            bool refused = false;
            try {
                // The row is built alone, as a one-element span.
                Card::build<T>(&card, form, std::span<const Card::Row<T>>(&c.row, 1));
            } catch (const Card::TableError &) {
                refused = true;
            }
            QVERIFY2(refused == c.refused, c.what);
            // A refused row makes no control; an accepted one is made and bound to its field.
            QCOMPARE(form.bindings().size(), size_t(c.refused ? 0 : 1));
            if (!c.refused)
                QCOMPARE(form.boundTo(f)->objectName(), QLatin1String(c.row.name));
        }
    }

    void neighboursAndPicksMustBeMade()
    {
        using T = Trial;
        const FieldSpec f{0, 10};
        Trial card;
        ScreenKit::Hints hints(new QLabel(&card), &card);
        ScreenKit::FocusFrames frames(&card);
        Card::Form form(&card, &hints, &frames);
        // The row names impNeverMade, still null, as the control after the field.
        const Card::Row<T> rows[] = {{&T::txtEdit, "txtEdit", f, "A:", 0, "", Card::Place{0, 0}, {&T::impNeverMade}}};
        // build accepts this row; the null neighbour is caught only when the cell is laid out
        // below.
        Card::build<T>(&card, form, rows);
        // The button after the field was never made: laying the cell out says so.
        QGridLayout grid;
        QVERIFY_THROWS_EXCEPTION(Card::TableError, form.layOut(0, &grid, 4));
        // A pick that fills a code no row has made.
        const Card::PickRow<T> picks[] = {{&T::impCode, "impCode", "tabella", "", 0, "tipo", &T::txtEdit, &T::txtCode}};
        // No row made txtCode, so build refuses the pick even though impCode and txtEdit exist.
        QVERIFY_THROWS_EXCEPTION(Card::TableError, Card::build<T>(&card, form, std::span(picks), 20));
    }

    void guestCard()
    {
        TfrmClienti card;
        // Layout is deduced from textFields(), so only the screen and its two record types are
        // named.
        walkTable<TfrmClienti, TCliente, TClienteExtra>(card, ClienteField::textFields());
    }
    void bookingCard()
    {
        TfrmRegistro card;
        walkTable<TfrmRegistro, TVisita, TVisitaExtra>(card, VisitaField::textFields());
    }
    void theLoadedCardStaysReachable()
    {
        // The card reads Registro.pro from this folder, as ShowBookingAt below shows.
        TempProgramFolder dir;
        // Records the messages the card shows, so the save's confirmation can be read back.
        MessageRecorder msgs;
        TfrmRegistro card;
        card.show();
        QByteArray disk;
        // Two bookings written back to back: with Size S, booking 2 occupies bytes S to 2S-1,
        // which disk.mid(TVisita::Size) selects.
        for (int i = 1; i <= 2; ++i) {
            TVisita v;
            v.set(VisitaField::DataEnt, QStringLiteral("10/08/2024"));
            v.set(VisitaField::DataUsc, QStringLiteral("20/08/2024"));
            v.set(VisitaField::Giorni, QStringLiteral("10"));
            v.set(VisitaField::Cognome, QStringLiteral("Ospite %1").arg(i));
            v.set(VisitaField::Nome, QStringLiteral("Anna"));
            v.setDisdetta(false);
            disk += QByteArray(v.bytes.data(), TVisita::Size);
        }
        dir.write(QStringLiteral("Registro.pro"), disk);
        // Numbering is 1-based, so 2 loads the second record.
        QVERIFY(card.ShowBookingAt(2));
        QCOMPARE(card.loadedBytes(), disk.mid(TVisita::Size));
        // Typing changes the screen, not what was loaded.
        card.txtNome->setText(QStringLiteral("Bruna"));
        QCOMPARE(card.loadedBytes(), disk.mid(TVisita::Size));
        // Saved over: the loaded bytes are now the ones on disk.
        card.cmdSalvaClick();
        QCOMPARE(msgs.lastText(),
                 QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
        const QByteArray now = dir.read(QStringLiteral("Registro.pro"));
        QCOMPARE(now.size(), 2 * TVisita::Size);
        QCOMPARE(card.loadedBytes(), now.mid(TVisita::Size));
        // The new name changes the saved bytes, so the equality above cannot pass on the bytes
        // first loaded.
        QVERIFY(now.mid(TVisita::Size) != disk.mid(TVisita::Size));
    }
};

QTEST_MAIN(TestCardTables)
#include "tst_card_tables.moc"
