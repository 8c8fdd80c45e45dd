#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

// A whole INI text as sections of keys in their order: the program's own settings files (the
// structure's data, the tourist-tax rules), which other tools read and write too.
//
// A new file is written in UTF-8 with CR LF line ends, "[Section]" then "Key=Value" lines, no
// blank lines and no spaces round "=". Read leniently: CR, LF or CR LF, a byte-order mark,
// blanks round names and values, blank lines and comments (";" or "#") are all accepted. Each
// line is decoded on its own, as UTF-8 when it is valid UTF-8 and as Windows-1252 when not, so
// one line another tool wrote in Windows-1252 does not change how the others read. Section and
// key names match without regard to the case of A-Z.
//
// What the program does not change keeps its bytes: comments, blank lines, lines without "=",
// lines before the first section, and every line whose key and value are the ones read from
// it. A line the program writes takes the file's line ends and, where the file is all in
// Windows-1252, that code page. A section found twice is one section: the later block's keys
// join the first (a key already there keeps its first value), and it is written once.
// Comments among the entries of a section whose entries are replaced wholly go with them.
class IniDocument {
public:
    struct Entry {
        QString key, value;
        // The line as read, its end included, and what it held: written back as it stands while
        // key and value are still those. Empty for an entry made here.
        QByteArray line = {};
        QString readKey = {}, readValue = {};
        // Lines the program does not read (comments, blank lines) just before this entry.
        QByteArray before = {};
    };
    struct Section {
        QString name;
        QList<Entry> entries;
        // The "[Name]" line as read and the name it held; the lines the program does not read
        // after the section's last entry.
        QByteArray header = {};
        QString readName = {};
        QByteArray after = {};
        // The value of `key`, trimmed; a null QString when missing.
        QString value(QStringView key) const;
        // The section's entries become `next`; an entry whose key was there keeps the lines
        // before it and, while its value is the same, its bytes.
        void setEntries(const QList<Entry> &next);
    };

    static IniDocument parse(const QByteArray &bytes);
    QByteArray toBytes() const;
    // The file at `path` about to be written again, so that what other tools added to it stays:
    // its document, an empty one when there is no file, nothing when it cannot be read.
    static std::optional<IniDocument> forRewrite(const QString &path);
    // The file at `path` rewritten under its lock (SettingsFile::rewrite): read again as it is
    // now, changed by `change`, written whole. False (the reason in `why`) when it could not be.
    static bool rewrite(const QString &path, const std::function<void(IniDocument &)> &change, QString *why = nullptr);

    // Null when the section or the key is missing.
    QString value(QStringView section, QStringView key) const;
    const Section *section(QStringView name) const;
    // The section, added at the end when missing.
    Section &sectionForWriting(const QString &name);
    void setValue(const QString &section, const QString &key, const QString &value);
    // The values of a numbered section (keys 1, 2, ...) in the order of their numbers, whatever
    // the order of the lines; other keys are left out.
    QStringList numbered(QStringView section) const;
    // The section becomes `values` numbered from 1; a line that stays as it was keeps its bytes.
    void setNumbered(const QString &section, const QStringList &values);

    QList<Section> sections;

private:
    QByteArray m_lineEnd = "\r\n";
    bool m_utf8 = true;
    bool m_lastLineEnded = true;
    // The lines before the first section, as read.
    QByteArray m_preamble;
};
