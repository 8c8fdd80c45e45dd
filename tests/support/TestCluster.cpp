/*
 * Drives the test clusters from the tests: `run` passes a command and a folder to the cluster
 * script through bash, and `exec` runs a single statement over libpq. `newDatabase` builds on
 * `exec`, connecting to the cluster's `postgres` database to issue CREATE DATABASE under a fresh,
 * uuid-suffixed name.
 */
#include "support/TestCluster.h"

#include <QProcess>
#include <QUuid>

#include <libpq-fe.h>

namespace TestCluster {

QString run(const QString &command, const QString &dir)
{
    QProcess p;
    p.start(QStringLiteral("bash"), {QStringLiteral(LUNARESCA_CLUSTER_SCRIPT), command, dir});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        qWarning("%s", p.readAllStandardError().constData());
        return {};
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    // A command that succeeds but prints nothing returns its own name, so an empty result always
    // means failure.
    return out.isEmpty() ? command : out;
}

bool exec(const QByteArray &connection, const QByteArray &sql)
{
    PGconn *c = PQconnectdb(connection.constData());
    // The statement runs only over a working connection; otherwise `r` stays null, `ok` is false
    // and the warning carries the connection's error.
    PGresult *r = PQstatus(c) == CONNECTION_OK ? PQexec(c, sql.constData()) : nullptr;
    const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok)
        qWarning("%s: %s", sql.constData(), PQerrorMessage(c));
    PQclear(r);
    PQfinish(c);
    return ok;
}

QByteArray newDatabase(const QByteArray &connection, const QByteArray &prefix)
{
    // Id128 gives 32 hex digits with no braces or dashes, so the name needs no quoting.
    const QByteArray name = prefix + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    return exec(connection + " dbname=postgres", "CREATE DATABASE " + name) ? connection + " dbname=" + name
                                                                            : QByteArray();
}

} // namespace TestCluster
