#pragma once

#include "content/ResourceFolderModel.h"

#include <QCoreApplication>
#include <QHeaderView>

class QMenu;
class SettingsObject;
class QTreeView;

// The columns of a content page's tree view over a content folder model:
// visibility (global, or the instance's with its override), widths (the
// instance's), the image flag and the header's menu.
class ResourceFolderColumns {
    Q_DECLARE_TR_FUNCTIONS(ResourceFolderModel)
public:
    // Gives the tree's header the model's per-column resize modes.
    static void applyResizeModes(const ResourceFolderModel* model, QTreeView* tree);
    static QHeaderView::ResizeMode resizeMode(ResourceFolderModel::ColumnResize resize);

    // `global` (may be null) keeps the columns of instances without an override.
    static void loadColumns(ResourceFolderModel* model, QTreeView* tree, SettingsObject* global);
    static void saveColumns(ResourceFolderModel* model, QTreeView* tree, SettingsObject* global);
    // The header's menu (parent the tree): the override, the image flag and
    // each hideable column.
    static QMenu* createHeaderContextMenu(ResourceFolderModel* model, QTreeView* tree, SettingsObject* global);
};
