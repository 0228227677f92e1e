#pragma once

#include "ui/pages/modplatform/ResourcePage.h"

namespace ResourceDownload {

// The pages of the four pack kinds: their texts and link patterns, their model
// and the standard search.
class ResourcePackResourcePage : public ResourcePage {
    Q_OBJECT
public:
    ResourcePackResourcePage(Services services, ResourceDownloadDialog* parent, BaseInstance& instance, ProviderDescriptor&& provider, const ResourceAPI* api);

public slots:
    void triggerSearch() override;

protected:
    ResourcePackResourcePage(Services services, ResourceDownloadDialog* parent, BaseInstance& instance, ResourceKindInfo&& kind, ProviderDescriptor&& provider);
    void standardSearch();
};

class TexturePackResourcePage : public ResourcePackResourcePage {
    Q_OBJECT
public:
    // model may be null: the page then makes its own texture-pack model.
    TexturePackResourcePage(Services services, ResourceDownloadDialog* parent, BaseInstance& instance, ProviderDescriptor&& provider, const ResourceAPI* api,
                            ResourceModel* model);

public slots:
    void triggerSearch() override;
};

class ShaderPackResourcePage : public ResourcePackResourcePage {
    Q_OBJECT
public:
    ShaderPackResourcePage(Services services, ResourceDownloadDialog* parent, BaseInstance& instance, ProviderDescriptor&& provider, const ResourceAPI* api);

public slots:
    void triggerSearch() override;
};

class DataPackResourcePage : public ResourcePackResourcePage {
    Q_OBJECT
public:
    DataPackResourcePage(Services services, ResourceDownloadDialog* parent, BaseInstance& instance, ProviderDescriptor&& provider, const ResourceAPI* api);

public slots:
    void triggerSearch() override;
};

}  // namespace ResourceDownload
