/*
 * Shows one archive card in a Card::Form and keeps the card's position as the text of
 * lblPosizione, where an empty label means a new card at position 0. Reading a card fills the form
 * from the record and its companion record. A snapshot of the fields is then kept, and the
 * snapshot is what unsaved changes are measured against. Saving writes both records, reloads the
 * form from what was written, sets the new position and takes a new snapshot. Scrolling, closing
 * and choices made elsewhere go through mayLeaveCard first.
 */
#include "platform/CardScreen.h"

#include "base/Text.h"
#include "platform/CardFields.h"
#include "platform/CardForm.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ScreenKit.h"

#include <QCloseEvent>
#include <QLabel>

TCardScreen::TCardScreen(const QString &caption, QString (*path)(), int recordSize, const QString &ready,
                         CardArchive::Companion companion)
    : TAppScreen(caption, true), m_archive(path, recordSize, this, companion), m_recordSize(recordSize)
{
    panInfo = new QLabel(ready, this);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    lblPosizione = new QLabel(this);
    lblPosizione->setObjectName(QStringLiteral("lblPosizione"));
    lblPosizione->setAlignment(Qt::AlignCenter);
    lblPosizione->setProperty("look", QStringLiteral("position"));
    m_hints = new ScreenKit::Hints(panInfo, this);
    m_frames = new ScreenKit::FocusFrames(this);
    // The form is made last because it takes the hints and frames made just before it.
    m_form = new Card::Form(this, m_hints, m_frames);
}

QWidget *TCardScreen::control(const QString &name) const
{
    if (QWidget *w = m_form->widget(name))
        return w;
    // An empty name returns null, since findChild with an empty name would match any child.
    return name.isEmpty() ? nullptr : findChild<QWidget *>(name);
}

QString TCardScreen::controlText(const QString &name) const { return CardFields::text(control(name)); }

QString TCardScreen::fieldText(FieldSpec field) const { return CardFields::text(m_form->boundTo(field)); }

void TCardScreen::setControlText(const QString &name, const QString &text) { CardFields::setText(control(name), text); }

qint64 TCardScreen::currentPosition() const
{
    const QString t = Text::trimmed(lblPosizione->text());
    // For example, a label reading " 12 " gives 12.
    return t.isEmpty() ? 0 : t.toLongLong();
}

QByteArray TCardScreen::companionRecord() const
{
    const int size = m_archive.companionSize();
    if (size == 0)
        return {};
    const QByteArray &loaded = m_archive.loadedCompanion();
    // The loaded companion is reused only for a card already in the archive whose loaded bytes
    // have the expected size; otherwise zeroed bytes are used. Storing with a null record writes
    // only the companion fields over these bytes.
    QByteArray extra = currentPosition() > 0 && loaded.size() == size ? loaded : QByteArray(size, '\0');
    m_form->store(nullptr, extra.data());
    return extra;
}

bool TCardScreen::loadAt(qint64 n)
{
    QByteArray record(m_recordSize, '\0'), extra(m_archive.companionSize(), '\0');
    // With no companion file the buffer is empty, and null tells read and load to skip the
    // companion.
    char *companion = extra.isEmpty() ? nullptr : extra.data();
    if (!m_archive.read(n, record.data(), companion))
        return false;
    m_form->load(record.constData(), companion);
    lblPosizione->setText(QString::number(n));
    // The baseline is taken after the load, so a card that was just read counts as unchanged.
    markClean();
    return true;
}

bool TCardScreen::datesMayBeSaved()
{
    const auto refused = m_form->refusedDate(Clock::today());
    if (!refused)
        return true;
    Msg::plain(refused->text, this);
    refused->field->setFocus();
    return false;
}

void TCardScreen::markClean()
{
    m_clean = m_form->snapshot();
    fieldsSettled();
}

bool TCardScreen::hasUnsavedChanges() const { return m_form->snapshot() != m_clean; }

bool TCardScreen::mayLeaveCard()
{
    if (!hasUnsavedChanges())
        return true;
    switch (Msg::yesNoCancel(QStringLiteral("Salvare le modifiche alla scheda?"), this)) {
    case Msg::Answer::Yes:
        // The card may go only when the save succeeds, so a refused save keeps it on screen.
        return save();
    case Msg::Answer::No:
        return true;
    case Msg::Answer::Cancel:
        break;
    }
    return false;
}

std::function<void(qint64)> TCardScreen::afterLeaving(std::function<bool(qint64)> show)
{
    return [this, show = std::move(show)](qint64 n) {
        // The bool that `show` returns is dropped.
        if (mayLeaveCard())
            show(n);
    };
}

bool TCardScreen::saveCard(const char *record)
{
    const qint64 n = currentPosition();
    const QByteArray extra = companionRecord();
    const char *companion = extra.isEmpty() ? nullptr : extra.constData();
    const auto at = m_archive.save(n, record, companion);
    if (!at) {
        if (m_archive.reloaded())
            showAt(n);
        return false;
    }
    // The screen shows what the archive now holds.
    m_form->load(record, companion);
    lblPosizione->setText(QString::number(*at));
    markClean();
    emit saved();
    Msg::information(n > 0
                         ? QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.")
                         : QStringLiteral("La scheda corrente è stata inserita in archivio."),
                     this);
    return true;
}

// The card to go to is found first, so a button that goes nowhere asks nothing.
void TCardScreen::stepTo(CardArchive::Step s)
{
    bool empty = false;
    // `empty` is set by step when the archive holds no card.
    if (const auto n = m_archive.step(s, currentPosition(), &empty)) {
        if (mayLeaveCard())
            showAt(*n);
    } else if (empty && s == CardArchive::Step::Next && m_nextOnEmptyForgets) {
        // Clearing the position makes the card on screen a new one, and no question is asked.
        lblPosizione->clear();
    }
}

void TCardScreen::cmdPrimoClick() { stepTo(CardArchive::Step::First); }

void TCardScreen::cmdIndietroClick() { stepTo(CardArchive::Step::Previous); }

void TCardScreen::cmdAvantiClick() { stepTo(CardArchive::Step::Next); }

void TCardScreen::cmdUltimoClick() { stepTo(CardArchive::Step::Last); }

void TCardScreen::closeEvent(QCloseEvent *e)
{
    // Closing is refused when the operator cancels or the save fails.
    if (!mayLeaveCard()) {
        e->ignore();
        return;
    }
    e->accept();
    ScreenKit::backToMenu(this);
}
