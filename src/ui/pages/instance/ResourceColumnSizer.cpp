/*
 * Joins a generic column sizer to a resource model: two predicates tell it which columns may grow
 * and when loading is over, the model's signals make it check again, and a user's change to the
 * layout is saved through ResourceFolderColumns.
 */
#include "ui/pages/instance/ResourceColumnSizer.h"

#include "content/ResourceFolderModel.h"
#include "ui/pages/instance/ResourceFolderColumns.h"
#include "ui/widgets/RowsInViewColumnSizer.h"

#include <QHeaderView>
#include <QTreeView>

ResourceColumnSizer::ResourceColumnSizer(ResourceFolderModel* model, QTreeView* tree, SettingsObject* global,
                                         QObject* parent)
    : QObject(parent)
{
    // The last column is left out even when it is Interactive: with five columns, index 4 does not
    // grow. The size check covers columns the model gives no mode for.
    const auto userSizable = [model, tree](int column) {
        const QList<ResourceFolderModel::ColumnResize> modes = model->columnResizeModes();
        return column < modes.size() && modes.at(column) == ResourceFolderModel::ColumnResize::Interactive
            && column != tree->header()->count() - 1;
    };
    const auto settled = [model] { return !model->isUpdating() && !model->hasOutstandingParseTasks(); };
    auto* sizer = new RowsInViewColumnSizer(tree, { .grows = userSizable, .settled = settled }, this);
    // The end of a scan or of a parse may be the end of the load.
    connect(model, &ResourceFolderModel::updateFinished, sizer, &RowsInViewColumnSizer::settledMaybe);
    connect(model, &ResourceFolderModel::parseFinished, sizer, &RowsInViewColumnSizer::settledMaybe);
    connect(sizer, &RowsInViewColumnSizer::userChangedLayout, this,
            [model, tree, global] { ResourceFolderColumns::saveColumns(model, tree, global); });
}
