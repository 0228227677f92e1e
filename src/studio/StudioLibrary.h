#pragma once

// Library tools on the selected instance: its group, a portable export, its
// storage, the download cache, repair, a health report and its launches.

#include <QString>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

struct StudioContext;

// Tool 23: moves the instance into a named group.
void instanceFolders(const StudioContext& services, QWidget* parent, MinecraftInstance* instance);
// Tool 25: the instance export dialog under the studio's title.
void portableExport(const StudioContext& services, QWidget* parent, MinecraftInstance* instance);
// Tool 26: the sizes of the instance's main folders and snapshots.
void storage(QWidget* parent, MinecraftInstance* instance);
// Its text, one "<folder>: <size> MiB" line per folder and "Backups: ..." last.
// Reads the disk: run it off the GUI thread.
QString storageText(const QString& gameRoot, const QString& instanceRoot);
// Tool 27: removes the launcher's download cache after checks and a preview.
void cacheCleanup(const StudioContext& services, QWidget* parent, MinecraftInstance* instance);
// Tool 28: re-reads the components and re-runs the game-file updates.
void instanceRepair(const StudioContext& services, QWidget* parent, MinecraftInstance* instance);
// Tool 29: components, disk, Java, JVM arguments and the mod audit in one text.
void healthReport(QWidget* parent, MinecraftInstance* instance);
// Tool 30: the recorded launches.
void launchHistory(QWidget* parent, MinecraftInstance* instance);

}  // namespace Quorvale::Studio
