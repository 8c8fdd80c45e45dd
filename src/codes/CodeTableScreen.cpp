/*
 * Links the identity cards to the code tables: picker builds the function a card calls for an
 * import button, and TCodeTableScreen is a list dialog over one table kind. The function opens the
 * table asked for modally with the marker "<card>_<field>" and reads its pick back before freeing
 * it. On a double-click the dialog turns the current line into an entry through acceptedPick,
 * judged against that marker. The key searched last in each table kind is kept in a static string
 * for the whole run.
 */
#include "codes/CodeTableScreen.h"

#include "base/Formats.h"
#include "base/Text.h"
#include "codes/CardPicks.h"
#include "codes/Codici_Comuni.h"
#include "codes/Codici_Documenti.h"
#include "codes/Codici_Stati.h"
#include "codes/Codici_Tipo.h"
#include "platform/ListScreen.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace Codes {

std::optional<PickedEntry> acceptedPick(Table t, const QString &marker, const QString &line)
{
    // An empty line means nothing is selected; a marker that pickTarget refuses means the caller
    // has no field for this table. Both give nothing.
    if (line.isEmpty() || !pickTarget(t, marker))
        return std::nullopt;
    return splitEntry(t, line);
}

Card::Picker picker(QWidget *owner, const QString &card, ListScreen::PrintAction print)
{
    // owner, card and print are captured by value, as the function is called long after picker
    // returns.
    return [owner, card, print](int table, const QString &field, const QString &typed) -> std::optional<Card::Picked> {
        const QString marker = card + QLatin1Char('_') + field;
        std::optional<PickedEntry> e;
        // Created anew, shown modally, freed when it closes; what it picked is read before.
        auto open = [&](auto *t) {
            // The marker is set before exec, which returns only once the dialog has closed; picked
            // is read before delete frees it.
            t->setMemory(marker);
            t->exec();
            e = t->picked();
            delete t;
        };
        switch (Table(table)) {
        case Table::Tipo:
            open(new TfrmCodici_Tipo(owner, print));
            break;
        case Table::Documenti:
            open(new TfrmCodici_Documenti(owner, print));
            break;
        case Table::Stati:
            open(new TfrmCodici_Stati(owner, print));
            break;
        case Table::Comuni: {
            // The name typed before pressing the button is searched at once.
            auto *t = new TfrmCodici_Comuni(owner, print);
            // A blank name skips the search, so the list opens as it is.
            if (!typed.isEmpty())
                t->searchName(typed);
            open(t);
            break;
        }
        }
        if (!e)
            return std::nullopt;
        return Card::Picked{e->code, e->description, e->province};
    };
}

} // namespace Codes

// Fills the list from the table's lines and passes the table kind's remembered key; findAsTyped
// gets the code width plus 5, that is 7 for Tipo and 14 for Stati.
TCodeTableScreen::TCodeTableScreen(QWidget *parent, Codes::Table table, const QString &caption,
                                   const QString &printTitle, const QString &banner, ListScreen::PrintAction print)
    : TDialog(parent, caption, QSize(862, 560)), m_table(table)
{
    Formats::applyProcessFormats();
    list = new ListScreen(this, banner,
                          QStringLiteral("Immettere una o più parole consecutive presenti nella voce in elenco da "
                                         "cercare e premere il pulsante Trova."),
                          QStringLiteral("Per spostarsi sulla voce successiva contenente la stessa chiave di ricerca, "
                                         "fare di nuovo clic su Trova."),
                          QStringLiteral("Per importare una voce dall'elenco, selezionarla con un doppio clic."));
    hostList(list, this);

    list->setKeyStore(&rememberedKey(table));
    list->setPrintTitle(printTitle, std::move(print));
    txtTrova->clear();
    list->setLines(Codes::lines(table));
    list->setItemWidth(600);
    list->findAsTyped(Codes::codeWidth(table) + 5);
    connect(list, &ListScreen::lstRecordsDblClick, this, &TCodeTableScreen::lstRecordsDblClick);
}

QString &TCodeTableScreen::rememberedKey(Codes::Table table)
{
    // Four slots indexed by int(table), living for the whole run; setKeyStore is given the address
    // of one of them.
    static QString keys[4];
    return keys[int(table)];
}

void TCodeTableScreen::lstRecordsDblClick()
{
    // The dialog closes whether or not the pick is accepted, so picked() stays empty for a refused
    // marker.
    m_picked = Codes::acceptedPick(m_table, memory(), list->currentLine());
    close();
}

void TCodeTableScreen::showEvent(QShowEvent *e)
{
    TDialog::showEvent(e);
    // Focus is set after the base show so typing goes straight into the search box.
    txtTrova->setFocus();
}
