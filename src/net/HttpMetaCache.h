#pragma once

#include <QByteArray>
#include <QFuture>
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

class QJsonObject;
class QTimer;

// One file of the download cache.
struct MetaEntry {
    QString baseId;
    QString basePath;  // absolute folder of the base; not stored
    QString relativePath;
    QString md5sum;
    QString etag;
    qint64 localChangedTimestamp = 0;  // ms since the epoch, UTC
    QString remoteChangedTimestamp;    // the server's Last-Modified text
    qint64 currentAge = 0;             // seconds
    qint64 maxAge = 0;                 // seconds
    bool eternal = false;
    bool stale = true;

    // The file's path: the base folder joined with the relative path. Empty when
    // the relative path would leave the base folder. With no base folder (an
    // unknown base) it is the relative path itself.
    QString getFullPath() const;
    bool isStale() const { return stale; }
    void setStale(bool value) { stale = value; }
    bool isEternal() const { return eternal; }
};

using MetaEntryPtr = std::shared_ptr<MetaEntry>;

// Index of the files downloaded into the cache folders, kept in the JSON file
// "metacache"; writes are coalesced by a 30 s timer, whose save writes (and
// syncs) the file on a worker. SaveNow() writes on the caller's thread.
class HttpMetaCache : public QObject {
    Q_OBJECT
public:
    explicit HttpMetaCache(QString indexPath);
    ~HttpMetaCache() override;

    void addBase(const QString& base, const QString& folder);
    QString getBasePath(const QString& base) const;

    // Never null: the recorded entry when its file is still valid and fresh,
    // else a new stale entry to download into.
    MetaEntryPtr resolveEntry(const QString& base, const QString& resourcePath, const QString& expectedETag = {});
    bool updateEntry(MetaEntryPtr entry);
    bool evictEntry(MetaEntryPtr entry);
    bool evictAll();

    void Load();
    void scheduleSave();

public slots:
    void SaveNow();

private:
    struct BaseRecord {
        QString folder;
        QMap<QString, MetaEntryPtr> entries;
    };

    MetaEntryPtr getEntry(const QString& base, const QString& relativePath) const;
    MetaEntryPtr staleEntry(const QString& base, const QString& relativePath) const;
    void removeEntry(const QString& base, const QString& relativePath);
    QJsonObject indexJson() const;
    // The timer's save: the text is made here, written on a worker, one write at a time.
    void saveInBackground();

    QFuture<void> m_write;  // the worker's write under way, if any
    bool m_saveAgain = false;  // the index changed while it was written

    QMap<QString, BaseRecord> m_bases;
    QString m_indexPath;
    QTimer* m_saveTimer = nullptr;
};
