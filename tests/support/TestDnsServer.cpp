/*
 * Answers DNS questions over UDP, reading and writing the wire format by hand. An arriving
 * datagram runs readPending through the socket's readyRead signal; it parses the first question,
 * records the name, looks it up in the SRV table and sends one reply to the sender. The helpers at
 * the top append to that reply in network byte order.
 */
#include "TestDnsServer.h"

#include <QNetworkDatagram>

namespace {
void put16(QByteArray& out, quint16 v)
{
    out.append(static_cast<char>(v >> 8));
    out.append(static_cast<char>(v & 0xff));
}

void put32(QByteArray& out, quint32 v)
{
    put16(out, static_cast<quint16>(v >> 16));
    put16(out, static_cast<quint16>(v & 0xffff));
}

// Each label goes behind its length byte and a zero byte ends the name: "a.bc" becomes 1 a 2 b c
// 0. Empty parts are skipped because a zero length would end the name early.
QByteArray encodeName(const QString& name)
{
    QByteArray out;
    for (const QString& label : name.split('.', Qt::SkipEmptyParts)) {
        const QByteArray bytes = label.toUtf8();
        out.append(static_cast<char>(bytes.size()));
        out.append(bytes);
    }
    out.append('\0');
    return out;
}
} // namespace

TestDnsServer::TestDnsServer(QObject* parent) : QObject(parent)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &TestDnsServer::readPending);
}

bool TestDnsServer::listen(quint16 port)
{
    return listen(QHostAddress(QHostAddress::LocalHost), port);
}

bool TestDnsServer::listen(const QHostAddress& address, quint16 port)
{
    return m_socket.bind(address, port);
}

void TestDnsServer::readPending()
{
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        const QByteArray query = datagram.data();
        // A DNS header takes 12 bytes, so anything shorter holds no question.
        if (query.size() < 12)
            continue;
        // The first question's name, type and class.
        int at = 12;
        QStringList labels;
        while (at < query.size() && query.at(at) != 0) {
            const int length = static_cast<quint8>(query.at(at));
            labels.append(QString::fromUtf8(query.mid(at + 1, length)));
            at += 1 + length;
        }
        // Past the name's zero byte, then two bytes each of type and class. For "a.b", at stops at
        // 16 and the question ends at 21. The check below also covers the reads of the type.
        const int questionEnd = at + 1 + 4;
        if (questionEnd > query.size())
            continue;
        const quint16 type = (quint16(static_cast<quint8>(query.at(at + 1))) << 8) | static_cast<quint8>(query.at(at + 2));
        const QString name = labels.join('.');
        m_asked.append(name);

        // The table's keys are lower case, so any spelling matches, while m_asked keeps the one
        // that was sent.
        const auto found = m_srv.constFind(name.toLower());
        const bool known = found != m_srv.constEnd();
        // A known name asked for another type has no records but still counts as known, so it gets
        // an empty success.
        const QList<Srv> records = type == 33 && known ? *found : QList<Srv>();
        QByteArray reply;
        reply.append(query.left(2));            // id
        // response, recursion desired and available; no error or no such name
        put16(reply, !known && m_unknownMissing ? 0x8183 : 0x8180);
        put16(reply, 1);                        // questions
        put16(reply, static_cast<quint16>(records.size())); // answers
        put16(reply, 0);
        put16(reply, 0);
        reply.append(query.mid(12, questionEnd - 12));
        for (const Srv& record : records) {
            // A compression pointer: the top two bits mark it, the rest is offset 12, where the
            // echoed question starts.
            put16(reply, 0xc00c);               // the question's name
            put16(reply, 33);                   // SRV
            put16(reply, 1);                    // IN
            put32(reply, 60);
            const QByteArray target = encodeName(record.target);
            put16(reply, static_cast<quint16>(6 + target.size()));
            put16(reply, record.priority);
            put16(reply, 0);                    // weight
            put16(reply, record.port);
            reply.append(target);
        }
        m_socket.writeDatagram(reply, datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()));
    }
}
