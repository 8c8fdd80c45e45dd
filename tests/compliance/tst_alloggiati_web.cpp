// The client of the portal's web service against the stand-in: envelopes, the token kept and
// renewed, per-line outcomes, receipts, and every failure told in plain Italian.
#include "compliance/AlloggiatiWeb.h"
#include "compliance/RicevuteAlloggiati.h"
#include "structure/Struttura.h"
#include "support/FakeAlloggiati.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTest>
#include <QXmlStreamReader>

#include <sys/stat.h>

using namespace AlloggiatiWeb;

namespace {

// The instant every test starts from; tokenIsKeptUntilItExpires moves it on an hour to make a
// token expire.
const QDateTime kNow(QDate(2024, 8, 10), QTime(10, 30));

QByteArray line(const QByteArray &surname)
{
    QByteArray l(168, ' ');
    l.replace(0, 2, "16");
    l.replace(14, surname.size(), surname);
    return l;
}

} // namespace

class TestAlloggiatiWeb : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void envelopesAreSoap11WithEscapedText();
    void answersAreRead();
    void tokenIsKeptUntilItExpires();
    void tokenExpiredByTheServiceIsRenewedForATest();
    void testGivesOneOutcomePerLineInOrder();
    void sendIsNeverRepeatedOnItsOwn();
    void wrongCredentialsAreToldPlainly();
    void noNetworkIsToldPlainly();
    void timeoutEndsTheCall();
    void lostAnswerIsUncertain();
    void receiptPdfAndNoReceipt();
    void settingsProblems();
    void fingerprintIsFnv1a();
    void receiptsAreKeptNeverOverwritten();

private:
    Client *client(int wait = 60);
    FakeAlloggiati *m_fake = nullptr;
    Client *m_client = nullptr;
    TempProgramFolder *m_dir = nullptr;
};

void TestAlloggiatiWeb::init()
{
    Clock::setFixed(kNow);
    m_fake = new FakeAlloggiati;
    m_dir = new TempProgramFolder;
}

void TestAlloggiatiWeb::cleanup()
{
    delete m_client;
    m_client = nullptr;
    delete m_fake;
    delete m_dir;
    Clock::reset();
}

// Any earlier client is deleted first, so m_client is the only one alive and cleanup() frees it.
Client *TestAlloggiatiWeb::client(int wait)
{
    Settings s;
    s.user = m_fake->user;
    s.wsKey = m_fake->wsKey;
    s.address = QUrl(m_fake->address());
    s.timeoutSeconds = wait;
    delete m_client;
    m_client = new Client(s);
    m_client->setPassword(m_fake->password);
    return m_client;
}

// Escaping is checked both ways: the raw text carries the entities, and reading the Password
// element back gives the original characters, quotes included.
void TestAlloggiatiWeb::envelopesAreSoap11WithEscapedText()
{
    const QByteArray t = tokenRequest(QStringLiteral("u&1"), QStringLiteral("p<w>\"'"), QStringLiteral("K"));
    QVERIFY(t.contains("http://schemas.xmlsoap.org/soap/envelope/"));
    QVERIFY2(t.contains("<soap:Body><GenerateToken xmlns=\"AlloggiatiService\">"), t.constData());
    QVERIFY(t.contains("<Utente>u&amp;1</Utente>"));
    QVERIFY(t.contains("<Password>p&lt;w&gt;"));
    QXmlStreamReader back(t);
    while (!back.atEnd() && !(back.readNext() == QXmlStreamReader::StartElement && back.name() == u"Password")) {}
    QCOMPARE(back.readElementText(), QStringLiteral("p<w>\"'"));
    QVERIFY(t.contains("<WsKey>K</WsKey>"));

    // Lines are Latin-1 bytes: the byte 0xFC goes out as its two-byte UTF-8 form, and the trailing
    // blanks are kept as they are.
    const QByteArray l = linesRequest(QStringLiteral("Send"), QStringLiteral("U"), QStringLiteral("T"),
                                      {QByteArray("M\xfcller  "), QByteArray("B")});
    QVERIFY(l.contains("<Send xmlns=\"AlloggiatiService\"><Utente>U</Utente><token>T</token><ElencoSchedine>"
                       "<string>M\xc3\xbcller  </string><string>B</string></ElencoSchedine></Send>"));
    // A receipt day is sent as midnight of that day in ISO form.
    const QByteArray r = receiptRequest(QStringLiteral("U"), QStringLiteral("T"), QDate(2024, 8, 9));
    QVERIFY(r.contains("<Data>2024-08-09T00:00:00</Data>"));
}

