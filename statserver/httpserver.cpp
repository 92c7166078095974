#include "httpserver.h"

#include "httpsession.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

HttpServer::HttpServer(asio::io_context& io, const Router& router, WorkerPool& pool, std::chrono::seconds timeout)
    : m_io(io), m_acceptor(io), m_router(router), m_pool(pool), m_timeout(timeout)
{
}

quint16 HttpServer::listen(const QString& host, quint16 port, QString* error)
{
    boost::system::error_code ec;
    const auto addr = asio::ip::make_address(host == QLatin1String("localhost") ? "127.0.0.1" : host.toStdString(), ec);
    if (ec) {
        *error = QStringLiteral("bad listen address %1: %2").arg(host, QString::fromStdString(ec.message()));
        return 0;
    }
    const tcp::endpoint ep(addr, port);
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
    return m_acceptor.local_endpoint().port();
}

void HttpServer::accept()
{
    m_acceptor.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
        if (ec) {
            if (ec == asio::error::operation_aborted || m_stopping)
                return;
        } else {
            boost::system::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            auto session = std::make_shared<HttpSession>(std::move(socket), *this);
            m_sessions.erase(std::remove_if(m_sessions.begin(), m_sessions.end(),
                                            [](const std::weak_ptr<HttpSession>& w) { return w.expired(); }),
                             m_sessions.end());
            m_sessions.push_back(session);
            session->start();
        }
        if (!m_stopping)
            accept();
    });
}

void HttpServer::stop()
{
    m_stopping = true;
    boost::system::error_code ignored;
    m_acceptor.close(ignored);
    for (const auto& w : m_sessions)
        if (auto s = w.lock())
            s->closeIfIdle();
    m_sessions.clear();
}
