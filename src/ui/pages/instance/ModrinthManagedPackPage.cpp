/*
 * Answers the questions PlatformManagedPackPage leaves open for Modrinth: which API to ask, which
 * listed version is installed, and how a changelog is shown.
 */
#include "ui/pages/instance/ModrinthManagedPackPage.h"

#include "instances/BaseInstance.h"
#include "platforms/ResourceAPI.h"
#include "ui/Markdown.h"

QString ModrinthManagedPackPage::url() const
{
    return QStringLiteral("https://modrinth.com/mod/") + m_instance->getManagedPackID();
}

const ResourceAPI& ModrinthManagedPackPage::api() const
{
    return ResourceAPI::forProvider(ModPlatform::ResourceProvider::Modrinth);
}

// Goes by the version's name and exact text: "1.2" and "1.2.0" count as different versions.
bool ModrinthManagedPackPage::isInstalled(const ModPlatform::IndexedVersion& version) const
{
    return version.version == m_instance->getManagedPackVersionName();
}

void ModrinthManagedPackPage::showChangelog(const ModPlatform::IndexedVersion& version)
{
    // The changelog is Markdown, while the shared page displays HTML.
    showChangelogHtml(markdownToHTML(version.changelog));
}

QString ModrinthManagedPackPage::packFileFilter() const
{
    return tr("Modrinth pack") + QStringLiteral(" (*.mrpack *.zip)");
}
