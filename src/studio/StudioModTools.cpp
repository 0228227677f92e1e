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

#include <memory>

namespace Quorvale::Studio {

ModAudit getAudit(QWidget* parent, MinecraftInstance* instance, bool verify, bool* cancelled)
{
    const QString gameRoot = instance->gameRoot();
    QString loader;
    if (const auto profile = instance->getPackProfile())
        loader = profile->getComponentVersion(QString(Fabric12111::loaderUid));
    QString java = instance->settings()->get(QStringLiteral("JavaVersion")).toString();
    if (java.isEmpty())
        java = QStringLiteral("21");

    // Shared: a cancelled audit still runs to its end on the worker.
    auto result = std::make_shared<ModAudit>();
    bool stopped = false;
    runBusy(parent, QStringLiteral("Inspecting Fabric mod metadata"), [result, gameRoot, loader, java, verify] {
        *result = runModAudit(gameRoot, loader, java, verify);
        return QString();
    }, &stopped);
    if (cancelled)
        *cancelled = stopped;
    if (stopped)
        return {};
    const ModAudit audit = *result;

    // On the GUI thread, after the worker has ended; a failed write is not reported.
    QJsonObject store = readFeatures(instance->instanceRoot());
    recordModBaseline(store, audit, gameRoot);
    writeFeatures(instance->instanceRoot(), store);
    return audit;
}

void modTools(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, int tool)
{
    switch (tool) {
    case 1:
    case 2: {
        bool cancelled = false;
        const ModAudit audit = getAudit(parent, instance, false, &cancelled);
        if (cancelled)
            break;
        report(parent, QStringLiteral("Fabric mod audit"), auditReport(audit));
        if (tool == 2 && !audit.missingDependencies.isEmpty()) {
            const QString choice = chooseItem(services.prompts, parent,
                                              QStringLiteral("Find missing dependency"), audit.missingDependencies);
            if (!choice.isEmpty())
                services.studio->addContent(parent, instance, QStringLiteral("modrinth"), choice);
        }
        break;
    }
    case 3: {
        bool cancelled = false;
        ModAudit audit = getAudit(parent, instance, false, &cancelled);
        if (cancelled)
            break;
        audit.findings.removeIf([](const AuditFinding& finding) { return !finding.title.contains(QLatin1String("Duplicate")); });
        report(parent, QStringLiteral("Duplicate mod detector"), auditReport(audit));
        break;
    }
    case 4: {
        bool cancelled = false;
        const ModAudit audit = getAudit(parent, instance, true, &cancelled);
        if (!cancelled)
            report(parent, QStringLiteral("Archive integrity"), auditReport(audit));
        break;
    }
    case 5: {
        bool cancelled = false;
        getAudit(parent, instance, false, &cancelled);
        if (cancelled)
            break;
        const QJsonArray history = readFeatures(instance->instanceRoot()).value(QLatin1String("modHistory")).toArray();
        const QString text = history.isEmpty()
            ? QStringLiteral("No recorded changes yet. New imports, downloads, collection changes and audit snapshots are recorded locally.")
            : QString::fromUtf8(QJsonDocument(history).toJson(QJsonDocument::Indented));
        report(parent, QStringLiteral("Mod changes"), text);
        break;
    }
    case 6:
        services.studio->showInstanceTools(parent, instance, QStringLiteral("Backups"));
        break;
    case 10: {
        bool cancelled = false;
        const ModAudit audit = getAudit(parent, instance, false, &cancelled);
        if (cancelled)
            break;
        QStringList ids;
        for (const AuditedMod& mod : audit.mods)
            ids.append(mod.id);
        const QString id = chooseItem(services.prompts, parent, QStringLiteral("Notes for mod"), ids);
        if (!id.isEmpty())
            notes(parent, instance, QStringLiteral("modNotes/") + id, QStringLiteral("Notes / ") + id);
        break;
    }
    default:
        break;
    }
}

}  // namespace Quorvale::Studio
