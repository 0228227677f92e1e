/*
 * Maps the tool ids of the catalogue to the functions that open them. runFeature sorts an id into
 * one of three paths: the palette itself, tools that work without an instance, and tools that need
 * one. showFeatureStudio opens the tool list and, for the palette, feeds the chosen id back into
 * runFeature after closing. The FeatureStudio class forwards to these two free functions with a
 * freshly fetched context.
 */
#include "studio/FeatureStudio.h"

#include "studio/StudioCharts.h"
#include "studio/StudioCollections.h"
#include "studio/StudioCopies.h"
#include "studio/StudioKit.h"
#include "studio/StudioLibrary.h"
#include "studio/StudioLibrarySearch.h"
#include "studio/StudioModTools.h"
#include "studio/StudioOptimisation.h"
#include "studio/StudioPreferences.h"
#include "studio/StudioProbes.h"
#include "studio/StudioScreenshots.h"
#include "studio/StudioServers.h"
#include "studio/StudioSessionNotes.h"
#include "studio/StudioSkins.h"
#include "studio/StudioSupport.h"
#include "studio/StudioWorlds.h"
#include "studio/ToolListDialog.h"

#include <QPointer>

namespace Quorvale {

namespace {

using Studio::StudioContext;

// Tools that open without an instance, or take it as it is (null included).
bool opensWithoutInstance(int tool)
{
    // An id listed here never reaches runWithInstance, so a new one needs its branch in
    // runWithoutInstance.
    return tool == 12 || tool == 13 || tool == 21 || tool == 22 || (tool >= 36 && tool <= 44) || (tool >= 47 && tool <= 49);
}

// Relies on opensWithoutInstance having let the id through: the default branch sends 36 to 40 to
// the server browser and whatever remains, now 41 to 44, to the skin studio. A new id without a
// case of its own would land there too.
void runWithoutInstance(const StudioContext& services, int tool, QWidget* parent, MinecraftInstance* instance)
{
    using namespace Studio;
    switch (tool) {
    case 12: ramDashboard(parent); break;
    case 13: hardwareOverview(parent); break;
    case 21:
    case 22: library(services, parent, tool == 22); break;
    case 47: sidebar(parent); break;
    case 48: accessibilitySettings(parent); break;
    case 49: notificationControls(parent); break;
    default:
        if (tool >= 36 && tool <= 40)
            serverBrowser(services, parent, instance, tool);
        else
            skinStudio(services, parent, tool);
    }
}

// The instance must not be null; runFeature checks that first. Ids that share a function pass the
// id or a flag made from it, as 7 gives true and 8 false for modIsolation.
void runWithInstance(const StudioContext& services, int tool, QWidget* parent, MinecraftInstance* instance)
{
    using namespace Studio;
    switch (tool) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 10: modTools(services, parent, instance, tool); break;
    case 7:
    case 8: modIsolation(services, parent, instance, tool == 7); break;
    case 9: modCollection(services, parent, instance); break;
    case 11: checklist(parent, instance); break;
    case 14: javaHealth(parent, instance); break;
    case 15: jvmArgumentChecker(parent, instance); break;
    case 16: memorySuggestions(parent, instance); break;
    case 17: shaderWarnings(parent, instance); break;
    case 18: presetComparison(parent, instance); break;
    case 19: performanceSessions(parent, instance); break;
    case 20: benchmarkChart(services, parent, instance); break;
    case 23: instanceFolders(services, parent, instance); break;
    case 24: duplicate(services, parent, instance, false); break;
    case 25: portableExport(services, parent, instance); break;
    case 26: storage(parent, instance); break;
    case 27:
        // Cleanup and repair open only if requireStopped agrees for this instance.
        if (requireStopped(parent, instance))
            cacheCleanup(services, parent, instance);
        break;
    case 28:
        if (requireStopped(parent, instance))
            instanceRepair(services, parent, instance);
        break;
    case 29: healthReport(parent, instance); break;
    case 30: launchHistory(parent, instance); break;
    case 31: worldManager(services, parent, instance); break;
    case 32: worldThumbnail(services, parent, instance); break;
    case 33: worldShortcut(services, parent, instance); break;
    case 34: gallery(services, parent, instance); break;
    case 35: privacyEditor(services, parent, instance); break;
    case 45: instanceCover(services, parent, instance); break;
    case 50: support(services, parent, instance); break;
    default: break;  // outside the catalogue
    }
}

}  // namespace

void runFeature(const Studio::StudioContext& services, int tool, QWidget* parent, MinecraftInstance* instance)
{
    // The palette's own id is taken out first, as neither switch has a case for it.
    if (tool == 46) {
        showFeatureStudio(services, parent, instance, true);
        return;
    }
    // This test must come before the null check, or tools such as 12 would ask for an instance
    // they do not use.
    if (opensWithoutInstance(tool)) {
        runWithoutInstance(services, tool, parent, instance);
        return;
    }
    if (!instance) {
        Studio::report(parent, QStringLiteral("Select an instance"),
                       QStringLiteral("Select a Minecraft 1.21.11 Fabric instance before opening this tool."));
        return;
    }
    runWithInstance(services, tool, parent, instance);
}

void showFeatureStudio(const Studio::StudioContext& services, QWidget* parent, MinecraftInstance* instance, bool palette)
{
    auto* dialog = new Studio::ToolListDialog(services, parent, instance, palette);
    // The palette's tool opens over the palette's own parent, once it has
    // closed; the window closes when its instance goes.
    Studio::openPage(dialog, instance, [services, dialog, palette, parent = QPointer(parent), guard = QPointer(instance),
                                        hadInstance = instance != nullptr](int) {
        // The studio window needs nothing on closing, and 0 means that no tool was chosen.
        // hadInstance tells two nulls apart: a palette opened without an instance still runs its
        // tool, while one whose instance has since been deleted runs nothing.
        if (!palette || dialog->chosen() == 0 || (hadInstance && !guard))
            return;
        // The context was copied into the callback, as the caller's reference may be gone by now.
        // If the parent widget was deleted meanwhile, its QPointer passes null.
        runFeature(services, dialog->chosen(), parent, guard);
    });
}

namespace Studio {

void FeatureStudio::showFeatureStudio(QWidget* parent, MinecraftInstance* instance, bool palette)
{
    // The qualified name is needed: inside the class the plain one finds this member, which takes
    // other arguments.
    Quorvale::showFeatureStudio(m_services(), parent, instance, palette);
}

void FeatureStudio::runFeature(int tool, QWidget* parent, MinecraftInstance* instance)
{
    // m_services is called for each opening, so a tool gets the services as they are at that
    // moment.
    Quorvale::runFeature(m_services(), tool, parent, instance);
}

}  // namespace Studio

}  // namespace Quorvale
