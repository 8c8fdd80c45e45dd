// `lunaresca --fattura SCHEDA [dd/mm/yyyy]` run as a real process in a program folder of its own.
#include "InvoiceRecords.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTest>

#include <memory>
#include <unistd.h>

using namespace InvoiceRecords;

// Each test function gets a program folder of its own holding the program (linked, not copied,
// where the disk allows). With LUNARESCA_TEST_SERVER set, its Archivi.ini points the program at
// the folder's fresh database, and what the test reads and writes is the server's.
class TestInvoiceCommand : public QObject {
    Q_OBJECT
private slots:
    void init();
    // Drops the folder object after each test function; init makes a fresh one for the next.
    void cleanup() { m_dir.reset(); }
    void issuedExitsZero();
    void refusedExitsOne();
    void failuresExitTwo_data();
    void failuresExitTwo();
    void billsAsTyped_data();
    void billsAsTyped();
    void secondInvoiceOnlyWhenTold();

private:
    QString file(const QString &name) const { return m_dir->file(name); }
    QByteArray read(const QString &name) const { return m_dir->read(name); }
    void write(const QString &name, const QByteArray &bytes) const { m_dir->write(name, bytes); }
    QStringList invoices() const { return m_dir->list(QStringLiteral("Fatture_Elettroniche")); }
    // Owned for one test function only; every file helper above goes through it, so none may be
    // called before init has set it.
    std::unique_ptr<TempProgramFolder> m_dir;
    QString m_program;

    ProgramRun run(const QStringList &args)
    {
        // Every run is a `--fattura` call: {"1", "04/03/2026"} becomes `lunaresca --fattura 1
        // 04/03/2026`.
        return ProgramRun::of(m_program, QStringList{QStringLiteral("--fattura")} + args);
    }
    void prepare(const TCliente &card, const TClienteExtra &extra)
    {
        // Both card files get exactly one record, so card 1 is the only card and asking for card 9
        // fails.
        QVERIFY(Structure::save(file(QStringLiteral("Struttura.ini")), hotel()));
        write(QStringLiteral("Clienti.pro"), QByteArray(card.bytes.data(), TCliente::Size));
        write(QStringLiteral("Clienti_Extra.pro"), QByteArray(extra.bytes.data(), TClienteExtra::Size));
    }
};

void TestInvoiceCommand::init()
{
    // Resetting first releases any earlier folder before the new one is built, so two never exist
    // at once.
    m_dir.reset();
    m_dir = std::make_unique<TempProgramFolder>();
    m_program = file(QStringLiteral("lunaresca"));
    const QByteArray from = QFile::encodeName(QStringLiteral(LUNARESCA_PROGRAM));
    // A hard link is tried first; only if it fails is the program copied. The test stops only when
    // both fail.
    QVERIFY(::link(from.constData(), QFile::encodeName(m_program).constData()) == 0
            || QFile::copy(QStringLiteral(LUNARESCA_PROGRAM), m_program));
    // With no server the program works on the folder's own files, and no Archivi.ini is written.
    if (!m_dir->server())
        return;
    QMap<QString, QString> keys;
    // The connection string is split on spaces into key=value pairs, and everything after the
    // first '=' is the value. For example, "host=/tmp/s port=5432" gives host→/tmp/s and
    // port→5432, and an absent key yields an empty value in the ini.
    for (const QString &pair : QString::fromUtf8(m_dir->connection()).split(u' ', Qt::SkipEmptyParts))
        keys.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    write(QStringLiteral("Archivi.ini"),
          QStringLiteral("[Archivi]\r\nModo=postgresql\r\nHost=%1\r\nPorta=%2\r\n"
                         "Database=%3\r\nUtente=%4\r\nSSL=disable\r\n")
              .arg(keys.value(QStringLiteral("host")), keys.value(QStringLiteral("port")),
                   keys.value(QStringLiteral("dbname")), keys.value(QStringLiteral("user")))
              .toUtf8());
}

