#pragma once

#include "modpacks/ftb_app/FTBAppModpack.h"
#include "ui/pages/modplatform/FtbFilterModel.h"

namespace FTBImportAPP {

enum class FilterSorting : quint8 { ByName, ByGameVersion };

// FTB App instances whose name holds the search term, by name or game version.
class FilterModel : public FtbFilterModel<Modpack, FilterSorting> {
    Q_OBJECT
public:
    using Sorting = FilterSorting;
    using enum FilterSorting;

    explicit FilterModel(QObject* parent = nullptr);

protected:
    std::optional<bool> less(Sorting sorting, const Modpack& left, const Modpack& right) const override;
};

}  // namespace FTBImportAPP
