#pragma once

#include "ui/pages/modplatform/ResourcePage.h"
#include "ui/widgets/ModFilterWidget.h"

#include <memory>

namespace ResourceDownload {

// Searches mods on one platform, with the filter panel beside the results.
class ModPage : public ResourcePage {
    Q_OBJECT
public:
    ModPage(Services services, ResourceDownloadDialog* dialog, BaseInstance& instance, ProviderDescriptor descriptor, const ResourceAPI* api,
            ModFilterWidget* filterPanel);
    ~ModPage() override;

    void openProject(QVariant projectID) override;
    ModFilterWidget* filterPanel() const { return m_filterWidget; }

    // Anchored link patterns of mod pages on both platforms' websites.
    static QMap<QString, QString> modUrlHandlers();

protected slots:
    virtual void filterMods();
    void triggerSearch() override;

private:
    void installFilterPanel(ModFilterWidget* panel);
    void loadCategories();

    ModFilterWidget* m_filterWidget = nullptr;
    std::shared_ptr<ModFilterWidget::Filter> m_filter;
    Task::Ptr m_categoriesTask;
    const ResourceAPI* m_api = nullptr;
};

}  // namespace ResourceDownload
