#include "instances/InstanceName.h"

namespace {
// Names come from pack files and their file names: a control character
// (a line feed above all) becomes a space, and the ends are trimmed.
QString withoutControls(QString name)
{
    for (QChar& c : name) {
        const auto category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    }
    return name.trimmed();
}
}  // namespace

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
    m_packName = withoutControls(name);
    m_packVersion = withoutControls(version);
}

void InstanceName::setCustomName(const QString& name)
{
    m_customName = withoutControls(name);
}

void InstanceName::copyNameFrom(const InstanceName& other)
{
    m_customName = other.modifiedName();
    m_packName = other.m_packName;
    m_packVersion = other.m_packVersion;
}
