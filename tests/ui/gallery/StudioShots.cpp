/*
 * Pictures the studio's sections, the launch recovery window, the download centre and a few
 * message windows. The studio and recovery shots share one instance, built on first use by
 * studioInstance(), so a shot that adds a file to it must take the file away again. The download
 * shots share one static list, which is emptied and refilled each time before the window is built
 * from it. The message windows get fixed texts, and no resolver or importer runs for them.
 */
#include "Gallery.h"

#include "game/GameFixtures.h"
#include "platforms/DownloadList.h"
#include "tools/DownloadCenter.h"
#include "tools/InstanceStudio.h"
#include "tools/LaunchRecovery.h"
#include "tools/ToolRunner.h"
#include "support/InstalledToolContext.h"
#include "support/TestFiles.h"

#include <QDialog>
#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

namespace Gallery {

// A namespace of its own: the gallery's files compile in batches.
namespace studioshots {

// One instance for every shot, in a folder of the gallery run, with a few
// snapshots, profiles, a game log and a failure log.
MinecraftInstance* studioInstance()
{
    // The three statics are constructed in this order and destroyed in reverse: the instance goes
    // before the settings it was given, and the folder is removed last.
    static QTemporaryDir root;
    static std::unique_ptr<INISettingsObject> global;
    static std::unique_ptr<MinecraftInstance> instance;
    // Later calls return the same instance, so the files below are written once per run and the
    // tests share one set of them.
    if (instance)
        return instance.get();
    global = game_fixtures::makeGlobalSettings(root.path() + "/global.cfg");
    instance = game_fixtures::makeInstance(global.get(), game_fixtures::makeInstanceFolder(root.path(), "Survival 1.21.11"));
    const QString quorvale = instance->instanceRoot() + "/.quorvale";
    // The first two names are repeated in the note that the unfinished restore shot writes;
    // renaming a folder here means changing that note too.
    for (const char* name : { "20261217-201500-120-3f9a1c2e", "20261216-183010-004-8b27d0f1", "20261214-090233-771-c1e4a9b0" })
        TestFiles::write(quorvale + "/backups/" + name + "/snapshot.json", "{\"format\":1,\"minecraft\":\"1.21.11\",\"loader\":\"fabric\"}");
    // The profiles are empty folders, so only their names can appear in the picture.
    for (const char* name : { "Ranked 1v1", "Bedwars low latency" })
        QDir().mkpath(quorvale + "/profiles/" + name);
    const QString game = instance->gameRoot();
    TestFiles::write(game + "/logs/latest.log",
                     "[20:15:02] [main/INFO]: Loading Minecraft 1.21.11 with Fabric Loader 0.16.14\n"
                     "[20:15:04] [main/INFO]: Loaded 42 mods\n[20:15:09] [Render thread/INFO]: Backend library: LWJGL 3.3.3\n");
    TestFiles::write(quorvale + "/last-launch.log",
                     "[20:16:11] [main/ERROR]: Incompatible mods found!\n"
                     " - Mod 'Sodium Extra' (sodium-extra) requires version 0.6.0 or later of sodium, but only 0.5.8 is present\n");
    return instance.get();
}

// The section's title selects the page to open, so the strings in the table below have to match
// the studio's own titles, such as "Logs & recovery".
QWidget* studioOn(const QString& section)
{
    return Quorvale::buildInstanceTools(installedToolContext(), nullptr, studioInstance(), section);
}

// The download centre over a few downloads (none when empty), its queue paused
// when asked.
QWidget* downloads(bool empty = false, bool paused = false)
{
    // List and registration are both static, so the list remains installed after the first call.
    // The registration is constructed second and thus undone first, while the list still exists.
    static Quorvale::DownloadList list;
    static Quorvale::DownloadList::Scoped installed(&list);
    // Entries of the previous shot would otherwise remain: after two filled shots the window would
    // list eight rows, not four.
    list.entries().clear();
    list.setQueuePaused(paused);
    // One row for each state to be shown. Lithium stands at 350000 of 1050000, a third of the way;
    // the queued and failed rows have a total of 0, and only the failed one carries an error text.
    const struct {
        const char* name;
        const char* state;
        qint64 done, total;
        double speed;
        const char* details;
    } rows[] = {
        { "Sodium 0.6.13", "Complete", 1048576, 1048576, 0, "" },
        { "Lithium 0.15.1", "Downloading", 350000, 1050000, 812000, "" },
        { "Iris Shaders 1.8.8", "Queued", 0, 0, 0, "" },
        { "Entity Culling 1.7.4", "Failed", 0, 0, 0, "Connection refused" },
    };
    for (const auto& row : rows) {
        if (empty)
            break;
        // Registering goes through the installed list and gives no entry back, so the new one is
        // taken from the end of the list. Nothing may be added between the two lines. The entry is
        // reached through a pointer, so the assignments change the listed download itself.
        Quorvale::registerDownload(nullptr, row.name, {});
        auto entry = list.entries().last();
        entry->state = row.state;
        entry->current = row.done;
        entry->total = row.total;
        entry->speed = row.speed;
        entry->error = row.details;
    }
    QWidget* centre = Quorvale::buildDownloadCenter(Quorvale::DownloadList::get(), nullptr);
    // The button's text is read as it is built; later shots find the queue running.
    list.setQueuePaused(false);
    return centre;
}

// The area's name must differ from those of the other files. Each shot is a function, so neither
// the instance nor the download list exists until a shot asks for it.
const AreaRegistrar area("studio", [] {
    return QList<Shot>{
        { "studio-backups", [](ThemeManager&) -> QWidget* { return studioOn("Backups"); } },
        { "studio-backups-restore-unfinished",
          [](ThemeManager&) -> QWidget* {
              // The note a restore leaves until it has succeeded, read when the page opens.
              const QString note = studioInstance()->instanceRoot() + "/.quorvale/backups/.restore-pending.json";
              // Written before the page is built, because a note added afterwards would not be
              // seen.
              TestFiles::write(note, R"({"snapshot":"20261216-183010-004-8b27d0f1","safety":"20261217-201500-120-3f9a1c2e"})");
              QWidget* studio = studioOn("Backups");
              // The instance is shared, so a note left behind would also turn the plain backups
              // shot into an unfinished restore if that ran later.
              QFile::remove(note);
              return studio;
          } },
        { "studio-profiles", [](ThemeManager&) -> QWidget* { return studioOn("PvP profiles"); } },
        { "studio-benchmarks", [](ThemeManager&) -> QWidget* { return studioOn("Benchmarks"); } },
        { "studio-logs", [](ThemeManager&) -> QWidget* { return studioOn("Logs & recovery"); } },
        { "studio-appearance", [](ThemeManager&) -> QWidget* { return studioOn("Appearance"); } },
        { "launch-recovery",
          [](ThemeManager&) -> QWidget* {
              QDialog* dialog = Quorvale::buildLaunchRecovery(installedToolContext(), nullptr, studioInstance(), "Minecraft exited with code 1.");
              // The log is read on a worker; the shot shows the window once it arrived.
              auto* log = dialog->findChild<QPlainTextEdit*>(QStringLiteral("quorvaleRecoveryLog"));
              // Without this wait the picture could be taken while the log is still an empty box.
              // The text passed along names what was being awaited.
              Gallery::waitInShot([log] { return !log->toPlainText().isEmpty(); }, QStringLiteral("the log's arrival"));
              return dialog;
          } },
        { "download-center", [](ThemeManager&) -> QWidget* { return downloads(); } },
        { "download-center-empty", [](ThemeManager&) -> QWidget* { return downloads(true); } },
        { "download-center-paused", [](ThemeManager&) -> QWidget* { return downloads(false, true); } },
        { "optimization-busy",
          [](ThemeManager&) -> QWidget* {
              return Quorvale::buildBusyWindow(nullptr, "Finding official compatible optimization releases", true);
          } },
        { "optimization-failed",
          [](ThemeManager&) -> QWidget* {
              // The wording is passed in as a finished text, so this shows the window's layout and
              // says nothing about how a real resolution ends.
              return Quorvale::buildSummary(nullptr, "Optimization resolution failed",
                                            "No official compatible release could be established for lithium. Nothing was installed.");
          } },
        { "content-incompatible",
          [](ThemeManager&) -> QWidget* {
              return Quorvale::buildSummary(nullptr, "Incompatible file",
                                            "sodium-extra-0.6.0.jar: A root fabric.mod.json is required. Choose a Fabric mod file.");
          } },
        { "content-imported",
          [](ThemeManager&) -> QWidget* {
              return Quorvale::buildSummary(nullptr, "Files imported",
                                            "Minecraft and Fabric metadata were checked. Review required mod dependencies in the mod "
                                            "manager before playing.");
          } },
    };
});

}  // namespace studioshots

}  // namespace Gallery
