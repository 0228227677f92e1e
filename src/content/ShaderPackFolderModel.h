#pragma once

#include "content/ResourceFolderModel.h"

// The model of an instance's shader packs folder.
class ShaderPackFolderModel : public ResourceFolderModel {
    Q_OBJECT
public:
    ShaderPackFolderModel(const QDir& folder, BaseInstance* instance, bool useIndex, bool createFolder,
                          QObject* parent = nullptr)
        : ResourceFolderModel(folder, instance, useIndex, createFolder, parent)
    {}

    QString id() const override { return QStringLiteral("shaderpacks"); }
};
