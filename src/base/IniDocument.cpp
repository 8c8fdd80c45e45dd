#include "base/IniDocument.h"

#include "base/Cp1252.h"
#include "base/Text.h"

#include <QStringConverter>

namespace {

bool sameName(QStringView a, QStringView b) { return Text::foldAZ(a) == Text::foldAZ(b); }

QString decode(const QByteArray &bytes)
{
    QByteArrayView v(bytes);
    if (v.startsWith("\xEF\xBB\xBF"))
        v = v.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(v);
    if (!utf8.hasError())
        return text;
    return Cp1252::toUnicode(v);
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
    const QString text = decode(bytes);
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
    QString out;
    for (const Section &s : sections) {
        out += u'[' + s.name + QStringLiteral("]\r\n");
        for (const Entry &e : s.entries)
            out += e.key + u'=' + Text::trimmed(QString(e.value).replace(u'\r', u' ').replace(u'\n', u' '))
                   + QStringLiteral("\r\n");
    }
    return out.toUtf8();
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
