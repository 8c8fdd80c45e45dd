#pragma once
#include "platform/Screen.h"

#include <QDate>

#include <optional>

class QCalendarWidget;
class QPushButton;

// The date picker: it hands the chosen day back to the screen that opened it, which places it.
// Its marker says who asks ("dataent" and "datausc" for the booking card's dates, "tableau",
// "schedine"); with any other marker Importa does nothing.
class TfrmCalendario : public TDialog {
    Q_OBJECT
public:
    explicit TfrmCalendario(QWidget *parent = nullptr);

    QCalendarWidget *calAppuntamenti;
    QPushButton *btnImportaData, *btnAnnulla;

    // The day imported with Importa; nothing after Annulla or when closed otherwise.
    std::optional<QDate> chosen() const { return m_chosen; }
    // Opens a fresh picker over `owner` with `marker`, on the day `start`, and hands back the
    // day the operator imports.
    static std::optional<QDate> choose(QWidget *owner, const QString &marker, const QDate &start);

    void btnImportaDataClick();
    void btnAnnullaClick();

private:
    std::optional<QDate> m_chosen;
};
