#pragma once
#include "care/Backup.h"
#include "platform/Screen.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

// "Copia di sicurezza": where the backups go, whether one is taken by itself once a day (at the
// first start of the day or at exit), how many are kept; a backup taken now, and the backups of
// the folder checked or restored. The settings are kept in Copie_di_sicurezza.ini when a backup
// is taken and when the screen closes.
class TfrmCopiaSicurezza : public TDialog {
    Q_OBJECT
public:
    explicit TfrmCopiaSicurezza(QWidget *parent);

    QLabel *panInfo, *lblUltima;
    QLineEdit *txtCartella;
    QPushButton *btnSfoglia;
    QComboBox *cboAutomatica;
    QSpinBox *spnConserva;
    QListWidget *lstCopie;
    QPushButton *btnCopia, *btnVerifica, *btnRipristina, *btnChiudi;

    void btnSfogliaClick();
    void btnCopiaClick();
    void btnVerificaClick();
    void btnRipristinaClick();
    void btnChiudiClick();
    // The settings as the screen shows them, written; false (the operator told) when they cannot be.
    bool saveSettings();

protected:
    void reject() override;

private:
    Backup::Settings shown() const;
    void refill();
    // The backup selected in the list, or one chosen with the file dialog; empty when none.
    QString chosenBackup(const QString &caption);
    Backup::Settings m_settings;
};
