/*
 * Runs an HTTP/1.1 server on loopback whose replies are set by the test. onReadyRead gathers
 * bytes, and parseOne takes a request off them, records and announces it. answer then picks the
 * response and applies its validators and delay, send writes the head, and pump feeds the body,
 * called again by bytesWritten and the pacing timer. A connection has one response under way at a
 * time, marked by busy; requests behind it wait in the buffer. Timers look for their connection in
 * m_connections before they use it, as it may be gone by then.
 */
#include "TestHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {
constexpr qint64 kChunk = 64 * 1024;
// pump stops adding once this much waits in the socket. One more chunk may be added just below the
// mark, so unpaced pattern data queues up to about 320 KiB.
constexpr qint64 kHighWater = 256 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 203: return "Non-Authoritative Information";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// HTTP gives these replies no body; a client would take any bytes sent after the head for the
// start of the next response.
bool bodyAllowed(int status, const QByteArray& method)
{
    return method != "HEAD" && status != 204 && status != 304 && !(status >= 100 && status < 200);
}
}  // namespace

// The state of one client socket. dropConnection deletes it when the socket disconnects, while
// close() moves it to m_closed, where it stays until the server is destroyed.
struct TestHttpServer::Connection {
    QPointer<QTcpSocket> socket;
    QByteArray in;
    bool busy = false;  // a response is being sent or delayed
    // Streaming state of the current response.
    Response current;
    qint64 sent = 0;
    qint64 limit = 0;  // bytes of body to send before stopping
    bool closeAfter = false;
    bool holding = false;  // the rest of the body is never sent
    bool pacing = false;   // waiting for the next paced piece
};

// The first match wins. A missing header and one sent empty both give an empty value; hasHeader
// tells them apart.
QByteArray TestHttpServer::Request::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool TestHttpServer::Request::hasHeader(const QByteArray& name) const
{
    for (const auto& pair : headers)
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TestHttpServer::Response& TestHttpServer::Response::header(const QByteArray& name, const QByteArray& value)
{
    headers.append({ name, value });
    return *this;
}

TestHttpServer::Response TestHttpServer::Response::ok(const QByteArray& body, const QByteArray& contentType)
{
    Response r;
    r.body = body;
    r.header("Content-Type", contentType);
    return r;
}

TestHttpServer::Response TestHttpServer::Response::withStatus(int code, const QByteArray& body)
{
    Response r;
    r.status = code;
    r.body = body;
    return r;
}

TestHttpServer::Response TestHttpServer::Response::redirect(int code, const QByteArray& location)
{
    Response r;
    r.status = code;
    r.header("Location", location);
    return r;
}

TestHttpServer::Response TestHttpServer::Response::rateLimited(const QByteArray& retryAfter)
{
    Response r;
    r.status = 429;
    // A null value leaves the header out, while an empty one that is not null is sent.
    if (!retryAfter.isNull())
        r.header("Retry-After", retryAfter);
    return r;
}

// Only the length is set here. Unless a generator is added, pump makes the bytes from the
// repeating pattern.
TestHttpServer::Response TestHttpServer::Response::streamed(qint64 length)
{
    Response r;
    r.streamLength = length;
    r.header("Content-Type", "application/octet-stream");
    return r;
}

TestHttpServer::TestHttpServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &TestHttpServer::onNewConnection);
}

TestHttpServer::~TestHttpServer()
{
    close();
    qDeleteAll(m_closed);
}

void TestHttpServer::close()
{
    m_server->close();
    const auto connections = m_connections;
    // Emptied before the sockets go, so a delay or pacing timer that fires later no longer finds
    // its connection and does nothing.
    m_connections.clear();
    for (auto* c : connections) {
        if (c->socket) {
            // With the signals cut, abort() cannot call back into this server.
            c->socket->disconnect(this);
            c->socket->abort();
            // Both go later: close() may run inside a handler that answers
            // on this connection, which then finds no socket and stops.
            c->socket->deleteLater();
            c->socket = nullptr;
        }
        m_closed.append(c);
    }
}

bool TestHttpServer::listen()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

// Takes loopback addresses only. A host name is refused as well, since QHostAddress parses
// addresses and looks nothing up.
bool TestHttpServer::listen(const QString& address)
{
    const QHostAddress host(address);
    if (host.isNull() || !host.isLoopback())
        return false;
    m_host = host.toString();
    return m_server->listen(host, 0);
}

quint16 TestHttpServer::port() const
{
    return m_server->serverPort();
}

QUrl TestHttpServer::url(const QString& path) const
{
    return urlWithHost(m_host, path);
}

QUrl TestHttpServer::urlWithHost(const QString& host, const QString& path) const
{
    return QUrl(QStringLiteral("http://%1:%2%3").arg(host).arg(port()).arg(path));
}

void TestHttpServer::setResponse(const QByteArray& path, const Response& response)
{
    m_fixed.insert(path, response);
}

void TestHttpServer::removeResponse(const QByteArray& path)
{
    m_fixed.remove(path);
}

void TestHttpServer::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

