#pragma once
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace Calendars {

class Refresh;

// The agencies' feeds fetched on their own while the program runs: once soon after it starts,
// then every interval of Calendari.ini ([Calendari] Intervallo, never under five minutes), read
// again at each round so a change made on the screen counts from the next one. A round that
// finds a fetch running (the operator's) lets it be; what each feed gave is kept beside it in
// Calendari_Stato.ini, where the screen shows it, and the tableau follows through Updates.
class Schedule : public QObject {
    Q_OBJECT
public:
    explicit Schedule(QObject *parent = nullptr);
    ~Schedule() override;

    // The first round from the event loop, then one every interval.
    void start();
    // A round now: the fetch started (unless there is nothing to fetch or one is running), and
    // the next round set from the settings as they are now.
    void round();
    // The timer that brings the next round (tests read its interval rather than wait for it).
    const QTimer &timer() const { return m_timer; }
    // The fetch of the last round while it runs.
    Refresh *running() const;
    // The limit of each fetch (tests shorten it).
    void setFetchTimeout(int ms) { m_timeoutMs = ms; }

signals:
    // A round's fetch has ended.
    void fetched();

private:
    QTimer m_timer;
    QPointer<Refresh> m_refresh;
    int m_timeoutMs;
};

} // namespace Calendars
