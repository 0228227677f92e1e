/*
 * Stands in for a real version list, with rows held in memory and loading that finishes when the
 * test says so. Rows become visible through setRows or appendRow, or are parked with
 * setPendingRows until a load task succeeds. A test typically lets the code under test call
 * getLoadTask, reaches the task through lastTask, and ends it with succeed or fail. The model
 * answers only for the roles it was built with.
 */
#pragma once

// A version list whose rows, provided roles and loading a test chooses.
// Header-only (no Q_OBJECT, so no moc step); tests that include it link
// quorvale_meta.

#include "tasks/Task.h"
#include "meta/BaseVersionList.h"
#include "meta/MetaVersionList.h"

#include <QDateTime>
#include <QList>
#include <QPointer>

// One row of the list; every field answers the role of the same name.
struct TestVersionRow {
    QString version;
    bool recommended = false;
    bool latest = false;
    QString type = QStringLiteral("release");
    // Decides the comparison of two versions and also answers SortRole; rows with equal values are
    // neither less nor greater.
    qint64 sort = 0;
    QString versionId;  // the version text when empty
    QString branch;
    QString path;
    QString javaName;
    QString javaMajor;
    QString architecture;
    QDateTime time;
};

class TestVersion : public BaseVersion {
public:
    explicit TestVersion(TestVersionRow row) : row(std::move(row)) {}
    QString descriptor() const override { return row.versionId.isEmpty() ? row.version : row.versionId; }
    QString name() const override { return row.version; }
    QString typeString() const override { return row.type; }
    bool operator<(const BaseVersion& other) const override
    {
        // The cast requires the other version to be a TestVersion too, which holds between rows of
        // a TestVersionList.
        return row.sort < static_cast<const TestVersion&>(other).row.sort;
    }
    bool operator>(const BaseVersion& other) const override
    {
        return row.sort > static_cast<const TestVersion&>(other).row.sort;
    }

    TestVersionRow row;
};

class TestVersionList;

// Runs until the test ends it; succeeding first puts the list's pending rows in.
class TestVersionLoadTask : public Task {
public:
    explicit TestVersionLoadTask(TestVersionList* list) : m_list(list) {}
    void succeed();
    void fail(const QString& reason) { emitFailed(reason); }
    void report(qint64 current, qint64 total) { setProgress(current, total); }

protected:
    // Returns without finishing, so the loading state lasts until the test calls succeed or fail.
    void executeTask() override {}

private:
    // Becomes null if the list is destroyed first; succeed then only reports success.
    QPointer<TestVersionList> m_list;
};

class TestVersionList : public BaseVersionList {
public:
    // Same values as in the real list, so code asking for its roles is understood here.
    static constexpr int SortRole = Meta::VersionList::SortRole;
    static constexpr int TimeRole = Meta::VersionList::TimeRole;

    explicit TestVersionList(QList<int> roles = defaultRoles(), QObject* parent = nullptr)
        : BaseVersionList(parent), m_roles(std::move(roles))
    {}

    // Other fields stay hidden unless their role is passed in: a row marked recommended still
    // gives an empty value for RecommendedRole by default.
    static QList<int> defaultRoles() { return { VersionPointerRole, VersionRole, VersionIdRole, TypeRole }; }

    // Shown at once, as a loaded list.
    void setRows(const QList<TestVersionRow>& rows)
    {
        beginResetModel();
        m_versions.clear();
        for (const auto& row : rows)
            m_versions.append(std::make_shared<TestVersion>(row));
        // Set before the reset ends, so whoever reacts to it already finds the list loaded.
        m_loaded = true;
        endResetModel();
    }
    // Shown when the next load task succeeds.
    void setPendingRows(const QList<TestVersionRow>& rows) { m_pending = rows; }
    void applyPending()
    {
        // setRows reads the pending rows by reference, so they are cleared only afterwards. With
        // nothing pending, this leaves an empty but loaded list.
        setRows(m_pending);
        m_pending.clear();
    }
    void appendRow(const TestVersionRow& row)
    {
        // First and last are the same index, one new row at the end. The loaded state is left as
        // it was.
        beginInsertRows({}, count(), count());
        m_versions.append(std::make_shared<TestVersion>(row));
        endInsertRows();
    }
    void removeFirstRow()
    {
        // The list must hold at least one row.
        beginRemoveRows({}, 0, 0);
        m_versions.removeFirst();
        endRemoveRows();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // A role that is not provided gives an empty value even when the row has data for it.
        if (!index.isValid() || index.row() >= count() || !m_roles.contains(role))
            return {};
        const TestVersionRow& row = static_cast<const TestVersion&>(*m_versions.at(index.row())).row;
        switch (role) {
            case RecommendedRole:
                return row.recommended;
            case LatestRole:
                return row.latest;
            case BranchRole:
                return row.branch;
            case PathRole:
                return row.path;
            case JavaNameRole:
                return row.javaName;
            case JavaMajorRole:
                return row.javaMajor;
            case ArchitectureRole:
                return row.architecture;
            case SortRole:
                return row.sort;
            case TimeRole:
                return row.time;
            default:
                // Roles without a case here, such as the version and its type, are left to the
                // base class.
                return BaseVersionList::data(index, role);
        }
    }

    Task::Ptr getLoadTask(bool force = false) override
    {
        ++loadTasksMade;
        // Only recorded: a new task is made on every call, whether forced or not.
        lastForce = force;
        lastTask = new TestVersionLoadTask(this);
        // The returned pointer takes the task over, while lastTask merely watches it and turns
        // null once it is destroyed.
        return Task::Ptr(lastTask.data());
    }
    bool isLoaded() override { return m_loaded; }
    // A row out of range gives a null pointer.
    BaseVersion::Ptr at(int row) const override { return m_versions.value(row); }
    int count() const override { return int(m_versions.size()); }
    QList<int> providesRoles() const override { return m_roles; }
    // Rows keep the order in which the test gave them.
    void sortVersions() override {}

    int loadTasksMade = 0;
    bool lastForce = false;
    QPointer<TestVersionLoadTask> lastTask;

    void updateListData(QList<BaseVersion::Ptr>) override {}

private:
    QList<int> m_roles;
    QList<BaseVersion::Ptr> m_versions;
    QList<TestVersionRow> m_pending;
    bool m_loaded = false;
};

// Defined down here because it needs the complete list class, and inline because several sources
// may include this header.
inline void TestVersionLoadTask::succeed()
{
    // The rows go in before success is announced, so its receivers see the new content.
    if (m_list)
        m_list->applyPending();
    emitSucceeded();
}
