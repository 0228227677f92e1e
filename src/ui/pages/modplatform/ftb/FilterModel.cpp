#include "ui/pages/modplatform/ftb/FilterModel.h"

#include "core/StringUtils.h"
#include "modpacks/ftb/FTBPackManifest.h"

#include <QDebug>

namespace Ftb {

FilterModel::FilterModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    m_sortings.insert(tr("Sort by Plays"), ByPlays);
    m_sortings.insert(tr("Sort by Installs"), ByInstalls);
    m_sortings.insert(tr("Sort by Name"), ByName);
}

QString FilterModel::currentSortingText() const
{
    for (auto it = m_sortings.cbegin(); it != m_sortings.cend(); ++it)
        if (it.value() == m_currentSorting)
            return it.key();
    return {};
}

void FilterModel::setSorting(Sorting sorting)
{
    m_currentSorting = sorting;
    invalidate();
}

void FilterModel::setSearchTerm(QString term)
{
    m_searchTerm = term.trimmed();
    invalidate();
}

bool FilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_searchTerm.isEmpty())
        return true;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const FTB::Modpack pack = sourceModel()->data(index, Qt::UserRole).value<FTB::Modpack>();
    return pack.name.contains(m_searchTerm, Qt::CaseInsensitive);
}

bool FilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const FTB::Modpack leftPack = sourceModel()->data(left, Qt::UserRole).value<FTB::Modpack>();
    const FTB::Modpack rightPack = sourceModel()->data(right, Qt::UserRole).value<FTB::Modpack>();
    // Strict, as a sort needs; the view sorts descending, so the most played
    // come first and names read in ascending natural order.
    switch (m_currentSorting) {
        case ByPlays:
            return leftPack.plays < rightPack.plays;
        case ByInstalls:
            return leftPack.installs < rightPack.installs;
        case ByName:
            return naturalCompare(leftPack.name, rightPack.name, Qt::CaseSensitive) > 0;
    }
    qWarning() << "Invalid sorting set!";
    return false;
}

}  // namespace Ftb
