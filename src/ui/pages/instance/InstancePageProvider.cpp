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
    const UiServices& ui = m_services;
    const ExternalResourcesPage::Services content{ .instances = ui.instances,
                                                   .instanceWindow = ui.instanceWindow,
                                                   .contentDownloads = ui.contentDownloads,
                                                   .downloadCenter = ui.downloadCenter,
                                                   .files = ui.files };
    QList<BasePage*> pages;
    pages.append(new LogPage(m_instance, { .instanceWindow = ui.instanceWindow,
                                           .themes = ui.themes,
                                           .instances = ui.instances,
                                           .net = ui.net,
                                           .downloadCenter = ui.downloadCenter }));
    pages.append(new VersionPage(m_instance, { .instances = ui.instances,
                                               .instanceWindow = ui.instanceWindow,
                                               .files = ui.files,
                                               .game = ui.game,
                                               .downloadCenter = ui.downloadCenter }));
    pages.append(ManagedPackPage::createPage(
        m_instance, m_instance->getManagedPackType(),
        { .instances = ui.instances, .instanceWindow = ui.instanceWindow, .files = ui.files, .net = ui.net, .downloadCenter = ui.downloadCenter }));
    auto* mods = new ModFolderPage(m_instance, m_instance->loaderModList(), content);
    mods->addFileFilter = QStringLiteral("%1 (*.zip *.jar *.litemod *.nilmod)");
    pages.append(mods);
    pages.append(new CoreModFolderPage(m_instance, m_instance->coreModList(), content));
    pages.append(new NilModFolderPage(m_instance, m_instance->nilModList(), content));
    pages.append(new ResourcePackPage(m_instance, m_instance->resourcePackList(), content));
    pages.append(new GlobalDataPackPage(m_instance, content));
    pages.append(new TexturePackPage(m_instance, m_instance->texturePackList(), content));
    pages.append(new ShaderPackPage(m_instance, m_instance->shaderPackList(), content));
    pages.append(new NotesPage(m_instance));
    pages.append(new WorldListPage(m_instance, m_instance->worldList(),
                                   { .instances = ui.instances,
                                     .instanceWindow = ui.instanceWindow,
                                     .files = ui.files,
                                     .launchHook = ui.launchHook,
                                     .openers = ui.openers,
                                     .contentDownloads = ui.contentDownloads,
                                     .downloadCenter = ui.downloadCenter }));
    pages.append(new ServersPage(m_instance, { .launchHook = ui.launchHook }));
    pages.append(new ScreenshotsPage(
        FS::combinePath(m_instance->gameRoot(), QStringLiteral("screenshots")),
        { .instances = ui.instances, .instanceWindow = ui.instanceWindow, .net = ui.net, .downloadCenter = ui.downloadCenter }));
    pages.append(new InstanceSettingsPage(m_instance, ui));
    pages.append(new OtherLogsPage(
        QStringLiteral("logs"), tr("Other Logs"), QStringLiteral("Other-Logs"),
        { .instances = ui.instances,
          .instanceWindow = ui.instanceWindow,
          .themes = ui.themes,
          .net = ui.net,
          .downloadCenter = ui.downloadCenter },
        m_instance));
    return pages;
}

QString InstancePageProvider::dialogTitle()
{
    return tr("Edit Instance (%1)").arg(m_instance->name());
}
