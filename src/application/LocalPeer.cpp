/*
 * Settles which copy of the program is the running one and carries messages from later copies to
 * it. isClient() decides by trying the lock, and the winner goes on to listen. On the sending side
 * deliver() repeats deliverOnce() while it is sure the message was not taken. On the receiving
 * side receiveConnection() checks each new socket and wraps it in a Connection, which readFrom()
 * feeds as bytes arrive until it answers "ack" and emits messageReceived(), or drop() ends it.
 * Connections share the open count and the refusing flag of their LocalPeer, so they must be
 * destroyed before it.
 */
#include "application/LocalPeer.h"

#include "application/LockedFile.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <utility>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder owned by this user that nobody else can enter. Fixes the mode of a
// folder we own; refuses links and folders of other users.
bool isPrivateFolder(const QString& path, bool fixMode)
{
    struct stat st {};
    // lstat looks at the link itself, so a link to a folder fails the S_ISDIR test below instead
    // of being followed.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    // Any bit for group or others counts: 0755 & 077 leaves 055 and needs the chmod, while 0700 &
    // 077 is 0 and passes.
    if ((st.st_mode & 077) != 0) {
        if (!fixMode || ::chmod(QFile::encodeName(path).constData(), 0700) != 0)
            return false;
    }
    return true;
}

// Makes folder and its missing parents, each new one 0700.
bool makeFolderPath(const QString& folder)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    struct stat st {};
    // stat follows links here, unlike isPrivateFolder(): a parent reached through a link is fine.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Recurses towards the root until a folder exists, then creates downwards on the way back. A
    // slash at 0 means the parent is the root, which ends the recursion.
    if (slash > 0 && !makeFolderPath(path.left(slash)))
        return false;
    // EEXIST counts as success because another process may have made the folder since the stat
    // above.
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 || errno == EEXIST;
}

// Returns the user's own folder below base, or an empty string when base cannot be made or the
// name is held by something isPrivateFolder() refuses. The user id in the name keeps users of a
// shared base apart.
QString privateFolderUnder(const QString& base)
{
    if (base.isEmpty() || !makeFolderPath(base))
        return {};
    const QString path = QDir(base).absoluteFilePath(QStringLiteral("quorvale-%1").arg(::getuid()));
    // An existing entry is no failure yet; the check below decides whether it is a folder of this
    // user.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivateFolder(path, true) ? path : QString();
}

// Asks the kernel who is at the other end, so the answer does not depend on anything the sender
// writes. A failed query counts as another user.
bool peerIsSameUser(QLocalSocket* socket)
{
    struct ucred credentials {};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
}

}  // namespace

// One incoming connection while its message arrives.
class LocalPeer::Connection : public QObject {
public:
    Connection(QLocalSocket* s, LocalPeer* peer, int lengthWaitMs) : QObject(peer), socket(s), owner(peer)
    {
        // Takes the socket over from the server, so it goes when the connection goes.
        socket->setParent(this);
        idle.setSingleShot(true);
        idle.start(lengthWaitMs);
        ++owner->openConnections;
    }
    ~Connection() override
    {
        // A spell of refusals ends once half the room is free again.
        if (--owner->openConnections <= MaxOpenConnections / 2)
            owner->refusing = false;
    }

    QLocalSocket* socket;
    QByteArray buffer;
    // -1 until the four length bytes are in, then the body size, 0 to 65536. An empty message is
    // valid, so 0 cannot stand for "unknown".
    qint64 expected = -1;
    // Set once the message is answered or dropped. From then on readFrom() ignores further bytes,
    // and a disconnect or timeout merely deletes the connection.
    bool done = false;
    // One timer for three waits in turn: for the length, for the next piece of the body, and for
    // the sender to read the answer.
    QTimer idle;
    LocalPeer* owner;
};

LocalPeer::LocalPeer(QObject* parent, const ApplicationId& appId)
    : QObject(parent), id(appId.toString()), server(std::make_unique<QLocalServer>())
{
    const QString folder = runtimeFolder();
    // Without a safe folder another user could only be kept out by not having
    // the channel at all: this copy runs as the only one.
    unguarded = folder.isEmpty();
    if (unguarded)
        qWarning() << "No private folder for the single-instance channel; running without it, as the only copy";
    socketName = folder.isEmpty() ? QString() : folder + QLatin1Char('/') + id;
    lockFile = std::make_unique<LockedFile>(folder.isEmpty() ? QString() : lockFilePath());
    // Opened now because LockedFile::lock() refuses a file that is not open; the lock itself is
    // first tried in isClient().
    if (!folder.isEmpty())
        lockFile->open(QIODevice::ReadWrite);
}

