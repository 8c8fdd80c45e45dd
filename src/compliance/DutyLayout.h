#pragma once
#include <initializer_list>

class QDialog;
class QLabel;
class QLayout;
class QPushButton;
class QWidget;

// The duties' screens share one arrangement: the info bar across the top, then the screen's own
// choices, its body (the first widget takes the room left), and the row of buttons with Chiudi at
// the far end.
namespace DutyLayout {

void arrange(QDialog *screen, QLabel *info, QLayout *choices, std::initializer_list<QWidget *> body,
             std::initializer_list<QPushButton *> buttons, QPushButton *close);

} // namespace DutyLayout
