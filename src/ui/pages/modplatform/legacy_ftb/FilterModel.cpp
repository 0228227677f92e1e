/*
 * Decides which legacy packs pass the search and how two of them compare; game version is the
 * initial sorting.
 */
#include "ui/pages/modplatform/legacy_ftb/FilterModel.h"

#include "meta/Version.h"

namespace LegacyFTB {

FilterModel::FilterModel(QObject* parent) : FtbFilterModel(ByGameVersion, parent)
{
    addSorting(tr("Sort by Name"), ByName);
    addSorting(tr("Sort by Game Version"), ByGameVersion);
}

// A leading # asks for one exact code: "#abc" passes just packs whose code is "abc", with case
// counting. Other terms go to the base class.
bool FilterModel::matches(const Modpack& pack, const QString& term) const
{
    if (term.startsWith(QLatin1Char('#')))
        return pack.packCode == term.mid(1);
    return FtbFilterModel::matches(pack, term);
}

std::optional<bool> FilterModel::less(Sorting sorting, const Modpack& left, const Modpack& right) const
{
    // The views sort descending, so game versions come newest first.
    switch (sorting) {
        case ByGameVersion: return Version(left.mcVersion) < Version(right.mcVersion);
        case ByName: return nameLess(left, right);
    }
    return std::nullopt;
}

}  // namespace LegacyFTB
