#pragma once

#include "net/HttpMetaCache.h"
#include "net/NetJob.h"
#include "ui/news/NewsEntry.h"

#include <QList>
#include <QObject>

class QNetworkAccessManager;
namespace Net {
class Environment;
}

// Downloads the project's Atom news feed through the download cache and keeps
// its entries; a failed load keeps the entries of the previous one.
class NewsChecker : public QObject {
    Q_OBJECT
public:
    struct Services {
        // The download cache the feed is kept in; null: loading fails.
        Net::Environment* net = nullptr;
    };

    NewsChecker(QNetworkAccessManager* network, const QString& feedUrl, Services services);

    void reloadNews();
    bool isLoadingNews() const { return m_newsNetJob != nullptr; }
    QList<NewsEntryPtr> getNewsEntries() const { return m_newsEntries; }
    QString getLastLoadErrorMsg() const { return m_lastLoadError; }

    // The largest feed file that is parsed.
    static constexpr qint64 maxFeedSize = qint64(4) << 20;

signals:
    void newsLoaded();
    void newsLoadingFailed(QString errorMsg);

protected slots:
    void rssDownloadFinished();
    void rssDownloadFailed(QString reason);

protected:
    void succeed();
    void fail(const QString& errorMsg);

private:
    QString m_feedUrl;
    QList<NewsEntryPtr> m_newsEntries;
    NetJob::Ptr m_newsNetJob;
    MetaEntryPtr m_entry;
    QString m_lastLoadError;
    QNetworkAccessManager* m_network = nullptr;
    Services m_services;
};
