#include "content/worlds/WorldList.h"

#include "core/FileSystem.h"

#include <QDebug>
#include <QFileSystemWatcher>

WorldList::WorldList(const QString& savesFolder, BaseInstance* instance)
    : m_instance(instance), m_watcher(new QFileSystemWatcher(this)), m_savesDir(savesFolder)
{
    FS::ensureFolderPathExists(savesFolder);
    m_savesDir.setFilter(QDir::Dirs | QDir::Files | QDir::Readable | QDir::NoDotAndDotDot);
    m_savesDir.setSorting(QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &WorldList::directoryChanged);
}

WorldList::~WorldList() = default;

int WorldList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_worlds.size());
}

int WorldList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant WorldList::data(const QModelIndex&, int) const
{
    return {};
}

bool WorldList::isUsable() const
{
    QFileInfo info(m_savesDir.absolutePath());
    return info.isDir() && info.isReadable();
}

bool WorldList::reload()
{
    if (!isUsable())
        return false;
    m_savesDir.refresh();
    QList<QFileInfo> found;
    for (const QFileInfo& entry : m_savesDir.entryInfoList()) {
        if (entry.isDir() && QFileInfo(QDir(entry.filePath()).filePath("level.dat")).exists())
            found.append(entry);
    }
    beginResetModel();
    m_worlds = found;
    endResetModel();
    return true;
}

void WorldList::startWatching()
{
    if (m_watching)
        return;
    reload();
    m_watching = m_watcher->addPath(m_savesDir.absolutePath());
    qDebug() << (m_watching ? "Started watching" : "Failed to start watching") << m_savesDir.absolutePath();
}

void WorldList::stopWatching()
{
    if (!m_watching)
        return;
    m_watching = !m_watcher->removePath(m_savesDir.absolutePath());
    qDebug() << (m_watching ? "Failed to stop watching" : "Stopped watching") << m_savesDir.absolutePath();
}

void WorldList::directoryChanged(const QString&)
{
    reload();
}
