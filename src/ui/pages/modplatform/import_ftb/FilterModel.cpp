/*
 * Offers two sort orders for FTB App instances and supplies the comparison behind each.
 */
#include "ui/pages/modplatform/import_ftb/FilterModel.h"

#include "meta/Version.h"

namespace FTBImportAPP {

FilterModel::FilterModel(QObject* parent) : FtbFilterModel(ByGameVersion, parent)
{
    addSorting(tr("Sort by Name"), ByName);
    addSorting(tr("Sort by Game Version"), ByGameVersion);
}

std::optional<bool> FilterModel::less(Sorting sorting, const Modpack& left, const Modpack& right) const
{
    // The view sorts descending, so game versions come newest first.
    switch (sorting) {
        // As plain text "1.9" would rank above "1.12", so both sides are compared as Version
        // objects.
        case ByGameVersion: return Version(left.mcVersion) < Version(right.mcVersion);
        case ByName: return nameLess(left, right);
    }
    return std::nullopt;
}

}  // namespace FTBImportAPP
