/*
 * Keeps the versions of one package as rows of a Qt model, beside a lookup from version text to
 * the same objects and one recommended pick. A freshly parsed list is filled through setVersions,
 * and merge folds such a list into a held one, while getVersion can add a single empty entry on
 * demand. Row changes are wrapped in model reset or insert calls, and connectVersion turns a
 * version's own signals into dataChanged for its row. The searches by parent scan the rows and
 * match on what each version requires.
 */
#include "meta/MetaVersionList.h"

#include "tasks/SequentialTask.h"
#include "meta/MetaEnvironment.h"
#include "meta/MetaIndex.h"
#include "meta/MetaJsonFormat.h"
#include "meta/VersionFileFormat.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>

namespace Meta {

namespace {

const int listPtrTypeId = qRegisterMetaType<VersionList::Ptr>("Meta::VersionList::Ptr");

const QString release = QStringLiteral("release");

// Between the current choice and a candidate: of the same type the newer one
// (the candidate on a tie); of different types a release is kept.
Version::Ptr preferred(const Version::Ptr& current, const Version::Ptr& candidate)
{
    // A null on either side loses, so a loop can start from null and feed in candidates one by
    // one.
    if (!current)
        return candidate;
    if (!candidate)
        return current;
    if (current->type() == candidate->type())
        return candidate->rawTime() < current->rawTime() ? current : candidate;
    // With a release at time 100 and a snapshot at 200, the release is returned whichever of them
    // is current.
    return current->type() == release ? current : candidate;
}

// An entry that names no exact version has an empty equalsVersion, so it matches only an empty
// equals.
bool requiresExactly(const Version::Ptr& version, const QString& uid, const QString& equals)
{
    const RequireSet& set = version->requiredSet();
    return std::any_of(set.begin(), set.end(),
                       [&](const Require& req) { return req.uid == uid && req.equalsVersion == equals; });
}

}  // namespace

VersionList::VersionList(const QString& uid, QObject* parent)
    : BaseVersionList(parent)
    , m_uid(uid)
    , m_providedRoles{ VersionPointerRole, VersionRole, VersionIdRole, ParentGameVersionRole, TypeRole, UidRole,
                       TimeRole,           RequiresRole, SortRole,     RecommendedRole,       LatestRole, VersionPtrRole }
{
    Q_UNUSED(listPtrTypeId);
    setObjectName(QStringLiteral("Version list: ") + uid);
}

VersionList::~VersionList() = default;

QVariant VersionList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.parent().isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const Version::Ptr& version = m_versions.at(index.row());
    switch (role) {
        case VersionPointerRole:
            return QVariant::fromValue<BaseVersion::Ptr>(version);
        case VersionRole:
        case VersionIdRole:
            return version->version();
        case ParentGameVersionRole:
            // The set is ordered by uid, so at most one entry can match; with none the result is
            // an empty QVariant.
            for (const Require& req : version->requiredSet()) {
                if (req.uid == QLatin1String("net.minecraft"))
                    return req.equalsVersion;
            }
            return {};
        case RecommendedRole:
            return version->isRecommended() || m_extraRecommended.contains(version->version());
        case TypeRole:
            return version->type();
        case JavaMajorRole:
            return javaMajorText(version->version());
        case SortRole:
            return QVariant::fromValue<qint64>(version->rawTime());
        case UidRole:
            return version->uid();
        case TimeRole:
            return version->time();
        case RequiresRole:
            return QVariant::fromValue(version->requiredSet());
        case VersionPtrRole:
            return QVariant::fromValue(version);
        default:
            return {};
    }
}

QHash<int, QByteArray> VersionList::roleNames() const
{
    QHash<int, QByteArray> names = BaseVersionList::roleNames();
    names.insert(UidRole, "uid");
    names.insert(TimeRole, "time");
    names.insert(SortRole, "sort");
    names.insert(RequiresRole, "requires");
    return names;
}

Task::Ptr VersionList::getLoadTask(bool force)
{
    auto task = makeShared<SequentialTask>(
        QCoreApplication::translate("Meta::VersionList", "Load meta for %1",
                                    "This is for the task name that loads the meta index.")
            .arg(m_uid));
    // The index goes before the list because it supplies the digest that mergeFromIndex stores
    // here.
    task->addTask(MetaEnvironment::get()->metadataIndex()->loadTask(Net::Mode::Online, force));
    task->addTask(loadTask(Net::Mode::Online, force));
    return task;
}

bool VersionList::isLoaded()
{
    return BaseEntity::isLoaded();
}

BaseVersion::Ptr VersionList::at(int row) const
{
    if (row < 0 || row >= m_versions.size())
        return nullptr;
    return m_versions.at(row);
}

int VersionList::count() const
{
    return int(m_versions.size());
}

QList<int> VersionList::providesRoles() const
{
    return m_providedRoles;
}

BaseVersion::Ptr VersionList::getRecommended() const
{
    return m_recommended;
}

void VersionList::sortVersions()
{
    beginResetModel();
    std::sort(m_versions.begin(), m_versions.end(),
              [](const Version::Ptr& a, const Version::Ptr& b) { return *a < *b; });
    endResetModel();
}

QString VersionList::localFilename() const
{
    return m_uid + QStringLiteral("/index.json");
}

std::expected<void, QString> VersionList::parse(const QJsonObject& obj)
{
    return parseVersionList(obj, this);
}

std::expected<void, QString> VersionList::checkFilename() const
{
    // The uid becomes a directory name in localFilename, so a malformed one is reported here as an
    // error.
    if (!isValidComponentUid(m_uid))
        return std::unexpected(QStringLiteral("Invalid package uid: %1").arg(m_uid));
    return {};
}

