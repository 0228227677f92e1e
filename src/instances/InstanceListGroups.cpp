// The group half of InstanceList: which group each instance is in, which groups
// are collapsed, and the group file that keeps both.
#include "instances/InstanceList.h"

#include "core/DataFileProblem.h"
#include "core/FileSystem.h"
#include "core/Json.h"
#include "core/KeptFiles.h"
#include "core/LaterSaves.h"
#include "core/StaleTempFiles.h"
#include "core/UnsavedFiles.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace {

// Keeps a group file we could not understand next to the new one, so that the
// next save does not silently replace what the user had.
void setAside(const QString& path, const QString& problem)
{
    // The default group file sits in the current folder and its path may be relative, so reports
    // name it by its absolute path.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Never through a copy, which would open a pipe or a device in its place.
    const auto aside = FS::moveAside(path, QStringLiteral("broken"));
    if (aside) {
        KeptFiles::report({ absolute, *aside,
                            problem + QLatin1Char(' ') +
                                QObject::tr("The instance groups file was moved aside and the instances start without "
                                            "groups.") });
        return;
    }
    // Here the file is still in its place. The report carries an empty kept path and the reason
    // for the failed move, so the two outcomes can be told apart.
    qCritical() << "Could not move the unreadable instance group file" << path << "aside";
    KeptFiles::report({ absolute, {},
                        problem + QLatin1Char(' ') +
                            QObject::tr("The instance groups file could not be moved aside (%1); the instances start "
                                        "without groups.")
                                .arg(aside.error()) });
}

// Why a group entry is not one this version reads (logged), or empty.
QString groupEntryProblem(const QString& name, const QJsonValue& entry)
{
    // An empty name means "no group" in m_groupIndex, so an entry under that name could not be
    // told from ungrouped instances.
    if (name.isEmpty()) {
        qWarning() << "Redundant empty group found";
        return QObject::tr("A group without a name is listed.");
    }
    if (!entry.isObject()) {
        qWarning().noquote() << QString("Group '%1' in the group list should be an object").arg(name);
        return QObject::tr("The group \u201c%1\u201d is %2 where an object belongs.").arg(name, FS::jsonKind(entry));
    }
    // Only "instances" decides whether an entry is readable. A missing or odd "hidden" is
    // accepted, and loadGroupList then takes it as false.
    const QJsonValue instances = entry.toObject().value("instances");
    if (!instances.isArray()) {
        qWarning().noquote()
            << QString("Group '%1' in the group list is invalid. It should contain an array called 'instances'.").arg(name);
        return QObject::tr("The group \u201c%1\u201d has %2 as its \"instances\" where a list belongs.")
            .arg(name, FS::jsonKind(instances));
    }
    return {};
}

}  // namespace

// The names come out sorted, as they are the keys of a QMap. A group whose last member leaves is
// removed by decreaseGroupCount, so it drops out of this list.
QStringList InstanceList::getGroups() const
{
    return m_groupCounts.keys();
}

// Answers only for instances in the list. An id that has an entry in m_groupIndex but no loaded
// instance gets an empty name, the same result as an ungrouped one.
QString InstanceList::getInstanceGroup(const QString& id) const
{
    const BaseInstance* instance = getInstanceById(id);
    if (!instance)
        return {};
    return m_groupIndex.value(instance->id());
}

// Callers change m_groupIndex first, because views react to the signal by reading the group again.
// An instance without a valid index sends nothing.
void InstanceList::emitGroupChanged(BaseInstance* instance)
{
    const QModelIndex changed = index(getInstIndex(instance), 0);
    if (changed.isValid())
        emit dataChanged(changed, changed, { GroupRole });
}

