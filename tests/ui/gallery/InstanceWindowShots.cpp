/*
 * Builds the gallery's pictures of the instance window, its log and notes pages, and the
 * launcher's log window. Each shot function first calls useShotServices(), which creates the
 * shared Fixtures on first use and installs services that read from them. It then prepares an
 * instance, files or log lines, and makes the widget last, so that the content is there when it is
 * needed; windowRunning() is the exception and opens its window before the launch. The fixtures
 * stay until the program ends, so the widgets may keep plain pointers to the instances. The states
 * listed with the idle window move it to another page or workspace group.
 */
#include "Gallery.h"
#include "InstalledUiServices.h"
#include "WorldFixtures.h"
#include "game/GameFixtures.h"

#include "core/GZip.h"
#include "launch/LaunchTask.h"
#include "launch/LogModel.h"
#include "ui/instance/InstanceWindow.h"
#include "ui/instance/InstanceWindowServices.h"
#include "ui/instance/ViewLogWindow.h"
#include "ui/pages/instance/LogPage.h"
#include "ui/pages/instance/NotesPage.h"
#include "ui/pages/instance/OtherLogsPage.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QToolButton>

#include <list>
#include <memory>

// A namespace of its own: the gallery's files compile in batches.
namespace instancewindowshots {

// Instances, settings and log files of the shots, kept for the gallery's run.
struct Fixtures {
    // The order of the members matters, since they are destroyed from last to first. The instances
    // hold a raw pointer to the global settings and so go before them, and the temporary folder
    // goes last, when nothing above it in use is left.
    QTemporaryDir dir;
    std::unique_ptr<INISettingsObject> global;
    std::list<std::unique_ptr<MinecraftInstance>> instances;
    LogModel launcherLog;

    // The settings path has to be changed before the QSettings on the next line is created, as it
    // applies only to objects made afterwards. It holds for the whole process. The short-lived
    // QSettings writes its value out when it is destroyed at the end of its statement.
    Fixtures()
    {
        // Pages fade in when shown: picture what the fade ends on, in a native store of our own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("native"));
        QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).setValue("reducedMotion", true);
        global = game_fixtures::makeGlobalSettings(dir.filePath("global.cfg"));
        // The console settings are registered here, on top of what makeGlobalSettings() provides,
        // and must be there before a log page or window is made.
        global->registerSetting("ConsoleFont", QStringLiteral("DejaVu Sans Mono"));
        global->registerSetting("ConsoleFontSize", 10);
        global->registerSetting("ConsoleWindowState", QString());
        global->registerSetting("ConsoleWindowGeometry", QString());
        launcherLog.append(MessageLevel::Info, "    0.012 Info: Quorvale Launcher starting");
        launcherLog.append(MessageLevel::Debug, "    0.048 Debug: Loading 3 instances");
        launcherLog.append(MessageLevel::Warning, "    1.310 Warning: Metadata index is 2 days old");
        launcherLog.append(MessageLevel::Info, "    1.402 Info: Ready");
    }

    // The folder is numbered by the count of instances before the new one is added: instance-0,
    // then instance-1. Shots can therefore use the same display name without sharing files. The
    // fixtures own the instance, and the returned pointer stays valid until they are destroyed.
    MinecraftInstance* instance(const QString& name)
    {
        const QString root = dir.filePath(QString("instance-%1").arg(instances.size()));
        QDir().mkpath(root);
        instances.push_back(game_fixtures::makeInstance(global.get(), root));
        MinecraftInstance* made = instances.back().get();
        made->setName(name);
        QDir().mkpath(made->gameRoot() + "/logs");
        return made;
    }
};

Fixtures& fixtures()
{
    // Made on the first call and not at start-up, so registering the shots creates no folder and
    // no settings. Later calls return the same object.
    static Fixtures made;
    return made;
}

