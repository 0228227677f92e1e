/*
 * Pictures tools by running their own audit and report functions on prepared files and texts. The
 * shots that need an instance go through toolsInstance(), which writes the mods, packs, worlds and
 * snapshots once and returns the same instance afterwards. Questions are rebuilt as plain input
 * dialogs, since the real prompts would wait for an answer. The hardware and Java reports read the
 * fixed texts below and not the machine, so their pictures do not depend on where they are taken.
 */
#include "support/InstalledToolContext.h"
// The feature studio's tools that answer with a report, a question or a
// window of their own: the dependency and duplicate finders, rollback, the
// optimisation, hardware, Java and shader reports, instance folders, the
// portable export, world thumbnails and shortcuts and the cover tool's
// refusal (its chooser is the platform's file dialog). Each works on one
// instance made here; nothing is contacted.

#include "Gallery.h"

#include "game/GameFixtures.h"
#include "studio/ModJarFixtures.h"
#include "studio/OptimisationAdvice.h"
#include "studio/StudioKit.h"
#include "studio/StudioModAudit.h"
#include "studio/SystemProbes.h"
#include "studio/ToolDialog.h"
#include "studio/WorldTools.h"
#include "support/TestFiles.h"
#include "tools/InstanceStudio.h"
#include "ui/dialogs/ExportInstanceDialog.h"

#include <QDir>
#include <QInputDialog>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace Gallery {

