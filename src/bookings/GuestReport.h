#pragma once
#include "platform/ArchiveList.h"

#include <QDate>

#include <functional>

class QDialog;
class QWidget;

// The screens of the duties towards the authorities that the cards and the menu open (the police
// guest report beside the booking card, the month's ISTAT movement, the tourist tax of the stays,
// the electronic invoices). They belong
// to the duties, which sit above the bookings and read them; they install how each is made, and
// the registry has them do so at start-up. `show` brings a booking onto the card so that the
// operator can put it right.
namespace DutyScreens {

enum class Kind { GuestReport, Istat, TouristTax, Invoices };
using Make = std::function<QDialog *(QWidget *parent, const QDate &day, ShowRecord show)>;
void install(Kind kind, Make make);
// A fresh screen owned by `parent`; null while none is installed.
QDialog *make(Kind kind, QWidget *parent, const QDate &day, ShowRecord show);

} // namespace DutyScreens

// The police guest report of an arrival day, as the booking card (beside it) and the arrivals
// list (modally) open it.
namespace GuestReport {

using Make = DutyScreens::Make;
void install(Make make);
QDialog *make(QWidget *parent, const QDate &day, ShowRecord show);

} // namespace GuestReport
