#include "core/FileLink.h"

#include "buildconfig/BuildConfig.h"
#include "core/DirListing.h"
#include "core/FileSystem.h"
#include "core/StringUtils.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QVariant>

#include <filesystem>
#include <limits>
#include <memory>

namespace fs = std::filesystem;

namespace {

fs::path fileLinkToStd(const QString& path)
{
    return fs::path(path.toStdString());
}

bool isFolder(const QString& path)
{
    std::error_code ec;
    return fs::is_directory(fs::status(fileLinkToStd(path), ec));
}

}  // namespace

QDebug operator<<(QDebug debug, const LinkPair& pair)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "LinkPair{ src: " << pair.src << " , dst: " << pair.dst << " }";
    return debug;
}

namespace FS {

int folderDepth(const QString& path)
{
    if (path.isEmpty())
        return 0;
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).path());
    int depth = 0;
    for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        depth += part == QLatin1String("..") ? -1 : 1;
    }
    return depth;
}

QString truncateToDepth(const QString& path, int depth)
{
    if (path.isEmpty() || depth < 0)
        return {};
    const QString parent = QFileInfo(path).path();
    if (depth < folderDepth(parent))
        return truncateToDepth(parent, depth);

    QStringList parts = QDir::toNativeSeparators(parent).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first() == QLatin1String(".") && !path.startsWith(QLatin1Char('.')))
        parts.removeFirst();
    if (QDir::toNativeSeparators(path).startsWith(QLatin1Char('/')))
        parts.prepend(QString());
    return parts.join(QLatin1Char('/'));
}

QByteArray encodeLinkPairsBlock(const QList<LinkPair>& pairs)
{
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        out << quint32(pairs.size());
        for (const LinkPair& pair : pairs)
            out << pair.src << pair.dst;
    }
    if (quint64(body.size()) > std::numeric_limits<quint32>::max())
        return {};

    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    out << quint32(body.size());
    out.writeRawData(body.constData(), int(body.size()));
    return block;
}

// ---------------------------------------------------------------------------
// The helper process

ExternalLinkFileProcess::ExternalLinkFileProcess(const QString& server, bool useHardLinks, QObject* parent)
    : QThread(parent), m_useHardLinks(useHardLinks), m_server(server)
{
}

QString ExternalLinkFileProcess::helperProgram() const
{
    return combinePath(QCoreApplication::applicationDirPath(), BuildConfig.programFileName() + QLatin1String("_filelink"));
}

QString ExternalLinkFileProcess::helperArguments() const
{
    return QLatin1String("-s ") + m_server + QLatin1String(" -H ") + QVariant(m_useHardLinks).toString();
}

void ExternalLinkFileProcess::run()
{
    // The helper only exists where links need raised rights; Linux does not.
    const QString program = helperProgram();
    const QString arguments = helperArguments();
    Q_UNUSED(program)
    Q_UNUSED(arguments)
    qDebug() << "Process exited";
    emit processExited();
}

// ---------------------------------------------------------------------------
// The link functor

create_link::create_link(const QString& source, const QString& destination, QObject* parent)
    : create_link(QList<LinkPair>{ LinkPair{ source, destination } }, parent)
{
}

create_link::create_link(const QList<LinkPair>& linkPairs, QObject* parent)
    : QObject(parent), pairs(linkPairs), helperServer(new QLocalServer(this))
{
    // Only the user who runs the program may talk to the helper socket.
    helperServer->setSocketOptions(QLocalServer::UserAccessOption);
}

create_link::~create_link()
{
    // A worker thread still running would be destroyed with us while it runs.
    for (auto* process : findChildren<ExternalLinkFileProcess*>(Qt::FindDirectChildrenOnly))
        process->wait();
}

QString create_link::helperServerNameForTests() const
{
    return helperServer->serverName();
}

bool create_link::operator()(const QString& offset, bool dryRun)
{
    linkedCount = 0;
    helperResults.clear();
    plannedLinks.clear();
    stopped = false;

    planLinks(offset);
    if (dryRun)
        return true;
    return createPlannedLinks();
}

void create_link::planLinks(const QString& offset)
{
    for (const LinkPair& pair : pairs) {
        const QString source = combinePath(QDir(pair.src).absolutePath(), offset);
        const QString destination = combinePath(QDir(pair.dst).absolutePath(), offset);

        // A folder cannot be hard-linked, so its files are.
        if (hardLinks)
            recurse = true;

        if (!recurse || !isFolder(source)) {
            if (verbose)
                qDebug() << "linking single file or dir:" << source << "to" << destination;
            planEntry(source, QString(), destination);
            continue;
        }

        if (verbose) {
            qDebug().nospace() << "linking recursively: " << source << " to " << destination
                               << ", max_depth: " << max_depth;
        }

        const QDir sourceDir(source);
        QStringList taken;
        const auto flags = DirListing::IteratorFlag::Recursive | DirListing::IteratorFlag::IncludeHidden |
                           DirListing::IteratorFlag::ResolveSymlinks | DirListing::IteratorFlag::FilesOnly;
        for (const QFileInfo& entry : DirListing(source, flags)) {
            QString absolute = entry.absoluteFilePath();
            QString relative = sourceDir.relativeFilePath(absolute);
            if (max_depth >= 0 && folderDepth(relative) > max_depth) {
                relative = truncateToDepth(relative, max_depth);
                absolute = sourceDir.filePath(relative);
                if (taken.contains(absolute))
                    continue;
            }
            taken.append(absolute);
            planEntry(absolute, relative, destination);
        }
    }
}