void TestAlloggiatiWeb::answersAreRead()
{
    // The expiry carries fractions of a second and a zone offset, and must still parse to a valid
    // time.
    const QByteArray token = "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                             "<s:Body><GenerateTokenResponse xmlns=\"AlloggiatiService\"><GenerateTokenResult>"
                             "<issued>2024-08-10T10:30:00</issued><expires>2024-08-10T11:30:00.123+02:00</expires>"
                             "<token>abc</token></GenerateTokenResult><result><esito>true</esito><ErroreCod/>"
                             "</result></GenerateTokenResponse></s:Body></s:Envelope>";
    const Answer a = parse(QStringLiteral("GenerateToken"), token);
    QVERIFY(a.readable);
    QVERIFY(a.result.ok);
    QCOMPARE(a.token, QStringLiteral("abc"));
    QVERIFY(a.expires.isValid());
    QCOMPARE(a.issued.time(), QTime(10, 30));

    const QByteArray fault = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                             "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Server was unable to "
                             "process request.</faultstring></soap:Fault></soap:Body></soap:Envelope>";
    const Answer f = parse(QStringLiteral("Test"), fault);
    QVERIFY(f.readable);
    QCOMPARE(f.fault, QStringLiteral("Server was unable to process request."));
    // A proxy's HTML page or plain text is no SOAP answer, so readable stays false.
    QVERIFY(!parse(QStringLiteral("Test"), "<html>proxy</html>").readable);
    QVERIFY(!parse(QStringLiteral("Test"), "not xml").readable);
}

void TestAlloggiatiWeb::tokenIsKeptUntilItExpires()
{
    Client *c = client();
    QVERIFY(c->test({line("A")}).ok());
    QVERIFY(c->test({line("B")}).ok());
    QCOMPARE(m_fake->count(QStringLiteral("GenerateToken")), 1);
    // An hour later the token has expired by its own "expires": a new one is asked.
    Clock::setFixed(kNow.addSecs(3600));
    QVERIFY(c->test({line("C")}).ok());
    QCOMPARE(m_fake->count(QStringLiteral("GenerateToken")), 2);
    // One that expires within the minute is not used either.
    m_fake->expiresOverride = Clock::current().addSecs(30);
    c->dropToken();
    QVERIFY(c->test({line("D")}).ok());
    QVERIFY(c->test({line("E")}).ok());
    QCOMPARE(m_fake->count(QStringLiteral("GenerateToken")), 4);
    // The token travels with the user name in every call.
    QCOMPARE(m_fake->requests.last().user, m_fake->user);
    QVERIFY(m_fake->requests.last().token.startsWith(QStringLiteral("TKN-")));
    QCOMPARE(m_fake->requests.last().soapAction, QStringLiteral("\"AlloggiatiService/Test\""));
    QVERIFY(m_fake->requests.last().contentType.startsWith(QStringLiteral("text/xml")));
}

// A Test refused for an expired token is repeated once with a fresh token, so Test is called three
// times (A, B refused, B again) and GenerateToken twice.
void TestAlloggiatiWeb::tokenExpiredByTheServiceIsRenewedForATest()
{
    Client *c = client();
    QVERIFY(c->test({line("A")}).ok());
    m_fake->expireTokens();
    const CallResult r = c->test({line("B")});
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(m_fake->count(QStringLiteral("GenerateToken")), 2);
    QCOMPARE(m_fake->count(QStringLiteral("Test")), 3);
}

void TestAlloggiatiWeb::testGivesOneOutcomePerLineInOrder()
{
    // Four lines, one of them too short, give four outcomes in the same order. Only the two full
    // lines that are not refused count as valid, and a Test acquires nothing.
    m_fake->refuse("Bianchi", QStringLiteral("Data di Arrivo Errata"));
    const CallResult r = client()->test({line("Rossi"), line("Bianchi"), QByteArray("corta"), line("Verdi")});
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(r.answer.lines.size(), 4);
    QCOMPARE(r.answer.valid, 2);
    QVERIFY(r.answer.lines[0].ok);
    QVERIFY(!r.answer.lines[1].ok);
    QCOMPARE(r.answer.lines[1].text(), QStringLiteral("12 SCHEDINA_CAMPO_NON_CORRETTO: Data di Arrivo Errata"));
    QCOMPARE(r.answer.lines[2].text(), QStringLiteral("11 SCHEDINA_FORMATO_NON_CORRETTO: Dimensione Riga errata"));
    QVERIFY(r.answer.lines[3].ok);
    QVERIFY(m_fake->acquired.isEmpty());
}

