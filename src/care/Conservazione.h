#pragma once
#include "care/Retention.h"
#include "platform/Screen.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;

// "Conservazione dei dati": the periods the guests' data is kept (Conservazione.ini), how many
// cards and bookings hold identity or contact data past them, "Anonimizza" (after a question
// with those counts and a backup taken first), and the attached files past their period, deleted
// after a question.
class TfrmConservazione : public TDialog {
    Q_OBJECT
public:
    TfrmConservazione(QWidget *parent, const QDate &today);

    QLabel *panInfo, *lblConteggio;
    QSpinBox *spnDatiIdentita, *spnDatiFiscali, *spnRicevute, *spnAllegati;
    QTreeWidget *lstAllegati;
    QPushButton *btnAggiorna, *btnAnonimizza, *btnEliminaAllegati, *btnChiudi;

    void btnAggiornaClick();
    void btnAnonimizzaClick();
    void btnEliminaAllegatiClick();
    void btnChiudiClick();

protected:
    void reject() override;

private:
    Retention::Periods shown() const;
    bool savePeriods();
    QDate m_today;
    Retention::Periods m_saved;
    QList<Retention::Attachment> m_attachments;
};
