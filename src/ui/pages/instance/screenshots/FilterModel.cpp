#include "ui/pages/instance/screenshots/FilterModel.h"
#include "core/WorkerPool.h"

#include <QAbstractProxyModel>
#include <QDebug>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QRegularExpression>

#include <utility>

namespace {
const QString placeholderKey = QStringLiteral("placeholder");
// Time a finished thumbnail may wait for others before the grid is told.
constexpr int readyBatchMs = 30;
}

FilterModel::FilterModel(QObject* parent) : QIdentityProxyModel(parent), m_thumbnailCache(std::make_shared<ThumbnailCache>())
{
    m_thumbnailingPool = new QThreadPool();
    m_thumbnailingPool->setMaxThreadCount(4);
    m_thumbnailCache->put(placeholderKey, QIcon::fromTheme(QStringLiteral("screenshot-placeholder")));
    connect(&m_watcher, &FileWatchList::fileChanged, this, &FilterModel::fileChanged);
    // Jobs end in bursts; the grid hears of them together.
    m_announce.setSingleShot(true);
    m_announce.setInterval(readyBatchMs);
    connect(&m_announce, &QTimer::timeout, this, &FilterModel::announceReady);
}

FilterModel::~FilterModel()
{
    // The jobs still running hold the cache themselves and report to an
    // emitter of their own, so closing the page never waits for them.
    releasePoolLater(m_thumbnailingPool);
}

QVariant FilterModel::data(const QModelIndex& index, int role) const
{
    auto* model = sourceModel();
    if (!model)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        static const QRegularExpression pngSuffix(QStringLiteral("\\.png$"));
        return model->data(mapToSource(index), role).toString().remove(pngSuffix);
    }
    if (role == Qt::DecorationRole) {
        const QString path = model->data(mapToSource(index), QFileSystemModel::FilePathRole).toString();
        auto* self = const_cast<FilterModel*>(this);
        if (!m_watched.contains(path)) {
            self->m_watcher.addPath(path);
            self->m_watched.insert(path);
        }
        QIcon icon;
        if (m_thumbnailCache->lookup(path, icon))
            return icon;
        if (!m_failed.contains(path))
            self->queueThumbnail(path);
        return m_thumbnailCache->lookup(placeholderKey);
    }
    return QIdentityProxyModel::data(index, role);
}

QFileSystemModel* FilterModel::folderModel() const
{
    QAbstractItemModel* model = sourceModel();
    while (auto* proxy = qobject_cast<QAbstractProxyModel*>(model))
        model = proxy->sourceModel();
    return qobject_cast<QFileSystemModel*>(model);
}

QModelIndex FilterModel::fromFolderModel(const QModelIndex& file) const
{
    // Each proxy between maps from its own source, nearest the folder first.
    QList<QAbstractProxyModel*> between;
    for (auto* proxy = qobject_cast<QAbstractProxyModel*>(sourceModel()); proxy;
         proxy = qobject_cast<QAbstractProxyModel*>(proxy->sourceModel()))
        between.prepend(proxy);
    QModelIndex index = file;
    for (QAbstractProxyModel* proxy : std::as_const(between))
        index = proxy->mapFromSource(index);
    return mapFromSource(index);
}

bool FilterModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    QFileSystemModel* model = folderModel();
    if (!model || role != Qt::EditRole)
        return false;
    // The file-system model sorts and filters again only when this setting changes.
    model->setNameFilterDisables(true);
    model->setNameFilterDisables(false);
    return sourceModel()->setData(mapToSource(index), value.toString() + QStringLiteral(".png"), Qt::EditRole);
}

void FilterModel::queueThumbnail(const QString& path)
{
    // Each finished job changes the layout, and every decoration asked for
    // then would queue the path again.
    if (m_pending.contains(path))
        return;
    m_pending.insert(path);
    ++m_jobsStarted;
    auto* runnable = new ThumbnailRunnable(path, m_thumbnailCache);
    connect(&runnable->m_resultEmitter, &ThumbnailingResult::resultsReady, this, &FilterModel::thumbnailReady);
    connect(&runnable->m_resultEmitter, &ThumbnailingResult::resultsFailed, this, &FilterModel::thumbnailFailed);
    connect(&runnable->m_resultEmitter, &ThumbnailingResult::resultsSkipped, this, &FilterModel::thumbnailSkipped);
    m_thumbnailingPool->start(runnable, 0);
}

