#pragma once
#include "calendars/Fetch.h"
#include "calendars/Settings.h"
#include "platform/Screen.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace ScreenKit {
class Hints;
}

// "Calendari": the agencies' calendars of each room (any number, each with its name and secret
// address, with how its last fetch went), which rooms publish their own calendar and where, and
// how often the feeds are fetched; saved into Calendari.ini. From here the calendars are also
// published and fetched at once.
class TfrmCalendari : public TDialog {
    Q_OBJECT
public:
    explicit TfrmCalendari(QWidget *parent = nullptr);
    ~TfrmCalendari() override;

    // The columns of the feeds' grid.
    enum FeedColumn { Camera, Agenzia, Indirizzo, UltimoAggiornamento, Esito };

    QLabel *panInfo;
    QLineEdit *txtCartella;
    QSpinBox *spnIntervallo;
    QTableWidget *grdCamere, *grdFeed;
    QPushButton *btnAggiungi, *btnElimina, *btnPubblica, *btnAggiorna, *btnSalva, *btnChiudi;

    void btnAggiungiClick();
    void btnEliminaClick();
    void btnPubblicaClick();
    void btnAggiornaClick();
    void btnSalvaClick();

    // The settings as the screen holds them.
    Calendars::Settings settings() const;
    // The fetch started by Aggiorna ora while it runs (tests wait for its end).
    Calendars::Refresh *refreshRunning() const { return m_refresh; }
    // The limit of each fetch of Aggiorna ora (tests shorten it).
    void setFetchTimeout(int ms) { m_timeoutMs = ms; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void showSettings(const Calendars::Settings &s);
    void showStates();
    bool save();
    // The settings, or nothing after saying what is wrong.
    bool acceptable(const Calendars::Settings &s, const QString &what);
    ScreenKit::Hints *m_hints;
    Calendars::Settings m_saved;
    QPointer<Calendars::Refresh> m_refresh;
    int m_timeoutMs;
    bool m_loaded = true;
};
