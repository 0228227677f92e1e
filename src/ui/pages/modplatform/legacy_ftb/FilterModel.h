#pragma once

#include "modpacks/legacy_ftb/LegacyFTBModpack.h"
#include "ui/pages/modplatform/FtbFilterModel.h"

namespace LegacyFTB {

enum class FilterSorting : int {
    ByName,
    ByGameVersion,
};

// Searches a legacy FTB list by name, or by pack code with "#code", and sorts
// it by name or game version.
class FilterModel : public FtbFilterModel<Modpack, FilterSorting> {
    Q_OBJECT
public:
    using Sorting = FilterSorting;
    using enum FilterSorting;

    explicit FilterModel(QObject* parent = nullptr);

    QMap<QString, Sorting> sortings() const { return getAvailableSortings(); }
    Sorting currentSorting() const { return getCurrentSorting(); }

protected:
    bool matches(const Modpack& pack, const QString& term) const override;
    std::optional<bool> less(Sorting sorting, const Modpack& left, const Modpack& right) const override;
};

}  // namespace LegacyFTB
