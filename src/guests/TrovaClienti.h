#pragma once
#include "platform/ArchiveList.h"
#include "records/Cliente.h"
#include "records/ClienteExtra.h"

#include <optional>

class QLineEdit;

// The guest search: guest cards by up to ten fields, for the guest card ("clienti": the card
// goes to `show`) or to bring a known guest into a booking ("registro": pickedGuest()).
class TfrmTrovaClienti : public TArchiveSearch {
    Q_OBJECT
public:
    explicit TfrmTrovaClienti(QWidget *parent = nullptr, ShowRecord show = {});

    QLineEdit *txtCognome, *txtNome, *txtCodFisc, *txtIva, *txtTipologia, *txtFormula, *txtServizi, *txtSupplementi,
        *txtQuestioni, *txtNote;

    // The guest picked for a booking ("registro"), with its companion record and its card's
    // position; nothing when the search closed without one.
    std::optional<TCliente> pickedGuest() const { return m_guest; }
    const TClienteExtra &pickedGuestExtra() const { return m_guestExtra; }
    qint64 pickedPosition() const { return m_guestAt; }

protected:
    RecordList::Source source(const RecordList::SearchFilters &filters) const override;
    void take(qint64 n) override;

private:
    std::optional<TCliente> m_guest;
    TClienteExtra m_guestExtra;
    qint64 m_guestAt = 0;
};
