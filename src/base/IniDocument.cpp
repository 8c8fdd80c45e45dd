#include "base/IniDocument.h"

#include "base/Cp1252.h"
#include "base/Text.h"

#include <QFile>
#include <QStringConverter>

namespace {

bool sameName(QStringView a, QStringView b) { return Text::foldAZ(a) == Text::foldAZ(b); }

QString decode(const QByteArray &bytes, bool &utf8Text)
{
    QByteArrayView v(bytes);
    if (v.startsWith("\xEF\xBB\xBF"))
        v = v.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(v);
    utf8Text = !utf8.hasError();
    return utf8Text ? text : Cp1252::toUnicode(v);
}

} // namespace

QString IniDocument::Section::value(QStringView key) const
{
    for (const Entry &e : entries)
        if (sameName(e.key, key))
            return e.value;
    return {};
}

IniDocument IniDocument::parse(const QByteArray &bytes)
{
    IniDocument doc;
    const QString text = decode(bytes, doc.m_utf8);
    const qsizetype firstEnd = bytes.indexOf('\n'), firstReturn = bytes.indexOf('\r');
    if (firstReturn >= 0 && (firstEnd < 0 || firstReturn < firstEnd))
        doc.m_lineEnd = firstEnd == firstReturn + 1 ? QByteArray("\r\n") : QByteArray("\r");
    else if (firstEnd >= 0)
        doc.m_lineEnd = "\n";
    doc.m_lastLineEnded = bytes.isEmpty() || bytes.endsWith('\n') || bytes.endsWith('\r');
    Section *current = nullptr;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QString line = Text::trimmed(QStringView(text).sliced(pos, end - pos));
        pos = end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? end + 2
                                                                                                         : end + 1;
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            doc.sections.append({Text::trimmed(QStringView(line).sliced(1, line.size() - 2)), {}});
            current = &doc.sections.last();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0 || !current)
            continue;
        current->entries.append(
            {Text::trimmed(QStringView(line).left(eq)), Text::trimmed(QStringView(line).mid(eq + 1))});
    }
    return doc;
}

QByteArray IniDocument::toBytes() const
{
    QStringList lines;
    for (const Section &s : sections) {
        lines << u'[' + s.name + u']';
        for (const Entry &e : s.entries)
            lines << e.key + u'=' + Text::trimmed(QString(e.value).replace(u'\r', u' ').replace(u'\n', u' '));
    }
    const QString end = QString::fromLatin1(m_lineEnd);
    QString out = lines.join(end);
    if (m_lastLineEnded && !lines.isEmpty())
        out += end;
    return m_utf8 ? out.toUtf8() : Cp1252::fromUnicode(out);
}

const IniDocument::Section *IniDocument::section(QStringView name) const
{
    for (const Section &s : sections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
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
    sections.append({name, {}});
    return sections.last();
}

void IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    Section &s = sectionForWriting(section);
    for (Entry &e : s.entries)
        if (sameName(e.key, key)) {
            e.value = value;
            return;
        }
    s.entries.append({key, value});
}

std::optional<IniDocument> IniDocument::forRewrite(const QString &path)
{
    QFile f(path);
    if (!f.exists())
        return IniDocument();
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return parse(bytes);
}
