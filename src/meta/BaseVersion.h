#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>

// One selectable version: a package version of the metadata, a Java
// installation, a downloadable Java runtime.
class BaseVersion {
public:
    using Ptr = std::shared_ptr<BaseVersion>;

    virtual ~BaseVersion() = default;

    // Identifies the version within its list.
    virtual QString descriptor() const = 0;
    virtual QString name() const = 0;
    virtual QString typeString() const = 0;

    virtual bool operator<(const BaseVersion& other) const = 0;
    virtual bool operator>(const BaseVersion& other) const = 0;
};

Q_DECLARE_METATYPE(BaseVersion::Ptr)
Q_DECLARE_METATYPE(QList<BaseVersion::Ptr>)
