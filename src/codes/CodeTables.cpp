/*
 * Reads the code tables kept as resources in the program and answers lookups over them for the
 * cards and the table screens. Each file is Latin-1 text with one fixed-column entry per line,
 * which splitEntry cuts into code, description and, for municipalities, province, using codeWidth
 * and descriptionWidth. The three small tables are read once into the cache of lines;
 * municipalities come in one file per province list, and findMunicipalities, municipalityByCode
 * and stateName each build an index for the whole run on their first call. The provinces array
 * decides which lists exist and gives names and regions. pickTarget maps a marker "<card>_<field>"
 * and a table kind to the fields a pick fills.
 */
#include "codes/CodeTables.h"

#include "base/Text.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

// The tables live in the program as resources (codes.qrc); a static library needs its resources
// registered by name before the first read.
static void registerCodeResources() { Q_INIT_RESOURCE(codes); }

namespace Codes {

namespace {

// Both pointers point at string literals in the array, so they stay valid for the whole run.
struct Province {
    const char16_t *sigla;
    const char16_t *shown;
};

// The province selector's siglas in order, with the name and region shown for each.
constexpr Province provinces[] = {
    // clang-format off
    {u"AG", u"Agrigento (Sicilia)"},
    {u"AL", u"Alessandria (Piemonte)"},
    {u"AN", u"Ancona (Marche)"},
    {u"AO", u"Aosta (Valle d'Aosta)"},
    {u"AP", u"Ascoli-Piceno (Marche)"},
    {u"AQ", u"L'Aquila (Abruzzo)"},
    {u"AR", u"Arezzo (Toscana)"},
    {u"AT", u"Asti (Piemonte)"},
    {u"AV", u"Avellino (Campania)"},
    {u"BA", u"Bari (Puglia)"},
    {u"BG", u"Bergamo (Lombardia)"},
    {u"BI", u"Biella (Piemonte)"},
    {u"BL", u"Belluno (Veneto)"},
    {u"BN", u"Benevento (Campania)"},
    {u"BO", u"Bologna (Emilia Romagna)"},
    {u"BR", u"Brindisi (Puglia)"},
    {u"BS", u"Brescia (Lombardia)"},
    {u"BT", u"Barletta-Andria-Trani (Puglia)"},
    {u"BZ", u"Bolzano (Trentino Alto Adige)"},
    {u"CA", u"Cagliari (Sardegna)"},
    {u"CB", u"Campobasso (Molise)"},
    {u"CE", u"Caserta (Campania)"},
    {u"CH", u"Chieti (Abruzzo)"},
    {u"CI", u"Carbonia Iglesias (Sardegna)"},
    {u"CL", u"Caltanissetta (Sicilia)"},
    {u"CN", u"Cuneo (Piemonte)"},
    {u"CO", u"Como (Lombardia)"},
    {u"CR", u"Cremona (Lombardia)"},
    {u"CS", u"Cosenza (Calabria)"},
    {u"CT", u"Catania (Sicilia)"},
    {u"CZ", u"Catanzaro (Calabria)"},
    {u"EN", u"Enna (Sicilia)"},
    {u"FC", u"Forli-Cesena (Emilia Romagna)"},
    {u"FE", u"Ferrara (Emilia Romagna)"},
    {u"FG", u"Foggia (Puglia)"},
    {u"FI", u"Firenze (Toscana)"},
    {u"FM", u"Fermo (Marche)"},
    {u"FO", u"Forlì (Emilia-Romagna)"},
    {u"FR", u"Frosinone (Lazio)"},
    {u"FU", u"Fiume (Croazia)"},
    {u"GE", u"Genova (Liguria)"},
    {u"GO", u"Gorizia (Friuli Venezia Giulia)"},
    {u"GR", u"Grosseto (Toscana)"},
    {u"IM", u"Imperia (Liguria)"},
    {u"IS", u"Isernia (Molise)"},
    {u"KR", u"Crotone (Calabria)"},
    {u"LC", u"Lecco (Lombardia)"},
    {u"LE", u"Lecce (Puglia)"},
    {u"LI", u"Livorno (Toscana)"},
    {u"LO", u"Lodi (Lombardia)"},
    {u"LT", u"Latina (Lazio)"},
    {u"LU", u"Lucca (Toscana)"},
    {u"MB", u"Monza-Brianza (Lombardia)"},
    {u"MC", u"Macerata (Marche)"},
    {u"ME", u"Messina (Sicilia)"},
    {u"MI", u"Milano (Lombardia)"},
    {u"MN", u"Mantova (Lombardia)"},
    {u"MO", u"Modena (Emilia Romagna)"},
    {u"MS", u"Massa-Carrara (Toscana)"},
    {u"MT", u"Matera (Basilicata)"},
    {u"NA", u"Napoli (Campania)"},
    {u"NO", u"Novara (Piemonte)"},
    {u"NU", u"Nuoro (Sardegna)"},
    {u"OG", u"Ogliastra (Sardegna)"},
    {u"OR", u"Oristano (Sardegna)"},
    {u"OT", u"Olbia Tempio (Sardegna)"},
    {u"PA", u"Palermo (Sicilia)"},
    {u"PC", u"Piacenza (Emilia Romagna)"},
    {u"PD", u"Padova (Veneto)"},
    {u"PE", u"Pescara (Abruzzo)"},
    {u"PG", u"Perugia (Umbria)"},
    {u"PI", u"Pisa (Toscana)"},
    {u"PL", u"Pola (Croazia)"},
    {u"PN", u"Pordenone (Friuli Venezia Giulia)"},
    {u"PO", u"Prato (Toscana)"},
    {u"PR", u"Parma (Emilia Romagna)"},
    {u"PS", u"Pesaro (Marche)"},
    {u"PU", u"Pesaro-Urbino (Marche)"},
    {u"PT", u"Pistoia (Toscana)"},
    {u"PV", u"Pavia (Lombardia)"},
    {u"PZ", u"Potenza (Basilicata)"},
    {u"RA", u"Ravenna (Emilia Romagna)"},
    {u"RC", u"Reggio-Calabria (Calabria)"},
    {u"RE", u"Reggio-Emilia (Emilia Romagna)"},
    {u"RG", u"Ragusa (Sicilia)"},
    {u"RI", u"Rieti (Lazio)"},
    {u"RM", u"Roma (Lazio)"},
    {u"RN", u"Rimini (Emilia Romagna)"},
    {u"RO", u"Rovigo (Veneto)"},
    {u"SA", u"Salerno (Campania)"},
    {u"SI", u"Siena (Toscana)"},
    {u"SO", u"Sondrio (Lombardia)"},
    {u"SP", u"La-Spezia (Liguria)"},
    {u"SR", u"Siracusa (Sicilia)"},
    {u"SS", u"Sassari (Sardegna)"},
    {u"SV", u"Savona (Liguria)"},
    {u"TA", u"Taranto (Puglia)"},
    {u"TE", u"Teramo (Abruzzo)"},
    {u"TN", u"Trento (Trentino Alto Adige)"},
    {u"TO", u"Torino (Piemonte)"},
    {u"TP", u"Trapani (Sicilia)"},
    {u"TR", u"Terni (Umbria)"},
    {u"TS", u"Trieste (Friuli Venezia Giulia)"},
    {u"TV", u"Treviso (Veneto)"},
    {u"UD", u"Udine (Friuli Venezia Giulia)"},
    {u"VA", u"Varese (Lombardia)"},
    {u"VB", u"Verbania (Piemonte)"},
    {u"VC", u"Vercelli (Piemonte)"},
    {u"VE", u"Venezia (Veneto)"},
    {u"VI", u"Vicenza (Veneto)"},
    {u"VR", u"Verona (Veneto)"},
    {u"VS", u"Medio Campidano (Sardegna)"},
    {u"VT", u"Viterbo (Lazio)"},
    {u"VV", u"Vibo-Valentia (Calabria)"},
    {u"ZA", u"Zara (Croazia)"},
    // clang-format on
};

QStringList readLines(const QString &resource)
{
    // The static is initialised on the first call only, so the resources are registered once,
    // before any file is opened.
    static const bool registered = (registerCodeResources(), true);
    Q_UNUSED(registered);
    QFile f(resource);
    // A resource that cannot be opened gives an empty list.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    const QByteArray all = f.readAll();
    // Empty lines are skipped; every other line is decoded as Latin-1 and kept untrimmed, as
    // splitEntry counts columns from its start and end.
    for (const QByteArray &line : all.split('\n'))
        if (!line.isEmpty())
            out.append(QString::fromLatin1(line));
    return out;
}

QString fileOf(Table t)
{
    switch (t) {
    case Table::Tipo:
        return QStringLiteral(":/codes/tipi.txt");
    case Table::Documenti:
        return QStringLiteral(":/codes/documenti.txt");
    case Table::Stati:
        return QStringLiteral(":/codes/stati.txt");
    case Table::Comuni:
        // Municipalities have no single file: the empty name makes lines(Comuni) empty, and their
        // lines come from municipalityLines instead.
        break;
    }
    return QString();
}

} // namespace

// Width of the code at the start of each line; splitEntry cuts on it, findAsTyped is given it, and
// findMunicipalities removes duplicates by it.
int codeWidth(Table t)
{
    switch (t) {
    case Table::Tipo:
        return 2;
    case Table::Documenti:
        return 5;
    case Table::Stati:
    case Table::Comuni:
        return 9;
    }
    return 0;
}

// For the small tables the description is this many characters at the end of the line; for Comuni
// it is this many from column 14, before the two-letter province.
int descriptionWidth(Table t)
{
    switch (t) {
    case Table::Tipo:
        return 14;
    case Table::Documenti:
        return 29;
    case Table::Stati:
        return 40;
    case Table::Comuni:
        return 38;
    }
    return 0;
}

QStringList lines(Table t)
{
    // The small tables are fixed for the whole run: read once.
    static QHash<int, QStringList> cache;
    auto it = cache.constFind(int(t));
    if (it != cache.constEnd())
        return *it;
    const QString file = fileOf(t);
    const QStringList read = file.isEmpty() ? QStringList() : readLines(file);
    // A resource that could not be read is cached as an empty list too, so it is not tried again
    // during the run.
    cache.insert(int(t), read);
    return read;
}

QStringList provinceSiglas()
{
    QStringList out;
    for (const Province &p : provinces)
        out.append(QString::fromUtf16(p.sigla));
    return out;
}

QString listOfSigla(const QString &sigla)
{
    // PU has no list of its own and reads the PS one; any other sigla found in provinces names its
    // own list, and an unknown one gives an empty string.
    if (sigla == QLatin1String("PU"))
        return QStringLiteral("PS");
    return provinceName(sigla).isEmpty() ? QString() : sigla;
}

QStringList municipalityLines(const QString &sigla)
{
    const QString list = listOfSigla(sigla);
    // An unknown sigla reads nothing; a known one without a resource file gets an empty list from
    // readLines.
    if (list.isEmpty())
        return {};
    return readLines(QStringLiteral(":/codes/comuni/%1.txt").arg(list));
}

QStringList findMunicipalities(const QString &typed, int limit)
{
    struct Entry {
        QString line;
        QString name; // folded for searching
    };
    // Every province's list once, by name, for the whole run; a municipality filed in two
    // lists (FC and FO, ...) once.
    static const std::vector<Entry> all = [] {
        std::vector<Entry> out;
        QSet<QString> codes;
        // FC comes before FO in provinces, so a municipality filed in both keeps its FC line;
        // duplicates are recognised by the 9-character code.
        for (const Province &p : provinces)
            for (const QString &line : municipalityLines(QString::fromUtf16(p.sigla)))
                if (!codes.contains(line.left(codeWidth(Table::Comuni)))) {
                    codes.insert(line.left(codeWidth(Table::Comuni)));
                    out.push_back({line, Text::foldSearch(splitEntry(Table::Comuni, line).description)});
                }
        // Sorted by folded name, so each tier below comes out in name order; entries with equal
        // names have no fixed order between them.
        std::sort(out.begin(), out.end(), [](const Entry &a, const Entry &b) { return a.name < b.name; });
        return out;
    }();
    const QString key = Text::foldSearch(Text::trimmed(typed));
    // A key that is blank after trimming and folding finds nothing.
    if (key.isEmpty())
        return {};
    // The tables write a final accented vowel as the vowel and an apostrophe: "forlì" is FORLI'.
    const auto bare = [](const QString &s) { return s.endsWith(u'\'') ? s.chopped(1) : s; };
    QStringList equal, begin, hold;
    // Each entry goes to the first tier it fits: a name equal to the key once a final apostrophe
    // is dropped from either, then a name starting with the key, then one holding it anywhere. The
    // three tiers joined are cut to limit lines.
    for (const Entry &e : all) {
        if (bare(e.name) == bare(key))
            equal << e.line;
        else if (e.name.startsWith(key))
            begin << e.line;
        else if (e.name.contains(key))
            hold << e.line;
    }
    return (equal + begin + hold).mid(0, limit);
}

QStringList municipalityCodesNamed(const QString &name, const QString &sigla)
{
    const auto bare = [](const QString &s) { return s.endsWith(u'\'') ? s.chopped(1) : s; };
    const QString key = bare(Text::foldSearch(Text::trimmed(name)));
    const QString province = Text::trimmed(sigla).toUpper();
    QStringList codes;
    if (key.isEmpty())
        return codes;
    // At most 200 lines are looked at, and the loop stops at the first name that differs, since
    // the equal names head the result.
    for (const QString &line : findMunicipalities(name, 200)) {
        const PickedEntry e = splitEntry(Table::Comuni, line);
        if (bare(Text::foldSearch(e.description)) != key)
            break; // the equal names come first
        // A blank sigla accepts every province; PU also accepts entries listed under PS, through
        // listOfSigla.
        if (province.isEmpty() || e.province == province || listOfSigla(province) == e.province)
            codes << e.code;
    }
    return codes;
}

QString municipalityChoice(const QString &line)
{
    const PickedEntry e = splitEntry(Table::Comuni, line);
    // A line for a municipality in province PR gives "<name> (PR)", the name trimmed.
    return e.description + QStringLiteral(" (") + e.province + QLatin1Char(')');
}

QString provinceName(const QString &sigla)
{
    // Linear search with an exact, case-sensitive match on the sigla; an empty result is what
    // listOfSigla and provinceLabel take as an unknown sigla.
    for (const Province &p : provinces)
        if (sigla == QStringView(p.sigla))
            return QString::fromUtf16(p.shown);
    return QString();
}

std::optional<PickedEntry> municipalityByCode(const QString &code)
{
    // Every province's list once, into one index for the whole run.
    static const QHash<QString, PickedEntry> index = [] {
        QHash<QString, PickedEntry> out;
        // In provinces order, the first line seen for a code is kept. The lookup key is trimmed,
        // while the stored codes are the first 9 characters as read.
        for (const Province &p : provinces)
            for (const QString &line : municipalityLines(QString::fromUtf16(p.sigla))) {
                const PickedEntry e = splitEntry(Table::Comuni, line);
                if (!out.contains(e.code))
                    out.insert(e.code, e);
            }
        return out;
    }();
    const auto it = index.constFind(Text::trimmed(code));
    if (it == index.constEnd())
        return std::nullopt;
    return *it;
}

QString stateName(const QString &code)
{
    static const QHash<QString, QString> index = [] {
        QHash<QString, QString> out;
        // A later line with the same code replaces an earlier one; an unknown code gives an empty
        // string.
        for (const QString &line : lines(Table::Stati)) {
            const PickedEntry e = splitEntry(Table::Stati, line);
            out.insert(e.code, e.description);
        }
        return out;
    }();
    return index.value(Text::trimmed(code));
}

QString regionOf(const QString &sigla)
{
    static const QHash<QString, QString> regions = [] {
        QHash<QString, QString> out;
        for (const Province &p : provinces) {
            const QString shown = QString::fromUtf16(p.shown);
            const qsizetype open = shown.indexOf(u'(');
            // The region is the text inside the parentheses: for "Agrigento (Sicilia)", '(' is at
            // 10 and the size 19, so mid(11, 7) gives "Sicilia". A name without a closing
            // parenthesis at the end gets no region.
            if (open >= 0 && shown.endsWith(u')'))
                out.insert(QString::fromUtf16(p.sigla), shown.mid(open + 1, shown.size() - open - 2));
        }
        return out;
    }();
    return regions.value(sigla);
}

QString provinceLabel(const QString &sigla)
{
    const QString shown = provinceName(sigla);
    if (shown.isEmpty())
        return QStringLiteral("Nessuna provincia selezionata.");
    // The label is the province name as shown, followed by a full stop.
    return QStringLiteral("Provincia selezionata:  ") + shown + QLatin1Char('.');
}

std::optional<PickTarget> pickTarget(Table t, const QString &marker)
{
    // The marker is split at its first underscore, so "clienti_luogoril" gives card "clienti" and
    // field "luogoril"; only the three card names listed are accepted.
    const QString m = Text::trimmed(marker);
    const int underscore = int(m.indexOf(QLatin1Char('_')));
    if (underscore < 0)
        return std::nullopt;
    const QString card = m.left(underscore);
    const QString field = m.mid(underscore + 1);
    if (card != QLatin1String("clienti") && card != QLatin1String("registro") && card != QLatin1String("struttura"))
        return std::nullopt;
    struct Row {
        Table table;
        const char *field;
        const char *code;
        const char *description;
        const char *province;
    };
    // The field alone does not choose the row: "luogoril" is listed for both Stati and Comuni, the
    // table kind decides, and both fill the same code and description fields. An empty province
    // name means the entry's province is written nowhere.
    static const Row rows[] = {
        // clang-format off
        {Table::Tipo, "tipo", "txtCodTipo", "txtTipo", ""},
        {Table::Documenti, "tipodoc", "txtCodTipoDoc", "txtTipoDoc", ""},
        {Table::Stati, "statonasc", "txtCodStatoNasc", "txtStatoNasc", ""},
        {Table::Stati, "cittadinanza", "txtCodCittadinanza", "txtCittadinanza", ""},
        {Table::Stati, "luogoril", "txtCodLuogoRil", "txtLuogoRil", ""},
        {Table::Comuni, "comunenasc", "txtCodComuneNasc", "txtComuneNasc", "txtProvNasc"},
        {Table::Comuni, "luogoril", "txtCodLuogoRil", "txtLuogoRil", ""},
        {Table::Stati, "statores", "txtCodStatoRes", "txtStatoRes", ""},
        {Table::Comuni, "comuneres", "txtCodComuneRes", "txtComuneRes", "txtProvRes"},
        // clang-format on
    };
    // The structure's own municipality, on its screen.
    if (card == QLatin1String("struttura"))
        return t == Table::Comuni && field == QLatin1String("comune") ? std::optional<PickTarget>(PickTarget{
                   card, QStringLiteral("txtCodComune"), QStringLiteral("txtComune"), QStringLiteral("txtProvincia")})
                                                                      : std::nullopt;
    // For clienti and registro, the first row matching both table and field wins; any other pair
    // is refused.
    for (const Row &r : rows)
        if (r.table == t && field == QLatin1String(r.field))
            return PickTarget{card, QString::fromLatin1(r.code), QString::fromLatin1(r.description),
                              QString::fromLatin1(r.province)};
    return std::nullopt;
}

PickedEntry splitEntry(Table t, const QString &line)
{
    PickedEntry e;
    // The code is the first codeWidth characters, untrimmed. For Comuni the province is the last
    // two characters; for the other tables the description is taken from the end of the line. A
    // line shorter than these widths gives shorter or empty parts.
    e.code = line.left(codeWidth(t));
    if (t == Table::Comuni) {
        e.description = Text::trimmed(line.mid(14, descriptionWidth(t)));
        e.province = line.right(2);
    } else {
        e.description = Text::trimmed(line.right(descriptionWidth(t)));
    }
    return e;
}

} // namespace Codes
