/*
 * Declares the future-arrivals list screen, a TDailyList with an optional record-showing callback.
 */
#pragma once
#include "bookings/DailyListScreen.h"

class TfrmArriviFuturi : public TDailyList {
    Q_OBJECT
public:
    explicit TfrmArriviFuturi(QWidget *parent = nullptr, ShowRecord show = {});
};
