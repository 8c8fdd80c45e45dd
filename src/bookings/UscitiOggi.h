#pragma once
#include "bookings/DailyListScreen.h"

class DeskMarks;
class QPushButton;

class TfrmUscitiOggi : public TDailyList {
    Q_OBJECT
public:
    explicit TfrmUscitiOggi(QWidget *parent = nullptr, ShowRecord show = {});

    // The guest chosen marked departed (F6).
    QPushButton *btnPartito;
    DeskMarks *marks;
};
