// The exported files as the office suite reads them: each kind converted to CSV by LibreOffice
// headless and its cells compared. Skipped, saying so, when LibreOffice is not installed
// (`make test-office` installs it).
#include "base/RecordFile.h"
#include "billing/Bill.h"
#include "bookings/BookingOutput.h"
#include "guests/GuestOutput.h"
#include "output/Export.h"
#include "output/RecordGrid.h"
#include "records/Cliente.h"
#include "records/Visita.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// Returns the path of libreoffice or soffice, whichever is found first on PATH. Returns an empty
// string when neither is installed, which main() takes as the signal to skip.
QString office()
{
    for (const char *name : {"libreoffice", "soffice"}) {
        const QString p = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!p.isEmpty())
            return p;
    }
    return QString();
}

// RFC 4180 records: commas between cells, double quotes round cells that need them.
QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    // Walks the text once, character by character. quoted tracks whether the current cell is
    // inside double quotes, where commas and line breaks are part of the text.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote is one literal quote: "a""b" gives a"b.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << cell;
            cell.clear();
        } else if (c == u'\n' || c == u'\r') {
            // CR LF counts as one line end, as does a lone CR or LF. Each line end closes the row
            // with its last cell.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
        } else {
            cell += c;
        }
    }
    // A last row with no line end after it is still kept; text that ends in a line break adds no
    // empty row.
    if (!cell.isEmpty() || !row.isEmpty())
        rows << (row << cell);
    return rows;
}

} // namespace

