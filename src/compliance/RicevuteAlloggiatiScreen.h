#pragma once
#include "compliance/AlloggiatiWeb.h"
#include "compliance/RicevuteAlloggiati.h"
#include "platform/Screen.h"

#include <QDate>
#include <QList>

#include <memory>

class QLabel;
class QPushButton;
class QTreeWidget;

// The portal's account as the screens use it: the settings of Struttura.ini and the password,
// asked the first time it is needed and kept in memory until the program closes (never written
// anywhere). A password the portal refuses is forgotten.
namespace PortalAccess {
// A client ready to call the service, or nothing when the settings are missing (the operator is
// told what to fill in) or the password is not given.
std::unique_ptr<AlloggiatiWeb::Client> open(QWidget *parent);
// After a failure of the credentials: the password is asked again next time.
void forgetPassword();
// The object name of the password's dialog, for the tests.
inline constexpr char PasswordDialogName[] = "dlgPasswordAlloggiati";
} // namespace PortalAccess

// "Ricevute Alloggiati": the last 30 days, each with its receipt downloaded (with its file), to
// download, none for that day (nothing was sent), or failed with the reason; "Scarica" fetches
// every one missing into Ricevute_Alloggiati/yyyy-mm-dd.pdf.
class TfrmRicevuteAlloggiati : public TDialog {
    Q_OBJECT
public:
    TfrmRicevuteAlloggiati(QWidget *parent, const QDate &today);

    QLabel *imgTitolo, *lblRiepilogo;
    QTreeWidget *lstRicevute;
    QPushButton *btnScarica, *btnApri, *btnCartella, *btnChiudi;
    enum ColumnIndex { ColGiorno, ColInviate, ColStato, ColFile };

    const QList<Receipts::Day> &days() const { return m_days; }
    void btnScaricaClick();
    void btnApriClick();
    void btnCartellaClick();

private:
    void refill();
    QDate m_today;
    QList<Receipts::Day> m_days;
};
