/*
 * Finds instance folders under the configured roots and offers them as a list model that owns the
 * instance objects. Changes in a watched root and changes of the folder settings both emit
 * instancesChanged, which runs loadList. That compares the listed ids with those from
 * discoverInstances and adds or removes rows for the difference; ids already listed keep their
 * objects. Discovery has to come before loading, since it fills m_rootById, where loadInstance
 * looks up the folder. Model indexes carry raw instance pointers, so instances may leave
 * m_instances only between beginRemoveRows and endRemoveRows.
 */
#include "instances/InstanceList.h"

#include "core/DirListing.h"
#include "core/FileSystem.h"
#include "core/KeptFiles.h"
#include "core/settings/INISettingsObject.h"
#include "instances/InstanceServices.h"
#include "instances/ListedInstance.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QFileSystemWatcher>
#include <QStringDecoder>
#include <QMimeData>

#include <algorithm>
#include <map>

#include <dirent.h>
#include <sys/stat.h>

namespace {

const QString instanceIdMime = QStringLiteral("application/x-instanceid");

std::unique_ptr<BaseInstance> makeListedInstance(SettingsObject* global, SettingsObjectPtr settings, const QString& root)
{
    return std::make_unique<ListedInstance>(global, std::move(settings), root);
}

bool isInsideFolder(const QString& path, const QString& folder)
{
    // The added slash keeps "/a/inst2" from counting as inside "/a/inst". A folder such as "/"
    // already ends in one.
    return path == folder || path.startsWith(folder.endsWith('/') ? folder : folder + '/');
}

}  // namespace

InstanceList::InstanceList(SettingsObject* globalSettings, const QStringList& instanceRoots, QObject* parent)
    : QAbstractListModel(parent),
      m_globalSettings(globalSettings),
      m_watcher(new QFileSystemWatcher(this)),
      m_factory(makeListedInstance),
      m_groupFilePath(QStringLiteral("instgroups.json"))
{
    m_instanceRoots = canonicalRoots(instanceRoots, false);
    // Qt logs a warning when given an empty list of paths, hence the test.
    if (!m_instanceRoots.isEmpty())
        m_watcher->addPaths(m_instanceRoots);
    // Nothing is loaded by the constructor itself. The first load comes with the first
    // instancesChanged or a direct call of loadList.
    connect(this, &InstanceList::instancesChanged, this, &InstanceList::loadList);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &InstanceList::instanceDirContentsChanged);
}

InstanceList::~InstanceList() = default;

void InstanceList::setInstanceFactory(InstanceFactory factory)
{
    // An empty factory restores the default one, so m_factory can be called without a test.
    // Instances already loaded are not rebuilt.
    m_factory = factory ? std::move(factory) : InstanceFactory(makeListedInstance);
}

void InstanceList::setGroupFilePathForTests(const QString& path)
{
    m_groupFilePath = path;
}

// Creates each folder if needed and resolves links, so two spellings of one folder count once and
// the first keeps its place. The order matters later: an earlier root wins a duplicate id, and the
// first one serves ids not yet known. With skipEmpty false, an empty path means the current
// folder.
QStringList InstanceList::canonicalRoots(const QStringList& paths, bool skipEmpty)
{
    QStringList roots;
    for (const auto& path : paths) {
        if (skipEmpty && path.isEmpty())
            continue;
        QDir().mkpath(path.isEmpty() ? QStringLiteral(".") : path);
        const QString canonical = QDir(path).canonicalPath();
        // canonicalPath() is empty for a folder that does not exist, so a root that could not be
        // created is dropped here.
        if (!canonical.isEmpty() && !roots.contains(canonical))
            roots.append(canonical);
    }
    return roots;
}

// Discovery and loading

