#pragma once
#include "platform/Screen.h"
#include "structure/TaxRules.h"

class QLabel;
class QTableWidget;
class QToolButton;

namespace ScreenKit {
class Hints;
}

// "Imposta di soggiorno": the comune's rules of the tourist tax (periods with their rate, the
// nights taxed, the ages exempt or reduced, the residents' exemption) and its list of other
// exemption reasons, edited and saved into Imposta_Soggiorno.ini.
class TfrmRegoleImposta : public TDialog {
    Q_OBJECT
public:
    explicit TfrmRegoleImposta(QWidget *parent = nullptr);

    QLabel *panInfo;
    QTableWidget *grdPeriodi, *grdEsenzioni;
    QToolButton *cmdAggiungiPeriodo, *cmdEliminaPeriodo, *cmdAggiungiEsenzione, *cmdEliminaEsenzione, *cmdSalva,
        *cmdEsci;

    void cmdAggiungiPeriodoClick();
    void cmdEliminaPeriodoClick();
    void cmdAggiungiEsenzioneClick();
    void cmdEliminaEsenzioneClick();
    void cmdSalvaClick();
    void cmdEsciClick();

    // The rules as the screen holds them, with what cannot be read in its cells.
    TaxRules::Rules rules(QStringList *unreadable = nullptr) const;
    void showRules(const TaxRules::Rules &r);
    bool loaded() const { return m_loaded; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    bool save();
    ScreenKit::Hints *m_hints;
    TaxRules::Rules m_saved;
    bool m_loaded = true;
};
