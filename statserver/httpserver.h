#pragma once

#include <QString>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <memory>
#include <vector>

class HttpSession;
class Router;
class WorkerPool;

// Accepts connections and owns the list of live sessions so that a stop can drop idle ones.
class HttpServer
{
public:
    HttpServer(boost::asio::io_context& io, const Router& router, WorkerPool& pool, std::chrono::seconds timeout);

    // Binds and listens; returns the bound port, or 0 with the reason.
    quint16 listen(const QString& host, quint16 port, QString* error);
    // Stops accepting; requests in flight finish, idle connections close.
    void stop();

    boost::asio::io_context& io() { return m_io; }
    const Router& router() const { return m_router; }
    WorkerPool& pool() { return m_pool; }
    std::chrono::seconds timeout() const { return m_timeout; }
    bool stopping() const { return m_stopping; }

private:
    void accept();

    boost::asio::io_context& m_io;
    boost::asio::ip::tcp::acceptor m_acceptor;
    const Router& m_router;
    WorkerPool& m_pool;
    std::chrono::seconds m_timeout;
    std::vector<std::weak_ptr<HttpSession>> m_sessions;
    bool m_stopping = false;
};