// The windows' services: settings and the launcher's log from the fixtures.
class ShotServices : public InstanceWindowServices {
public:
    SettingsObject* globalSettings() override { return fixtures().global.get(); }
    LogModel* launcherLogModel() override { return &fixtures().launcherLog; }
    QString dataFolder() override { return fixtures().dir.path(); }
};

// The fixtures are touched before the static services object is made. Statics are destroyed in
// reverse order, so the services go first and never outlive what they point to. Installing again
// on later calls puts these services back in place if others were installed in between.
void useShotServices()
{
    fixtures();
    static ShotServices services;
    InstanceWindowServices::install(&services);
}

// Creates the parent folders and replaces a file that is already there. Empty bytes still leave an
// empty file, which otherLogsTooBig() relies on. If the file cannot be opened, nothing is written
// and nothing is reported.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// What a launch of the tests' stand-in game (told to hold) logs, routed as the
// game's output is: the launcher's own lines, then the stand-in's.
void fillGameLog(LaunchTask& task)
{
    // The launcher's lines go straight into the model with their level. The game's go through
    // onLogLines() as raw output, so that the log4j event and the "!![WARN]!" prefix take the same
    // route as real output. Adjacent literals without a comma join, so the list holds nine lines,
    // not one for each row of source.
    LogModel& model = *task.getLogModel();
    model.append(MessageLevel::Launcher, "Minecraft folder is: ~/.local/share/quorvale/instances/Survival/minecraft");
    model.append(MessageLevel::Launcher, "Java is version 17.0.13, using 64 (amd64) architecture, from Debian.");
    model.append(MessageLevel::Launcher, "Launching with account Alex");
    task.onLogLines({ "Setting user: Alex",
                      "Arguments: --username Alex --uuid 0123456789abcdef0123456789abcdef --accessToken <ACCESS TOKEN> "
                      "--version 1.21.11 --assetsDir ~/.local/share/quorvale/assets",
                      "<log4j:Event logger=\"standin.Game\" timestamp=\"1797580800000\" level=\"ERROR\" "
                      "thread=\"Render thread\"><log4j:Message>stand-in event</log4j:Message></log4j:Event>",
                      "!![WARN]!stand-in warning", "last line without a line feed", "Holding until stopped",
                      "Still running: 1", "Still running: 2", "Still running: 3" },
                    MessageLevel::StandardOutput);
}

QWidget* windowIdle(ThemeManager&)
{
    useShotServices();
    MinecraftInstance* instance = fixtures().instance("Survival 1.21.11");
    instance->setNotes("Seed: 4815162342\nBase at -120 64 300; nether hub east.");
    // Worlds of several sizes, for the worlds page's columns.
    const QString saves = instance->gameRoot() + "/saves";
    if (!QDir(saves).exists()) {
        WorldFixtures::makeWorldFolder(saves, "Survival", WorldFixtures::levelDat("Survival Island", 0, 1765000000000));
        const QString big = WorldFixtures::makeWorldFolder(saves, "Creative",
                                                           WorldFixtures::levelDat("Creative Plots", 1, 1764000000000));
        // One world is made clearly larger than the others: 3 * 1024 * 1024 + 123456 is 3,269,184
        // bytes, a little over 3 MiB, which gives the size column a value of another magnitude.
        QFile region(big + "/region.mca");
        if (region.open(QIODevice::WriteOnly))
            region.write(QByteArray(3 * 1024 * 1024 + 123456, 'r'));
        WorldFixtures::makeWorldFolder(saves, "Hardcore", WorldFixtures::levelDat("Hardcore Run", 0, 1763000000000));
    }
    auto* window = new InstanceWindow(instance, installedUiServices());
    // The caller keeps the pointer, so closing the window must not delete it.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->selectPage("notes");
    window->resize(1040, 720);
    return window;
}

