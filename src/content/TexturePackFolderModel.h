#pragma once

#include "content/TexturePack.h"
#include "content/LocalTexturePackParseTask.h"
#include "content/ResourceFolderModel.h"

// The model of an instance's texture packs folder (packs of the game's versions before 1.6).
class TexturePackFolderModel : public ResourceFolderModel {
    Q_OBJECT
public:
    TexturePackFolderModel(const QDir& folder, BaseInstance* instance, bool useIndex, bool createFolder, QObject* parent = nullptr)
        : ResourceFolderModel(folder, instance, useIndex, createFolder, parent)
    {}

    QString id() const override { return QStringLiteral("texturepacks"); }
    bool supportsImages() const override { return true; }

protected:
    Factory resourceFactory() const override
    {
        return [](const QFileInfo& file) { return new TexturePack(file); };
    }
    Task* createParseTask(Resource& item) override
    {
        return new LocalTexturePackParseTask(nextParseTicket(), static_cast<TexturePack&>(item));
    }
};
