#pragma once

#include "tasks/Task.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class MinecraftInstance;
class QWidget;

namespace Net {
class Environment;
}

namespace Quorvale {

struct ToolContext;

// One resolved optimisation mod: the Modrinth project and the chosen version.
struct OptimizationRelease {
    QJsonObject project;
    QJsonObject version;
};

// The optimisation set, in the order it is resolved.
QStringList optimizationSlugs();

// Adds mods to a stopped instance after a safety snapshot: "local" imports
// checked Fabric mod files; any other source opens the mod download dialog on
// that provider page (empty: its default page), with the search typed in.
void addContent(const ToolContext& tools, QWidget* parent, MinecraftInstance* instance, const QString& source, const QString& search);

// Resolves the optimisation set on a worker, shows it in the download
// dialog's review and downloads it after the user confirms.
void installOptimization(const ToolContext& tools, QWidget* parent, MinecraftInstance* instance);

// Asks the Modrinth API at apiBase (which ends in "/v2") for each slug's
// project and its first compatible release, every request through the shared
// network environment at the job's concurrency. done gets the releases in
// slug order and an empty text, or the reason; it is never called once the
// returned job is aborted.
Task::Ptr lookUpOptimizationReleases(Net::Environment* net, const QString& apiBase,
                                     std::function<void(const QString& error, const QList<OptimizationRelease>& releases)> done);

}  // namespace Quorvale
