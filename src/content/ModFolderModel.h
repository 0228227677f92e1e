#pragma once

#include "content/ResourceFolderModel.h"

class Mod;

// The model of one mods folder; its items are mods.
class ModFolderModel : public ResourceFolderModel {
    Q_OBJECT
public:
    ModFolderModel(const QDir& folder, BaseInstance* instance, bool useIndex, bool createFolder,
                   QObject* parent = nullptr);

    QString id() const override { return QStringLiteral("mods"); }

    QList<Mod*> allMods() const;

protected:
    Resource* createResource(const QFileInfo& file) override;
};
