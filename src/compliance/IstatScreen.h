#pragma once
#include "compliance/Istat.h"
#include "platform/ArchiveList.h"
#include "platform/Screen.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTreeWidget;

// "Movimento dei clienti (ISTAT)": a month's arrivals and nights by provenance, the day by day
// table of the C/59 model, and the bookings to put right; printed, exported, and written as the
// region's upload file.
class TfrmIstat : public TDialog {
    Q_OBJECT
public:
    // `show` brings a booking onto the booking card; the month shown first is the one before
    // `today`'s.
    TfrmIstat(QWidget *parent, const QDate &today, ShowRecord show = {});

    QComboBox *cmbMese;
    QSpinBox *spnAnno;
    QTreeWidget *grdRiepilogo;
    QTableWidget *grdGiorni;
    QListWidget *lstDaVerificare;
    QLabel *lblTotale, *panInfo;
    QPushButton *btnStampa, *btnEsporta, *btnXml, *btnGuida, *btnChiudi;

    void setMonth(int year, int month);
    int year() const;
    int month() const;
    // Reads the register and its companion again for the month shown.
    void refresh();

    void btnStampaClick();
    void btnEsportaClick();
    void btnXmlClick();
    void lstDaVerificareDblClick();

    // The lines Stampa prints: the summary, then the day by day table.
    QStringList printLines() const;
    const Istat::Month &shown() const { return m_month; }

private:
    ShowRecord m_show;
    Istat::Month m_month;
    Istat::Summary m_summary;
    QList<Istat::Day> m_days;
    bool m_readable = true;
    QString m_reason; // why not, when the archives' server said
};
