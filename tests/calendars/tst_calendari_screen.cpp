// The "Calendari" screen: its settings typed and saved, the calendars published and the agencies'
// feeds read at once from a stand-in web server on 127.0.0.1.
#include "bookings/tst_lists_records.h"
#include "calendars/Calendari.h"
#include "calendars/Fetch.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Types into a grid's cell as the operator does: F2, the text (over what was there), Enter.
void typeCell(QTableWidget *g, int row, int column, const QString &text)
{
    // The editor of the cell's last edit goes first, or F2 would bring it back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // F2 opens an editor only on the current cell of a focused view, so focus and the current cell
    // are set first.
    g->setFocus();
    g->setCurrentCell(row, column);
    QTest::keyClick(g, Qt::Key_F2);
    QLineEdit *editor = nullptr;
    // Several line edits can sit in the viewport at once, so the editor is the visible one whose
    // corner lies on the cell's corner.
    for (QLineEdit *e : g->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible() && e->geometry().topLeft() == g->visualItemRect(g->item(row, column)).topLeft())
            editor = e;
    QVERIFY(editor);
    // Ctrl+A selects whatever the editor shows, so the typed text replaces the old value instead
    // of adding to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    TestKeys::type(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view takes the text when its queued commit runs.
    QTRY_COMPARE(g->item(row, column)->text(), text);
}

// One calendar for every request; the test asks nothing else of it.
class OneFeedServer : public QTcpServer {
public:
    // Answers only "GET /room.ics" with 200 and the given calendar. Any other request gets a 500
    // whose body is "no", so a test can have one feed succeed and another fail.
    explicit OneFeedServer(QByteArray body) : m_body(std::move(body))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // Each signal can stand for more than one connection, so the loop takes every pending
            // one. Each socket is parented to the server so it lives and dies with it.
            while (QTcpSocket *s = nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // A request can arrive in pieces, so the bytes are gathered until the blank
                    // line that ends the headers.
                    m_request += s->readAll();
                    if (!m_request.contains("\r\n\r\n"))
                        return;
                    const bool known = m_request.startsWith("GET /room.ics ");
                    const QByteArray body = known ? m_body : QByteArray("no");
                    // Content-Length and "Connection: close" let the client know where the body
                    // ends without a chunked reply.
                    s->write(QByteArray(known ? "HTTP/1.1 200 OK" : "HTTP/1.1 500 X") + "\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    s->disconnectFromHost();
                    // Cleared after each reply so the next request is read from its own first
                    // line.
                    m_request.clear();
                });
            }
        });
        // LocalHost with no port lets the system pick a free one, which the test reads back with
        // serverPort().
        if (!listen(QHostAddress::LocalHost))
            qFatal("no port on 127.0.0.1");
    }

private:
    QByteArray m_body, m_request;
};

const QByteArray kStructure = "[Camere]\r\n1=101;2;\r\n2=Suite;3;\r\n";

} // namespace

class TestCalendariScreen : public QObject {
    Q_OBJECT
private slots:
    // With a fixed clock, the last-update column can be checked against the exact text "01/03/2027
    // 10:00".
    void init() { Clock::setFixed(QDateTime(QDate(2027, 3, 1), QTime(10, 0))); }
    void cleanup() { Clock::reset(); }
    void settingsTypedAndSaved();
    void publishedAndFetchedAtOnce();
};

