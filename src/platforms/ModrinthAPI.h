/*
 * Declares the Modrinth implementation of the ResourceAPI interface, and adds lookups by file hash
 * and static helpers for words, links and categories. The class adds no data members, so the
 * static methods need no object. Depending on the method, a caller receives a URL, a call spec
 * with its parser, or a job handle through which the reply is read.
 */
#pragma once

#include "platforms/ResourceAPI.h"

#include <QUrl>

// The Modrinth REST API (version 2).
class ModrinthAPI : public ResourceAPI {
public:
    QList<SortingMethod> getSortingMethods() const override;
    JobHandle<QByteArray> getProjects(QStringList projectIds) const override;
    Net::RPC::CallSpec<ModPlatform::IndexedPack> getProject(QString projectId) const override;
    Net::RPC::CallSpec<QList<ModPlatform::IndexedPack>> searchProjects(const SearchArgs& args) const override;
    std::optional<QString> getVersionsURL(const VersionSearchArgs& args) const override;
    std::optional<QString> getDependencyURL(const DependencySearchArgs& args) const override;
    std::expected<ModPlatform::IndexedVersion, QString> loadIndexedPackVersion(const QJsonObject& object,
                                                                              ModPlatform::ResourceType type) const override;
    JobHandle<QByteArray> getModCategories() const override;
    QList<ModPlatform::Category> loadModCategories(const QByteArray* reply) const override;

    // Finds the version a file belongs to by its hash; the algorithm must be the one that produced
    // the hash.
    static JobHandle<QByteArray> currentVersion(const QString& hash, const QString& algorithm);
    static JobHandle<QByteArray> currentVersions(const QStringList& hashes, const QString& algorithm);
    // Loaders that are unset, or that have no word to send, go out as "minecraft".
    JobHandle<QByteArray> latestVersion(const QString& hash, const QString& algorithm,
                                        std::optional<QList<Version>> mcVersions,
                                        std::optional<ModPlatform::ModLoaderTypes> loaders,
                                        std::optional<QList<ModPlatform::IndexedVersionType>> releaseTypes) const;
    JobHandle<QByteArray> latestVersions(const QStringList& hashes, const QString& algorithm,
                                         std::optional<QList<Version>> mcVersions,
                                         std::optional<ModPlatform::ModLoaderTypes> loaders,
                                         std::optional<QList<ModPlatform::IndexedVersionType>> releaseTypes) const;

    // Needs a non-null reply; malformed JSON is logged and ends the reading early.
    static QList<ModPlatform::Category> loadCategories(const QByteArray* reply, const QString& projectType);
    static QString getSearchURL(const SearchArgs& args);
    // May be empty even for a set with flags.
    static QStringList getModLoaderStrings(ModPlatform::ModLoaderTypes types);
    static bool validateModLoaders(ModPlatform::ModLoaderTypes types);
    static QString mapMCVersionToModrinth(const QString& version);
    // The id or slug of a "modrinth://modpack/<id>" link; empty for any other link.
    static QString modpackIdFromUrl(const QUrl& url);
};
