#pragma once

#include "ui/pages/modplatform/ModpackListModelBase.h"

namespace Flame {

// The CurseForge modpacks of the new instance dialog: pages of 25 search hits,
// or the one project a "#<digits>" search names, with their cached logos.
class ListModel : public ModpackListModelBase {
    Q_OBJECT
public:
    ListModel(Services services, QObject* parent);
    ~ListModel() override;

    void applySearch(const QString& term, int sortIndex, std::shared_ptr<ModFilterWidget::Filter> filter,
                     bool filterChanged);

protected slots:
    void performPaginatedSearch() override;

private slots:
    void searchRequestFinished(QList<ModPlatform::IndexedPack>& list);
    void searchRequestFailed(QString reason);

private:
    int sortIndex = 0;
};

}  // namespace Flame
