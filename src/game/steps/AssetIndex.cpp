/*
 * Reads a game's asset index and gets its files in place. Reading an index turns each named object
 * into an entry whose hash gives both its storage path and its download address; from these come
 * the list of missing objects and the job that fetches them. Once the objects are stored,
 * reconstructAssets copies them under their readable names when the index asks for such a layout,
 * and getAssetsDir tells which folder the game should use. Each successful read also leaves the
 * layout flags in a cache shared between threads and guarded by its mutex.
 */
#include "game/steps/AssetIndex.h"

#include "buildconfig/BuildConfig.h"
#include "core/FileSystem.h"
#include "core/Json.h"
#include "core/settings/SettingsObject.h"
#include "instances/InstanceServices.h"
#include "net/ApiHeaderProxy.h"
#include "net/ChecksumValidator.h"
#include "net/Environment.h"

#include <QDebug>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace {

// Hashes become parts of paths, so letting only hexadecimal characters through keeps separators
// and dots out of them.
bool isHex(const QString& text)
{
    for (const QChar c : text) {
        if (!c.isDigit() && !(c >= QLatin1Char('a') && c <= QLatin1Char('f')) && !(c >= QLatin1Char('A') && c <= QLatin1Char('F')))
            return false;
    }
    return true;
}

// The folder is relative, so paths built from it resolve against the process's working directory.
const QString assetsFolder = QStringLiteral("assets");

QString indexesFolder()
{
    return FS::combinePath(assetsFolder, QStringLiteral("indexes"));
}

QString objectsFolder()
{
    return FS::combinePath(assetsFolder, QStringLiteral("objects"));
}

QString virtualFolder()
{
    return FS::combinePath(assetsFolder, QStringLiteral("virtual"));
}

// The layout flags of index files read before, by absolute path, with the
// size and time the file had then. The game's arguments ask for the layout a
// few times per launch on the GUI thread, and an index of thousands of objects
// takes milliseconds to parse; the update step's worker has read it already.
struct KnownLayout {
    qint64 size = -1;
    QDateTime modified;
    bool isVirtual = false;
    bool mapToResources = false;
};

struct LayoutCache {
    QMutex mutex;
    QHash<QString, KnownLayout> layouts;
};

LayoutCache& layoutCache()
{
    static LayoutCache cache;
    return cache;
}

// Fills in the two layout flags only, not the id or the objects, so it serves callers that need
// nothing but the layout. A file whose size or time has changed counts as unknown, and reading it
// again replaces its entry.
bool knownLayout(const QFileInfo& file, AssetIndex& index)
{
    LayoutCache& cache = layoutCache();
    QMutexLocker lock(&cache.mutex);
    const auto it = cache.layouts.constFind(file.absoluteFilePath());
    if (it == cache.layouts.cend() || it->size != file.size() || it->modified != file.lastModified())
        return false;
    index.isVirtual = it->isVirtual;
    index.mapToResources = it->mapToResources;
    return true;
}

void rememberLayout(const QFileInfo& file, const AssetIndex& index)
{
    LayoutCache& cache = layoutCache();
    QMutexLocker lock(&cache.mutex);
    cache.layouts.insert(file.absoluteFilePath(), { file.size(), file.lastModified(), index.isVirtual, index.mapToResources });
}

}  // namespace

// The first two characters name the subfolder: hash "ab12ef" gives "ab/ab12ef". Local storage and
// the download server share this layout.
QString AssetEntry::relativePath() const
{
    return hash.left(2) + QLatin1Char('/') + hash;
}

QString AssetEntry::localPath() const
{
    return QStringLiteral("assets/objects/") + relativePath();
}

QUrl AssetEntry::downloadUrl() const
{
    return QUrl(AssetFolders::assetBaseUrl() + relativePath(), QUrl::TolerantMode);
}

bool AssetEntry::needsDownload() const
{
    if (!isHex(hash))
        return false;
    const QFileInfo present(localPath());
    // Only the size is compared, which is quick enough for thousands of objects; a file cut short
    // is fetched again. The contents are checked against the hash when the object is downloaded.
    return !(present.isFile() && present.size() == size);
}

