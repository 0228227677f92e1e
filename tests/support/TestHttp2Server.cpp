/*
 * Speaks just enough cleartext HTTP/2 to give requests one fixed body or turn them away. Bytes
 * gather in a Connection until onReadyRead has checked the client's preface and can cut out whole
 * frames. onFrame acknowledges settings and pings, and takes the end of a header block as a
 * request. Unless the connection is going away, that request uses up the next entry of the plan,
 * and once the plan has run out it is answered.
 */
#include "TestHttp2Server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace {
constexpr QByteArrayView kPreface = "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n";
enum : quint8 { kData = 0, kHeaders = 1, kRstStream = 3, kSettings = 4, kPing = 6, kGoAway = 7, kContinuation = 9 };
enum : quint8 { kEndStream = 0x1, kAck = 0x1, kEndHeaders = 0x4 };
constexpr quint32 kRefusedStream = 0x7;

void appendU32(QByteArray& out, quint32 value)
{
    out.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value));
}

// Nine header bytes come before the payload: a 24-bit length, the type, the flags and the stream
// number, whose top bit is reserved and sent as zero.
QByteArray frame(quint8 type, quint8 flags, quint32 stream, const QByteArray& payload = {})
{
    QByteArray out;
    const auto length = quint32(payload.size());
    out.append(char(length >> 16)).append(char(length >> 8)).append(char(length));
    out.append(char(type)).append(char(flags));
    appendU32(out, stream & 0x7fffffffu);
    return out + payload;
}
}  // namespace

// Stays in m_connections until the server is destroyed, even after its socket has closed, because
// the readyRead handler holds the bare pointer.
struct TestHttp2Server::Connection {
    QTcpSocket* socket = nullptr;
    QByteArray in;
    bool prefaceSeen = false;
    bool goingAway = false;
    // The highest stream answered; GOAWAY reports it, so the client knows that its later streams
    // were not taken.
    quint32 lastAnswered = 0;
};

TestHttp2Server::TestHttp2Server(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &TestHttp2Server::onNewConnection);
}

TestHttp2Server::~TestHttp2Server()
{
    qDeleteAll(m_connections);
}

bool TestHttp2Server::listen()
{
    return m_server->listen(QHostAddress::LocalHost);
}

QUrl TestHttp2Server::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(path));
}

void TestHttp2Server::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        auto* c = new Connection;
        c->socket = socket;
        ++m_connectionCount;
        m_connections.append(c);
        // The server's SETTINGS come first; empty ones keep the defaults.
        socket->write(frame(kSettings, 0, 0));
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { onReadyRead(c); });
    }
}

void TestHttp2Server::onReadyRead(Connection* c)
{
    c->in += c->socket->readAll();
    if (!c->prefaceSeen) {
        // The preface may arrive in pieces, so it is compared only once all of it is there.
        if (c->in.size() < kPreface.size())
            return;
        if (!c->in.startsWith(kPreface)) {
            c->socket->abort();
            return;
        }
        c->in.remove(0, kPreface.size());
        c->prefaceSeen = true;
    }
    // One read can bring several frames or part of one; an incomplete frame stays in the buffer
    // for the next read. Length bytes 00 01 02 mean 258 bytes of payload after the 9 of the
    // header.
    while (c->in.size() >= 9) {
        const auto* head = reinterpret_cast<const uchar*>(c->in.constData());
        const qsizetype length = (qsizetype(head[0]) << 16) | (qsizetype(head[1]) << 8) | head[2];
        if (c->in.size() < 9 + length)
            return;
        const quint8 type = head[3];
        const quint8 flags = head[4];
        const quint32 stream = ((quint32(head[5]) << 24) | (quint32(head[6]) << 16) | (quint32(head[7]) << 8) | head[8]) &
                               0x7fffffffu;
        const QByteArray payload = c->in.mid(9, length);
        c->in.remove(0, 9 + length);
        onFrame(c, type, flags, stream, payload);
    }
}

void TestHttp2Server::onFrame(Connection* c, quint8 type, quint8 flags, quint32 stream, const QByteArray& payload)
{
    switch (type) {
    case kSettings:
        if (!(flags & kAck))
            c->socket->write(frame(kSettings, kAck, 0));
        return;
    case kPing:
        if (!(flags & kAck))
            c->socket->write(frame(kPing, kAck, 0, payload));
        return;
    case kHeaders:
    case kContinuation:
        // The request's headers are not decoded: every request is the same.
        if (!(flags & kEndHeaders))
            return;
        break;
    default:
        return;
    }
    // Later streams here get no reply and leave the plan untouched, so its next entry is kept for
    // another connection.
    if (c->goingAway)
        return;
    const Meet meet = m_plan.isEmpty() ? Meet::Answer : m_plan.takeFirst();
    if (meet == Meet::GoAway) {
        // No stream was taken: the client may send it again elsewhere.
        c->goingAway = true;
        QByteArray body;
        appendU32(body, c->lastAnswered);
        appendU32(body, 0);  // NO_ERROR, as after a server's request limit
        c->socket->write(frame(kGoAway, 0, 0, body));
        ++m_turnedAway;
        return;
    }
    // Only this stream ends; the connection goes on taking others.
    if (meet == Meet::RefuseStream) {
        QByteArray code;
        appendU32(code, kRefusedStream);
        c->socket->write(frame(kRstStream, 0, stream, code));
        ++m_turnedAway;
        return;
    }
    answer(c, stream);
}

void TestHttp2Server::answer(Connection* c, quint32 stream)
{
    // ":status: 200" is entry 8 of HPACK's static table; content-length
    // (entry 28) goes as a literal not indexed.
    QByteArray block("\x88", 1);
    const QByteArray length = QByteArray::number(m_body.size());
    // The index field has four bits here, and 15 in it means that the rest follows: 28 is written
    // as 0x0f and then 13. The value is plain text behind a single length byte.
    block.append(char(0x0f)).append(char(28 - 15)).append(char(length.size())).append(length);
    c->socket->write(frame(kHeaders, kEndHeaders, stream, block));
    c->socket->write(frame(kData, kEndStream, stream, m_body));
    c->lastAnswered = std::max(c->lastAnswered, stream);
    ++m_answered;
}
