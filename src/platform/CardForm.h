#pragma once
#include "base/TextField.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <variant>
#include <vector>

class QCheckBox;
class QComboBox;
class QDate;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;
namespace ScreenKit {
class Hints;
class FocusFrames;
} // namespace ScreenKit

// A card is a table of its fields. One row says everything about a field: the card's member that
// keeps its control (whose type is the control's kind), its record field (so the capacity is
// written once, in the record layout), caption, typing rules, hint and place; one Form makes the
// controls, lays them out, wires frames, hints, Enter and Tab, and moves a record in and out
// through the same rows.
namespace Card {

// Edit: a line edit; Combo: an editable drop-down; Hidden: a hidden label (a code that goes with
// a picked text, an attachment name); Check: a check box with the caption as its text.
enum class Kind { Edit, Combo, Hidden, Check };

// Typing rules of a field, combined with |.
enum Rule : unsigned {
    Digits = 1u << 0,     // only digits are typed or pasted
    Upper = 1u << 1,      // trimmed and upper case (A to Z) on every change
    TrimOnKey = 1u << 2,  // trimmed after every key
    UpperOnKey = 1u << 3, // trimmed and upper case after every key
    ListOnly = 1u << 4,   // a drop-down chosen with the mouse: typed keys are dropped
    Unmarked = 1u << 5,   // a drop-down that takes the focus with no item marked, its text kept
    TwoDigits = 1u << 6,  // one character gets a leading "0" when the field is left, and before a save
};

// The rules each kind of control can follow.
constexpr unsigned rulesOf(Kind k)
{
    switch (k) {
    case Kind::Edit:
        return Digits | Upper | TrimOnKey | UpperOnKey | TwoDigits;
    case Kind::Combo:
        return ListOnly | Unmarked;
    case Kind::Hidden:
    case Kind::Check:
        return 0;
    }
    return 0;
}

// A table the form cannot build (a rule its control cannot follow, a pick or a neighbour that
// names no control): a fault of the program, found the first time the card is made.
class TableError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Where a field stands: caption in column `col` of section `section`'s grid, the field and what
// follows it in the next `span` columns. An inline field joins the cell of the field before it,
// its caption beside it. Section -1: not laid out by the form (hidden codes, check boxes).
struct Place {
    int section = -1;
    int row = 0;
    int col = 0;
    int span = 1;
    int width = 0; // fixed width; 0: as wide as the cell
    bool joins = false;
};

// What may stand after a field in its cell: a button of the card, a gap of so many pixels, or a
// stretch that pushes what follows to the end of the cell.
struct Space {
    int pixels;
};
struct Stretch {};

// The drop-down items of a Combo row.
using Items = std::span<const char *const>;

// A date field: typed as dd/mm/yyyy (or its eight digits, written back with the slashes) and
// refused when it is left holding no real day; `which` names it in the messages ("arrivo": "la
// data di arrivo"). With a picker's marker, F4 or a double-click opens its picker. A date that
// may not lie after today (a birth) is refused by the save.
struct Date {
    const char *which = nullptr;
    const char *picker = "";
    bool notAfterToday = false;
};

// A field of the card's companion record (what the program keeps beside the archive) rather than
// of the card's own record.
struct Companion {
    FieldSpec field;
};
// The record field a row keeps: the card's own, or (wrapped in Companion) its companion's.
struct FieldRef {
    FieldSpec slot;
    bool companion = false;
    constexpr FieldRef(FieldSpec f) : slot(f) {}
    constexpr FieldRef(Companion c) : slot(c.field), companion(true) {}
};

// The form's own description of a field, whatever card it belongs to.
struct Field {
    struct After {
        std::function<QWidget *()> widget; // empty for a gap or a stretch
        int space = 0;
        bool stretch = false;
    };
    const char *name;
    FieldSpec field;
    Kind kind;
    const char *caption = "";
    unsigned rules = 0;
    const char *hint = "";
    Place at = {};
    std::vector<After> after = {};
    Items items = {};
    Date date = {};
    bool companion = false; // the field is kept in the companion record
};

// What a code table hands back.
struct Picked {
    QString code;
    QString description;
    QString province;
};
// `typed`: the field's text when it holds no picked code yet (what the operator typed before
// pressing the button), for the table to search; empty otherwise.
using Picker = std::function<std::optional<Picked>(int table, const QString &marker, const QString &typed)>;

// The form's own description of a pick button: it fills `field` from code table `table` (the
// description), `code` (the code) and `province` (a municipality's province) when there is one.
struct Pick {
    QToolButton *button;
    int table;
    QString marker;
    QWidget *field;
    QWidget *code;
    QWidget *province = nullptr;
};

class Form : public QObject {
public:
    Form(QWidget *parent, ScreenKit::Hints *hints, ScreenKit::FocusFrames *frames);

