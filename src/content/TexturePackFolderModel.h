/*
 * Declares a folder model that leaves columnCount() and data() to the base class and replaces the
 * header, the status icons and the hooks that create packs and their parse tasks.
 */
#pragma once

#include "content/ResourceFolderModel.h"
#include "content/TexturePack.h"

// The model of an instance's texture packs folder (packs of the game's versions before 1.6).
class TexturePackFolderModel : public ResourceFolderModel {
    Q_OBJECT
public:
    // Written out instead of inherited because its body sets the translated titles.
    TexturePackFolderModel(const QDir& folder, BaseInstance* instance, bool useIndex, bool createFolder,
                           QObject* parent = nullptr);

    QString id() const override { return QStringLiteral("texturepacks"); }
    bool supportsImages() const override { return true; }

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QList<DecorationIcon> statusIcons(int row) const override;

protected:
    Factory resourceFactory() const override;
    Task* createParseTask(Resource& item) override;
};