void TestCalendariScreen::settingsTypedAndSaved()
{
    TempProgramFolder folder;
    ProgramFolder::setForTests(folder.path());
    folder.write("Struttura.ini", kStructure);
    MessageRecorder msgs;
    TfrmCalendari s;
    s.show();
    // The rooms grid is filled from Struttura.ini. Column 0 holds the room's name and column 2 the
    // name with ".ics". The interval starts at 30 when Calendari.ini is missing.
    QCOMPARE(s.grdCamere->rowCount(), 2);
    QCOMPARE(s.grdCamere->item(1, 0)->text(), QString("Suite"));
    QCOMPARE(s.grdCamere->item(1, 2)->text(), QString("Suite.ics"));
    QCOMPARE(s.spnIntervallo->value(), 30);

    s.grdCamere->setFocus();
    s.grdCamere->setCurrentCell(1, 1);
    // Space toggles the check of the current cell, and column 1 marks a room as published.
    QTest::keyClick(s.grdCamere, Qt::Key_Space);
    QCOMPARE(s.grdCamere->item(1, 1)->checkState(), Qt::Checked);
    s.grdCamere->setCurrentCell(1, 0);
    // Aggiungi adds a feed for the room in the current row of the rooms grid, here row 1, "Suite".
    QTest::mouseClick(s.btnAggiungi, Qt::LeftButton);
    QCOMPARE(s.grdFeed->rowCount(), 1);
    QCOMPARE(s.grdFeed->item(0, TfrmCalendari::Camera)->text(), QString("Suite"));
    typeCell(s.grdFeed, 0, TfrmCalendari::Agenzia, "Airbnb");
    // An address in clear is refused, with the reason, and nothing is written.
    typeCell(s.grdFeed, 0, TfrmCalendari::Indirizzo, "http://www.airbnb.com/calendar/ical/1.ics?s=x");
    QTest::mouseClick(s.btnSalva, Qt::LeftButton);
    QCOMPARE(msgs.lastKind(), Msg::Kind::Warning);
    QCOMPARE(msgs.lastText(), QString("Attenzione: le impostazioni dei calendari non sono state salvate.\n\r\n\r"
                                      "L'indirizzo del calendario \"Airbnb\" deve iniziare con https://."));
    QVERIFY(!QFile::exists(folder.file("Calendari.ini")));

    typeCell(s.grdFeed, 0, TfrmCalendari::Indirizzo, "https://www.airbnb.com/calendar/ical/1.ics?s=x");
    s.spnIntervallo->setFocus();
    s.spnIntervallo->selectAll();
    TestKeys::type(s.spnIntervallo, "2");
    QTest::keyClick(s.spnIntervallo, Qt::Key_Return);
    QCOMPARE(s.spnIntervallo->value(), 30); // under five minutes is not taken
    s.spnIntervallo->selectAll();
    TestKeys::type(s.spnIntervallo, "45");
    TestKeys::type(s.txtCartella, "/srv/calendari");
    msgs.clear();
    QTest::mouseClick(s.btnSalva, Qt::LeftButton);
    QCOMPARE(msgs.lastText(), QString("Le impostazioni dei calendari sono state salvate."));
    // [Pubblica] lists the checked rooms by name. [Feed] has one line per feed,
    // "room;agency;address".
    QCOMPARE(folder.read("Calendari.ini"),
             QByteArray("[Calendari]\r\nCartella=/srv/calendari\r\nIntervallo=45\r\n[Pubblica]\r\n1=Suite\r\n[Feed]\r\n"
                        "1=Suite;Airbnb;https://www.airbnb.com/calendar/ical/1.ics?s=x\r\n"));

    // Saved: closing asks nothing. A change then is asked about, and saved on Yes.
    msgs.clear();
    // Removing the only feed changes the settings again, so closing now asks whether to save.
    QTest::mouseClick(s.btnElimina, Qt::LeftButton);
    QCOMPARE(s.grdFeed->rowCount(), 0);
    // The recorder answers Yes to the next question.
    msgs.answers = {true};
    QTest::mouseClick(s.btnChiudi, Qt::LeftButton);
    QCOMPARE(msgs.messages.first().text, QString("Salvare le modifiche alle impostazioni dei calendari?"));
    QVERIFY(!s.isVisible());
    // The save on Yes wrote the settings without the removed feed.
    QVERIFY(!folder.read("Calendari.ini").contains("[Feed]\r\n1="));

    // Opened again, the screen shows what was saved.
    TfrmCalendari again;
    // The saved values are loaded when the screen is built, before it is shown.
    QCOMPARE(again.txtCartella->text(), QString("/srv/calendari"));
    QCOMPARE(again.spnIntervallo->value(), 45);
    QCOMPARE(again.grdCamere->item(1, 1)->checkState(), Qt::Checked);
    QCOMPARE(again.grdCamere->item(0, 1)->checkState(), Qt::Unchecked);
}

