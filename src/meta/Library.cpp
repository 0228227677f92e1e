/*
 * Turns a library entry into file names, absolute paths and download requests for one runtime
 * context. The native classifier chosen for the platform feeds the coordinate, and the coordinate
 * gives a path relative to the storage prefix, used both on disk and as the cache key. A null
 * classifier means no match, while an empty one is a real match. The text "${arch}" stays in
 * relative paths until getApplicableFiles or getDownloads splits it into 32 and 64.
 */
#include "meta/Library.h"

#include "buildconfig/BuildConfig.h"
#include "core/FileSystem.h"
#include "net/ChecksumValidator.h"
#include "net/HttpMetaCache.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

QString Library::storagePrefix() const
{
    return m_storagePrefix.isEmpty() ? defaultStoragePrefix() : m_storagePrefix;
}

QString Library::defaultStoragePrefix()
{
    return QStringLiteral("libraries/");
}

// Looks up the full platform key first and, on a legacy architecture, the bare system name. A key
// mapped to a null string comes back empty but not null, so that it still counts as a match for
// isActive and nativeCoordinate.
QString Library::compatibleNativeClassifier(const RuntimeContext& context) const
{
    auto it = nativeClassifiers.constFind(platformClassifier(context));
    if (it != nativeClassifiers.constEnd())
        return it->isNull() ? QStringLiteral("") : *it;
    if (isLegacyArchitecture(context)) {
        it = nativeClassifiers.constFind(context.system);
        if (it != nativeClassifiers.constEnd())
            return it->isNull() ? QStringLiteral("") : *it;
    }
    return {};
}

bool Library::isActive(const RuntimeContext& context) const
{
    if (!rules.isEmpty()) {
        // With rules present the default is Disallow, and the last rule that does not defer wins.
        // Example: Allow, Defer, Disallow gives Disallow; if each rule defers, the library is
        // inactive.
        RuleAction verdict = RuleAction::Disallow;
        for (const Rule& rule : rules) {
            const RuleAction result = rule.apply(context);
            if (result != RuleAction::Defer)
                verdict = result;
        }
        if (verdict != RuleAction::Allow)
            return false;
    }
    if (isNative())
        return !compatibleNativeClassifier(context).isNull();
    return true;
}

MavenCoordinate Library::nativeCoordinate(const RuntimeContext& context) const
{
    MavenCoordinate coordinate = name;
    const QString classifier = compatibleNativeClassifier(context);
    // Keeps a platform mismatch visible in the name: "g:a:1" becomes "a-1-INVALID.jar", whereas an
    // empty classifier gives the plain "a-1.jar".
    coordinate.setClassifier(classifier.isNull() ? QStringLiteral("INVALID") : classifier);
    return coordinate;
}

QString Library::storageSuffix(const RuntimeContext& context) const
{
    if (isNative())
        return nativeCoordinate(context).toPath(filenameOverride);
    return name.toPath(filenameOverride);
}

QString Library::filename(const RuntimeContext& context) const
{
    if (!filenameOverride.isEmpty())
        return MavenCoordinate::isPlainPathPart(filenameOverride) ? filenameOverride : QString();
    if (isNative())
        return nativeCoordinate(context).fileName();
    return name.fileName();
}

QString Library::displayName(const RuntimeContext& context) const
{
    if (!displayNameOverride.isEmpty())
        return displayNameOverride;
    if (!filenameOverride.isEmpty())
        return filenameOverride;
    if (isNative())
        return nativeCoordinate(context).fileName();
    return name.fileName();
}

QString Library::absolutePath(const QString& relative, const QString& overridePath) const
{
    if (relative.isEmpty())
        return {};
    const QString inPrefix = FS::combinePath(storagePrefix(), FS::removeInvalidPathChars(relative));
    // Just the last path element is used here: "g/a/1/a-1.jar" with folder "mods" becomes
    // "mods/a-1.jar", made absolute. The prefix check below is skipped, since that folder may lie
    // elsewhere.
    if (isLocal() && !overridePath.isEmpty())
        return QFileInfo(FS::combinePath(overridePath, QFileInfo(inPrefix).fileName())).absoluteFilePath();
    const QString root = QDir(storagePrefix()).absolutePath();
    const QString path = QFileInfo(inPrefix).absoluteFilePath();
    // The added slash makes this a match on a whole folder name; with the bare root
    // "/x/libraries", a path in "/x/libraries-old" would pass as well.
    if (!path.startsWith(root + u'/'))
        return {};
    return path;
}

void Library::getApplicableFiles(const RuntimeContext& context, QStringList& jar, QStringList& native,
                                 QStringList& native32, QStringList& native64, const QString& overridePath) const
{
    const QString relative = storageSuffix(context);
    // A path that absolutePath rejects is dropped, so a library with a broken name adds nothing.
    auto add = [&](QStringList& list, const QString& storage) {
        const QString path = absolutePath(storage, overridePath);
        if (!path.isEmpty())
            list.append(path);
    };
    if (!isNative()) {
        add(jar, relative);
    } else if (relative.contains(u"${arch}")) {
        add(native32, QString(relative).replace(QStringLiteral("${arch}"), QStringLiteral("32")));
        add(native64, QString(relative).replace(QStringLiteral("${arch}"), QStringLiteral("64")));
    } else {
        add(native, relative);
    }
}

