#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>

#include <functional>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server for tests, bound to 127.0.0.1 on an ephemeral port.
// It lives on the thread that creates it and answers from that thread's event
// loop (QSignalSpy::wait / QTRY_* keep it serving).
//
// Answers come from, in this order:
//   1. a fixed response set for the request's path with setResponse() (the
//      path with its query is tried first, then the path alone);
//   2. the handler callback set with setHandler();
//   3. otherwise 404 with an empty body.
//
// Every request is recorded (method, path with query, headers, body) before it
// is answered; read them with requests() / lastRequest().
//
// Example:
//   TestHttpServer server;
//   QVERIFY(server.listen());
//   server.setResponse("/a.txt", TestHttpServer::Response::ok("hello"));
//   server.setResponse("/old", TestHttpServer::Response::redirect(301, "/a.txt"));
//   QUrl url = server.url("/a.txt");
class TestHttpServer : public QObject {
    Q_OBJECT
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Request {
        QByteArray method;
        QByteArray path;  // as sent on the request line, query included
        Headers headers;  // in the order received, names as sent
        QByteArray body;  // de-chunked when the client sent it chunked

        // First header of that name (case-insensitive), or a null array.
        QByteArray header(const QByteArray& name) const;
        bool hasHeader(const QByteArray& name) const;
    };

    struct Response {
        int status = 200;
        Headers headers;  // sent as given; Content-Length is added by the server
        QByteArray body;

        // Streamed body: when streamLength >= 0 the server sends that many
        // bytes made by `generator` (offset, max) -> bytes, or a fixed byte
        // pattern (see patternByte) when no generator is set. Nothing of the
        // body is held in memory at once beyond one chunk.
        qint64 streamLength = -1;
        std::function<QByteArray(qint64 offset, qint64 max)> generator;

        // Close the connection after this many body bytes although the
        // Content-Length announced the full size (-1: send everything).
        qint64 cutAfter = -1;
        // Send this many body bytes of the announced Content-Length, then
        // nothing more, keeping the connection open (-1: send everything).
        qint64 holdAfter = -1;
        // Read the request and never answer it; the connection stays open
        // until the client gives up or the server is destroyed.
        bool stall = false;
        // Read the request and close the connection without a byte of answer.
        bool closeUnanswered = false;
        // Wait this long before answering.
        int delayMs = 0;
        // Send the body paceBytes at a time, paceMs apart (0: at once).
        int paceMs = 0;
        qint64 paceBytes = 1;

        // Conditional answers: with a non-empty etag, a request whose
        // If-None-Match equals it gets 304; with a lastModified HTTP date, a
        // request whose If-Modified-Since equals it gets 304. The 304 carries
        // the same headers as the full answer (ETag / Last-Modified included
        // unless noValidatorsOn304 is set), and no body.
        QByteArray etag;
        QByteArray lastModified;
        bool noValidatorsOn304 = false;

        Response& header(const QByteArray& name, const QByteArray& value);

        static Response ok(const QByteArray& body, const QByteArray& contentType = "text/plain");
        static Response withStatus(int code, const QByteArray& body = {});
        static Response redirect(int code, const QByteArray& location);
        static Response rateLimited(const QByteArray& retryAfter = {});
        static Response streamed(qint64 length);
    };

    using Handler = std::function<Response(const Request&)>;

    explicit TestHttpServer(QObject* parent = nullptr);
    ~TestHttpServer() override;

    // Starts listening on 127.0.0.1 with a port chosen by the system.
    bool listen();
    // Starts listening on another loopback address (127.0.0.2, ...), so that
    // fakes of several hosts each have their own host name in their URLs.
    bool listen(const QString& address);
    quint16 port() const;
    // Stops listening and drops every connection, like a server that died:
    // later connections are refused.
    void close();
    // http://<bound address>:<port> + path.
    QUrl url(const QString& path = QStringLiteral("/")) const;
    // Same server reached by another name ("localhost"), for cross-host tests.
    QUrl urlWithHost(const QString& host, const QString& path) const;

    void setResponse(const QByteArray& path, const Response& response);
    void removeResponse(const QByteArray& path);
    void setHandler(Handler handler);

    QList<Request> requests() const { return m_requests; }
    Request lastRequest() const { return m_requests.isEmpty() ? Request{} : m_requests.last(); }
    // Number of requests received for the path (query ignored when the path
    // given has none).
    int requestCount(const QByteArray& path) const;
    void clearRequests() { m_requests.clear(); }

    // Byte at an offset of the default streamed pattern.
    static char patternByte(qint64 offset);

signals:
    void requestReceived(const TestHttpServer::Request& request);

private:
    struct Connection;
    void onNewConnection();
    void onReadyRead(Connection* c);
    bool parseOne(Connection* c);
    void answer(Connection* c, const Request& request);
    void send(Connection* c, const Request& request, const Response& response);
    void pump(Connection* c);
    void dropConnection(Connection* c);
    Response pick(const Request& request) const;

    QTcpServer* m_server = nullptr;
    QString m_host = QStringLiteral("127.0.0.1");
    QHash<QByteArray, Response> m_fixed;
    Handler m_handler;
    QList<Request> m_requests;
    QList<Connection*> m_connections;
    QList<Connection*> m_closed;  // dropped by close(), freed with the server
};
