/*
 * Shows old-style texture packs in the base model's columns, adding its own header texts and each
 * pack's picture. The factory creates TexturePack objects, which is what lets the other methods
 * cast items back without a check.
 */
#include "content/TexturePackFolderModel.h"

#include "content/LocalTexturePackParseTask.h"
#include "content/PackFolderColumns.h"

namespace {

// In the order of the titles set in the constructor: entry 3 describes "Last Modified", the fourth
// column.
const QList<const char*> kTexturePackFolderModelTips = {
    QT_TRANSLATE_NOOP("TexturePackFolderModel", "Is the texture pack enabled?"),
    QT_TRANSLATE_NOOP("TexturePackFolderModel", "The name of the texture pack."),
    QT_TRANSLATE_NOOP("TexturePackFolderModel", "The version of the texture pack."),
    QT_TRANSLATE_NOOP("TexturePackFolderModel", "The date and time this texture pack was last changed (or added)."),
    QT_TRANSLATE_NOOP("TexturePackFolderModel", "The source provider of the texture pack."),
    QT_TRANSLATE_NOOP("TexturePackFolderModel", "The size of the texture pack."),
    QT_TRANSLATE_NOOP("TexturePackFolderModel", "The file name of the texture pack."),
};

}  // namespace

TexturePackFolderModel::TexturePackFolderModel(const QDir& folder, BaseInstance* instance, bool useIndex,
                                               bool createFolder, QObject* parent)
    : ResourceFolderModel(folder, instance, useIndex, createFolder, parent)
{
    // The base columns, with titles translated in this class.
    m_column_titles = {QString(),      tr("Name"), tr("Version"),  tr("Last Modified"),
                       tr("Provider"), tr("Size"), tr("File Name")};
}

QVariant TexturePackFolderModel::headerData(int section, Qt::Orientation, int role) const
{
    // The orientation is ignored; the section number picks both the title and the tooltip.
    return PackFolderColumns::header("TexturePackFolderModel", m_column_titles, kTexturePackFolderModelTips, section, role);
}

QList<DecorationIcon> TexturePackFolderModel::statusIcons(int row) const
{
    // The base icons come first and are returned unchanged when pictures are turned off or the row
    // has no item.
    QList<DecorationIcon> icons = ResourceFolderModel::statusIcons(row);
    auto* pack = static_cast<TexturePack*>(at(row));
    if (!m_show_images || !pack)
        return icons;
    // Old texture packs share the resource packs' icon.
    return PackFolderColumns::withPackImage(icons, pack->image({32, 32}, Qt::KeepAspectRatio),
                                            QStringLiteral("resourcepacks"));
}

ResourceFolderModel::Factory TexturePackFolderModel::resourceFactory() const
{
    // The caller gets a bare new object and takes over its ownership.
    return [](const QFileInfo& file) { return new TexturePack(file); };
}

Task* TexturePackFolderModel::createParseTask(Resource& item)
{
    // The task works on the item itself, by reference, so the item has to outlive it.
    return new LocalTexturePackParseTask(nextParseTicket(), static_cast<TexturePack&>(item));
}