    // Makes the control of a row; throws TableError for a row its kind of control cannot follow.
    QWidget *add(const Field &f);
    // Makes a pick button of `size` pixels.
    QToolButton *addPick(const char *name, const char *icon, const char *hint, int size);
    void pick(const Pick &p);
    // A record field kept by a control outside the rows (the bill lines), of the companion record
    // when asked (the lines' VAT).
    void bind(FieldSpec field, QWidget *w, bool companion = false);
    // Places the rows of `section` into its grid; a cell's controls stand `spacing` apart.
    void layOut(int section, QGridLayout *grid, int spacing);

    void setPicker(Picker p) { m_picker = std::move(p); }
    struct Wiring {
        // F4 or a double-click in a date with a picker: the card asks its picker, with the marker,
        // and places the day in `field`.
        std::function<void(QLineEdit *field, const QString &marker)> pickDate;
        // The operator left a date field with another real day, or emptied it.
        std::function<void(QLineEdit *field)> dateEntered;
        // Backspace or Delete in a picked field empties its code (and a municipality's province).
        bool erasingEmptiesCodes = false;
    };
    // Frames, hints, Enter chain, tab order, typing rules and picks; after the layout.
    void wire(QWidget *screen, const Wiring &w);

    // A control of the rows or the bound ones, by name (tests, the refusals of a save).
    QWidget *widget(const QString &name) const { return m_named.value(name); }
    struct Binding {
        FieldSpec field;
        QWidget *widget;
        bool companion = false;
    };
    // Every record field with its control: the rows, then the bound controls.
    const std::vector<Binding> &bindings() const { return m_bindings; }
    // The control that keeps record field `field` (of the companion record when asked); null
    // when none does.
    QWidget *boundTo(FieldSpec field, bool companion = false) const;
    // The visible fields and then the check boxes, in table order: the tab order.
    QList<QWidget *> tabOrder() const;

