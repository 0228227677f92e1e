#pragma once

#include "tasks/QObjectPtr.h"
#include "meta/BaseVersionList.h"

class JavaListLoadTask;

// The Java installations found on this machine, newest first. With onlyManaged
// it lists only the runtimes downloaded into the program's Java folder.
class JavaInstallList : public BaseVersionList {
    Q_OBJECT
public:
    // The installation's major version as decimal text; not a column.
    static constexpr int JavaMajorVersionRole = JavaMajorRole;

    explicit JavaInstallList(QObject* parent = nullptr, bool onlyManaged = false);
    ~JavaInstallList() override;

    // Starts a new detection unless one runs, and returns the running one.
    Task::Ptr getLoadTask(bool force = false) override;
    bool isLoaded() override;
    BaseVersion::Ptr at(int row) const override;
    int count() const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QList<int> providesRoles() const override;
    void sortVersions() override;

public slots:
    void updateListData(QList<BaseVersion::Ptr> versions) override;

private:
    shared_qobject_ptr<JavaListLoadTask> m_loadTask;
    QList<BaseVersion::Ptr> m_versions;
    bool m_onlyManaged = false;
    bool m_loaded = false;
};