// The base is joined to the path as it is, so it has to end with a slash.
Net::Request::Ptr AssetEntry::makeRequest(const QString& baseUrl) const
{
    auto request = Net::Request::makeFile(QUrl(baseUrl + relativePath(), QUrl::TolerantMode), localPath());
    // Its file is named by its hash.
    if (!name.isEmpty())
        request->setDisplayName(name);
    request->addHeaderProxy(new Net::ApiHeaderProxy());
    if (!hash.isEmpty())
        request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, hash));
    // The size from the index is set as the total up front, so progress has a total before the
    // transfer starts.
    request->setProgress(request->getProgress(), size);
    return request;
}

Net::Request::Ptr AssetEntry::makeDownload() const
{
    return needsDownload() ? makeRequest(AssetFolders::assetBaseUrl()) : Net::Request::Ptr();
}

// A cancelled search returns an empty list, the same as when nothing is missing, so a caller that
// passes `cancelled` has to check it again afterwards.
QList<AssetEntry> AssetIndex::missingObjects(const std::function<bool()>& cancelled) const
{
    QList<AssetEntry> missing;
    // Names that share an object share its file: it is fetched once, or two
    // transfers would write the same file at once.
    QSet<QString> targets;
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        if (cancelled && cancelled())
            return {};
        // Two names with the same hash give one entry, which carries the name met first.
        if (!targets.contains(it.value().relativePath()) && it.value().needsDownload()) {
            targets.insert(it.value().relativePath());
            missing.append(it.value());
        }
    }
    return missing;
}

// Returns null when nothing is missing, so callers check the job before starting it.
NetJob::Ptr AssetIndex::makeDownloadJob() const
{
    const QList<AssetEntry> missing = missingObjects();
    if (missing.isEmpty())
        return {};
    NetJob::Ptr job(new NetJob(QObject::tr("Assets for %1").arg(id), Net::Environment::get()->network()));
    // Read once for the whole job, which spares a settings lookup for each object.
    const QString base = AssetFolders::assetBaseUrl();
    for (const AssetEntry& entry : missing)
        job->addNetAction(entry.makeRequest(base));
    return job;
}

namespace AssetFolders {

// The id becomes a file and folder name, so it must stay a single path component: "1.21" passes,
// while "..", "a/b" and an empty id do not.
bool isUsableId(const QString& id)
{
    return !id.isEmpty() && id != QLatin1String(".") && id != QLatin1String("..") && !id.contains(QLatin1Char('/')) &&
           !id.contains(QLatin1Char('\\'));
}

bool readAssetIndex(const QString& id, const QString& path, AssetIndex& index)
{
    // Taken before the read: a file changed meanwhile does not match it next time.
    const QFileInfo before(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical() << "Failed to read assets index file" << path << "error:" << file.errorString();
        return false;
    }
    // The id is set before parsing, so it stays in `index` even when the read fails. The flags
    // change only when the file has their keys.
    index.id = id;
    const QByteArray data = file.readAll();
    file.close();
    const auto root = parseJsonObject(data, QStringLiteral("assets index file"));
    if (!root) {
        qCritical() << "Failed to parse assets index file:" << root.error();
        return false;
    }
    if (root->contains(QStringLiteral("virtual")))
        index.isVirtual = root->value(QStringLiteral("virtual")).toBool();
    if (root->contains(QStringLiteral("map_to_resources")))
        index.mapToResources = root->value(QStringLiteral("map_to_resources")).toBool();
    const QJsonObject objects = root->value(QStringLiteral("objects")).toObject();
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        AssetEntry entry;
        const QJsonObject value = it.value().toObject();
        entry.hash = value.value(QStringLiteral("hash")).toString();
        entry.size = value.value(QStringLiteral("size")).toInteger();
        entry.name = it.key();
        index.objects.insert(it.key(), entry);
    }
    // Reached only after a successful parse, so a broken file is never remembered and is read
    // again next time.
    rememberLayout(before, index);
    return true;
}

QString assetBaseUrl()
{
    SettingsObject* global = InstanceServices::get()->settings();
    // Without settings, or with an empty override, the built-in base is used.
    const QString override = global ? global->get("ResourceURLOverride").toString() : QString();
    return override.isEmpty() ? BuildConfig.resourceBaseUrl : override;
}