int TestHttpServer::requestCount(const QByteArray& path) const
{
    int count = 0;
    for (const auto& r : m_requests) {
        // A path without a query also counts requests that have one: "/a" counts "/a" and
        // "/a?x=1", but "/a?x=1" counts only itself.
        if (r.path == path || (!path.contains('?') && r.path.split('?').first() == path))
            ++count;
    }
    return count;
}

// Runs through the alphabet and starts afresh every 251 bytes: offset 26 gives 'a' again, 250
// gives 'q' and 251 gives 'a'. pump sends the same bytes, so this tells what to expect at an
// offset.
char TestHttpServer::patternByte(qint64 offset)
{
    return char('a' + (offset % 251) % 26);
}

void TestHttpServer::onNewConnection()
{
    while (auto* socket = m_server->nextPendingConnection()) {
        auto* c = new Connection;
        c->socket = socket;
        m_connections.append(c);
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { onReadyRead(c); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, c] { pump(c); });
        connect(socket, &QTcpSocket::disconnected, this, [this, c] { dropConnection(c); });
    }
}

void TestHttpServer::dropConnection(Connection* c)
{
    // A connection that is not in the list already belongs to m_closed, and deleting it here would
    // free it twice.
    if (!m_connections.removeOne(c))
        return;
    // The socket's own disconnected signal leads here, so the socket has to outlive this call.
    if (c->socket)
        c->socket->deleteLater();
    delete c;
}

void TestHttpServer::onReadyRead(Connection* c)
{
    if (!c->socket)
        return;
    c->in += c->socket->readAll();
    // Takes requests that came in together one after another, until one is incomplete or a
    // response is still under way.
    while (!c->busy && parseOne(c)) {
    }
}

// Takes one complete request off the input buffer and answers it.
bool TestHttpServer::parseOne(Connection* c)
{
    if (!c->socket)
        return false;
    // Nothing leaves the buffer until the request is complete. Each return of false keeps it
    // whole, and the next read parses from the start again.
    const qsizetype end = c->in.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    const QList<QByteArray> lines = c->in.left(end).split('\n');
    Request request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({ line.left(colon).trimmed(), line.mid(colon + 1).trimmed() });
    }
    qsizetype pos = end + 4;
    if (request.header("Transfer-Encoding").toLower().contains("chunked")) {
        QByteArray body;
        for (;;) {
            const qsizetype lineEnd = c->in.indexOf("\r\n", pos);
            if (lineEnd < 0)
                return false;
            bool ok = false;
            // Chunk sizes are hexadecimal, and an extension after the semicolon is dropped: "1a;x"
            // means 26 bytes.
            const qint64 size = c->in.mid(pos, lineEnd - pos).split(';').first().trimmed().toLongLong(&ok, 16);
            if (!ok)
                return false;
            pos = lineEnd + 2;
            if (size == 0) {
                const qsizetype trailerEnd = c->in.indexOf("\r\n", pos);
                if (trailerEnd < 0)
                    return false;
                pos = trailerEnd + 2;
                break;
            }
            // The 2 is for the line end that follows the chunk's data.
            if (c->in.size() < pos + size + 2)
                return false;
            body += c->in.mid(pos, size);
            pos += size + 2;
        }
        request.body = body;
    } else {
        // A missing header converts to 0, so the request then has no body.
        const qint64 length = request.header("Content-Length").toLongLong();
        if (c->in.size() < pos + length)
            return false;
        request.body = c->in.mid(pos, length);
        pos += length;
    }
    c->in.remove(0, pos);
    // Recorded before the signal, so a slot that calls requestCount finds this request counted.
    m_requests.append(request);
    emit requestReceived(request);
    answer(c, request);
    return true;
}

// A fixed response for the path with its query comes first, then one for the bare path, then the
// handler, and 404 when there is none. A fixed "/a" thus answers "/a?x=1" before the handler is
// asked.
TestHttpServer::Response TestHttpServer::pick(const Request& request) const
{
    if (auto it = m_fixed.constFind(request.path); it != m_fixed.cend())
        return *it;
    const QByteArray bare = request.path.split('?').first();
    if (auto it = m_fixed.constFind(bare); it != m_fixed.cend())
        return *it;
    if (m_handler)
        return m_handler(request);
    return Response::withStatus(404);
}