void TestInvoiceCommand::issuedExitsZero()
{
    const auto [card, extra] = bill();
    prepare(card, extra);
    // The date is day/month/year; the same card and date recur in the other tests so file names
    // and numbers match.
    const ProgramRun r = run({QStringLiteral("1"), QStringLiteral("04/03/2026")});
    QVERIFY(r.normalExit);
    QCOMPARE(r.exitCode, 0);
    // The first invoice of the folder takes progressive 00001, and stdout carries only its file
    // name and a newline.
    QCOMPARE(r.out, QStringLiteral("IT01234567897_00001.xml\n"));
    QVERIFY(read(QStringLiteral("Fatture_Elettroniche/IT01234567897_00001.xml")).contains("<Numero>1/2026</Numero>"));
    // A single 512-byte register record follows from the single invoice issued.
    QCOMPARE(read(QStringLiteral("Registro_Fatture.pro")).size(), 512);
    // On a server nothing of the invoice lies in the program's folder.
    if (m_dir->server())
        for (const char *local : {"Fatture_Elettroniche", "Registro_Fatture.pro", "Registro_Fatture.lck"})
            QVERIFY2(!QFileInfo::exists(file(QLatin1String(local))), local);
}

void TestInvoiceCommand::refusedExitsOne()
{
    auto [card, extra] = bill();
    // Clearing the personal tax code and both company codes leaves the buyer with none, which the
    // program refuses with exit 1.
    card.set(ClienteField::CodFisc, QString());
    extra.set(ClienteExtraField::IdCodice, QString());
    extra.set(ClienteExtraField::CodFiscSocieta, QString());
    prepare(card, extra);
    const ProgramRun r = run({QStringLiteral("1"), QStringLiteral("04/03/2026")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.contains(QStringLiteral("Non emessa: Il cliente deve avere il codice fiscale o la partita IVA.\n")),
             qPrintable(r.out));
    // Nothing numbered, nothing written.
    QVERIFY(invoices().isEmpty());
    // An empty register shows the refusal came before any number was taken.
    QCOMPARE(read(QStringLiteral("Registro_Fatture.pro")).size(), 0);
}

void TestInvoiceCommand::failuresExitTwo_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("spoil");
    // Exit 2 covers bad arguments: no card, a non-numeric card, an impossible date, and a card
    // beyond the one written.
    QTest::newRow("no card") << QStringList{} << QString();
    QTest::newRow("not a number") << QStringList{"uno"} << QString();
    QTest::newRow("not a date") << QStringList{"1", "31/02/2026"} << QString();
    QTest::newRow("no such card") << QStringList{"9", "04/03/2026"} << QString();
    // Here spoil names the path to be taken over, so the program finds the wrong kind of entry
    // where it expects a file or a folder.
    QTest::newRow("structure a folder") << QStringList{"1", "04/03/2026"} << "Struttura.ini";
    QTest::newRow("invoice folder a file") << QStringList{"1", "04/03/2026"} << "Fatture_Elettroniche";
}

void TestInvoiceCommand::failuresExitTwo()
{
    QFETCH(QStringList, args);
    QFETCH(QString, spoil);
    const auto [card, extra] = bill();
    prepare(card, extra);
    // A folder where a file belongs: the program's folder's own trouble.
    if (!spoil.isEmpty())
        FOLDER_ONLY();
    // prepare has already written Struttura.ini, so it must be removed before a folder can take
    // its name.
    if (spoil == QLatin1String("Struttura.ini")) {
        QFile::remove(file(spoil));
        QVERIFY(QDir(m_dir->path()).mkdir(spoil));
    } else if (!spoil.isEmpty()) {
        // A plain file under the invoice folder's name keeps the program from creating or using
        // that folder.
        write(spoil, "not a folder");
    }
    const ProgramRun r = run(args);
    QVERIFY(r.normalExit);
    QCOMPARE(r.exitCode, 2);
    // A failure must be explained on stderr, not just signalled by the exit code.
    QVERIFY(!r.err.isEmpty());
}

