/*
 * Formats, parses, loads and saves the fixed-width lines of the price list. Each line is the name
 * padded to NameWidth, then the label, then the price. Lines are read as CP1252 text split at CR,
 * LF or CRLF, and each is written back followed by CRLF. A path that maps to a stored name goes
 * through the archive server, not the local disk.
 */
#include "billing/PriceList.h"

#include "base/ArchiveHome.h"
#include "base/Cp1252.h"
#include "base/ProgramFolder.h"
#include "base/SafeFile.h"
#include "base/Text.h"

#include <QFile>

namespace PriceList {

QString label() { return QStringLiteral("    Prezzo: € "); }

QString path() { return ProgramFolder::file(QStringLiteral("Prodotti_e_Servizi.lst")); }

QString makeLine(QStringView name, QStringView price)
{
    return Text::pad(Text::trimmed(name), NameWidth) + label() + Text::trimmed(price);
}

QString nameOf(QStringView line) { return Text::trimmed(line.left(NameWidth)); }

QString fitted(const QString &line, int columns)
{
    // A line that already fits, or is too short to hold a price part, comes back unchanged.
    if (line.size() <= columns || line.size() <= NameWidth)
        return line;
    // Everything past NameWidth, label included, is kept trimmed, after two spaces that part it
    // from the name.
    const QString price = QStringLiteral("  ") + Text::trimmed(line.mid(NameWidth));
    const int room = columns - int(price.size());
    const QString name = nameOf(line);
    // There is no room for one name character and the ellipsis, so only the price part shows,
    // without its leading spaces.
    if (room <= 1)
        return price.mid(2);
    if (name.size() <= room)
        return name + price;
    // Example: room 10 and a 15-character name give its first 9 characters, the ellipsis, then the
    // price.
    return name.left(room - 1) + u'…' + price;
}

QString priceOf(QStringView line, int maxChars)
{
    // PriceColumn is a 1-based column, hence the mid() at PriceColumn - 1.
    if (line.size() < PriceColumn)
        return QString();
    return Text::trimmed(line.mid(PriceColumn - 1, maxChars));
}

QStringList parse(const QByteArray &bytes)
{
    const QString text = Cp1252::toUnicode(bytes);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.append(Text::trimmed(QStringView(text).mid(start, i - start)));
        // A CRLF counts as one break, and a lone CR or LF as one each, so blank lines stay in the
        // list as empty strings.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // The last line may have no terminator.
    if (start < text.size())
        lines.append(Text::trimmed(QStringView(text).mid(start)));
    return lines;
}

QByteArray encode(const QStringList &items)
{
    QByteArray out;
    for (const QString &item : items) {
        out += Cp1252::fromUnicode(item);
        out += "\r\n";
    }
    return out;
}

std::optional<QStringList> load(const QString &file)
{
    if (const QString stored = ArchiveHome::storedName(file); !stored.isEmpty()) {
        // As in the folder, a list that was never saved is not an empty one.
        bool found = false;
        const std::optional<QByteArray> bytes = ArchiveHome::server()->readFile(stored, nullptr, &found);
        // A read that succeeds but finds no file also gives nullopt, as a missing local file does.
        return bytes && found ? std::optional<QStringList>(parse(*bytes)) : std::nullopt;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return parse(bytes);
}

bool save(const QString &file, const QStringList &items)
{
    if (const QString stored = ArchiveHome::storedName(file); !stored.isEmpty())
        return ArchiveHome::server()->rewriteFile(
            stored, [&](const QByteArray &) { return std::optional<QByteArray>(encode(items)); }, nullptr);
    return SafeFile::writeWhole(file, encode(items));
}

} // namespace PriceList
