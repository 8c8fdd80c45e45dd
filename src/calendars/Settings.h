#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class IniDocument;

// What the program does with the agencies' calendars, kept in Calendari.ini in the program's
// folder (UTF-8, CR LF, written again through IniDocument so what other tools added stays):
//
//   [Calendari]  Cartella   the folder the published calendars go to (blank: "Calendari" beside
//                           the program)
//                Intervallo minutes between two fetches while the program runs (30 when blank or
//                           unreadable, never less than 5)
//   [Pubblica]   1=room     2=...   the rooms whose calendar is published
//   [Feed]       1=room;label;url   2=...   the agencies' feeds, any number per room
//
// What the last fetches gave is kept apart, in Calendari_Stato.ini, which only the fetch writes:
//
//   [Stato]      1=room;label;last good fetch;last attempt;error   2=...
//                (times yyyyMMddhhmm, blank for never; the error blank after a good fetch)
namespace Calendars {

constexpr int defaultInterval = 30;
constexpr int minimumInterval = 5;

struct Feed {
    QString room, label, url;
    bool operator==(const Feed &) const = default;
};

struct Settings {
    QString folder;
    int interval = defaultInterval;
    QStringList published;
    QList<Feed> feeds;

    // The folder the calendars are written to, with a trailing '/'.
    QString publishFolder() const;
    // Minutes between two fetches, at least minimumInterval, at most a day.
    int minutes() const;
    bool publishes(const QString &room) const;
    bool operator==(const Settings &) const = default;
};

QString settingsPath();
// A missing file gives the defaults; nothing when the file exists but cannot be read.
std::optional<Settings> load(const QString &path);
bool save(const QString &path, const Settings &settings);
Settings fromIni(const IniDocument &ini);
void toIni(const Settings &settings, IniDocument &ini);

// What is wrong in plain Italian (empty when nothing): a feed without room, label or address, an
// address that is not https (http only to this computer), a ";" in a room or a label, one label
// twice for a room, an interval under five minutes.
QStringList problems(const Settings &settings);

// How a feed's last fetches went.
struct FeedState {
    QString room, label;
    QDateTime lastGood, lastAttempt;
    QString error;
};
QString statePath();
// A missing or unreadable file: no state.
QList<FeedState> loadStates(const QString &path);
bool saveStates(const QString &path, const QList<FeedState> &states);
// The state of a feed in `states` (by room and label); an empty one when there is none.
FeedState stateOf(const QList<FeedState> &states, const Feed &feed);

} // namespace Calendars