// Bills as they are typed: what goes out with a notice and what is refused, named.
void TestInvoiceCommand::billsAsTyped_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");       // a part of what is printed
    QTest::addColumn<QByteArray>("inFile"); // a part of the invoice written
    // The street is longer than 60 characters: the notice shows the part kept, house number 221
    // taken apart, and "North Side" dropped, yet the invoice still goes out with exit 0.
    QTest::newRow("English private guest, long address")
        << "gb" << 0
        << "Avviso: L'indirizzo del cliente supera i 60 caratteri della fattura elettronica: è scritto \"Flat 4, "
           "Buckingham Palace Road and Grosvenor Gardens Mews\" con numero civico 221, senza \"North Side\"."
        << QByteArray("<CodiceDestinatario>XXXXXXX</CodiceDestinatario>");
    QTest::newRow("company without code or PEC")
        << "nocode" << 0 << "Avviso: Il cliente ha la partita IVA ma né il codice destinatario né la PEC"
        << QByteArray("<CodiceDestinatario>0000000</CodiceDestinatario>");
    // An empty expected fragment means no invoice file may be written at all.
    QTest::newRow("a VAT code the list does not hold")
        << "n2" << 1 << "Non emessa: Riga 2: il codice IVA \"N2\" non è tra quelli ammessi" << QByteArray();
}

void TestInvoiceCommand::billsAsTyped()
{
    QFETCH(QString, kind);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QByteArray, inFile);
    auto [card, extra] = bill();
    if (kind == QLatin1String("gb")) {
        // The extra record starts empty, so only the residence state and the line-4 VAT code set
        // here are filled.
        extra = TClienteExtra();
        extra.set(ClienteExtraField::CodStatoRes, QStringLiteral("100000219"));
        extra.set(ClienteExtraField::Iva(4), QStringLiteral("N1"));
        card.set(ClienteField::CodFisc, QString());
        card.set(ClienteField::Cap, QStringLiteral("SW1A"));
        card.set(ClienteField::ProvRes, QString());
        card.set(ClienteField::ComuneRes, QStringLiteral("London"));
        card.set(ClienteField::NumDoc, QStringLiteral("123456789"));
        card.set(ClienteField::Via,
                 QStringLiteral("Flat 4, Buckingham Palace Road and Grosvenor Gardens Mews North Side 221"));
    } else if (kind == QLatin1String("nocode")) {
        // Only the recipient code is cleared; the company code from bill() stays, which is what
        // yields the notice instead of a refusal.
        extra.set(ClienteExtraField::CodiceDestinatario, QString());
    } else if (kind == QLatin1String("n2")) {
        extra.set(ClienteExtraField::Iva(2), QStringLiteral("N2"));
    }
    prepare(card, extra);
    const ProgramRun r = run({QStringLiteral("1"), QStringLiteral("04/03/2026")});
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.out.contains(out), qPrintable(r.out));
    // The first file name is read in every row; for refused rows it must be empty.
    const QByteArray xml = read(QStringLiteral("Fatture_Elettroniche/IT01234567897_00001.xml"));
    if (inFile.isEmpty()) {
        QVERIFY(xml.isEmpty());
        return;
    }
    QVERIFY2(xml.contains(inFile), xml.constData());
    QVERIFY(!r.out.contains(QStringLiteral("Element")));
}

// A bill invoiced once is not invoiced again from the command line unless told.
void TestInvoiceCommand::secondInvoiceOnlyWhenTold()
{
    const auto [card, extra] = bill();
    prepare(card, extra);
    // The first run must issue, so the identical second run is refused for the earlier invoice
    // rather than for the bill.
    QCOMPARE(run({QStringLiteral("1"), QStringLiteral("04/03/2026")}).exitCode, 0);
    ProgramRun r = run({QStringLiteral("1"), QStringLiteral("04/03/2026")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QStringLiteral("Non emessa: il conto della scheda n. 1 è già stato fatturato con la fattura n. "
                                   "1/2026 del 04/03/2026 (per emetterne un'altra: --ancora).\n"));
    // The register still holds one record: the refusal reserved no number.
    QCOMPARE(read(QStringLiteral("Registro_Fatture.pro")).size(), 512);
    // With --ancora the same bill is invoiced again and takes the next progressive, 00002.
    r = run({QStringLiteral("1"), QStringLiteral("04/03/2026"), QStringLiteral("--ancora")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("IT01234567897_00002.xml\n"));
}

QTEST_GUILESS_MAIN(TestInvoiceCommand)
#include "tst_invoice_command.moc"
