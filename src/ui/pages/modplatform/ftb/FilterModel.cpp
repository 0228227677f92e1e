/*
 * Offers three sortings for the FTB list and compares two packs by the chosen one.
 */
#include "ui/pages/modplatform/ftb/FilterModel.h"

namespace Ftb {

FilterModel::FilterModel(QObject* parent) : FtbFilterModel(ByPlays, parent)
{
    addSorting(tr("Sort by Plays"), ByPlays);
    addSorting(tr("Sort by Installs"), ByInstalls);
    addSorting(tr("Sort by Name"), ByName);
}

std::optional<bool> FilterModel::less(Sorting sorting, const FTB::Modpack& left, const FTB::Modpack& right) const
{
    // The view sorts descending, so the most played come first.
    switch (sorting) {
        // With 5 plays on the left and 9 on the right this is true, and the descending view puts
        // the 9 first.
        case ByPlays: return left.plays < right.plays;
        case ByInstalls: return left.installs < right.installs;
        case ByName: return nameLess(left, right);
    }
    // Reached only for a value outside the enum.
    return std::nullopt;
}

}  // namespace Ftb