// A state of the instance window: one of its workspace groups, as its tab
// is clicked (1: CONTENT, 2: WORLDS & MEDIA), or one of its pages.
Gallery::Shot::State inGroup(const QString& name, int group)
{
    // The number is captured by value because the function runs long after inGroup() has returned.
    // Tabs are told apart by their "group" property; one without it reads as 0, so 0 would not be
    // a reliable group to ask for.
    return { name, [group](QWidget* window) {
                for (QToolButton* tab : window->findChildren<QToolButton*>(QStringLiteral("quorvaleWorkspaceTab"))) {
                    if (tab->property("group").toInt() == group)
                        tab->click();
                }
            } };
}

// The cast is unchecked, so this state may be listed only with shots whose widget is an
// InstanceWindow.
Gallery::Shot::State onPage(const QString& name, const QString& page)
{
    return { name, [page](QWidget* window) { static_cast<InstanceWindow*>(window)->selectPage(page); } };
}

// The worlds page, once its worlds have been read and its columns fitted.
Gallery::Shot::State onWorldsPage(const QString& name)
{
    return { name, [](QWidget* window) {
                static_cast<InstanceWindow*>(window)->selectPage(QStringLiteral("worlds"));
                auto* view = window->findChild<QTreeView*>(QStringLiteral("worldTreeView"));
                Gallery::waitInShot(
                    [view] {
                        // A missing view or model counts as not ready, as does an empty list, so
                        // the index calls below are reached only with at least one row.
                        QAbstractItemModel* shown = view ? view->model() : nullptr;
                        if (!shown || shown->rowCount() == 0)
                            return false;
                        for (int row = 0; row < shown->rowCount(); ++row) {
                            if (shown->index(row, 0).data().toString().isEmpty())
                                return false;
                        }
                        // The columns are fitted in a turn after the last world came in.
                        const int lastPlayed = 2;
                        // The first row's size hint serves as the measure: if it asks for 110
                        // pixels and the section is still 80 wide, the wait goes on. Without this
                        // the picture could show the columns at their earlier widths.
                        return view->header()->sectionSize(lastPlayed)
                            >= view->sizeHintForIndex(shown->index(0, lastPlayed)).width();
                    },
                    QStringLiteral("the worlds read and their columns fitted"));
            } };
}

QWidget* windowRunning(ThemeManager&)
{
    useShotServices();
    MinecraftInstance* instance = fixtures().instance("Survival 1.21.11");
    // Opened before the launch, so the game's start switches it to the game log.
    auto* window = new InstanceWindow(instance, installedUiServices());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // The task is created and its log filled before the instance is reported as running, so the
    // log has its lines by the time the window hears of the start. If the task is not a
    // LaunchTask, the cast gives null and the log stays unfilled.
    instance->createLaunchTask(game_fixtures::signedInSession(), nullptr);
    if (auto* task = qobject_cast<LaunchTask*>(instance->getLaunchTask()))
        fillGameLog(*task);
    // Going through false first makes the next call a real change from stopped to running,
    // whatever state the instance was in.
    instance->setRunning(false);
    instance->setRunning(true);
    window->resize(1040, 720);
    return window;
}

// The same log as in windowRunning(), but on a page by itself: the instance is never marked as
// running, and the page is made after the log has been filled.
QWidget* gameLogPage(ThemeManager&)
{
    useShotServices();
    MinecraftInstance* instance = fixtures().instance("Survival 1.21.11");
    instance->createLaunchTask(game_fixtures::signedInSession(), nullptr);
    if (auto* task = qobject_cast<LaunchTask*>(instance->getLaunchTask()))
        fillGameLog(*task);
    const UiServices ui = installedUiServices();
    auto* page = new LogPage(instance, { .instanceWindow = ui.instanceWindow, .themes = ui.themes });
    page->resize(825, 560);
    return page;
}