// Moves one instance and keeps m_groupCounts in step with m_groupIndex. Moving the only member of
// "A" to "B" takes A's count from 1 to 0, which removes A and its collapsed state, and raises B's
// count by one. An empty name ungroups the instance, and setting the group it already has changes
// and saves nothing.
void InstanceList::setInstanceGroup(const QString& id, const QString& name)
{
    const QString group = name.isEmpty() ? QString() : name;
    BaseInstance* instance = getInstanceById(id);
    if (!instance) {
        qDebug() << "Attempt to set a null instance's group";
        return;
    }
    const QString instanceId = instance->id();
    const auto entry = m_groupIndex.find(instanceId);
    if (entry == m_groupIndex.end()) {
        m_groupIndex.insert(instanceId, group);
    } else {
        if (entry->isEmpty() && group.isEmpty())
            return;
        if (*entry == group)
            return;
        // The old group has to be counted down before the entry is overwritten, since the entry is
        // the only place that still holds its name.
        if (!entry->isEmpty())
            decreaseGroupCount(*entry);
        *entry = group;
    }
    if (!group.isEmpty())
        increaseGroupCount(group);
    emitGroupChanged(instance);
    saveGroupList();
}

// The instances stay and become ungrouped. The whole count goes at once, so the loop has no need
// of decreaseGroupCount for each member. Without a member in the list nothing is saved.
void InstanceList::deleteGroup(const QString& name)
{
    m_groupCounts.remove(name);
    m_collapsedGroups.remove(name);
    qDebug() << "Delete group" << name;
    bool changed = false;
    for (const auto& instance : m_instances) {
        const QString id = instance->id();
        if (getInstanceGroup(id) != name)
            continue;
        m_groupIndex.remove(id);
        qDebug() << "Remove" << id << "from group" << name;
        changed = true;
        emitGroupChanged(instance.get());
    }
    if (changed)
        saveGroupList();
}

// Renaming to a name already in use merges the groups: with 2 members in "A" and 3 in "B",
// renaming A to B drops A's count and takes B's from 3 to 5. The merged group is collapsed if
// either was. An empty new name ungroups the members, which are then not counted.
void InstanceList::renameGroup(const QString& oldName, const QString& newName)
{
    m_groupCounts.remove(oldName);
    if (m_collapsedGroups.remove(oldName))
        m_collapsedGroups.insert(newName);
    qDebug() << "Rename group" << oldName << "to" << newName;
    bool changed = false;
    for (const auto& instance : m_instances) {
        const QString id = instance->id();
        if (getInstanceGroup(id) != oldName)
            continue;
        m_groupIndex.insert(id, newName);
        if (!newName.isEmpty())
            increaseGroupCount(newName);
        qDebug() << "Set" << id << "group to" << newName;
        changed = true;
        emitGroupChanged(instance.get());
    }
    if (changed)
        saveGroupList();
}

bool InstanceList::isGroupCollapsed(const QString& name) const
{
    return m_collapsedGroups.contains(name);
}

// An empty group name stands for the section of ungrouped instances, whose state is saved under
// "ungrouped" rather than among the groups.
void InstanceList::on_GroupStateChanged(QString group, bool collapsed)
{
    qDebug() << "Group" << group << (collapsed ? "collapsed" : "expanded");
    if (collapsed)
        m_collapsedGroups.insert(group);
    else
        m_collapsedGroups.remove(group);
    saveGroupList();
}

void InstanceList::increaseGroupCount(const QString& name)
{
    if (name.isEmpty())
        return;
    // operator[] creates a missing count as 0, so the first member makes it 1 and the group starts
    // to exist.
    ++m_groupCounts[name];
}

// A count of 2 becomes 1 and is stored; a count of 1, or a missing one, gives less than 1 and the
// group goes, along with its collapsed state. A group of the same name made later therefore starts
// expanded.
void InstanceList::decreaseGroupCount(const QString& name)
{
    const int left = m_groupCounts.value(name, 0) - 1;
    if (left < 1) {
        m_groupCounts.remove(name);
        m_collapsedGroups.remove(name);
    } else {
        m_groupCounts.insert(name, left);
    }
}

// Writes before returning, unless a save of the same file is still pending on the worker. Then
// this one is queued behind it and the file may not be on the disk yet when the call returns.
void InstanceList::saveGroupList()
{
    writeGroupList(false, nullptr, {});
}

void InstanceList::saveGroupListLater(QObject* context, std::function<void(bool)> done)
{
    writeGroupList(true, context, std::move(done));
}

