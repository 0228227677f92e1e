/*
 * Keeps the detected installations as a list model. getLoadTask starts a JavaListLoadTask, which
 * hands its findings to updateListData; that replaces all rows, sorts them and marks the list
 * loaded. The order itself comes from JavaInstall's operators.
 */
#include "javainstall/JavaInstallList.h"

#include "javainstall/JavaInstall.h"
#include "javainstall/JavaListLoadTask.h"

#include <algorithm>

namespace {
// Compares the objects, not the pointers, so no entry may be null. Stable sorting keeps equal
// entries in their given order.
void sortNewestFirst(QList<BaseVersion::Ptr>& versions)
{
    std::stable_sort(versions.begin(), versions.end(),
                     [](const BaseVersion::Ptr& a, const BaseVersion::Ptr& b) { return *a > *b; });
}
}  // namespace

JavaInstallList::JavaInstallList(QObject* parent, bool onlyManaged)
    : BaseVersionList(parent), m_onlyManaged(onlyManaged)
{}

JavaInstallList::~JavaInstallList() = default;

Task::Ptr JavaInstallList::getLoadTask(bool)
{
    // Callers that ask during a detection share its task, whatever they pass for force. The task
    // is returned already started.
    if (!m_loadTask || !m_loadTask->isRunning()) {
        m_loadTask = makeShared<JavaListLoadTask>(this, m_onlyManaged);
        m_loadTask->start();
    }
    return m_loadTask;
}

bool JavaInstallList::isLoaded()
{
    return m_loaded;
}

BaseVersion::Ptr JavaInstallList::at(int row) const
{
    // A row outside the list gives null instead of failing.
    return row >= 0 && row < m_versions.size() ? m_versions.at(row) : nullptr;
}

int JavaInstallList::count() const
{
    return int(m_versions.size());
}

QVariant JavaInstallList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const auto java = std::dynamic_pointer_cast<JavaInstall>(m_versions.at(index.row()));
    if (!java)
        return BaseVersionList::data(index, role);
    switch (role) {
        case Qt::DisplayRole:
        case VersionRole:
            return java->id.toString();
        case RecommendedRole:
            return false;
        case PathRole:
            return java->path;
        case ArchitectureRole:
            return java->arch;
        case JavaMajorVersionRole:
            // Taken from the parsed version, so "1.8.0_312" gives "8"; an unreadable version gives
            // "0".
            return QString::number(java->id.major());
        default:
            return BaseVersionList::data(index, role);
    }
}

QList<int> JavaInstallList::providesRoles() const
{
    return { VersionPointerRole, VersionIdRole, VersionRole, RecommendedRole, PathRole, ArchitectureRole };
}

void JavaInstallList::sortVersions()
{
    // Sorting can move any row, so views are told to reread everything.
    beginResetModel();
    sortNewestFirst(m_versions);
    endResetModel();
}

void JavaInstallList::updateListData(QList<BaseVersion::Ptr> versions)
{
    beginResetModel();
    m_versions = std::move(versions);
    sortNewestFirst(m_versions);
    // Set before the reset ends, so a view reacting to it already sees a loaded list. An empty
    // result counts as loaded too.
    m_loaded = true;
    endResetModel();
}
