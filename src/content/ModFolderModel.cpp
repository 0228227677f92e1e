#include "content/ModFolderModel.h"

#include "content/Mod.h"

ModFolderModel::ModFolderModel(const QDir& folder, BaseInstance* instance, bool useIndex, bool createFolder,
                               QObject* parent)
    : ResourceFolderModel(folder, instance, useIndex, createFolder, parent)
{}

QList<Mod*> ModFolderModel::allMods() const
{
    QList<Mod*> mods;
    mods.reserve(m_items.size());
    for (const auto& item : m_items)
        mods.append(static_cast<Mod*>(item.get()));
    return mods;
}

Resource* ModFolderModel::createResource(const QFileInfo& file)
{
    return new Mod(file);
}