namespace {

// The folders in root whose names are not valid UTF-8, with the bad bytes
// shown as replacement characters.
QStringList foldersNotNamedInUtf8(const QString& root)
{
    QStringList names;
    DIR* folder = ::opendir(QFile::encodeName(root).constData());
    if (!folder)
        return names;
    while (const dirent* entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        // Stateless makes a sequence cut off at the end of the name count as an error, instead of
        // being held back for a next call.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(name);
        if (!decoder.hasError())
            continue;
        struct stat info {};
        // With the flag 0 links are followed, so a link to a folder is reported as well. Plain
        // files with such names are not.
        if (::fstatat(::dirfd(folder), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode))
            names.append(text);
    }
    ::closedir(folder);
    return names;
}

}  // namespace

QStringList InstanceList::discoverInstances()
{
    // The map is rebuilt from nothing on each pass; an id whose folder is gone must not keep its
    // old root.
    m_rootById.clear();
    QStringList found;
    const auto flags = DirListing::IteratorFlag::DirsOnly | DirListing::IteratorFlag::IncludeHidden |
                       DirListing::IteratorFlag::ResolveSymlinks | DirListing::IteratorFlag::FollowDirSymlinks;
    for (const auto& root : m_instanceRoots) {
        qInfo() << "Discovering instances in" << root;
        // Such a name does not come back from text to the same bytes, so the
        // listing below cannot open it: tell rather than skip it unseen.
        for (const QString& name : foldersNotNamedInUtf8(root))
            KeptFiles::report({ FS::combinePath(root, name), {},
                                tr("This folder in the instances folder has a name that is not valid UTF-8, so it "
                                   "cannot be loaded as an instance. Rename it to load it.") });
        for (const QFileInfo& entry : DirListing(root, flags)) {
            // Only a folder holding an instance.cfg counts as an instance; others are passed over
            // silently.
            if (!QFileInfo::exists(FS::combinePath(entry.absoluteFilePath(), "instance.cfg")))
                continue;
            if (entry.isSymLink()) {
                const QString target = QFileInfo(entry.absoluteFilePath()).canonicalFilePath();
                // Such a link points at something the roots already cover, so following it could
                // list one folder under two ids. Links that lead outside all roots are kept as
                // instances.
                const bool intoRoot = std::any_of(m_instanceRoots.cbegin(), m_instanceRoots.cend(), [&](const QString& r) {
                    return isInsideFolder(target, QDir(r).canonicalPath());
                });
                if (intoRoot) {
                    qDebug() << "Ignoring symlink" << entry.absoluteFilePath()
                             << "that leads into a configured instance root";
                    continue;
                }
            }
            const QString id = entry.fileName();
            const auto claimed = m_rootById.constFind(id);
            // The id is the bare folder name, so two roots can offer the same one. The first root
            // in the configured order keeps it: "Sky" in the second root is skipped when the first
            // has a "Sky".
            if (claimed != m_rootById.cend()) {
                qWarning() << "Duplicate instance ID" << id << "found in" << root << "- already claimed by"
                           << *claimed << ". Skipping.";
                continue;
            }
            m_rootById.insert(id, root);
            found.append(id);
            qInfo() << "Found instance ID" << id << "in" << root;
        }
    }
    // Set even when nothing was found: it records that a search took place, not that it had a
    // result.
    m_instancesProbed = true;
    return found;
}

// Builds one instance from its folder, or returns null for a foreign type or when the factory
// declines. A null result is not remembered: the id stays unlisted, so the next loadList tries it
// again.
std::unique_ptr<BaseInstance> InstanceList::loadInstance(const QString& id)
{
    // Groups are read with the first instance loaded, and again after on_InstFolderChanged has
    // cleared the flag.
    if (!m_groupsLoaded)
        loadGroupList();

    const QString folder = FS::combinePath(rootForInstance(id), id);
    auto settings = std::make_shared<INISettingsObject>(FS::combinePath(folder, "instance.cfg"));
    settings->registerSetting("InstanceType", QString());
    const QString type = settings->get("InstanceType").toString();
    // A file without the setting reads as the registered default, an empty string, and is accepted
    // like "OneSix".
    if (!type.isEmpty() && type != "OneSix") {
        qDebug() << "Instance " << id << "has invalid type" << type;
        return nullptr;
    }

    auto instance = m_factory(m_globalSettings, std::move(settings), folder);
    if (!instance)
        return nullptr;
    qDebug() << "Loaded instance" << instance->name() << "from" << instance->instanceRoot();
    const auto shortcuts = instance->shortcuts();
    if (!shortcuts.isEmpty())
        qDebug() << "Loaded" << shortcuts.size() << "shortcut(s) for instance" << instance->name();
    return instance;
}

