#pragma once

// A game server's status exchange on 127.0.0.1 for the tests: reads the
// handshake and status request, records them, then answers as told.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

class TestStatusServer : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        Whole,       // the reply in one write
        Pieces,      // the reply in the pieces given by setPieces
        CloseEarly,  // closes after the request without answering
        Silent,      // never answers, keeps the connection open
    };

    explicit TestStatusServer(QObject* parent = nullptr);

    bool listen();
    quint16 port() const { return m_server.serverPort(); }

    void setMode(Mode mode) { m_mode = mode; }
    // The bytes to send: by default a status packet of statusJson.
    void setReply(const QByteArray& bytes) { m_reply = bytes; }
    void setPieces(const QList<int>& sizes) { m_pieces = sizes; }

    // A whole status packet (length, id 0, string) carrying the JSON text.
    static QByteArray statusPacket(const QByteArray& json, int packetId = 0);

    // Everything received so far, over all connections.
    QByteArray received() const { return m_received; }
    int connections() const { return m_connections; }
    // Connections the client side has closed.
    int disconnections() const { return m_disconnections; }

signals:
    void requestReceived();

private:
    void answer(QTcpSocket* socket);

    QTcpServer m_server;
    Mode m_mode = Mode::Whole;
    QByteArray m_reply;
    QList<int> m_pieces;
    QByteArray m_received;
    int m_connections = 0;
    int m_disconnections = 0;
};
