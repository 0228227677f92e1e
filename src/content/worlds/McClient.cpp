/*
 * Speaks the status exchange as length-prefixed packets. start() arms the timer and connects, the
 * connected handler writes both request packets, and incoming bytes pass through feed() into
 * m_buffer, where process() waits first for the length and then for the whole body. Every outcome
 * goes through reportSuccess() or reportFailure(), which share m_ended so that the first one wins
 * and later socket or timer events do nothing.
 */
#include "content/worlds/McClient.h"

#include "core/Json.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {
// Writes the length in UTF-8 bytes, not characters, so callers must pass text that is already
// encoded.
void appendString(QByteArray& body, const QByteArray& text)
{
    body.append(McClient::varInt(static_cast<quint32>(text.size())));
    body.append(text);
}
} // namespace

McClient::McClient(QObject* parent, QString domain, QString ip, quint16 port)
    : QObject(parent), m_domain(std::move(domain)), m_ip(std::move(ip)), m_port(port)
{
    // Under the 20 s after which the server watch gives up on a ping.
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(10000);
    // Dividing by 1000.0 keeps fractions: an interval of 1500 reads as 1.5 seconds.
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        reportFailure(tr("The server did not answer within %1 seconds").arg(m_timeout.interval() / 1000.0));
    });
}

// Emits seven bits per byte, lowest group first, with the top bit set on every byte but the last.
// 300 gives 0xAC (44 with the top bit) and then 0x02; 0 still gives one byte.
QByteArray McClient::varInt(quint32 value)
{
    QByteArray out;
    while (value > 127) {
        out.append(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.append(static_cast<char>(value));
    return out;
}

QByteArray McClient::handshakeBody(const QString& domain, quint16 port)
{
    QByteArray handshake;
    handshake.append('\0');
    handshake.append(varInt(640));
    appendString(handshake, domain.toUtf8());
    // The port goes high byte first: 25565 is 0x63DD, sent as 0x63 0xDD.
    handshake.append(static_cast<char>(port >> 8));
    handshake.append(static_cast<char>(port & 0xff));
    handshake.append('\x01');
    return handshake;
}

QByteArray McClient::framed(const QByteArray& body)
{
    return varInt(static_cast<quint32>(body.size())) + body;
}

QByteArray McClient::requestBytes(const QString& domain, quint16 port)
{
    // The second packet is a lone zero byte, so framed it is 0x01 0x00.
    return framed(handshakeBody(domain, port)) + framed(QByteArray(1, '\0'));
}

void McClient::start()
{
    qDebug() << "Connecting to socket..";
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        qDebug() << "Connected to socket successfully";
        sendStatusRequest();
        connect(&m_socket, &QTcpSocket::readyRead, this, &McClient::onReadyRead);
    });
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        reportFailure(QStringLiteral("Socket disconnected: ") + m_socket.errorString());
    });
    // Started once, before connecting, and not restarted by arriving bytes, so the limit covers
    // the connection and the whole reply together.
    m_timeout.start();
    m_socket.connectToHost(m_ip, m_port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void McClient::sendStatusRequest()
{
    if (m_ended)
        return;
    QByteArray body = handshakeBody(m_domain, m_port);
    writePacket(body);
    // writePacket() has emptied the body, so this zero is the entire second packet.
    body.append('\0');
    writePacket(body);
}

void McClient::writePacket(QByteArray& body)
{
    m_socket.write(framed(body));
    m_socket.flush();
    body.clear();
}

// Takes the bytes it reads off the front of the buffer, on failure as well, so the caller
// continues at whatever follows. 0xAC 0x02 gives 44 + (2 << 7) = 300. A fifth byte that still has
// its top bit set is refused.
std::expected<quint32, QString> McClient::readVarInt(QByteArray& buffer)
{
    // 64 bits wide because the fifth group is shifted by 28 and can reach past bit 31; the cast on
    // return drops the excess.
    quint64 value = 0;
    int taken = 0;
    while (!buffer.isEmpty()) {
        const auto byte = static_cast<quint8>(buffer.at(0));
        buffer.remove(0, 1);
        value |= quint64(byte & 0x7f) << (7 * taken);
        ++taken;
        if (!(byte & 0x80))
            return static_cast<quint32>(value);
        if (taken == 5)
            return std::unexpected(QStringLiteral("VarInt is too big"));
    }
    return std::unexpected(QStringLiteral("No more bytes to read"));
}

void McClient::onReadyRead()
{
    feed(m_socket.readAll());
}

void McClient::feed(const QByteArray& bytes)
{
    if (m_ended || m_state == Done)
        return;
    m_buffer.append(bytes);
    process();
}

void McClient::process()
{
    if (m_state == WaitingForLength) {
        // A VarInt takes up to five bytes and readVarInt() consumes what it reads, so waiting for
        // five means the length is never read in part.
        if (m_buffer.size() <= 4)
            return;
        auto length = readVarInt(m_buffer);
        if (!length) {
            reportFailure(length.error());
            return;
        }
        // A larger reply is no status packet: fail now rather than buffer it.
        if (*length > quint32(maxPacketLength)) {
            reportFailure(tr("The reply is too large (%1 bytes)").arg(*length));
            return;
        }
        // The limit checked above makes the cast to int lossless. The length bytes have left the
        // buffer, so the body is compared with what remains, and a body already there is handled
        // in this same call.
        m_expectedLength = static_cast<int>(*length);
        m_state = WaitingForBody;
    }
    if (m_state == WaitingForBody) {
        if (m_buffer.size() < m_expectedLength)
            return;
        if (m_buffer.size() > m_expectedLength)
            qDebug() << "Warning: Packet length doesn't match actual packet size (" << m_expectedLength << " expected vs "
                     << m_buffer.size() << " received)";
        m_state = Done;
        parseResponse();
    }
}

void McClient::parseResponse()
{
    qDebug() << "Received response successfully";
    auto id = readVarInt(m_buffer);
    if (!id) {
        reportFailure(id.error());
        return;
    }
    if (*id != 0) {
        reportFailure(QStringLiteral("Packet ID doesn't match expected value (0x00 vs 0x%1)").arg(*id, 0, 16));
        return;
    }
    // Read to move past the string's length prefix; its value is not compared with the bytes that
    // follow.
    auto length = readVarInt(m_buffer);
    if (!length) {
        reportFailure(length.error());
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = parseJsonIgnoringTrailingGarbage(m_buffer, &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug() << "Failed to parse JSON:" << error.errorString();
        reportFailure(error.errorString());
        return;
    }
    // Valid JSON that is not an object counts as success with an empty object.
    reportSuccess(document.isObject() ? document.object() : QJsonObject());
}

void McClient::end()
{
    // The flag goes up first, so anything re-entering a report function returns at once. The
    // socket is disconnected from this object before abort(), so closing it cannot raise another
    // report.
    m_ended = true;
    m_state = Done;
    m_timeout.stop();
    m_buffer.clear();
    m_socket.disconnect(this);
    m_socket.abort();
}

void McClient::reportSuccess(const QJsonObject& data)
{
    if (m_ended)
        return;
    // The state is closed before the signals go out, so a slot sees a query that has already
    // ended.
    end();
    emit succeeded(data);
    emit finished();
}

void McClient::reportFailure(const QString& error)
{
    if (m_ended)
        return;
    end();
    qDebug() << "Minecraft server ping for status error:" << error;
    emit failed(error);
    emit finished();
}
