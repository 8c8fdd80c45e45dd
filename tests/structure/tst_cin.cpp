// The structure's CIN: checked as typed and on saving, kept in Struttura.ini, and carried by the
// printed bill's header, the confirmation e-mail, the invoice's courtesy copy and the rooms'
// published calendars.
#include "bookings/ConfermaEmail.h"
#include "calendars/Publish.h"
#include "compliance/Fatture.h"
#include "compliance/Invoice.h"
#include "structure/Struttura.h"
#include "structure/StrutturaScreen.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

// Checks the structure's CIN end to end: `Structure::cinProblem` is driven by a table of valid and
// invalid codes, and its message must also be the only entry `Structure::problems` returns. It
// then checks that the CIN survives a save and reload of Struttura.ini, and that the bill header,
// confirmation e-mail, courtesy copy and room calendar name all carry it. Last, it checks the
// structure screen's live check while typing and its refusal to save. Each case that touches files
// creates a `TempProgramFolder` first, and relies on `Structure::path()` and
// `Structure::currentCin()` reading the Struttura.ini written there.
class TestCin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void checked_data();
    void checked();
    void keptInTheStructureFile();
    void printedWhereTheStructureIsShown();
    void screenChecksAsTyped();
};

namespace {
// A CIN the check accepts, reused as the expected text in the file, print and screen cases.
const QString kCin = QStringLiteral("IT091051C2ZTKOGZZ5");
}

// Registers the compiled-in resource bundle named assets once, before any test slot runs.
void TestCin::initTestCase() { Q_INIT_RESOURCE(assets); }

// Each row pairs a candidate CIN with the reason expected inside the message. An empty reason
// means `cinProblem` must return an empty string.
void TestCin::checked_data()
{
    QTest::addColumn<QString>("cin");
    QTest::addColumn<QString>("why");
    QTest::newRow("right") << kCin << QString();
    QTest::newRow("another class") << "IT058091A1B2C3D4E5" << QString();
    // A value of only spaces is accepted like an empty CIN; the message built below quotes the
    // trimmed input.
    QTest::newRow("blank") << "   " << QString();
    QTest::newRow("one short") << "IT091051C2ZTKOGZZ"
                               << "ha 17 caratteri invece di 18";
    QTest::newRow("one long") << "IT091051C2ZTKOGZZ56"
                              << "ha 19 caratteri invece di 18";
    QTest::newRow("another country") << "FR091051C2ZTKOGZZ5"
                                     << "non comincia con IT";
    // Lower case is not uppercased by the check itself: it fails at the IT prefix, and only that
    // reason is named.
    QTest::newRow("lower case") << "it091051c2ztkogzz5"
                                << "non comincia con IT";
    QTest::newRow("letter in the municipality") << "IT09A051C2ZTKOGZZ5"
                                                << "dopo IT non ha le sei cifre del codice ISTAT del comune";
    QTest::newRow("no class letter") << "IT09105192ZTKOGZZ5"
                                     << "dopo il codice del comune non ha la lettera del tipo di struttura";
    QTest::newRow("a dash") << "IT091051C2ZTKO-ZZ5"
                            << "contiene caratteri che non sono lettere maiuscole o cifre";
}

void TestCin::checked()
{
    QFETCH(QString, cin);
    QFETCH(QString, why);
    const QString problem = Structure::cinProblem(cin);
    // Accepted rows only need an empty result; the message and `problems` checks below apply to
    // rejected ones.
    if (why.isEmpty()) {
        QCOMPARE(problem, QString());
        return;
    }
    // The full message is rebuilt from the trimmed input and the row's reason, so any change to
    // the wording or the format hint must be mirrored here.
    QCOMPARE(problem, QStringLiteral("Il CIN \"%1\" non è corretto: %2 (il formato è IT, le sei cifre ISTAT del "
                                     "comune, il tipo di struttura e un codice: 18 lettere e cifre in tutto).")
                          .arg(cin.trimmed(), why));
    // Every other field of `Data` is left default, so exactly one problem, the CIN one, must come
    // back; a default `Data` therefore raises none of its own.
    Structure::Data d;
    d.cin = cin;
    QCOMPARE(Structure::problems(d), QStringList{problem});
}

void TestCin::keptInTheStructureFile()
{
    TempProgramFolder dir;
    // A file without a CIN keeps its bytes; one with it gains its line, read back.
    dir.write(QStringLiteral("Struttura.ini"), "[Struttura]\r\nDenominazione=Hotel Sole\r\n");
    // The file has CRLF line endings and no CIN key, so the loaded CIN is empty.
    Structure::Data d = *Structure::load(Structure::path());
    QVERIFY(d.cin.isEmpty());
    QVERIFY(Structure::save(Structure::path(), d));
    // Saving an empty CIN writes no CIN key at all.
    QCOMPARE(dir.read(QStringLiteral("Struttura.ini")).contains("CIN"), false);
    d.cin = kCin;
    QVERIFY(Structure::save(Structure::path(), d));
    // A set CIN is written as its own CRLF-terminated line.
    QVERIFY(dir.read(QStringLiteral("Struttura.ini")).contains("\r\nCIN=IT091051C2ZTKOGZZ5\r\n"));
    QCOMPARE(Structure::load(Structure::path())->cin, kCin);
    // `currentCin` reads the just-saved file without the test handing it the loaded data.
    QCOMPARE(Structure::currentCin(), kCin);
}

