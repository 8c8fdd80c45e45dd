/*
 * Fetches the settings' feeds one after another. start loads the saved feed states and queues
 * next. next checks a feed's address and sends the request. replied turns the reply into an error
 * text or a body. done parses and merges that body, records the feed's state and outcome, and
 * calls next again. At most one reply is out at a time, and m_index names its feed. After the last
 * feed the states are saved and Updates and finished are emitted.
 */
#include "calendars/Fetch.h"

#include "base/RecordFile.h"
#include "calendars/Feed.h"
#include "platform/Clock.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace Calendars {

namespace {

// Counts the Refresh objects between start and the end of their run. start adds one; the end of
// next, or the destructor of one still running, takes it off.
int g_running = 0;

} // namespace

Updates &Updates::instance()
{
    static Updates updates;
    return updates;
}

bool Refresh::anyRunning() { return g_running > 0; }

Refresh::Refresh(const Settings &settings, const QString &agencyPath, const QString &statePath, QObject *parent)
    : QObject(parent), m_settings(settings), m_agencyPath(agencyPath), m_statePath(statePath),
      m_net(std::make_unique<QNetworkAccessManager>())
{}

Refresh::~Refresh()
{
    // A refresh deleted in mid-run gives its count back, or anyRunning would stay true for good.
    if (m_running)
        --g_running;
}

void Refresh::start()
{
    if (m_running)
        return;
    m_running = true;
    ++g_running;
    m_index = 0;
    m_outcomes.clear();
    m_states = loadStates(m_statePath);
    // From the event loop, so a caller connects to finished() before it comes.
    QTimer::singleShot(0, this, &Refresh::next);
}

QString Refresh::refusal(const QUrl &url) const
{
    const bool local = url.host() == u"127.0.0.1" || url.host() == u"localhost";
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("indirizzo non valido");
    // The feed's address is its secret: it never travels in clear over the internet.
    if (url.scheme() != u"https" && !(url.scheme() == u"http" && local))
        return QStringLiteral("l'indirizzo deve iniziare con https://");
    return QString();
}

void Refresh::next()
{
    // With no feeds this is reached on the first call, so finished comes right after start, still
    // from the event loop.
    if (m_index >= m_settings.feeds.size()) {
        m_stateSaved = saveStates(m_statePath, m_states);
        m_running = false;
        --g_running;
        emit Updates::instance().fetched();
        emit finished();
        return;
    }
    const Feed &feed = m_settings.feeds[m_index];
    const QUrl url(feed.url.trimmed(), QUrl::StrictMode);
    if (const QString why = refusal(url); !why.isEmpty()) {
        done(why, {});
        return;
    }
    QNetworkRequest request(url);
    // If no byte arrives for m_timeoutMs, Qt aborts the reply, and replied reports it as no
    // answer.
    request.setTransferTimeout(m_timeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Lunaresca"));
    m_tooLarge = false;
    m_reply = m_net->get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > maximumFeedBytes && m_reply) {
            m_tooLarge = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, &Refresh::replied);
}

void Refresh::replied()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    reply->deleteLater();
    // Cleared before done, which leads to next and the following feed's reply; the old reply is
    // freed later from the event loop and can still be read below.
    m_reply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Checked first: the abort for size also ends the reply as cancelled, which would otherwise
    // read as a timeout.
    if (m_tooLarge) {
        done(QStringLiteral("il calendario supera %1 MB").arg(maximumFeedBytes / (1024 * 1024)), {});
    } else if (reply->error() == QNetworkReply::OperationCanceledError
               || reply->error() == QNetworkReply::TimeoutError) {
        // Rounded up to whole seconds: 30000 ms gives 30, 1500 gives 2, and 1000 gives 1 and the
        // singular text.
        const int seconds = (m_timeoutMs + 999) / 1000;
        done(seconds == 1 ? QStringLiteral("nessuna risposta entro un secondo")
                          : QStringLiteral("nessuna risposta entro %1 secondi").arg(seconds),
             {});
    } else if (reply->error() != QNetworkReply::NoError) {
        done(status ? QStringLiteral("il sito ha risposto con l'errore HTTP %1").arg(status) : reply->errorString(),
             {});
    } else if (status != 200) {
        done(QStringLiteral("il sito ha risposto con il codice HTTP %1").arg(status), {});
    } else {
        done(QString(), reply->readAll());
    }
}

void Refresh::done(const QString &fetchError, const QByteArray &body)
{
    const Feed &feed = m_settings.feeds[m_index];
    FeedOutcome outcome{feed, fetchError, {}};
    if (outcome.error.isEmpty()) {
        const ParsedFeed parsed = parseFeed(body);
        outcome.error = parsed.error;
        if (parsed.ok()) {
            try {
                outcome.count = merge(m_agencyPath, feed.room, feed.label, parsed.events, Clock::current());
            } catch (const ArchiveError &) {
                outcome.error = QStringLiteral("l'archivio %1 non si può scrivere").arg(fileName());
            }
        }
    }
    // An earlier lastGood stays when this fetch fails, so the state still tells when the feed last
    // worked.
    FeedState state = stateOf(m_states, feed);
    state.lastAttempt = Clock::current();
    state.error = outcome.error;
    if (outcome.error.isEmpty())
        state.lastGood = state.lastAttempt;
    bool replaced = false;
    for (FeedState &st : m_states)
        if (st.room == state.room && st.label == state.label) {
            st = state;
            replaced = true;
        }
    if (!replaced)
        m_states.append(state);
    m_outcomes.append(outcome);
    ++m_index;
    next();
}

} // namespace Calendars
