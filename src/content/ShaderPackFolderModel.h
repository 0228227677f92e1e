#pragma once

#include "content/ResourceFolderModel.h"
#include "content/ShaderPack.h"

// The model of an instance's shader packs folder. The packs' metadata files lie
// beside them; files left in an old ".index" folder move there before each scan.
class ShaderPackFolderModel : public ResourceFolderModel {
    Q_OBJECT
public:
    using ResourceFolderModel::ResourceFolderModel;

    QString id() const override { return QStringLiteral("shaderpacks"); }
    QDir indexDir() const override { return m_folder; }

    using ResourceFolderModel::startWatching;
    using ResourceFolderModel::stopWatching;
    // The folder alone: it is its own index folder.
    bool startWatching() override;
    bool stopWatching() override;

    Task* createPreUpdateTask() override;

protected:
    Factory resourceFactory() const override;
    Task* createParseTask(Resource& item) override;
    // The metadata files beside the packs are no packs.
    QStringList scanIgnoredNameFilters() const override { return {QStringLiteral("*.pw.toml")}; }
};
