/*
 * Declares the CurseForge side of the ResourceAPI interface. Some methods start or describe
 * requests, handing back a JobHandle with the raw reply or a CallSpec for a typed result; others
 * turn a reply's JSON into ModPlatform types. The class declares no data members of its own, so
 * what a listing has to remember, such as the page just read and the number of pages so far, comes
 * in through the arguments.
 */
#pragma once

#include "platforms/ResourceAPI.h"

#include <QList>

// The CurseForge REST API (version 1).
class FlameAPI : public ResourceAPI {
public:
    // Files per page of a file list: the most the API hands out at once.
    static constexpr int filesPageSize = 50;
    // Pages followed for one file list at most.
    static constexpr int maxFilePages = 200;

    QList<SortingMethod> getSortingMethods() const override;
    JobHandle<QByteArray> getProjects(QStringList projectIds) const override;
    Net::RPC::CallSpec<ModPlatform::IndexedPack> getProject(QString projectId) const override;
    // The pack comes by non-const reference and must outlive whatever call is handed back; an
    // empty optional means there is no call to make.
    std::optional<Net::RPC::CallSpec<bool>> getProjectExtra(ModPlatform::IndexedPack& pack) const override;
    Net::RPC::CallSpec<QList<ModPlatform::IndexedPack>> searchProjects(const SearchArgs& args) const override;
    std::optional<QString> getVersionsURL(const VersionSearchArgs& args) const override;
    std::optional<QString> getDependencyURL(const DependencySearchArgs& args) const override;
    std::expected<ModPlatform::IndexedVersion, QString> loadIndexedPackVersion(const QJsonObject& object,
                                                                              ModPlatform::ResourceType type) const override;
    JobHandle<QByteArray> getModCategories() const override;
    QList<ModPlatform::Category> loadModCategories(const QByteArray* reply) const override;
    // The caller counts pagesRead. With 50 files a page, maxFilePages ends a list after at most
    // 10,000 files.
    std::optional<QUrl> nextVersionsPage(const QUrl& page, const QJsonDocument& reply, int pagesRead) const override;
    // Takes the reply's bytes, where nextVersionsPage takes a parsed document, so a page can be
    // read without building a JSON tree first.
    std::optional<VersionsPage> readVersionsPage(const QUrl& page, const QByteArray& reply, int pagesRead,
                                                 ModPlatform::ResourceType type) const override;

    JobHandle<QByteArray> getFiles(const QStringList& fileIds) const;
    JobHandle<QByteArray> matchFingerprints(const QList<quint32>& fingerprints) const;
    JobHandle<QByteArray> getFile(const QString& projectId, const QString& fileId) const;
    JobHandle<QByteArray> getCategories(ModPlatform::ResourceType type) const;
    // The text is filled in when the job succeeds; it stays empty on any failure.
    JobHandle<QString> getModFileChangelog(int projectId, int fileId) const;

    // loaderOrder is a list and can rank loaders; furtherLoaders is a set without an order.
    static std::optional<ModPlatform::IndexedVersion> latestVersionFor(const QList<ModPlatform::IndexedVersion>& versions,
                                                                       const QList<ModPlatform::ModLoaderType>& loaderOrder,
                                                                       ModPlatform::ModLoaderTypes furtherLoaders,
                                                                       bool checkLoaders,
                                                                       const QList<ModPlatform::IndexedVersionType>& releaseTypes);
    static bool validateModLoaders(ModPlatform::ModLoaderTypes types);
    static int classIdForType(ModPlatform::ResourceType type);
    static int loaderTypeNumber(ModPlatform::ModLoaderType type);
};
