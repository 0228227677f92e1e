/*
 * Presents a folder of data packs as a table of seven columns. The constructor fills the column
 * descriptions that the base model keeps, while cells, headers and status icons are delegated to
 * PackFolderColumns with this model's own tables. The base model obtains its items from
 * resourceFactory() and their parsers from createParseTask(), which relies on those items being
 * DataPacks.
 */
#include "content/DataPackFolderModel.h"

#include "content/DataPack.h"
#include "content/LocalDataPackParseTask.h"
#include "content/PackFolderColumns.h"

namespace {

// Own column -> base column; the format column has none.
const QList<int> kBaseColumns = {0, 1, 2, -1, 3, 5, 6};

// One tip per column, in column order. The macro only marks the text for translation; the lookup
// happens on use, under the same context name that headerData() passes.
const QList<const char*> kTips = {
    QT_TRANSLATE_NOOP("DataPackFolderModel", "Is the data pack enabled? (Only valid for ZIPs)"),
    QT_TRANSLATE_NOOP("DataPackFolderModel", "The name of the data pack."),
    QT_TRANSLATE_NOOP("DataPackFolderModel", "The version of the data pack."),
    QT_TRANSLATE_NOOP("DataPackFolderModel",
                      "The data pack format ID, as well as the Minecraft versions it was designed for."),
    QT_TRANSLATE_NOOP("DataPackFolderModel", "The date and time this data pack was last changed (or added)."),
    QT_TRANSLATE_NOOP("DataPackFolderModel", "The size of the data pack."),
    QT_TRANSLATE_NOOP("DataPackFolderModel", "The file name of the data pack."),
};

}  // namespace

DataPackFolderModel::DataPackFolderModel(const QString& folder, BaseInstance* instance, bool useIndex,
                                         bool createFolder, QObject* parent)
    : DataPackFolderModel(QDir(folder), instance, useIndex, createFolder, parent)
{}

DataPackFolderModel::DataPackFolderModel(const QDir& folder, BaseInstance* instance, bool useIndex, bool createFolder,
                                         QObject* parent)
    : ResourceFolderModel(folder, instance, useIndex, createFolder, parent)
{
    using K = ResourceSortKey;
    // These lists run in parallel, indexed by column. Adding or moving a column means changing
    // each of them together with kBaseColumns, kTips and columnCount().
    m_column_sort_keys = {K::ENABLED, K::NAME, K::VERSION, K::PACK_FORMAT, K::DATE, K::SIZE, K::FILE_NAME};
    // Untranslated names, unlike the titles below, which follow the language.
    m_column_names = {"Enable", "Name", "Version", "Pack Format", "Last Modified", "Size", "File Name"};
    m_column_titles = {QString(),       tr("Name"), tr("Version"),  tr("Pack Format"),
                       tr("Last Modified"), tr("Size"), tr("File Name")};
    m_column_resize_modes = {ColumnResize::Fixed,           ColumnResize::Stretch,     ColumnResize::Interactive,
                             ColumnResize::Interactive,     ColumnResize::ToContents, ColumnResize::Interactive,
                             ColumnResize::Interactive};
    m_columns_hideable = {false, false, true, true, true, true, true};
}

int DataPackFolderModel::columnCount(const QModelIndex& parent) const
{
    // A flat table: rows have no children, so a valid parent has no columns.
    return parent.isValid() ? 0 : 7;
}

QVariant DataPackFolderModel::data(const QModelIndex& index, int role) const
{
    // kBaseColumns redirects shared cells: column 4, "Last Modified", takes base column 3. Column
    // 3 maps to -1 because the base has no pack format; its tip is passed along instead.
    return PackFolderColumns::packCell(*this, index, role, kBaseColumns, tr(kTips.at(3)));
}

QVariant DataPackFolderModel::headerData(int section, Qt::Orientation, int role) const
{
    return PackFolderColumns::header("DataPackFolderModel", m_column_titles, kTips, section, role);
}

QList<DecorationIcon> DataPackFolderModel::statusIcons(int row) const
{
    return PackFolderColumns::withDataPackImage(*this, row, QStringLiteral("datapacks"));
}

ResourceFolderModel::Factory DataPackFolderModel::resourceFactory() const
{
    return [](const QFileInfo& file) { return new DataPack(file); };
}

Task* DataPackFolderModel::createParseTask(Resource& item)
{
    // The cast is unchecked and holds because resourceFactory() creates DataPack objects. The task
    // works on the item by reference, and its ticket identifies this parse to the model.
    return new LocalDataPackParseTask(nextParseTicket(), static_cast<DataPack&>(item));
}