QString InstanceList::rootForInstance(const QString& id) const
{
    const auto it = m_rootById.constFind(id);
    if (it != m_rootById.cend())
        return *it;
    // An id that discovery has not seen is placed in the first root. Without any root the result
    // is an empty string.
    return m_instanceRoots.value(0);
}

// Brings the rows in line with the folders on disk. Removal comes before insertion, so the row
// numbers noted at the start still hold while rows are taken out. The result is always 0.
int InstanceList::loadList()
{
    std::map<QString, std::pair<BaseInstance*, int>> current;
    for (int row = 0; row < count(); ++row) {
        BaseInstance* instance = m_instances[row].get();
        const QString id = instance->id();
        if (current.contains(id))
            qWarning() << "Duplicate ID" << id << "in instance list";
        current[id] = { instance, row };
    }

    std::vector<std::unique_ptr<BaseInstance>> added;
    for (const auto& id : discoverInstances()) {
        const auto it = current.find(id);
        if (it != current.end()) {
            // What is left in the map after this loop are the instances whose folders have
            // vanished.
            current.erase(it);
            qInfo() << "Should keep and soft-reload" << id;
            continue;
        }
        if (auto instance = loadInstance(id))
            added.push_back(std::move(instance));
    }

    if (!current.empty()) {
        std::vector<std::pair<BaseInstance*, int>> dead;
        for (const auto& [id, entry] : current)
            dead.push_back(entry);
        // Highest row first: erasing a row shifts only the rows above it, which have been dealt
        // with already.
        std::sort(dead.begin(), dead.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        // All vanished instances are invalidated before the first erase destroys any of them,
        // while each pointer in dead is still good.
        for (const auto& [instance, row] : dead)
            instance->invalidate();
        // Runs of consecutive rows, removed from the highest down so lower rows stay valid.
        size_t i = 0;
        while (i < dead.size()) {
            const int last = dead[i].second;
            int first = last;
            size_t j = i + 1;
            // Dead rows 7, 6 and 3 make two runs: the first grows from 7 down to 6 and is removed
            // as rows 6 to 7, then i moves on to row 3, which goes alone. Each run costs the views
            // one notification.
            while (j < dead.size() && dead[j].second == first - 1) {
                first = dead[j].second;
                ++j;
            }
            beginRemoveRows(QModelIndex(), first, last);
            m_instances.erase(m_instances.begin() + first, m_instances.begin() + last + 1);
            endRemoveRows();
            i = j;
        }
    }

    if (!added.empty())
        addInstances(std::move(added));
    // Done after the new instances were added, so that their play time is part of the sum.
    migratePlayTime();
    return 0;
}

void InstanceList::addInstances(std::vector<std::unique_ptr<BaseInstance>> instances)
{
    // With nothing to add, the last row below would come out smaller than the first, which
    // beginInsertRows does not allow.
    if (instances.empty())
        return;
    const int first = count();
    // Both ends are inclusive: 5 listed and 3 new instances announce rows 5 to 7.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(instances.size()) - 1);
    for (auto& instance : instances) {
        BaseInstance* raw = instance.get();
        // The raw pointer is what getInstIndex searches for. Qt drops the connection when the
        // instance is destroyed, so the lambda does not run with a dead pointer.
        connect(raw, &BaseInstance::propertiesChanged, this, [this, raw] { propertiesChanged(raw); });
        m_instances.push_back(std::move(instance));
    }
    endInsertRows();
}

// Adds the play time of the loaded instances to the global total, once. loadList calls this on
// each pass; the stored flag turns later calls into no-ops, without which the same hours would be
// added again.
void InstanceList::migratePlayTime()
{
    auto* playTime = InstanceServices::get()->playTimeSettings();
    if (!playTime || playTime->get("TotalPlayTimeMigrated").toBool())
        return;
    qint64 sum = 0;
    for (const auto& instance : m_instances) {
        if (instance->countsTowardGlobalPlayTime())
            sum += instance->totalTimePlayed();
    }
    // One save for both values, and none for a total that stays the same.
    playTime->suspendSave();
    // Added to the present value rather than replacing it, as the total may already hold time
    // counted since.
    if (sum != 0)
        playTime->set("TotalPlayTime", playTime->get("TotalPlayTime").toLongLong() + sum);
    // Set even for a sum of 0, so a first run without instances also closes the migration.
    playTime->set("TotalPlayTimeMigrated", true);
    playTime->resumeSave();
    qDebug() << "Migrated" << sum << "seconds of existing instance playtime into global TotalPlayTime.";
}

void InstanceList::saveNow()
{
    for (const auto& instance : m_instances)
        instance->saveNow();
}

void InstanceList::on_InstFolderChanged(const Setting&, QVariant)
{
    if (!m_globalSettings)
        return;
    QStringList raw{ m_globalSettings->get("InstanceDir").toString() };
    raw += m_globalSettings->get("AdditionalInstanceDirs").toStringList();
    const QStringList roots = canonicalRoots(raw, true);
    // Compared after canonicalising, so a setting that only spells the same folders differently
    // causes no reload.
    if (roots == m_instanceRoots)
        return;

    // Groups are saved while m_instanceRoots and the instances are still the old ones. Clearing
    // the flag further down makes the next loadInstance read them anew.
    if (m_groupsLoaded)
        saveGroupList();
    if (!m_instanceRoots.isEmpty())
        m_watcher->removePaths(m_instanceRoots);
    m_instanceRoots = roots;
    if (!m_instanceRoots.isEmpty())
        m_watcher->addPaths(m_instanceRoots);
    m_groupsLoaded = false;

    // The list is emptied first because loadList keeps the object of any id it already lists. An
    // instance "Sky" in the new root would otherwise go on using the old folder.
    if (!m_instances.empty()) {
        beginRemoveRows(QModelIndex(), 0, count() - 1);
        m_instances.clear();
        endRemoveRows();
    }
    emit instancesChanged();
}

void InstanceList::instanceDirContentsChanged(const QString&)
{
    emit instancesChanged();
}

// Model

QModelIndex InstanceList::index(int row, int column, const QModelIndex&) const
{
    // Bounds are checked here, so callers may pass -1 for "not found" and get an invalid index
    // back.
    if (row < 0 || row >= count())
        return {};
    // The instance pointer travels in the index; data() and setData() use it without another
    // lookup. It is good only as long as the row exists.
    return createIndex(row, column, m_instances[row].get());
}

int InstanceList::rowCount(const QModelIndex&) const
{
    return count();
}

QVariant InstanceList::data(const QModelIndex& index, int role) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model() || index.row() >= count())
        return {};
    auto* instance = static_cast<BaseInstance*>(index.internalPointer());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return instance->name();
        case Qt::DecorationRole:
            return instance->iconKey();
        case Qt::ToolTipRole:
            return instance->instanceRoot();
        case Qt::AccessibleTextRole:
            return tr("%1 Instance").arg(instance->name());
        // An instance without a group gives an empty string.
        case GroupRole:
            // The instance is at hand: no search of the list by its id.
            return m_groupIndex.value(instance->id());
        case InstanceObjectRole:
            return QVariant::fromValue(static_cast<void*>(instance));
        case InstanceIdRole:
            return instance->id();
        default:
            return {};
    }
}

