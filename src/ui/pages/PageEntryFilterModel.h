#pragma once

#include <QSortFilterProxyModel>

// Lists the pages that want to be shown, match the category search and,
// while the workspace shell is on, belong to its active group.
class PageEntryFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit PageEntryFilterModel(QObject* parent = nullptr);

    // Runs the row test again (after groupFilter or a page's visibility changed).
    void refilter();

    // The workspace group listed; -1 lists every group.
    int groupFilter = -1;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};
