/*
 * Runs the feeds' fetches on a single-shot timer that each round rearms from settings read anew,
 * so a changed interval counts from the next round; start fires the first round from the event
 * loop. A round makes a Refresh owned by this object and deletes it once it has finished.
 */
#include "calendars/Schedule.h"

#include "calendars/AgencyFile.h"
#include "calendars/Fetch.h"
#include "calendars/Settings.h"

namespace Calendars {

Schedule::Schedule(QObject *parent) : QObject(parent), m_timeoutMs(defaultTimeoutMs)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Schedule::round);
}

Schedule::~Schedule() = default;

void Schedule::start() { m_timer.start(0); }

Refresh *Schedule::running() const { return m_refresh; }

void Schedule::round()
{
    const std::optional<Settings> settings = load(settingsPath());
    // An unreadable Calendari.ini is tried again after the usual interval.
    m_timer.start((settings ? settings->minutes() : defaultInterval) * 60 * 1000);
    if (!settings || settings->feeds.isEmpty() || Refresh::anyRunning())
        return;
    m_refresh = new Refresh(*settings, Calendars::path(), statePath(), this);
    m_refresh->setTimeout(m_timeoutMs);
    connect(m_refresh, &Refresh::finished, this, [this] {
        m_refresh->deleteLater();
        m_refresh = nullptr;
        emit fetched();
    });
    m_refresh->start();
}

} // namespace Calendars
