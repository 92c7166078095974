/*
 * Accepts TCP connections on one listener and hands each to an HttpSession, keeping only weak
 * references because sessions keep themselves alive. A single accept is outstanding at a time; at
 * the connection cap, or when descriptors run out, it closes the longest-idle keep-alive session
 * or pauses, and sessionEnded resumes accepting once a connection is gone. m_open counts sessions
 * from creation until their close or destruction, whichever comes first.
 */
#include "httpserver.h"

#include "bodybudget.h"
#include "httpsession.h"

#include <boost/asio/ip/address.hpp>

#include <QtGlobal>

#include <algorithm>

#include <sys/resource.h>

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

HttpServer::HttpServer(asio::io_context& io, const Router& router, WorkerPool& pool, WorkerPool& reportPool,
                       std::chrono::seconds timeout, int maxConnections, std::uint64_t bodyMemory)
    : m_io(io), m_acceptor(io), m_router(router), m_pool(pool), m_reportPool(reportPool), m_timeout(timeout),
      m_bodyBudget(std::make_shared<BodyBudget>(bodyMemory)), m_retry(io),
      m_maxConnections(maxConnections > 0 ? maxConnections : 1)
{
}

int HttpServer::defaultMaxConnections(int workers)
{
    rlimit rl{};
    if (getrlimit(RLIMIT_NOFILE, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY)
        return 10000;
    const long limit = long(rl.rlim_cur);
    // A SQLite connection holds three descriptors (file, WAL, shared memory), one per worker and
    // two for exports; and a few more for the log, the listener, and libraries.
    const long reserve = qMin(limit / 2, 32L + 3L * (workers + 2));
    return int(qBound(4L, limit - reserve, 100000L));
}

quint16 HttpServer::listen(const QString& host, quint16 port, QString* error)
{
    boost::system::error_code ec;
    // make_address takes numeric addresses only, so the one name accepted is mapped to the IPv4
    // loopback.
    const auto addr = asio::ip::make_address(host == QLatin1String("localhost") ? "127.0.0.1" : host.toStdString(), ec);
    if (ec) {
        *error = QStringLiteral("bad listen address %1: %2").arg(host, QString::fromStdString(ec.message()));
        return 0;
    }
    const tcp::endpoint ep(addr, port);
    // Each step runs only if the previous one succeeded, so the first error is the one reported.
    m_acceptor.open(ep.protocol(), ec);
    if (!ec)
        m_acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec)
        m_acceptor.bind(ep, ec);
    if (!ec)
        m_acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        *error = QStringLiteral("cannot listen on %1:%2: %3").arg(host).arg(port).arg(QString::fromStdString(ec.message()));
        return 0;
    }
    accept();
    // With port 0 the system chooses the port, so the bound one is read back for the caller.
    return m_acceptor.local_endpoint().port();
}

void HttpServer::accept()
{
    // m_accepting keeps one async_accept pending; a call made while one is pending does nothing.
    if (m_stopping || m_accepting)
        return;
    m_paused = false;
    // At the cap shedIdle closes one idle session, whose close lowers m_open through sessionEnded;
    // that does not re-enter accept because m_paused was just cleared.
    if (live() >= m_maxConnections && !shedIdle()) {
        // Every connection is busy: wait for one to end.
        m_paused = true;
        return;
    }
    m_accepting = true;
    m_acceptor.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
        m_accepting = false;
        if (m_stopping)
            return;
        if (ec) {
            // stop closing the acceptor cancels the pending accept this way.
            if (ec == asio::error::operation_aborted)
                return;
            // Out of descriptors, or another failure that would repeat at once: make room if
            // possible, else try again a little later rather than spinning.
            const bool noFds = ec == asio::error::no_descriptors
                               || ec == boost::system::errc::too_many_files_open_in_system;
            // Shedding frees a descriptor, so accepting again at once can succeed; with nothing to
            // shed the retry waits 100 ms.
            if (noFds && shedIdle())
                accept();
            else
                acceptLater();
            return;
        }
        boost::system::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        auto session = std::make_shared<HttpSession>(std::move(socket), *this);
        ++m_open;
        m_sessions.push_back(session);
        session->start();
        // The next accept is queued at once and rechecks the cap.
        accept();
    });
}

void HttpServer::acceptLater()
{
    m_retry.expires_after(std::chrono::milliseconds(100));
    // A cancel from stop arrives as an error and ends the retry.
    m_retry.async_wait([this](boost::system::error_code ec) {
        if (!ec)
            accept();
    });
}

int HttpServer::live()
{
    // Drops references to destroyed sessions so the list does not grow with every connection; the
    // count returned is m_open, not the list size.
    m_sessions.erase(std::remove_if(m_sessions.begin(), m_sessions.end(),
                                    [](const std::weak_ptr<HttpSession>& w) { return w.expired(); }),
                     m_sessions.end());
    return m_open;
}

bool HttpServer::shedIdle()
{
    std::shared_ptr<HttpSession> oldest;
    // The earliest idle-since time wins, so the connection that has waited longest for a next
    // request is closed.
    for (const auto& w : m_sessions)
        if (auto s = w.lock())
            if (s->idle() && (!oldest || s->idleSince() < oldest->idleSince()))
                oldest = s;
    if (!oldest)
        return false;
    oldest->close();
    return true;
}

void HttpServer::sessionEnded()
{
    --m_open;
    // Only a paused server resumes here; an accept still pending rechecks the cap itself when it
    // completes.
    if (m_paused && !m_stopping)
        accept();
}

void HttpServer::stop()
{
    m_stopping = true;
    boost::system::error_code ignored;
    m_acceptor.close(ignored);
    m_retry.cancel();
    // Sessions busy with a request are left to finish; readNext closes them afterwards once it
    // sees stopping.
    for (const auto& w : m_sessions)
        if (auto s = w.lock())
            s->closeIfIdle();
    // Pending handlers hold the sessions, so dropping the weak references frees none of them.
    m_sessions.clear();
}
