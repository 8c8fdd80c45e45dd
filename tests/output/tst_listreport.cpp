/*
 * Tests the landscape list report that prints plain text lines. It covers how ListReport::fill
 * lays the lines into the template, how Report::Document::prepare splits them over pages, and what
 * reaches a PDF through PrintListReport and SaveListReportPdf. The clock is fixed in init() so the
 * date bar always reads the same date. PrintDialog's hook replaces the operator's dialog: it
 * points the printer at a PDF file and returns whether printing goes ahead. The PDF checks read
 * the output back with the command-line tools pdftotext, pdfinfo and pdffonts.
 */
#include "output/ListReport.h"
#include "platform/PrintDialog.h"
#include "report/ReportPrinter.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns n lines "RIGA 0001", "RIGA 0002" and so on, each padded with spaces to 59 characters. A
// test can then tell any line by its number and see that trailing spaces survive. n = 0 gives an
// empty list.
QStringList numberedLines(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out.append(QStringLiteral("RIGA %1").arg(i, 4, 10, QLatin1Char('0')).leftJustified(59));
    return out;
}

// pdftotext's reading of every page, split at its form feeds.
QStringList pdfPages(const QString &path)
{
    QProcess p;
    // -layout keeps each text row on a line of its own, and "-" sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A run that has not finished within 30 seconds gives no pages, which makes every page count
    // check fail.
    if (!p.waitForFinished(30000))
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    // When the text ends with a form feed after the last page, the split leaves one empty piece,
    // which is dropped here.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Returns pdfinfo's report on the file, or whatever it printed before the 30-second wait ran out.
// Callers search the report for the title and the page size.
QString pdfInfo(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestListReport : public QObject {
    Q_OBJECT
private slots:
    // Fixes the clock so the footer always shows the same date and tests can compare it literally.
    void init() { Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(9, 30))); }
    // Restores the clock and removes the dialog hook, so no test passes them on to the next.
    void cleanup()
    {
        Clock::reset();
        PrintDialog::setHook(nullptr);
    }

    void layoutOfLines_data()
    {
        // Each row gives a number of lines and the lines expected on each prepared page; a page
        // that holds only the date bar counts 0.
        QTest::addColumn<int>("lines");
        QTest::addColumn<QList<int>>("linesPerPage");
        // Landscape A4 less margins is 190 mm: 53 lines under the 8 mm title, 56 on a page of
        // their own; the 10-pixel tail and the 8 mm date bar follow the last line.
        // clang-format off
        QTest::newRow("empty") << 0 << QList<int>{0};
        QTest::newRow("one") << 1 << QList<int>{1};
        QTest::newRow("all on one page") << 50 << QList<int>{50};
        // 51 lines fit under the title, but the tail and the date bar after them do not, so the
        // second page holds nothing from the list.
        QTest::newRow("date bar alone on the next page") << 51 << QList<int>{51, 0};
        QTest::newRow("first page full") << 53 << QList<int>{53, 0};
        QTest::newRow("one over") << 54 << QList<int>{53, 1};
        // 287 = 53 + 4 × 56 + 10: a full first page, four full pages, and ten lines on the last
        // page.
        QTest::newRow("states") << 287 << QList<int>{53, 56, 56, 56, 56, 10};
        // clang-format on
    }
    void layoutOfLines()
    {
        QFETCH(int, lines);
        QFETCH(QList<int>, linesPerPage);
        Report::Document r = ListReport::makeTemplate();
        ListReport::fill(r, QStringLiteral("Tabella Codici per Stato"), numberedLines(lines));
        // The data band grows by 12.822 px per line, plus the 10 px tail; the list item alone is
        // the height of its lines. For example, 2 lines give 25.644 px for the item and 35.644 px
        // for the band.
        QCOMPARE(Report::mmToPx(r.band(QStringLiteral("MasterData"))->height), 12.822 * lines + 10);
        QCOMPARE(Report::mmToPx(r.item(QStringLiteral("txtRiepilogo"))->rect.height()), 12.822 * lines);
        r.prepare(Clock::today());

        QList<int> counted;
        int next = 1;
        // Each prepared page carries one txtRiepilogo item per line printed on it. Across the
        // pages these must be the list's lines in order, each inside the printable height.
        for (const Report::PreparedPage &page : r.pages()) {
            int n = 0;
            for (const Report::Item &i : page.items)
                if (i.name == QLatin1String("txtRiepilogo")) {
                    QCOMPARE(i.text, numberedLines(next).last()); // in order, unchanged, padding kept
                    QVERIFY(i.rect.bottom() <= r.printableSize().height() + 1e-6);
                    ++next, ++n;
                }
            counted.append(n);
        }
        QCOMPARE(counted, linesPerPage);

        // Title only on the first page, the date bar only after the last line.
        const QStringList first = r.pages().first().texts();
        QCOMPARE(first.first(), QStringLiteral("Tabella Codici per Stato"));
        for (int p = 1; p < r.pages().size(); ++p)
            QVERIFY(!r.pages().at(p).texts().contains(QStringLiteral("Tabella Codici per Stato")));
        const QStringList last = r.pages().last().texts();
        const qsizetype pages = r.pages().size();
        // The date bar is the last text of a one-page report. On a longer report the page number
        // follows it, so the date bar is second to last.
        QCOMPARE(last.at(last.size() - (pages > 1 ? 2 : 1)), QStringLiteral("Stampa eseguita in data 05/03/2025"));
        int footers = 0;
        for (const Report::PreparedPage &page : r.pages())
            footers += int(page.texts().count(QStringLiteral("Stampa eseguita in data 05/03/2025")));
        // Exactly one footer appears over the whole report.
        QCOMPARE(footers, 1);

        // Several pages are numbered in the margin below each, taking no line from the list; a
        // list on one page has no number.
        for (qsizetype p = 0; p < pages; ++p) {
            QStringList numbers;
            for (const Report::Item &i : r.pages().at(p).items)
                if (i.name == QLatin1String("txtNumeroPagina")) {
                    numbers << i.text;
                    // Page numbers sit in the bottom margin, between the printable height and that
                    // height plus the margin.
                    QVERIFY(i.rect.top() >= r.printableSize().height());
                    QVERIFY(i.rect.bottom() <= r.printableSize().height() + r.margin());
                }
            QCOMPARE(numbers,
                     pages > 1 ? QStringList{QStringLiteral("Pagina %1 di %2").arg(p + 1).arg(pages)} : QStringList());
        }
    }

    void datebarMovesToANewPageWhenTheLastPageIsFull()
    {
        // 53 + 56 lines fill two pages to the brim: the tail and the date bar need a third.
        Report::Document r = ListReport::makeTemplate();
        // 109 lines, exactly the capacity of two pages.
        ListReport::fill(r, QStringLiteral("T"), numberedLines(53 + 56));
        r.prepare(Clock::today());
        QCOMPARE(r.pages().size(), 3);
        // The third page holds only the date bar and its page number.
        QCOMPARE(r.pages().last().texts(),
                 (QStringList{QStringLiteral("Stampa eseguita in data 05/03/2025"), QStringLiteral("Pagina 3 di 3")}));
    }

    // Filling the same document twice replaces its lines rather than adding to them: the list
    // holds 120 lines, not 240, and the pages come out the same.
    void fillingTwiceGivesTheSameReport()
    {
        Report::Document r = ListReport::makeTemplate();
        ListReport::fill(r, QStringLiteral("A"), numberedLines(120));
        r.prepare(Clock::today());
        const QStringList once = r.pages().last().texts();
        const qsizetype pages = r.pages().size();
        ListReport::fill(r, QStringLiteral("A"), numberedLines(120));
        r.prepare(Clock::today());
        QCOMPARE(r.pages().size(), pages);
        QCOMPARE(r.pages().last().texts(), once);
        QCOMPARE(r.item(QStringLiteral("txtRiepilogo"))->lines.size(), 120);
    }

    void templateBoxes()
    {
        Report::Document r = ListReport::makeTemplate();
        QCOMPARE(r.name(), QStringLiteral("Riepilogo dati"));
        QCOMPARE(r.orientation(), Report::Orientation::Landscape);
        // In millimetres: 20 less than landscape A4 (297 × 210) in each direction.
        QCOMPARE(r.printableSize(), QSizeF(277, 190));
        const Report::Item *t = r.item(QStringLiteral("txtTitolo"));
        // The title box is inset 2 mm from each side: 2 + 273 leaves 2 mm of the 277.
        QCOMPARE(t->rect, QRectF(2, 1, 273, 5));
        QCOMPARE(t->font.family, QStringLiteral("Verdana"));
        QVERIFY(t->font.bold);
        QCOMPARE(t->fill, Report::SlateGrey);
        const Report::Item *l = r.item(QStringLiteral("txtRiepilogo"));
        // A fixed-width font keeps the columns of the padded lines aligned.
        QCOMPARE(l->font.family, QStringLiteral("Courier New"));
        QCOMPARE(l->font.pointSize, 8.0);
        QCOMPARE(r.band(QStringLiteral("Footer"))->height, 8.0);
        // prepare() replaces only this footer placeholder; the same placeholder inside a list line
        // is printed as it stands, as a later test shows.
        QCOMPARE(r.item(QStringLiteral("txtPagina"))->text, QStringLiteral("Stampa eseguita in data [DATE]"));
        QCOMPARE(ListReport::makeTemplate(QStringLiteral("Tariffario prodotti e servizi")).name(),
                 QStringLiteral("Tariffario prodotti e servizi"));
    }

    void printsThroughTheDialogToPdf()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("lista.pdf"));
        int offered = 0;
        // Replaces the print dialog: it counts how often it is offered, sends the output to the
        // PDF and accepts.
        PrintDialog::setHook([&](QPrinter &p) {
            ++offered;
            p.setOutputFileName(pdf);
            return true;
        });
        const QStringList lines = numberedLines(120);
        PrintListReport(QStringLiteral("Clienti in arrivo da domani in poi"), lines);
        QCOMPARE(offered, 1);
        QVERIFY(QFile::exists(pdf));
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 3); // 53 + 56 + 11
        QVERIFY(pages.at(0).contains(QStringLiteral("Clienti in arrivo da domani in poi")));
        QVERIFY(pages.at(0).contains(QStringLiteral("RIGA 0053")));
        QVERIFY(!pages.at(0).contains(QStringLiteral("RIGA 0054")));
        // The title appears only on the first page and the date only on the last, while every page
        // gets "Pagina n di 3".
        QVERIFY(!pages.at(1).contains(QStringLiteral("Clienti in arrivo")));
        QVERIFY(pages.at(2).contains(QStringLiteral("RIGA 0120")));
        QVERIFY(pages.at(2).contains(QStringLiteral("Stampa eseguita in data 05/03/2025")));
        QVERIFY(!pages.at(1).contains(QStringLiteral("Stampa eseguita")));
        for (int p = 0; p < 3; ++p)
            QVERIFY(pages.at(p).contains(QStringLiteral("Pagina %1 di 3").arg(p + 1)));
        QVERIFY(pdfInfo(pdf).contains(QRegularExpression(QStringLiteral("Title:\\s+Riepilogo dati"))));
        // 842 × 595 points is A4 in landscape.
        QVERIFY(pdfInfo(pdf).contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 595"))));
        // Courier New comes out as its metric twin, so the columns of the lines stay aligned.
        QProcess fonts;
        fonts.start(QStringLiteral("pdffonts"), {pdf});
        QVERIFY(fonts.waitForFinished(30000));
        QVERIFY(QString::fromUtf8(fonts.readAllStandardOutput()).contains(QStringLiteral("LiberationMono")));
    }

    void cancelledDialogPrintsNothing()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("lista.pdf"));
        // Returning false means the dialog was cancelled: nothing is written, even though an
        // output file was set.
        PrintDialog::setHook([&](QPrinter &p) {
            p.setOutputFileName(pdf);
            return false;
        });
        PrintListReport(QStringLiteral("T"), numberedLines(3));
        QVERIFY(!QFile::exists(pdf));
    }

    void realDialogCancelledPrintsNothing()
    {
        QString title;
        // With no hook, the real dialog opens modally. This callback records the dialog's class
        // name and rejects it.
        whenModalOpens([&](QWidget *dialog) {
            title = dialog->metaObject()->className();
            static_cast<QDialog *>(dialog)->reject();
        });
        QPrinter printer;
        QVERIFY(!PrintDialog::exec(printer, 3));
        QVERIFY(title.contains(QStringLiteral("PrintDialog")));
        // The dialog was offered the report's full range, pages 1 to 3.
        QCOMPARE(printer.fromPage(), 1);
        QCOMPARE(printer.toPage(), 3);
    }

    void pageRangeAndCopies()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("lista.pdf"));
        // Asks for pages 2 and 3 of a 120-line, three-page report, in two copies.
        PrintDialog::setHook([&](QPrinter &p) {
            p.setOutputFileName(pdf);
            p.setPrintRange(QPrinter::PageRange);
            p.setFromTo(2, 3);
            p.setCopyCount(2);
            return true;
        });
        PrintListReport(QStringLiteral("T"), numberedLines(120));
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 4);
        QVERIFY(pages.at(0).contains(QStringLiteral("RIGA 0054")));
        QVERIFY(pages.at(1).contains(QStringLiteral("RIGA 0120")));
        QVERIFY(pages.at(2).contains(QStringLiteral("RIGA 0054")));
    }

    void longLineIsClippedNotWrapped()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("lunga.pdf"));
        // 210 characters, much wider than the landscape line, so the end must be clipped off.
        const QString line = QStringLiteral("INIZIO") + QString(200, QLatin1Char('x')) + QStringLiteral("FINE");
        QVERIFY(SaveListReportPdf(QStringLiteral("T"), {line, QStringLiteral("SECONDA")}, pdf));
        const QString text = pdfPages(pdf).join(QString());
        QVERIFY(text.contains(QStringLiteral("INIZIO")));
        QVERIFY(!text.contains(QStringLiteral("FINE")));
        // Nothing was carried onto a line of its own between the two entries.
        const QStringList rows = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        int first = -1, second = -1;
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).contains(QStringLiteral("INIZIO")))
                first = i;
            if (rows.at(i).contains(QStringLiteral("SECONDA")))
                second = i;
        }
        // The second entry sits on the text row right after the first, so the long line took only
        // one row.
        QCOMPARE(second, first + 1);
    }

    void lineHoldingTheDatePlaceholderIsPrintedAsItStands()
    {
        Report::Document r = ListReport::makeTemplate();
        ListReport::fill(r, QStringLiteral("Riepilogo clienti in archivio"),
                         {QStringLiteral("Rossi Mario  nota: [DATE] "), QStringLiteral("Verdi")});
        r.prepare(Clock::today());
        // [DATE] inside a list line comes out unchanged; only the footer's own placeholder becomes
        // the date.
        QCOMPARE(
            r.pages().first().texts(),
            (QStringList{QStringLiteral("Riepilogo clienti in archivio"), QStringLiteral("Rossi Mario  nota: [DATE] "),
                         QStringLiteral("Verdi"), QStringLiteral("Stampa eseguita in data 05/03/2025")}));
    }

    void printerFailureIsReported()
    {
        MessageRecorder msgs;
        QTemporaryDir dir;
        PrintDialog::setHook([&](QPrinter &p) {
            // An output folder that does not exist makes the printer fail after the dialog was
            // accepted.
            p.setOutputFileName(dir.filePath(QStringLiteral("no/such/folder/lista.pdf")));
            return true;
        });
        PrintListReport(QStringLiteral("T"), numberedLines(3));
        QCOMPARE(msgs.count(), 1);
        // The failure is reported once, as a warning.
        QCOMPARE(msgs.lastKind(), Msg::Kind::Warning);
        QCOMPARE(msgs.lastText(), ReportPrinter::failureText());
        QVERIFY(msgs.lastText().startsWith(QStringLiteral("Attenzione: ")));
        // A cancelled dialog is the operator's choice, not a failure.
        PrintDialog::setHook([](QPrinter &) { return false; });
        PrintListReport(QStringLiteral("T"), numberedLines(3));
        // Still one message: the cancelled print added none.
        QCOMPARE(msgs.count(), 1);
    }

    void unwritablePdfReportsFailure()
    {
        QTemporaryDir dir;
        // SaveListReportPdf reports the failed write by returning false.
        QVERIFY(!SaveListReportPdf(QStringLiteral("T"), {QStringLiteral("A")},
                                   dir.filePath(QStringLiteral("no/such/x.pdf"))));
    }
};

QTEST_MAIN(TestListReport)
#include "tst_listreport.moc"
