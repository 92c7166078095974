#pragma once

#include <QString>
#include <QStringList>

// Server settings: flags win over the STATSERVER_* environment, which wins over defaults.
class Settings
{
public:
    QString command;          // "serve", "token", "forget" or "purge"
    QStringList arguments;    // what follows the command (e.g. "add", "<wxid>")
    QString listenHost = QStringLiteral("127.0.0.1");
    quint16 listenPort = 8650;
    QString db = QStringLiteral("sqlite:statserver.db");
    QString tz;               // IANA zone id; empty means the machine's zone
    QString reportKey;        // no built-in value
    QString sessionSecret;    // signs report sessions; empty: a random one for this process
    QString assetsDir;        // static assets of the report pages (Chart.js); empty: share/statserver beside bin/
    int workers = 4;
    int reportWorkers = 2;    // report figures run on a pool of their own
    int requestTimeoutSeconds = 30;
    int maxConnections = 0;   // 0: derived from the descriptor limit
    int bodyMemoryMiB = 256;  // request bodies in flight together at most
    QString account;          // forget/purge: only this account
    QString before;           // purge: rows dated before this day go
    qint64 fakeNow = 0;       // test hook only: frozen server clock (seconds since 1970)

    // Fills from the environment, then the flags; returns false with a message on bad input.
    bool parse(const QStringList& args, QString* error);

    static QString usage();
};
