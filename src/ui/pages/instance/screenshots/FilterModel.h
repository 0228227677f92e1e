#pragma once

#include "ui/pages/instance/screenshots/FileWatchList.h"
#include "ui/pages/instance/screenshots/ThumbnailRunnable.h"

#include <QIdentityProxyModel>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <QVarLengthArray>

#include <memory>

class QFileSystemModel;

// The screenshot folder as the grid shows it: names without ".png", and
// thumbnails that background jobs make while a placeholder stands in.
class FilterModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit FilterModel(QObject* parent = nullptr);
    ~FilterModel() override;

    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Passes the source's row changes on itself, one change at a time (below).
    void setSourceModel(QAbstractItemModel* source) override;

    // Jobs started since the model was made; a path has at most one at a time.
    int jobsStartedForTests() const { return m_jobsStarted; }
    // True when the cache holds an up-to-date thumbnail of the path.
    bool hasThumbnailForTests(const QString& path) const { return !m_thumbnailCache->needsRefresh(path); }
    bool isPendingForTests(const QString& path) const { return m_pending.contains(path); }

private slots:
    void thumbnailReady(const QString& path);
    void thumbnailFailed(const QString& path);
    void thumbnailSkipped(const QString& path);
    void fileChanged(const QString& filepath);
    void sourceRowsAboutToBeInserted(const QModelIndex& parent, int first, int last);
    void sourceRowsInserted();
    void sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void sourceRowsRemoved();

private:
    void queueThumbnail(const QString& path);
    // Tells the view about the thumbnails finished since the last call, one
    // change per row and no relayout: the grid's cells keep their size.
    void announceReady();
    // The row that shows the path now, or none.
    QModelIndex rowOf(const QString& path) const;
    // The folder model below, directly or under proxies that order it.
    QFileSystemModel* folderModel() const;
    QModelIndex fromFolderModel(const QModelIndex& file) const;
    // Notes a row change of the source; true when it is passed on.
    bool openRowChange();
    // Ends the innermost one; true when it had been passed on.
    bool closeRowChange();
    bool sourceChangeOpen() const { return m_sourceLayouts > 0 || !m_rowChanges.isEmpty(); }
    // Clears the path's job; a change seen while it ran gets a fresh one.
    void jobEnded(const QString& path);

    std::shared_ptr<ThumbnailCache> m_thumbnailCache;
    QThreadPool* m_thumbnailingPool;
    QSet<QString> m_failed;
    QSet<QString> m_watched;
    QSet<QString> m_pending;
    QSet<QString> m_changedWhilePending;
    QSet<QString> m_ready;
    // The folder model inserts rows while its own relayout is open (when
    // sorting places the root folder). Those rows are covered by the relayout
    // and not announced on their own: views and testers may act on any change
    // half-way, and two at once break them.
    int m_sourceLayouts = 0;
    // One entry per row change the source has open, innermost last: whether
    // it was passed on.
    QVarLengthArray<bool, 4> m_rowChanges;
    QTimer m_announce;
    FileWatchList m_watcher;
    int m_jobsStarted = 0;
};
