/*
 * Plays the server side of the status exchange, collecting each connection's bytes until two whole
 * packets are in and then answering according to the mode. Packets are framed by a variable-length
 * integer, which varInt writes and holdsRequest reads back. Received bytes and connection counts
 * are kept over all connections, while the buffer of an unfinished request belongs to one socket.
 */
#include "TestStatusServer.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {
// Seven bits per byte, lowest first, with the high bit set on all but the last: 300 becomes AC 02.
// Zero still gives one byte.
QByteArray varInt(quint32 value)
{
    QByteArray out;
    while (value > 127) {
        out.append(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.append(static_cast<char>(value));
    return out;
}

// Whether bytes hold a whole handshake packet followed by a status request.
bool holdsRequest(const QByteArray& bytes)
{
    int at = 0;
    int packets = 0;
    while (at < bytes.size()) {
        quint32 length = 0;
        int shift = 0;
        while (true) {
            // Either the length is not complete yet or it runs past five bytes, the most that 32
            // bits need.
            if (at >= bytes.size() || shift > 28)
                return false;
            const auto byte = static_cast<quint8>(bytes.at(at++));
            length |= quint32(byte & 0x7f) << shift;
            shift += 7;
            if (!(byte & 0x80))
                break;
        }
        if (at + int(length) > bytes.size())
            return false;
        at += int(length);
        ++packets;
    }
    // Packets are only counted, their ids are not looked at.
    return packets >= 2;
}
} // namespace

TestStatusServer::TestStatusServer(QObject* parent) : QObject(parent)
{
    m_reply = statusPacket(R"({"version":{"name":"1.20.1","protocol":763},"players":{"max":20,"online":7},"description":"hi"})");
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++m_connections;
            // Moves ownership from the listening server to this object, which frees the socket at
            // its own end.
            socket->setParent(this);
            // TCP may split a request over several reads, so the bytes gather here, one buffer per
            // connection.
            auto request = std::make_shared<QByteArray>();
            // Counts a disconnect from either side, CloseEarly included.
            connect(socket, &QTcpSocket::disconnected, this, [this] { ++m_disconnections; });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
                const QByteArray bytes = socket->readAll();
                m_received += bytes;
                request->append(bytes);
                if (holdsRequest(*request)) {
                    // Emptied first, so a further request on this connection is judged afresh. The
                    // signal precedes the answer, so a directly connected slot can still change
                    // the mode or reply.
                    request->clear();
                    emit requestReceived();
                    answer(socket);
                }
            });
        }
    });
}

bool TestStatusServer::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QByteArray TestStatusServer::statusPacket(const QByteArray& json, int packetId)
{
    // The outer length covers id, string length and text: "{}" is sent as 04 00 02 7B 7D.
    const QByteArray body = varInt(static_cast<quint32>(packetId)) + varInt(static_cast<quint32>(json.size())) + json;
    return varInt(static_cast<quint32>(body.size())) + body;
}

void TestStatusServer::answer(QTcpSocket* socket)
{
    switch (m_mode) {
    case Mode::Whole:
        socket->write(m_reply);
        socket->flush();
        break;
    case Mode::Pieces: {
        // Each piece goes out in its own event-loop turn, so it arrives apart.
        int at = 0;
        int delay = 0;
        QList<int> sizes = m_pieces;
        while (at < m_reply.size()) {
            // Once the given sizes run out, the rest goes as one piece: sizes 1 and 2 for a
            // 10-byte reply give 1, 2 and 7 bytes at 0, 5 and 10 ms.
            const int size = sizes.isEmpty() ? int(m_reply.size()) - at : sizes.takeFirst();
            const QByteArray piece = m_reply.mid(at, size);
            at += size;
            // With the socket as context, a pending piece is dropped if the socket is destroyed
            // first.
            QTimer::singleShot(delay, socket, [socket, piece] {
                socket->write(piece);
                socket->flush();
            });
            delay += 5;
        }
        break;
    }
    case Mode::CloseEarly:
        socket->disconnectFromHost();
        break;
    case Mode::Silent:
        break;
    }
}
