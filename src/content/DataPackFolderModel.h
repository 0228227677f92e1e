#pragma once

#include "content/DataPack.h"
#include "content/LocalDataPackParseTask.h"
#include "content/ResourceFolderModel.h"

// The model of an instance's data packs folder.
class DataPackFolderModel : public ResourceFolderModel {
    Q_OBJECT
public:
    DataPackFolderModel(const QDir& folder, BaseInstance* instance, bool useIndex, bool createFolder, QObject* parent = nullptr)
        : ResourceFolderModel(folder, instance, useIndex, createFolder, parent)
    {}

    QString id() const override { return QStringLiteral("datapacks"); }
    bool supportsImages() const override { return true; }

protected:
    Factory resourceFactory() const override
    {
        return [](const QFileInfo& file) { return new DataPack(file); };
    }
    Task* createParseTask(Resource& item) override
    {
        return new LocalDataPackParseTask(nextParseTicket(), static_cast<DataPack&>(item));
    }
};
