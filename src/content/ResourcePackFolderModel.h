#pragma once

#include "content/ResourceFolderModel.h"
#include "content/ResourcePack.h"

// The model of an instance's resource packs folder: its items are read like data packs
// but numbered by the resource pack formats.
class ResourcePackFolderModel : public ResourceFolderModel {
    Q_OBJECT
public:
    ResourcePackFolderModel(const QDir& folder, BaseInstance* instance, bool useIndex, bool createFolder,
                            QObject* parent = nullptr);

    QString id() const override { return QStringLiteral("resourcepacks"); }
    bool supportsImages() const override { return true; }

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QList<DecorationIcon> statusIcons(int row) const override;

protected:
    Factory resourceFactory() const override;
    Task* createParseTask(Resource& item) override;
};
