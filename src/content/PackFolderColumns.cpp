/*
 * Answers header, cell and decoration queries for pack models by translating their columns to the
 * base model's and filling in what the base lacks. Cells and decorations come from the base class
 * implementation, with the format text or picture added here.
 */
#include "content/PackFolderColumns.h"

#include "content/DataPack.h"
#include "content/ResourceFolderModel.h"

#include <QCoreApplication>
#include <QIcon>

namespace PackFolderColumns {

QVariant header(const char* context, const QStringList& titles, const QList<const char*>& tips, int section, int role)
{
    if (section < 0 || section >= titles.size())
        return {};
    if (role == Qt::DisplayRole)
        return titles.at(section);
    // Only titles bounds the section, so tips needs at least as many entries.
    if (role == Qt::ToolTipRole)
        return QCoreApplication::translate(context, tips.at(section));
    return {};
}

QVariant packCell(const ResourceFolderModel& model, const QModelIndex& index, int role, const QList<int>& baseColumns,
                  const QString& formatTip)
{
    if (!model.validateIndex(index))
        return {};
    // Answered before the column mapping, so the format column gets the row's background too.
    if (role == Qt::BackgroundRole)
        return model.rowBackground(index.row());
    // With {0, -1, 1}, column 1 shows the format and column 2 reads base column 1; a column past
    // the list also gives -1.
    const int base = baseColumns.value(index.column(), -1);
    if (base < 0) {
        if (role == Qt::DisplayRole)
            return static_cast<const DataPack*>(model.at(index.row()))->packFormatText();
        if (role == Qt::ToolTipRole)
            return formatTip;
        return {};
    }
    // The qualified call bypasses virtual dispatch, so an override that delegates here is not
    // entered again.
    return model.ResourceFolderModel::data(index.siblingAtColumn(base), role);
}

QList<DecorationIcon> withPackImage(QList<DecorationIcon> icons,
                                                       const QPixmap& image, const QString& fallbackIcon)
{
    icons.prepend({image.isNull() ? QIcon::fromTheme(fallbackIcon) : QIcon(image), QSize(32, 32)});
    return icons;
}

QList<DecorationIcon> withDataPackImage(const ResourceFolderModel& model, int row,
                                                           const QString& fallbackIcon)
{
    QList<DecorationIcon> icons = model.ResourceFolderModel::statusIcons(row);
    auto* pack = static_cast<DataPack*>(model.at(row));
    if (!model.showImages() || !pack)
        return icons;
    return withPackImage(icons, pack->image({32, 32}, Qt::KeepAspectRatio), fallbackIcon);
}

}  // namespace PackFolderColumns