void TestCalendariScreen::publishedAndFetchedAtOnce()
{
    using namespace TestBookings;
    TempProgramFolder folder;
    ProgramFolder::setForTests(folder.path());
    folder.write("Struttura.ini", kStructure);
    folder.write(
        "Registro.pro",
        booking({{F::Camera, "101"}, {F::Cognome, "Rossi"}, {F::DataEnt, "10/03/2027"}, {F::DataUsc, "12/03/2027"}}));
    // One all-day event, from 20 to 22 March 2027.
    OneFeedServer server("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:x@airbnb.com\r\n"
                         "DTSTART;VALUE=DATE:20270320\r\nDTEND;VALUE=DATE:20270322\r\nSUMMARY:Reserved\r\n"
                         "END:VEVENT\r\nEND:VCALENDAR\r\n");
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
    // Both feeds belong to room 101. The second asks for other.ics, which the server answers with
    // 500.
    folder.write("Calendari.ini", ("[Pubblica]\r\n1=101\r\n[Feed]\r\n1=101;Airbnb;" + base + "room.ics\r\n2=101;Vrbo;"
                                   + base + "other.ics\r\n")
                                      .toUtf8());
    MessageRecorder msgs;
    TfrmCalendari s;
    s.show();
    // "mai" stands for a feed that has never been read.
    QCOMPARE(s.grdFeed->item(0, TfrmCalendari::UltimoAggiornamento)->text(), QString("mai"));

    QTest::mouseClick(s.btnPubblica, Qt::LeftButton);
    // Publishing writes one .ics file for each checked room into the Calendari subfolder.
    QCOMPARE(msgs.lastText(), "È stato scritto 1 calendario nella cartella " + folder.file("Calendari/") + ".");
    const QByteArray ics = folder.read("Calendari/101.ics");
    // The booking's arrival date appears as the event's start, and the guest's surname is left
    // out.
    QVERIFY(ics.contains("DTSTART;VALUE=DATE:20270310\r\n"));
    QVERIFY(!ics.contains("Rossi"));

    QTest::mouseClick(s.btnAggiorna, Qt::LeftButton);
    // The button stays disabled while the feeds are read. QTRY waits up to 60 seconds for it to
    // come back.
    QVERIFY(!s.btnAggiorna->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(s.btnAggiorna->isEnabled(), 60000);
    QCOMPARE(s.panInfo->text(), QString("Calendari letti: 1; non letti: 1 (il motivo nella colonna Esito; resta "
                                        "valida l'ultima lettura riuscita)."));
    QCOMPARE(s.grdFeed->item(0, TfrmCalendari::UltimoAggiornamento)->text(), QString("01/03/2027 10:00"));
    QCOMPARE(s.grdFeed->item(0, TfrmCalendari::Esito)->text(), QString("letto"));
    QCOMPARE(s.grdFeed->item(1, TfrmCalendari::UltimoAggiornamento)->text(), QString("mai"));
    // The failed feed keeps "mai" and shows the HTTP status in its Esito cell.
    QCOMPARE(s.grdFeed->item(1, TfrmCalendari::Esito)->text(), QString("il sito ha risposto con l'errore HTTP 500"));
    // Only the feed that was read is stored, so the stored file's size is checked exactly.
    QCOMPARE(QFileInfo(folder.file("Calendari_Esterni.pro")).size(), 448);
}

// QTEST_MAIN builds a QApplication, which the widgets need.
QTEST_MAIN(TestCalendariScreen)
#include "tst_calendari_screen.moc"
