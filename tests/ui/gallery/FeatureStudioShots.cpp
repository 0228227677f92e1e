/*
 * Supplies the gallery's feature-studio area: the tool list, reports, confirmations and a busy
 * dialog, filled with fixed sample data. The registrar at the end hands over a function, not
 * widgets, so a window is built when its shot is made and not while the program starts. Each maker
 * returns an unparented window that its caller must delete. The storage shot also writes files,
 * under the folder that is current at that moment.
 */
#include "Gallery.h"

#include "studio/StudioKit.h"
#include "studio/StudioLibrary.h"
#include "studio/ToolDialog.h"
#include "studio/ToolListDialog.h"
#include "support/InstalledStudioContext.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QVBoxLayout>

namespace Gallery {

// A namespace of its own: the gallery's files compile in batches.
namespace featurestudioshots {

using namespace Quorvale::Studio;

// Makes the shots that differ in mode and search text. The text is set before the current row is
// looked up, so the row asked about is the one left after the search; with nothing selected that
// step is skipped.
QWidget* toolList(bool palette, const QString& search)
{
    auto* dialog = new ToolListDialog(installedStudioContext(), nullptr, nullptr, palette);
    dialog->search()->setText(search);
    // A screen reader's bridge asks where the selected row is as soon as it
    // is selected, before the window shows: shot as such a user sees it open.
    if (QListWidget* list = dialog->list(); list->currentItem())
        list->visualItemRect(list->currentItem());
    return dialog;
}

// Fills a file with size copies of one letter, so its length on disk is known exactly. The parent
// folders come first, because opening a file for writing does not create them.
void writeBytes(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(size, 'x'));
}

// An instance folder of the gallery's own with a few folders filled.
QString storageReport()
{
    // Sizes are in bytes: 1572864 is 1.5 MiB for the world, and the screenshot and the backup are
    // 3 MiB and 2 MiB. Writing replaces the old content, so a second shot from the same folder
    // measures the same sizes.
    const QString root = QDir::current().filePath("studio-instance");
    writeBytes(root + "/minecraft/saves/World/level.dat", 1572864);
    writeBytes(root + "/minecraft/mods/sodium.jar", 100000);
    writeBytes(root + "/minecraft/screenshots/a.png", 3 * 1048576);
    writeBytes(root + "/.quorvale/backups/20260301-180405/snapshot.json", 2 * 1048576);
    return storageText(root + "/minecraft", root);
}

QWidget* busy()
{
    auto* dialog = new ToolDialog(nullptr, "Clearing cached downloads");
    dialog->resize(560, 180);
    auto* bar = new QProgressBar(dialog);
    // A range of 0 to 0 puts a QProgressBar in its busy mode, without a percentage.
    bar->setRange(0, 0);
    dialog->layout->addWidget(bar);
    return dialog;
}

QString launches()
{
    const QJsonArray history{
        QJsonObject{ { "time", "2026-03-01T18:04:05Z" }, { "state", "Requested" } },
        QJsonObject{ { "time", "2026-03-01T18:34:40Z" }, { "state", "Exited normally" } },
        QJsonObject{ { "time", "2026-03-02T09:12:00Z" }, { "state", "Requested" } },
        QJsonObject{ { "time", "2026-03-02T09:12:31Z" }, { "state", "Game process failed" }, { "reason", "Exit code 1" } },
    };
    // QJsonObject keeps its keys sorted, so the text shows reason, state and time in that order,
    // not as written above. The entries keep their order, since they sit in an array.
    return QString::fromUtf8(QJsonDocument(history).toJson(QJsonDocument::Indented));
}

// Constructing this static object registers the area before main runs. The function builds a new
// list on each call.
static const AreaRegistrar area("feature-studio", [] {
    return QList<Shot>{
        { "studio-window", [](ThemeManager&) -> QWidget* { return toolList(false, QString()); } },
        // As it opens, before any search.
        { "palette-open", [](ThemeManager&) -> QWidget* { return toolList(true, QString()); } },
        { "palette-search", [](ThemeManager&) -> QWidget* { return toolList(true, "library"); } },
        { "palette-no-match", [](ThemeManager&) -> QWidget* { return toolList(true, "zzz"); } },
        { "select-an-instance",
          [](ThemeManager&) -> QWidget* {
              return makeReport(nullptr, "Select an instance", "Select a Minecraft 1.21.11 Fabric instance before opening this tool.");
          } },
        { "stop-minecraft-first",
          [](ThemeManager&) -> QWidget* {
              return makeReport(nullptr, "Stop Minecraft first", "This operation requires a stopped instance.");
          } },
        { "storage-usage", [](ThemeManager&) -> QWidget* { return makeReport(nullptr, "Storage usage", storageReport()); } },
        { "cache-preview",
          [](ThemeManager&) -> QWidget* {
              return makeConfirm(nullptr, "Preview cache cleanup",
                                 "Remove 42.5 MiB from:\n/home/alex/.local/share/Quorvale/cache\n\nThis cache can be rebuilt. "
                                 "Assets, libraries, saves and mods are excluded.");
          } },
        { "cache-busy", [](ThemeManager&) -> QWidget* { return busy(); } },
        { "cache-removed", [](ThemeManager&) -> QWidget* { return makeReport(nullptr, "Cache cleanup", "Cache removed."); } },
        { "repair-confirm",
          [](ThemeManager&) -> QWidget* {
              return makeConfirm(nullptr, "Repair game dependencies",
                                 "Verify the selected instance's game files and download missing or damaged dependencies. "
                                 "Worlds, mods and configuration are preserved.");
          } },
        { "repair-stopped",
          [](ThemeManager&) -> QWidget* {
              return makeReport(nullptr, "Repair stopped", "This instance is not Minecraft 1.21.11 with Fabric: found Minecraft 1.20.4.");
          } },
        { "instance-health",
          [](ThemeManager&) -> QWidget* {
              return makeReport(nullptr, "Instance health",
                                "Minecraft/Fabric component policy: accepted\nFree disk space: 48211 MiB\nConfigured Java: "
                                "/usr/lib/jvm/java-21/bin/java\n\n");
          } },
        { "launch-history", [](ThemeManager&) -> QWidget* { return makeReport(nullptr, "Launch history", launches()); } },
        { "launch-history-empty",
          [](ThemeManager&) -> QWidget* {
              return makeReport(nullptr, "Launch history",
                                "No new launches have been recorded. Future launches and failures are recorded locally.");
          } },
    };
});

}  // namespace featurestudioshots

}  // namespace Gallery
