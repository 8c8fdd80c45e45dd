/*
 * Plays a SOAP web service on a local TCP port for tests. Each connection's bytes are buffered
 * until the HTTP headers and the Content-Length body have arrived. The body is then reduced to a
 * Request (method, user, token, lines, data), appended to requests and passed to answer(), whose
 * reply goes back with status 200, or 500 for a SOAP Fault, before the connection closes. The
 * tokens issued, the tokens marked expired, the refusal needles and the receipts by day are shared
 * state that answer() consults. Tests set credentials, silent, dropped and receipts before the
 * client calls, and read requests and acquired afterwards.
 */
#include "support/FakeAlloggiati.h"

#include "base/Cp1252.h"
#include "platform/Clock.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QXmlStreamReader>

namespace {

// Escapes &, <, > and quotes, so error texts cannot break the XML around them.
QString esc(const QString &s) { return s.toHtmlEscaped(); }

// An outcome fragment: esito true with empty error fields for success, or false with a code, a
// name and a detail.
QString esito(bool ok, const QString &code = QString(), const QString &des = QString(),
              const QString &detail = QString())
{
    return QStringLiteral("<esito>%1</esito><ErroreCod>%2</ErroreCod><ErroreDes>%3</ErroreDes>"
                          "<ErroreDettaglio>%4</ErroreDettaglio>")
        .arg(ok ? QStringLiteral("true") : QStringLiteral("false"), esc(code), esc(des), esc(detail));
}

// Wraps a body fragment in a SOAP 1.1 envelope, declared and encoded as UTF-8.
QByteArray envelope(const QString &inner)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>")
            + inner + QStringLiteral("</soap:Body></soap:Envelope>"))
        .toUtf8();
}

// A local date and time to the second, with no zone.
QString stamp(const QDateTime &t) { return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")); }

} // namespace

FakeAlloggiati::FakeAlloggiati()
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeAlloggiati::accept);
    // Port 0 lets the system pick a free port, which address() then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
}

FakeAlloggiati::~FakeAlloggiati()
{
    // Sockets were unparented in accept(), so this object frees those still open. Each is first
    // disconnected from this object, because abort() can emit disconnected, and its handler would
    // otherwise schedule a deleteLater on a socket deleted just after.
    for (QTcpSocket *s : m_pending.keys()) {
        s->disconnect(this);
        s->abort();
        delete s;
    }
}

QString FakeAlloggiati::address() const
{
    return QStringLiteral("http://127.0.0.1:%1/service/Service.asmx").arg(m_server.serverPort());
}

// Marks only the tokens issued so far, so tokens issued afterwards are valid; tokenOk never looks
// at the expires time the fake reports.
void FakeAlloggiati::expireTokens() { m_expired += m_tokens; }

// Any line containing needle is refused with detail, unless it already failed the length check;
// the first matching needle wins.
void FakeAlloggiati::refuse(const QByteArray &needle, const QString &detail) { m_refused.append({needle, detail}); }

// Counts recorded requests by method, silent and dropped ones included, since each is recorded
// before it is answered.
int FakeAlloggiati::count(const QString &method) const
{
    int n = 0;
    for (const Request &r : requests)
        n += r.method == method ? 1 : 0;
    return n;
}

