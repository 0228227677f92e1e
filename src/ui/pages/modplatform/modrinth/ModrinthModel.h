#pragma once

#include "ui/pages/modplatform/ModpackListModelBase.h"

class ModrinthPage;

namespace Modrinth {

// The Modrinth modpacks of the new instance dialog: pages of 25 search hits,
// or the one project a "#<id or slug>" search names, with their cached logos.
class ModpackListModel : public ModpackListModelBase {
    Q_OBJECT
public:
    ModpackListModel(Services services, ModrinthPage* parent);
    ~ModpackListModel() override;

    void applySearch(const QString& term, int sortIndex, std::shared_ptr<ModFilterWidget::Filter> filter,
                     bool filterChanged);
    void refresh();

private slots:
    void searchRequestFinished(QList<ModPlatform::IndexedPack>& newList);
    void searchRequestFailed(QString reason, int networkErrorCode);

protected slots:
    void performPaginatedSearch() override;

private:
    ModrinthPage* parentPage = nullptr;
    QString sortKey;
};

}  // namespace Modrinth
