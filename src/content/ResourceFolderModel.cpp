#include "content/ResourceFolderModel.h"

#include "content/Resource.h"
#include "core/FileSystem.h"

ResourceFolderModel::ResourceFolderModel(const QDir& folder, BaseInstance* instance, bool useIndex, bool createFolder,
                                         QObject* parent)
    : QAbstractListModel(parent), m_folder(folder), m_instance(instance), m_useIndex(useIndex)
{
    if (createFolder)
        FS::ensureFolderPathExists(m_folder.absolutePath());
    m_folder.setFilter(QDir::Readable | QDir::NoDotAndDotDot | QDir::Files | QDir::Dirs);
    m_folder.setSorting(QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
}

ResourceFolderModel::~ResourceFolderModel() = default;

int ResourceFolderModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ResourceFolderModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size() || index.column() != 0)
        return {};
    const auto& item = m_items.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return item->fileinfo().fileName();
        case Qt::CheckStateRole:
            return item->enabled() ? Qt::Checked : Qt::Unchecked;
        default:
            return {};
    }
}

bool ResourceFolderModel::update()
{
    m_folder.refresh();
    QList<std::shared_ptr<Resource>> items;
    const QFileInfoList entries = m_folder.entryInfoList();
    for (const QFileInfo& entry : entries) {
        // Metadata index and hidden entries are not content.
        if (entry.fileName().startsWith(QLatin1Char('.')))
            continue;
        items.append(std::shared_ptr<Resource>(createResource(entry)));
    }
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
    emit updateFinished();
    return true;
}

Resource* ResourceFolderModel::at(qsizetype row) const
{
    return row >= 0 && row < m_items.size() ? m_items.at(row).get() : nullptr;
}

QList<Resource*> ResourceFolderModel::allResources() const
{
    QList<Resource*> result;
    result.reserve(m_items.size());
    for (const auto& item : m_items)
        result.append(item.get());
    return result;
}

Resource* ResourceFolderModel::createResource(const QFileInfo& file)
{
    return new Resource(file);
}