bool InstanceList::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.row() < 0 || index.column() < 0 || !index.model() || role != Qt::EditRole || index.row() >= count())
        return false;
    auto* instance = static_cast<BaseInstance*>(index.internalPointer());
    QString name = value.toString();
    // Line breaks become spaces before trimming, so " My\nPack " is stored as "My Pack" and a lone
    // line break ends up empty. At most 128 characters are kept.
    name.replace(QChar('\n'), QChar(' '));
    name = name.trimmed().left(128);
    // An unchanged name counts as success but does not reach setName(), so nothing is set again.
    if (name == instance->name())
        return true;
    if (name.isEmpty())
        return false;
    instance->setName(name);
    return true;
}

QStringList InstanceList::mimeTypes() const
{
    auto types = QAbstractListModel::mimeTypes();
    types << instanceIdMime;
    return types;
}

QMimeData* InstanceList::mimeData(const QModelIndexList& indexes) const
{
    auto* mime = QAbstractListModel::mimeData(indexes);
    // The id is attached only when a single index is dragged. The drop checks below look for this
    // format, so a drag of several instances is not accepted. The base class returns null for an
    // empty selection.
    if (mime && indexes.size() == 1)
        mime->setData(instanceIdMime, indexes.first().data(InstanceIdRole).toString().toUtf8());
    return mime;
}

