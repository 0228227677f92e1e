#pragma once

#include "content/ResourcePack.h"
#include "content/LocalDataPackParseTask.h"
#include "content/ResourceFolderModel.h"

// The model of an instance's resource packs folder; its items are read like data packs.
class ResourcePackFolderModel : public ResourceFolderModel {
    Q_OBJECT
public:
    ResourcePackFolderModel(const QDir& folder, BaseInstance* instance, bool useIndex, bool createFolder, QObject* parent = nullptr)
        : ResourceFolderModel(folder, instance, useIndex, createFolder, parent)
    {}

    QString id() const override { return QStringLiteral("resourcepacks"); }
    bool supportsImages() const override { return true; }

protected:
    Factory resourceFactory() const override
    {
        return [](const QFileInfo& file) { return new ResourcePack(file); };
    }
    Task* createParseTask(Resource& item) override
    {
        return new LocalDataPackParseTask(nextParseTicket(), static_cast<ResourcePack&>(item));
    }
};
