#pragma once
#include "platform/ArchiveList.h"

#include <QDate>

#include <functional>

class QDialog;
class QWidget;

// The police guest report of an arrival day, as the booking card (beside it) and the arrivals
// list (modally) open it. The screen belongs to the duties towards the authorities, which sit
// above the bookings and read them; they install how it is made, and the registry has them do
// so at start-up. `show` brings a booking onto the card so that the operator can put it right.
namespace GuestReport {

using Make = std::function<QDialog *(QWidget *parent, const QDate &day, ShowRecord show)>;
void install(Make make);
// A fresh report screen owned by `parent`; null while none is installed.
QDialog *make(QWidget *parent, const QDate &day, ShowRecord show);

} // namespace GuestReport
