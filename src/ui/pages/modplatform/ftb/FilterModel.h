#pragma once

#include "modpacks/ftb/FTBPackManifest.h"
#include "ui/pages/modplatform/FtbFilterModel.h"

namespace Ftb {

enum class FilterSorting : int { ByPlays, ByInstalls, ByName };

// FTB packs whose name holds the search term, by plays, installs or name.
class FilterModel : public FtbFilterModel<FTB::Modpack, FilterSorting> {
    Q_OBJECT
public:
    using Sorting = FilterSorting;
    using enum FilterSorting;

    explicit FilterModel(QObject* parent = nullptr);

protected:
    std::optional<bool> less(Sorting sorting, const FTB::Modpack& left, const FTB::Modpack& right) const override;
};

}  // namespace Ftb
