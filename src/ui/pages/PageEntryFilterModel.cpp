/*
 * Filters a PageModel by asking the page behind each row: its visibility first, then its group,
 * then the base class's text match.
 */
#include "ui/pages/PageEntryFilterModel.h"

#include "ui/pages/BasePage.h"
#include "ui/pages/PageModel.h"
#include "ui/pages/WorkspaceGroups.h"

PageEntryFilterModel::PageEntryFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {}

void PageEntryFilterModel::refilter()
{
    invalidateFilter();
}

bool PageEntryFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const auto* model = qobject_cast<const PageModel*>(sourceModel());
    if (!model || sourceRow < 0 || sourceRow >= model->pages.size())
        return false;
    const BasePage* page = model->pages.at(sourceRow);
    if (!page->shouldDisplay())
        return false;
    // With groupFilter 1, "mods" (group 1) goes on to the text match and "worlds" (group 2) is
    // dropped.
    if (groupFilter >= 0 && workspaceGroupOf(page->id()) != groupFilter)
        return false;
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}
