#pragma once

#include "application/ApplicationId.h"

#include <QByteArray>
#include <QDeadlineTimer>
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

    // What became of one message handed to the running copy.
    enum class Delivery {
        Delivered,  // it answered "ack"
        Refused,  // it turned the message away (or did not listen) until the time was up
        Unanswered,  // it took the message but gave no answer in time: it may or may not act on it
        TooLarge,  // longer than MaxMessageSize; not sent
        NoRunningCopy,  // this process is the running copy
    };

    // False when this process is (or now becomes) the running copy.
    bool isClient();
    // Client side: hands the message over, trying again, each time waiting
    // longer, while the running copy turns it away (all its connections are
    // taken, or it does not listen yet) until `deadline` has passed; each try
    // waits up to `answerWaitMs` for the answer. A message taken but not
    // answered is not sent again, so it is never acted on twice. Blocks: only
    // the second copy calls it, before it has any window.
    Delivery deliver(const QByteArray& message, const QDeadlineTimer& deadline, int answerWaitMs = 2000);
    // Client side: true only when the running copy answered "ack" within timeout.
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
    // Connections refused because too many were open, since the start.
    int refusedConnectionsForTests() const { return refusedConnections; }
    QString socketPathForTests() const { return socketName; }
    QString lockFilePath() const;

signals:
    void messageReceived(const QByteArray& message);

public slots:
    void receiveConnection();

private:
    class Connection;
    // One try; `again` tells whether the message was surely not taken.
    Delivery deliverOnce(const QByteArray& message, int waitMs, bool& again);
    void readFrom(Connection* connection);
    void drop(Connection* connection, const char* reason);

    QString id;
    QString socketName;
    bool unguarded = false;
    int lengthWaitMs = 3000;
    int bodyWaitMs = 2000;
    int closeWaitMs = 1000;
    int openConnections = 0;
    int refusedConnections = 0;
    // Set while connections are refused: one log line for each such spell.
    bool refusing = false;
    std::unique_ptr<QLocalServer> server;
    std::unique_ptr<LockedFile> lockFile;
};
