#pragma once

#include "content/ResourceFolderModel.h"

// The model of an instance's data packs folder.
class DataPackFolderModel : public ResourceFolderModel {
    Q_OBJECT
public:
    DataPackFolderModel(const QDir& folder, BaseInstance* instance, bool useIndex, bool createFolder,
                        QObject* parent = nullptr)
        : ResourceFolderModel(folder, instance, useIndex, createFolder, parent)
    {}

    QString id() const override { return QStringLiteral("datapacks"); }
};
