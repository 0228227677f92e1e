#pragma once

#include "content/ResourceFolderModel.h"

// The model of an instance's resource packs folder.
class ResourcePackFolderModel : public ResourceFolderModel {
    Q_OBJECT
public:
    ResourcePackFolderModel(const QDir& folder, BaseInstance* instance, bool useIndex, bool createFolder,
                            QObject* parent = nullptr)
        : ResourceFolderModel(folder, instance, useIndex, createFolder, parent)
    {}

    QString id() const override { return QStringLiteral("resourcepacks"); }
};
