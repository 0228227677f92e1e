/*
 * Builds the mod, instance and support pages over one prepared instance that is full of things to
 * report. The first shot that needs it writes its folder, with mods, log, launch arguments and
 * feature store, and later shots share it. Reports are made as text and put in a report page,
 * while the other pages read the instance themselves or are filled in after they are built. The
 * names in the store refer to the jar files written beside it, so the two must be changed
 * together.
 */
#include "Gallery.h"

#include "game/GameFixtures.h"
#include "studio/ModJarFixtures.h"
#include "studio/StudioCollections.h"
#include "studio/StudioCopies.h"
#include "studio/StudioKit.h"
#include "studio/StudioModAudit.h"
#include "studio/StudioSessionNotes.h"
#include "studio/StudioStore.h"
#include "studio/StudioSupport.h"
#include "studio/SupportBundle.h"
#include "studio/ToolDialog.h"
#include "support/InstalledStudioContext.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace Gallery {

// A namespace of its own: the gallery's files compile in batches.
namespace studiomodsshots {

using namespace Quorvale::Studio;

// One instance of the gallery's own, in its data folder, with mods that give
// findings, a store with history, sessions and collections, and a game log.
MinecraftInstance* modsInstance()
{
    static std::unique_ptr<INISettingsObject> global;
    static std::unique_ptr<MinecraftInstance> instance;
    // Later calls return the same instance and write nothing, so a change that one shot makes to
    // the folder is seen by the shots after it.
    if (instance)
        return instance.get();
    const QString root = QDir::current().filePath("studio-mods");
    // The folder lies in the working directory and can survive a run, so it is emptied before the
    // new files are written. Otherwise jars from an earlier run would turn up in the audit.
    QDir(root).removeRecursively();
    global = game_fixtures::makeGlobalSettings(root + "/global.cfg");
    const QString folder = game_fixtures::makeInstanceFolder(root, "survival");
    // Written before the instance is made, so that it is created over these settings. The
    // arguments name two garbage collectors and an agent jar that isn't created here, which gives
    // the argument report something to find.
    TestFiles::write(folder + "/instance.cfg", "name=Survival 1.21.11\nOverrideJavaArgs=true\n"
                                               "JvmArgs=-Xmx6G -XX:+UseG1GC -XX:+UseZGC -javaagent:missing-agent.jar\n");
    instance = game_fixtures::makeInstance(global.get(), folder);
    // Ends in a slash, as the file names below are simply appended.
    const QString mods = instance->gameRoot() + "/mods/";
    modjars::writeModJar(mods + "sodium-fabric-0.6.jar", { { "id", "sodium" }, { "version", "0.6.0" },
                                                          { "depends", QJsonObject{ { "minecraft", "~1.21" } } } });
    // A second jar with the id sodium, version 0.5.8 beside 0.6.0, so the folder holds the same
    // mod twice.
    modjars::writeModJar(mods + "sodium-old.jar", { { "id", "sodium" }, { "version", "0.5.8" } });
    // Asks for sodium 0.7 or later, which neither 0.6.0 nor 0.5.8 meets, and for fabric-api, which
    // no jar here provides. The mod it breaks with isn't present either, so that entry is declared
    // without a partner.
    modjars::writeModJar(mods + "iris-1.8.jar", { { "id", "iris" }, { "version", "1.8.0" },
                                                  { "depends", QJsonObject{ { "sodium", ">=0.7" }, { "fabric-api", "*" } } },
                                                  { "breaks", QJsonObject{ { "optifabric", "*" } } } });
    modjars::writeModJar(mods + "lithium.jar", { { "id", "lithium" }, { "version", "0.14.0" } });
    // Plain text under a jar name, for the case of a file that can't be opened as an archive.
    TestFiles::write(mods + "notes.jar", "not an archive");
    // The added suffix marks a mod that is switched off, so the folder holds five files ending in
    // .jar and this one.
    modjars::writeModJar(mods + "modmenu.jar.disabled", { { "id", "modmenu" }, { "version", "11.0.0" } });
    // The second log line takes in the home folder of the machine that runs the gallery, so the
    // text differs from one machine to the next.
    TestFiles::write(instance->gameRoot() + "/logs/latest.log",
                     "[18:04:05] [main/INFO]: Loading Minecraft 1.21.11 with Fabric Loader 0.16.9\n"
                     "[18:04:06] [main/INFO]: Java home " + QDir::homePath().toUtf8() + "/.jdks/21\n"
                     "[18:04:09] [Render thread/WARN]: Sodium 0.6.0 found twice\n");
    // The records differ in their fields: a download names a file and a mod, an applied collection
    // only a name. Readers can't count on each field being there.
    QJsonArray history{ QJsonObject{ { "time", "2026-03-01T18:04:05Z" }, { "action", "Audit baseline created" }, { "file", "4 files" } },
                        QJsonObject{ { "time", "2026-03-02T09:12:44Z" }, { "action", "Downloaded" }, { "file", "iris-1.8.jar" }, { "mod", "Iris Shaders" } },
                        QJsonObject{ { "time", "2026-03-02T09:15:02Z" }, { "action", "Applied collection" }, { "name", "Performance" } } };
    QJsonArray sessions{ QJsonObject{ { "time", "2026-03-02T20:30:00Z" }, { "scene", "Spawn village, dawn" },
                                      { "configuration", "Fancy, Complementary shaders" }, { "notes", "20 min, 58 fps average, stutter at chunk edges" } } };
    // Collections and isolation candidates refer to mods by file name, so these must match the
    // jars written above. The note's key is one flat name that contains a slash, not a nested
    // object, and the notes shot passes the same text.
    const QJsonObject store{
        { "modHistory", history },
        { "performanceSessions", sessions },
        { "collections", QJsonObject{ { "Performance", QJsonArray{ "sodium-fabric-0.6.jar", "lithium.jar" } },
                                      { "Vanilla plus", QJsonArray{ "lithium.jar" } } } },
        { "isolation", QJsonObject{ { "candidates", QJsonArray{ "iris-1.8.jar", "lithium.jar", "sodium-fabric-0.6.jar" } } } },
        { "modNotes/iris", "Needs Sodium 0.7 before the shader update." } };
    TestFiles::write(folder + "/.quorvale/features.json", QJsonDocument(store).toJson());
    return instance.get();
}

QString auditText(bool verify)
{
    // The loader version is the one in the sample log. Only the last argument differs between the
    // two audit shots: false for the conflict scan, true for the archive check.
    return Quorvale::auditReport(Quorvale::runModAudit(modsInstance()->gameRoot(), "0.16.9", "21", verify));
}

QWidget* sessionsPage(bool typed)
{
    ToolDialog* page = makePerformanceSessionsPage(nullptr, modsInstance());
    // The fields are filled but nothing is saved, so the store keeps its one session and the
    // untyped shot looks the same whichever runs first.
    if (typed) {
        page->findChild<QLineEdit*>("sessionScene")->setText("Nether fortress route");
        page->findChild<QLineEdit*>("sessionConfiguration")->setText("Fast, no shaders, Sodium 0.6");
        page->findChild<QPlainTextEdit*>("sessionNotes")->setPlainText("15 min, 90 fps, no stutter");
    }
    return page;
}

QWidget* isolationPage(bool safeCopy)
{
    ToolDialog* page = makeModIsolationPage(installedStudioContext(), nullptr, modsInstance(), safeCopy);
    // The copy variant gets its first candidate ticked, so the picture shows a choice already
    // made. The count is tested because item(0) of an empty list is null.
    if (safeCopy)
        if (auto* list = page->findChild<QListWidget*>("isolationCandidates"); list && list->count() > 0)
            list->item(0)->setCheckState(Qt::Checked);
    return page;
}

QWidget* collectionsPage()
{
    ToolDialog* page = makeModCollectionPage(installedStudioContext(), nullptr, modsInstance());
    // Selects the first collection, so the page shows one chosen. The list must exist, as the
    // result isn't tested.
    page->findChild<QListWidget*>("collectionList")->setCurrentRow(0);
    return page;
}

// Registered during static initialisation. The instance is asked for inside the functions, so its
// folder isn't written until a shot that needs it runs.
static const AreaRegistrar area("feature-studio-mods", [] {
    return QList<Shot>{
        { "01-mod-conflict-scanner", [](ThemeManager&) -> QWidget* { return makeReport(nullptr, "Fabric mod audit", auditText(false)); } },
        { "04-broken-jar-checker", [](ThemeManager&) -> QWidget* { return makeReport(nullptr, "Archive integrity", auditText(true)); } },
        { "05-mod-change-history", [](ThemeManager&) -> QWidget* {
              // Read back from the store on disk through readFeatures() and shown as JSON text, so
              // this shot depends on the file that modsInstance() writes.
              const QJsonArray history = readFeatures(modsInstance()->instanceRoot()).value("modHistory").toArray();
              return makeReport(nullptr, "Mod changes", QString::fromUtf8(QJsonDocument(history).toJson()));
          } },
        { "07-safe-launch-copy", [](ThemeManager&) -> QWidget* { return isolationPage(true); } },
        { "08-mod-isolation-wizard", [](ThemeManager&) -> QWidget* { return isolationPage(false); } },
        { "08-sandbox-copy-dialog", [](ThemeManager&) -> QWidget* { return makeDuplicateDialog(installedStudioContext(), nullptr, modsInstance(), true); } },
        { "09-mod-collections", [](ThemeManager&) -> QWidget* { return collectionsPage(); } },
        { "10-mod-notes", [](ThemeManager&) -> QWidget* {
              // The key must be the one used in the store above, or the page would not find the
              // sample note.
              return makeNotesPage(nullptr, modsInstance(), "modNotes/iris", "Notes / iris");
          } },
        { "15-jvm-argument-checker", [](ThemeManager&) -> QWidget* {
              return makeReport(nullptr, "JVM arguments", jvmArgumentReport(modsInstance()));
          } },
        { "19-performance-sessions", [](ThemeManager&) -> QWidget* { return sessionsPage(false); } },
        { "19-performance-sessions-typed", [](ThemeManager&) -> QWidget* { return sessionsPage(true); } },
        { "24-instance-duplication-wizard", [](ThemeManager&) -> QWidget* {
              // The same dialog as in the sandbox shot, which passes true as the last argument.
              return makeDuplicateDialog(installedStudioContext(), nullptr, modsInstance(), false);
          } },
        { "50-redacted-support-bundle", [](ThemeManager&) -> QWidget* { return makeSupportPage(installedStudioContext(), nullptr,
                                          supportBundleText(modsInstance()->name(), jvmArgumentReport(modsInstance()), modsInstance()->gameRoot())); } },
        { "50-export-failed", [](ThemeManager&) -> QWidget* {
              // The path is only the text of the report. No export is attempted, so the folder
              // needn't exist.
              return makeReport(nullptr, "Export failed", QDir::current().filePath("missing/quorvale-support.txt"));
          } },
    };
});

}  // namespace studiomodsshots

}  // namespace Gallery
