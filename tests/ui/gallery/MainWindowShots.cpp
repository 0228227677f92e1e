#include "Gallery.h"

#include "core/settings/INISettingsObject.h"
#include "instances/InstanceList.h"
#include "quorvale/shell/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <QTemporaryDir>

namespace {

// The main window over a library written for the shot, on the given page.
QWidget* mainWindow(bool withInstances, int page)
{
    auto* dir = new QTemporaryDir;
    auto* global = new INISettingsObject(dir->filePath("global.cfg"));
    for (const char* key : { "PreLoadCommand", "PreLaunchCommand", "WrapperCommand", "PostExitCommand", "SelectedInstance",
                             "MainWindowGeometry", "MainWindowState" })
        global->registerSetting(key, QString());
    global->registerSetting("ShowGameTime", true);
    global->registerSetting("RecordGameTime", true);
    const QString root = dir->filePath("instances");
    struct Entry {
        const char* id;
        const char* name;
        const char* group;
    };
    const QList<Entry> entries = {
        { "survival", "Survival 1.21.11", "" },     { "creative", "Creative Build", "" }, { "skyblock", "Skyblock", "Minigames" },
        { "parkour", "Parkour & Friends", "Minigames" }, { "old", "Old Worlds", "Archive" },
    };
    QDir().mkpath(root);
    if (withInstances) {
        for (const Entry& entry : entries) {
            QDir().mkpath(root + "/" + entry.id);
            QFile cfg(root + "/" + entry.id + "/instance.cfg");
            cfg.open(QIODevice::WriteOnly);
            cfg.write(QByteArray("name=") + entry.name + "\n");
        }
        global->set("SelectedInstance", QStringLiteral("skyblock"));
    }
    auto* list = new InstanceList(global, { root });
    list->setGroupFilePath(dir->filePath("instgroups.json"));
    list->loadList();
    if (withInstances)
        for (const Entry& entry : entries)
            if (*entry.group)
                list->setInstanceGroup(entry.id, entry.group);

    MainWindow::Services services;
    services.settings = global;
    services.instances = list;
    auto* window = new MainWindow(services);
    QObject::connect(window, &QObject::destroyed, [dir, global, list] {
        delete list;
        delete global;
        delete dir;
    });
    window->contentStack()->setCurrentIndex(page);
    window->resize(1280, 800);
    return window;
}

const Gallery::AreaRegistrar area("main-window", [] {
    return QList<Gallery::Shot>{
        { "home", [](ThemeManager&) -> QWidget* { return mainWindow(true, 0); } },
        { "library", [](ThemeManager&) -> QWidget* { return mainWindow(true, 5); } },
        { "empty-library", [](ThemeManager&) -> QWidget* { return mainWindow(false, 5); } },
    };
});

}  // namespace
