#include "content/RecordWriter.h"

#include "core/FileSystem.h"
#include "platforms/RecordIndex.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

RecordWriter::RecordWriter(QDir indexDir, std::shared_ptr<Packwiz::V1::RecordIndex> records)
    : m_indexDir(std::move(indexDir)), m_records(std::move(records))
{
}

bool RecordWriter::makeFolder() const
{
    return FS::ensureFolderPathExists(m_indexDir.path());
}

Packwiz::V1::Mod RecordWriter::earlier(const QVariant& projectId) const
{
    return m_records ? m_records->find(projectId) : Packwiz::V1::findModMetadataByProjectId(m_indexDir, projectId);
}

bool RecordWriter::recordOfAnotherProject(const QString& slug, ModPlatform::ResourceProvider provider,
                                          const QString& projectId) const
{
    if (!Packwiz::V1::isSafeSlug(slug))
        return false;
    const QString name = Packwiz::V1::indexFileName(slug);
    const QString resolved = m_records ? m_records->resolveFileName(name)
                                       : Packwiz::V1::resolveIndexFileName(m_indexDir, name, false);
    // The index knows the folder's files: a pack's thousands of new records
    // need no look at the disk each.
    if (m_records ? !m_records->contains(resolved) : !QFileInfo::exists(m_indexDir.filePath(resolved)))
        return false;
    const Packwiz::V1::Mod taken = Packwiz::V1::readModMetadata(m_indexDir, slug);
    return taken.isValid() && (taken.provider != provider || taken.projectId.toString() != projectId);
}

std::expected<void, QString> RecordWriter::write(const ModPlatform::IndexedPack& project,
                                                 const ModPlatform::IndexedVersion& version, bool lockUpdate)
{
    Packwiz::V1::Mod record = Packwiz::V1::buildModMetadata(m_indexDir, project, version);
    if (!record.isValid()) {
        qCritical() << "Tried to update an invalid resource!";
        return std::unexpected(QCoreApplication::translate("LocalResourceUpdateTask", "Invalid metadata"));
    }
    record.lockUpdate = lockUpdate;
    // The same slug can name another project (the other platform's pack of
    // that name): its record stays, and this one gets a name of its own.
    if (recordOfAnotherProject(record.slug, record.provider, record.projectId.toString()))
        record.slug = QStringLiteral("%1-%2").arg(record.slug, ModPlatform::providerName(record.provider).toLower());
    // Callers rely on the record being there after success. With the
    // folder's files known, the writer does not list the folder again.
    const QString resolved = m_records && Packwiz::V1::isSafeSlug(record.slug)
                                 ? m_records->resolveFileName(Packwiz::V1::indexFileName(record.slug))
                                 : QString();
    const bool written = m_records ? Packwiz::V1::writeModMetadata(m_indexDir, record, resolved)
                                   : Packwiz::V1::writeModMetadata(m_indexDir, record);
    if (!written)
        return std::unexpected(QCoreApplication::translate("LocalResourceUpdateTask", "Could not write the metadata of %1").arg(project.name));
    if (m_records)
        m_records->put(record, resolved);
    return {};
}
