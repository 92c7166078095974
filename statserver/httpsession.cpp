#include "httpsession.h"

#include "httpserver.h"
#include "router.h"
#include "workerpool.h"

#include <QDateTime>
#include <QUrl>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>

#include <cstdio>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

// One line per request; never the query, a header value or the body.
void logLine(const std::string& method, const std::string& path, int status, int errcode,
             std::chrono::steady_clock::time_point started)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    const QByteArray when = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8();
    std::fprintf(stderr, "%s %s %s %d %d %lldms\n", when.constData(), method.c_str(), path.c_str(), status, errcode,
                 static_cast<long long>(ms.count()));
}

QString header(const http::request<http::string_body>& req, http::field f)
{
    const auto it = req.find(f);
    return it == req.end() ? QString() : QString::fromUtf8(it->value().data(), int(it->value().size()));
}

} // namespace

HttpSession::HttpSession(asio::ip::tcp::socket socket, HttpServer& server)
    : m_stream(std::move(socket)), m_server(server)
{
}

HttpSession::~HttpSession()
{
    if (!m_closed)
        m_server.sessionEnded();
}

bool HttpSession::idle() const
{
    return m_reading && !m_closed && m_buffer.size() == 0 && m_parser && !m_parser->got_some();
}

void HttpSession::start()
{
    readNext();
}

void HttpSession::readNext()
{
    if (m_server.stopping()) {
        close();
        return;
    }
    m_parser.emplace();
    m_parser->header_limit(kHeaderLimit);
    m_parser->body_limit(kBodyLimit);
    // Covers the idle wait of a keep-alive connection and the reading of the whole request.
    m_stream.expires_after(m_server.timeout());
    m_idleSince = std::chrono::steady_clock::now();
    m_reading = true;
    http::async_read(m_stream, m_buffer, *m_parser,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
}

void HttpSession::onRead(beast::error_code ec)
{
    m_reading = false;
    if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::operation_aborted
        || ec == asio::error::connection_reset || m_closed) {
        close();
        return;
    }
    if (ec == http::error::body_limit) {
        replyRaw(http::status::payload_too_large,
                 Router::envelope(40001, QStringLiteral("request body larger than 8 MiB")).toStdString());
        return;
    }
    if (ec == http::error::header_limit) {
        replyRaw(http::status::request_header_fields_too_large, "header too large\n");
        return;
    }
    if (ec) {
        replyRaw(http::status::bad_request, "bad request\n");
        return;
    }
    dispatch(m_parser->release());
}

void HttpSession::dispatch(Request req)
{
    const auto started = std::chrono::steady_clock::now();
    auto api = std::make_shared<ApiRequest>();
    const std::string target(req.target());
    const QUrl url(QStringLiteral("http://h") + QString::fromUtf8(target.data(), int(target.size())));
    api->method = QString::fromUtf8(req.method_string().data(), int(req.method_string().size()));
    api->path = url.path();
    api->query = QUrlQuery(url.query(QUrl::FullyEncoded));
    api->body = QByteArray(req.body().data(), int(req.body().size()));
    api->host = header(req, http::field::host);
    const QString auth = header(req, http::field::authorization);
    if (auth.startsWith(QLatin1String("Bearer "), Qt::CaseInsensitive))
        api->bearer = auth.mid(7).trimmed();
    const auto idem = req.find("Idempotency-Key");
    if (idem != req.end())
        api->idempotencyKey = QString::fromUtf8(idem->value().data(), int(idem->value().size()));
    const auto ct = req.find("X-Client-Time");
    if (ct != req.end()) {
        api->hasClientTime = true;
        api->clientTime = QString::fromUtf8(ct->value().data(), int(ct->value().size()));
    }
    api->cookie = header(req, http::field::cookie);
    const bool keepAlive = req.keep_alive();
    const unsigned version = req.version();
    const std::string method(req.method_string());
    const std::string path = api->path.toStdString();

    // The work guard keeps the I/O loop alive until the answer is posted back, also during a stop.
    auto work = asio::make_work_guard(m_server.io());
    const Router& router = m_server.router();
    m_server.pool().submit([self = shared_from_this(), api, &router, work, keepAlive, version, method, path,
                            started](Storage& db) {
        auto response = std::make_shared<ApiResponse>(router.handle(db, *api));
        asio::post(self->m_server.io(), [self, response, keepAlive, version, method, path, started] {
            self->reply(*response, keepAlive, version, method, path, started);
        });
    });
}

void HttpSession::reply(const ApiResponse& r, bool keepAlive, unsigned version, const std::string& method,
                        const std::string& path, std::chrono::steady_clock::time_point started)
{
    logLine(method, path, r.status, r.errcode, started);
    if (m_closed)
        return;
    auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(r.status), version);
    res->set(http::field::server, "statserver");
    res->set(http::field::content_type, std::string(r.contentType.constData(), size_t(r.contentType.size())));
    for (const auto& h : r.headers)
        res->set(std::string(h.first.constData(), size_t(h.first.size())),
                 std::string(h.second.constData(), size_t(h.second.size())));
    res->body().assign(r.body.constData(), size_t(r.body.size()));
    res->keep_alive(keepAlive && !m_server.stopping());
    res->prepare_payload();
    m_response = res;
    m_stream.expires_after(m_server.timeout());
    http::async_write(m_stream, *res, [self = shared_from_this(), res](beast::error_code ec, std::size_t) {
        self->m_response.reset();
        if (ec || !res->keep_alive())
            self->close();
        else
            self->readNext();
    });
}

void HttpSession::replyRaw(http::status status, const std::string& body)
{
    logLine("-", "-", int(status), 0, std::chrono::steady_clock::now());
    auto res = std::make_shared<http::response<http::string_body>>(status, 11);
    res->set(http::field::content_type, "text/plain");
    res->body() = body;
    res->keep_alive(false);
    res->prepare_payload();
    m_response = res;
    m_stream.expires_after(m_server.timeout());
    http::async_write(m_stream, *res, [self = shared_from_this(), res](beast::error_code, std::size_t) {
        self->m_response.reset();
        self->close();
    });
}

void HttpSession::closeIfIdle()
{
    if (m_reading)
        close();
}

void HttpSession::close()
{
    if (m_closed)
        return;
    m_closed = true;
    beast::error_code ignored;
    m_stream.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    m_stream.socket().close(ignored);
    m_server.sessionEnded();
}
