/*
 * Reads an INI text into sections and entries that remember the bytes they came from, and writes
 * it back so that untouched lines keep those bytes. parse walks the text line by line and holds
 * comments and blank lines in a pending buffer. That buffer becomes the next entry's `before`, the
 * section's `after` or the preamble, and toBytes replays them in that order. An edited entry or
 * renamed section is encoded again in the file's code page and line end. rewrite ties parse, a
 * caller's change and toBytes to SettingsFile::rewrite, so the change is applied to the file as it
 * stands under its lock.
 */
#include "base/IniDocument.h"

#include "base/Cp1252.h"
#include "base/SettingsFile.h"
#include "base/Text.h"

#include <QStringConverter>

#include <algorithm>

namespace {

bool sameName(QStringView a, QStringView b) { return Text::foldAZ(a) == Text::foldAZ(b); }

// One line's text: UTF-8 when it is valid UTF-8, Windows-1252 when it is not. `nonAscii` tells
// whether valid UTF-8 held letters beyond ASCII, `foreign` whether it was not UTF-8 at all.
QString decodeLine(QByteArrayView v, bool &nonAscii, bool &foreign)
{
    // Stateless: each line is decoded on its own, so an invalid line leaves no decoder state
    // behind for the next one.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(v);
    if (utf8.hasError()) {
        foreign = true;
        return Cp1252::toUnicode(v);
    }
    // Reached only for valid UTF-8, so high bytes here mean real UTF-8 letters. A Windows-1252
    // line sets `foreign` instead; both feed m_utf8 at the end of parse.
    for (char c : v)
        if (static_cast<unsigned char>(c) >= 0x80)
            nonAscii = true;
    return text;
}

bool endsLine(const QByteArray &b) { return b.endsWith('\n') || b.endsWith('\r'); }

} // namespace

QString IniDocument::Section::value(QStringView key) const
{
    for (const Entry &e : entries)
        if (sameName(e.key, key))
            return e.value;
    return {};
}

void IniDocument::Section::setEntries(const QList<Entry> &next)
{
    QList<Entry> out;
    for (const Entry &e : next) {
        Entry kept = e;
        for (const Entry &old : std::as_const(entries))
            if (!old.line.isEmpty() && sameName(old.key, e.key)) {
                kept.line = old.line;
                kept.readKey = old.readKey;
                kept.readValue = old.readValue;
                kept.before = old.before;
                break;
            }
        out.append(kept);
    }
    entries = out;
}

IniDocument IniDocument::parse(const QByteArray &bytes)
{
    IniDocument doc;
    // The line end is taken from the first break. CR then LF gives CR LF, a lone CR gives CR, LF
    // gives LF. A text with no break keeps the default CR LF.
    const qsizetype firstEnd = bytes.indexOf('\n'), firstReturn = bytes.indexOf('\r');
    if (firstReturn >= 0 && (firstEnd < 0 || firstReturn < firstEnd))
        doc.m_lineEnd = firstEnd == firstReturn + 1 ? QByteArray("\r\n") : QByteArray("\r");
    else if (firstEnd >= 0)
        doc.m_lineEnd = "\n";
    // Remembered so that toBytes can chop the final break it would otherwise add. An empty text
    // counts as ended.
    doc.m_lastLineEnded = bytes.isEmpty() || endsLine(bytes);
    bool anyNonAscii = false, anyForeign = false;
    Section *current = nullptr;
    // A later block of a section already read: its keys join the first one.
    bool merging = false;
    QByteArray pending; // lines the program does not read, waiting for what follows them
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype end = pos;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        // A CR LF pair is stepped over as one break. A CR or LF alone is one byte.
        const qsizetype next =
            end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? end + 2
                                                                                                         : end + 1;
        const QByteArray raw = bytes.mid(pos, qMin(next, bytes.size()) - pos);
        QByteArrayView body = QByteArrayView(bytes).sliced(pos, end - pos);
        // The byte-order mark is dropped only from the decoded text. `raw` keeps it, so the first
        // line written back as read still carries it.
        if (pos == 0 && body.startsWith("\xEF\xBB\xBF"))
            body = body.sliced(3);
        pos = next;
        const QString line = Text::trimmed(decodeLine(body, anyNonAscii, anyForeign));
        const qsizetype eq = line.indexOf(u'=');
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = Text::trimmed(QStringView(line).sliced(1, line.size() - 2));
            // Lines pending before a header belong after the previous section, or to the preamble
            // when no section came before.
            if (current)
                current->after += pending;
            else
                doc.m_preamble += pending;
            pending.clear();
            current = nullptr;
            for (Section &s : doc.sections)
                if (sameName(s.name, name))
                    current = &s;
            merging = current != nullptr;
            if (!current) {
                // A new section stores its header bytes and the name read, so toBytes can tell
                // whether it was renamed.
                doc.sections.append({name, {}, raw, name});
                current = &doc.sections.last();
            }
            continue;
        }
        // The key needs at least one character before '='. A line such as "=x" is kept as an
        // unread line.
        if (!current || eq <= 0 || line.startsWith(u';') || line.startsWith(u'#')) {
            pending += raw;
            if (!current) {
                doc.m_preamble += pending;
                pending.clear();
            }
            continue;
        }
        const QString key = Text::trimmed(QStringView(line).left(eq));
        const QString value = Text::trimmed(QStringView(line).mid(eq + 1));
        // In a repeated block, a key the first block already has is dropped together with the
        // comments just before it. For example, "[A] k=1 … [A] ;c k=2" keeps k=1 only.
        if (merging && !current->value(key).isNull()) {
            pending.clear();
            continue;
        }
        // Moved into the first block, the line needs a line end of its own.
        QByteArray own = raw;
        // This covers a file's last line that had no break being moved up into an earlier section.
        if (merging && !endsLine(own))
            own += doc.m_lineEnd;
        current->entries.append({key, value, own, key, value, pending});
        pending.clear();
    }
    if (current)
        current->after += pending;
    else
        doc.m_preamble += pending;
    // Windows-1252 is chosen only when some line was not UTF-8 and no line held UTF-8 beyond
    // ASCII. A pure-ASCII file counts as UTF-8.
    doc.m_utf8 = !anyForeign || anyNonAscii;
    return doc;
}

