#include "application/DataFolder.h"

#include "application/PlatformInfo.h"
#include "buildconfig/BuildConfig.h"
#include "core/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

DataFolderChoice chooseDataFolder(const DataFolderInputs& inputs)
{
    if (!inputs.dirOption.isEmpty())
        return { inputs.dirOption, QStringLiteral("Command line"), false };
    if (!inputs.environmentValue.isEmpty())
        return { inputs.environmentValue, QStringLiteral("System environment"), false };

    const QString userData = FS::combinePath(inputs.rootPath, QStringLiteral("UserData"));
    if (QFileInfo(userData).isDir())
        return { userData, QStringLiteral("Portable user data path"), true };
    if (QFileInfo::exists(FS::combinePath(inputs.rootPath, QStringLiteral("portable.txt"))))
        return { inputs.rootPath, QStringLiteral("Portable data path"), true };
    return { inputs.perUserDefault, QStringLiteral("Persistent data path"), false };
}

QString perUserDataFolder()
{
    QString folder;
    if (PlatformInfo::isSnap())
        folder = qEnvironmentVariable("SNAP_USER_COMMON");
    else
        folder = FS::combinePath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), BuildConfig.launcherName);
    return QDir(folder).absolutePath();
}

QString dataDirEnvironmentName()
{
    return QStringLiteral("%1_DATA_DIR").arg(BuildConfig.launcherName.toUpper());
}
