#pragma once

// The provider-neutral client interface of the content platforms, with the
// runners that turn a provider's request descriptions into network jobs.

#include "tasks/Task.h"
#include "meta/Version.h"
#include "net/RpcCall.h"
#include "platforms/ModPlatform.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>

namespace ModPlatform {

// Content disclosures a Modrinth search can leave out.
enum class DisclosureType : std::uint8_t {
    AiContent = 1,
    AiContentCode = 2,
    AiContentAssets = 3,
    AiContentText = 4,
    AiContentFunctionality = 5,
    Advertisements = 6,
    EpilepsyTriggers = 7,
    SystemInteractions = 8,
    Telemetry = 9,
    TelemetryOptIn = 10,
    TelemetryOptOut = 11,
    TelemetryAlwaysActive = 12,
    DerivativeWork = 13,
    PaidFeatures = 14,
    Archived = 15,
};

}  // namespace ModPlatform

class ResourceAPI {
public:
    struct SortingMethod {
        int index = 0;
        QString name;
        QString readableName;
    };

    // An unstarted job and the value its request fills; the value lives as long as the job.
    template <typename T>
    struct JobHandle {
        Task::Ptr job;
        T* result = nullptr;
    };

    template <typename T>
    struct RequestCallbacks {
        std::function<void(T&)> onSucceed;
        std::function<void(const QString& reason, int httpStatus)> onFail;
        std::function<void()> onAbort;  // may be empty
    };

    struct SearchArgs {
        ModPlatform::ResourceType type = ModPlatform::ResourceType::Mod;
        int offset = 0;
        std::optional<QString> search;
        std::optional<SortingMethod> sorting;
        std::optional<ModPlatform::ModLoaderTypes> loaders;
        std::optional<QList<Version>> versions;
        std::optional<ModPlatform::Side> side;
        std::optional<QStringList> categoryIds;
        bool openSource = false;
        QList<ModPlatform::DisclosureType> excludedDisclosures;
    };

    struct VersionSearchArgs {
        ModPlatform::IndexedPack::Ptr pack;
        std::optional<QList<Version>> mcVersions;
        std::optional<ModPlatform::ModLoaderTypes> loaders;
        ModPlatform::ResourceType resourceType = ModPlatform::ResourceType::Mod;
        bool includeChangelog = false;
    };

    struct DependencySearchArgs {
        ModPlatform::Dependency dependency;
        Version mcVersion;
        ModPlatform::ModLoaderTypes loader;
        bool includeChangelog = false;
    };

    virtual ~ResourceAPI() = default;

    virtual QList<SortingMethod> getSortingMethods() const = 0;
    virtual JobHandle<QByteArray> getProjects(QStringList projectIds) const = 0;
    virtual Task::Ptr getDependencyVersions(DependencySearchArgs&& args,
                                            RequestCallbacks<ModPlatform::IndexedVersion>&& callbacks) const;
    virtual Net::RPC::CallSpec<ModPlatform::IndexedPack> getProject(QString projectId) const = 0;
    virtual std::optional<Net::RPC::CallSpec<bool>> getProjectExtra(ModPlatform::IndexedPack& pack) const;
    virtual Net::RPC::CallSpec<QList<ModPlatform::IndexedPack>> searchProjects(const SearchArgs& args) const = 0;
    virtual QString debugName() const;
    virtual std::optional<QString> getVersionsURL(const VersionSearchArgs& args) const = 0;
    virtual std::optional<QString> getDependencyURL(const DependencySearchArgs& args) const = 0;
    virtual std::expected<ModPlatform::IndexedVersion, QString> loadIndexedPackVersion(const QJsonObject& object,
                                                                                      ModPlatform::ResourceType type) const = 0;
    virtual JobHandle<QByteArray> getModCategories() const = 0;
    virtual QList<ModPlatform::Category> loadModCategories(const QByteArray* reply) const = 0;
    // For paged version lists: the address of the page after the one just read,
    // or none when it was the last. pagesRead counts the pages read so far.
    virtual std::optional<QUrl> nextVersionsPage(const QUrl& page, const QJsonDocument& reply, int pagesRead) const;
    // A page of a version list read straight from the reply's bytes: each
    // version as loadIndexedPackVersion gives it, and the next page as
    // nextVersionsPage names it. None (the default) when the provider leaves
    // the page to be parsed and read as a JSON tree, as for any page it does
    // not take whole.
    struct VersionsPage {
        QList<ModPlatform::IndexedVersion> versions;
        std::optional<QUrl> next;
    };
    virtual std::optional<VersionsPage> readVersionsPage(const QUrl& page, const QByteArray& reply, int pagesRead,
                                                         ModPlatform::ResourceType type) const;

    // The runners: each returns its job unstarted.
    JobHandle<ModPlatform::IndexedPack> getProjectInfo(QString projectId, bool withExtra, bool askRetry) const;
    JobHandle<QList<ModPlatform::IndexedPack>> searchResources(const SearchArgs& args) const;
    // Null when the provider cannot ask; every run ends in exactly one callback.
    Task::Ptr getProjectVersions(VersionSearchArgs&& args,
                                 RequestCallbacks<QList<ModPlatform::IndexedVersion>>&& callbacks) const;
    // The version objects of every page of a project's version list, unread and
    // unfiltered (files without a download address included).
    Task::Ptr getVersionPages(const VersionSearchArgs& args, RequestCallbacks<QJsonArray>&& callbacks) const;

    // The program's one client of the provider (Modrinth for any value but CurseForge).
    static const ResourceAPI& forProvider(ModPlatform::ResourceProvider provider);
};

Q_DECLARE_METATYPE(ResourceAPI::SearchArgs)
Q_DECLARE_METATYPE(ResourceAPI::VersionSearchArgs)
