#include "ui/pages/modplatform/import_ftb/FilterModel.h"

#include "core/StringUtils.h"
#include "meta/Version.h"
#include "modpacks/ftb_app/FTBAppModpack.h"

#include <QDebug>

namespace FTBImportAPP {

FilterModel::FilterModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    m_sortings.insert(tr("Sort by Name"), ByName);
    m_sortings.insert(tr("Sort by Game Version"), ByGameVersion);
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
    const Modpack pack = sourceModel()->data(index, Qt::UserRole).value<Modpack>();
    return pack.name.contains(m_searchTerm, Qt::CaseInsensitive);
}

bool FilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const Modpack leftPack = sourceModel()->data(left, Qt::UserRole).value<Modpack>();
    const Modpack rightPack = sourceModel()->data(right, Qt::UserRole).value<Modpack>();
    // Strict, as a sort needs; the view sorts descending, so names read in
    // ascending natural order and game versions newest first.
    switch (m_currentSorting) {
        case ByGameVersion:
            return Version(leftPack.mcVersion) < Version(rightPack.mcVersion);
        case ByName:
            return naturalCompare(leftPack.name, rightPack.name, Qt::CaseSensitive) > 0;
    }
    qWarning() << "Invalid sorting set!";
    return false;
}

}  // namespace FTBImportAPP
