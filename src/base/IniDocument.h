#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// A whole INI text as sections of keys in their order: the program's own settings files (the
// structure's data, the tourist-tax rules), which other tools read and write too.
//
// A new file is written in UTF-8 with CR LF line ends, "[Section]" then "Key=Value" lines, no
// blank lines and no spaces round "=". Read leniently: CR, LF or CR LF, a byte-order mark,
// blanks round names and values, blank lines and comments (";" or "#") are all accepted; a text
// that is not valid UTF-8 is taken as Windows-1252, as a file saved by an older Windows editor
// would be. A file read is written back with its own line ends, code page and last line end, so
// a file in that form read and written again gives the same bytes. Section and key names match
// without regard to the case of A-Z.
class IniDocument {
public:
    struct Entry {
        QString key, value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
        // The value of `key`, trimmed; a null QString when missing.
        QString value(QStringView key) const;
    };

    static IniDocument parse(const QByteArray &bytes);
    QByteArray toBytes() const;
    // The file at `path` about to be written again, so that what other tools added to it stays:
    // its document, an empty one when there is no file, nothing when it cannot be read.
    static std::optional<IniDocument> forRewrite(const QString &path);

    // Null when the section or the key is missing.
    QString value(QStringView section, QStringView key) const;
    const Section *section(QStringView name) const;
    // The section, added at the end when missing.
    Section &sectionForWriting(const QString &name);
    void setValue(const QString &section, const QString &key, const QString &value);

    QList<Section> sections;

private:
    QByteArray m_lineEnd = "\r\n";
    bool m_utf8 = true;
    bool m_lastLineEnded = true;
};
