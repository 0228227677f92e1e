/*
 * Fetches the news feed into a cache file, checks and parses that file, and rebuilds the entry
 * list from it. reloadNews() starts a job whose two signals lead to rssDownloadFinished() or
 * rssDownloadFailed(), and both paths end in succeed() or fail(). The stored job pointer doubles
 * as the loading flag, so it has to be dropped before a result signal is emitted; a slot may then
 * call reloadNews() again.
 */
#include "ui/news/NewsChecker.h"

#include "core/DataFile.h"
#include "net/Environment.h"
#include "net/Request.h"

#include <QDebug>
#include <QDomDocument>
#include <QFile>
#include <QXmlStreamReader>

NewsChecker::NewsChecker(QNetworkAccessManager* network, const QString& feedUrl, Services services)
    : m_feedUrl(feedUrl), m_network(network), m_services(services)
{
}

void NewsChecker::reloadNews()
{
    if (isLoadingNews()) {
        qDebug() << "Ignored request to reload news. Currently reloading already.";
        return;
    }
    HttpMetaCache* cache = m_services.net ? m_services.net->metacache() : nullptr;
    // This failure is signalled before reloadNews() returns, so listeners must be connected
    // beforehand.
    if (!cache) {
        fail(tr("Failed to load news RSS feed:\n%1").arg(tr("The download cache is not available.")));
        return;
    }
    // Kept in a member because rssDownloadFinished() finds the downloaded file through it.
    m_entry = cache->resolveEntry(QStringLiteral("feed"), QStringLiteral("feed.xml"));
    qDebug() << "Reloading news.";
    NetJob::Ptr job(new NetJob(tr("News RSS Feed"), m_network));
    job->addNetAction(Net::Request::makeCached(QUrl(m_feedUrl, QUrl::TolerantMode), m_entry));
    job->setAskRetry(false);
    connect(job.get(), &Task::succeeded, this, &NewsChecker::rssDownloadFinished);
    connect(job.get(), &Task::failed, this, &NewsChecker::rssDownloadFailed);
    // Stored before start(): if the job ended at once, its handler would clear the pointer, and
    // storing it afterwards would leave isLoadingNews() true.
    m_newsNetJob = job;
    job->start();
}

namespace {

// The feed is parsed only when it is of a sane size and declares no DTD, so
// no entity is expanded or fetched. An empty text means it may be parsed.
QString refuseFeed(const QByteArray& bytes, int* line, int* column)
{
    if (bytes.size() > NewsChecker::maxFeedSize) {
        *line = 0;
        *column = 0;
        return QStringLiteral("feed larger than 4 MiB");
    }
    QXmlStreamReader reader(bytes);
    // XML allows a DTD only before the root element, so the scan can stop at the first start tag.
    // Malformed XML ends the loop as well, and setContent() then reports it with its position.
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            *line = int(reader.lineNumber());
            *column = int(reader.columnNumber());
            return QStringLiteral("document type declarations are not allowed");
        }
        if (token == QXmlStreamReader::StartElement)
            break;
    }
    return {};
}

}  // namespace

void NewsChecker::rssDownloadFinished()
{
    qDebug() << "Finished loading RSS feed.";
    m_newsNetJob.reset();

    QDomDocument doc;
    // A regular file only, opened without blocking, within the bound.
    const auto read = FS::readDataFile(m_entry ? m_entry->getFullPath() : QString(), maxFeedSize);
    if (read || read.error().kind == FS::ReadFailure::TooLarge) {
        // One byte over the bound is how the check below knows a larger feed.
        const QByteArray bytes = read ? *read : QByteArray(maxFeedSize + 1, ' ');
        int line = 0;
        int column = 0;
        QString error = refuseFeed(bytes, &line, &column);
        if (error.isEmpty() && !doc.setContent(bytes, false, &error, &line, &column) && error.isEmpty())
            error = QStringLiteral("unknown error");
        if (!error.isEmpty()) {
            // An oversized feed has no position to report, so its message ends in "feed larger
            // than 4 MiB at 0:0."
            fail(QStringLiteral("Error parsing RSS feed XML. %1 at %2:%3.").arg(error).arg(line).arg(column));
            return;
        }
    }

    // A feed that was refused or did not parse has returned above, which leaves the earlier
    // entries in place.
    m_newsEntries.clear();
    const QDomNodeList items = doc.elementsByTagName(QStringLiteral("entry"));
    for (int i = 0; i < items.length(); ++i) {
        auto entry = std::make_shared<NewsEntry>();
        // The result needs no check: fromAtomFeed() returns true in every case and ignores its
        // last argument.
        NewsEntry::fromAtomFeed(items.at(i).toElement(), entry.get(), nullptr);
        qDebug() << "Loaded news entry" << entry->title;
        m_newsEntries.append(entry);
    }
    succeed();
}

void NewsChecker::rssDownloadFailed(QString reason)
{
    fail(tr("Failed to load news RSS feed:\n%1").arg(reason));
}

void NewsChecker::succeed()
{
    m_lastLoadError.clear();
    qDebug() << "News loading succeeded.";
    m_newsNetJob.reset();
    emit newsLoaded();
}

void NewsChecker::fail(const QString& errorMsg)
{
    // Set before the signal so that a slot can already read it through getLastLoadErrorMsg().
    m_lastLoadError = errorMsg;
    qDebug() << "Failed to load news:" << errorMsg;
    m_newsNetJob.reset();
    emit newsLoadingFailed(errorMsg);
}
