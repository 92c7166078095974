#pragma once

#include "bodybudget.h"

#include <QString>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <memory>
#include <optional>

struct ApiResponse;
class HttpServer;
class ResponseStream;

// One keep-alive connection, on the I/O thread. Reads a request's header first: the size and
// (for the API) the token are checked, and the body's memory reserved from the server's
// budget, before any of the body is read. Then the whole request goes to the worker pool and
// the answer is written back; a streamed answer is pulled from the pool piece by piece as the
// client takes it.
class HttpSession : public std::enable_shared_from_this<HttpSession>
{
public:
    static constexpr std::size_t kHeaderLimit = 8 * 1024;
    static constexpr std::uint64_t kBodyLimit = 8 * 1024 * 1024;

    HttpSession(boost::asio::ip::tcp::socket socket, HttpServer& server);
    ~HttpSession();
    void start();
    // Called on the I/O thread when the server stops: drop the connection unless a request is in flight.
    void closeIfIdle();
    // Waiting for the next request, with none of it received yet.
    bool idle() const;
    std::chrono::steady_clock::time_point idleSince() const { return m_idleSince; }
    void close();

private:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;

    void readNext();
    // Returns true when the read failed and the connection was answered or closed.
    bool readFailed(boost::beast::error_code ec);
    void onHeader(boost::beast::error_code ec);
    void afterTokenLookup(const QString& account, bool failed);
    void admit(const QString& account, bool resolved);
    void onBody(boost::beast::error_code ec);
    void dispatch(Request req);
    // An answer given from the header alone; the unread body closes the connection after it.
    void refuse(int status, int errcode, const QString& message);
    void reply(const ApiResponse& r, bool keepAlive, unsigned version, const std::string& method,
               const std::string& path, std::chrono::steady_clock::time_point started);
    void pullPiece(std::shared_ptr<ResponseStream> stream, bool keepAlive);
    void writePiece(std::shared_ptr<ResponseStream> stream, bool keepAlive, std::shared_ptr<QByteArray> piece,
                    bool failed);
    void replyRaw(boost::beast::http::status status, const std::string& body);

    boost::beast::tcp_stream m_stream;
    boost::beast::flat_buffer m_buffer;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> m_parser;
    std::shared_ptr<void> m_response; // keeps the message alive during the write
    HttpServer& m_server;
    std::shared_ptr<BodyBudget::Reservation> m_reservation; // the body's share of the budget
    QString m_path;                   // of the request being read
    QString m_account;                // the bearer's account, resolved from the header
    bool m_accountResolved = false;
    std::chrono::steady_clock::time_point m_started;
    std::chrono::steady_clock::time_point m_idleSince;
    bool m_reading = false;
    bool m_closed = false;
};
