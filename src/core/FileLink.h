#pragma once

#include "core/Filters.h"

#include <QByteArray>
#include <QDebug>
#include <QList>
#include <QObject>
#include <QString>
#include <QThread>

#include <optional>
#include <system_error>

class QLocalServer;
class QLocalSocket;

// One link to make (or one pair of roots): the link at `dst` points to `src`.
struct LinkPair {
    QString src;
    QString dst;
};

QDebug operator<<(QDebug debug, const LinkPair& pair);

// One result sent back by the external link helper; errValue 0 means made.
struct HelperLinkResult {
    QString src;
    QString dst;
    QString errMsg;
    qint32 errValue = 0;
};

namespace FS {

// Folder levels above the last name: "a/b/c.txt" is 2, "c.txt" is 0.
int folderDepth(const QString& path);
// The ancestor folder of `path` at `depth` folder levels: "x/y/z/f.txt" at 1 is "x/y".
QString truncateToDepth(const QString& path, int depth);

// The block sent to the external link helper: size, count and the pairs in
// QDataStream encoding. The size is the byte length of what follows it.
QByteArray encodeLinkPairsBlock(const QList<LinkPair>& pairs);

// Starts the external link helper beside the program. On Linux the helper is
// never started: the thread only reports that it has exited.
class ExternalLinkFileProcess : public QThread {
    Q_OBJECT
public:
    ExternalLinkFileProcess(const QString& server, bool useHardLinks, QObject* parent = nullptr);

    QString helperProgram() const;
    QString helperArguments() const;

signals:
    void processExited();

protected:
    void run() override;

private:
    const bool m_useHardLinks;
    const QString m_server;
};

// Makes symbolic or hard links from source roots to destination roots, either
// one per root or one per file of the tree (down to `max_depth`, below which
// whole folders are linked), through an optional path filter.
class create_link : public QObject {
    Q_OBJECT
public:
    create_link(const QString& source, const QString& destination, QObject* parent = nullptr);
    explicit create_link(const QList<LinkPair>& pairs, QObject* parent = nullptr);
    ~create_link() override;

    // offset: a sub-path appended to every root; empty for the whole tree.
    // A dry run only plans: totalToLink() then tells how many links a real run makes.
    bool operator()(const QString& offset, bool dryRun = false);
    bool operator()(bool dryRun = false) { return operator()(QString(), dryRun); }
    bool operator()(const char* offset, bool dryRun = false) { return operator()(QString::fromUtf8(offset), dryRun); }

    // Starts a helper run that hands the planned links to the external helper;
    // it ends with finishedPrivileged, never before this returns.
    void runWithHelper(const QString& offset);
    // After finishedPrivileged: results came and every link was made.
    bool helperSucceededForTests() const;

    qsizetype totalToLink() const { return plannedLinks.size(); }
    // The local socket name of the last helper run; empty before one.
    QString helperServerNameForTests() const;

    bool hardLinks = false;
    PathFilter filter;
    bool whitelist = false;
    // Asked between links; when it says yes the run ends early, returns false
    // and sets `stopped`.
    std::function<bool()> stopRequested;
    bool stopped = false;
    bool recurse = true;
    int max_depth = -1;
    QList<LinkPair> pairs;
    QList<HelperLinkResult> helperResults;
    QList<LinkPair> plannedLinks;
    int linkedCount = 0;
    bool verbose = false;
    std::error_code lastError;
    bool gotResults = false;

signals:
    void fileLinked(const QString& srcName, const QString& dstName);
    void linkFailed(const QString& srcName, const QString& dstName, const QString& errMsg, int errValue);
    void finished();
    void finishedPrivileged(bool gotResults);

private:
    void planLinks(const QString& offset);
    void planEntry(const QString& source, const QString& relative, const QString& destinationBase);
    bool createPlannedLinks();
    void sendPairsToClient();
    void readResults(QLocalSocket* socket, std::optional<quint32>& blockSize);

    QLocalServer* helperServer = nullptr;
};

}  // namespace FS
