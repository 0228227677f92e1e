#include "ui/pages/instance/InstancePageProvider.h"

#include "core/FileSystem.h"
#include "game/MinecraftInstance.h"
#include "ui/pages/instance/InstanceSettingsPage.h"
#include "ui/pages/instance/LogPage.h"
#include "ui/pages/instance/NotesPage.h"
#include "ui/pages/instance/OtherLogsPage.h"
#include "ui/pages/instance/ScreenshotsPage.h"
#include "ui/pages/instance/ServersPage.h"
#include "ui/pages/instance/VersionPage.h"
#include "ui/pages/instance/WorldListPage.h"

// Rows of pages still to come (managed pack, the content folders)
// join this list in their places.
QList<BasePage*> InstancePageProvider::getPages()
{
    QList<BasePage*> pages;
    pages.append(new LogPage(m_instance));
    pages.append(new VersionPage(m_instance));
    pages.append(new NotesPage(m_instance));
    pages.append(new WorldListPage(m_instance, m_instance->worldList()));
    pages.append(new ServersPage(m_instance));
    pages.append(new ScreenshotsPage(FS::combinePath(m_instance->gameRoot(), QStringLiteral("screenshots"))));
    pages.append(new InstanceSettingsPage(m_instance));
    pages.append(new OtherLogsPage(QStringLiteral("logs"), tr("Other Logs"), QStringLiteral("Other-Logs"), m_instance));
    return pages;
}

QString InstancePageProvider::dialogTitle()
{
    return tr("Edit Instance (%1)").arg(m_instance->name());
}
