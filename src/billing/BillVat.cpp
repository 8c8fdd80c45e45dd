/*
 * Reads and writes the VAT codes of price list items, kept in the [Iva] section of an INI file
 * beside the list. load keeps only entries whose value is one of codes(), and the first of any
 * repeated key wins. encode and save both go through setItems, which rebuilds the section from the
 * names in the order given, so an item no longer named or with no code drops out. key trims a name
 * after a round trip through CP1252, giving it the form the list file holds.
 */
#include "billing/BillVat.h"

#include "base/Cp1252.h"
#include "base/IniDocument.h"
#include "base/ProgramFolder.h"
#include "base/SettingsFile.h"
#include "base/Text.h"

#include <algorithm>

namespace BillVat {

QStringList codes()
{
    return {"22", "10", "5",    "4",    "N1",   "N2.1", "N2.2", "N3.1", "N3.2", "N3.3", "N3.4", "N3.5", "N3.6",
            "N4", "N5", "N6.1", "N6.2", "N6.3", "N6.4", "N6.5", "N6.6", "N6.7", "N6.8", "N6.9", "N7"};
}

QString defaultCode() { return QStringLiteral("10"); }

QString path() { return ProgramFolder::file(QStringLiteral("Prodotti_e_Servizi_Iva.ini")); }

// The round trip replaces any character the code page lacks, so the key is the name as it reads
// back from the CP1252 list file.
QString key(const QString &name) { return Text::trimmed(Cp1252::toUnicode(Cp1252::fromUnicode(name))); }

bool keyable(const QString &name)
{
    const QString k = key(name);
    // Any of these would make the line read back as another key, a comment or a section header.
    return !k.isEmpty() && !k.contains(u'=') && !k.startsWith(u';') && !k.startsWith(u'#') && !k.startsWith(u'[');
}

std::optional<Items> load(const QString &file)
{
    const std::optional<QByteArray> bytes = SettingsFile::read(file);
    // nullopt means the file could not be read; callers keep it apart from an empty map.
    if (!bytes)
        return std::nullopt;
    Items out;
    const IniDocument ini = IniDocument::parse(*bytes);
    if (const IniDocument::Section *s = ini.section(u"Iva"))
        for (const IniDocument::Entry &e : s->entries) {
            const QString code = Text::trimmed(e.value);
            // Unknown codes are dropped, and a key already taken keeps its first value.
            if (codes().contains(code) && !out.contains(Text::trimmed(e.key)))
                out.insert(Text::trimmed(e.key), code);
        }
    return out;
}

namespace {

// [Iva] made the items' VAT; a line that stays as it was keeps its bytes.
void setItems(IniDocument &ini, const QStringList &names, const Items &vat)
{
    IniDocument::Section &s = ini.sectionForWriting(QStringLiteral("Iva"));
    QList<IniDocument::Entry> entries;
    for (const QString &name : names) {
        const QString k = key(name);
        // value() gives an empty string for a name with no code, so that item is skipped and stays
        // at the default.
        const QString code = vat.value(k);
        if (code.isEmpty() || !keyable(k)
            || std::any_of(entries.cbegin(), entries.cend(), [&](const auto &e) { return e.key == k; }))
            continue;
        entries.append({k, code});
    }
    // The whole entry list of [Iva] is replaced; a line that stays as it was keeps its bytes.
    s.setEntries(entries);
}

} // namespace

QByteArray encode(const QStringList &names, const Items &vat)
{
    IniDocument ini;
    setItems(ini, names, vat);
    return ini.toBytes();
}

bool save(const QString &file, const QStringList &names, const Items &vat)
{
    // Read again under the file's lock: other sections and comments other tools keep there stay.
    return IniDocument::rewrite(file, [&](IniDocument &ini) { setItems(ini, names, vat); });
}

} // namespace BillVat
