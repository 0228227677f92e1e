/*
 * Shows resource packs in a flat table of eight columns, one more than the base model: the pack
 * format is inserted at index 3. Cells and headers come from the PackFolderColumns helpers, which
 * get the column map, tooltips and titles defined here. The factory makes a ResourcePack for a
 * file, and the parse task later fills in that same object. The column lists are matched by
 * position, so a new column has to be added to each of them at the same index.
 */
#include "content/ResourcePackFolderModel.h"

#include "content/LocalDataPackParseTask.h"
#include "content/PackFolderColumns.h"
#include "content/ResourcePack.h"

namespace {

// Own column -> base column; the format column has none.
const QList<int> kResourcePackFolderModelBaseColumns = {0, 1, 2, -1, 3, 4, 5, 6};

// One tooltip per column, in column order. QT_TRANSLATE_NOOP merely marks the text for extraction;
// the lookup happens at run time, as the tr() call in data() does.
const QList<const char*> kResourcePackFolderModelTips = {
    QT_TRANSLATE_NOOP("ResourcePackFolderModel", "Is the resource pack enabled?"),
    QT_TRANSLATE_NOOP("ResourcePackFolderModel", "The name of the resource pack."),
    QT_TRANSLATE_NOOP("ResourcePackFolderModel", "The version of the resource pack."),
    QT_TRANSLATE_NOOP("ResourcePackFolderModel",
                      "The resource pack format ID, as well as the Minecraft versions it was designed for."),
    QT_TRANSLATE_NOOP("ResourcePackFolderModel", "The date and time this resource pack was last changed (or added)."),
    QT_TRANSLATE_NOOP("ResourcePackFolderModel", "The source provider of the resource pack."),
    QT_TRANSLATE_NOOP("ResourcePackFolderModel", "The size of the resource pack."),
    QT_TRANSLATE_NOOP("ResourcePackFolderModel", "The file name of the resource pack."),
};

}  // namespace

ResourcePackFolderModel::ResourcePackFolderModel(const QDir& folder, BaseInstance* instance, bool useIndex,
                                                 bool createFolder, QObject* parent)
    : ResourceFolderModel(folder, instance, useIndex, createFolder, parent)
{
    using K = ResourceSortKey;
    // These lists run parallel: index 3 is the pack format in each, and a shorter list would shift
    // or lose a column's settings.
    m_column_sort_keys = {K::ENABLED, K::NAME, K::VERSION, K::PACK_FORMAT, K::DATE, K::PROVIDER, K::SIZE, K::FILE_NAME};
    m_column_names = {"Enable", "Name", "Version", "Pack Format", "Last Modified", "Provider", "Size", "File Name"};
    m_column_titles = {QString(),           tr("Name"),     tr("Version"), tr("Pack Format"),
                       tr("Last Modified"), tr("Provider"), tr("Size"),    tr("File Name")};
    m_column_resize_modes = {ColumnResize::Fixed,       ColumnResize::Stretch,          ColumnResize::Interactive,
                             ColumnResize::Interactive, ColumnResize::ToContents, ColumnResize::Interactive,
                             ColumnResize::Interactive, ColumnResize::Interactive};
    // Enable and Name cannot be hidden.
    m_columns_hideable = {false, false, true, true, true, true, true, true};
}

int ResourcePackFolderModel::columnCount(const QModelIndex& parent) const
{
    // A valid parent is a row, and rows have no children, so it reports no columns.
    return parent.isValid() ? 0 : 8;
}

QVariant ResourcePackFolderModel::data(const QModelIndex& index, int role) const
{
    // Column 4, the date, is base column 3. Column 3 maps to -1, so its tooltip, entry 3 of the
    // list, is passed along.
    return PackFolderColumns::packCell(*this, index, role, kResourcePackFolderModelBaseColumns, tr(kResourcePackFolderModelTips.at(3)));
}

QVariant ResourcePackFolderModel::headerData(int section, Qt::Orientation, int role) const
{
    return PackFolderColumns::header("ResourcePackFolderModel", m_column_titles, kResourcePackFolderModelTips, section, role);
}

QList<DecorationIcon> ResourcePackFolderModel::statusIcons(int row) const
{
    return PackFolderColumns::withDataPackImage(*this, row, QStringLiteral("resourcepacks"));
}

ResourceFolderModel::Factory ResourcePackFolderModel::resourceFactory() const
{
    return [](const QFileInfo& file) { return new ResourcePack(file); };
}

Task* ResourcePackFolderModel::createParseTask(Resource& item)
{
    // The reference cast throws std::bad_cast if the item is not a ResourcePack, so this relies on
    // resourceFactory().
    return new LocalDataPackParseTask(nextParseTicket(), dynamic_cast<ResourcePack&>(item));
}