void InstanceList::whenGroupListSaved(QObject* context, std::function<void(bool)> done) const
{
    FS::whenSaved(m_groupFilePath, context, std::move(done));
}

void InstanceList::writeGroupList(bool onWorker, QObject* context, std::function<void(bool)> done)
{
    qDebug() << "Will save group list now.";
    // A save asked for too early is skipped, but the change stays in memory and goes out with the
    // next save after the instances are known. The callback still runs, with the outcome of the
    // saves already asked for.
    if (!m_instancesProbed) {
        qDebug() << "Group saving prevented because we don't know the full list of instances yet.";
        if (done)
            FS::whenSaved(m_groupFilePath, context, std::move(done));
        return;
    }
    // Turns the id-to-group map round into group-to-ids, the shape of the file. Ungrouped
    // instances are left out, so a group without members is not written either.
    QMap<QString, QStringList> members;
    for (auto it = m_groupIndex.cbegin(); it != m_groupIndex.cend(); ++it) {
        if (!it->isEmpty())
            members[*it].append(it.key());
    }
    QJsonObject groups;
    for (auto it = members.cbegin(); it != members.cend(); ++it) {
        groups.insert(it.key(), QJsonObject{ { "hidden", m_collapsedGroups.contains(it.key()) },
                                             { "instances", QJsonArray::fromStringList(*it) } });
    }
    // Unread entries go in last and only under free names: a current group with members takes the
    // key over an unread entry of the same name.
    for (auto it = m_unreadGroups.cbegin(); it != m_unreadGroups.cend(); ++it)
        if (!groups.contains(it.key()))
            groups.insert(it.key(), *it);
    QJsonObject top{ { "formatVersion", "1" }, { "groups", groups } };
    if (m_collapsedGroups.contains(QString()))
        top.insert("ungrouped", QJsonObject{ { "hidden", true } });

    const QByteArray data = QJsonDocument(top).toJson(QJsonDocument::Indented);
    // The path and the bytes are captured by value because this may run on a worker while the
    // list's own members go on changing.
    const auto write = [path = m_groupFilePath, data]() -> std::expected<void, QString> {
        auto written = FS::write(path, data);
        if (!written)
            qCritical().noquote() << "Failed to write instance group file :" << written.error();
        else
            qDebug() << "Group list saved.";
        return written;
    };
    // One still on the worker would land after one written here.
    if (onWorker || FS::savePending(m_groupFilePath)) {
        FS::saveLater(m_groupFilePath, write, data, context, std::move(done));
        FS::whenSaved(m_groupFilePath, this, [this](bool saved) { groupSaveEnded(saved); });
        return;
    }
    const auto saved = write();
    UnsavedFiles::tell(m_groupFilePath, saved);
    groupSaveEnded(saved.has_value());
    // The callback goes through whenSaved but is given this write's own result, not the one
    // whenSaved passes in.
    if (done)
        FS::whenSaved(m_groupFilePath, context, [done = std::move(done), saved = saved.has_value()](bool) { done(saved); });
}

void InstanceList::groupSaveEnded(bool saved)
{
    // The groups are in memory only until a save lands: tried again until one does.
    if (saved) {
        if (m_groupRetry)
            m_groupRetry->stop();
        return;
    }
    // The timer is made on the first failure and belongs to the list. It calls saveGroupList, so a
    // retry writes the groups as they are by then, not the bytes that failed, and another failure
    // ends here again.
    if (!m_groupRetry) {
        m_groupRetry = new QTimer(this);
        m_groupRetry->setSingleShot(true);
        connect(m_groupRetry, &QTimer::timeout, this, &InstanceList::saveGroupList);
    }
    // Starting a running timer restarts it, so several failures in a row leave one retry waiting,
    // by default 5000 ms after the last.
    m_groupRetry->start(m_groupRetryMs);
}

