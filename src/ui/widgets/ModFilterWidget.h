#pragma once

#include "tasks/Task.h"
#include "meta/Version.h"
#include "platforms/ModLoaderType.h"
#include "platforms/ModPlatform.h"
#include "platforms/ResourceAPI.h"

#include <QList>
#include <QStringList>
#include <QTabWidget>

#include <memory>

class MinecraftInstance;
class VersionProxyModel;
class QCheckBox;

namespace Meta {
class MetaEnvironment;
class VersionList;
}

// The filter column of the content search pages. Every control writes its part
// of one shared record at once; the game version and loader stay held to the
// launcher's one game version and Fabric whenever the record is read.
class ModFilterWidget : public QTabWidget {
    Q_OBJECT
public:
    struct Filter {
        std::vector<Version> gameVersions;
        std::vector<ModPlatform::IndexedVersionType> releaseTypes;
        ModPlatform::ModLoaderTypes loaders;
        // Codes 0 none, 1 client, 2 server, 3 both.
        ModPlatform::Side environment = ModPlatform::Side::None;
        bool hideInstalledItems = false;
        QStringList selectedCategoryIds;
        bool openSourceOnly = false;
        std::vector<ModPlatform::DisclosureType> excludedDisclosures;
    };

    struct Services {
        Meta::MetaEnvironment* meta = nullptr;
    };

    // The only way to make a panel; the caller owns it. instance may be null.
    static ModFilterWidget* create(Services services, MinecraftInstance* instance, bool extended);
    ~ModFilterWidget() override;

    // Clears the changed flag and returns the record, pinned to 1.21.11 and Fabric.
    std::shared_ptr<Filter> currentFilter();
    bool changed() const { return m_filter_changed; }
    // Hides every control but loaders and versions; there is no way back.
    void setCompactMode(bool compact);

signals:
    void filterChanged();

public slots:
    void setCategories(const QList<ModPlatform::Category>& categories);
    // The category list could not be had: the group says so instead of boxes.
    void setCategoriesFailed(const QString& reason);

private slots:
    void onVersionFilterChanged(int);
    void onVersionFilterTextChanged(const QString& text);
    void onLoadersFilterChanged();
    void onSideFilterChanged();
    void onHideInstalledFilterChanged();
    void onShowAllVersionsChanged();
    void onOpenSourceFilterChanged();
    void onReleaseFilterChanged();
    void onShowMoreClicked();
    void onDisclosureFilterChanged();

private:
    struct Form;

    ModFilterWidget(Services services, MinecraftInstance* instance, bool extended);
    void seedFromInstance();
    void fetchGameVersionList();
    void pin();
    QList<QCheckBox*> loaderBoxes() const;
    QList<QCheckBox*> disclosureBoxes() const;

    Services m_services;
    Form* ui = nullptr;
    MinecraftInstance* m_instance = nullptr;
    std::shared_ptr<Filter> m_filter;
    bool m_filter_changed = false;
    std::shared_ptr<Meta::VersionList> m_version_list;
    VersionProxyModel* m_versions_proxy = nullptr;
    shared_qobject_ptr<Task> m_version_load;
};
