#pragma once
#include <QString>

class QWidget;

// The help topics the screens open, known by their titles. The help screen and the topics' texts
// belong to the application shell, which installs how a topic is shown; a screen only names the
// topic, so no working area depends on the shell.
namespace HelpTopic {
inline QString general() { return QStringLiteral("Uno sguardo a Lunaresca."); }
inline QString guests() { return QStringLiteral("Applicazione Anagrafica clienti e consumazioni."); }
inline QString priceList() { return QStringLiteral("Applicazione Tariffario prodotti e servizi."); }
inline QString bookings() { return QStringLiteral("Applicazione Registro arrivi e partenze."); }
inline QString guestExport() { return QStringLiteral("Esportazione archivio clienti in Microsoft Excel."); }
inline QString bookingExport() { return QStringLiteral("Esportazione archivio prenotazioni in Microsoft Excel."); }
inline QString structure() { return QStringLiteral("Dati della struttura."); }
inline QString istat() { return QStringLiteral("Movimento dei clienti (ISTAT)."); }
inline QString touristTax() { return QStringLiteral("Imposta di soggiorno."); }
inline QString invoices() { return QStringLiteral("Fatture elettroniche."); }
} // namespace HelpTopic

// Shows the topic with this title over `owner`, modally, through the application's shell
// (platform/Shell.h).
void ShowHelpTopic(QWidget *owner, const QString &title);
