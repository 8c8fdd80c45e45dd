#pragma once
// A stand-in of the police portal's web service for the tests: a small HTTP server on 127.0.0.1
// (QTcpServer) answering the SOAP 1.1 envelopes of GenerateToken, Test, Send and Ricevuta as the
// public clients of the service show them. Error codes and texts other than
// ERRORE_RECUPERO_RICEVUTA and the two line errors quoted from the service's manual are the
// stand-in's own: the program must show whatever the service says, not recognise them.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

class FakeAlloggiati : public QObject {
    Q_OBJECT
public:
    FakeAlloggiati();
    ~FakeAlloggiati() override;

    // http://127.0.0.1:<port>/service/Service.asmx
    QString address() const;

    // The one account it knows.
    QString user = QStringLiteral("HOTEL.LUNA");
    QString password = QStringLiteral("Pw-Segreta!9");
    QString wsKey = QStringLiteral("AbCdEf0123456789");
    // Tokens last this long from Clock::current(); `expiresOverride`, when valid, is given instead.
    int tokenSeconds = 3600;
    QDateTime expiresOverride;
    // Every token given so far is refused from now on (the service's own expiry).
    void expireTokens();

    // Lines holding `needle` are refused by Test and Send with this detail.
    void refuse(const QByteArray &needle, const QString &detail);
    // Methods answered with silence (connection kept open: the client's timeout), or with the
    // connection closed after the request was read (the answer lost).
    QSet<QString> silent, dropped;
    // The receipts it holds; any other day answers ERRORE_RECUPERO_RICEVUTA.
    QMap<QDate, QByteArray> receipts;

    struct Request {
        QString method, soapAction, contentType;
        QByteArray body;
        QString user, token;
        QList<QByteArray> lines; // Windows-1252, as the police file holds them
        QString data;            // Ricevuta's Data
    };
    QList<Request> requests;
    // Lines acquired by Send, in order, each as many times as it was acquired.
    QList<QByteArray> acquired;
    int count(const QString &method) const;

private:
    void accept();
    void readFrom(QTcpSocket *s);
    QByteArray answer(const Request &r, bool *silentAnswer, bool *drop);
    QTcpServer m_server;
    QMap<QTcpSocket *, QByteArray> m_pending;
    QSet<QString> m_tokens, m_expired;
    QList<QPair<QByteArray, QString>> m_refused;
    int m_next = 0;
};
