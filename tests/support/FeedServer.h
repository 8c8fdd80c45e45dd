#pragma once
// A stand-in of the agencies' web servers on 127.0.0.1: GET requests answered from a table of
// paths, a status and a body, or nothing at all (a server that accepts and never replies).
#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

class FeedServer : public QTcpServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        bool silent = false;
    };
    QHash<QString, Answer> answers;

    FeedServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
            }
        });
        if (!listen(QHostAddress::LocalHost))
            qFatal("no port on 127.0.0.1");
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

private:
    void serve(QTcpSocket *s)
    {
        QByteArray &request = m_pending[s];
        request += s->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        const Answer a = answers.value(path, Answer{404, "not found", false});
        if (a.silent)
            return;
        s->write("HTTP/1.1 " + QByteArray::number(a.status)
                 + " X\r\nContent-Type: text/calendar; charset=utf-8\r\n"
                   "Content-Length: "
                 + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body);
        s->disconnectFromHost();
    }
    QHash<QTcpSocket *, QByteArray> m_pending;
};
