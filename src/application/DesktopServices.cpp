#include "application/DesktopServices.h"

#include "core/FileSystem.h"

#include <QDebug>
#include <QDesktopServices>
#include <QProcess>

namespace DesktopServices {

bool openUrl(const QUrl& url)
{
    qDebug() << "Opening URL" << url.toString();
    return QDesktopServices::openUrl(url);
}

bool openPath(const QFileInfo& path, bool ensureFolderPathExists)
{
    qDebug() << "Opening path" << path;
    if (ensureFolderPathExists)
        FS::ensureFolderPathExists(path);
    return openUrl(QUrl::fromLocalFile(path.absoluteFilePath()));
}

bool openPath(const QString& path, bool ensureFolderPathExists)
{
    return openPath(QFileInfo(path), ensureFolderPathExists);
}

bool runProgram(const QString& program, const QStringList& args, const QString& workingDirectory, qint64* pid)
{
    qDebug() << "Running" << program << "with args" << args.join(QLatin1Char(' '));
    return QProcess::startDetached(program, args, workingDirectory, pid);
}

}  // namespace DesktopServices