LocalPeer::~LocalPeer()
{
    // Connections count themselves out of this object as they go: before it does.
    const QObjectList children = this->children();
    // The cast gives null for children of other types, and deleting null does nothing. The loop
    // runs over a copy of the list because each deletion changes the original.
    for (QObject* child : children)
        delete dynamic_cast<Connection*>(child);
    // The lock goes first, then the socket file.
    lockFile.reset();
    server.reset();
}

QString LocalPeer::lockFilePath() const
{
    const QString folder = runtimeFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + id + QStringLiteral("-lockfile");
}

QString LocalPeer::runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The session's folder is taken only as it is: with fixMode false its mode is never changed,
    // and one open to others is passed over for the folders below.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime, false))
        return QDir::cleanPath(runtime);

    QString folder = privateFolderUnder(QDir::tempPath());
    if (folder.isEmpty()) {
        // Someone else holds the name under the shared temporary folder.
        folder = privateFolderUnder(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
    }
    return folder;
}

// A wait is read when its timer starts, so timers already running keep their old length.
void LocalPeer::setWaitsForTests(int lengthMs, int bodyMs, int closeMs)
{
    lengthWaitMs = lengthMs;
    bodyWaitMs = bodyMs;
    closeWaitMs = closeMs;
}

// Not a plain query: when the lock is free, the call takes it and starts listening, which makes
// this process the running copy. Later calls then return false at the isLocked() test.
bool LocalPeer::isClient()
{
    if (unguarded)
        return false;
    if (lockFile->isLocked())
        return false;
    // Does not block: a lock held elsewhere means at once that another copy runs. The lock comes
    // before the listening, so a sender may find no listener for a moment; deliver() covers that
    // gap by trying again.
    if (!lockFile->lock(LockedFile::WriteLock, false))
        return true;

    // Has to be set before listen(), which creates the socket file with these access rights.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    bool listening = server->listen(socketName);
    if (!listening && server->serverError() == QAbstractSocket::AddressInUseError) {
        // Left behind by a copy that died; we hold the lock, so it is stale.
        QLocalServer::removeServer(socketName);
        listening = server->listen(socketName);
    }
    if (!listening)
        qWarning("QtSingleCoreApplication: listen on local socket failed, %s", qPrintable(server->errorString()));
    connect(server.get(), &QLocalServer::newConnection, this, &LocalPeer::receiveConnection);
    return false;
}

bool LocalPeer::sendMessage(const QByteArray& message, int timeout)
{
    return deliver(message, QDeadlineTimer(timeout), timeout) == Delivery::Delivered;
}

LocalPeer::Delivery LocalPeer::deliver(const QByteArray& message, const QDeadlineTimer& deadline, int answerWaitMs)
{
    // If the former running copy has ended, isClient() takes over its role here, and there is
    // nobody left to send to.
    if (unguarded || !isClient())
        return Delivery::NoRunningCopy;
    if (message.size() > qsizetype(MaxMessageSize))
        return Delivery::TooLarge;
    // The running copy frees its connections within seconds; a few tries
    // close together, then further apart.
    int pauseMs = 50;
    for (;;) {
        bool again = false;
        const Delivery delivery = deliverOnce(message, answerWaitMs, again);
        // The deadline is looked at only after a try, so even an expired one allows a single
        // attempt.
        if (!again || deadline.hasExpired())
            return delivery;
        // Pauses run 50, 100, 200, 400, 800 and then 1000 ms, each cut to the time left and at
        // least 1 ms.
        QThread::msleep(ulong(qMin<qint64>(pauseMs, qMax<qint64>(1, deadline.remainingTime()))));
        pauseMs = qMin(pauseMs * 2, 1000);
    }
}

