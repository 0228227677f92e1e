#pragma once

#include "content/ResourceFolderModel.h"

// The model of an instance's texture packs folder.
class TexturePackFolderModel : public ResourceFolderModel {
    Q_OBJECT
public:
    TexturePackFolderModel(const QDir& folder, BaseInstance* instance, bool useIndex, bool createFolder,
                           QObject* parent = nullptr)
        : ResourceFolderModel(folder, instance, useIndex, createFolder, parent)
    {}

    QString id() const override { return QStringLiteral("texturepacks"); }
};
