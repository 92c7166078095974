/*
 * Runs one HTTP connection through its request cycle on the I/O thread: read the header, check the
 * token, reserve body memory, read the body, run the route on a worker pool, then write the answer
 * and either read the next request or close. Database work runs on a pool thread and posts its
 * result back to the io_context, with a work guard keeping the loop alive meanwhile. A streamed
 * answer alternates between fetching a piece on the pool and writing it as a chunk. close can be
 * called any number of times and reports the end to the server once, or the destructor does.
 */
#include "httpsession.h"

#include "apierror.h"
#include "httpserver.h"
#include "responsestream.h"
#include "router.h"
#include "workerpool.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QUrl>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include <cstdio>

Q_LOGGING_CATEGORY(lcSession, "statserver.session")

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
    // One stderr line per answer: UTC time, method, path, HTTP status, API error code and elapsed
    // milliseconds.
    std::fprintf(stderr, "%s %s %s %d %d %lldms\n", when.constData(), method.c_str(), path.c_str(), status, errcode,
                 static_cast<long long>(ms.count()));
}

template <typename Fields>
QString header(const Fields& req, http::field f)
{
    const auto it = req.find(f);
    // An absent header gives an empty string.
    return it == req.end() ? QString() : QString::fromUtf8(it->value().data(), int(it->value().size()));
}

QUrl targetUrl(beast::string_view target)
{
    // The request target holds only path and query, so a placeholder scheme and host are prefixed
    // for QUrl to parse it; the host is never read.
    return QUrl(QStringLiteral("http://h") + QString::fromUtf8(target.data(), int(target.size())));
}

template <typename Fields>
QString bearerOf(const Fields& req)
{
    const QString auth = header(req, http::field::authorization);
    // The scheme word matches in any case; the seven characters of "Bearer " are cut and the rest
    // trimmed, and any other scheme gives an empty token.
    return auth.startsWith(QLatin1String("Bearer "), Qt::CaseInsensitive) ? auth.mid(7).trimmed() : QString();
}

} // namespace

HttpSession::HttpSession(asio::ip::tcp::socket socket, HttpServer& server)
    : m_stream(std::move(socket)), m_server(server)
{
}

HttpSession::~HttpSession()
{
    // A session dropped without close still gives back its slot in the server's count, once.
    if (!m_closed)
        m_server.sessionEnded();
}

bool HttpSession::idle() const
{
    // Idle means waiting for the first byte of a next request: nothing buffered and nothing
    // parsed, so closing it loses no request.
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
    // A beast parser serves one message, so each request gets a fresh one with the limits set
    // again.
    m_parser.emplace();
    m_parser->header_limit(kHeaderLimit);
    m_parser->body_limit(kBodyLimit);
    // State of the previous request is cleared before the next one is read.
    m_reservation.reset();
    m_account.clear();
    m_accountResolved = false;
    // Covers the idle wait of a keep-alive connection and the reading of the whole request.
    m_stream.expires_after(m_server.timeout());
    // shedIdle compares this time to pick the connection idle longest.
    m_idleSince = std::chrono::steady_clock::now();
    m_reading = true;
    http::async_read_header(m_stream, m_buffer, *m_parser,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
}

bool HttpSession::readFailed(beast::error_code ec)
{
    // No read is pending once a handler runs, so closeIfIdle leaves the session alone from here
    // on.
    m_reading = false;
    // These end the connection quietly: the peer left, the timer expired, the read was cancelled,
    // or the session is already closed.
    if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::operation_aborted
        || ec == asio::error::connection_reset || m_closed) {
        close();
        return true;
    }
    // Each error answer goes through replyRaw, which closes the connection after writing.
    if (ec == http::error::body_limit) {
        replyRaw(http::status::payload_too_large,
                 Router::envelope(ApiError::BadParam, QStringLiteral("request body larger than 8 MiB")).toStdString());
        return true;
    }
    if (ec == http::error::header_limit) {
        replyRaw(http::status::request_header_fields_too_large, "header too large\n");
        return true;
    }
    if (ec) {
        replyRaw(http::status::bad_request, "bad request\n");
        return true;
    }
    // true tells the caller to stop; false comes only with no error.
    return false;
}

void HttpSession::onHeader(beast::error_code ec)
{
    if (readFailed(ec))
        return;
    m_started = std::chrono::steady_clock::now();
    const auto& req = m_parser->get();
    m_path = targetUrl(req.target()).path();
    // Paths that need no token are admitted with no account and resolved false.
    if (!Router::needsToken(m_path)) {
        admit(QString(), false);
        return;
    }
    // The API answers nobody without a known token: checked before the body is read.
    const QString bearer = bearerOf(req);
    const Router& router = m_server.router();
    // A cached account skips the database lookup.
    const QString cached = router.cachedAccount(bearer);
    if (!cached.isEmpty()) {
        admit(cached, true);
        return;
    }
    // An empty token is refused as missing without touching the database.
    if (bearer.isEmpty()) {
        afterTokenLookup(QString(), false);
        return;
    }
    auto work = asio::make_work_guard(m_server.io());
    // Only DbError is caught here; it turns into an internal-error answer rather than a
    // missing-token one.
    m_server.pool().submit([self = shared_from_this(), &router, bearer, work](Storage& db) {
        QString account;
        bool failed = false;
        try {
            account = router.authenticate(db, bearer);
        } catch (const DbError& e) {
            qCWarning(lcSession) << "token lookup failed:" << e.what();
            failed = true;
        }
        // The result returns to the I/O thread, where all session state is touched.
        asio::post(self->m_server.io(), [self, account, failed] { self->afterTokenLookup(account, failed); });
    });
}