LocalPeer::Delivery LocalPeer::deliverOnce(const QByteArray& message, int waitMs, bool& again)
{
    QLocalSocket socket;
    socket.connectToServer(socketName, QIODevice::ReadWrite);
    if (!socket.waitForConnected(waitMs)) {
        // Nobody listens (yet), or its queue of new connections is full.
        again = true;
        return Delivery::Refused;
    }
    QDataStream stream(&socket);
    // Writes a big-endian 32-bit length and then the bytes, the layout readFrom() expects: "hello"
    // goes out as 00 00 00 05 and five letters, nine bytes in all.
    stream.writeBytes(message.constData(), uint(message.size()));
    while (socket.bytesToWrite() > 0 && socket.state() == QLocalSocket::ConnectedState)
        if (!socket.waitForBytesWritten(waitMs))
            break;
    while (socket.bytesAvailable() < 3 && socket.state() == QLocalSocket::ConnectedState)
        if (!socket.waitForReadyRead(waitMs))
            break;
    // Read before the state is tested: the running copy disconnects right after "ack", so the
    // answer can wait in the buffer of a socket that is already closed.
    if (socket.read(3) == QByteArrayLiteral("ack"))
        return Delivery::Delivered;
    // Closed without a word: it turned the connection away before reading
    // (the running copy answers every message it reads).
    if (socket.state() != QLocalSocket::ConnectedState) {
        again = true;
        return Delivery::Refused;
    }
    // Still connected but silent: the message may have been taken, so `again` stays false and it
    // is not sent twice.
    return Delivery::Unanswered;
}

void LocalPeer::receiveConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied each time.
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        // Comes before the limit, so connections of other users never use up room or count as
        // refused.
        if (!peerIsSameUser(socket)) {
            qWarning() << "QtLocalPeer: refused a connection from another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (openConnections >= MaxOpenConnections) {
            ++refusedConnections;
            // The exchange returns the old value, so only the first refusal of a spell logs. With
            // a limit of 64, the flag clears when a closing connection leaves 32 or fewer.
            if (!std::exchange(refusing, true))
                qWarning("QtLocalPeer: %d connections are open; refusing more until some end", openConnections);
            socket->abort();
            delete socket;
            continue;
        }
        auto* connection = new Connection(socket, this, lengthWaitMs);
        connect(socket, &QLocalSocket::readyRead, connection, [this, connection] { readFrom(connection); });
        connect(socket, &QLocalSocket::disconnected, connection, [this, connection] {
            if (connection->done)
                connection->deleteLater();
            else
                drop(connection, "the sender left before the message was complete");
        });
        connect(&connection->idle, &QTimer::timeout, connection, [this, connection] {
            if (connection->done)
                connection->deleteLater();
            else
                drop(connection, "the message stopped short");
        });
        // Bytes may have arrived before we connected to readyRead.
        readFrom(connection);
    }
}

// Runs once per arrival and keeps its progress in the connection, so length and body may come in
// any number of pieces. When both come together, one call handles them.
void LocalPeer::readFrom(Connection* connection)
{
    if (connection->done)
        return;
    QLocalSocket* socket = connection->socket;

    if (connection->expected < 0) {
        const qint64 wanted = 4 - connection->buffer.size();
        connection->buffer += socket->read(wanted);
        if (connection->buffer.size() < 4)
            return;
        const quint32 length = qFromBigEndian<quint32>(connection->buffer.constData());
        // Checked before reserve(), so an announced length cannot make the program set aside more
        // than MaxMessageSize.
        if (length > MaxMessageSize) {
            drop(connection, "the announced length is too large");
            return;
        }
        connection->expected = length;
        connection->buffer.clear();
        connection->buffer.reserve(qsizetype(length));
    }

    const qint64 missing = connection->expected - connection->buffer.size();
    if (missing > 0) {
        const QByteArray chunk = socket->read(missing);
        // Only real progress restarts the wait; a call that brings no bytes leaves the running
        // timer alone.
        if (!chunk.isEmpty())
            connection->idle.start(bodyWaitMs);
        connection->buffer += chunk;
    }
    if (connection->buffer.size() < connection->expected) {
        if (!connection->idle.isActive())
            connection->idle.start(bodyWaitMs);
        return;
    }

    connection->done = true;
    // A copy of its own, because a slot of messageReceived may run an event loop in which the
    // connection is deleted.
    const QByteArray message = connection->buffer;
    socket->write("ack", 3);
    socket->flush();
    socket->disconnectFromServer();
    // Gives the sender a moment to read the reply before the socket goes.
    connection->idle.start(closeWaitMs);
    if (socket->state() == QLocalSocket::UnconnectedState)
        connection->deleteLater();
    emit messageReceived(message);
}

void LocalPeer::drop(Connection* connection, const char* reason)
{
    qWarning("QtLocalPeer: Message reception failed %s", reason);
    // Must precede abort(), which can emit disconnected at once; that handler would otherwise call
    // drop() again.
    connection->done = true;
    connection->socket->abort();
    connection->deleteLater();
}
