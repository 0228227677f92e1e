#pragma once

#include "tasks/Task.h"
#include "meta/BaseVersion.h"

#include <QAbstractListModel>
#include <QList>

// The list model every version selection view shows. The base answers the
// roles any version can answer; derived lists keep, load and sort the entries
// and fill the other roles.
class BaseVersionList : public QAbstractListModel {
    Q_OBJECT
public:
    enum ModelRoles {
        VersionPointerRole = Qt::UserRole,
        VersionRole,
        VersionIdRole,
        ParentGameVersionRole,
        RecommendedRole,
        LatestRole,
        TypeRole,
        BranchRole,
        PathRole,
        JavaNameRole,
        JavaMajorRole,
        ArchitectureRole,
    };

    explicit BaseVersionList(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Loads or refreshes the list; force reloads a loaded list too.
    virtual Task::Ptr getLoadTask(bool force = false) = 0;
    virtual bool isLoaded() = 0;
    virtual BaseVersion::Ptr at(int row) const = 0;
    virtual int count() const = 0;
    // The roles the list fills; views build their columns from them.
    virtual QList<int> providesRoles() const;
    virtual BaseVersion::Ptr findVersion(const QString& descriptor);
    virtual BaseVersion::Ptr getRecommended() const;
    virtual void sortVersions() = 0;

public slots:
    virtual void updateListData(QList<BaseVersion::Ptr> versions) = 0;
};

// "java17" reads "Java 17"; other texts are returned unchanged.
QString javaMajorText(const QString& name);
