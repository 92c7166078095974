// statserver: the statistics server. `serve` runs it; `token add|revoke` manages API tokens.

#include "apierror.h"
#include "clock.h"
#include "exportrunner.h"
#include "httpserver.h"
#include "reportsession.h"
#include "retention.h"
#include "router.h"
#include "schema.h"
#include "settings.h"
#include "storage.h"
#include "tokenstore.h"
#include "workerpool.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <cstdio>

#include <sys/resource.h>

namespace {

// Prints the message with the program prefix and returns exit status 1 for the caller to pass on.
int fail(const QString& message)
{
    std::fprintf(stderr, "statserver: %s\n", qPrintable(message));
    return 1;
}

// An empty setting means the system zone. An unknown name sets *error and still returns the
// invalid zone, so the caller must check error, not the zone.
QTimeZone zoneOf(const Settings& s, QString* error)
{
    if (s.tz.isEmpty())
        return QTimeZone::systemTimeZone();
    QTimeZone z(s.tz.toUtf8());
    if (!z.isValid())
        *error = QStringLiteral("unknown time zone %1").arg(s.tz);
    return z;
}

// Takes exactly two arguments. add prints the new token to stdout; revoke fails with status 1 when
// nothing matched.
int tokenCommand(const Settings& settings, const Clock& clock)
{
    const QStringList& a = settings.arguments;
    if (a.size() != 2 || (a.at(0) != QLatin1String("add") && a.at(0) != QLatin1String("revoke")))
        return fail(QStringLiteral("usage: statserver token add <wxid> | token revoke <token>"));
    Storage db(settings.db, QStringLiteral("statserver-cli"));
    db.open();
    // Migrating first lets the token commands work on a fresh store.
    Schema::migrate(db);
    TokenStore tokens(db);
    if (a.at(0) == QLatin1String("add")) {
        const QString token = tokens.add(a.at(1), clock.nowText());
        std::printf("%s\n", qPrintable(token));
        return 0;
    }
    if (!tokens.revoke(a.at(1)))
        return fail(QStringLiteral("no such token"));
    std::printf("revoked\n");
    return 0;
}

// forget / purge: one transaction per account, one log line per account.
int retentionCommand(const Settings& settings)
{
    const bool forget = settings.command == QLatin1String("forget");
    const QDate before = Clock::parseDate(settings.before);
    // forget needs exactly one non-empty member id; purge needs no positional arguments and a
    // valid --before date.
    if (forget ? settings.arguments.size() != 1 || settings.arguments.first().isEmpty()
               : !settings.arguments.isEmpty() || !before.isValid())
        return fail(QStringLiteral("usage: statserver forget <member_wxid> [--account WXID] |"
                                   " purge --before yyyy-MM-dd [--account WXID]"));
    Storage db(settings.db, QStringLiteral("statserver-cli"));
    db.open();
    Schema::migrate(db);
    const QStringList lines = forget ? Retention::forget(db, settings.arguments.first(), settings.account)
                                     : Retention::purge(db, before, settings.account);
    // The member's id stays out of the log.
    for (const QString& l : lines)
        std::fprintf(stderr, "statserver: %s account %s removed or changed\n",
                     forget ? "forget: member's rows of" : qPrintable(QStringLiteral("purge before %1:").arg(settings.before)),
                     qPrintable(l));
    if (lines.isEmpty())
        std::fprintf(stderr, "statserver: %s: nothing to remove\n", qPrintable(settings.command));
    return 0;
}

// Idle keep-alive connections each hold a descriptor; take all the system allows.
void raiseDescriptorLimit()
{
    // Only the soft limit is raised to the hard one; a failure of setrlimit is ignored and the old
    // limit stays.
    rlimit rl{};
    if (getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur < rl.rlim_max) {
        rl.rlim_cur = rl.rlim_max;
        setrlimit(RLIMIT_NOFILE, &rl);
    }
}

int serve(const Settings& settings, const Clock& clock)
{
    raiseDescriptorLimit();
    {
        // Migrate once before any worker connects.
        Storage db(settings.db, QStringLiteral("statserver-migrate"));
        db.open();
        Schema::migrate(db);
    }

    ExportRunner exports(settings.db, clock);
    ApiServices services;
    // Queueing an export wakes the runner instead of waiting for its next round.
    services.exportQueued = [&exports] { exports.wake(); };
    services.reportKey = settings.reportKey;
    services.sessionSecret = settings.sessionSecret;
    if (services.sessionSecret.isEmpty()) {
        // Sessions then hold on this process only: instances behind one address share a secret.
        services.sessionSecret = TokenStore::randomHex(32);
        std::fprintf(stderr, "statserver: no session secret set: report sessions are valid on this process only\n");
    }
    services.assetsDir = settings.assetsDir;
    // The server still runs without the key; only the report pages are refused.
    if (settings.reportKey.size() < ReportSession::kMinKeyLength)
        std::fprintf(stderr, "statserver: no report key of at least %d characters: report pages are refused\n",
                     ReportSession::kMinKeyLength);
    const Router router(clock, services);

    WorkerPool pool(settings.db, settings.workers);
    // Report figures read a year at a time: a pool of their own, at a lower CPU priority, keeps
    // them from taking the workers and the cores that ingestion needs.
    WorkerPool reportPool(settings.db, settings.reportWorkers, QStringLiteral("report"), 10);
    QString error;
    if (!pool.start(&error) || !reportPool.start(&error))
        return fail(error);
    exports.start();

    boost::asio::io_context io(1);
    // A non-positive setting falls back to a default derived from the total number of workers in
    // both pools.
    const int maxConnections = settings.maxConnections > 0 ? settings.maxConnections
                                                           : HttpServer::defaultMaxConnections(settings.workers + settings.reportWorkers);
    HttpServer server(io, router, pool, reportPool, std::chrono::seconds(settings.requestTimeoutSeconds), maxConnections,
                      std::uint64_t(settings.bodyMemoryMiB) * 1024 * 1024);
    const quint16 port = server.listen(settings.listenHost, settings.listenPort, &error);
    // Port 0 means listening failed. The runner and both pools, already started, are stopped
    // before exiting.
    if (port == 0) {
        exports.stop();
        pool.stop();
        reportPool.stop();
        return fail(error);
    }
    std::printf("listening on %s:%u\n", qPrintable(settings.listenHost), unsigned(port));
    // Flushed at once so a process reading stdout sees the listening line before any request
    // comes.
    std::fflush(stdout);

    boost::asio::signal_set stopSignals(io, SIGINT, SIGTERM);
    // The first SIGINT or SIGTERM starts a graceful stop. A wait that ends with an error, such as
    // cancellation, does nothing.
    stopSignals.async_wait([&server](const boost::system::error_code& ec, int) {
        if (!ec)
            server.stop();
    });
    // Returns when the acceptor is closed and every session and in-flight request is done.
    io.run();

    exports.stop();
    pool.stop();
    reportPool.stop();
    std::fprintf(stderr, "statserver: stopped\n");
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // QtSql needs an application object for its drivers.
    QCoreApplication app(argc, argv);
    Settings settings;
    QString error;
    // Exit status 2 is for bad usage and 1 for runtime failures.
    if (!settings.parse(app.arguments(), &error)) {
        std::fprintf(stderr, "statserver: %s\n%s", qPrintable(error), qPrintable(Settings::usage()));
        return 2;
    }
    if (!Storage::validUrl(settings.db, &error))
        return fail(error);
    const QTimeZone zone = zoneOf(settings, &error);
    if (!error.isEmpty())
        return fail(error);
    const Clock clock(zone, settings.fakeNow);
    // A DbError from any command ends in status 1; other exceptions are not caught here.
    try {
        if (settings.command == QLatin1String("serve"))
            return serve(settings, clock);
        if (settings.command == QLatin1String("token"))
            return tokenCommand(settings, clock);
        if (settings.command == QLatin1String("forget") || settings.command == QLatin1String("purge"))
            return retentionCommand(settings);
    } catch (const DbError& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    // A command that matched none of the above gets the usage text.
    std::fprintf(stderr, "%s", qPrintable(Settings::usage()));
    return 2;
}