void InstanceList::loadGroupList()
{
    qDebug() << "Will load group list now.";
    // Cleared before anything is read, so each early return below leaves the list without groups
    // instead of with a mix of old and new.
    m_groupIndex.clear();
    m_groupCounts.clear();
    m_collapsedGroups.clear();
    m_unreadGroups.clear();

    QString path = m_groupFilePath;
    bool migrating = false;
    // A pending save counts as an existing file. Otherwise a first save not yet on the disk would
    // send the load to the legacy file.
    if (!QFileInfo::exists(path) && !FS::savePending(path)) {
        path = FS::combinePath(m_instanceRoots.value(0), "instgroups.json");
        if (!QFileInfo::exists(path)) {
            // Nothing to read is a known state: without this, every later
            // instance load would read again and drop groups given since
            // (the first instance created on a fresh data folder).
            m_groupsLoaded = true;
            return;
        }
        qInfo() << "Migrating instance groups from legacy location" << path;
        migrating = true;
    }

    FS::removeStaleTempFiles(path);
    // A save still on the worker holds what the file is about to be.
    const auto pending = FS::pendingContent(path);
    const auto bytes = pending ? std::expected<QByteArray, QString>(*pending) : FS::read(path);
    if (!bytes) {
        qCritical().noquote() << "Failed to read instance group file :" << bytes.error();
        // A legacy file that cannot be read is left where it is and only logged; just the current
        // group file is moved aside.
        if (!migrating)
            setAside(path, FS::jsonObjectFileProblem(path));
        return;
    }
    const auto root = parseJsonObject(*bytes, "Document");
    if (!root) {
        qCritical().noquote() << QString("Failed to parse instance group file: %1").arg(root.error());
        if (!migrating)
            setAside(path, FS::jsonObjectProblem(*bytes));
        return;
    }
    // Going through a variant accepts both the string "1", which writeGroupList writes, and the
    // number 1. A missing version converts to 0 and is refused.
    if (root->value("formatVersion").toVariant().toInt() != 1) {
        // A newer version's file: kept whole, never saved over in this form.
        qCritical() << "The instance group file has format version" << root->value("formatVersion").toVariant().toString()
                    << "which this version does not read";
        if (!migrating)
            setAside(path, tr("It is in format %1, which this version of the program does not read (it reads 1).")
                               .arg(root->value("formatVersion").toVariant().toString()));
        return;
    }
    if (!root->value("groups").isObject()) {
        qWarning() << "Invalid group list JSON: 'groups' should be an object.";
        if (!migrating)
            setAside(path, tr("Its \"groups\" is %1 where an object belongs.").arg(FS::jsonKind(root->value("groups"))));
        return;
    }

    const QJsonObject groups = root->value("groups").toObject();
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        const QString name = it.key();
        // One bad entry does not cost the others: it is put in m_unreadGroups, from where
        // writeGroupList puts it back, and the loop goes on.
        if (const QString problem = groupEntryProblem(name, *it); !problem.isEmpty()) {
            m_unreadGroups.insert(name, *it);
            if (!migrating)
                KeptFiles::report({ QFileInfo(path).absoluteFilePath(), {},
                                    problem + QLatin1Char(' ') +
                                        tr("It was kept in the file as it is and its instances are shown without it.") });
            continue;
        }
        const QJsonObject group = it->toObject();
        if (group.value("hidden").toBool(false))
            m_collapsedGroups.insert(name);
        for (const auto& element : group.value("instances").toArray()) {
            const QString id = element.toString();
            // An id listed twice ends in the later group only, counted once.
            const auto previous = m_groupIndex.constFind(id);
            if (previous != m_groupIndex.cend()) {
                if (*previous == name)
                    continue;
                // With an id listed in "A" and then "B", A's count goes down before B's goes up.
                // If that was A's only member so far, A disappears together with the collapsed
                // state set for it above.
                decreaseGroupCount(*previous);
            }
            m_groupIndex.insert(id, name);
            increaseGroupCount(name);
        }
    }
    const QJsonValue ungrouped = root->value("ungrouped");
    if (ungrouped.isObject() && ungrouped.toObject().value("hidden").toBool(false))
        m_collapsedGroups.insert(QString());

    m_groupsLoaded = true;
    qDebug() << "Group list loaded.";
    // Saving writes to m_groupFilePath, not to the legacy path just read, so that later loads find
    // the file in its current place.
    if (migrating)
        saveGroupList();
}
