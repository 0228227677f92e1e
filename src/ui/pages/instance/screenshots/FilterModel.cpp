#include "ui/pages/instance/screenshots/FilterModel.h"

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
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &FilterModel::fileChanged);
    // Jobs end in bursts; the grid hears of them together.
    m_announce.setSingleShot(true);
    m_announce.setInterval(readyBatchMs);
    connect(&m_announce, &QTimer::timeout, this, &FilterModel::announceReady);
}

FilterModel::~FilterModel()
{
    m_thumbnailingPool->clear();
    if (m_thumbnailingPool->waitForDone(500)) {
        delete m_thumbnailingPool;
        return;
    }
    qDebug() << "Thumbnail pool took longer than 500ms to finish";
    // The jobs still running hold the cache themselves; the pool is let go
    // off the GUI thread, so closing the page never waits for them.
    QThreadPool* pool = m_thumbnailingPool;
    pool->moveToThread(nullptr);
    QThreadPool::globalInstance()->start([pool] { delete pool; });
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
        if (!m_failed.contains(path)) {
            self->m_rowOf.insert(path, index);
            self->queueThumbnail(path);
        }
        return m_thumbnailCache->lookup(placeholderKey);
    }
    return QIdentityProxyModel::data(index, role);
}

bool FilterModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
    if (!model || role != Qt::EditRole)
        return false;
    // The file-system model sorts and filters again only when this setting changes.
    model->setNameFilterDisables(true);
    model->setNameFilterDisables(false);
    return model->setData(mapToSource(index), value.toString() + QStringLiteral(".png"), Qt::EditRole);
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
    const QSet<QString> ready = std::exchange(m_ready, {});
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (!files) {
        emit layoutAboutToBeChanged();
        emit layoutChanged();
        return;
    }
    bool unplaced = false;
    for (const QString& path : ready) {
        QModelIndex index = m_rowOf.value(path);
        if (!index.isValid())
            index = mapFromSource(files->index(path));
        if (index.isValid())
            emit dataChanged(index, index, { Qt::DecorationRole });
        else
            unplaced |= QFileInfo::exists(path);
    }
    // A row the folder model cannot place just now still gets its picture.
    if (unplaced) {
        emit layoutAboutToBeChanged();
        emit layoutChanged();
    }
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
        m_rowOf.remove(path);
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
