#pragma once
#include "structure/Struttura.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QTextStream;

// The State Police portal's web service (Alloggiati Web, SOAP 1.1 over HTTPS): a token from the
// account's user name, password and web-service key, then Test and Send of the day's lines and
// Ricevuta, the day's signed receipt. What the requests and answers look like is what the public
// clients of the service show (docs/guida.md, "Invio al portale"); the program was tested against
// a stand-in of the service in the test suite, never against the live portal.
//
//   GenerateToken(Utente, Password, WsKey) -> GenerateTokenResult {issued, expires, token},
//                                             result {esito, ErroreCod, ErroreDes, ErroreDettaglio}
//   Test / Send(Utente, token, ElencoSchedine {string...}) -> TestResult / SendResult {esito ...},
//                 result {SchedineValide, Dettaglio {EsitoOperazioneServizio {esito ...} per line}}
//   Ricevuta(Utente, token, Data) -> RicevutaResult {esito ...}, PDF (base64)
namespace AlloggiatiWeb {

inline constexpr auto &OfficialAddress = Structure::AlloggiatiAddress;
inline constexpr char Namespace[] = "AlloggiatiService";
constexpr int DefaultTimeoutSeconds = 60;
// The service's answer when there is no receipt for a day: nothing was sent that day.
inline constexpr char NoReceipt[] = "ERRORE_RECUPERO_RICEVUTA";

// One EsitoOperazioneServizio: the outcome of a call or of one line.
struct Esito {
    bool ok = false;
    QString code, description, detail;
    // "12 SCHEDINA_CAMPO_NON_CORRETTO: Data di Arrivo Errata", the parts there are.
    QString text() const;
};

// The SOAP 1.1 envelopes, written with QXmlStreamWriter. Lines are the police file's bytes
// (Windows-1252), sent as text.
QByteArray tokenRequest(const QString &user, const QString &password, const QString &wsKey);
QByteArray linesRequest(const QString &method, const QString &user, const QString &token,
                        const QList<QByteArray> &lines);
QByteArray receiptRequest(const QString &user, const QString &token, const QDate &day);

// An answer read with QXmlStreamReader.
struct Answer {
    bool readable = false; // an envelope holding the method's response or a fault
    QString fault;         // soap:Fault's faultstring
    Esito result;          // the call's own outcome
    QString token;         // GenerateToken
    QDateTime issued, expires;
    int valid = -1;      // Test, Send: SchedineValide
    QList<Esito> lines;  // Test, Send: one per line, in the order of the lines
    QByteArray pdf;      // Ricevuta: the decoded PDF
    bool hasPdf = false; // a PDF element was there
};
Answer parse(const QString &method, const QByteArray &body);

// The account and the service as Struttura.ini gives them (the password is never there).
struct Settings {
    QString user, wsKey;
    QUrl address;
    int timeoutSeconds = DefaultTimeoutSeconds;
    // A "gestione appartamenti" account: its 174-character lines go through
    // GestioneAppartamenti_FileUnico_Test and _Send instead of Test and Send.
    bool apartments = false;
    QString testMethod() const;
    QString sendMethod() const;
    static Settings of(const Structure::Data &structure);
    // The account as a command finds it in Struttura.ini; nothing (with why on `err`) when the
    // file cannot be read or the account is not usable.
    static std::optional<Settings> forCommand(QTextStream &err);
    // What is missing or wrong, in plain Italian (empty: usable): no user, no key, an address
    // that is not https (plain http only to this machine, for a stand-in of the service).
    QString problem() const;
};

// Why a call failed.
enum class Failure {
    None,
    Settings,    // user, key or address missing or wrong; nothing was sent
    Network,     // no connection, name not found, certificate refused: nothing was delivered
    Lost,        // the connection broke after the request may have arrived
    Timeout,     // no answer within the time allowed
    Credentials, // GenerateToken refused the user, password or key
    Service,     // the service answered with its own error
    Unreadable,  // an answer that is not the service's
};

struct CallResult {
    Failure failure = Failure::None;
    QString message; // plain Italian, naming what failed
    Answer answer;
    bool ok() const { return failure == Failure::None; }
    // A Send that failed this way may have been received and acquired: its lines' outcome is
    // unknown and they are never sent again without the operator.
    bool maybeDelivered() const
    {
        return failure == Failure::Lost || failure == Failure::Timeout || failure == Failure::Unreadable;
    }
};

// One conversation with the service: the token is asked once and used until it expires (a
// minute before its "expires"). Every call waits at most the settings' timeout in a local event
// loop, so a screen is never held longer than that. HTTPS with the system's certificates and
// proxies; a certificate error ends the call, it is never ignored.
class Client {
public:
    explicit Client(const Settings &settings);
    ~Client();
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;
    Client(Client &&) noexcept;
    Client &operator=(Client &&) noexcept;

    void setPassword(const QString &password) { m_password = password; }
    const Settings &settings() const { return m_settings; }

    // A token for the calls: the one held while it is valid, else a new one.
    CallResult token();
    CallResult test(const QList<QByteArray> &lines);
    CallResult send(const QList<QByteArray> &lines);
    // The receipt of `day`: answer.pdf; a failure Service with result.description NoReceipt when
    // the service has none for that day.
    CallResult receipt(const QDate &day);
    // Forgets the token (the next call asks a new one).
    void dropToken() { m_token.clear(); }
    int tokensAsked() const { return m_tokensAsked; }

private:
    // `once`: the request is never sent a second time by the network layer (a Send).
    CallResult post(const QString &method, const QByteArray &body, bool once = false);
    CallResult withToken(const QString &method, const std::function<QByteArray(const QString &)> &make,
                         bool retryOnRefusal, bool once = false);
    Settings m_settings;
    QString m_password, m_token;
    QDateTime m_expires;
    int m_tokensAsked = 0;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

// FNV-1a, 32 bits, as eight lower-case hexadecimal digits: the fingerprint of a line sent and
// of the account's user name in the booking's companion record.
QString fingerprint(const QByteArray &bytes);

} // namespace AlloggiatiWeb
