#pragma once
#include "base/ArchiveHome.h"
#include "platform/Screen.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Archivi": where the program's data lives, the program's folder or a PostgreSQL server, as
// Archivi.ini says. A server can be tried before it is saved; what is saved takes effect at the
// next start, since every workstation must read the same home from its first operation.
class TfrmArchivi : public TDialog {
    Q_OBJECT
public:
    explicit TfrmArchivi(QWidget *parent = nullptr);

    QLabel *panInfo, *lblCartella, *lblStato;
    QComboBox *cboModo, *cboSSL;
    QLineEdit *txtHost, *txtPorta, *txtDatabase, *txtUtente, *txtCartelle;
    QPushButton *cmdProva, *cmdSalva, *cmdChiudi;

    void cboModoChange();
    void cmdProvaClick();
    void cmdSalvaClick();
    void cmdChiudiClick();
    // Chiudi, Esc and the window's close: settings typed and not saved are asked about first.
    void reject() override;

private:
    // Writes the settings shown; false (told to the operator) when they are not written.
    bool save();
    // The settings as the fields show them, typed but not yet saved.
    ArchiveHome::Settings shown() const;
    void fill(const ArchiveHome::Settings &s);
    // The fields as Archivi.ini holds them now, to tell typed changes.
    QStringList m_saved;
};
