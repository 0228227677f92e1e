/*
 * Declares the model that supplies its base class with request arguments and with accept or refuse
 * decisions, both drawn from a filter object it shares with the page.
 */
#pragma once

#include "ui/pages/modplatform/ResourceModel.h"
#include "ui/widgets/ModFilterWidget.h"

#include <memory>

class BaseInstance;

namespace ResourceDownload {

// The mod search of one platform, held to 1.21.11 with Fabric and narrowed by the filter panel.
class ModModel : public ResourceModel {
    Q_OBJECT
public:
    ModModel(Services services, BaseInstance& instance, ResourceFolderModel* folder, const ResourceAPI* api, QString debugName, QString metaEntryBase);

    // Only swaps the pointer: no search starts and no row is checked again until the caller asks
    // for it.
    void setFilter(std::shared_ptr<ModFilterWidget::Filter> filter) { m_filter = std::move(filter); }

    QString debugName() const override { return m_debugName; }
    QString metaEntryBase() const override { return m_metaEntryBase; }
    bool acceptsPack(ModPlatform::IndexedPack::Ptr pack) const override;
    bool acceptsVersion(const ModPlatform::IndexedVersion& version) const override;

public slots:
    ResourceAPI::SearchArgs createSearchArguments() override;
    ResourceAPI::VersionSearchArgs createVersionsArguments(const QModelIndex& index) override;

private:
    // Held by reference and not owned.
    BaseInstance& m_instance;
    // Null until setFilter() is called; createSearchArguments() needs it set.
    std::shared_ptr<ModFilterWidget::Filter> m_filter;
    QString m_debugName;
    QString m_metaEntryBase;
};

}  // namespace ResourceDownload