class TestOffice : public QObject {
    Q_OBJECT
private slots:
    // Both subfolders are created once for all tests: home is the home directory for each
    // LibreOffice run, and csv receives the converted files.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).mkdir(QStringLiteral("home"));
        QDir(m_dir.path()).mkdir(QStringLiteral("csv"));
    }

    void guestArchive()
    {
        namespace F = ClienteField;
        const QString archive = m_dir.filePath(QStringLiteral("Clienti.pro"));
        RecordFile f(archive, TCliente::Size);
        f.open();
        TCliente c;
        c.set(F::Cognome, QStringLiteral("D'Angelo"));
        c.set(F::Nome, QStringLiteral("Niccolò"));
        c.set(F::Tipo, QStringLiteral("Capo famiglia"));
        c.set(F::CodFisc, QStringLiteral("DNGNCL80A01H501X"));
        c.set(F::Cap, QStringLiteral("00100"));
        c.set(F::TelCasa, QStringLiteral("0612345678"));
        // The note holds markup, an ampersand and a euro sign, which must come back as plain text.
        c.set(F::Note, QStringLiteral("<b>Caffè & cornetto</b> 2,50 €"));
        f.append(c.bytes.data());
        TCliente second;
        second.set(F::Cognome, QStringLiteral("Müller"));
        // These fields hold text a spreadsheet could take as a number with a leading zero, as a
        // number in exponent form, or as a formula.
        second.set(F::Iva, QStringLiteral("01234567890"));
        second.set(F::TelUff, QStringLiteral("1E5"));
        second.set(F::Note, QStringLiteral("=1+1"));
        second.set(F::Questioni, QStringLiteral("Deve 12,50 €; \"urgente\""));
        f.append(second.bytes.data());
        f.close();
        // The grid model loads the archive and builds the sheet from its columns; GuestOutput
        // supplies the column list, the file name and the worksheet name.
        RecordGridModel grid(GuestOutput::columns());
        grid.load(archive, TCliente::Size);
        const QList<QStringList> rows = convert(grid.sheet(GuestOutput::fileName(), GuestOutput::worksheet()));
        // One header row and two guests, with 25 columns and the surname first.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).size(), 25);
        QCOMPARE(rows.at(0).at(0), QStringLiteral("Cognome"));
        QCOMPARE(rows.at(0).at(10), QStringLiteral("Comune di residenza"));
        QCOMPARE(rows.at(0).at(24), QStringLiteral("Questioni in sospeso"));
        QCOMPARE(rows.at(1).at(0), QStringLiteral("D'Angelo"));
        QCOMPARE(rows.at(1).at(1), QStringLiteral("Niccolò"));
        QCOMPARE(rows.at(1).at(2), QStringLiteral("Capo famiglia"));
        QCOMPARE(rows.at(1).at(3), QStringLiteral("DNGNCL80A01H501X"));
        QCOMPARE(rows.at(1).at(9), QStringLiteral("00100")); // text cells keep their leading zeros
        QCOMPARE(rows.at(1).at(13), QStringLiteral("0612345678"));
        QCOMPARE(rows.at(1).at(23), QStringLiteral("<b>Caffè & cornetto</b> 2,50 €"));
        QCOMPARE(rows.at(2).at(0), QStringLiteral("Müller"));
        // Texts that look like numbers or a formula stay the field's text.
        QCOMPARE(rows.at(2).at(12), QStringLiteral("01234567890"));
        QCOMPARE(rows.at(2).at(14), QStringLiteral("1E5"));
        QCOMPARE(rows.at(2).at(23), QStringLiteral("=1+1"));
        QCOMPARE(rows.at(2).at(24), QStringLiteral("Deve 12,50 €; \"urgente\""));
    }

    void bookingRegister()
    {
        namespace F = VisitaField;
        const QString archive = m_dir.filePath(QStringLiteral("Registro.pro"));
        RecordFile f(archive, TVisita::Size);
        f.open();
        TVisita v;
        v.set(F::DataEnt, QStringLiteral("01/08/2024"));
        v.set(F::OraEnt, QStringLiteral("15:00"));
        v.set(F::DataUsc, QStringLiteral("05/08/2024"));
        // The leading zero of the nights field must survive as text.
        v.set(F::Giorni, QStringLiteral("04"));
        v.set(F::Cognome, QStringLiteral("Bianchi"));
        v.set(F::Supplementi, QStringLiteral("Culla & <cane>"));
        v.setDisdetta(true);
        f.append(v.bytes.data());
        f.close();
        RecordGridModel grid(BookingOutput::columns());
        grid.load(archive, TVisita::Size);
        const QList<QStringList> rows = convert(grid.sheet(BookingOutput::fileName(), BookingOutput::worksheet()));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).at(2), QStringLiteral("Data partenza"));
        QCOMPARE(rows.at(1).at(0), QStringLiteral("01/08/2024"));
        QCOMPARE(rows.at(1).at(1), QStringLiteral("15:00"));
        QCOMPARE(rows.at(1).at(2), QStringLiteral("05/08/2024"));
        QCOMPARE(rows.at(1).at(4), QStringLiteral("04"));
        QCOMPARE(rows.at(1).at(8), QStringLiteral("Bianchi"));
        QCOMPARE(rows.at(1).at(23), QStringLiteral("Culla & <cane>"));
        // The cancellation flag, set true, reads "Sì".
        QCOMPARE(rows.at(1).at(24), QStringLiteral("Sì"));
    }

    void bill_data()
    {
        // Each row runs the bill through LibreOffice with a different LANG, and names the decimal
        // separator that language shows.
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QChar>("point");
        QTest::newRow("Italian desk") << QStringLiteral("it_IT.UTF-8") << QChar(u',');
        QTest::newRow("English desk") << QStringLiteral("en_US.UTF-8") << QChar(u'.');
    }
    void bill()
    {
        QFETCH(QString, profile);
        QFETCH(QChar, point);
        Bill b;
        b.lines[0] = {QStringLiteral("14/08/2026"), QStringLiteral("Caffè & brioche"), QStringLiteral("12,50"),
                      QString()};
        b.lines[1] = {QStringLiteral("15/08/2026"), QStringLiteral("Cena <Ferragosto>"), QStringLiteral("95"),
                      QString()};
        b.lines[2] = {QStringLiteral("15/08/2026"), QStringLiteral("Acqua"), QStringLiteral("1,5"), QString()};
        // An amount with four decimals is shown rounded to two, -0,13, while the cell keeps the
        // full value.
        b.lines[3] = {QStringLiteral("16/08/2026"), QStringLiteral("Sconto"), QStringLiteral("-0,1250"), QString()};
        // The total is given as rounded text: 12,50 + 95 + 1,5 − 0,125 = 108,875, shown as 108,88.
        b.total = QStringLiteral("108,88");
        const QList<QStringList> rows = convert(BillOutput::sheet(b), profile);
        // A header row, thirty line rows and the total row; lines left unfilled come out as empty
        // rows.
        QCOMPARE(rows.size(), 1 + 30 + 1);
        QCOMPARE(rows.at(0), (QStringList{"Data", "Descrizione servizio o consumazione", "Importo", "IVA"}));
        // Amounts shown with two decimals, in the desk's own way of writing them.
        auto shown = [point](const char *amount) { return QString::fromLatin1(amount).replace(u',', point); };
        QCOMPARE(rows.at(1), (QStringList{"14/08/2026", "Caffè & brioche", shown("12,50"), ""}));
        QCOMPARE(rows.at(2), (QStringList{"15/08/2026", "Cena <Ferragosto>", shown("95,00"), ""}));
        QCOMPARE(rows.at(3).at(2), shown("1,50"));
        QCOMPARE(rows.at(4).at(2), shown("-0,13"));
        QCOMPARE(rows.at(5), (QStringList{"", "", "", ""}));
        // The cell of one space before the total is read as an empty cell.
        QCOMPARE(rows.at(31), (QStringList{"", "TOTALE:", shown("108,88"), ""}));

        // The amounts are numbers there: the sheet sums them to the bill's total.
        const QList<QStringList> summed = convert(BillOutput::sheet(b), profile, QStringLiteral("=SUM(C2:C31)"));
        QCOMPARE(summed.size(), 1 + 30 + 1 + 1);
        // The sum of the cells is 108,875, not the 108,88 of the total, because the cells hold
        // exact amounts and the formula adds -0,125, not the shown -0,13.
        QCOMPARE(summed.last().at(0), shown("108,875"));
    }

