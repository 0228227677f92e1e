/*
 * Runs the mod audit on a worker and turns its result into the report, picker and notes pages of
 * the mod tools. modTools chooses a page by number; its pages that show mods go through getAudit,
 * so opening one also records a new baseline in the instance's feature store. The worker fills one
 * shared ModAudit, and the page's continuation receives it once the store update has finished.
 * Windows can close and the instance can go between these steps, so later steps hold the instance
 * through a QPointer and test it before use.
 */
#include "studio/StudioModTools.h"

#include "core/PinnedGame.h"
#include "core/settings/SettingsObject.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "studio/ModBaseline.h"
#include "studio/StudioContext.h"
#include "studio/StudioKit.h"
#include "studio/StudioServices.h"
#include "studio/StudioSessionNotes.h"
#include "studio/StudioStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <memory>

namespace Quorvale::Studio {

void getAudit(QWidget* parent, MinecraftInstance* instance, bool verify, std::function<void(const ModAudit&)> done)
{
    // What the audit needs is copied out of the instance here, so the worker never touches the
    // instance, which may be destroyed while it runs.
    const QString gameRoot = instance->gameRoot();
    QString loader;
    // Without a pack profile the loader version stays an empty string and the audit runs all the
    // same.
    if (const auto profile = instance->getPackProfile())
        loader = profile->getComponentVersion(QString(Fabric12111::loaderUid));
    QString java = instance->settings()->get(QStringLiteral("JavaVersion")).toString();
    if (java.isEmpty())
        java = QStringLiteral("21");

    // Shared: a cancelled audit still runs to its end on the worker.
    auto result = std::make_shared<ModAudit>();
    const auto audit = [result, gameRoot, loader, java, verify] {
        *result = runModAudit(gameRoot, loader, java, verify);
        // A busy job hands back text; the audit itself travels in result, so there is nothing to
        // return.
        return QString();
    };
    runBusy(parent, QStringLiteral("Inspecting Fabric mod metadata"), audit,
            [result, gameRoot, guard = QPointer(instance), done = std::move(done)](const BusyOutcome& outcome) {
                if (outcome.cancelled || !guard)
                    return;
                // Written on a worker after the changes asked before; a failed write is not
                // reported. What follows may show the history, so it waits for the write.
                updateFeaturesLater(
                    guard->instanceRoot(), [result, gameRoot](QJsonObject& store) { recordModBaseline(store, *result, gameRoot); },
                    guard, [result, done](bool) {
                        // An empty done is allowed: the audit is then recorded and shown nowhere.
                        if (done)
                            done(*result);
                    });
            });
}

void modTools(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, int tool)
{
    // Each continuation runs over parent; the instance is checked again.
    QPointer<MinecraftInstance> guard(instance);
    switch (tool) {
    case 1:
    case 2:
        getAudit(parent, instance, false, [services, parent, guard, tool](const ModAudit& audit) {
            if (tool != 2 || audit.missingDependencies.isEmpty()) {
                report(parent, QStringLiteral("Fabric mod audit"), auditReport(audit));
                return;
            }
            // The question follows once the report has closed.
            const QStringList missing = audit.missingDependencies;
            // missing is a copy, because audit refers to the shared result, which may be gone by
            // the time the report closes.
            report(parent, QStringLiteral("Fabric mod audit"), auditReport(audit), [services, parent, guard, missing] {
                chooseItem(services.prompts, parent, QStringLiteral("Find missing dependency"), missing,
                           [services, parent, guard](const QString& choice) {
                               if (!choice.isEmpty() && guard)
                                   services.studio->addContent(parent, guard, QStringLiteral("modrinth"), choice);
                           });
            });
        });
        break;
    case 3:
        // Taken by value because the filter removes findings from it; the baseline was recorded
        // from the whole list.
        getAudit(parent, instance, false, [parent](ModAudit audit) {
            // Matches the title's wording, case included: "Duplicate id" stays and "duplicate id"
            // goes. Renaming these titles in the audit would empty this page.
            audit.findings.removeIf([](const AuditFinding& finding) { return !finding.title.contains(QLatin1String("Duplicate")); });
            report(parent, QStringLiteral("Duplicate mod detector"), auditReport(audit));
        });
        break;
    case 4:
        // The one tool that passes verify as true, which reads every active archive in full; the
        // others need metadata only.
        getAudit(parent, instance, true,
                 [parent](const ModAudit& audit) { report(parent, QStringLiteral("Archive integrity"), auditReport(audit)); });
        break;
    case 5:
        // The audit itself is not used. It runs so that its snapshot is handed to the store before
        // the history is read below.
        getAudit(parent, instance, false, [parent, guard](const ModAudit&) {
            if (!guard)
                return;
            // A missing or non-array modHistory reads as an empty array and leads to the message.
            const QJsonArray history = readFeatures(guard->instanceRoot()).value(QLatin1String("modHistory")).toArray();
            const QString text = history.isEmpty()
                ? QStringLiteral("No recorded changes yet. New imports, downloads, collection changes and audit snapshots are recorded locally.")
                : QString::fromUtf8(QJsonDocument(history).toJson(QJsonDocument::Indented));
            report(parent, QStringLiteral("Mod changes"), text);
        });
        break;
    case 6:
        services.studio->showInstanceTools(parent, instance, QStringLiteral("Backups"));
        break;
    case 10:
        getAudit(parent, instance, false, [services, parent, guard](const ModAudit& audit) {
            QStringList ids;
            for (const AuditedMod& mod : audit.mods)
                ids.append(mod.id);
            // There is one entry per audited mod, so an id found in two archives is listed twice
            // and both entries open the same note.
            chooseItem(services.prompts, parent, QStringLiteral("Notes for mod"), ids, [parent, guard](const QString& id) {
                if (!id.isEmpty() && guard)
                    notes(parent, guard, QStringLiteral("modNotes/") + id, QStringLiteral("Notes / ") + id);
            });
        });
        break;
    default:
        break;
    }
}

}  // namespace Quorvale::Studio
