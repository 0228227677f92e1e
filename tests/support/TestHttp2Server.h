#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// A small cleartext HTTP/2 server for tests (prior knowledge, as Qt's
// Http2DirectAttribute speaks it), bound to 127.0.0.1 on an ephemeral port.
// Every request gets the same body, unless it is to be turned away, as a
// server that stops taking streams does: with GOAWAY (no stream taken, the
// connection takes nothing more) or with RST_STREAM REFUSED_STREAM. Lives on
// the thread that creates it.
class TestHttp2Server : public QObject {
    Q_OBJECT
public:
    enum class Meet { Answer, GoAway, RefuseStream };

    explicit TestHttp2Server(QObject* parent = nullptr);
    ~TestHttp2Server() override;

    bool listen();
    QUrl url(const QString& path = QStringLiteral("/")) const;

    void setBody(const QByteArray& body) { m_body = body; }
    // How the next requests are met, in the order they come; requests past
    // the list are answered.
    void meetNext(QList<Meet> plan) { m_plan = std::move(plan); }

    int connectionCount() const { return m_connectionCount; }
    // Requests answered with the body.
    int answeredCount() const { return m_answered; }
    // Requests met with GOAWAY or REFUSED_STREAM.
    int turnedAwayCount() const { return m_turnedAway; }

private:
    struct Connection;
    void onNewConnection();
    void onReadyRead(Connection* c);
    void onFrame(Connection* c, quint8 type, quint8 flags, quint32 stream, const QByteArray& payload);
    void answer(Connection* c, quint32 stream);

    QTcpServer* m_server = nullptr;
    QByteArray m_body = "body";
    QList<Meet> m_plan;
    QList<Connection*> m_connections;
    int m_connectionCount = 0;
    int m_answered = 0;
    int m_turnedAway = 0;
};
