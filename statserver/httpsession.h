#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <memory>
#include <optional>

struct ApiResponse;
class HttpServer;

// One keep-alive connection. Reads a whole request (header and body limits, read time-out)
// on the I/O thread, hands it to the worker pool, and writes the answer back.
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
    void onRead(boost::beast::error_code ec);
    void dispatch(Request req);
    void reply(const ApiResponse& r, bool keepAlive, unsigned version, const std::string& method,
               const std::string& path, std::chrono::steady_clock::time_point started);
    void replyRaw(boost::beast::http::status status, const std::string& body);

    boost::beast::tcp_stream m_stream;
    boost::beast::flat_buffer m_buffer;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> m_parser;
    std::shared_ptr<void> m_response; // keeps the message alive during the write
    HttpServer& m_server;
    std::chrono::steady_clock::time_point m_idleSince;
    bool m_reading = false;
    bool m_closed = false;
};