// Unlike Test, a Send refused for an expired token is not sent again: Send stays at two calls, and
// the failure does not count as maybe delivered. The following Send asks for a second token.
void TestAlloggiatiWeb::sendIsNeverRepeatedOnItsOwn()
{
    Client *c = client();
    QVERIFY(c->send({line("Rossi")}).ok());
    QCOMPARE(m_fake->acquired.size(), 1);
    m_fake->expireTokens();
    const CallResult r = c->send({line("Bianchi")});
    QCOMPARE(r.failure, Failure::Service);
    QVERIFY2(r.message.contains(QStringLiteral("TOKEN_NON_VALIDO")), qPrintable(r.message));
    QVERIFY(!r.maybeDelivered());
    QCOMPARE(m_fake->count(QStringLiteral("Send")), 2);
    // The next call takes a new token.
    QVERIFY(c->send({line("Bianchi")}).ok());
    QCOMPARE(m_fake->count(QStringLiteral("GenerateToken")), 2);
}

void TestAlloggiatiWeb::wrongCredentialsAreToldPlainly()
{
    // When the token request is refused, no Test is made at all; an empty password also ends as a
    // credentials failure.
    Client *c = client();
    c->setPassword(QStringLiteral("sbagliata"));
    const CallResult r = c->test({line("A")});
    QCOMPARE(r.failure, Failure::Credentials);
    QVERIFY2(r.message.contains(QStringLiteral("non ha accettato le credenziali dell'utente HOTEL.LUNA")),
             qPrintable(r.message));
    QVERIFY2(r.message.contains(QStringLiteral("100 AUTENTICAZIONE_FALLITA")), qPrintable(r.message));
    QCOMPARE(m_fake->count(QStringLiteral("Test")), 0);
    c->setPassword(QString());
    QCOMPARE(c->test({line("A")}).failure, Failure::Credentials);
}

void TestAlloggiatiWeb::noNetworkIsToldPlainly()
{
    // A port nobody listens on any more.
    QTcpServer closed;
    // Port 0 lets the system pick a free port, and closing the server leaves that port with no
    // listener, so the connection is refused.
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    Settings s;
    s.user = QStringLiteral("U");
    s.wsKey = QStringLiteral("K");
    s.address = QUrl(QStringLiteral("http://127.0.0.1:%1/service/Service.asmx").arg(port));
    s.timeoutSeconds = 60;
    Client c(s);
    c.setPassword(QStringLiteral("p"));
    const CallResult r = c.test({line("A")});
    QCOMPARE(r.failure, Failure::Network);
    QVERIFY2(r.message.startsWith(QStringLiteral("Impossibile collegarsi al servizio Alloggiati Web")),
             qPrintable(r.message));
    QVERIFY(r.message.contains(QStringLiteral("connessione a Internet")));
}

void TestAlloggiatiWeb::timeoutEndsTheCall()
{
    m_fake->silent << QStringLiteral("Send");
    Client *c = client(3);
    const CallResult r = c->send({line("A")});
    QCOMPARE(r.failure, Failure::Timeout);
    QVERIFY(r.maybeDelivered());
    QCOMPARE(r.message, QStringLiteral("Il servizio Alloggiati Web non ha risposto entro 3 secondi (Send)."));
}

void TestAlloggiatiWeb::lostAnswerIsUncertain()
{
    m_fake->dropped << QStringLiteral("Send");
    const CallResult r = client()->send({line("A")});
    QVERIFY(r.maybeDelivered());
    // The network layer never sends the request again on its own after the connection broke.
    QCOMPARE(m_fake->count(QStringLiteral("Send")), 1);
    QVERIFY2(r.message.contains(QStringLiteral("Alloggiati Web")), qPrintable(r.message));
}

