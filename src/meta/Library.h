#pragma once

#include "meta/MavenCoordinate.h"
#include "meta/MojangDownloadInfo.h"
#include "meta/Rule.h"
#include "meta/RuntimeContext.h"
#include "net/Request.h"

#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

// One file entry of a version file: a class-path or native library, the main
// jar, a jar mod, a mod, a maven file or an agent's jar.
class HttpMetaCache;

class Library {
public:
    using Ptr = QSharedPointer<Library>;

    Library() = default;
    explicit Library(const QString& mavenName) : name(mavenName) {}

    bool isNative() const { return !nativeClassifiers.isEmpty(); }
    bool isLocal() const { return hint == u"local"; }
    bool isAlwaysStale() const { return hint == u"always-stale"; }

    QString storagePrefix() const;
    static QString defaultStoragePrefix();
    void setStoragePrefix(const QString& prefix) { m_storagePrefix = prefix; }

    // Null when the library names no native jar for this platform.
    QString compatibleNativeClassifier(const RuntimeContext& context) const;
    bool isActive(const RuntimeContext& context) const;
    // Path relative to the storage prefix; null for a broken name.
    QString storageSuffix(const RuntimeContext& context) const;
    QString filename(const RuntimeContext& context) const;
    QString displayName(const RuntimeContext& context) const;

    // Appends absolute paths. A native path holding "${arch}" goes to both
    // native32 and native64 instead of native.
    void getApplicableFiles(const RuntimeContext& context, QStringList& jar, QStringList& native,
                            QStringList& native32, QStringList& native64, const QString& overridePath) const;

    // Cached downloads of the library's files into the cache base "libraries".
    // A "local" library is never downloaded; its missing file is added to
    // failedLocalFiles.
    QList<Net::Request::Ptr> getDownloads(const RuntimeContext& context, HttpMetaCache* cache,
                                          QStringList& failedLocalFiles, const QString& overridePath) const;

    // The copy a launch profile keeps; shares the download information.
    Library::Ptr profileCopy() const;

    MavenCoordinate name;
    QString repositoryUrl;
    QString absoluteUrl;
    QString filenameOverride;
    QString displayNameOverride;
    QString hint;
    bool hasExcludes = false;
    QStringList extractExcludes;
    QMap<QString, QString> nativeClassifiers;
    bool hasRules = false;
    QList<Rule> rules;
    MojangLibraryDownloadInfo::Ptr mojangDownloads;

private:
    MavenCoordinate nativeCoordinate(const RuntimeContext& context) const;
    // Absolute file for a storage path, or null when it would leave its folder.
    QString absolutePath(const QString& relative, const QString& overridePath) const;

    QString m_storagePrefix;
};
