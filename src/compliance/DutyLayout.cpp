/*
 * Lays out a duty screen in one pass: a margin-free outer column keeps the info bar flush with the
 * edges, and a padded inner column below it holds the choices, the body widgets and the buttons
 * row.
 */
#include "compliance/DutyLayout.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace DutyLayout {

void arrange(QDialog *screen, QLabel *info, QLayout *choices, std::initializer_list<QWidget *> body,
             std::initializer_list<QPushButton *> buttons, QPushButton *close)
{
    auto *row = new QHBoxLayout;
    for (QPushButton *b : buttons)
        row->addWidget(b);
    row->addStretch();
    row->addWidget(close);
    auto *v = new QVBoxLayout(screen);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(info);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(10, 6, 10, 10);
    inner->addLayout(choices);
    bool first = true;
    for (QWidget *w : body) {
        // Only the first body widget gets stretch 1, so it alone grows with the screen.
        inner->addWidget(w, first ? 1 : 0);
        first = false;
    }
    inner->addLayout(row);
    v->addLayout(inner, 1);
}

} // namespace DutyLayout
