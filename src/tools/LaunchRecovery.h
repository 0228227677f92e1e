#pragma once

#include <QString>

class MinecraftInstance;
class QDialog;
class QWidget;

namespace Quorvale {

struct ToolContext;

// The log text the recovery window shows and searches: the end of the
// instance's ".quorvale/last-launch.log", or when that is empty the ends of
// the game's "logs/latest.log" and "logs/stderr_stream.log".
// Blocking on slow disks: call from a worker.
QString launchRecoveryLog(const QString& instanceRoot, const QString& gameRoot);
QString launchRecoveryLog(MinecraftInstance* instance);

// The advice for the first known failure signature in the log text.
QString launchRecoveryAdvice(const QString& logText);

// The recovery window after a failed launch (its backups button opens the
// instance studio with tools), shown without waiting; it deletes itself when closed.
void showLaunchRecovery(const ToolContext& tools, QWidget* parent, MinecraftInstance* instance, const QString& reason);
// The same window for an instance, built but not shown; the caller owns it.
// Its advice and log follow from a worker that reads the log files.
QDialog* buildLaunchRecovery(const ToolContext& tools, QWidget* parent, MinecraftInstance* instance, const QString& reason);

}  // namespace Quorvale