void FilterModel::jobEnded(const QString& path)
{
    m_pending.remove(path);
    if (m_changedWhilePending.remove(path) && QFileInfo::exists(path)) {
        // The job may have read the old picture and stored it as fresh.
        m_thumbnailCache->markStale(path);
        queueThumbnail(path);
    }
}

void FilterModel::thumbnailReady(const QString& path)
{
    if (!QFileInfo::exists(path))
        m_thumbnailCache->remove(path);
    jobEnded(path);
    m_ready.insert(path);
    if (!m_announce.isActive())
        m_announce.start();
}

void FilterModel::announceReady()
{
    // A nested event loop may run this inside a change of the folder model.
    if (sourceChangeOpen()) {
        m_announce.start();
        return;
    }
    const QSet<QString> ready = std::exchange(m_ready, {});
    for (const QString& path : ready) {
        // A row the folder model does not show needs no news: it asks for
        // its decoration when it appears and finds the picture then.
        if (const QModelIndex row = rowOf(path); row.isValid())
            emit dataChanged(row, row, { Qt::DecorationRole });
    }
}

QModelIndex FilterModel::rowOf(const QString& path) const
{
    // Looked up by path, not kept: the grid's layout asks every row for its
    // decoration, and a kept index per row made every row change of a large
    // folder walk all of them.
    QFileSystemModel* files = folderModel();
    if (!files || !QFileInfo::exists(path))
        return {};
    return fromFolderModel(files->index(path));
}

void FilterModel::setSourceModel(QAbstractItemModel* source)
{
    if (source == sourceModel())
        return;
    if (QAbstractItemModel* old = sourceModel())
        disconnect(old, nullptr, this, nullptr);
    m_sourceLayouts = 0;
    m_rowChanges.clear();
    QIdentityProxyModel::setSourceModel(source);
    if (!source)
        return;
    // The identity proxy would pass every row change on as it comes; these
    // slots take its place and leave out the ones inside a relayout.
    disconnect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, nullptr);
    disconnect(source, &QAbstractItemModel::rowsInserted, this, nullptr);
    disconnect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, nullptr);
    disconnect(source, &QAbstractItemModel::rowsRemoved, this, nullptr);
    connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { ++m_sourceLayouts; });
    connect(source, &QAbstractItemModel::layoutChanged, this, [this] { m_sourceLayouts = qMax(0, m_sourceLayouts - 1); });
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, &FilterModel::sourceRowsAboutToBeInserted);
    connect(source, &QAbstractItemModel::rowsInserted, this, &FilterModel::sourceRowsInserted);
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, &FilterModel::sourceRowsAboutToBeRemoved);
    connect(source, &QAbstractItemModel::rowsRemoved, this, &FilterModel::sourceRowsRemoved);
}

// Rows that come and go inside a relayout of the source are part of it: when
// it ends, the identity proxy maps every kept index anew from the source's.
bool FilterModel::openRowChange()
{
    const bool passOn = m_sourceLayouts == 0;
    m_rowChanges.append(passOn);
    return passOn;
}

bool FilterModel::closeRowChange()
{
    if (m_rowChanges.isEmpty())
        return false;
    const bool passedOn = m_rowChanges.back();
    m_rowChanges.pop_back();
    return passedOn;
}

void FilterModel::sourceRowsAboutToBeInserted(const QModelIndex& parent, int first, int last)
{
    if (openRowChange())
        beginInsertRows(mapFromSource(parent), first, last);
}

void FilterModel::sourceRowsInserted()
{
    if (closeRowChange())
        endInsertRows();
}

void FilterModel::sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    if (openRowChange())
        beginRemoveRows(mapFromSource(parent), first, last);
}

void FilterModel::sourceRowsRemoved()
{
    if (closeRowChange())
        endRemoveRows();
}

void FilterModel::thumbnailFailed(const QString& path)
{
    m_failed.insert(path);
    jobEnded(path);
}

void FilterModel::thumbnailSkipped(const QString& path)
{
    jobEnded(path);
}

void FilterModel::fileChanged(const QString& path)
{
    m_thumbnailCache->markStale(path);
    m_watcher.removePath(path);
    if (!QFileInfo::exists(path)) {
        // A later file of this name is a new picture: it is watched and
        // thumbnailed afresh when the grid next asks for it.
        m_watched.remove(path);
        m_failed.remove(path);
        m_thumbnailCache->remove(path);
        return;
    }
    m_watcher.addPath(path);
    if (m_pending.contains(path)) {
        m_changedWhilePending.insert(path);
        return;
    }
    queueThumbnail(path);
}
