#pragma once
#include "platform/Screen.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class QListWidget;
class QPushButton;

// The heads of family (17) and of group (18) who arrive on a day, any room: the heads a family or
// group member can follow.
namespace BookingHeads {

struct Head {
    qint64 position = 0;
    QString line; // "ROSSI MARIO  -  camera 101  -  capofamiglia (scheda 12)"
};
// Throws ArchiveError when the register cannot be read.
QList<Head> arrivingOn(const QDate &day);

} // namespace BookingHeads

// "Capofamiglia o capogruppo": the day's heads; a double-click or Scegli picks one.
class TfrmCapi : public TDialog {
    Q_OBJECT
public:
    TfrmCapi(QWidget *parent, const QList<BookingHeads::Head> &heads, const QDate &day);

    QListWidget *lstCapi;
    QPushButton *btnScegli, *btnAnnulla;

    std::optional<qint64> picked() const { return m_picked; }

private:
    void choose();
    QList<BookingHeads::Head> m_heads;
    std::optional<qint64> m_picked;
};
