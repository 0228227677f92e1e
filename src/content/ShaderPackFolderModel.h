#pragma once

#include "content/ShaderPack.h"
#include "content/LocalShaderPackParseTask.h"
#include "content/ResourceFolderModel.h"

// The model of an instance's shader packs folder.
class ShaderPackFolderModel : public ResourceFolderModel {
    Q_OBJECT
public:
    ShaderPackFolderModel(const QDir& folder, BaseInstance* instance, bool useIndex, bool createFolder, QObject* parent = nullptr)
        : ResourceFolderModel(folder, instance, useIndex, createFolder, parent)
    {}

    QString id() const override { return QStringLiteral("shaderpacks"); }
    // Shader packs keep their metadata files beside them.
    QDir indexDir() const override { return m_folder; }

protected:
    Factory resourceFactory() const override
    {
        return [](const QFileInfo& file) { return new ShaderPack(file); };
    }
    Task* createParseTask(Resource& item) override
    {
        return new LocalShaderPackParseTask(nextParseTicket(), static_cast<ShaderPack&>(item));
    }
};
