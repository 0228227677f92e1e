#include "ui/pages/modplatform/atlauncher/AtlFilterModel.h"

#include "core/StringUtils.h"
#include "meta/Version.h"
#include "modpacks/atlauncher/PackIndex.h"
#include "ui/pages/modplatform/atlauncher/AtlListModel.h"

#include <QDebug>

namespace Atl {

namespace {

// The pack of a source row through the record role. Over the list model the
// callers read its rows in place, so filtering and sorting copy nothing.
ATLauncher::IndexedPack packOf(const QAbstractItemModel* source, const QModelIndex& index)
{
    return source->data(index, Qt::UserRole).value<ATLauncher::IndexedPack>();
}

}  // namespace

FilterModel::FilterModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    sortings.insert(tr("Sort by Popularity"), ByPopularity);
    sortings.insert(tr("Sort by Name"), ByName);
    sortings.insert(tr("Sort by Game Version"), ByGameVersion);
}

void FilterModel::setSorting(int sorting)
{
    currentSortingValue = sorting;
    invalidate();
}

void FilterModel::setSearchTerm(QString term)
{
    searchTerm = term.trimmed();
    // The order does not depend on the term: only the filter runs again, so a
    // keystroke does not sort every row anew.
    invalidateFilter();
}

bool FilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (searchTerm.isEmpty())
        return true;
    const auto* list = qobject_cast<const ListModel*>(sourceModel());
    ATLauncher::IndexedPack copy;
    if (!list)
        copy = packOf(sourceModel(), sourceModel()->index(sourceRow, 0, sourceParent));
    const auto& pack = list ? list->packAt(sourceRow) : copy;
    if (searchTerm.startsWith(QLatin1Char('#')))
        return QString::number(pack.id) == QStringView(searchTerm).mid(1);
    return pack.name.contains(searchTerm, Qt::CaseInsensitive);
}

bool FilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const auto* source = sourceModel();
    const auto* list = qobject_cast<const ListModel*>(source);
    ATLauncher::IndexedPack leftCopy;
    ATLauncher::IndexedPack rightCopy;
    if (!list) {
        leftCopy = packOf(source, left);
        rightCopy = packOf(source, right);
    }
    const auto& l = list ? list->packAt(left.row()) : leftCopy;
    const auto& r = list ? list->packAt(right.row()) : rightCopy;
    switch (currentSortingValue) {
        case ByPopularity: return l.position > r.position;
        case ByGameVersion: {
            const QString lv = l.versions.isEmpty() ? QString() : l.versions.first().minecraft;
            const QString rv = r.versions.isEmpty() ? QString() : r.versions.first().minecraft;
            return Version(lv) < Version(rv);
        }
        // A strict order: equal names are not "less", so the sort keeps its contract.
        case ByName: return naturalCompare(l.name, r.name, Qt::CaseSensitive) > 0;
        default:
            qWarning() << "Invalid sorting set!";
            return false;
    }
}

}  // namespace Atl