// A namespace of its own: the gallery's files compile in batches.
namespace studiotoolsshots {

using namespace Quorvale::Studio;

// Makes the instance on the first call and returns it from then on. The settings are a static
// declared above the instance, so they are destroyed after it.
MinecraftInstance* toolsInstance()
{
    static std::unique_ptr<INISettingsObject> global;
    static std::unique_ptr<MinecraftInstance> instance;
    if (instance)
        return instance.get();
    const QString root = QDir::current().filePath("studio-tools");
    // This folder lies under the working directory and survives a run. Clearing it first keeps
    // leftovers, such as a jar from an earlier set, from turning up in the audit.
    QDir(root).removeRecursively();
    global = game_fixtures::makeGlobalSettings(root + "/global.cfg");
    const QString folder = game_fixtures::makeInstanceFolder(root, "survival");
    // The displayed name is written before the instance is made over the folder, so that it is
    // there to be read.
    TestFiles::write(folder + "/instance.cfg", "name=Survival 1.21.11\n");
    instance = game_fixtures::makeInstance(global.get(), folder);
    const QString game = instance->gameRoot();
    const QString mods = game + "/mods/";
    // Two jars with the same id and different versions make the duplicate that duplicates()
    // reports.
    modjars::writeModJar(mods + "sodium-fabric-0.6.jar", { { "id", "sodium" }, { "version", "0.6.0" } });
    modjars::writeModJar(mods + "sodium-fabric-0.5.jar", { { "id", "sodium" }, { "version", "0.5.8" } });
    // Iris and Continuity ask for fabric-api, sodium and indium between them. Sodium has a jar
    // here; fabric-api and indium have none, which makes them the missing dependencies. Adding a
    // jar for either would shorten the chooser's list.
    modjars::writeModJar(mods + "iris-1.8.jar", { { "id", "iris" }, { "version", "1.8.0" },
                                                  { "depends", QJsonObject{ { "fabric-api", "*" }, { "sodium", "*" } } } });
    modjars::writeModJar(mods + "continuity-3.0.jar", { { "id", "continuity" }, { "version", "3.0.0" },
                                                        { "depends", QJsonObject{ { "fabric-api", "*" }, { "indium", "*" } } } });
    TestFiles::write(game + "/options.txt", "renderDistance:16\nsimulationDistance:12\nenableVsync:true\nmaxFps:260\n");
    // The packs hold a single byte and are no real archives, so only their file names can be of
    // use to a report.
    TestFiles::write(game + "/shaderpacks/ComplementaryReimagined_r5.3.zip", "x");
    TestFiles::write(game + "/shaderpacks/BSL_v8.2.09.zip", "x");
    // Names one of the two packs above as the active one; the two spellings have to agree.
    TestFiles::write(game + "/config/iris.properties",
                     "shaderPack=ComplementaryReimagined_r5.3.zip\nenableShaders=true\nmaxShadowRenderDistance=16\n");
    // The worlds differ by folder name alone, and level.dat is one byte, not valid NBT. That
    // serves a list of names but not a tool that reads the world's data.
    for (const char* world : { "Homestead", "Mesa Railway", "Skyblock Challenge" })
        TestFiles::write(game + "/saves/" + world + "/level.dat", "x");
    for (const char* name : { "20261217-201500-120-3f9a1c2e", "20261214-090233-771-c1e4a9b0" })
        TestFiles::write(folder + "/.quorvale/backups/" + name + "/snapshot.json",
                         "{\"format\":1,\"minecraft\":\"1.21.11\",\"loader\":\"fabric\"}");
    return instance.get();
}

// Runs the audit again on each call and keeps no result, so duplicates() can cut down its copy
// without affecting the missing dependency shot.
Quorvale::ModAudit audit()
{
    return Quorvale::runModAudit(toolsInstance()->gameRoot(), "0.16.9", "21", false);
}

// The question a tool asks through the studio's prompts, as the standard
// prompt shows it: one of items, the first chosen.
QWidget* chooser(const QString& title, const QStringList& items)
{
    // Built by hand because QInputDialog::getItem() would block until somebody answers. The dialog
    // has no parent and passes to the caller.
    auto* dialog = new QInputDialog;
    dialog->setWindowTitle(title);
    dialog->setLabelText(QStringLiteral("Select"));
    dialog->setComboBoxItems(items);
    dialog->setComboBoxEditable(false);
    // Set after the items, so that the value can match one of them. value(0) yields an empty
    // string for an empty list, where indexing would be out of range.
    dialog->setTextValue(items.value(0));
    return dialog;
}

// The free-text counterpart of chooser(): without combo box items the dialog shows a line edit,
// here filled with the initial text.
QWidget* textPrompt(const QString& title, const QString& label, const QString& initial)
{
    auto* dialog = new QInputDialog;
    dialog->setWindowTitle(title);
    dialog->setLabelText(label);
    dialog->setTextValue(initial);
    return dialog;
}

QWidget* duplicates()
{
    Quorvale::ModAudit found = audit();
    // Drops each finding whose title lacks "Duplicate". The comparison is case-sensitive and
    // relies on the audit's wording, so a changed title would leave the report without findings.
    found.findings.removeIf([](const Quorvale::AuditFinding& finding) { return !finding.title.contains(QLatin1String("Duplicate")); });
    return makeReport(nullptr, "Duplicate mod detector", Quorvale::auditReport(found));
}

// What the first processor of a small desktop reports.
const char* const cpuinfo = "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 154\n"
                            "model name\t: 12th Gen Intel(R) Core(TM) i7-1260P\ncpu MHz\t\t: 2100.000\n"
                            "cache size\t: 18432 KB\ncpu cores\t: 12\n\nprocessor\t: 1\n";

// A property listing followed by the version banner, in one text. It is handed to javaHealthText()
// together with a path, so that no Java has to be installed or started for the report.
const char* const javaSettings = "Property settings:\n    java.home = /usr/lib/jvm/java-21-openjdk-amd64\n"
                                 "    java.vendor = Debian\n    java.version = 21.0.5\n    os.arch = amd64\n\n"
                                 "openjdk version \"21.0.5\" 2024-10-15\nOpenJDK Runtime Environment (build 21.0.5+11-Debian-1)\n"
                                 "OpenJDK 64-Bit Server VM (build 21.0.5+11-Debian-1, mixed mode, sharing)\n";

QWidget* portableExport()
{
    auto* dialog = new ExportInstanceDialog({ installedUiServices().instances, installedUiServices().files, nullptr }, toolsInstance());
    dialog->setWindowTitle(QStringLiteral("Quorvale / Portable instance export"));
    // The dialog has to be shown before the wait, while the tree fills as events are handled.
    dialog->show();
    auto* tree = dialog->findChild<QTreeView*>("treeView");
    // Rows are counted under the view's root index, since the model's top level may be a different
    // folder from the one displayed. With no tree found the condition stays false and the null
    // pointer is not touched.
    Gallery::waitInShot([tree] { return tree && tree->model()->rowCount(tree->rootIndex()) > 0; }, QStringLiteral("the file tree's first rows"));
    // The first rows end the wait above; this further 150 ms of event handling gives the remaining
    // rows and the layout time to arrive.
    QTest::qWait(150);
    return dialog;
}

// Registers the area at static initialisation. The audits, reports and file writes sit inside the
// shots' functions, so none of them happens at that point.
const AreaRegistrar area("feature-studio-tools", [] {
    return QList<Shot>{
        { "02-missing-dependency-fixer",
          [](ThemeManager&) -> QWidget* { return chooser("Find missing dependency", audit().missingDependencies); } },
        { "03-duplicate-mod-detector", [](ThemeManager&) -> QWidget* { return duplicates(); } },
        { "06-mod-update-rollback",
          [](ThemeManager&) -> QWidget* { return Quorvale::buildInstanceTools(installedToolContext(), nullptr, toolsInstance(), "Backups"); } },
        { "11-optimization-checklist",
          [](ThemeManager&) -> QWidget* {
              return makeReport(nullptr, "Optimization checklist", optimizationChecklist(toolsInstance()->gameRoot()));
          } },
        { "13-hardware-overview",
          [](ThemeManager&) -> QWidget* { return makeReport(nullptr, "Hardware overview", hardwareOverviewText(cpuinfo)); } },
        { "14-java-health-check",
          [](ThemeManager&) -> QWidget* {
              return makeReport(nullptr, "Java health", javaHealthText("/usr/lib/jvm/java-21-openjdk-amd64/bin/java", javaSettings));
          } },
        { "17-shader-performance-warnings",
          [](ThemeManager&) -> QWidget* {
              return makeReport(nullptr, "Shader performance", shaderPerformanceText(toolsInstance()->gameRoot()));
          } },
        { "23-instance-folders", [](ThemeManager&) -> QWidget* { return textPrompt("Instance folder", "Group name", "Survival"); } },
        { "25-portable-instance-export", [](ThemeManager&) -> QWidget* { return portableExport(); } },
        { "32-world-thumbnails", [](ThemeManager&) -> QWidget* { return chooser("World thumbnail", worldNames(toolsInstance())); } },
        { "33-world-launch-shortcuts",
          [](ThemeManager&) -> QWidget* { return chooser("World shortcut", worldNames(toolsInstance())); } },
        { "45-cover-too-large",
          [](ThemeManager&) -> QWidget* {
              // Only the refusal's text is shown; no image is loaded or measured.
              return makeReport(nullptr, "Cover too large", "Choose an image up to 8192 pixels per side.");
          } },
    };
});

}  // namespace studiotoolsshots

}  // namespace Gallery
