#pragma once

#include "application/ApplicationId.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class LockedFile;
class QLocalServer;
class QLocalSocket;

// The single-instance channel. The first copy for an id takes an exclusive lock
// and listens on a local socket; later copies find the lock taken, send one
// length-prefixed message each and wait for "ack".
//
// The lock file and the socket live in a folder only the user can reach, the
// server serves only connections of the same user, and a message is read
// without blocking the event loop.
class LocalPeer : public QObject {
    Q_OBJECT
public:
    // Largest message the running copy accepts.
    static constexpr quint32 MaxMessageSize = 64 * 1024;
    // Connections read at once; more are refused until some end, so a flood
    // of them never takes the open files the program needs.
    static constexpr int MaxOpenConnections = 64;

    LocalPeer(QObject* parent, const ApplicationId& appId);
    ~LocalPeer() override;

    // False when this process is (or now becomes) the running copy.
    bool isClient();
    // Client side: true only when the running copy answered "ack".
    bool sendMessage(const QByteArray& message, int timeout);
    QString applicationId() const { return id; }

    // The user's private folder for the socket and the lock file: the session's
    // runtime folder, else a 0700 folder of this user under the temporary
    // folder, else one under the cache folder (made with its parents). Empty
    // when no safe folder can be had; this copy then runs alone, unguarded.
    static QString runtimeFolder();

    // How long a connection may wait for the length, for the next piece of the
    // message, and for the sender to read "ack" (tests shorten them).
    void setWaitsForTests(int lengthMs, int bodyMs, int closeMs);
    int openConnectionsForTests() const { return openConnections; }
    QString socketPathForTests() const { return socketName; }
    QString lockFilePath() const;

signals:
    void messageReceived(const QByteArray& message);

public slots:
    void receiveConnection();

private:
    class Connection;
    void readFrom(Connection* connection);
    void drop(Connection* connection, const char* reason);

    QString id;
    QString socketName;
    bool unguarded = false;
    int lengthWaitMs = 3000;
    int bodyWaitMs = 2000;
    int closeWaitMs = 1000;
    int openConnections = 0;
    // Set while connections are refused: one log line for each such spell.
    bool refusing = false;
    std::unique_ptr<QLocalServer> server;
    std::unique_ptr<LockedFile> lockFile;
};
