/*
 * Runs a shader pack folder whose metadata files lie next to the packs. Before a scan, the
 * pre-update task empties an old ".index" folder into the pack folder, so the metadata is in place
 * when the scan reads it. The watching overrides pass one path, because the pack folder and the
 * index folder are the same.
 */
#include "content/ShaderPackFolderModel.h"

#include "content/LocalShaderPackParseTask.h"
#include "core/FileSystem.h"

#include <QDebug>

namespace {

// Moves the metadata files of an old ".index" folder into the shader pack
// folder, then removes ".index". Runs on the scan's thread.
class ShaderPackIndexMigrateTask : public Task {
    Q_OBJECT
public:
    explicit ShaderPackIndexMigrateTask(const QDir& folder)
        : Task(true), m_target(folder), m_old_index(QStringLiteral("%1/.index").arg(folder.absolutePath()))
    {}

protected:
    void executeTask() override
    {
        // No old folder is the normal case and counts as success.
        if (!m_old_index.exists()) {
            qDebug() << m_old_index.absolutePath() << "does not exist; nothing to migrate";
            emitSucceeded();
            return;
        }
        // A failed move does not end the loop, so the remaining files still get their turn.
        bool allMoved = true;
        const QStringList names = m_old_index.entryList({QStringLiteral("*.pw.toml")}, QDir::Files, QDir::NoSort);
        for (const QString& name : names) {
            const QString source = m_old_index.absoluteFilePath(name);
            const QString destination = m_target.absoluteFilePath(name);
            if (FS::move(source, destination))
                qDebug() << "Moved" << source << "to" << destination;
            else
                allMoved = false;
        }
        // Leaving here keeps ".index" on disk, since the files that failed to move are still
        // inside it.
        if (!allMoved) {
            emitFailed(tr("Failed to migrate shaderpack metadata from .index"));
            return;
        }
        if (!FS::deletePath(m_old_index.absolutePath())) {
            emitFailed(tr("Failed to remove old .index dir"));
            return;
        }
        emitSucceeded();
    }

private:
    QDir m_target;
    QDir m_old_index;
};

}  // namespace

bool ShaderPackFolderModel::startWatching()
{
    // The braces pick the base class's overload that takes a list of paths, not this method again.
    return startWatching({m_folder.absolutePath()});
}

bool ShaderPackFolderModel::stopWatching()
{
    return stopWatching({m_folder.absolutePath()});
}

Task* ShaderPackFolderModel::createPreUpdateTask()
{
    return new ShaderPackIndexMigrateTask(m_folder);
}

ResourceFolderModel::Factory ShaderPackFolderModel::resourceFactory() const
{
    return [](const QFileInfo& file) { return new ShaderPack(file); };
}

Task* ShaderPackFolderModel::createParseTask(Resource& item)
{
    // The static cast holds because resourceFactory() creates nothing but ShaderPack objects.
    return new LocalShaderPackParseTask(nextParseTicket(), static_cast<ShaderPack&>(item));
}

#include "ShaderPackFolderModel.moc"
