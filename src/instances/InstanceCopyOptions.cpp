/*
 * Turns the copy flags into the expression of what stays out of a copy, each name flag that is off
 * adding its own names to the list.
 */
#include "instances/InstanceCopyOptions.h"

bool InstanceCopyOptions::allTrue() const
{
    return m_copySaves && m_keepPlaytime && m_copyGameOptions && m_copyResourcePacks && m_copyShaderPacks
           && m_copyServers && m_copyMods && m_copyScreenshots;
}

// m_keepPlaytime adds no name, though allTrue() counts it: allTrue() can be false while this
// returns a null string.
QString InstanceCopyOptions::filterExpression(const QStringList& furtherNames) const
{
    QStringList names;
    if (!m_copySaves)
        names << QStringLiteral("saves");
    if (!m_copyGameOptions)
        names << QStringLiteral("options.txt");
    if (!m_copyResourcePacks)
        names << QStringLiteral("resourcepacks") << QStringLiteral("texturepacks");
    if (!m_copyShaderPacks)
        names << QStringLiteral("shaderpacks");
    if (!m_copyServers)
        names << QStringLiteral("servers.dat") << QStringLiteral("servers.dat_old")
              << QStringLiteral("server-resource-packs");
    if (!m_copyMods)
        names << QStringLiteral("coremods") << QStringLiteral("mods") << QStringLiteral("config");
    if (!m_copyScreenshots)
        names << QStringLiteral("screenshots");
    names << furtherNames;
    if (names.isEmpty())
        return {};
    // The separator carries the prefix too: with only saves and screenshots off this gives
    // "[.]?minecraft/saves|[.]?minecraft/screenshots".
    return gameFolderPrefix() + names.join(QLatin1Char('|') + gameFolderPrefix());
}
