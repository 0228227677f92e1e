#pragma once

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QUrl>

// Hands addresses, folders and programs to the desktop. Each reports failure
// only through its result.
namespace DesktopServices {

bool openUrl(const QUrl& url);
bool openPath(const QFileInfo& path, bool ensureFolderPathExists = false);
bool openPath(const QString& path, bool ensureFolderPathExists = false);
bool runProgram(const QString& program, const QStringList& args, const QString& workingDirectory = {},
                qint64* pid = nullptr);

}  // namespace DesktopServices
