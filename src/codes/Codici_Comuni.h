#pragma once
#include "codes/CodeTables.h"
#include "platform/ListScreen.h"
#include "platform/Screen.h"

class ListScreen;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

// The municipality table: a province sigla is chosen on the start panel, then that province's
// lines fill the list, where they are searched, printed and picked.
class TfrmCodici_Comuni : public TDialog, public ListHost {
    Q_OBJECT
public:
    // `print`: Stampa of the list (the list report, handed in by the opener).
    explicit TfrmCodici_Comuni(QWidget *parent = nullptr, ListScreen::PrintAction print = {});

    // Start panel.
    QWidget *panAvvio;
    QLabel *imgItalia;
    QComboBox *txtProv;
    QLabel *Risultato;
    QLabel *icoFreccia01, *icoFreccia02;
    QLabel *lblAttendere;
    QPushButton *btnAnnulla, *btnCerca;
    // A municipality found by its name across every province, picked without its province's list.
    QLineEdit *txtComune;
    QListWidget *lstComuni;
    // List panel.
    QWidget *panContainer;

    void txtProvChange();
    void btnCercaClick();
    void lstRecordsDblClick();
    void txtComuneChange();
    // Picks the municipality chosen among those found by name.
    void lstComuniDblClick();
    // Opens with `name` searched across every province (the card's text typed before the button).
    void searchName(const QString &name);
    // The province whose list was loaded last in this run, chosen again at the next opening.
    static QString &lastProvince();
    // What the operator picked for the caller's marker; nothing when the table closed without a pick.
    std::optional<Codes::PickedEntry> picked() const { return m_picked; }

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void pick(const QString &line);
    std::optional<Codes::PickedEntry> m_picked;
    bool m_searchingName = false;
};