void HttpSession::afterTokenLookup(const QString& account, bool failed)
{
    // The session may have closed, through stop or a timeout, while the lookup ran.
    if (m_closed)
        return;
    // Refusals use HTTP status 200 with the error code inside the envelope.
    if (failed)
        refuse(200, ApiError::Internal, QStringLiteral("internal error"));
    else if (account.isEmpty())
        refuse(200, ApiError::NoToken, QStringLiteral("missing or unknown token"));
    else
        admit(account, true);
}

void HttpSession::admit(const QString& account, bool resolved)
{
    m_account = account;
    m_accountResolved = resolved;
    const auto length = m_parser->content_length();
    // Example: Content-Length 1000 reserves 1000 bytes; a chunked body, size unknown, reserves the
    // full body limit; neither length nor chunking reserves nothing.
    const std::uint64_t bytes = length ? *length : (m_parser->chunked() ? kBodyLimit : 0);
    if (bytes > 0) {
        m_reservation = m_server.bodyBudget().reserve(bytes);
        if (!m_reservation) {
            // When the shared budget cannot hold the body, the request is refused before any of
            // the body is read.
            refuse(503, ApiError::Internal, QStringLiteral("server busy, try again later"));
            return;
        }
    }
    // A request without a body is complete after its header, so it is dispatched at once.
    if (m_parser->is_done()) {
        onBody({});
        return;
    }
    m_reading = true;
    http::async_read(m_stream, m_buffer, *m_parser,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onBody(ec); });
}

void HttpSession::onBody(beast::error_code ec)
{
    if (readFailed(ec))
        return;
    // release moves the parsed message out; readNext builds a fresh parser before the next read.
    dispatch(m_parser->release());
}

void HttpSession::dispatch(Request req)
{
    const auto started = m_started;
    auto api = std::make_shared<ApiRequest>();
    const QUrl url = targetUrl(req.target());
    api->method = QString::fromUtf8(req.method_string().data(), int(req.method_string().size()));
    api->path = url.path();
    api->query = QUrlQuery(url.query(QUrl::FullyEncoded));
    api->body = QByteArray(req.body().data(), int(req.body().size()));
    api->host = header(req, http::field::host);
    api->bearer = bearerOf(req);
    api->account = m_account;
    api->accountResolved = m_accountResolved;
    const auto idem = req.find("Idempotency-Key");
    if (idem != req.end())
        api->idempotencyKey = QByteArray(idem->value().data(), int(idem->value().size()));
    const auto ct = req.find("X-Client-Time");
    // hasClientTime records presence apart from the value, so an empty header still counts as
    // sent.
    if (ct != req.end()) {
        api->hasClientTime = true;
        api->clientTime = QString::fromUtf8(ct->value().data(), int(ct->value().size()));
    }
    api->cookie = header(req, http::field::cookie);
    // These are copied out because req is emptied next and the tasks below still need them.
    const bool keepAlive = req.keep_alive();
    const unsigned version = req.version();
    const std::string method(req.method_string());
    const std::string path = api->path.toStdString();
    // The body now lives in api only.
    req = Request();

    // The work guard keeps the I/O loop alive until the answer is posted back, also during a stop.
    auto work = asio::make_work_guard(m_server.io());
    const Router& router = m_server.router();
    WorkerPool& pool = api->path.startsWith(QLatin1String("/hand/api/")) ? m_server.reportPool() : m_server.pool();
    pool.submit([self = shared_from_this(), api, &router, work, keepAlive, version, method, path, started,
                            reservation = std::move(m_reservation)](Storage& db) mutable {
        auto response = std::make_shared<ApiResponse>(router.handle(db, *api));
        // The body's memory is free again once it is handled.
        api.reset();
        reservation.reset();
        asio::post(self->m_server.io(), [self, response, keepAlive, version, method, path, started] {
            self->reply(*response, keepAlive, version, method, path, started);
        });
    });
}

void HttpSession::refuse(int status, int errcode, const QString& message)
{
    ApiResponse r;
    r.status = status;
    r.errcode = errcode;
    r.body = Router::envelope(errcode, message);
    const auto& req = m_parser->get();
    // The connection is kept only if the body was fully read; otherwise its unread bytes would be
    // parsed as the next request's header.
    reply(r, m_parser->is_done() && req.keep_alive(), req.version(), std::string(req.method_string()),
          m_path.toStdString(), m_started);
}