void TestHttpServer::answer(Connection* c, const Request& request)
{
    Response response = pick(request);
    if (response.stall) {
        // Nothing clears busy after this, so later requests on the connection stay unread in the
        // buffer.
        c->busy = true;  // keep the connection, answer nothing
        return;
    }
    if (response.closeUnanswered) {
        c->busy = true;
        // Later: the socket's end drops this connection at once.
        QMetaObject::invokeMethod(c->socket, &QTcpSocket::disconnectFromHost, Qt::QueuedConnection);
        return;
    }
    // Either match is enough for a 304. Both compare the whole header text, so a list of tags or a
    // later date does not match.
    const bool etagHit = !response.etag.isEmpty() && request.header("If-None-Match") == response.etag;
    const bool dateHit = !response.lastModified.isEmpty() && request.header("If-Modified-Since") == response.lastModified;
    if (etagHit || dateHit) {
        response.status = 304;
        response.body.clear();
        // A negative length makes send go by the body, which is now empty.
        response.streamLength = -1;
    }
    // Added only once the status is settled, because noValidatorsOn304 applies to a 304 alone.
    if (!response.etag.isEmpty() && !(response.status == 304 && response.noValidatorsOn304))
        response.header("ETag", response.etag);
    if (!response.lastModified.isEmpty() && !(response.status == 304 && response.noValidatorsOn304))
        response.header("Last-Modified", response.lastModified);

    if (response.delayMs > 0) {
        // Set before the timer starts, so a request behind this one cannot overtake it.
        c->busy = true;
        QTimer::singleShot(response.delayMs, this, [this, c, request, response] {
            if (m_connections.contains(c))
                send(c, request, response);
        });
        return;
    }
    send(c, request, response);
}

void TestHttpServer::send(Connection* c, const Request& request, const Response& response)
{
    if (!c->socket)
        return;
    const bool withBody = bodyAllowed(response.status, request.method);
    // The length of the full body is announced even when less will be sent; that is how a client
    // notices a cut or held reply.
    const qint64 length = response.streamLength >= 0 ? response.streamLength : response.body.size();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    // A reply to HEAD states the length that the body would have.
    if (response.status != 304 && response.status != 204)
        head += "Content-Length: " + QByteArray::number(withBody || request.method == "HEAD" ? length : 0) + "\r\n";
    const bool cut = response.cutAfter >= 0 && withBody;
    head += cut ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    head += "\r\n";

    c->busy = true;
    c->current = response;
    c->sent = 0;
    // With a body of 100 bytes, cutAfter 40 and holdAfter 10, the limit is first 40 and then 10.
    // The hold wins over the cut, as pump returns for holding before it looks at closeAfter.
    c->limit = withBody ? (cut ? std::min(response.cutAfter, length) : length) : 0;
    c->holding = withBody && response.holdAfter >= 0;
    if (c->holding)
        c->limit = std::min(c->limit, response.holdAfter);
    c->closeAfter = cut;
    c->socket->write(head);
    // Needed without a body too, since pump is also what ends the response.
    pump(c);
}

// Feeds the body in chunks while the socket's queue is short, so large bodies
// never sit in memory whole.
void TestHttpServer::pump(Connection* c)
{
    // bytesWritten calls this at any time, also after the head alone. The pacing check keeps such
    // a call from sending the next piece early.
    if (!c->socket || !c->busy || c->current.stall || c->pacing)
        return;
    const bool paced = c->current.paceMs > 0;
    while (c->sent < c->limit && c->socket->bytesToWrite() < kHighWater) {
        // A paced piece has at least one byte, so a paceBytes of 0 still moves on. The last piece
        // is cut to fit: a limit of 100 in pieces of 40 goes out as 40, 40 and 20.
        const qint64 n = std::min(paced ? std::max<qint64>(1, c->current.paceBytes) : kChunk, c->limit - c->sent);
        QByteArray chunk;
        if (c->current.streamLength < 0) {
            chunk = c->current.body.mid(c->sent, n);
        } else if (c->current.generator) {
            chunk = c->current.generator(c->sent, n);
        } else {
            // The pattern repeats every 251 bytes: slice it out of one block.
            static const QByteArray block = [] {
                // One period longer than a chunk, so a slice starting anywhere from 0 to 250 still
                // finds kChunk bytes.
                QByteArray b(kChunk + 251, Qt::Uninitialized);
                for (qint64 i = 0; i < b.size(); ++i)
                    b[i] = patternByte(i);
                return b;
            }();
            chunk = block.mid(c->sent % 251, n);
        }
        if (chunk.isEmpty())
            break;
        c->socket->write(chunk);
        // Counts the bytes that came, not those asked for: a generator may return fewer, and a
        // large paced piece may reach past the end of the block.
        c->sent += chunk.size();
        if (paced && c->sent < c->limit) {
            c->pacing = true;
            QTimer::singleShot(c->current.paceMs, this, [this, c] {
                if (!m_connections.contains(c))
                    return;
                c->pacing = false;
                pump(c);
            });
            return;
        }
    }
    // The response is unfinished or held, so busy stays set. When the queue was full, bytesWritten
    // brings pump back to go on.
    if (c->sent < c->limit || c->holding)
        return;
    if (c->closeAfter) {
        // Disconnects only when the queue has drained; until then each bytesWritten leads here
        // again, as busy is still set.
        if (c->socket->bytesToWrite() == 0)
            c->socket->disconnectFromHost();
        return;
    }
    c->busy = false;
    // Lets go of the finished response's body and generator.
    c->current = Response{};
    // Serve a request that arrived while this one was being answered.
    QTimer::singleShot(0, this, [this, c] {
        // Runs from the event loop, not inside the parseOne that may have led here. By then the
        // connection may be gone, or onReadyRead may have begun another response.
        if (m_connections.contains(c) && !c->busy)
            while (!c->busy && parseOne(c)) {
            }
    });
}
