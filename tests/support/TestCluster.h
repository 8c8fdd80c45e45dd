#pragma once
// The PostgreSQL clusters of the server tests (scripts/pg-test-cluster.sh) and their databases.
#include <QByteArray>
#include <QString>

namespace TestCluster {

// Runs the script's `command` (start, stop, pause, resume) on the cluster in `dir`; what it
// printed (start: libpq's connection string), empty on failure (its errors go to the log).
QString run(const QString &command, const QString &dir);
// A fresh database on the cluster `connection` names: libpq's connection string to it, empty when
// it could not be made. `prefix` starts its name.
QByteArray newDatabase(const QByteArray &connection, const QByteArray &prefix = "prova_");
// Runs one statement on the database `connection` names; false (with a warning) when it failed.
bool exec(const QByteArray &connection, const QByteArray &sql);

} // namespace TestCluster
