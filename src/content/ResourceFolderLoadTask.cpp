/*
 * Builds the list of a content folder's items, keyed by file name, by matching the files on disk
 * with the records of the index. Records come first, each as an item marked NOT_INSTALLED. The
 * folder scan then marks those whose file it finds and adds files without a record. What is still
 * NOT_INSTALLED at the end has no listed file and is dropped, kept or removed with its record. The
 * order matters: scanning before reading the records would leave every file without metadata.
 */
#include "content/ResourceFolderLoadTask.h"

#include "content/Resource.h"
#include "core/FileSystem.h"
#include "core/SavingPaths.h"
#include "platforms/Packwiz.h"

#include <QDebug>

ResourceFolderLoadTask::ResourceFolderLoadTask(const QDir& folder, const QDir& indexFolder, bool useIndex,
                                               bool removeOrphans, Factory makeResource)
    : Task(false),
      m_folder(folder),
      m_index_folder(indexFolder),
      m_use_index(useIndex),
      m_remove_orphans(removeOrphans),
      m_make_resource(std::move(makeResource)),
      m_result(std::make_shared<Result>())
{
}

// Only sets a flag, which executeTask reads at its very end: a running scan still goes through all
// its steps.
bool ResourceFolderLoadTask::abort()
{
    m_abort_requested.exchange(true);
    return true;
}

void ResourceFolderLoadTask::readIndexMetadata()
{
    m_index_folder.refresh();
    const QStringList names = m_index_folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        if (!name.endsWith(QLatin1String(".pw.toml")))
            continue;
        // Read by slug (the name without ".pw.toml"), which the record then carries.
        Packwiz::V1::Mod record = Packwiz::V1::readModMetadata(m_index_folder, name.chopped(8));
        // A record names one entry directly inside the content folder, nothing else.
        const QString& file = record.filename;
        if (!record.isValid() || file.isEmpty() || file.contains(QLatin1Char('/')) || file == QLatin1String(".")
            || file == QLatin1String(".."))
            continue;
        std::shared_ptr<Resource> item(m_make_resource(QFileInfo(m_folder.filePath(file))));
        // The move may empty the record and with it the name that file refers to, so the item was
        // made from the path first.
        item->setMetadata(std::make_shared<Packwiz::V1::Mod>(std::move(record)));
        item->setStatus(ResourceStatus::NOT_INSTALLED);
        // Two records naming the same file share one key; the later one in name order replaces the
        // earlier.
        m_result->resources.insert(item->internal_id(), item);
    }
}

void ResourceFolderLoadTask::executeTask()
{
    if (m_use_index) {
        // A save killed half way leaves its temporary file beside the records.
        Packwiz::V1::removeStaleTemporaryFiles(m_index_folder);
        readIndexMetadata();
    }

    // QDir caches its listing, so without this a reused object could show an old state of the
    // folder.
    m_folder.refresh();
    auto& resources = m_result->resources;
    for (const QFileInfo& entry : m_folder.entryInfoList()) {
        QString path = entry.absoluteFilePath();
        if (SavingPaths::isSavingPath(path)
            || (!m_ignored_name_filters.isEmpty() && QDir::match(m_ignored_name_filters, entry.fileName())))
            continue;
        // A disabled twin of an enabled file takes a ".duplicate" name; no file is replaced.
        const QString unique = FS::uniqueEnabledPath(path);
        if (unique != path) {
            FS::move(path, unique);
            path = unique;
        }
        std::shared_ptr<Resource> item(m_make_resource(QFileInfo(path)));
        const QString id = item->internal_id();
        if (item->enabled()) {
            // The item made from the record stays and only changes its status; the one just made
            // from the file is dropped.
            if (auto it = resources.find(id); it != resources.end()) {
                (*it)->setStatus(ResourceStatus::INSTALLED);
                continue;
            }
            item->setStatus(ResourceStatus::NO_METADATA);
            resources.insert(id, item);
            continue;
        }
        // Records name the enabled file, so "foo.jar.disabled" is looked up as "foo.jar"; nine is
        // the length of ".disabled".
        const QString enabledId = id.chopped(9);
        if (auto it = resources.find(enabledId); it != resources.end() && (*it)->metadata()) {
            // The metadata moves to the item with the disabled name. The old entry has to go, or
            // the last loop would meet it as NOT_INSTALLED; the copy is taken before the erase
            // ends the iterator.
            item->setMetadata(std::make_shared<Packwiz::V1::Mod>(*(*it)->metadata()));
            item->setStatus(ResourceStatus::INSTALLED);
            resources.erase(it);
        } else {
            item->setStatus(ResourceStatus::NO_METADATA);
        }
        resources.insert(id, item);
    }

    // The loop header does not advance, because erase already returns the next entry.
    for (auto it = resources.begin(); it != resources.end();) {
        if ((*it)->status() != ResourceStatus::NOT_INSTALLED) {
            ++it;
            continue;
        }
        // A file there but not listed (being written, hidden, unreadable) is
        // no orphan: its record stays, and it is not shown this time.
        const QString path = (*it)->fileinfo().absoluteFilePath();
        if (QFileInfo::exists(path) || QFileInfo::exists(path + QLatin1String(".disabled"))) {
            it = resources.erase(it);
            continue;
        }
        // Without orphan removal the item stays in the result as NOT_INSTALLED, and its record
        // stays on disk.
        if (!m_remove_orphans) {
            ++it;
            continue;
        }
        qDebug() << QStringLiteral("Destroying metadata for '%1' on purpose").arg((*it)->name());
        (*it)->removeMetadataFile(m_index_folder);
        it = resources.erase(it);
    }

    // An aborted run ends with finished alone, so it does not report success.
    if (m_abort_requested)
        emit finished();
    else
        emitSucceeded();
}