void FakeAlloggiati::accept()
{
    // Takes every waiting connection and unparents it, so the server does not decide its lifetime;
    // m_pending holds each socket's unread bytes.
    while (QTcpSocket *s = m_server.nextPendingConnection()) {
        s->setParent(nullptr);
        m_pending.insert(s, QByteArray());
        connect(s, &QTcpSocket::readyRead, this, [this, s] { readFrom(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            // The removal succeeds only while the socket is still tracked; a dropped socket was
            // already removed and scheduled for deletion, so it is not deleted twice.
            if (m_pending.remove(s))
                s->deleteLater();
        });
    }
}

void FakeAlloggiati::readFrom(QTcpSocket *s)
{
    // Bytes accumulate per socket until a full request is present, since one readyRead may bring
    // only part of it.
    QByteArray &buf = m_pending[s];
    buf += s->readAll();
    const qsizetype headEnd = buf.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request r;
    qsizetype length = 0;
    // Header lines are split on LF and trimmed, which removes the CR of CRLF, and the request line
    // has no colon and is skipped. Only three headers are read, and a missing Content-Length means
    // an empty body.
    for (const QByteArray &line : buf.left(headEnd).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower(), value = line.mid(colon + 1).trimmed();
        if (name == "content-length")
            length = value.toLongLong();
        else if (name == "soapaction")
            r.soapAction = QString::fromLatin1(value);
        else if (name == "content-type")
            r.contentType = QString::fromLatin1(value);
    }
    // Waits for the whole body: with headers ending at offset 200 and a Content-Length of 500, it
    // needs 704 bytes (200 + 4 + 500).
    if (buf.size() < headEnd + 4 + length)
        return;
    r.body = buf.mid(headEnd + 4, length);
    buf.clear();

    QXmlStreamReader x(r.body);
    // path holds the names of the open elements, and the element directly under Body names the
    // method.
    QStringList path;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isEndElement() && !path.isEmpty())
            path.removeLast();
        if (!x.isStartElement())
            continue;
        const QString name = x.name().toString();
        if (!path.isEmpty() && path.last() == u"Body")
            r.method = name;
        // Elements read with readElementText are not pushed, because that call consumes their end
        // element and path would never pop them.
        if (name == u"Utente") {
            r.user = x.readElementText();
            continue;
        }
        if (name == u"token") {
            r.token = x.readElementText();
            continue;
        }
        // Each string element is one line, held as Windows-1252 bytes, so the length check and the
        // needles work on bytes.
        if (name == u"string") {
            r.lines.append(Cp1252::fromUnicode(x.readElementText()));
            continue;
        }
        if (name == u"Data") {
            r.data = x.readElementText();
            continue;
        }
        if (name == u"Password" || name == u"WsKey") {
            // Kept in the body only.
            x.readElementText();
            continue;
        }
        path.append(name);
    }
    // Recorded before answering, so silent and dropped requests still show in requests and
    // count().
    requests.append(r);
    bool quiet = false, drop = false;
    // answer() runs even for silent or dropped methods, so a silent GenerateToken with good
    // credentials still issues a token.
    const QByteArray body = answer(r, &quiet, &drop);
    if (quiet)
        return; // the connection stays open and unanswered
    // Removed from m_pending first, so the disconnected handler that abort() may trigger does not
    // schedule a second delete.
    if (drop) {
        m_pending.remove(s);
        s->abort();
        s->deleteLater();
        return;
    }
    const bool fault = body.contains("<soap:Fault>");
    // Connection: close plus the disconnect after the write make one request per connection;
    // disconnectFromHost waits for the written bytes to go out.
    s->write((fault ? QByteArray("HTTP/1.1 500 Internal Server Error\r\n") : QByteArray("HTTP/1.1 200 OK\r\n"))
             + "Content-Type: text/xml; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size())
             + "\r\nConnection: close\r\n\r\n" + body);
    s->disconnectFromHost();
}