private:
    // Writes the sheet as the program does and reads it back through LibreOffice on a desk of
    // the given language, as CSV. A formula given is put below the sheet first, in a row of its
    // own, so that the office suite works it out over the cells it read.
    QList<QStringList> convert(const Export::Sheet &sheet, const QString &profile = QStringLiteral("it_IT.UTF-8"),
                               const QString &formula = QString())
    {
        const QString xls = m_dir.filePath(sheet.fileName);
        // Returns no rows when the export itself was not written, which fails the row count
        // checks.
        if (Export::save(xls, sheet) != Export::Saved::Written)
            return {};
        if (!formula.isEmpty()) {
            QFile f(xls);
            if (!f.open(QIODevice::ReadWrite))
                return {};
            QByteArray bytes = f.readAll();
            // The formula goes into a row of its own just before the table closes, so it is read
            // after all of the sheet's rows.
            bytes.replace("</table>", "<tr><td>" + formula.toLatin1() + "</td></tr></table>");
            // Empties the file before the edited bytes are written in its place.
            f.resize(0);
            f.write(bytes);
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A private home directory keeps LibreOffice's profile inside the temporary folder.
        env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        // An Italian desk reads 12,50 as a number unless the cell says it is a text; an English
        // one reads it as a text unless the cell says it is a number.
        env.insert(QStringLiteral("LANG"), profile);
        // LC_ALL would override LANG, so it is removed and the profile chooses the desk's
        // language.
        env.remove(QStringLiteral("LC_ALL"));
        p.setProcessEnvironment(env);
        // Converts to CSV with commas between cells and double quotes round text, the form
        // parseCsv reads, writing into the csv folder.
        p.start(office(), {QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                           QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"),
                           m_dir.filePath(QStringLiteral("csv")), xls});
        // Waits up to three minutes. A slower run only logs a warning, and a missing CSV then
        // fails the test's checks.
        if (!p.waitForFinished(180000))
            qWarning("LibreOffice did not finish");
        // The CSV takes the sheet's base name: x.xls becomes csv/x.csv.
        QFile csv(m_dir.filePath(QStringLiteral("csv/") + QFileInfo(xls).completeBaseName() + QStringLiteral(".csv")));
        if (!csv.open(QIODevice::ReadOnly)) {
            qWarning("%s", p.readAllStandardError().constData());
            return {};
        }
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(csv.readAll()));
        // Removed after reading, so a later conversion of the same sheet is never confused with
        // this one.
        csv.remove();
        return rows;
    }

    // Shared by all tests and removed together with the test object.
    QTemporaryDir m_dir;
};

int main(int argc, char *argv[])
{
    // A QCoreApplication is enough, since these tests drive only files and external processes, not
    // widgets.
    QCoreApplication app(argc, argv);
    // Without LibreOffice these tests cannot run, so main() says so and exits with 77, the status
    // that test drivers such as Automake's treat as a skipped test.
    if (office().isEmpty()) {
        std::printf("LibreOffice non installato: test di apertura dei file esportati saltato "
                    "(make test-office lo installa e lo esegue).\n");
        return 77;
    }
    TestOffice t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_office.moc"