QWidget* otherLogsGzip(ThemeManager&)
{
    useShotServices();
    MinecraftInstance* instance = fixtures().instance("Survival 1.21.11");
    QByteArray compressed;
    // The text covers the awkward cases of a log file: Windows line ends, an empty line in the
    // middle and a last line without an end. It is compressed here so that the page has to unpack
    // it.
    gzipDeflate("[11:58:00] [main/INFO]: Loading Minecraft 1.21.11\r\n"
                "[11:58:04] [Render thread/WARN]: Shader compile took 812 ms\r\n"
                "\r\n"
                "[11:59:30] [Server thread/INFO]: Saving chunks for level 'ServerLevel[World]'\r\n"
                "[11:59:31] [Render thread/ERROR]: Connection lost",
                compressed);
    writeFile(instance->gameRoot() + "/logs/2026-12-17-1.log.gz", compressed);
    const UiServices ui = installedUiServices();
    auto* page = new OtherLogsPage("logs", "Other Logs", "Other-Logs",
                                   { .instances = ui.instances, .instanceWindow = ui.instanceWindow, .themes = ui.themes },
                                   instance);
    // The file has to be on disk before this call, and the page has no window here to make the
    // call for it.
    page->opened();
    page->resize(760, 520);
    return page;
}

QWidget* otherLogsTooBig(ThemeManager&)
{
    useShotServices();
    MinecraftInstance* instance = fixtures().instance("Survival 1.21.11");
    // One byte over the limit; only its size is read, so a sparse file does.
    writeFile(instance->gameRoot() + "/logs/latest.log", {});
    // The size is 12 * 1024 * 1024 + 1 = 12,582,913 bytes. Resizing by name needs an existing
    // file, which is why an empty one is written first.
    QFile(instance->gameRoot() + "/logs/latest.log").resize(12 * 1024 * 1024 + 1);
    const UiServices ui = installedUiServices();
    auto* page = new OtherLogsPage("logs", "Other Logs", "Other-Logs",
                                   { .instances = ui.instances, .instanceWindow = ui.instanceWindow, .themes = ui.themes },
                                   instance);
    page->opened();
    page->resize(760, 520);
    return page;
}

QWidget* launcherLogWindow(ThemeManager&)
{
    useShotServices();
    // The file goes under the folder that ShotServices::dataFolder() returns, beside the live log
    // held in the fixtures, so the window has an earlier run to offer as well.
    writeFile(fixtures().dir.filePath("logs/quorvale-0.log"), "    0.010 Info: previous run\n");
    const UiServices ui = installedUiServices();
    auto* window = new ViewLogWindow({ .instances = ui.instances, .instanceWindow = ui.instanceWindow, .themes = ui.themes });
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    return window;
}

QWidget* notesPage(ThemeManager&)
{
    useShotServices();
    MinecraftInstance* instance = fixtures().instance("Survival 1.21.11");
    // The notes are set before the page is made. Blank lines, a list and a tag are included
    // because plain text must keep them as they are.
    instance->setNotes("Seed: 4815162342\n\nTo do:\n- finish the rail line to the mesa\n- <b>not bold</b>, shown as typed");
    auto* page = new NotesPage(instance);
    page->resize(720, 420);
    return page;
}

// The shot functions already have the signature a shot needs and are listed by name. Only the idle
// window has states; the group numbers 1 and 2 and the page names must match what the window
// itself uses.
const Gallery::AreaRegistrar instanceWindowArea("instance-window", [] {
    using namespace Gallery;
    return QList<Shot>{
        { "window-idle", windowIdle,
          { onPage("window-idle-overview", "notes"), inGroup("window-idle-content", 1), inGroup("window-idle-worlds-media", 2),
            onWorldsPage("window-idle-worlds"), onPage("window-idle-servers", "servers") } },
        { "window-running-diagnostics", windowRunning },
        { "game-log-page", gameLogPage },
        { "other-logs-gzip", otherLogsGzip },
        { "other-logs-too-big", otherLogsTooBig },
        { "launcher-log-window", launcherLogWindow },
        { "notes-page", notesPage },
    };
});

}  // namespace instancewindowshots
