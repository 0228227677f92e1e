#pragma once

#include "meta/BaseEntity.h"
#include "meta/BaseVersionList.h"
#include "meta/MetaVersion.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <memory>

namespace Meta {

// Every known version of one metadata package, read from "<uid>/index.json".
// A freshly parsed list is merged into the one already held, so version
// objects handed out stay valid and are updated in place.
class VersionList : public BaseVersionList, public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(QString uid READ uid CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
public:
    using Ptr = std::shared_ptr<VersionList>;

    enum Roles {
        UidRole = Qt::UserRole + 100,
        TimeRole,
        RequiresRole,
        VersionPtrRole,
        SortRole = Qt::UserRole + 12,
    };

    explicit VersionList(const QString& uid, QObject* parent = nullptr);
    ~VersionList() override;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Task::Ptr getLoadTask(bool force = false) override;
    // The version list's own question; the entity's const one stays callable.
    using BaseEntity::isLoaded;
    bool isLoaded() override;
    BaseVersion::Ptr at(int row) const override;
    int count() const override;
    QList<int> providesRoles() const override;
    BaseVersion::Ptr getRecommended() const override;
    void sortVersions() override;

    QString localFilename() const override;
    Net::BodyKind bodyKind() const override { return Net::BodyKind::Index; }
    std::expected<void, QString> parse(const QJsonObject& obj) override;
    std::expected<void, QString> checkFilename() const override;

    QString uid() const { return m_uid; }
    QString name() const { return m_name; }
    QString humanReadable() const;
    void setName(const QString& name);
    void setProvidedRoles(const QList<int>& roles) { m_providedRoles = roles; }

    // Never null: an unknown version is added to the list, empty.
    Version::Ptr getVersion(const QString& version);
    Version::Ptr getLatest(bool releasesOnly) const;
    Version::Ptr getLatestForParent(const QString& uid, const QString& version) const;
    Version::Ptr getRecommendedForParent(const QString& uid, const QString& version) const;

    void addExtraRecommended(const QStringList& versions) { m_extraRecommended.append(versions); }
    void clearExtraRecommended() { m_extraRecommended.clear(); }

    // Takes over the name and digest the package index gives for this package.
    void mergeFromIndex(const Ptr& other);
    // Takes over a freshly parsed list.
    void merge(const Ptr& other);
    // Fills a fresh list; sorted newest first.
    void setVersions(const QList<Version::Ptr>& versions);

public slots:
    void updateListData(QList<BaseVersion::Ptr> versions) override;

signals:
    void nameChanged(const QString& name);

private:
    void connectVersion(int row, const Version::Ptr& version);

    QList<Version::Ptr> m_versions;
    QStringList m_extraRecommended;
    QHash<QString, Version::Ptr> m_lookup;
    QString m_uid;
    QString m_name;
    Version::Ptr m_recommended;
    QList<int> m_providedRoles;
};

}  // namespace Meta

Q_DECLARE_METATYPE(Meta::VersionList::Ptr)
