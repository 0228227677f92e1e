#include "features/Snapshots.h"

#include "core/AtomicSave.h"
#include "core/CopyFileData.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

namespace Quorvale {

namespace {

bool isLink(const QFileInfo& info)
{
    return info.isSymLink() || info.isShortcut() || info.isJunction();
}

// The copy's data goes to disk as each file is done (see copyTreeInto).
enum class WriteBack { Later, StartNow };

QString copyOneFile(const QString& from, const QString& to, const QString& name, const QString& otherwise,
                    WriteBack writeBack)
{
    const int failure = FS::copyFileData(from, to, false, writeBack == WriteBack::StartNow);
    if (failure == 0)
        return {};
    if (FS::isDiskFull(failure))
        return FS::diskFullText(name + QStringLiteral(" could not be copied"), failure);
    return otherwise;
}

QString copyTreeInto(const QString& source, const QString& target, std::stop_token stop, WriteBack writeBack)
{
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isDir())
        return QStringLiteral("Cannot read source directory: ") + source;
    if (isLink(sourceInfo))
        return QStringLiteral("Symbolic links are not included in snapshots: ") + source;
    if (!QDir().mkpath(target))
        return QStringLiteral("Cannot create snapshot directory: ") + target;
    const QDir dir(source);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (stop.stop_requested())
            return copyCancelled();
        const QString to = target + QLatin1Char('/') + entry.fileName();
        if (isLink(entry))
            return QStringLiteral("Symbolic links are not included in snapshots: ") + entry.fileName();
        if (entry.isDir()) {
            if (const QString error = copyTreeInto(entry.filePath(), to, stop, writeBack); !error.isEmpty())
                return error;
        } else if (QString error = copyOneFile(entry.filePath(), to, entry.fileName(),
                                            QStringLiteral("Cannot copy ") + entry.fileName(), writeBack);
                   !error.isEmpty()) {
            return error;
        }
    }
    return {};
}

QString snapshotName()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + QLatin1Char('-') +
           QUuid::createUuid().toString(QUuid::Id128).left(8);
}

}  // namespace

QStringList listSnapshots(const QString& backupsDir)
{
    const QDir dir(backupsDir);
    const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::Reversed);
    QStringList names;
    for (const QString& name : folders) {
        // A ".partial" folder with its manifest is whole; only its rename failed.
        if (QFileInfo(dir.filePath(name) + QStringLiteral("/snapshot.json")).isFile())
            names << name;
    }
    return names;
}

QString copyCancelled()
{
    return QStringLiteral("Cancelled.");
}

QString copySnapshotFile(const QString& from, const QString& to, const QString& name, const QString& otherwise)
{
    return copyOneFile(from, to, name, otherwise, WriteBack::Later);
}

QString copyDirectory(const QString& source, const QString& target, std::stop_token stop)
{
    return copyTreeInto(source, target, std::move(stop), WriteBack::Later);
}

void removeAbandonedSnapshots(const QString& backupsDir)
{
    // Only names snapshotName() gives, with ".partial": a folder of any
    // other name there is the player's, whatever it ends in.
    static const QRegularExpression own(QStringLiteral("^[0-9]{8}-[0-9]{6}-[0-9]{3}-[0-9a-f]{8}\\.partial$"));
    const QDir dir(backupsDir);
    const QStringList partials =
        dir.entryList({ QStringLiteral("*.partial") }, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString& name : partials) {
        if (!own.match(name).hasMatch())
            continue;
        const QString folder = dir.filePath(name);
        if (isLink(QFileInfo(folder)) || QFileInfo::exists(folder + QStringLiteral("/snapshot.json"))
            || QFileInfo(folder + QStringLiteral("/snapshot.json")).isSymLink())
            continue;
        QDir(folder).removeRecursively();
    }
}

QString createSnapshot(const QString& gameRoot, const QString& backupsDir, std::stop_token stop)
{
    // Snapshots run one at a time behind the application-modal busy window,
    // so a ".partial" folder without its manifest is one a kill cut short.
    removeAbandonedSnapshots(backupsDir);
    const QString name = snapshotName();
    const QString staging = backupsDir + QLatin1Char('/') + name + QStringLiteral(".partial");
    if (!QDir().mkpath(staging))
        return QStringLiteral("Cannot create snapshot directory.");
    static const char* const kEntries[] = { "saves", "config", "mods", "options.txt", "servers.dat" };
    for (const char* entryName : kEntries) {
        const QString entry = QString::fromLatin1(entryName);
        const QFileInfo source(gameRoot + QLatin1Char('/') + entry);
        const QString destination = staging + QLatin1Char('/') + entry;
        // exists() follows links, so a dangling one counts as missing.
        if (!source.exists())
            continue;
        QString error;
        if (stop.stop_requested())
            error = copyCancelled();
        else if (isLink(source))
            error = QStringLiteral("Snapshot entry is a symbolic link: ") + entry;
        else if (source.isDir())
            error = copyTreeInto(source.filePath(), destination, stop, WriteBack::StartNow);
        else
            error = copyOneFile(source.filePath(), destination, entry, QStringLiteral("Cannot copy ") + entry,
                                WriteBack::StartNow);
        if (!error.isEmpty()) {
            QDir(staging).removeRecursively();
            return error;
        }
    }
    // The manifest makes the folder a snapshot, so the copy's data is on disk
    // first: after a crash a snapshot is whole, never a folder of empty files
    // that a restore would put over the player's worlds. One sync for the
    // whole copy, whose files' write-back started as each was done: a sync of
    // each file waits on the disk once per file (several times the copy's
    // time for a game folder of 2,000 files).
    if (const int failure = FS::syncFileSystem(staging); failure != 0) {
        QDir(staging).removeRecursively();
        return FS::isDiskFull(failure) ? FS::diskFullText(QStringLiteral("The snapshot could not be written"), failure)
                                       : QStringLiteral("Cannot finish snapshot.");
    }

    const QJsonObject manifest{
        { QStringLiteral("format"), 1 },
        { QStringLiteral("loader"), QStringLiteral("fabric") },
        { QStringLiteral("minecraft"), QStringLiteral("1.21.11") },
    };
    // Readers list a ".partial" folder by its manifest: it appears whole or not at all.
    const auto saved =
        FS::saveFile(staging + QStringLiteral("/snapshot.json"), QJsonDocument(manifest).toJson(QJsonDocument::Indented));
    if (!saved)
        return FS::saysDiskFull(saved.error()) ? saved.error() : QStringLiteral("Cannot write snapshot manifest.");
    if (!QDir().rename(staging, backupsDir + QLatin1Char('/') + name))
        return QStringLiteral("Cannot finish snapshot.");
    return {};
}

}  // namespace Quorvale
