/*
 * Moves the calendars' settings between Calendari.ini and Settings. load reads the file and
 * fromIni fills the struct; save rewrites it through IniDocument::rewrite with toIni, leaving
 * other keys in place. Each feed's last fetch is kept apart as numbered lines of five ';' fields,
 * read by loadStates, written by saveStates and looked up by stateOf. Rooms are compared trimmed
 * and A-Z folded.
 */
#include "calendars/Settings.h"

#include "base/IniDocument.h"
#include "base/ProgramFolder.h"
#include "base/SafeFile.h"
#include "base/SettingsFile.h"
#include "base/Text.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace Calendars {

namespace {

const QString kMain = QStringLiteral("Calendari");
const QString kPublished = QStringLiteral("Pubblica");
const QString kFeeds = QStringLiteral("Feed");
const QString kState = QStringLiteral("Stato");
// Times are kept to the minute, so a state read back has lost its seconds.
const QString kStamp = QStringLiteral("yyyyMMddhhmm");

// Through the settings files' home: the program's folder or the archives' server.
std::optional<QByteArray> readFile(const QString &path) { return SettingsFile::read(path); }

bool sameRoom(const QString &a, const QString &b)
{
    return Text::foldAZ(Text::trimmed(a)) == Text::foldAZ(Text::trimmed(b));
}

} // namespace

QString Settings::publishFolder() const
{
    // A blank folder gives Calendari/ in the program's folder, and a relative one is taken from
    // the program's folder too; the trailing '/' lets a file name be appended.
    const QString f = Text::trimmed(folder);
    if (f.isEmpty())
        return ProgramFolder::file(QStringLiteral("Calendari/"));
    const QString absolute = QDir::isAbsolutePath(f) ? f : ProgramFolder::file(f);
    return absolute.endsWith(u'/') ? absolute : absolute + u'/';
}

// At most once a day: a hand-typed interval of weeks would overflow the timer's milliseconds.
int Settings::minutes() const { return std::clamp(interval, minimumInterval, 24 * 60); }

bool Settings::publishes(const QString &room) const
{
    return std::any_of(published.begin(), published.end(), [&](const QString &r) { return sameRoom(r, room); });
}

QString settingsPath() { return ProgramFolder::file(QStringLiteral("Calendari.ini")); }

Settings fromIni(const IniDocument &ini)
{
    Settings s;
    s.folder = Text::trimmed(ini.value(kMain, u"Cartella"));
    bool ok = false;
    const int minutes = Text::trimmed(ini.value(kMain, u"Intervallo")).toInt(&ok);
    // Anything but a positive whole number gives the default: blank, "abc", 0 or -5 give 30. A 3
    // is kept as typed: problems reports it and minutes() makes it 5.
    s.interval = ok && minutes > 0 ? minutes : defaultInterval;
    for (const QString &room : ini.numbered(kPublished))
        if (!Text::trimmed(room).isEmpty())
            s.published.append(Text::trimmed(room));
    for (const QString &line : ini.numbered(kFeeds)) {
        // The address goes last: it is the only part that may hold a ";".
        const qsizetype a = line.indexOf(u';');
        const qsizetype b = a < 0 ? -1 : line.indexOf(u';', a + 1);
        // A line with fewer than two ';' is no feed and is skipped.
        if (b < 0)
            continue;
        s.feeds.append(
            {Text::trimmed(line.left(a)), Text::trimmed(line.mid(a + 1, b - a - 1)), Text::trimmed(line.mid(b + 1))});
    }
    return s;
}

void toIni(const Settings &s, IniDocument &ini)
{
    ini.setValue(kMain, QStringLiteral("Cartella"), s.folder);
    ini.setValue(kMain, QStringLiteral("Intervallo"), QString::number(s.interval));
    ini.setNumbered(kPublished, s.published);
    QStringList feeds;
    // Joined without quoting: problems refuses a ';' in a room or a label, so fromIni splits the
    // line back the same way.
    for (const Feed &f : s.feeds)
        feeds.append(f.room + u';' + f.label + u';' + f.url);
    ini.setNumbered(kFeeds, feeds);
}

std::optional<Settings> load(const QString &path)
{
    const std::optional<QByteArray> bytes = readFile(path);
    if (!bytes)
        return std::nullopt;
    return fromIni(IniDocument::parse(*bytes));
}

bool save(const QString &path, const Settings &settings)
{
    return IniDocument::rewrite(path, [&](IniDocument &ini) { toIni(settings, ini); });
}