// Every failure falls back to the virtual folder, so callers get a path in any case, though the
// folder itself may not exist. The virtual flag wins when both flags are set, and an index with
// neither also gives the virtual folder.
QDir getAssetsDir(const QString& id, const QString& resourcesFolder)
{
    const QString virtualRoot = FS::combinePath(virtualFolder(), id);
    const QString indexPath = FS::combinePath(indexesFolder(), id + QStringLiteral(".json"));
    if (!isUsableId(id) || !QFileInfo::exists(indexPath)) {
        qCritical() << "No assets index file" << indexPath << "; can't determine assets path!";
        return QDir(virtualRoot);
    }
    AssetIndex index;
    // The index is parsed only when the cache has no matching entry.
    if (!knownLayout(QFileInfo(indexPath), index) && !readAssetIndex(id, indexPath, index)) {
        qCritical() << "Failed to load asset index file" << indexPath << "; can't determine assets path!";
        return QDir(virtualRoot);
    }
    if (index.isVirtual)
        return QDir(virtualRoot);
    if (index.mapToResources)
        return QDir(resourcesFolder);
    return QDir(virtualRoot);
}

// Returns true also when the index asks for no layout, and when single copies fail, as these are
// only counted. False means a missing or unreadable index, or a cancel. Files copied before a
// cancel stay, and the next run skips them.
bool reconstructAssets(const QString& id, const QString& resourcesFolder, const std::function<bool()>& cancelled)
{
    const QString indexPath = FS::combinePath(indexesFolder(), id + QStringLiteral(".json"));
    if (!isUsableId(id) || !QFileInfo::exists(indexPath)) {
        qCritical() << "No assets index file" << indexPath << "; can't reconstruct assets!";
        return false;
    }
    const QString virtualRoot = FS::combinePath(virtualFolder(), id);
    AssetIndex index;
    // Always a full read, as the cache holds no objects to copy.
    if (!readAssetIndex(id, indexPath, index)) {
        qCritical() << "Failed to load asset index file" << indexPath << "; can't reconstruct assets!";
        return false;
    }

    QString target;
    bool listLeftovers = false;
    if (index.isVirtual) {
        target = virtualRoot;
        listLeftovers = true;
    } else if (index.mapToResources) {
        target = resourcesFolder;
    } else {
        return true;
    }
    const auto stopped = [&cancelled] { return cancelled && cancelled(); };

    // Starts as every file already in the target; names from the index are taken out below, and
    // what is left is only counted, never deleted. The count is logged for the virtual folder
    // alone, since the resources folder may hold files of other origin.
    QSet<QString> present;
    if (QDir(target).exists()) {
        QDirIterator it(target, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            if (stopped())
                return false;
            present.insert(QFileInfo(it.next()).absoluteFilePath());
        }
    }

    // Counted for one summary line: a line per file would flood the log.
    int copied = 0;
    int failed = 0;
    const QString targetRoot = QFileInfo(target).absoluteFilePath();
    for (auto it = index.objects.cbegin(); it != index.objects.cend(); ++it) {
        if (stopped())
            return false;
        const QString targetPath = FS::combinePath(target, it.key());
        const QString absoluteTarget = QFileInfo(targetPath).absoluteFilePath();
        const AssetEntry& entry = it.value();
        // A name must stay inside the target once its dots are resolved. The added slash matters:
        // for target "/g/virtual/12", the name "../12b/x" becomes "/g/virtual/12b/x", which begins
        // with the target's text but not with "/g/virtual/12/".
        if (!QDir::cleanPath(absoluteTarget).startsWith(targetRoot + QLatin1Char('/')) || !isHex(entry.hash))
            continue;
        const QString source = FS::combinePath(FS::combinePath(objectsFolder(), entry.hash.left(2)), entry.hash);
        if (!QFileInfo::exists(source))
            continue;
        present.remove(absoluteTarget);
        // A file already there is kept without comparing it. QFile::copy neither overwrites nor
        // creates folders, so the parent folder is made first.
        if (!QFileInfo::exists(targetPath)) {
            FS::ensureFolderPathExists(QFileInfo(targetPath).absolutePath());
            if (QFile::copy(source, targetPath))
                ++copied;
            else
                ++failed;
        }
    }
    // The total covers all objects of the index, so a low copy count is normal: with 3000 objects
    // of which 2990 are in place, it reads "10 of 3000 objects copied".
    qDebug().noquote() << QStringLiteral("Reconstructed %1 assets folder %2: %3 of %4 objects copied, %5 failed%6")
                              .arg(index.isVirtual ? QStringLiteral("virtual") : QStringLiteral("resources"), target)
                              .arg(copied)
                              .arg(index.objects.size())
                              .arg(failed)
                              .arg(listLeftovers ? QStringLiteral(", %1 files not in the index").arg(present.size()) : QString());
    return true;
}

}  // namespace AssetFolders
