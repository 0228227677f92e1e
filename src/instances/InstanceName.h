#pragma once

#include <QString>

// The name of an instance being created: the source's pack name and version
// and the name the user typed.
class InstanceName {
public:
    InstanceName() = default;
    InstanceName(const QString& packName, const QString& packVersion) { setPackName(packName, packVersion); }

    QString packName() const { return m_packName; }
    QString packVersion() const { return m_packVersion; }
    QString customNameForTests() const { return m_customName; }
    // The custom name, else the pack name without its version: the folder name.
    QString modifiedName() const;
    // Also called nameWithoutVersion where an import hands its name on.
    QString nameWithoutVersion() const { return modifiedName(); }
    // The custom name, else "<pack name> <pack version>", else the pack name.
    QString name() const;

    void setPackName(const QString& name, const QString& version = QString());
    void setCustomName(const QString& name);
    void copyNameFrom(const InstanceName& other);

private:
    QString m_packName;
    QString m_packVersion;
    QString m_customName;
};
