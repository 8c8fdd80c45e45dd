/*
 * Checks the spreadsheet export byte for byte, and how a finished sheet is saved. Small helpers
 * rebuild the expected HTML (an opening with the worksheet name, bold headings, text and amount
 * cells, a closing). Each test compares that HTML with what Export::bytes produces from a sheet
 * built one of three ways: by RecordGridModel over a record archive, by BillOutput from a Bill, or
 * by bigSheet. Archives are filled through RecordFile inside a TempProgramFolder, so every test
 * starts from its own folder. The save tests push Export::save through a replaced file, a
 * file-size limit, blocking paths, an office-suite lock file and a read-only folder, and check
 * both the returned Saved value and what is left on disk.
 */
#include "../base/Unprivileged.h"
#include "base/RecordFile.h"
#include "billing/Bill.h"
#include "bookings/BookingOutput.h"
#include "guests/GuestOutput.h"
#include "output/Export.h"
#include "output/RecordGrid.h"
#include "records/Cliente.h"
#include "records/Visita.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// The pieces before the rows, as the office suite expects them, for a sheet called `name`.
QByteArray opening(const QByteArray &name)
{
    // Only the worksheet name varies here; every other byte must match the export exactly, because
    // the tests compare whole byte arrays.
    return "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
           "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" xmlns=\"http://www.w3.org/TR/REC-html40\">"
           "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
           "<!--[if gte mso 9]><xml><x:ExcelWorkbook><x:ExcelWorksheets><x:ExcelWorksheet><x:Name>"
           + name
           + "</x:Name><x:WorksheetOptions><x:Selected/><x:Panes><x:Pane><x:Number>1</x:Number>"
             "<x:ActiveRow>3</x:ActiveRow></x:Pane></x:Panes><x:ProtectContents>False</x:ProtectContents>"
             "<x:ProtectObjects>False</x:ProtectObjects><x:ProtectScenarios>False</x:ProtectScenarios>"
             "</x:WorksheetOptions></x:ExcelWorksheet></x:ExcelWorksheets></x:ExcelWorkbook></xml><![endif]-->"
             "</head><body><table x:str>";
}

const QByteArray kClosing = "</table></body></html>";

// A bold, left-aligned heading cell; the width is written unquoted, as the export writes it, so
// the bytes compare equal.
QByteArray head(const QByteArray &title, int width)
{
    return "<td style=\"text-align: left; font-weight: bold;\" width=" + QByteArray::number(width) + ">" + title
           + "</td>";
}