QString VersionList::humanReadable() const
{
    return m_name.isEmpty() ? m_uid : m_name;
}

void VersionList::setName(const QString& name)
{
    m_name = name;
    emit nameChanged(name);
}

Version::Ptr VersionList::getVersion(const QString& version)
{
    if (auto found = m_lookup.value(version))
        return found;
    auto created = std::make_shared<Version>(m_uid, version);
    // The new row equals the count before the append: with 5 versions held it is row 5, announced
    // before m_versions grows.
    const int row = count();
    // Announced, so views and proxies over the list stay consistent.
    beginInsertRows(QModelIndex(), row, row);
    m_lookup.insert(version, created);
    connectVersion(row, created);
    m_versions.append(created);
    endInsertRows();
    return created;
}

// On equal times the later row wins. Null when the list is empty or, with releasesOnly, holds no
// release.
Version::Ptr VersionList::getLatest(bool releasesOnly) const
{
    Version::Ptr latest;
    for (const Version::Ptr& version : m_versions) {
        if (releasesOnly && version->type() != release)
            continue;
        if (!latest || version->rawTime() >= latest->rawTime())
            latest = version;
    }
    return latest;
}

// Folds the matches through preferred, so a matching release beats newer versions of other types;
// null when nothing matches.
Version::Ptr VersionList::getLatestForParent(const QString& uid, const QString& version) const
{
    Version::Ptr latest;
    for (const Version::Ptr& candidate : m_versions) {
        if (requiresExactly(candidate, uid, version))
            latest = preferred(latest, candidate);
    }
    return latest;
}

Version::Ptr VersionList::getRecommendedForParent(const QString& uid, const QString& version) const
{
    for (const Version::Ptr& candidate : m_versions) {
        if (candidate->isRecommended() && requiresExactly(candidate, uid, version))
            return candidate;
    }
    return nullptr;
}

void VersionList::mergeFromIndex(const Ptr& other)
{
    if (m_name != other->m_name)
        setName(other->m_name);
    // An index entry without a digest keeps the one already held instead of erasing it.
    if (!other->getSha256().isEmpty())
        setSha256(other->getSha256());
}

void VersionList::merge(const Ptr& other)
{
    if (m_name != other->m_name)
        setName(other->m_name);
    if (!other->getSha256().isEmpty())
        setSha256(other->getSha256());

    beginResetModel();
    if (other->m_versions.isEmpty())
        qWarning() << "Empty list loaded ...";
    for (const Version::Ptr& incoming : other->m_versions) {
        // A version text that occurs twice in the incoming list is found here the second time and
        // merged into the object its first occurrence added.
        Version::Ptr held = m_lookup.value(incoming->version());
        if (held) {
            held->mergeFromList(incoming);
        } else {
            // The incoming object itself is adopted and from then on shared with other. count() is
            // read before the append, so it is the row the object gets.
            held = incoming;
            m_lookup.insert(incoming->version(), incoming);
            connectVersion(count(), incoming);
            m_versions.append(incoming);
        }
        // The current pick competes with each incoming version: a release at time 100 gives way to
        // a release at 200, but not to a snapshot at 300. Passing held makes the pick an object of
        // this list.
        m_recommended = preferred(m_recommended, held);
    }
    endResetModel();
}

void VersionList::setVersions(const QList<Version::Ptr>& versions)
{
    beginResetModel();
    m_versions = versions;
    // Newest first; the stable sort keeps the given order for equal times.
    std::stable_sort(m_versions.begin(), m_versions.end(),
                     [](const Version::Ptr& a, const Version::Ptr& b) { return a->rawTime() > b->rawTime(); });
    // Runs after the sort because connectVersion fixes the row number in its connections. The
    // lookup is added to, not cleared, which is why the list has to be fresh.
    for (int row = 0; row < m_versions.size(); ++row) {
        m_lookup.insert(m_versions.at(row)->version(), m_versions.at(row));
        connectVersion(row, m_versions.at(row));
    }
    // The rows are newest first, so the first release found is also the newest; without one the
    // pick is null.
    auto firstRelease = std::find_if(m_versions.cbegin(), m_versions.cend(),
                                     [](const Version::Ptr& version) { return version->type() == release; });
    m_recommended = firstRelease != m_versions.cend() ? *firstRelease : nullptr;
    endResetModel();
}

void VersionList::updateListData(QList<BaseVersion::Ptr>) {}

void VersionList::connectVersion(int row, const Version::Ptr& version)
{
    // Drops earlier connections from this version to this list, so that connecting again does not
    // report one change twice. The null stands for every slot, as the lambdas below cannot be
    // named here.
    disconnect(version.get(), &Version::requiresChanged, this, nullptr);
    disconnect(version.get(), &Version::timeChanged, this, nullptr);
    disconnect(version.get(), &Version::typeChanged, this, nullptr);
    // The row is captured by value, so a connection reports the row it was made with.
    auto changed = [this, row](const QList<int>& roles) {
        const QModelIndex at = index(row, 0);
        emit dataChanged(at, at, roles);
    };
    // Passing this as the context object ends the connections with the list, even if a shared
    // version lives longer.
    connect(version.get(), &Version::requiresChanged, this, [changed] { changed({ RequiresRole }); });
    connect(version.get(), &Version::timeChanged, this, [changed] { changed({ TimeRole, SortRole }); });
    connect(version.get(), &Version::typeChanged, this, [changed] { changed({ TypeRole }); });
}

}  // namespace Meta