QByteArray FakeAlloggiati::answer(const Request &r, bool *quiet, bool *drop)
{
    *quiet = silent.contains(r.method);
    *drop = dropped.contains(r.method);
    const QString m = r.method;
    // The credentials are read again from the body, since readFrom kept Password and WsKey out of
    // the Request.
    if (m == u"GenerateToken") {
        QXmlStreamReader x(r.body);
        QString pw, key;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"Password")
                pw = x.readElementText();
            else if (x.isStartElement() && x.name() == u"WsKey")
                key = x.readElementText();
        }
        // All three must equal the test's user, password and wsKey; otherwise the reply has code
        // 100 and no token.
        if (r.user != user || pw != password || key != wsKey)
            return envelope(QStringLiteral("<GenerateTokenResponse xmlns=\"AlloggiatiService\"><GenerateTokenResult/>"
                                           "<result>%1</result></GenerateTokenResponse>")
                                .arg(esito(false, QStringLiteral("100"), QStringLiteral("AUTENTICAZIONE_FALLITA"),
                                           QStringLiteral("Utente, password o WsKey non validi"))));
        // The counter keeps tokens distinct, and the time part only varies their text.
        const QString token = QStringLiteral("TKN-%1-%2").arg(++m_next).arg(QDateTime::currentMSecsSinceEpoch());
        m_tokens.insert(token);
        const QDateTime issued = Clock::current();
        // expiresOverride, when valid, replaces issued + tokenSeconds; either value is only
        // reported.
        const QDateTime expires = expiresOverride.isValid() ? expiresOverride : issued.addSecs(tokenSeconds);
        return envelope(QStringLiteral("<GenerateTokenResponse xmlns=\"AlloggiatiService\"><GenerateTokenResult>"
                                       "<issued>%1</issued><expires>%2</expires><token>%3</token>"
                                       "</GenerateTokenResult><result>%4</result></GenerateTokenResponse>")
                            .arg(stamp(issued), stamp(expires), token, esito(true)));
    }
    // A token is accepted only from the same user, only if this fake issued it, and only if
    // expireTokens has not marked it.
    const bool tokenOk = r.user == user && m_tokens.contains(r.token) && !m_expired.contains(r.token);
    const QString refused = esito(false, QStringLiteral("4"), QStringLiteral("TOKEN_NON_VALIDO"),
                                  QStringLiteral("Il token non è valido o è scaduto"));
    // Test, Send and the GestioneAppartamenti_FileUnico_ methods share one check of the lines; the
    // names ending in Send also keep the valid lines in acquired.
    if (m == u"Test" || m == u"Send" || m.startsWith(u"GestioneAppartamenti_FileUnico_")) {
        const bool sending = m.endsWith(u"Send");
        // A bad token refuses the whole call with SchedineValide 0 and no per-line detail.
        if (!tokenOk)
            return envelope(QStringLiteral("<%1Response xmlns=\"AlloggiatiService\"><%1Result>%2</%1Result>"
                                           "<result><SchedineValide>0</SchedineValide><Dettaglio/></result>"
                                           "</%1Response>")
                                .arg(m, refused));
        QString detail;
        int valid = 0;
        for (const QByteArray &line : r.lines) {
            QString why;
            QString code = QStringLiteral("12"), des = QStringLiteral("SCHEDINA_CAMPO_NON_CORRETTO");
            // The expected length is 174 for the apartment methods and 168 otherwise; a line of
            // any other length fails with code 11, ahead of any needle.
            if (line.size() != (m.startsWith(u"GestioneAppartamenti") ? 174 : 168)) {
                code = QStringLiteral("11");
                des = QStringLiteral("SCHEDINA_FORMATO_NON_CORRETTO");
                why = QStringLiteral("Dimensione Riga errata");
            }
            for (const auto &[needle, text] : m_refused)
                if (why.isEmpty() && line.contains(needle))
                    why = text;
            detail += QStringLiteral("<EsitoOperazioneServizio>%1</EsitoOperazioneServizio>")
                          .arg(why.isEmpty() ? esito(true) : esito(false, code, des, why));
            // With three lines, one of them matching a needle, the reply gives SchedineValide 2,
            // and under Send those two go to acquired; the call's own result stays true.
            if (why.isEmpty()) {
                ++valid;
                if (sending)
                    acquired.append(line);
            }
        }
        return envelope(QStringLiteral("<%1Response xmlns=\"AlloggiatiService\"><%1Result>%2</%1Result><result>"
                                       "<SchedineValide>%3</SchedineValide><Dettaglio>%4</Dettaglio></result>"
                                       "</%1Response>")
                            .arg(m, esito(true))
                            .arg(valid)
                            .arg(detail));
    }
    if (m == u"Ricevuta") {
        if (!tokenOk)
            return envelope(QStringLiteral("<RicevutaResponse xmlns=\"AlloggiatiService\"><RicevutaResult>%1"
                                           "</RicevutaResult></RicevutaResponse>")
                                .arg(refused));
        // The first ten characters of Data are read as yyyy-MM-dd, and anything after them is
        // ignored.
        const QDate day = QDate::fromString(r.data.left(10), QStringLiteral("yyyy-MM-dd"));
        // A day with no stored receipt fails with code 7; otherwise the stored bytes go back
        // Base64-encoded in PDF.
        if (!receipts.contains(day))
            return envelope(QStringLiteral("<RicevutaResponse xmlns=\"AlloggiatiService\"><RicevutaResult>%1"
                                           "</RicevutaResult></RicevutaResponse>")
                                .arg(esito(false, QStringLiteral("7"), QStringLiteral("ERRORE_RECUPERO_RICEVUTA"),
                                           QStringLiteral("Nessuna ricevuta per la data indicata"))));
        return envelope(QStringLiteral("<RicevutaResponse xmlns=\"AlloggiatiService\"><RicevutaResult>%1"
                                       "</RicevutaResult><PDF>%2</PDF></RicevutaResponse>")
                            .arg(esito(true), QString::fromLatin1(receipts.value(day).toBase64())));
    }
    // Any other method gets a SOAP Fault, which readFrom sends with status 500.
    return envelope(QStringLiteral("<soap:Fault><faultcode>soap:Client</faultcode><faultstring>Metodo %1 "
                                   "sconosciuto</faultstring></soap:Fault>")
                        .arg(esc(m)));
}
