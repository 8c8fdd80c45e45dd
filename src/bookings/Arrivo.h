#pragma once
#include "base/RecordFile.h"
#include "bookings/Arrivals.h"
#include "platform/Screen.h"

#include <QLineEdit>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

// A field filled from a table by typing: the first letters propose the matching entries (shown
// in the screen's proposal line, the first one completed in the field), Enter takes the first.
class TProposalEdit : public QLineEdit {
    Q_OBJECT
public:
    struct Entry {
        QString text;     // what the field shows once taken
        QString code;     // the code table's code
        QString province; // a municipality's province
        bool municipality = false;
        QString shown; // how the proposal line shows it
    };
    using Provider = std::function<std::vector<Entry>(const QString &typed)>;
    TProposalEdit(QWidget *parent, const QString &name, Provider provider, QLabel *proposals);
    // What was taken (or set), nothing while the text is typed without a choice.
    const Entry &taken() const { return m_taken; }
    bool hasTaken() const { return !m_taken.code.isEmpty(); }
    void setTaken(const Entry &e);
    void clearAll();
    // A name typed in full is its entry, taken as the field is left (or the row).
    void settle();

signals:
    void entryTaken();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void edited(const QString &text);
    Provider m_provider;
    QLabel *m_proposals;
    std::vector<Entry> m_offered;
    Entry m_taken;
};

// "Arrivo": a party received at once. The stay (dates, rooms), one row per person in the grid,
// the row being typed in the fields below it; "Salva" writes every guest card and booking.
class TfrmArrivo : public TDialog {
    Q_OBJECT
public:
    explicit TfrmArrivo(QWidget *parent);
    ~TfrmArrivo() override;
    // Opened from a free cell of the tableau: that room and that day.
    void prepare(const QString &room, const QDate &day);
    // The party of a booking, to add a member or correct a row; false after the message.
    bool openParty(qint64 booking);
    // The archives' seams for the saves from now on (a failing disk in a test).
    void setSeams(const RecordFile::Seams &seams) { m_seams = seams; }
    const std::vector<Arrivals::Person> &rows() const { return m_rows; }

    QLineEdit *txtDataEnt, *txtOraEnt, *txtDataUsc, *txtGiorni;
    QListWidget *lstCamere;
    QCheckBox *chkInCasa;
    QTableWidget *grdPersone;
    QComboBox *cboCamera, *cboTipo;
    QLineEdit *txtCognome, *txtNome, *txtSesso, *txtDataNasc;
    TProposalEdit *txtLuogoNasc, *txtCittadinanza, *txtStatoRes, *txtComuneRes, *txtTipoDoc, *txtLuogoRil;
    QLineEdit *txtNumDoc, *txtScadenza, *txtCodFisc, *txtMrz;
    QLabel *lblProposte, *lblRiga, *panInfo;
    QPushButton *cmdNuovaRiga, *cmdTogliRiga, *cmdSalva, *cmdChiudi;

    void cmdNuovaRigaClick();
    void cmdTogliRigaClick();
    void cmdSalvaClick();
    void cmdChiudiClick();

protected:
    void reject() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    Arrivals::Stay stay() const;
    void refreshRooms();
    void datesEdited();
    void giorniEdited();
    // The fields into the row being typed, and back.
    void storeRow();
    void loadRow(int row);
    void showRow(int row);
    // The row checks; false (after the warning) keeps the operator on the row.
    bool leaveRow();
    void selectRow(int row);
    void sessoLeft();
    void dateLeft(QLineEdit *e);
    void mrzEntered();
    void cognomeKey();
    void takeKnownGuest(qint64 card);
    QStringList chosenRooms() const;

    std::vector<Arrivals::Person> m_rows;
    int m_current = 0;
    bool m_loading = false;
    bool m_dirty = false;
    RecordFile::Seams m_seams;
    std::vector<Arrivals::KnownGuest> m_known;
};