// Members are copied one by one, so a new field reaches the copy only if it is added here.
Library::Ptr Library::profileCopy() const
{
    auto copy = Library::Ptr::create();
    copy->name = name;
    copy->repositoryUrl = repositoryUrl;
    copy->hint = hint;
    copy->absoluteUrl = absoluteUrl;
    copy->extractExcludes = extractExcludes;
    copy->nativeClassifiers = nativeClassifiers;
    copy->rules = rules;
    copy->m_storagePrefix = m_storagePrefix;
    copy->mojangDownloads = mojangDownloads;
    copy->filenameOverride = filenameOverride;
    return copy;
}

// Picks URL and checksum by source, then lets addDownload decide for each file whether a request
// is needed. An empty result can mean a fresh cache, a local library or nothing for this platform.
QList<Net::Request::Ptr> Library::getDownloads(const RuntimeContext& context, HttpMetaCache* cache,
                                               QStringList& failedLocalFiles, const QString& overridePath) const
{
    QList<Net::Request::Ptr> out;
    const QString serializedName = name.serialize();

    auto addDownload = [&](const QString& storage, const QString& url, const QString& sha1) {
        if (storage.isEmpty()) {
            // A broken name or file name: there is nowhere safe to put it.
            qWarning() << "Ignoring library" << serializedName << "because it has no valid storage path";
            return;
        }
        // Comes before any use of the URL or cache: a local library is expected in overridePath
        // under its bare file name.
        if (isLocal()) {
            const QString localPath = FS::combinePath(overridePath, QFileInfo(storage).fileName());
            if (!QFileInfo::exists(localPath))
                failedLocalFiles.append(localPath);
            return;
        }
        const QUrl address(url, QUrl::TolerantMode);
        if (sha1.isEmpty() && address.scheme() != u"https") {
            // Without a checksum only TLS vouches for the file's origin.
            qWarning() << "Refusing unverified download of" << serializedName << "over" << address.scheme() << "from"
                       << url;
            return;
        }
        MetaEntryPtr entry = cache->resolveEntry(QStringLiteral("libraries"), storage);
        int options = Net::Request::EternalEntry | Net::Request::ApiHeaders;
        // Marking the entry stale gets a request built even for a file already cached; for other
        // libraries an entry that is not stale ends the work here.
        if (isAlwaysStale()) {
            entry->setStale(true);
            options |= Net::Request::UseLocalCopyOnError;
        } else if (!entry->isStale()) {
            return;
        }
        // The caller logs one line for all its downloads: a line per library would flood the log.
        auto request = Net::Request::makeCached(address, entry, options);
        if (!sha1.isEmpty())
            request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, sha1));
        out.append(request);
    };

    const QString rawStorage = storageSuffix(context);
    if (mojangDownloads && isNative()) {
        const QString classifier = compatibleNativeClassifier(context);
        // A null classifier also means that rawStorage carries the "INVALID" marker, so it must
        // not go on to addDownload.
        if (classifier.isNull()) {
            qDebug() << "Ignoring native library" << serializedName << "because it has no classifier for current OS";
            return out;
        }
        const auto& classifiers = mojangDownloads->classifiers;
        if (classifier.contains(u"${arch}")) {
            for (const char* bits : { "32", "64" }) {
                const QString concrete = QString(classifier).replace(QStringLiteral("${arch}"), bits);
                // Each width is looked up separately, so a list with just "natives-windows-64"
                // yields one download for "natives-windows-${arch}". A missing or null entry is
                // skipped.
                const auto it = classifiers.constFind(concrete);
                if (it != classifiers.constEnd() && *it) {
                    addDownload(QString(rawStorage).replace(QStringLiteral("${arch}"), bits), (*it)->url, (*it)->sha1);
                }
            }
        } else {
            const auto it = classifiers.constFind(classifier);
            if (it != classifiers.constEnd() && *it)
                addDownload(rawStorage, (*it)->url, (*it)->sha1);
        }
    } else if (mojangDownloads) {
        if (mojangDownloads->artifact) {
            addDownload(rawStorage, mojangDownloads->artifact->url, mojangDownloads->artifact->sha1);
        } else {
            qDebug() << "Ignoring java library" << serializedName << "because it has no artifact";
        }
    } else {
        QString url;
        // The first source that is set wins: absoluteUrl as it stands, then repositoryUrl, then
        // the configured base. The base is joined without a separator and so has to end in a
        // slash; repositoryUrl works with or without one.
        if (!absoluteUrl.isEmpty()) {
            url = absoluteUrl;
        } else if (repositoryUrl.isEmpty()) {
            url = BuildConfig.libraryBaseUrl + rawStorage;
        } else {
            url = repositoryUrl.endsWith(u'/') ? repositoryUrl + rawStorage : repositoryUrl + u'/' + rawStorage;
        }
        // No checksum is known on this route, so addDownload accepts https addresses only. Both
        // widths are requested, as there is no list of files to tell which exist.
        if (rawStorage.contains(u"${arch}")) {
            for (const char* bits : { "32", "64" }) {
                addDownload(QString(rawStorage).replace(QStringLiteral("${arch}"), bits),
                            QString(url).replace(QStringLiteral("${arch}"), bits), QString());
            }
        } else {
            addDownload(rawStorage, url, QString());
        }
    }
    return out;
}