QStringList problems(const Settings &s)
{
    QStringList out;
    // Checks the interval as typed, before minutes() clamps it.
    if (s.interval < minimumInterval)
        out.append(QStringLiteral("Gli aggiornamenti non possono essere più frequenti di uno ogni %1 minuti.")
                       .arg(minimumInterval));
    QSet<QString> labels;
    for (const Feed &f : s.feeds) {
        // The feed is named by its label, or by its address when it has none.
        const QString name = f.label.isEmpty() ? f.url : f.label;
        if (Text::trimmed(f.room).isEmpty() || Text::trimmed(f.label).isEmpty() || Text::trimmed(f.url).isEmpty()) {
            out.append(QStringLiteral("Il calendario \"%1\" deve avere camera, nome e indirizzo.").arg(name));
            // A feed missing a part gets only this message.
            continue;
        }
        if (f.room.contains(u';') || f.label.contains(u';'))
            out.append(QStringLiteral("Il calendario \"%1\": camera e nome non possono contenere \";\".").arg(name));
        const QUrl url(Text::trimmed(f.url), QUrl::StrictMode);
        const bool local = url.host() == u"127.0.0.1" || url.host() == u"localhost";
        if (!url.isValid() || url.host().isEmpty() || !(url.scheme() == u"https" || (url.scheme() == u"http" && local)))
            out.append(QStringLiteral("L'indirizzo del calendario \"%1\" deve iniziare con https://.").arg(name));
        // Room and label are folded, with a line end between them so that room AB with label C and
        // room A with label BC stay apart; each repeat adds one message.
        const QString key = Text::foldAZ(Text::trimmed(f.room)) + u'\n' + Text::foldAZ(Text::trimmed(f.label));
        if (labels.contains(key))
            out.append(QStringLiteral("La camera %1 ha due calendari di nome \"%2\".").arg(f.room, f.label));
        labels.insert(key);
    }
    return out;
}

QString statePath() { return ProgramFolder::file(QStringLiteral("Calendari_Stato.ini")); }

QList<FeedState> loadStates(const QString &path)
{
    QList<FeedState> out;
    const std::optional<QByteArray> bytes = readFile(path);
    if (!bytes)
        return out;
    for (const QString &line : IniDocument::parse(*bytes).numbered(kState)) {
        const QStringList parts = line.split(u';');
        // A line with fewer than five fields is dropped; the fifth field onwards is the error,
        // joined back with ';' since a message may hold one.
        if (parts.size() < 5)
            continue;
        FeedState st;
        st.room = Text::trimmed(parts[0]);
        st.label = Text::trimmed(parts[1]);
        // A blank or unreadable time gives an invalid QDateTime, which means never.
        st.lastGood = QDateTime::fromString(Text::trimmed(parts[2]), kStamp);
        st.lastAttempt = QDateTime::fromString(Text::trimmed(parts[3]), kStamp);
        st.error = Text::trimmed(parts.mid(4).join(u';'));
        out.append(st);
    }
    return out;
}

bool saveStates(const QString &path, const QList<FeedState> &states)
{
    QStringList lines;
    for (const FeedState &st : states) {
        // One line each: a line end in a message would cut the file's line.
        QString error = st.error;
        error.replace(u'\r', u' ').replace(u'\n', u' ');
        // An invalid time is written blank, which loadStates reads back as invalid.
        lines.append(QStringList{st.room, st.label, st.lastGood.isValid() ? st.lastGood.toString(kStamp) : QString(),
                                 st.lastAttempt.isValid() ? st.lastAttempt.toString(kStamp) : QString(), error}
                         .join(u';'));
    }
    return IniDocument::rewrite(path, [&](IniDocument &ini) { ini.setNumbered(kState, lines); });
}

FeedState stateOf(const QList<FeedState> &states, const Feed &feed)
{
    // The stored label was trimmed by loadStates, so only folding is needed on its side; the
    // feed's label is trimmed and folded.
    for (const FeedState &st : states)
        if (sameRoom(st.room, feed.room) && Text::foldAZ(st.label) == Text::foldAZ(Text::trimmed(feed.label)))
            return st;
    // When none is found, a fresh state is made with trimmed room and label, no times and no
    // error.
    return FeedState{Text::trimmed(feed.room), Text::trimmed(feed.label), {}, {}, {}};
}

} // namespace Calendars
