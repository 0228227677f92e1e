#pragma once

#include "meta/BaseEntity.h"
#include "meta/BaseVersion.h"
#include "meta/Require.h"
#include "meta/Version.h"
#include "meta/VersionFile.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

namespace Meta {

// One version of one metadata package: what the package's version list says
// about it and, once its own file is loaded, its component version file.
// Shared, and updated in place by merging newer data into it.
class Version : public QObject, public BaseVersion, public BaseEntity {
    Q_OBJECT
public:
    using Ptr = std::shared_ptr<Version>;

    Version(const QString& uid, const QString& version);
    ~Version() override;

    QString descriptor() const override { return m_version; }
    // The version file's "name" once loaded, else the uid.
    QString name() const override;
    QString typeString() const override { return m_type; }
    bool operator<(const BaseVersion& other) const override;
    bool operator>(const BaseVersion& other) const override;

    bool isLoaded() const override;
    std::expected<void, QString> parse(const QJsonObject& obj) override;
    QString localFilename() const override;
    std::expected<void, QString> checkFilename() const override;

    QString uid() const { return m_uid; }
    QString version() const { return m_version; }
    QString type() const { return m_type; }
    QDateTime time() const;
    qint64 rawTime() const { return m_time; }
    const RequireSet& requiredSet() const { return m_requires; }
    const RequireSet& conflictSet() const { return m_conflicts; }
    bool isRecommended() const { return m_recommended; }
    bool isVolatile() const { return m_volatile; }
    VersionFile::Ptr data() const { return m_data; }
    ::Version toVersion() const { return ::Version(descriptor()); }

    void setType(const QString& type);
    void setTime(qint64 seconds);
    void setRequires(const RequireSet& required, const RequireSet& conflicts);
    void setRecommended(bool recommended) { m_recommended = recommended; }
    void setVolatile(bool isVolatile) { m_volatile = isVolatile; }
    void setProvidesRecommendations() { m_providesRecommendations = true; }
    void setData(const VersionFile::Ptr& data) { m_data = data; }

    // Takes over what a newer version list says about this version.
    void mergeFromList(const Ptr& other);
    // Takes over a version read from its own file.
    void merge(const Ptr& other);

signals:
    void typeChanged();
    void timeChanged();
    void requiresChanged();

private:
    bool m_providesRecommendations = false;
    bool m_recommended = false;
    QString m_uid;
    QString m_version;
    QString m_type;
    qint64 m_time = 0;
    RequireSet m_requires;
    RequireSet m_conflicts;
    bool m_volatile = false;
    VersionFile::Ptr m_data;
};

// A version text that is safe as a file name in the metadata cache.
bool isSafeVersionName(const QString& version);

}  // namespace Meta

Q_DECLARE_METATYPE(Meta::Version::Ptr)
