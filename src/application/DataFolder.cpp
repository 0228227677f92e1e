#include "application/DataFolder.h"

#include "application/PlatformInfo.h"
#include "buildconfig/BuildConfig.h"
#include "core/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <climits>
#include <unistd.h>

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

namespace {

bool readsBackTheSame(const QByteArray& bytes)
{
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

QString refusal(const QString& what, const QByteArray& bytes)
{
    return QStringLiteral("%1 is not valid UTF-8: %2\n\nThe launcher reads folder names as UTF-8 text, so it cannot "
                          "open this folder by its name, and it creates no other folder in its place. Rename the "
                          "folder, or give a path that is valid UTF-8.")
        .arg(what, escapedBytes(bytes));
}

// The value of --dir among the raw arguments, as QCommandLineParser takes it.
QByteArray dirArgument(const QList<QByteArray>& arguments)
{
    QByteArray value;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments.at(i);
        if (argument == "--")
            break;
        if ((argument == "--dir" || argument == "-d") && i + 1 < arguments.size())
            value = arguments.at(++i);
        else if (argument.startsWith("--dir="))
            value = argument.mid(6);
        else if (argument.startsWith("-d="))
            value = argument.mid(3);
    }
    return value;
}

}  // namespace

QString escapedBytes(const QByteArray& bytes)
{
    QString text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\')
            text += QLatin1Char(c);
        else
            text += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return text;
}

QString unreadableDataFolderPath(const DataFolderBytes& bytes, const DataFolderChoice& choice)
{
    // The program's own folder decides whether it runs portable.
    if (!bytes.programPath.isEmpty() && !readsBackTheSame(bytes.programPath))
        return refusal(QStringLiteral("The path of the launcher program"), bytes.programPath);
    if (choice.source == QLatin1String("Command line")) {
        const QByteArray dir = dirArgument(bytes.arguments);
        if (!readsBackTheSame(dir))
            return refusal(QStringLiteral("The data folder given with --dir"), dir);
    } else if (choice.source == QLatin1String("System environment")) {
        if (!readsBackTheSame(bytes.environmentValue))
            return refusal(QStringLiteral("The data folder given in %1").arg(dataDirEnvironmentName()), bytes.environmentValue);
    } else if (choice.source == QLatin1String("Persistent data path")) {
        if (!bytes.xdgDataHome.isEmpty() && !readsBackTheSame(bytes.xdgDataHome))
            return refusal(QStringLiteral("The data folder under XDG_DATA_HOME"), bytes.xdgDataHome);
        if (bytes.xdgDataHome.isEmpty() && !readsBackTheSame(bytes.home))
            return refusal(QStringLiteral("The data folder under HOME"), bytes.home);
    }
    return {};
}

QByteArray programFileBytes()
{
    char path[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    return length > 0 ? QByteArray(path, qsizetype(length)) : QByteArray();
}
