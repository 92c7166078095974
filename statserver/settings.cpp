#include "settings.h"

#include <QProcessEnvironment>

namespace {

bool splitListen(const QString& text, QString* host, quint16* port)
{
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    bool ok = false;
    const uint p = text.mid(colon + 1).toUInt(&ok);
    if (!ok || p > 65535)
        return false;
    *host = text.left(colon);
    if (host->startsWith(QLatin1Char('[')) && host->endsWith(QLatin1Char(']')))
        *host = host->mid(1, host->size() - 2);
    *port = quint16(p);
    return true;
}

} // namespace

bool Settings::parse(const QStringList& args, QString* error)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (env.contains(QStringLiteral("STATSERVER_DB")))
        db = env.value(QStringLiteral("STATSERVER_DB"));
    if (env.contains(QStringLiteral("STATSERVER_LISTEN"))
        && !splitListen(env.value(QStringLiteral("STATSERVER_LISTEN")), &listenHost, &listenPort)) {
        *error = QStringLiteral("STATSERVER_LISTEN must be HOST:PORT");
        return false;
    }
    reportKey = env.value(QStringLiteral("STATSERVER_REPORT_KEY"));
    sessionSecret = env.value(QStringLiteral("STATSERVER_SESSION_SECRET"));
    assetsDir = env.value(QStringLiteral("STATSERVER_ASSETS"));
    tz = env.value(QStringLiteral("STATSERVER_TZ"));

    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        auto value = [&](QString* out) {
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("%1 needs a value").arg(a);
                return false;
            }
            *out = args.at(++i);
            return true;
        };
        QString v;
        if (a == QLatin1String("--listen")) {
            if (!value(&v))
                return false;
            if (!splitListen(v, &listenHost, &listenPort)) {
                *error = QStringLiteral("--listen must be HOST:PORT");
                return false;
            }
        } else if (a == QLatin1String("--db")) {
            if (!value(&db))
                return false;
        } else if (a == QLatin1String("--tz")) {
            if (!value(&tz))
                return false;
        } else if (a == QLatin1String("--report-key")) {
            if (!value(&reportKey))
                return false;
        } else if (a == QLatin1String("--session-secret")) {
            if (!value(&sessionSecret))
                return false;
        } else if (a == QLatin1String("--body-memory")) {
            if (!value(&v))
                return false;
            bodyMemoryMiB = v.toInt();
            if (bodyMemoryMiB < 8 || bodyMemoryMiB > 65536) {
                *error = QStringLiteral("--body-memory must be 8..65536 (MiB)");
                return false;
            }
        } else if (a == QLatin1String("--assets")) {
            if (!value(&assetsDir))
                return false;
        } else if (a == QLatin1String("--workers")) {
            if (!value(&v))
                return false;
            workers = v.toInt();
            if (workers < 1 || workers > 64) {
                *error = QStringLiteral("--workers must be 1..64");
                return false;
            }
        } else if (a == QLatin1String("--report-workers")) {
            if (!value(&v))
                return false;
            reportWorkers = v.toInt();
            if (reportWorkers < 1 || reportWorkers > 64) {
                *error = QStringLiteral("--report-workers must be 1..64");
                return false;
            }
        } else if (a == QLatin1String("--request-timeout")) {
            if (!value(&v))
                return false;
            requestTimeoutSeconds = v.toInt();
            if (requestTimeoutSeconds < 1) {
                *error = QStringLiteral("--request-timeout must be positive");
                return false;
            }
        } else if (a == QLatin1String("--max-connections")) {
            if (!value(&v))
                return false;
            maxConnections = v.toInt();
            if (maxConnections < 1) {
                *error = QStringLiteral("--max-connections must be positive");
                return false;
            }
        } else if (a == QLatin1String("--account")) {
            if (!value(&account))
                return false;
        } else if (a == QLatin1String("--before")) {
            if (!value(&before))
                return false;
        } else if (a == QLatin1String("--fake-now")) {
            if (!value(&v))
                return false;
            fakeNow = v.toLongLong();
        } else if (a.startsWith(QLatin1String("--"))) {
            *error = QStringLiteral("unknown option %1").arg(a);
            return false;
        } else if (command.isEmpty()) {
            command = a;
        } else {
            arguments << a;
        }
    }
    if (command.isEmpty()) {
        *error = QStringLiteral("missing command");
        return false;
    }
    if (!sessionSecret.isEmpty() && sessionSecret.size() < 32) {
        *error = QStringLiteral("the session secret must have at least 32 characters");
        return false;
    }
    return true;
}

QString Settings::usage()
{
    return QStringLiteral(
        "usage:\n"
        "  statserver serve [--listen HOST:PORT] [--db URL] [--tz ZONE] [--workers N] [--report-workers N]\n"
        "                   [--report-key KEY] [--session-secret SECRET] [--assets DIR]\n"
        "                   [--request-timeout SECONDS] [--max-connections N] [--body-memory MIB]\n"
        "  statserver token add <wxid> [--db URL]\n"
        "  statserver token revoke <token> [--db URL]\n"
        "  statserver forget <member_wxid> [--account WXID] [--db URL]\n"
        "  statserver purge --before yyyy-MM-dd [--account WXID] [--db URL]\n"
        "URL: sqlite:/path/to/file.db or postgresql://user[:password]@host[:port]/dbname\n"
        "Environment: STATSERVER_DB, STATSERVER_LISTEN, STATSERVER_REPORT_KEY, STATSERVER_SESSION_SECRET,\n"
        "             STATSERVER_TZ, STATSERVER_ASSETS\n");
}