    // Applies the rules of leaving a field to every field, as a save does before it stores
    // (a typed date that is no real day stays as typed, for the save to refuse).
    void finishTyping();
    // The same for the dates alone, so that checks read a typed date with its slashes.
    void finishDates();
    // Opens the picker of a date field, as F4 does.
    void pickDate(QLineEdit *field);
    // The first date that may not be saved (no real day, a birth after `today`): the field and
    // the message; nothing when every date may.
    struct DateRefusal {
        QWidget *field;
        QString text;
    };
    std::optional<DateRefusal> refusedDate(const QDate &today) const;
    // What every field holds, the companion's included, trimmed as it would be stored: two
    // snapshots that compare equal mean nothing the operator typed would be saved or lost.
    QStringList snapshot() const;
    // The card's record; its companion record too when given (its bytes that no field keeps
    // stay as they are). Loading without a companion record empties the companion's fields.
    void store(char *record, char *companion = nullptr) const;
    void load(const char *record, const char *companion = nullptr);
    void clear();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct Row {
        Field field;
        QWidget *widget;
    };
    const Row *rowOf(const QObject *o) const;
    void leave(const Row &r);
    // A date left by the operator: written as dd/mm/yyyy, or refused with the focus kept there
    // (true).
    bool leaveDate(const Row &r);
    QString m_dateOnEntering;
    QWidget *m_parent;
    ScreenKit::Hints *m_hints;
    ScreenKit::FocusFrames *m_frames;
    std::vector<Row> m_rows;
    std::vector<Pick> m_picks;
    std::vector<Binding> m_bindings;
    QHash<QString, QWidget *> m_named;
    QHash<const QObject *, int> m_rowOf;
    QHash<const QObject *, QList<QWidget *>> m_emptiedBy;
    Wiring m_wiring;
    Picker m_picker;
};

// A row of a card's table: the member that keeps the control (its type gives the kind), the
// control's name, the record field, caption, rules, hint, place, up to two things after it in
// its cell, the drop-down items and, for a date, what makes it one.
template <class T> struct Row {
    using Member = std::variant<QLineEdit * T::*, QComboBox * T::*, QLabel * T::*, QCheckBox * T::*>;
    using After = std::variant<std::monostate, QToolButton * T::*, Space, Stretch>;
    Member member;
    const char *name;
    FieldRef field;
    const char *caption = "";
    unsigned rules = 0;
    const char *hint = "";
    Place at = {};
    std::array<After, 2> after = {};
    Items items = {};
    Date date = {};
};

// A code-table button beside a field: the member that keeps it, its name, picture and hint, the
// table and the marker's field part, and the members it fills: the description's field, the code
// and (municipalities of birth) the province.
template <class T> struct PickRow {
    QToolButton *T::*member;
    const char *name;
    const char *icon;
    const char *hint;
    int table;
    const char *marker;
    QLineEdit *T::*field;
    QLabel *T::*code;
    QLineEdit *T::*province = nullptr;
};

namespace detail {
constexpr Kind kindOf(QLineEdit *) { return Kind::Edit; }
constexpr Kind kindOf(QComboBox *) { return Kind::Combo; }
constexpr Kind kindOf(QLabel *) { return Kind::Hidden; }
constexpr Kind kindOf(QCheckBox *) { return Kind::Check; }
} // namespace detail

// Makes the rows' controls and sets the card's members to them; throws TableError for a row that
// does not fit its control.
template <class T> void build(T *card, Form &form, std::span<const Row<T>> rows)
{
    for (const Row<T> &r : rows) {
        Field f{r.name, r.field.slot, Kind::Edit, r.caption, r.rules,          r.hint,
                r.at,   {},           r.items,    r.date,    r.field.companion};
        std::visit(
            [&](auto m) {
                using W = std::remove_reference_t<decltype(card->*m)>;
                f.kind = detail::kindOf(W{});
            },
            r.member);
        for (const auto &a : r.after) {
            if (auto *b = std::get_if<QToolButton * T::*>(&a))
                f.after.push_back({[card, m = *b]() -> QWidget * { return card->*m; }});
            else if (auto *s = std::get_if<Space>(&a))
                f.after.push_back({{}, s->pixels});
            else if (std::holds_alternative<Stretch>(a))
                f.after.push_back({{}, 0, true});
        }
        QWidget *w = form.add(f);
        std::visit([&](auto m) { card->*m = static_cast<std::remove_reference_t<decltype(card->*m)>>(w); }, r.member);
    }
}

// Makes the pick buttons of `size` pixels and sets the card's members to them; the fields they
// fill must be made already.
template <class T> void build(T *card, Form &form, std::span<const PickRow<T>> rows, int size)
{
    for (const PickRow<T> &r : rows) {
        QWidget *field = card->*r.field;
        QWidget *code = card->*r.code;
        QWidget *province = r.province ? static_cast<QWidget *>(card->*r.province) : nullptr;
        if (!field || !code || (r.province && !province))
            throw TableError(std::string(r.name) + ": the fields it fills are not made");
        QToolButton *b = form.addPick(r.name, r.icon, r.hint, size);
        card->*r.member = b;
        form.pick({b, r.table, QString::fromUtf8(r.marker), field, code, province});
    }
}

} // namespace Card