void TestCin::printedWhereTheStructureIsShown()
{
    TempProgramFolder dir;
    dir.write(QStringLiteral("Struttura.ini"),
              "[Struttura]\r\nDenominazione=Hotel Sole\r\nPartitaIva=01234567897\r\nCIN=IT091051C2ZTKOGZZ5\r\n");
    // The printed bill's header.
    QCOMPARE(Structure::billHeader(), (QStringList{QStringLiteral("Hotel Sole"), QStringLiteral("P.IVA 01234567897"),
                                                   QStringLiteral("CIN IT091051C2ZTKOGZZ5")}));
    // The confirmation e-mail ends with it; without a CIN the text is as it always was.
    ConfermaEmail::Booking b;
    b.email = QStringLiteral("ada@example.org");
    b.cognome = QStringLiteral("Bianchi");
    // The body built with an empty CIN is the baseline the CIN sentence is appended to.
    const QString plain = ConfermaEmail::body(b);
    QVERIFY(plain.endsWith(QStringLiteral("cordiali saluti.")));
    b.cin = Structure::currentCin();
    QCOMPARE(ConfermaEmail::body(b), plain + QStringLiteral(" CIN della struttura: IT091051C2ZTKOGZZ5."));
    // The courtesy copy, under the seller.
    Invoice::Document doc;
    doc.seller.denominazione = QStringLiteral("Hotel Sole");
    const QStringList copy = CourtesyCopy::lines(doc);
    const qsizetype at = copy.indexOf(QStringLiteral("CIN IT091051C2ZTKOGZZ5"));
    // An index above 0 places the CIN line after at least one earlier line, and the next check
    // puts it before the customer block.
    QVERIFY(at > 0);
    QVERIFY(at < copy.indexOf(QStringLiteral("Cliente:")));
    // The calendar the agencies read names the room with the CIN.
    const QByteArray ics = Calendars::roomCalendar({}, QDateTime(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC),
                                                   Calendars::calendarName(QStringLiteral("101"), kCin));
    QVERIFY2(ics.contains("\r\nX-WR-CALNAME:Camera 101 - CIN IT091051C2ZTKOGZZ5\r\n"), ics.constData());
    // Built without a name, the calendar has no `X-WR-CALNAME` header.
    QVERIFY(!Calendars::roomCalendar({}, QDateTime(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC)).contains("X-WR-CALNAME"));
    // With no CIN, `calendarName` yields an empty string even though a room number is given.
    QCOMPARE(Calendars::calendarName(QStringLiteral("101"), QString()), QString());
}

void TestCin::screenChecksAsTyped()
{
    TempProgramFolder dir;
    MessageRecorder messages;
    TfrmStruttura s;
    s.show();
    // The field length is capped at a CIN's 18 characters.
    QCOMPARE(s.txtCin->maxLength(), 18);
    TestKeys::type(s.txtCin, QStringLiteral("it091051c2"));
    // Typed lower case is shown upper case, and the label reports the partial length (10 here).
    QCOMPARE(s.txtCin->text(), QStringLiteral("IT091051C2"));
    QVERIFY(s.lblCin->text().contains(QStringLiteral("ha 10 caratteri invece di 18")));
    // A character no CIN has is not taken.
    TestKeys::type(s.txtCin, QStringLiteral("-"));
    QCOMPARE(s.txtCin->text(), QStringLiteral("IT091051C2"));
    // Saved while wrong: refused, naming it.
    QTest::mouseClick(s.cmdSalva, Qt::LeftButton);
    QCOMPARE(messages.lastKind(), Msg::Kind::Warning);
    QVERIFY(messages.lastText().contains(QStringLiteral("Il CIN \"IT091051C2\" non è corretto")));
    // The refused save leaves Struttura.ini unwritten, read back as empty.
    QVERIFY(dir.read(QStringLiteral("Struttura.ini")).isEmpty());
    // The remaining 8 characters complete the 18, and the label turns to the accepted text.
    TestKeys::type(s.txtCin, QStringLiteral("ztkogzz5"));
    QCOMPARE(s.lblCin->text(), QStringLiteral("CIN corretto."));
    QTest::mouseClick(s.cmdSalva, Qt::LeftButton);
    QCOMPARE(messages.lastText(), QStringLiteral("I dati della struttura sono stati salvati."));
    // After saving, `currentCin` returns the screen's value from the file.
    QCOMPARE(Structure::currentCin(), kCin);
}

QTEST_MAIN(TestCin)
#include "tst_cin.moc"
