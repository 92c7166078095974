#pragma once

#include <QString>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <memory>
#include <vector>

class BodyBudget;
class HttpSession;
class Router;
class WorkerPool;

// Accepts connections and owns the list of live sessions so that a stop can drop idle ones.
// At most maxConnections are open at once: at the cap, or when the process runs out of
// descriptors, the longest idle keep-alive connection is closed to make room, and with none
// idle, accepting pauses until a connection ends (or, out of descriptors, for a moment).
class HttpServer
{
public:
    // reportPool runs the report figures (/hand/api/), pool everything else.
    HttpServer(boost::asio::io_context& io, const Router& router, WorkerPool& pool, WorkerPool& reportPool,
               std::chrono::seconds timeout, int maxConnections, std::uint64_t bodyMemory);

    // Binds and listens; returns the bound port, or 0 with the reason.
    quint16 listen(const QString& host, quint16 port, QString* error);
    // Stops accepting; requests in flight finish, idle connections close.
    void stop();

    boost::asio::io_context& io() { return m_io; }
    const Router& router() const { return m_router; }
    WorkerPool& pool() { return m_pool; }
    WorkerPool& reportPool() { return m_reportPool; }
    BodyBudget& bodyBudget() { return *m_bodyBudget; }
    std::chrono::seconds timeout() const { return m_timeout; }
    bool stopping() const { return m_stopping; }
    int maxConnections() const { return m_maxConnections; }

    // Called by sessions as they end.
    void sessionEnded();

    // A cap that leaves room under the descriptor limit for the database and the files.
    static int defaultMaxConnections(int workers);

private:
    void accept();
    void acceptLater();
    bool shedIdle();
    int live();

    boost::asio::io_context& m_io;
    boost::asio::ip::tcp::acceptor m_acceptor;
    const Router& m_router;
    WorkerPool& m_pool;
    WorkerPool& m_reportPool;
    std::chrono::seconds m_timeout;
    std::shared_ptr<BodyBudget> m_bodyBudget;
    std::vector<std::weak_ptr<HttpSession>> m_sessions;
    boost::asio::steady_timer m_retry;
    int m_maxConnections;
    int m_open = 0;
    bool m_accepting = false;
    bool m_paused = false;
    bool m_stopping = false;
};
