#include "ui/pages/instance/InstancePageProvider.h"

#include "core/FileSystem.h"
#include "game/MinecraftInstance.h"
#include "ui/pages/instance/DataPackPage.h"
#include "ui/pages/instance/GlobalDataPackPage.h"
#include "ui/pages/instance/InstanceSettingsPage.h"
#include "ui/pages/instance/LogPage.h"
#include "ui/pages/instance/ManagedPackPage.h"
#include "ui/pages/instance/ModFolderPage.h"
#include "ui/pages/instance/NotesPage.h"
#include "ui/pages/instance/OtherLogsPage.h"
#include "ui/pages/instance/ScreenshotsPage.h"
#include "ui/pages/instance/ResourcePackPage.h"
#include "ui/pages/instance/ServersPage.h"
#include "ui/pages/instance/ShaderPackPage.h"
#include "ui/pages/instance/TexturePackPage.h"
#include "ui/pages/instance/VersionPage.h"
#include "ui/pages/instance/WorldListPage.h"

QList<BasePage*> InstancePageProvider::getPages()
{
    QList<BasePage*> pages;
    pages.append(new LogPage(m_instance));
    pages.append(new VersionPage(m_instance));
    pages.append(ManagedPackPage::createPage(m_instance, m_instance->getManagedPackType()));
    auto* mods = new ModFolderPage(m_instance, m_instance->loaderModList());
    mods->addFileFilter = QStringLiteral("%1 (*.zip *.jar *.litemod *.nilmod)");
    pages.append(mods);
    pages.append(new CoreModFolderPage(m_instance, m_instance->coreModList()));
    pages.append(new NilModFolderPage(m_instance, m_instance->nilModList()));
    pages.append(new ResourcePackPage(m_instance, m_instance->resourcePackList()));
    pages.append(new GlobalDataPackPage(m_instance));
    pages.append(new TexturePackPage(m_instance, m_instance->texturePackList()));
    pages.append(new ShaderPackPage(m_instance, m_instance->shaderPackList()));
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