void HttpSession::reply(const ApiResponse& r, bool keepAlive, unsigned version, const std::string& method,
                        const std::string& path, std::chrono::steady_clock::time_point started)
{
    // Logged before the closed check, so every handled request leaves a line.
    logLine(method, path, r.status, r.errcode, started);
    if (m_closed)
        return;
    // During a stop the answer tells the client the connection closes.
    const bool again = keepAlive && !m_server.stopping();
    m_stream.expires_after(m_server.timeout());
    if (r.stream) {
        auto res = std::make_shared<http::response<http::empty_body>>(static_cast<http::status>(r.status), version);
        res->set(http::field::server, "statserver");
        res->set(http::field::content_type, std::string(r.contentType.constData(), size_t(r.contentType.size())));
        for (const auto& h : r.headers)
            res->set(std::string(h.first.constData(), size_t(h.first.size())),
                     std::string(h.second.constData(), size_t(h.second.size())));
        res->keep_alive(again);
        // A streamed answer has no known length, so it goes out chunked with an empty body type
        // and its pieces are written separately.
        res->chunked(true);
        auto sr = std::make_shared<http::response_serializer<http::empty_body>>(*res);
        // res and sr are captured so they outlive the asynchronous header write.
        http::async_write_header(m_stream, *sr, [self = shared_from_this(), res, sr, stream = r.stream,
                                                 again](beast::error_code ec, std::size_t) {
            if (ec)
                self->close();
            else
                self->pullPiece(stream, again);
        });
        return;
    }
    auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(r.status), version);
    res->set(http::field::server, "statserver");
    res->set(http::field::content_type, std::string(r.contentType.constData(), size_t(r.contentType.size())));
    for (const auto& h : r.headers)
        res->set(std::string(h.first.constData(), size_t(h.first.size())),
                 std::string(h.second.constData(), size_t(h.second.size())));
    res->body().assign(r.body.constData(), size_t(r.body.size()));
    res->keep_alive(again);
    // prepare_payload sets Content-Length from the body.
    res->prepare_payload();
    m_response = res;
    http::async_write(m_stream, *res, [self = shared_from_this(), res](beast::error_code ec, std::size_t) {
        self->m_response.reset();
        // keep_alive reads back again, so a stop or a client asking to close ends the connection
        // here.
        if (ec || !res->keep_alive())
            self->close();
        else
            self->readNext();
    });
}

void HttpSession::pullPiece(std::shared_ptr<ResponseStream> stream, bool keepAlive)
{
    if (m_closed)
        return;
    auto work = asio::make_work_guard(m_server.io());
    // Each piece is produced on the general pool with a database connection; the next is asked for
    // only after the previous chunk is written.
    m_server.pool().submit([self = shared_from_this(), stream, keepAlive, work](Storage& db) {
        auto piece = std::make_shared<QByteArray>();
        bool failed = false;
        try {
            *piece = stream->next(db);
        } catch (const std::exception& e) {
            qCWarning(lcSession) << "streamed answer failed:" << e.what();
            failed = true;
        }
        asio::post(self->m_server.io(), [self, stream, keepAlive, piece, failed] {
            self->writePiece(stream, keepAlive, piece, failed);
        });
    });
}

void HttpSession::writePiece(std::shared_ptr<ResponseStream> stream, bool keepAlive, std::shared_ptr<QByteArray> piece,
                             bool failed)
{
    if (m_closed)
        return;
    if (failed) {
        // Without the last chunk the client sees a cut answer, never a complete-looking one.
        close();
        return;
    }
    // Each piece resets the timer, so a long stream is bounded per piece rather than in total.
    m_stream.expires_after(m_server.timeout());
    // An empty piece marks the end of the stream and sends the last chunk.
    if (piece->isEmpty()) {
        asio::async_write(m_stream, http::make_chunk_last(),
                          [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
                              if (ec || !keepAlive)
                                  self->close();
                              else
                                  self->readNext();
                          });
        return;
    }
    // piece is captured so the buffer the chunk points into lives until the write completes.
    asio::async_write(m_stream, http::make_chunk(asio::const_buffer(piece->constData(), size_t(piece->size()))),
                      [self = shared_from_this(), stream, keepAlive, piece](beast::error_code ec, std::size_t) {
                          if (ec)
                              self->close();
                          else
                              self->pullPiece(stream, keepAlive);
                      });
}

void HttpSession::replyRaw(http::status status, const std::string& body)
{
    // The request was not parsed, so method and path are logged as "-" with zero elapsed time.
    logLine("-", "-", int(status), 0, std::chrono::steady_clock::now());
    // 11 is HTTP version 1.1.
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
    // m_reading is true only while a read is pending, so a request being handled or answered is
    // left to finish.
    if (m_reading)
        close();
}

void HttpSession::close()
{
    // A second call does nothing, so sessionEnded runs once per session.
    if (m_closed)
        return;
    m_closed = true;
    beast::error_code ignored;
    m_stream.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    m_stream.socket().close(ignored);
    m_server.sessionEnded();
}