// Text cells carry the text format LibreOffice reads, so "00100" and "=1+1" stay as typed there too.
QByteArray left(const QByteArray &v) { return "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">" + v + "</td>"; }
// An amount cell is a number with two decimals for both office suites, holding the amount's text.
QByteArray amount(const QByteArray &text, const QByteArray &number, const QByteArray &style = "text-align: right;")
{
    QByteArray out = "<td style=\"" + style + " mso-number-format:Fixed;\"";
    // With no number, x:num and sdval are left out, but the Fixed and two-decimal formats stay, as
    // the empty bill rows expect.
    if (!number.isEmpty())
        out += " x:num=\"" + number + "\" sdval=\"" + number + '"';
    return out + " sdnum=\"1033;0;0.00\">" + text + "</td>";
}

// Every cell of a record row is a text cell, so a row of 25 empty values is what an all-empty
// record exports.
QByteArray row(const QList<QByteArray> &cells)
{
    QByteArray out = "<tr>";
    for (const QByteArray &c : cells)
        out += left(c);
    return out + "</tr>";
}

// The 25 headings of the guest export, in the order of a guest row's cells; the grid's leading
// row-number column has no heading here because exports skip it.
const QByteArray kGuestHeader =
    "<tr>" + head("Cognome", 250) + head("Nome", 250) + head("Tipo di alloggiato", 250) + head("Codice fiscale", 200)
    + head("Data nascita", 150) + head("Comune nascita", 250) + head("Stato nascita", 250) + head("Cittadinanza", 250)
    + head("Via e numero civico", 250) + head("CAP", 80) + head("Comune di residenza", 250) + head("Prov.", 60)
    + head("Partita IVA", 200) + head("Tel. casa", 200) + head("Tel. ufficio", 200) + head("Cellulare", 200)
    + head("Fax", 200) + head("E-mail", 250) + head("Tariffa applicata", 250) + head("Tipologia camera", 250)
    + head("Formula", 250) + head("Supplementi", 280) + head("Servizi richiesti", 300) + head("Note", 300)
    + head("Questioni in sospeso", 300) + "</tr>";

// The 25 booking headings; the grid adds its own row-number column in front, which the export
// likewise leaves out.
const QByteArray kBookingHeader =
    "<tr>" + head("Data arrivo", 180) + head("Ora arrivo", 180) + head("Data partenza", 180) + head("Ora partenza", 180)
    + head("Giorni", 150) + head("Camera", 200) + head("Adulti", 150) + head("Bambini", 150)
    + head("Cognome cliente", 250) + head("Nome cliente", 250) + head("Sesso", 120) + head("Cellulare", 180)
    + head("Tipo di alloggiato", 200) + head("Data di nascita", 200) + head("Comune di nascita", 250)
    + head("Prov.", 100) + head("Stato di nascita", 250) + head("Tipo documento", 250) + head("Numero documento", 250)
    + head("Luogo di rilascio", 250) + head("Cittadinanza", 250) + head("Email", 250) + head("Tariffa applicata", 250)
    + head("Supplementi", 250) + head("Disdetta", 100) + "</tr>";

// Appends one record of `size` bytes at the end of the archive at `path`; the RecordFile is
// destroyed on return, before any test loads the archive.
void append(const QString &path, int size, const char *bytes)
{
    RecordFile f(path, size);
    f.open();
    f.append(bytes);
}

// Loads the archive into a grid with the given columns and returns the exported bytes; the file
// name given to sheet never shows up in the expected bytes, only the worksheet name does.
QByteArray gridExport(const QString &path, int size, const QList<RecordGridModel::Column> &columns,
                      const QString &sheet)
{
    RecordGridModel m(columns);
    m.load(path, size);
    return Export::bytes(m.sheet(QStringLiteral("x.xls"), sheet));
}

// A sheet of `rows` rows of one long cell, about 1 KB a row.
Export::Sheet bigSheet(int rows)
{
    Export::Sheet s;
    s.fileName = QStringLiteral("Clienti.xls");
    s.worksheet = QStringLiteral("Anagrafica Clienti");
    s.columns = {{QStringLiteral("A"), 100, false}};
    s.rowCount = rows;
    // Row r is 1000 copies of the letter 'a' + r mod 26, so row 27 is all 'b'; 4 rows make about 4
    // KB and 3000 rows about 3 MB, both past the 2000-byte limit used below.
    s.cell = [](qsizetype r, int) { return QString(1000, QChar(u'a' + int(r % 26))); };
    return s;
}

// A file-size limit for this process, for a full disk in small; SIGXFSZ would kill the test.
class FileSizeLimit {
public:
    // Keeps the old limit and the old SIGXFSZ handler so the destructor can restore both. Ignoring
    // the signal makes a write past the limit fail with an error Export::save can see, instead of
    // ending the process. Only the soft limit is lowered, so raising it back needs no privilege.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = m_old;
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit()
    {
        // The limit is restored before the handler, so no write can meet the lowered limit while
        // the default handler is back.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_old{};
    void (*m_handler)(int) = nullptr;
};

} // namespace

class TestExport : public QObject {
    Q_OBJECT
private slots:
    void values_data()
    {
        // Values are trimmed of blanks at both ends, escaped as markup and written in the page's
        // code page; inner blanks and quotes stay.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("trimmed both ends") << QStringLiteral(" \t Rossi \r\n") << QByteArray("Rossi");
        QTest::newRow("inner blanks kept") << QStringLiteral("De  Luca") << QByteArray("De  Luca");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("only blanks") << QStringLiteral("   ") << QByteArray();
        QTest::newRow("markup shown as text")
            << QStringLiteral("<b>Tom & Jerry</b>") << QByteArray("&lt;b&gt;Tom &amp; Jerry&lt;/b&gt;");
        QTest::newRow("a cell end in a note") << QStringLiteral("x</td><td>y") << QByteArray("x&lt;/td&gt;&lt;td&gt;y");
        QTest::newRow("quotes stay") << QStringLiteral("l'\"ospite\"") << QByteArray("l'\"ospite\"");
        QTest::newRow("code page bytes") << QStringLiteral("Caffè 2,50 €") << QByteArray("Caff\xe8 2,50 \x80");
        // A character outside the code page becomes '?'; the emoji, two UTF-16 units, still
        // becomes a single '?'.
        QTest::newRow("not in the code page") << QStringLiteral("Kovač 😀") << QByteArray("Kova? ?");
        // Only ordinary blanks are trimmed: U+00A0 stays and is written as its code page byte.
        QTest::newRow("no-break space is not a blank") << QStringLiteral("\u00a0x") << QByteArray("\xa0x");
    }
    void values()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, written);
        QByteArray out;
        // appendValue adds to `out`; starting from an empty array leaves exactly the written form
        // of this one value.
        Export::appendValue(out, value);
        QCOMPARE(out, written);
    }

    void guestExportBytes()
    {
        TempProgramFolder dir;
        namespace F = ClienteField;
        TCliente c;
        c.set(F::Cognome, QStringLiteral("Rossi"));
        c.set(F::Nome, QStringLiteral("Niccolò"));
        c.set(F::Tipo, QStringLiteral("Ospite singolo"));
        c.set(F::CodFisc, QStringLiteral("RSSNCC80A01H501U"));
        c.set(F::Cap, QStringLiteral("00100"));
        c.set(F::ComuneRes, QStringLiteral("Roma"));
        c.set(F::Note, QStringLiteral("<b>Caffè & cornetto</b> 2,50 €"));
        // The card field is filled so the comparison shows it is absent from every exported
        // column.
        c.set(F::Carta, QStringLiteral("4111111111111111")); // never exported
        // Blanks inside the stored field (an archive written elsewhere) are trimmed on the way out.
        c.bytes[size_t(F::Questioni.offset)] = 4;
        memcpy(c.bytes.data() + F::Questioni.offset + 1, " ok ", 4);
        append(clientiPath(), TCliente::Size, c.bytes.data());
        // An all-empty record still exports, as a row of 25 empty cells.
        TCliente empty;
        append(clientiPath(), TCliente::Size, empty.bytes.data());

        QList<QByteArray> first(25);
        first[0] = "Rossi";
        first[1] = "Niccol\xf2";
        first[2] = "Ospite singolo"; // the guest type before the tax code
        first[3] = "RSSNCC80A01H501U";
        first[9] = "00100";
        first[10] = "Roma";
        // The note gets the same escaping and code page conversion as appendValue gives any value.
        first[23] = "&lt;b&gt;Caff\xe8 &amp; cornetto&lt;/b&gt; 2,50 \x80";
        // The raw " ok " comes out trimmed to ok.
        first[24] = "ok";
        const QByteArray expected =
            opening("Anagrafica Clienti") + kGuestHeader + row(first) + row(QList<QByteArray>(25)) + kClosing;
        const QByteArray got =
            gridExport(clientiPath(), TCliente::Size, GuestOutput::columns(), GuestOutput::worksheet());
        QCOMPARE(got, expected);
        // The whole export is one line; no line break is written anywhere.
        QVERIFY(!got.contains('\n') && !got.contains('\r'));
    }

    void bookingExportBytes()
    {
        TempProgramFolder dir;
        namespace F = VisitaField;
        TVisita v;
        v.set(F::DataEnt, QStringLiteral("01/08/2024"));
        v.set(F::OraEnt, QStringLiteral("15:00"));
        v.set(F::DataUsc, QStringLiteral("05/08/2024"));
        v.set(F::OraUsc, QStringLiteral("10:00"));
        v.set(F::Giorni, QStringLiteral("4"));
        v.set(F::Camera, QStringLiteral("12"));
        v.set(F::Adulti, QStringLiteral("2"));
        v.set(F::Cognome, QStringLiteral("Bianchi"));
        v.set(F::Nome, QStringLiteral("Giulia"));
        v.set(F::Sesso, QStringLiteral("F"));
        v.set(F::Cellulare, QStringLiteral("3331234567"));
        v.set(F::ProvNasc, QStringLiteral("MI"));
        v.set(F::CodComuneNasc, QStringLiteral("403015146")); // codes are not exported
        v.set(F::Supplementi, QStringLiteral("Culla & cane"));
        // The cancellation flag comes out as its stored text, not as a yes/no value chosen by the
        // export.
        v.setDisdetta(true);
        append(registroPath(), TVisita::Size, v.bytes.data());

        // Cells for fields not set stay empty; the birth-town cell (14) stays empty too, because
        // the town code set above is not exported.
        QList<QByteArray> cells(25);
        cells[0] = "01/08/2024";
        cells[1] = "15:00";
        cells[2] = "05/08/2024";
        cells[3] = "10:00";
        cells[4] = "4";
        cells[5] = "12";
        cells[6] = "2";
        cells[8] = "Bianchi";
        cells[9] = "Giulia";
        cells[10] = "F";
        cells[11] = "3331234567";
        cells[15] = "MI";
        cells[23] = "Culla &amp; cane";
        cells[24] = "S\xec"; // as stored
        QCOMPARE(gridExport(registroPath(), TVisita::Size, BookingOutput::columns(), BookingOutput::worksheet()),
                 opening("Registro Prenotazioni") + kBookingHeader + row(cells) + kClosing);
    }

    void emptyArchiveExportsTheHeaderOnly()
    {
        TempProgramFolder dir;
        // A missing archive loads with no rows, so only the opening, the headings and the closing
        // are written.
        QCOMPARE(gridExport(clientiPath(), TCliente::Size, GuestOutput::columns(), GuestOutput::worksheet()),
                 opening("Anagrafica Clienti") + kGuestHeader + kClosing);
        // Outside server mode the load also leaves an empty archive on disk.
        if (!dir.server())
            QVERIFY(QFile::exists(clientiPath())); // a missing archive is created empty
        QCOMPARE(gridExport(registroPath(), TVisita::Size, BookingOutput::columns(), BookingOutput::worksheet()),
                 opening("Registro Prenotazioni") + kBookingHeader + kClosing);
    }

    void billExportBytes()
    {
        Bill b;
        b.title = QStringLiteral("Conto del cliente Giulia Bianchi");
        b.lines[0] = {QStringLiteral("14/08/2026"), QStringLiteral("Camera matrimoniale"), QStringLiteral("180,00"),
                      QStringLiteral("10")};
        // The padded date and amount are trimmed and the description is escaped: " 2,50" gives the
        // text 2,50 and the number 2.5.
        b.lines[1] = {QStringLiteral(" 14/08/2026 "), QStringLiteral("Caffè <doppio>"), QStringLiteral("  2,50"),
                      QStringLiteral("22")};
        b.lines[2] = {QString(), QStringLiteral("Omaggio"), QString(), QString()};
        // The text stays as typed, but its number turns the decimal comma into a point and drops
        // trailing zeros: -0,1250 gives -0.125.
        b.lines[3] = {QString(), QStringLiteral("Sconto"), QStringLiteral("-0,1250"), QString()};
        // =1+1 is not an amount, so it gets a right-aligned text cell with no number and is never
        // read as a formula.
        b.lines[4] = {QString(), QStringLiteral("Da vedere"), QStringLiteral("=1+1"), QStringLiteral("N1")};
        b.total = QStringLiteral("182,38");
        b.deposit = QStringLiteral("100");
        // Four headings, followed by exactly 30 line rows and three total rows.
        QByteArray expected = opening("Conto del Cliente") + "<tr>" + head("Data", 150)
                              + head("Descrizione servizio o consumazione", 500) + head("Importo", 200)
                              + head("IVA", 80) + "</tr>";
        expected +=
            "<tr>" + left("14/08/2026") + left("Camera matrimoniale") + amount("180,00", "180") + left("10") + "</tr>";
        expected += "<tr>" + left("14/08/2026") + left("Caff\xe8 &lt;doppio&gt;") + amount("2,50", "2.5") + left("22")
                    + "</tr>";
        // An empty amount keeps the number format for what the operator adds in the sheet.
        expected += "<tr>" + left("") + left("Omaggio") + amount("", "") + left("") + "</tr>";
        expected += "<tr>" + left("") + left("Sconto") + amount("-0,1250", "-0.125") + left("") + "</tr>";
        // A text that is no amount (only pasting makes one) stays a text, never a formula.
        expected += "<tr>" + left("") + left("Da vedere")
                    + "<td style=\"text-align: right;\" sdnum=\"1040;0;@\">=1+1</td>" + left("N1") + "</tr>";
        for (int i = 6; i <= 30; ++i)
            expected += "<tr>" + left("") + left("") + amount("", "") + left("") + "</tr>";
        const char *bold = "text-align: right; font-weight: bold;";
        // The total is written as given, 182,38, with the number 182.38.
        expected += "<tr><td style=\"text-align: left;\"> </td>"
                    "<td style=\"text-align: right; font-weight: bold;\">TOTALE:</td>"
                    + amount("182,38", "182.38", bold) + "</tr>";
        // What the deposit leaves to pay follows the total, which stays the sum of the lines.
        expected += "<tr><td style=\"text-align: left;\"> </td>"
                    "<td style=\"text-align: right; font-weight: bold;\">ACCONTO:</td>"
                    + amount("100,00", "100", bold) + "</tr>";
        // The amount left to pay is the total minus the deposit: 182,38 − 100,00 = 82,38. The
        // deposit's "100" itself is written as 100,00.
        expected += "<tr><td style=\"text-align: left;\"> </td>"
                    "<td style=\"text-align: right; font-weight: bold;\">DA SALDARE:</td>"
                    + amount("82,38", "82.38", bold) + "</tr>";
        expected += kClosing;
        const Export::Sheet s = BillOutput::sheet(b);
        QCOMPARE(s.fileName, QStringLiteral("Conto.xls"));
        // A bill sheet carries its own file name and the Bill question, separate from the grid
        // exports.
        QCOMPARE(s.question, Export::Question::Bill);
        QCOMPARE(Export::bytes(s), expected);
        // A total not worked out yet is the label's text.
        b.total = QStringLiteral("---");
        QVERIFY(Export::bytes(BillOutput::sheet(b))
                    .endsWith("<td style=\"text-align: right; font-weight: bold;\" sdnum=\"1040;0;@\">---</td></tr>"
                              + kClosing));
    }

    void gridKeepsEditsApartFromTheArchive()
    {
        TempProgramFolder dir;
        TCliente c;
        c.set(ClienteField::Cognome, QStringLiteral("Rossi"));
        c.set(ClienteField::Note, QStringLiteral("vecchia"));
        append(clientiPath(), TCliente::Size, c.bytes.data());
        const QByteArray archive = dir.read(QStringLiteral("Clienti.pro"));

        RecordGridModel m(GuestOutput::columns());
        m.load(clientiPath(), TCliente::Size);
        // One record gives one row. The 26 columns are the 25 exported ones plus the leading N.
        // column, which shows 1 for the first row.
        QCOMPARE(m.rowCount(), 1);
        QCOMPARE(m.columnCount(), 26);
        QCOMPARE(m.cell(0, 0), QStringLiteral("1"));
        QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("N."));
        // The grid heading can differ from the exported heading of the same field, which reads
        // "Comune di residenza".
        QCOMPARE(m.headerData(11, Qt::Horizontal).toString(), QStringLiteral("Comune residenza"));
        // The surname and the row number refuse edits; setData returns false.
        QVERIFY(!m.setData(m.index(0, 1), QStringLiteral("Verdi"))); // surname: not editable
        QVERIFY(!m.setData(m.index(0, 0), QStringLiteral("9")));
        // An edit to the notes (column 24) reaches the exported sheet but leaves the archive bytes
        // unchanged.
        QVERIFY(m.setData(m.index(0, 24), QStringLiteral("nuova")));
        QCOMPARE(m.data(m.index(0, 24)).toString(), QStringLiteral("nuova"));
        QVERIFY(Export::bytes(m.sheet(QStringLiteral("x"), QStringLiteral("y"))).contains(left("nuova")));
        QCOMPARE(dir.read(QStringLiteral("Clienti.pro")), archive);
        // Loading again drops the edit and shows the archive's value.
        m.load(clientiPath(), TCliente::Size);
        QCOMPARE(m.cell(0, 24), QStringLiteral("vecchia"));

        // Which columns the operator may change, as the grid offers them.
        QList<int> editable;
        for (int col = 0; col < m.columnCount(); ++col)
            if (m.flags(m.index(0, col)) & Qt::ItemIsEditable)
                editable.append(col);
        QCOMPARE(editable, (QList<int>{6, 11, 15, 17, 18, 19, 20, 22, 23, 24, 25}));
        RecordGridModel b(BookingOutput::columns());
        QCOMPARE(b.columnCount(), 26);
        editable.clear();
        // BookingOutput::columns() has no N. column, so grid column `col` reads entry col − 1.
        for (int col = 1; col <= 25; ++col)
            if (BookingOutput::columns().at(col - 1).editable)
                editable.append(col);
        QCOMPARE(editable, (QList<int>{2, 3, 10, 11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}));
    }

    void gridKeepsTheModelContract()
    {
        FOLDER_ONLY();
        // The export grid, watched by Qt's own checker while it fills, is edited, fails and fills again.
        TempProgramFolder dir;
        TCliente c;
        for (const QString &surname : {QStringLiteral("Rossi"), QStringLiteral("Bianchi")}) {
            c.set(ClienteField::Cognome, surname);
            append(clientiPath(), TCliente::Size, c.bytes.data());
        }
        RecordGridModel m(GuestOutput::columns());
        // The tester checks every change the model signals against Qt's model rules, from the
        // first load through the failed one.
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(m.load(clientiPath(), TCliente::Size));
        QCOMPARE(m.rowCount(), 2);
        QVERIFY(m.setData(m.index(1, 24), QStringLiteral("nota")));
        QVERIFY(!m.setData(m.index(0, 1), QStringLiteral("Verdi")));
        // Indices past the last row or the last column are invalid.
        QVERIFY(!m.index(2, 0).isValid() && !m.index(0, 26).isValid());
        // A folder put in place of the archive makes the next load fail; load returns false and
        // leaves no rows.
        QVERIFY(QFile::remove(dir.file(QStringLiteral("Clienti.pro"))));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Clienti.pro")));
        QVERIFY(!m.load(clientiPath(), TCliente::Size));
        QCOMPARE(m.rowCount(), 0);
    }

    void unreadableArchiveIsToldApart()
    {
        FOLDER_ONLY();
        // A folder where the archive should be cannot be read: an empty grid, and the caller knows.
        TempProgramFolder dir;
        QDir(dir.path()).mkdir(QStringLiteral("Clienti.pro"));
        RecordGridModel m(GuestOutput::columns());
        QVERIFY(!m.load(clientiPath(), TCliente::Size));
        QCOMPARE(m.rowCount(), 0);
        // Once the folder is gone the archive is simply missing, which loads as empty and
        // succeeds.
        QDir(dir.path()).rmdir(QStringLiteral("Clienti.pro"));
        QVERIFY(m.load(clientiPath(), TCliente::Size));
    }

    void saveReplacesTheWholeFile()
    {
        TempProgramFolder dir;
        const QString path = dir.file(QStringLiteral("Clienti.xls"));
        // The second, far shorter save must leave nothing of the first; the read compares the
        // whole file.
        QCOMPARE(Export::save(path, bigSheet(50)), Export::Saved::Written);
        QCOMPARE(Export::save(path, bigSheet(2)), Export::Saved::Written);
        QCOMPARE(dir.read(QStringLiteral("Clienti.xls")), Export::bytes(bigSheet(2)));
        // The saved file is neither readable nor writable by other users.
        QVERIFY(!(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther)));
    }

    void failedSaveLeavesTheEarlierFile_data()
    {
        QTest::addColumn<int>("rows");
        // 4 rows of about 1 KB exceed the 2000-byte limit, yet may still sit in a write buffer, so
        // the failure can first appear when it is flushed.
        QTest::newRow("in the buffer, lost at the flush") << 4;
        // 3000 rows run far past the limit, so writing fails partway through.
        QTest::newRow("in the middle of the blocks") << 3000;
    }
    void failedSaveLeavesTheEarlierFile()
    {
        QFETCH(int, rows);
        TempProgramFolder dir;
        const QString path = dir.file(QStringLiteral("Clienti.xls"));
        dir.write(QStringLiteral("Clienti.xls"), "earlier export");
        {
            FileSizeLimit limit(2000);
            QCOMPARE(Export::save(path, bigSheet(rows)), Export::Saved::Failed);
        }
        QCOMPARE(dir.read(QStringLiteral("Clienti.xls")), QByteArray("earlier export"));
        // A failed save leaves the earlier file as it was and no other file beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Clienti.xls")});
    }

    void unwritablePlaces()
    {
        TempProgramFolder dir;
        // A folder standing where the file should be, and a program folder that is a file.
        QDir(dir.path()).mkdir(QStringLiteral("Clienti.xls"));
        // A folder where the file should be makes the save fail and stays a folder.
        QCOMPARE(Export::save(dir.file(QStringLiteral("Clienti.xls")), bigSheet(1)), Export::Saved::Failed);
        QVERIFY(QFileInfo(dir.file(QStringLiteral("Clienti.xls"))).isDir());
        dir.write(QStringLiteral("file"), "x");
        // A path whose folder is really a file fails too; the listing below shows nothing new was
        // created.
        QCOMPARE(Export::save(dir.file(QStringLiteral("file/Conto.xls")), bigSheet(1)), Export::Saved::Failed);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("Clienti.xls"), QStringLiteral("file")}));
    }

    void fileOpenInTheOfficeSuiteIsLeftAlone()
    {
        // LibreOffice keeps ".~lock.<name>#" beside a file it has open: the export is refused and
        // the open file stays as it was; once the suite lets it go, the export goes through.
        TempProgramFolder dir;
        const QString path = dir.file(QStringLiteral("Clienti.xls"));
        dir.write(QStringLiteral("Clienti.xls"), "open in the office suite");
        dir.write(QStringLiteral(".~lock.Clienti.xls#"), ",Rossi,ricevimento,05.03.2025 09:30,file:///home/rossi;");
        // The lock file's path is the exported file's name between ".~lock." and "#", in the same
        // folder.
        QCOMPARE(Export::lockFileOf(path), dir.file(QStringLiteral(".~lock.Clienti.xls#")));
        // While that lock exists the save answers Open and leaves the file's bytes as they were.
        QCOMPARE(Export::save(path, bigSheet(1)), Export::Saved::Open);
        QCOMPARE(dir.read(QStringLiteral("Clienti.xls")), QByteArray("open in the office suite"));
        // Another file's lock is no concern of this one.
        QCOMPARE(Export::save(dir.file(QStringLiteral("Conto.xls")), bigSheet(1)), Export::Saved::Written);
        QFile::remove(dir.file(QStringLiteral(".~lock.Clienti.xls#")));
        // With the lock removed, the same save is written.
        QCOMPARE(Export::save(path, bigSheet(1)), Export::Saved::Written);
        QCOMPARE(dir.read(QStringLiteral("Clienti.xls")), Export::bytes(bigSheet(1)));
    }

    void readOnlyFolder()
    {
        // A folder the user may not write: an earlier export that may be written is written in
        // place; with nothing writable the export is refused as a matter of permission.
        TempProgramFolder dir;
        dir.write(QStringLiteral("Clienti.xls"), "earlier export, long enough to be cut by the new one");
        dir.write(QStringLiteral("Conto.xls"), "earlier bill");
        // Clienti.xls is writable by anyone, Conto.xls only by its owner, and the folder lets no
        // one create files.
        QVERIFY(Unprivileged::chmod(dir.file(QStringLiteral("Clienti.xls")), 0666));
        QVERIFY(Unprivileged::chmod(dir.file(QStringLiteral("Conto.xls")), 0644));
        QVERIFY(Unprivileged::chmod(dir.path(), 0555));
        const QString clienti = dir.file(QStringLiteral("Clienti.xls"));
        // The three saves run inside Unprivileged::run, and its lambda reports whether all three
        // outcomes matched; only Clienti.xls, writable in place, may be Written.
        const bool asExpected = Unprivileged::run([&] {
            return Export::save(clienti, bigSheet(3)) == Export::Saved::Written
                   && Export::save(dir.file(QStringLiteral("Conto.xls")), bigSheet(1)) == Export::Saved::Refused
                   && Export::save(dir.file(QStringLiteral("Registro_Prenotazioni.xls")), bigSheet(1))
                          == Export::Saved::Refused;
        });
        // The folder is made writable again before the check, so a failing QVERIFY still leaves a
        // folder that can be removed.
        QVERIFY(Unprivileged::chmod(dir.path(), 0700));
        QVERIFY(asExpected);
        QCOMPARE(dir.read(QStringLiteral("Clienti.xls")), Export::bytes(bigSheet(3)));
        // The refused saves left Conto.xls untouched and created no Registro_Prenotazioni.xls.
        QCOMPARE(dir.read(QStringLiteral("Conto.xls")), QByteArray("earlier bill"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("Clienti.xls"), QStringLiteral("Conto.xls")}));
    }
};

QTEST_MAIN(TestExport)
#include "tst_export.moc"
