#pragma once
#include "base/TextField.h"
#include "platform/CardArchive.h"
#include "platform/Screen.h"
#include "platform/ScreenKit.h"

#include <QStringList>

#include <array>
#include <functional>

class QLabel;
namespace Card {
class Form;
}
namespace ScreenKit {
class Hints;
class FocusFrames;
} // namespace ScreenKit

// The command buttons that both cards have, with the same pictures and hints (each card has
// members and handlers of these names); the scrolling ones with or without their captions.
template <class T> std::array<ScreenKit::Command<T>, 10> cardCommands(bool captionedScrolling)
{
    auto caption = [captionedScrolling](const char *c) { return captionedScrolling ? c : ""; };
    return {{
        // clang-format off
        {&T::cmdPrimo, "cmdPrimo", "primo", caption("Primo"), "Visualizza la prima scheda in archivio.",
         &T::cmdPrimoClick},
        {&T::cmdIndietro, "cmdIndietro", "indietro", caption("Indietro"),
         "Visualizza la scheda precedente in archivio.", &T::cmdIndietroClick},
        {&T::cmdAvanti, "cmdAvanti", "avanti", caption("Avanti"), "Visualizza la scheda successiva in archivio.",
         &T::cmdAvantiClick},
        {&T::cmdUltimo, "cmdUltimo", "ultimo", caption("Ultimo"), "Visualizza l'ultima scheda in archivio.",
         &T::cmdUltimoClick},
        {&T::cmdNuovo, "cmdNuovo", "nuovo", "Nuovo", "Prepara la schermata per la registrazione di una nuova scheda.",
         &T::cmdNuovoClick},
        {&T::cmdSalva, "cmdSalva", "salva", "Salva", "Salva la scheda corrente in archivio.", &T::cmdSalvaClick},
        {&T::cmdTrova, "cmdTrova", "trova", "Trova", "Trova una scheda in archivio.", &T::cmdTrovaClick},
        {&T::cmdStampa, "cmdStampa", "stampa", "Stampa", "Stampa la scheda corrente.", &T::cmdStampaClick},
        {&T::cmdGuida, "cmdGuida", "guida", "Guida", "Visualizza la guida in linea.", &T::cmdGuidaClick},
        {&T::cmdEsci, "cmdEsci", "esci", "Esci", "Esci da questa schermata di lavoro.", &T::cmdEsciClick},
        // clang-format on
    }};
}

// An app screen that shows one card of an archive: the position label, the info bar, the card's
// form, scrolling through the archive and saving the card. Closing it goes back to the menu.
class TCardScreen : public TAppScreen {
    Q_OBJECT
public:
    // `ready`: the info bar's text for a new card; `companion`: the file of the card's companion
    // records, whose fields are rows of the card like the others.
    TCardScreen(const QString &caption, QString (*path)(), int recordSize, const QString &ready,
                CardArchive::Companion companion = CardArchive::Companion{nullptr, 0});

    QLabel *lblPosizione, *panInfo;

    void cmdPrimoClick();
    void cmdIndietroClick();
    void cmdAvantiClick();
    void cmdUltimoClick();

    // The card's controls by name (record fields, tests), any other named child too.
    QWidget *control(const QString &name) const;
    QString controlText(const QString &name) const;
    // The text shown by the control of record field `field`, as typed (the prints take it).
    QString fieldText(FieldSpec field) const;
    void setControlText(const QString &name, const QString &text);
    Card::Form *form() const { return m_form; }
    // The card on screen as last read from or written to the archive.
    const QByteArray &loadedBytes() const { return m_archive.loadedBytes(); }
    // The companion record of the card on screen: what was loaded with it (the bytes no field
    // keeps stay as found), with the screen's fields.
    QByteArray companionRecord() const;

    // Whether the fields differ from what the card held when it was last loaded, emptied or saved.
    bool hasUnsavedChanges() const;
    // Before the card on screen is replaced or closed: with unsaved changes the operator chooses
    // to save them (the card goes only if the save succeeds), drop them, or stay. True when the
    // card may go.
    bool mayLeaveCard();
    // The archive's test seams (a share without locks) for the card's operations from now on.
    void setArchiveSeams(const RecordFile::Seams &seams) { m_archive.setSeams(seams); }
    // Saves the card as its Salva button does; false when nothing was written.
    virtual bool save() = 0;

signals:
    // A card was written to the archive: the screens open beside the card follow it.
    void saved();

protected:
    // Loads card n and shows it; false (after the access message) when it cannot be read.
    virtual bool showAt(qint64 n) = 0;
    bool loadAt(qint64 n);
    // Overwrites the card at its position, or appends a new one, with its companion record;
    // shows where and what was stored (letters the archive cannot hold, in their Latin letters)
    // and says so. False when nothing was written.
    bool saveCard(const char *record);
    qint64 currentPosition() const;
    // Whether every date of the card may be saved; if not, the message and the focus on it.
    bool datesMayBeSaved();
    // The fields as they stand become what a later change is measured against; the card's
    // fieldsSettled() follows.
    void markClean();
    // The fields were loaded, emptied or saved: what the card shows beside them (not kept in the
    // records) follows them.
    virtual void fieldsSettled() {}
    // Hands a card chosen in a list or search to `show`, once the card on screen may go.
    std::function<void(qint64)> afterLeaving(std::function<bool(qint64)> show);
    void closeEvent(QCloseEvent *e) override;

    ScreenKit::Hints *m_hints;
    ScreenKit::FocusFrames *m_frames;
    Card::Form *m_form;
    CardArchive m_archive;
    int m_recordSize;
    // Next on an empty archive makes the card on screen a new one (the guest card).
    bool m_nextOnEmptyForgets = false;

private:
    void stepTo(CardArchive::Step s);
    QStringList m_clean;
};
