#pragma once

#include "content/DecorationIcon.h"

#include <QList>
#include <QModelIndex>
#include <QPixmap>
#include <QVariant>

class ResourceFolderModel;

// What the pack folder models share: their headers, the pack format cell and
// the pack picture in front of the status decorations.
namespace PackFolderColumns {

// Title (DisplayRole) or translated tooltip (ToolTipRole) of a section; an
// invalid value for any other section or role.
QVariant header(const char* context, const QStringList& titles, const QList<const char*>& tips, int section, int role);

// A cell of a model that adds a "Pack Format" column to the base columns:
// baseColumns maps each own column to the base column (-1: the format column).
// Every row of the model is a DataPack.
QVariant packCell(const ResourceFolderModel& model, const QModelIndex& index, int role, const QList<int>& baseColumns,
                  const QString& formatTip);

// The base decorations with the pack's picture (or the fallback theme icon) first.
QList<DecorationIcon> withPackImage(QList<DecorationIcon> icons,
                                                       const QPixmap& image, const QString& fallbackIcon);

// The same for a model whose rows are DataPacks (when the model shows images).
QList<DecorationIcon> withDataPackImage(const ResourceFolderModel& model, int row,
                                                           const QString& fallbackIcon);

}  // namespace PackFolderColumns
