#pragma once

#include "meta/BaseEntity.h"
#include "meta/MetaVersionList.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

#include <memory>

namespace Meta {

// The program's view of the metadata service: the packages of "index.json",
// one version list per package, and the entry points that load a version's
// data. Also a one-column list model of the packages.
class Index : public QAbstractListModel, public BaseEntity {
    Q_OBJECT
public:
    using Ptr = std::shared_ptr<Index>;

    enum Roles { UidRole = Qt::UserRole, NameRole, ListPtrRole };

    explicit Index(QObject* parent = nullptr);
    explicit Index(const QList<VersionList::Ptr>& lists, QObject* parent = nullptr);
    ~Index() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    QString localFilename() const override { return QStringLiteral("index.json"); }
    Net::BodyKind bodyKind() const override { return Net::BodyKind::Index; }
    std::expected<void, QString> parse(const QJsonObject& obj) override;

    bool hasUid(const QString& uid) const;
    // Never null: an unknown uid gets a new, empty list.
    VersionList::Ptr get(const QString& uid);
    // Never null: an unknown version is added to its list, empty.
    Version::Ptr get(const QString& uid, const QString& version);

    // What has to load for a version's data, as one task (not started).
    Task::Ptr loadVersion(const QString& uid, const QString& version, Net::Mode mode = Net::Mode::Online,
                          bool force = false);

    // Takes over the packages of a freshly parsed index.
    void merge(const Ptr& other);

private:
    void appendList(const VersionList::Ptr& list);
    void connectList(int row, const VersionList::Ptr& list);

    QList<VersionList::Ptr> m_lists;
    QHash<QString, VersionList::Ptr> m_uids;
};

}  // namespace Meta
