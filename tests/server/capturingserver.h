/*
 * Serves HTTP/1.1 on loopback, driven by the Qt event loop. Each accepted socket gathers bytes
 * until the headers and the body of Content-Length bytes have arrived. The parsed Request is then
 * appended to requests and handed, with its index, to the responder. The returned Response decides
 * whether the socket is answered and closed, left hanging, held until Release, or cut off
 * mid-reply. reset clears the log, the holds and the responder between test rows.
 */
#pragma once

// A loopback HTTP server for tests: records every request and answers as told.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>

class CapturingServer
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray target; // path and query as sent
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        // Everything before the first '?': a target of "/a?b" gives "/a".
        QString path() const { return QString::fromUtf8(target.split('?').value(0)); }
        QByteArray rawQuery() const
        {
            const int mark = target.indexOf('?');
            // Everything after the first '?', or empty when there is none.
            return mark < 0 ? QByteArray() : target.mid(mark + 1);
        }
        // Query items decoded, in the order sent: "key=value".
        QStringList queryItems() const
        {
            QStringList items;
            const QByteArray query = rawQuery();
            if (query.isEmpty())
                return items;
            for (const QByteArray& piece : query.split('&')) {
                const int eq = piece.indexOf('=');
                items.append(QUrl::fromPercentEncoding(piece.left(eq)) + QLatin1Char('=')
                             + QUrl::fromPercentEncoding(piece.mid(eq + 1)));
            }
            return items;
        }
    };

    // Hold keeps the request unanswered until Release answers it, so that answers can be
    // given in another order than the requests came.
    enum class Action { Reply, Close, Hang, Hold };
    struct Response
    {
        // A default Response answers 200 with a success envelope.
        Action action = Action::Reply;
        int status = 200;
        QByteArray body = QByteArrayLiteral("{\"errcode\":0,\"message\":\"\"}");
        QByteArray contentType = QByteArrayLiteral("application/json");
    };
    using Responder = std::function<Response(const Request&, int index)>;

    CapturingServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this]() {
            // Drains every pending connection, since one signal can stand for several.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // Sockets are parented to the server, so they are destroyed along with it.
                socket->setParent(&m_server);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket]() { OnRead(socket); });
                // A socket that deletes itself on disconnect shows as null in m_held, so Release
                // then returns false.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    // Port 0 lets the system pick a free port; port() reads back the one chosen.
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_server.serverPort(); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
    void setResponder(Responder responder) { m_responder = std::move(responder); }
    void reset()
    {
        requests.clear();
        m_held.clear();
        m_responder = nullptr;
    }
    // Answers a held request (by its index); false when none is held under it.
    bool Release(int index, const Response& response)
    {
        QTcpSocket* socket = m_held.take(index);
        if (!socket)
            return false;
        Write(socket, response);
        return true;
    }
    QList<int> Held() const { return m_held.keys(); }

    QList<Request> requests;

private:
    void OnRead(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        // Until the blank line after the headers arrives, the partial bytes wait in m_buffers, and
        // the next readyRead resumes from them.
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        Request request;
        // Lines split on '\n' keep a trailing '\r', which trimmed removes. "GET /a?b HTTP/1.1"
        // gives method GET and target "/a?b".
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines.at(i).indexOf(':');
            // colon > 0 skips lines that have no header name.
            if (colon > 0)
                request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
        }
        const int length = request.headers.value("content-length").toInt();
        // headerEnd + 4 skips the CRLF pair that ends the headers. With no Content-Length the
        // length is 0, so there is no body.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        m_buffers.remove(socket);

        // The index is the request's position in requests. It is the key that Hold and Release
        // use.
        const int index = requests.size();
        requests.append(request);
        const Response response = m_responder ? m_responder(request, index) : Response();
        switch (response.action) {
        // Hang never answers and leaves the socket open until the client gives up.
        case Action::Hang:
            return;
        case Action::Hold:
            m_held.insert(index, socket);
            return;
        case Action::Close:
            // A reply cut off in the middle: Qt's own resend of untouched requests does not kick in.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"errc");
            socket->disconnectFromHost();
            return;
        case Action::Reply:
            break;
        }
        Write(socket, response);
    }

    static void Write(QTcpSocket* socket, const Response& response)
    {
        // The reason phrase is a fixed placeholder, since clients go by the status code.
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
        out += "Content-Type: " + response.contentType + "\r\n";
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        // Closing after every answer gives each request its own connection.
        out += "Connection: close\r\n\r\n";
        out += response.body;
        socket->write(out);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    Responder m_responder;
    // QPointer, so a socket deleted while held reads as null rather than dangling.
    QHash<int, QPointer<QTcpSocket>> m_held;
};