void create_link::planEntry(const QString& source, const QString& relative, const QString& destinationBase)
{
    if (filter && filter(relative) != whitelist) {
        qDebug() << "path" << relative << "in black list or not in whitelist";
        return;
    }
    plannedLinks.append(LinkPair{ source, combinePath(destinationBase, relative) });
}

bool create_link::createPlannedLinks()
{
    for (const LinkPair& link : std::as_const(plannedLinks)) {
        if (stopRequested && stopRequested()) {
            stopped = true;
            return false;
        }
        ensureFilePathExists(link.dst);

        if (hardLinks) {
            if (verbose)
                qDebug() << "making hard link:" << link.src << "to" << link.dst;
            fs::create_hard_link(fileLinkToStd(link.src), fileLinkToStd(link.dst), lastError);
        } else if (isFolder(link.src)) {
            if (verbose)
                qDebug() << "making directory_symlink:" << link.src << "to" << link.dst;
            fs::create_directory_symlink(fileLinkToStd(link.src), fileLinkToStd(link.dst), lastError);
        } else {
            if (verbose)
                qDebug() << "making symlink:" << link.src << "to" << link.dst;
            fs::create_symlink(fileLinkToStd(link.src), fileLinkToStd(link.dst), lastError);
        }

        if (lastError) {
            const QString message = QString::fromStdString(lastError.message());
            qWarning() << "Failed to link files:" << message;
            qDebug() << "Source file:" << link.src;
            qDebug() << "Destination file:" << link.dst;
            qDebug() << "Error category:" << lastError.category().name();
            qDebug() << "Error code:" << lastError.value();
            emit linkFailed(link.src, link.dst, message, lastError.value());
            return false;
        }
        ++linkedCount;
        emit fileLinked(link.src, link.dst);
    }
    return true;
}

// ---------------------------------------------------------------------------
// The helper mode

bool create_link::helperSucceededForTests() const
{
    if (!gotResults)
        return false;
    for (const HelperLinkResult& result : helperResults) {
        if (result.errValue != 0)
            return false;
    }
    return true;
}

void create_link::runWithHelper(const QString& offset)
{
    linkedCount = 0;
    helperResults.clear();
    plannedLinks.clear();
    gotResults = false;
    planLinks(offset);

    const QString serverName =
        BuildConfig.programFileName() + QLatin1String("_filelink_server") + randomHexString();

    // A server left over from an earlier run would refuse to listen again.
    helperServer->close();
    connect(helperServer, &QLocalServer::newConnection, this, &create_link::sendPairsToClient, Qt::UniqueConnection);
    qDebug() << "Listening on pipe" << serverName;
    if (!helperServer->listen(serverName)) {
        qDebug() << "Unable to start local pipe server on" << serverName << ":" << helperServer->errorString();
        QMetaObject::invokeMethod(this, [this] { emit finishedPrivileged(false); }, Qt::QueuedConnection);
        return;
    }

    auto* process = new ExternalLinkFileProcess(serverName, hardLinks, this);
    connect(process, &ExternalLinkFileProcess::processExited, this, [this] { emit finishedPrivileged(gotResults); });
    connect(process, &QThread::finished, process, &QObject::deleteLater);
    process->start();
}

void create_link::sendPairsToClient()
{
    qDebug() << "Client connected, sending out pairs";
    const QByteArray block = encodeLinkPairsBlock(plannedLinks);
    quint32 blockSize = 0;
    if (block.size() >= 4) {
        QDataStream sizeReader(block);
        sizeReader >> blockSize;
    }
    qDebug() << "About to write block of size:" << blockSize;

    QLocalSocket* socket = helperServer->nextPendingConnection();
    if (!socket)
        return;
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto pendingSize = std::make_shared<std::optional<quint32>>();
    connect(socket, &QLocalSocket::readyRead, this,
            [this, socket, pendingSize] { readResults(socket, *pendingSize); });

    const qint64 written = socket->write(block);
    const bool flushed = socket->flush();
    qDebug() << "block flushed" << written << flushed;
}

void create_link::readResults(QLocalSocket* socket, std::optional<quint32>& blockSize)
{
    qDebug() << "Reading path results from client";
    qDebug() << "bytes available" << socket->bytesAvailable();

    if (!blockSize) {
        if (socket->bytesAvailable() < qint64(sizeof(quint32)))
            return;
        qDebug() << "reading block size";
        quint32 size = 0;
        QDataStream in(socket);
        in >> size;
        blockSize = size;
        qDebug() << "blocksize is" << size;
        qDebug() << "bytes available" << socket->bytesAvailable();
    }
    if (socket->bytesAvailable() < qint64(*blockSize) || socket->bytesAvailable() == 0)
        return;

    const QByteArray data = socket->readAll();
    QDataStream in(data);
    quint32 numResults = 0;
    in >> numResults;
    qDebug() << "numResults" << numResults;
    for (quint32 i = 0; i < numResults && in.status() == QDataStream::Ok; ++i) {
        HelperLinkResult result;
        in >> result.src >> result.dst >> result.errMsg >> result.errValue;
        // A result cut off by the end of the data is not used.
        if (in.status() != QDataStream::Ok)
            break;
        if (result.errValue != 0) {
            qDebug() << "privileged link fail" << result.src << "to" << result.dst << "code" << result.errValue
                     << result.errMsg;
            emit linkFailed(result.src, result.dst, result.errMsg, result.errValue);
        } else {
            qDebug() << "privileged link success" << result.src << "to" << result.dst;
            ++linkedCount;
            emit fileLinked(result.src, result.dst);
        }
        helperResults.append(result);
    }

    gotResults = true;
    qDebug() << "results received, closing connection";
    socket->close();
}

}  // namespace FS
