#pragma once
#include "calendars/AgencyFile.h"
#include "calendars/Settings.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

// Brings the agencies' feeds in: each feed of the settings fetched in turn (Qt Network, the
// system's certificates, a time limit, every error reported), read (parseFeed) and merged into
// Calendari_Esterni.pro. A fetch that fails, runs out of time, or gives an empty or unreadable
// calendar changes nothing there: the feed keeps what its last good fetch left, and its state
// (Calendari_Stato.ini) keeps that time beside the error.
namespace Calendars {

// How long a feed may keep us waiting without sending a byte.
constexpr int defaultTimeoutMs = 30000;
// A feed larger than this is no calendar of one room.
constexpr qint64 maximumFeedBytes = 8 * 1024 * 1024;

struct FeedOutcome {
    Feed feed;
    QString error; // empty: fetched and merged
    MergeCount count;
};

// Tells whoever shows the agencies' reservations (the tableau) that a fetch of this program has
// ended, whoever started it: the operator on a screen or the timed fetch.
class Updates : public QObject {
    Q_OBJECT
public:
    static Updates &instance();

signals:
    void fetched();
};

class Refresh : public QObject {
    Q_OBJECT
public:
    // Whether a fetch of this program is running: one at a time, so two never write the feeds'
    // states over each other.
    static bool anyRunning();

    Refresh(const Settings &settings, const QString &agencyPath, const QString &statePath, QObject *parent = nullptr);
    ~Refresh() override;
    void setTimeout(int ms) { m_timeoutMs = ms; }
    // Starts with the first feed; finished() follows the last (at once when there is none).
    void start();
    bool running() const { return m_running; }
    const QList<FeedOutcome> &outcomes() const { return m_outcomes; }
    // Whether the last run left the state file written.
    bool stateSaved() const { return m_stateSaved; }

signals:
    void finished();

private:
    void next();
    void replied();
    void done(const QString &error, const QByteArray &body);
    QString refusal(const QUrl &url) const;
    Settings m_settings;
    QString m_agencyPath, m_statePath;
    std::unique_ptr<QNetworkAccessManager> m_net;
    QPointer<QNetworkReply> m_reply;
    QList<FeedState> m_states;
    QList<FeedOutcome> m_outcomes;
    int m_index = 0;
    int m_timeoutMs = defaultTimeoutMs;
    bool m_running = false, m_tooLarge = false, m_stateSaved = false;
};

} // namespace Calendars
