#include "platforms/RecordIndex.h"

#include "platforms/Packwiz.h"
#include "platforms/RecordCache.h"

namespace Packwiz::V1 {

namespace {

// Ids compare as QVariant does: numbers by value whatever their type, text as
// text, and a number never equals a text.
QString projectKey(const QVariant& id)
{
    switch (id.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QLatin1String("n:") + id.toString();
    default:
        return id.isNull() ? QString() : QLatin1String("s:") + id.toString();
    }
}

}  // namespace

RecordIndex::RecordIndex(const QDir& indexDir)
{
    const QStringList names = indexFolderFiles(indexDir);
    // What killed saves left would otherwise stay for good: nothing else
    // lists the folder in an install or an update.
    removeStaleTemporaryFiles(indexDir, names);
    for (const QString& name : names)
        m_filesByFoldedName[name.toLower()].append(name);
    for (const Mod& mod : RecordCache::get()->records(indexDir)) {
        const QString key = projectKey(mod.projectId);
        if (!key.isEmpty() && !m_byProject.contains(key))
            m_byProject.insert(key, mod);
    }
}

Mod RecordIndex::find(const QVariant& projectId) const
{
    return m_byProject.value(projectKey(projectId));
}

void RecordIndex::put(const Mod& record, const QString& replaced)
{
    const QString written = indexFileName(record.slug);
    QStringList& names = m_filesByFoldedName[written.toLower()];
    if (!replaced.isEmpty() && replaced != written)
        names.removeAll(replaced);
    if (!names.contains(written))
        names.append(written);

    const QString key = projectKey(record.projectId);
    if (key.isEmpty())
        return;
    // The first file of the project stays the one found, as in the folder.
    auto it = m_byProject.find(key);
    if (it == m_byProject.end())
        m_byProject.insert(key, record);
    else if (it->slug == record.slug)
        *it = record;
}

QString RecordIndex::resolveFileName(const QString& fileName) const
{
    const QStringList names = m_filesByFoldedName.value(fileName.toLower());
    if (names.isEmpty() || names.contains(fileName))
        return fileName;
    return names.first();
}

bool RecordIndex::contains(const QString& fileName) const
{
    return m_filesByFoldedName.value(fileName.toLower()).contains(fileName);
}

}  // namespace Packwiz::V1