void TestAlloggiatiWeb::receiptPdfAndNoReceipt()
{
    // The receipt holds non-ASCII bytes and must come back byte for byte.
    const QByteArray pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3 ricevuta\n%%EOF\n";
    m_fake->receipts.insert(QDate(2024, 8, 9), pdf);
    Client *c = client();
    const CallResult r = c->receipt(QDate(2024, 8, 9));
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(r.answer.pdf, pdf);
    QCOMPARE(m_fake->requests.last().data, QStringLiteral("2024-08-09T00:00:00"));
    // A day with no receipt ends as a service failure whose description is NoReceipt.
    const CallResult none = c->receipt(QDate(2024, 8, 8));
    QCOMPARE(none.failure, Failure::Service);
    QCOMPARE(none.answer.result.description, QString::fromLatin1(NoReceipt));
    // ERRORE_RECUPERO_RICEVUTA is an answer, not a reason to ask again.
    QCOMPARE(m_fake->count(QStringLiteral("Ricevuta")), 2);
}

void TestAlloggiatiWeb::settingsProblems()
{
    Structure::Data d;
    Settings s = Settings::of(d);
    QCOMPARE(s.address.toString(), QString::fromLatin1(OfficialAddress));
    QCOMPARE(s.timeoutSeconds, DefaultTimeoutSeconds);
    QVERIFY(s.problem().contains(QStringLiteral("nome utente")));
    d.utenteAlloggiati = QStringLiteral("U");
    QVERIFY(Settings::of(d).problem().contains(QStringLiteral("WsKey")));
    d.wsKeyAlloggiati = QStringLiteral("K");
    QVERIFY(Settings::of(d).problem().isEmpty());
    d.servizioAlloggiati = QStringLiteral("http://alloggiati.example.org/service.asmx");
    QVERIFY(Settings::of(d).problem().contains(QStringLiteral("https://")));
    d.servizioAlloggiati = QStringLiteral("http://127.0.0.1:8080/service.asmx");
    QVERIFY(Settings::of(d).problem().isEmpty());
    d.attesaAlloggiati = QStringLiteral("15");
    QCOMPARE(Settings::of(d).timeoutSeconds, 15);
    // Nothing leaves with settings that are not usable.
    Settings none;
    Client c(none);
    QCOMPARE(c.test({line("A")}).failure, Failure::Settings);
}

void TestAlloggiatiWeb::fingerprintIsFnv1a()
{
    // The fingerprint is eight lower-case hex digits. The empty input yields the FNV-1a starting
    // value, since no byte is mixed in.
    QCOMPARE(fingerprint(""), QStringLiteral("811c9dc5"));
    QCOMPARE(fingerprint("a"), QStringLiteral("e40c292c"));
    QCOMPARE(fingerprint("foobar"), QStringLiteral("bf9cf968"));
}

void TestAlloggiatiWeb::receiptsAreKeptNeverOverwritten()
{
    const QDate day(2024, 8, 9);
    QString why;
    // An HTML body is refused with a reason naming PDF, and no file is written.
    QVERIFY(!Receipts::store(day, "<html>no</html>", &why));
    QVERIFY(why.contains(QStringLiteral("PDF")));
    QVERIFY(!QFile::exists(Receipts::path(day)));
    const QByteArray pdf = "%PDF-1.4 uno";
    QVERIFY(Receipts::store(day, pdf, &why));
    QCOMPARE(Receipts::path(day), m_dir->file(QStringLiteral("Ricevute_Alloggiati/2024-08-09.pdf")));
    QCOMPARE(m_dir->read(QStringLiteral("Ricevute_Alloggiati/2024-08-09.pdf")), pdf);
    // The stored file is readable and writable by its owner and group only.
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(Receipts::path(day)).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0660));
    // The same bytes again: fine; different bytes: refused, the file kept.
    QVERIFY(Receipts::store(day, pdf, &why));
    QVERIFY(!Receipts::store(day, "%PDF-1.4 due", &why));
    QVERIFY(why.contains(QStringLiteral("non viene sostituita")));
    QCOMPARE(m_dir->read(QStringLiteral("Ricevute_Alloggiati/2024-08-09.pdf")), pdf);
    // No temporary left behind.
    QCOMPARE(QDir(Receipts::folder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

QTEST_GUILESS_MAIN(TestAlloggiatiWeb)
#include "tst_alloggiati_web.moc"