bool InstanceList::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const
{
    return data && data->hasFormat(instanceIdMime);
}

bool InstanceList::dropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&)
{
    // Accepts the drop but moves nothing in the list.
    return data && data->hasFormat(instanceIdMime);
}

Qt::DropActions InstanceList::supportedDropActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions InstanceList::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::ItemFlags InstanceList::flags(const QModelIndex& index) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

void InstanceList::propertiesChanged(BaseInstance* inst)
{
    // The row is looked up at the time of the signal, because earlier removals may have shifted it
    // since the connection was made.
    const int row = getInstIndex(inst);
    if (row < 0)
        return;
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed);
}

// Lookups

BaseInstance* InstanceList::at(int row) const
{
    return row >= 0 && row < count() ? m_instances[row].get() : nullptr;
}

// Takes either a folder id or a uuid and returns the first match in row order. The empty string is
// refused up front, since it would match an instance whose uuid is empty.
BaseInstance* InstanceList::getInstanceById(const QString& id) const
{
    if (id.isEmpty())
        return nullptr;
    for (const auto& instance : m_instances) {
        if (instance->id() == id || instance->uuid() == id)
            return instance.get();
    }
    return nullptr;
}

// Returns ids, not pointers, so the result stays usable when the list is reloaded.
QStringList InstanceList::getLinkedInstancesById(const QString& id) const
{
    QStringList linked;
    for (const auto& instance : m_instances) {
        if (instance->isLinkedToInstanceId(id))
            linked << instance->id();
    }
    return linked;
}

BaseInstance* InstanceList::getInstanceByManagedName(const QString& name) const
{
    // Without this test, an empty name would match the first instance that has no managed pack
    // name.
    if (name.isEmpty())
        return nullptr;
    for (const auto& instance : m_instances) {
        if (instance->getManagedPackName() == name)
            return instance.get();
    }
    return nullptr;
}

QModelIndex InstanceList::getInstanceIndexById(const QString& id) const
{
    // An unknown id passes through as null, then row -1, then an invalid index, so no separate
    // test is needed.
    return index(getInstIndex(getInstanceById(id)), 0);
}

// Compares pointers and does not read the instance, so a pointer no longer in the list just gives
// -1.
int InstanceList::getInstIndex(BaseInstance* instance) const
{
    if (!instance)
        return -1;
    for (int row = 0; row < count(); ++row) {
        if (m_instances[row].get() == instance)
            return row;
    }
    return -1;
}

// Walks the list as getLinkedInstancesById does and gives the same ids in row order. What counts
// as a link is decided by isLinkedToInstanceId for both.
QStringList InstanceList::instancesLinkingTo(const QString& id) const
{
    QStringList linking;
    for (const auto& instance : m_instances) {
        if (instance->isLinkedToInstanceId(id))
            linking.append(instance->id());
    }
    return linking;
}
