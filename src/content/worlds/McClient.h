#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <expected>

// One status query of a game server over TCP: handshake, status request, one
// reply. Ends exactly once with succeeded or failed, then finished; after that
// it ignores the socket and closes it.
class McClient : public QObject {
    Q_OBJECT
public:
    enum ReadState { WaitingForLength = 0, WaitingForBody = 1, Done = 2 };

    // The largest packet the protocol allows.
    static constexpr int maxPacketLength = 2097151;

    McClient(QObject* parent, QString domain, QString ip, quint16 port);

    void start();

    // Takes reply bytes as they arrive (the socket's, or a test's).
    void feed(const QByteArray& bytes);

    bool hasEndedForTests() const { return m_ended; }
    ReadState readStateForTests() const { return m_state; }

    // Fails a server that stays silent this long; shortened in tests.
    void setTimeout(int milliseconds) { m_timeout.setInterval(milliseconds); }

    static QByteArray varInt(quint32 value);
    // The handshake and status request packets, as sent.
    static QByteArray requestBytes(const QString& domain, quint16 port);
    static QByteArray handshakeBody(const QString& domain, quint16 port);
    // The body's length as a VarInt, then the body.
    static QByteArray framed(const QByteArray& body);

signals:
    void succeeded(QJsonObject data);
    void failed(QString error);
    void finished();

private:
    void sendStatusRequest();
    // Sends one packet and empties the body for the next.
    void writePacket(QByteArray& body);
    static std::expected<quint32, QString> readVarInt(QByteArray& buffer);
    void onReadyRead();
    void process();
    void parseResponse();
    void reportSuccess(const QJsonObject& data);
    void reportFailure(const QString& error);
    void end();

    QString m_domain;
    QString m_ip;
    quint16 m_port;
    QTcpSocket m_socket;
    ReadState m_state = WaitingForLength;
    int m_expectedLength = 0;
    QByteArray m_buffer;
    QTimer m_timeout;
    bool m_ended = false;
};