QByteArray IniDocument::toBytes() const
{
    QByteArray out = m_preamble;
    // put adds the file's line end when the output does not end in one, so a chunk never joins the
    // line before it.
    auto put = [&](const QByteArray &chunk) {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty() && !endsLine(out))
            out += m_lineEnd;
        out += chunk;
    };
    auto encoded = [&](const QString &text, const QByteArray &asRead) {
        QByteArray line = m_utf8 ? text.toUtf8() : Cp1252::fromUnicode(text);
        // The line end of the line it replaces, where it had one.
        const qsizetype body = asRead.size() - (asRead.endsWith("\r\n") ? 2 : endsLine(asRead) ? 1 : 0);
        // The replaced line's own ending is reused. An entry never read gets m_lineEnd. A read
        // line that had no break gets none here, and put adds one before the next chunk.
        return line + (asRead.isEmpty() ? m_lineEnd : asRead.mid(body));
    };
    for (const Section &s : sections) {
        put(!s.header.isEmpty() && s.name == s.readName ? s.header : encoded(u'[' + s.name + u']', s.header));
        for (const Entry &e : s.entries) {
            put(e.before);
            if (!e.line.isEmpty() && e.key == e.readKey && e.value == e.readValue)
                put(e.line);
            else
                put(encoded(e.key + u'=' + Text::trimmed(QString(e.value).replace(u'\r', u' ').replace(u'\n', u' ')),
                            e.line));
        }
        put(s.after);
    }
    // Undoes the final break when the text read ended without one.
    if (!m_lastLineEnded) {
        if (out.endsWith("\r\n"))
            out.chop(2);
        else if (endsLine(out))
            out.chop(1);
    }
    return out;
}

const IniDocument::Section *IniDocument::section(QStringView name) const
{
    for (const Section &s : sections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

QStringList IniDocument::numbered(QStringView name) const
{
    QList<std::pair<int, QString>> found;
    if (const Section *s = section(name))
        for (const Entry &e : s->entries) {
            bool ok = false;
            const int n = e.key.toInt(&ok);
            if (ok && n > 0)
                found.append({n, e.value});
        }
    // A stable sort keeps duplicate numbers in line order. Keys such as "0", "-1" or "a" were
    // skipped above.
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList values;
    for (const auto &[n, v] : found)
        values.append(v);
    return values;
}

void IniDocument::setNumbered(const QString &section, const QStringList &values)
{
    QList<Entry> entries;
    for (qsizetype i = 0; i < values.size(); ++i)
        entries.append({QString::number(i + 1), values[i]});
    sectionForWriting(section).setEntries(entries);
}

QString IniDocument::value(QStringView section, QStringView key) const
{
    const Section *s = this->section(section);
    return s ? s->value(key) : QString();
}

IniDocument::Section &IniDocument::sectionForWriting(const QString &name)
{
    for (Section &s : sections)
        if (sameName(s.name, name))
            return s;
    // A new section has no header bytes, so toBytes writes "[name]" for it.
    sections.append({name, {}});
    return sections.last();
}

void IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    Section &s = sectionForWriting(section);
    for (Entry &e : s.entries)
        if (sameName(e.key, key)) {
            // Only the value changes. The read bytes are reused while the value equals readValue,
            // and encoded again otherwise.
            e.value = value;
            return;
        }
    s.entries.append({key, value});
}

std::optional<IniDocument> IniDocument::forRewrite(const QString &path)
{
    const std::optional<QByteArray> bytes = SettingsFile::read(path);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes);
}

bool IniDocument::rewrite(const QString &path, const std::function<void(IniDocument &)> &change, QString *why)
{
    return SettingsFile::rewrite(
        path,
        [&](const QByteArray &now) -> std::optional<QByteArray> {
            // The document is parsed from the bytes as they are under the lock, so values another
            // writer saved meanwhile stay. The change always yields bytes to write.
            IniDocument doc = parse(now);
            change(doc);
            return doc.toBytes();
        },
        why);
}
