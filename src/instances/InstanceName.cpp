#include "instances/InstanceName.h"

QString InstanceName::modifiedName() const
{
    return m_customName.isEmpty() ? m_packName : m_customName;
}

QString InstanceName::name() const
{
    if (!m_customName.isEmpty())
        return m_customName;
    if (!m_packVersion.isEmpty())
        return QStringLiteral("%1 %2").arg(m_packName, m_packVersion);
    return m_packName;
}

void InstanceName::setPackName(const QString& name, const QString& version)
{
    m_packName = name;
    m_packVersion = version;
}

void InstanceName::setCustomName(const QString& name)
{
    m_customName = name;
}

void InstanceName::copyNameFrom(const InstanceName& other)
{
    m_customName = other.modifiedName();
    m_packName = other.m_packName;
    m_packVersion = other.m_packVersion;
}
