#pragma once

#include "ui/pages/modplatform/ResourcePage.h"

namespace ResourceDownload {

// The pages of the four pack kinds: their texts and link patterns, their model
// and the standard search.
class ResourcePackResourcePage : public ResourcePage {
    Q_OBJECT
public:
    ResourcePackResourcePage(ResourceDownloadDialog* parent, BaseInstance& instance, ProviderDescriptor&& provider, const ResourceAPI* api);

public slots:
    void triggerSearch() override;

protected:
    ResourcePackResourcePage(ResourceDownloadDialog* parent, BaseInstance& instance, ResourceKindInfo&& kind, ProviderDescriptor&& provider);
    void standardSearch();
};

class TexturePackResourcePage : public ResourcePackResourcePage {
    Q_OBJECT
public:
    // model may be null: the page then makes its own texture-pack model.
    TexturePackResourcePage(ResourceDownloadDialog* parent, BaseInstance& instance, ProviderDescriptor&& provider, const ResourceAPI* api,
                            ResourceModel* model);

public slots:
    void triggerSearch() override;
};

class ShaderPackResourcePage : public ResourcePackResourcePage {
    Q_OBJECT
public:
    ShaderPackResourcePage(ResourceDownloadDialog* parent, BaseInstance& instance, ProviderDescriptor&& provider, const ResourceAPI* api);

public slots:
    void triggerSearch() override;
};

class DataPackResourcePage : public ResourcePackResourcePage {
    Q_OBJECT
public:
    DataPackResourcePage(ResourceDownloadDialog* parent, BaseInstance& instance, ProviderDescriptor&& provider, const ResourceAPI* api);

public slots:
    void triggerSearch() override;
};

}  // namespace ResourceDownload
