#pragma once

#include <QString>
#include <QStringList>

#include <expected>

class InstanceTask;

namespace Technic {

// Gives the current user read and write access (and entry to folders) below
// the staging folder, after an archive restored permissions that deny it.
// Links are skipped: setting permissions on one changes its target, which may
// lie outside the staging folder. Answers the paths that could not be fixed.
QStringList fixExtractedPermissions(const QString& stagingPath);

// Runs the pack processor on the task's staging folder; its verdict is the
// result (the failure text when it failed).
std::expected<void, QString> processPack(const InstanceTask& task, const QString& gameVersion, bool isSolder);

}  // namespace Technic
