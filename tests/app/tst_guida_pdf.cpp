#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// Guida.pdf as the build lays it out beside the program: every section of the source is in its
// text and on the page its table of contents names, every line of its text once, every picture
// of the source once with its caption, and the words it uses are the program's own.
class TestGuidaPdf : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sectionsAreOnTheirPages();
    void picturesAreIn();
    void eachLineIsInTheTextOnce();
    void wordsAreTheProgramsOwn();

private:
    static QString run(const QString &program, const QStringList &args);
    static QString collapsed(QString s)
    {
        return s.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
    }
    QStringList m_sections;  // level one and two, in order
    QList<bool> m_opensPage; // level one opens a page
    QStringList m_captions;  // the pictures' alternative texts, in order
    QStringList m_pages;
};

QString TestGuidaPdf::run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

void TestGuidaPdf::initTestCase()
{
    QFile source(QStringLiteral(LUNARESCA_GUIDE_SOURCE));
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(source.readAll()).split(u'\n');
    bool cover = true;
    for (const QString &l : lines) {
        if (l.startsWith(QLatin1String("# ")) || l.startsWith(QLatin1String("## "))) {
            if (!cover) {
                m_sections << l.mid(l.indexOf(u' ') + 1).trimmed();
                m_opensPage << l.startsWith(QLatin1String("# "));
            }
            cover = false;
        }
        static const QRegularExpression picture(QStringLiteral("!\\[([^\\]]*)\\]"));
        for (auto it = picture.globalMatch(l); it.hasNext();)
            m_captions << it.next().captured(1);
    }
    QVERIFY(m_sections.size() > 20);
    QVERIFY(m_captions.size() >= 10);
    const QString text = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-layout"), QStringLiteral(LUNARESCA_GUIDE_PDF), QStringLiteral("-")});
    QVERIFY2(!text.isEmpty(), "pdftotext read nothing from " LUNARESCA_GUIDE_PDF);
    m_pages = text.split(u'\f');
    if (m_pages.last().trimmed().isEmpty())
        m_pages.removeLast();
}

void TestGuidaPdf::sectionsAreOnTheirPages()
{
    QVERIFY(collapsed(m_pages[0]).startsWith(QStringLiteral("Lunaresca Guida all'utilizzo del software")));
    const QString index = collapsed(m_pages[1]);
    QVERIFY(index.startsWith(QStringLiteral("Indice")));
    const int pages = int(m_pages.size());
    QVERIFY(collapsed(m_pages.last()).endsWith(QStringLiteral("Pagina %1 di %1").arg(pages)));
    // The table of contents may run over a page or two.
    QString toc;
    for (int i = 1; i < 4 && i < pages; ++i)
        toc += u' ' + collapsed(m_pages[i]);
    int previous = 0;
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        const QString &s = m_sections[i];
        const QRegularExpression entry(QRegularExpression::escape(s) + QStringLiteral(" (\\d+)(?: |$)"));
        const auto m = entry.match(toc);
        QVERIFY2(m.hasMatch(), qPrintable(QStringLiteral("no entry for ") + s));
        const int page = m.captured(1).toInt();
        QVERIFY2(page > previous || (page == previous && !m_opensPage[i]), qPrintable(s));
        QVERIFY2(page <= pages, qPrintable(s));
        // Sections that open a page begin it; the others are on it, after the table of contents.
        const QString text = collapsed(m_pages[page - 1]);
        QVERIFY2(m_opensPage[i] ? text.startsWith(s) : text.contains(s),
                 qPrintable(QStringLiteral("%1 not on page %2").arg(s).arg(page)));
        if (i == 0)
            QVERIFY(page > 2);
        previous = page;
    }
}

void TestGuidaPdf::picturesAreIn()
{
    const QStringList rows =
        run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QStringLiteral(LUNARESCA_GUIDE_PDF)})
            .split(u'\n', Qt::SkipEmptyParts);
    // Two header lines, then one line per picture drawn: each picture is drawn on one page only.
    QVERIFY(rows.size() > 2);
    QList<int> pages; // where each picture is drawn, in order
    for (const QString &r : rows.mid(2)) {
        const QStringList c = r.simplified().split(u' ');
        if (c.value(2) == QLatin1String("image") && c.value(3).toInt() >= 300 && c.value(4).toInt() >= 150)
            pages << c.value(0).toInt();
    }
    QCOMPARE(pages.size(), m_captions.size());
    // Below each picture, on its page, its caption, numbered in order.
    for (qsizetype i = 0; i < m_captions.size(); ++i) {
        const QString caption = QStringLiteral("Figura %1 - %2").arg(i + 1).arg(m_captions[i]);
        QVERIFY2(collapsed(m_pages.value(pages[i] - 1)).contains(caption), qPrintable(caption));
    }
}

void TestGuidaPdf::eachLineIsInTheTextOnce()
{
    // A line drawn on two pages (one copy clipped away) would stand twice in the text that
    // searching and copying read. Only the page footer repeats; short lines may well recur.
    QHash<QString, int> seen;
    for (qsizetype p = 0; p < m_pages.size(); ++p)
        for (const QString &raw : m_pages[p].split(u'\n')) {
            const QString line = collapsed(raw);
            if (line.size() < 16 || line.startsWith(QStringLiteral("Lunaresca - Guida all'utilizzo del software")))
                continue;
            QVERIFY2(!seen.contains(line),
                     qPrintable(QStringLiteral("on pages %1 and %2: %3").arg(seen.value(line)).arg(p + 1).arg(line)));
            seen.insert(line, int(p + 1));
        }
    QVERIFY(seen.size() > 300);
}

void TestGuidaPdf::wordsAreTheProgramsOwn()
{
    QString all;
    for (const QString &page : m_pages)
        all += collapsed(page) + u' ';
    // The buttons as the program captions them, as the help texts name them.
    for (const char *caption :
         {"Applica e chiudi", "Stampa elenco", "Clienti in partenza oggi", "Esporta archivio", "icona di Excel"})
        QVERIFY2(all.contains(QString::fromUtf8(caption)), caption);
    // What the program does not have or does not do.
    for (const char *gone : {"Salva ed esci", "Partenze di oggi", "Sulla sinistra si trovano le frecce",
                             "oppure il pulsante di importazione", "la barra in basso della schermata", "una app",
                             "due punti consecutivi"})
        QVERIFY2(!all.contains(QString::fromUtf8(gone)), gone);
}

QTEST_MAIN(TestGuidaPdf)
#include "tst_guida_pdf.moc"
