/*
 * Talks to the Alloggiati Web SOAP service. It builds the request envelopes for a token, for
 * testing or sending the guest lines and for a day's receipt, posts them and reads the answers
 * back. Settings come from the structure data, and problem() checks them before every post.
 * Client::post waits for one reply in a local event loop bounded by the configured timeout and
 * turns network, HTTP and SOAP outcomes into a Failure with an Italian message. Service calls go
 * through withToken, which first asks token() for a token that is reused until a minute before it
 * expires, then posts the method's request; a Send uses a body that Qt cannot send twice.
 */
#include "compliance/AlloggiatiWeb.h"

#include "base/Cp1252.h"
#include "base/Text.h"
#include "platform/Clock.h"
#include "structure/Struttura.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextStream>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstring>

namespace AlloggiatiWeb {

namespace {

// The SOAP 1.1 envelope namespace; the service's own namespace comes from Namespace.
const QString kSoap = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kNs = QString::fromLatin1(Namespace);

// The envelope around one method's element, its arguments written by `body`: the method's
// element declares the service's namespace as the default one, as the public clients write it.
QByteArray envelope(const QString &method, const std::function<void(QXmlStreamWriter &)> &body)
{
    // The method element carries a plain xmlns attribute, so it and the argument elements that
    // `body` writes without a namespace belong to the service's namespace; the writer writes
    // UTF-8, the charset post() announces.
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
    w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema"), QStringLiteral("xsd"));
    w.writeNamespace(kSoap, QStringLiteral("soap"));
    w.writeStartElement(kSoap, QStringLiteral("Envelope"));
    w.writeStartElement(kSoap, QStringLiteral("Body"));
    w.writeStartElement(method);
    w.writeAttribute(QStringLiteral("xmlns"), kNs);
    body(w);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Written with no namespace URI, so the element takes the default namespace set on the method
// element.
void text(QXmlStreamWriter &w, const char *name, const QString &value)
{
    w.writeTextElement(QString::fromLatin1(name), value);
}

// Tries ISO with milliseconds, then without; an unreadable text gives an invalid QDateTime, which
// token() replaces with ten minutes from now.
QDateTime dateTimeOf(const QString &s)
{
    QDateTime t = QDateTime::fromString(s.trimmed(), Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(s.trimmed(), Qt::ISODate);
    return t;
}

// The four fields an outcome carries, both for each line and for the call as a whole.
bool isEsitoField(const QString &name)
{
    return name == u"esito" || name == u"ErroreCod" || name == u"ErroreDes" || name == u"ErroreDettaglio";
}

// Called only after isEsitoField, so the last branch is ErroreDettaglio.
void setEsitoField(Esito &e, const QString &name, const QString &value)
{
    // Only "true", in any case and with blanks around it, counts as success; anything else, an
    // empty value included, is a failure.
    if (name == u"esito")
        e.ok = value.trimmed().compare(u"true", Qt::CaseInsensitive) == 0;
    else if (name == u"ErroreCod")
        e.code = value.trimmed();
    else if (name == u"ErroreDes")
        e.description = value.trimmed();
    else
        e.detail = value.trimmed();
}

// A host that is neither "localhost" nor an IP literal gives a null QHostAddress, which is not
// loopback.
bool loopback(const QUrl &url)
{
    const QString host = url.host();
    return host == u"localhost" || QHostAddress(host).isLoopback();
}

// Italian singular for one, plural otherwise: seconds(30) gives "30 secondi".
QString seconds(int n) { return n == 1 ? QStringLiteral("1 secondo") : QStringLiteral("%1 secondi").arg(n); }

// The body of a Send, readable once: Qt's HTTP layer, finding a connection closed after the
// request went out, would send the request again by itself; with a body it cannot read twice it
// gives ContentReSendError instead, and the lines are never sent twice behind the operator's back.
class OnceBody : public QIODevice {
public:
    // Opened read-only at once; the read position m_at only moves forward.
    explicit OnceBody(const QByteArray &bytes) : m_bytes(bytes) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    // Refusing to rewind is what keeps Qt from starting the body again.
    bool reset() override { return false; }
    // The bytes not yet read plus whatever QIODevice holds in its own buffer.
    qint64 bytesAvailable() const override { return m_bytes.size() - m_at + QIODevice::bytesAvailable(); }
    qint64 size() const override { return m_bytes.size(); }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        // Copies at most what is left; at the end n is 0, which ends the data of a sequential
        // device.
        const qint64 n = qMin(max, qint64(m_bytes.size()) - m_at);
        std::memcpy(data, m_bytes.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
};

} // namespace

// The code and description are joined by a blank, then the detail follows a colon unless it is
// empty or repeats the description: code "E1", description "Desc" and detail "More" give "E1 Desc:
// More", and with neither code nor description only the detail is left.
QString Esito::text() const
{
    QString head = Text::trimmed(code + u' ' + description);
    if (detail.isEmpty() || detail == description)
        return head;
    return head.isEmpty() ? detail : head + QStringLiteral(": ") + detail;
}

QByteArray tokenRequest(const QString &user, const QString &password, const QString &wsKey)
{
    return envelope(QStringLiteral("GenerateToken"), [&](QXmlStreamWriter &w) {
        text(w, "Utente", user);
        text(w, "Password", password);
        text(w, "WsKey", wsKey);
    });
}

// Each line, held as Windows-1252 bytes, becomes a string element inside ElencoSchedine in the
// given order; Test and Send then require one outcome per line.
QByteArray linesRequest(const QString &method, const QString &user, const QString &token,
                        const QList<QByteArray> &lines)
{
    return envelope(method, [&](QXmlStreamWriter &w) {
        text(w, "Utente", user);
        text(w, "token", token);
        w.writeStartElement(QStringLiteral("ElencoSchedine"));
        for (const QByteArray &l : lines)
            text(w, "string", Cp1252::toUnicode(l));
        w.writeEndElement();
    });
}

QByteArray receiptRequest(const QString &user, const QString &token, const QDate &day)
{
    return envelope(QStringLiteral("Ricevuta"), [&](QXmlStreamWriter &w) {
        text(w, "Utente", user);
        text(w, "token", token);
        // xs:dateTime, midnight of the day.
        text(w, "Data", day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00"));
    });
}

// Walks the reply once with a stream reader. path holds the local names of the open elements that
// were not read whole, so path[0] is Envelope, path[1] Body and path[2] the method's Response;
// inResponse is true only inside that element. Elements read with readElementText lose their end
// tag too and are never pushed, which is why each such branch continues. A Fault makes the answer
// readable with a placeholder text until faultstring (SOAP 1.1) or a Text under Fault (SOAP 1.2)
// gives the real one.
Answer parse(const QString &method, const QByteArray &body)
{
    Answer a;
    QXmlStreamReader r(body);
    const QString response = method + QStringLiteral("Response");
    const QString resultName = method + QStringLiteral("Result");
    QStringList path; // local names from the envelope down
    bool inResponse = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement()) {
            if (!path.isEmpty())
                path.removeLast();
            // Leaving the Response element or any ancestor stops the reading of fields: after its
            // end tag path is [Envelope, Body], of size 2.
            if (path.size() < 3 || path.at(2) != response)
                inResponse = false;
            continue;
        }
        if (!r.isStartElement())
            continue;
        const QString name = r.name().toString();
        const QString parent = path.isEmpty() ? QString() : path.last();
        // Not consumed, so Fault is pushed and a Text inside it finds it in path.
        if (name == u"Fault") {
            a.readable = true;
            if (a.fault.isEmpty())
                a.fault = QStringLiteral("errore SOAP");
        }
        if (name == u"faultstring" || (name == u"Text" && path.contains(QStringLiteral("Fault")))) {
            a.fault = r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            continue;
        }
        // Only a Response directly under Body opens the answer; the same name deeper down is
        // ignored.
        if (name == response && parent == u"Body") {
            a.readable = true;
            inResponse = true;
        }
        if (inResponse) {
            // Each outcome element starts a new Esito, and the fields that follow fill the last
            // one.
            if (name == u"EsitoOperazioneServizio")
                a.lines.append(Esito{});
            // Fields under an outcome go to that line; fields under the method's Result, or under
            // result for GenerateToken, go to the call's own outcome; any other parent reads the
            // text and drops it.
            if (isEsitoField(name)) {
                const QString v = r.readElementText(QXmlStreamReader::IncludeChildElements);
                if (parent == u"EsitoOperazioneServizio" && !a.lines.isEmpty())
                    setEsitoField(a.lines.last(), name, v);
                else if (parent == resultName || (method == u"GenerateToken" && parent == u"result"))
                    setEsitoField(a.result, name, v);
                continue;
            }
            if (name == u"SchedineValide") {
                bool ok = false;
                const int n = r.readElementText().trimmed().toInt(&ok);
                // -1 marks a count that is not an integer.
                a.valid = ok ? n : -1;
                continue;
            }
            if (parent == u"GenerateTokenResult" && (name == u"token" || name == u"issued" || name == u"expires")) {
                const QString v = r.readElementText().trimmed();
                if (name == u"token")
                    a.token = v;
                else if (name == u"issued")
                    a.issued = dateTimeOf(v);
                else
                    a.expires = dateTimeOf(v);
                continue;
            }
            // hasPdf tells an empty PDF element from a missing one; the text is decoded from
            // Base64.
            if (name == u"PDF") {
                const QString v = r.readElementText();
                a.hasPdf = !v.trimmed().isEmpty();
                a.pdf = QByteArray::fromBase64(v.toLatin1());
                continue;
            }
        }
        path.append(name);
    }
    // A malformed document is unreadable as a whole, even after a Response was seen.
    if (r.hasError())
        a.readable = false;
    return a;
}

// For command-line use: each failure is written to err as one line and gives no settings.
std::optional<Settings> Settings::forCommand(QTextStream &err)
{
    const auto structure = Structure::load(Structure::path());
    if (!structure) {
        err << "Impossibile leggere il file dei dati della struttura (Struttura.ini).\n";
        err.flush();
        return std::nullopt;
    }
    const Settings settings = of(*structure);
    if (const QString why = settings.problem(); !why.isEmpty()) {
        err << why << "\n";
        err.flush();
        return std::nullopt;
    }
    return settings;
}

// All fields are trimmed. An empty address falls back to OfficialAddress, and the wait must be a
// positive integer, so "0", "-5" or "abc" give DefaultTimeoutSeconds.
Settings Settings::of(const Structure::Data &s)
{
    Settings out;
    out.user = Text::trimmed(s.utenteAlloggiati);
    out.wsKey = Text::trimmed(s.wsKeyAlloggiati);
    const QString address = Text::trimmed(s.servizioAlloggiati);
    out.address = QUrl(address.isEmpty() ? QString::fromLatin1(OfficialAddress) : address);
    bool ok = false;
    const int wait = Text::trimmed(s.attesaAlloggiati).toInt(&ok);
    out.timeoutSeconds = ok && wait > 0 ? wait : DefaultTimeoutSeconds;
    // Chooses the GestioneAppartamenti_FileUnico variants of Test and Send.
    out.apartments = s.apartments();
    return out;
}

QString Settings::testMethod() const
{
    return apartments ? QStringLiteral("GestioneAppartamenti_FileUnico_Test") : QStringLiteral("Test");
}

QString Settings::sendMethod() const
{
    return apartments ? QStringLiteral("GestioneAppartamenti_FileUnico_Send") : QStringLiteral("Send");
}

// Checked in this order, and the first problem found is returned; an empty string means the
// settings can be used.
QString Settings::problem() const
{
    if (user.isEmpty())
        return QStringLiteral("Manca il nome utente del portale Alloggiati Web: inserirlo nei dati della struttura.");
    if (wsKey.isEmpty())
        return QStringLiteral("Manca la chiave Web Service (WsKey) del portale Alloggiati Web: generarla sul "
                              "portale e inserirla nei dati della struttura.");
    if (!address.isValid() || address.host().isEmpty())
        return QStringLiteral("L'indirizzo del servizio Alloggiati Web nei dati della struttura non è valido.");
    const QString scheme = address.scheme().toLower();
    if (scheme != u"https" && !(scheme == u"http" && loopback(address)))
        return QStringLiteral("L'indirizzo del servizio Alloggiati Web deve cominciare con https://: le credenziali "
                              "non si inviano su una connessione non protetta.");
    return QString();
}

// setUseSystemConfiguration is a static setting, so it applies to every network manager in the
// process, not only to this client's.
Client::Client(const Settings &settings) : m_settings(settings), m_network(std::make_unique<QNetworkAccessManager>())
{
    // The proxies the desktop is set to use, as a browser on this machine would.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

Client::~Client() = default;
Client::Client(Client &&) noexcept = default;
Client &Client::operator=(Client &&) noexcept = default;

// Unusable settings return a Failure without sending. Otherwise the body is posted, up to
// timeoutSeconds is waited and the reply is classified; `once` selects the body that cannot be
// resent. The reply is deleted on every path, and the result carries the parsed answer whenever a
// reply was read.
CallResult Client::post(const QString &method, const QByteArray &body, bool once)
{
    CallResult out;
    if (const QString why = m_settings.problem(); !why.isEmpty()) {
        out.failure = Failure::Settings;
        out.message = why;
        return out;
    }
    QNetworkRequest request(m_settings.address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml; charset=utf-8"));
    // SOAPAction is the namespace and the method joined by a slash, in double quotes.
    request.setRawHeader("SOAPAction", "\"" + QByteArray(Namespace) + "/" + method.toLatin1() + "\"");
    // Never follow a redirect elsewhere with the credentials.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // HTTP/2 is not allowed, so these requests go over HTTP/1.1.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QNetworkReply *reply = nullptr;
    if (once) {
        // A connection of its own (none left over from an earlier call that the server may be
        // closing), and a body that cannot be sent a second time.
        m_network->clearConnectionCache();
        // With upload buffering off Qt keeps no copy of the body from which to send it again.
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        auto *device = new OnceBody(body);
        reply = m_network->post(request, device);
        // Parented to the reply, so the device is deleted with it on every path below.
        device->setParent(reply);
    } else {
        reply = m_network->post(request, body);
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(m_settings.timeoutSeconds * 1000);
    // The loop runs only when the reply has not already finished; ExcludeUserInputEvents holds
    // clicks and keys back while network events and the timer still run.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const QString what = QStringLiteral(" (") + method + QStringLiteral(")");
    // A reply that finished just as the timer fired counts as finished, not as a timeout.
    if (timedOut && !reply->isFinished()) {
        reply->abort();
        delete reply;
        out.failure = Failure::Timeout;
        out.message = QStringLiteral("Il servizio Alloggiati Web non ha risposto entro %1%2.")
                          .arg(seconds(m_settings.timeoutSeconds), what);
        return out;
    }
    const QNetworkReply::NetworkError error = reply->error();
    // Everything needed is read before the reply is deleted.
    const QByteArray answer = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString errorText = reply->errorString();
    delete reply;

    // Parsed whatever the HTTP status, because a SOAP fault arrives with status 500 and must still
    // be read.
    out.answer = parse(method, answer);
    if (out.answer.readable) {
        // The service spoke (a SOAP fault comes with HTTP 500): its answer is its own.
        if (!out.answer.fault.isEmpty()) {
            out.failure = Failure::Service;
            out.message = QStringLiteral("Il servizio Alloggiati Web ha risposto con un errore%1: %2")
                              .arg(what, out.answer.fault);
        }
        return out;
    }
    // Reached only when no answer of the service could be read: the failure follows Qt's error
    // code.
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        out.failure = Failure::Network;
        out.message = QStringLiteral("Impossibile collegarsi al servizio Alloggiati Web (%1)%2: controllare la "
                                     "connessione a Internet e riprovare.")
                          .arg(errorText, what);
        return out;
    case QNetworkReply::SslHandshakeFailedError:
        out.failure = Failure::Network;
        out.message = QStringLiteral("Il collegamento sicuro con il servizio Alloggiati Web non è riuscito (%1)%2: "
                                     "il certificato del servizio non è stato riconosciuto e il programma non "
                                     "invia nulla a un indirizzo che non può verificare.")
                          .arg(errorText, what);
        return out;
    // Raised through the once body when Qt would have resent it: the request may have reached the
    // service, so the outcome is Lost.
    case QNetworkReply::ContentReSendError:
        out.failure = Failure::Lost;
        out.message = QStringLiteral("Il collegamento con il servizio Alloggiati Web si è interrotto dopo l'invio "
                                     "della richiesta%1.")
                          .arg(what);
        return out;
    // The transfer succeeded, but the body was not this method's answer; the HTTP status is shown.
    case QNetworkReply::NoError:
        out.failure = Failure::Unreadable;
        out.message = QStringLiteral("Il servizio Alloggiati Web ha dato una risposta che il programma non riconosce "
                                     "(HTTP %1)%2.")
                          .arg(status)
                          .arg(what);
        return out;
    default:
        // Qt numbers its content, protocol and server errors from ContentAccessDenied upward; the
        // codes below it that are not listed, such as a closed remote host, are losses of the
        // connection.
        if (error >= QNetworkReply::ContentAccessDenied) {
            // An HTTP error without the service's own answer (a proxy's page, a server down).
            out.failure = Failure::Unreadable;
            out.message = QStringLiteral("Il servizio Alloggiati Web ha risposto con l'errore HTTP %1 (%2)%3.")
                              .arg(status)
                              .arg(errorText, what);
            return out;
        }
        out.failure = Failure::Lost;
        out.message = QStringLiteral("Il collegamento con il servizio Alloggiati Web si è interrotto (%1)%2.")
                          .arg(errorText, what);
        return out;
    }
}

// Reuses the held token while it has more than 60 seconds left. Otherwise GenerateToken is asked
// with the password, each request counted in m_tokensAsked, and the new token and its expiry are
// kept.
CallResult Client::token()
{
    if (!m_token.isEmpty() && m_expires.isValid() && Clock::current().secsTo(m_expires) > 60) {
        CallResult held;
        held.answer.token = m_token;
        held.answer.expires = m_expires;
        return held;
    }
    m_token.clear();
    // A missing password is reported only when the settings themselves are usable, so bad settings
    // still get post()'s message.
    if (m_settings.problem().isEmpty() && m_password.isEmpty()) {
        CallResult out;
        out.failure = Failure::Credentials;
        out.message = QStringLiteral("Manca la password del portale Alloggiati Web.");
        return out;
    }
    ++m_tokensAsked;
    CallResult out = post(QStringLiteral("GenerateToken"), tokenRequest(m_settings.user, m_password, m_settings.wsKey));
    // Lost and Unreadable become Network, and Timeout stays Timeout; Service and Settings pass
    // unchanged.
    if (!out.ok()) {
        // A fault or an unreadable answer to the token request names no schedina: nothing was sent.
        if (out.failure == Failure::Lost || out.failure == Failure::Timeout || out.failure == Failure::Unreadable)
            out.failure = out.failure == Failure::Timeout ? Failure::Timeout : Failure::Network;
        return out;
    }
    // A readable answer that refuses or carries no token is a credentials problem; the service's
    // own text is added in brackets when there is one.
    if (!out.answer.result.ok || out.answer.token.isEmpty()) {
        out.failure = Failure::Credentials;
        const QString said = out.answer.result.text();
        out.message =
            QStringLiteral("Il portale Alloggiati Web non ha accettato le credenziali dell'utente %1%2. "
                           "Controllare nome utente, password e chiave Web Service (la chiave va "
                           "generata di nuovo sul portale dopo ogni cambio di password).")
                .arg(m_settings.user, said.isEmpty() ? QString() : QStringLiteral(" (") + said + QStringLiteral(")"));
        return out;
    }
    // Held for the following calls of this client until one minute before expiry, or until a
    // refusal clears it.
    m_token = out.answer.token;
    // An "expires" that cannot be read: the token is used for ten minutes.
    m_expires = out.answer.expires.isValid() ? out.answer.expires : Clock::current().addSecs(600);
    return out;
}

// Gets a token, builds the request with it through `make` and posts it; a failed token or post is
// returned at once. Only round 0 may loop, so at most two posts are made.
CallResult Client::withToken(const QString &method, const std::function<QByteArray(const QString &)> &make,
                             bool retryOnRefusal, bool once)
{
    for (int round = 0;; ++round) {
        CallResult t = token();
        if (!t.ok())
            return t;
        CallResult out = post(method, make(t.answer.token), once);
        if (!out.ok())
            return out;
        // Refused as a whole, without an outcome per line (a token that the service holds expired,
        // among others): the next call takes a new token. A Test is asked once more; a Send never
        // is. A day without a receipt is an answer, and the token stays good.
        if (!out.answer.result.ok && out.answer.lines.isEmpty()) {
            // NoReceipt keeps the token, since it only says the day has no receipt.
            if (out.answer.result.description != QLatin1String(NoReceipt))
                m_token.clear();
            if (retryOnRefusal && round == 0)
                continue;
            // The refusal becomes a Service failure; "nessun motivo indicato" stands in when the
            // service gave no text.
            out.failure = Failure::Service;
            out.message = QStringLiteral("Il servizio Alloggiati Web ha rifiutato la richiesta (%1): %2")
                              .arg(method, out.answer.result.text().isEmpty() ? QStringLiteral("nessun motivo indicato")
                                                                              : out.answer.result.text());
        }
        return out;
    }
}

// Allowed one retry on a refusal; a successful answer must carry exactly one outcome per line
// given, or the result is Unreadable: 3 lines with 2 outcomes cannot be paired.
CallResult Client::test(const QList<QByteArray> &lines)
{
    const QString method = m_settings.testMethod();
    CallResult out = withToken(
        method, [&](const QString &token) { return linesRequest(method, m_settings.user, token, lines); }, true);
    if (out.ok() && out.answer.lines.size() != lines.size()) {
        out.failure = Failure::Unreadable;
        out.message = QStringLiteral("Il servizio Alloggiati Web ha risposto con %1 esiti per %2 schedine (Test): "
                                     "non si può dire quale schedina sia corretta.")
                          .arg(out.answer.lines.size())
                          .arg(lines.size());
    }
    return out;
}

CallResult Client::send(const QList<QByteArray> &lines)
{
    const QString method = m_settings.sendMethod();
    // No retry and a once body: a refused or interrupted Send is not posted again here, and the
    // same one-outcome-per-line rule applies.
    CallResult out = withToken(
        method, [&](const QString &token) { return linesRequest(method, m_settings.user, token, lines); }, false, true);
    if (out.ok() && out.answer.lines.size() != lines.size()) {
        out.failure = Failure::Unreadable;
        out.message = QStringLiteral("Il servizio Alloggiati Web ha risposto con %1 esiti per %2 schedine inviate "
                                     "(Send): l'esito di ciascuna non è noto.")
                          .arg(out.answer.lines.size())
                          .arg(lines.size());
    }
    return out;
}

CallResult Client::receipt(const QDate &day)
{
    // The first ask does not retry inside withToken; a Service refusal other than NoReceipt has
    // already cleared the token there, so the second call below gets a new one. A NoReceipt answer
    // is returned as the first call gave it.
    CallResult out = withToken(
        QStringLiteral("Ricevuta"), [&](const QString &token) { return receiptRequest(m_settings.user, token, day); },
        false);
    if (out.failure == Failure::Service && out.answer.result.description != QLatin1String(NoReceipt)) {
        // Refused for another reason (an expired token among them): asked once more with a new token.
        out = withToken(
            QStringLiteral("Ricevuta"),
            [&](const QString &token) { return receiptRequest(m_settings.user, token, day); }, false);
    }
    // A successful answer with an empty or missing PDF element becomes Unreadable, naming the day
    // as dd/MM/yyyy.
    if (out.ok() && !out.answer.hasPdf) {
        out.failure = Failure::Unreadable;
        out.message = QStringLiteral("Il servizio Alloggiati Web non ha mandato il PDF della ricevuta del %1.")
                          .arg(day.toString(QStringLiteral("dd/MM/yyyy")));
    }
    return out;
}

// The 32-bit FNV-1a hash over the bytes: each byte is XORed in, then the value is multiplied with
// 32-bit wraparound.
QString fingerprint(const QByteArray &bytes)
{
    quint32 h = 2166136261u;
    for (char c : bytes) {
        h ^= quint32(static_cast<unsigned char>(c));
        h *= 16777619u;
    }
    // Eight lowercase hex digits, zero-padded on the left.
    return QStringLiteral("%1").arg(h, 8, 16, QLatin1Char('0'));
}

} // namespace AlloggiatiWeb
