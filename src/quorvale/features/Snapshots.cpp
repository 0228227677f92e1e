/*
 * Copies chosen parts of a game folder into a new snapshot folder under the backups directory.
 * createSnapshot gathers everything in a folder whose name ends in ".partial", writes the manifest
 * last and then renames the folder, so a name without that ending marks a finished snapshot.
 * Errors travel as text, and an empty string means success. Links met among the entries are
 * refused rather than followed.
 */
#include "quorvale/features/Snapshots.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace Quorvale {

namespace {

bool isLink(const QFileInfo& info)
{
    return info.isSymLink() || info.isShortcut() || info.isJunction();
}

// The UTC stamp makes names sort by time, and eight random hex digits keep two snapshots of the
// same millisecond apart.
QString snapshotName()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + QLatin1Char('-') +
           QUuid::createUuid().toString(QUuid::Id128).left(8);
}

}  // namespace

bool isSnapshotFolderName(const QString& name)
{
    return !name.endsWith(QLatin1String(".partial"));
}

// Copies one directory and recurses into its subdirectories, stopping at the first error. Files
// copied up to then stay in target, so clearing them away is left to the caller.
QString copyDirectory(const QString& source, const QString& target)
{
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isDir())
        return QStringLiteral("Cannot read source directory: ") + source;
    // isDir() follows links, so a link to a directory gets past the first test and is turned away
    // here.
    if (isLink(sourceInfo))
        return QStringLiteral("Symbolic links are not included in snapshots: ") + source;
    if (!QDir().mkpath(target))
        return QStringLiteral("Cannot create snapshot directory: ") + target;
    const QDir dir(source);
    // Hidden and System bring in dot files and dangling links; the latter then fail the link test
    // instead of being silently left out.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        const QString to = target + QLatin1Char('/') + entry.fileName();
        if (isLink(entry))
            return QStringLiteral("Symbolic links are not included in snapshots: ") + entry.fileName();
        if (entry.isDir()) {
            if (const QString error = copyDirectory(entry.filePath(), to); !error.isEmpty())
                return error;
        } else if (!QFile::copy(entry.filePath(), to)) {
            return QStringLiteral("Cannot copy ") + entry.fileName();
        }
    }
    return {};
}

QString createSnapshot(const QString& gameRoot, const QString& backupsDir)
{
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
        if (isLink(source))
            error = QStringLiteral("Snapshot entry is a symbolic link: ") + entry;
        else if (source.isDir())
            error = copyDirectory(source.filePath(), destination);
        else if (!QFile::copy(source.filePath(), destination))
            error = QStringLiteral("Cannot copy ") + entry;
        if (!error.isEmpty()) {
            // A failed entry discards the whole staging folder, including the entries already
            // copied.
            QDir(staging).removeRecursively();
            return error;
        }
    }

    const QJsonObject manifest{
        { QStringLiteral("format"), 1 },
        { QStringLiteral("loader"), QStringLiteral("fabric") },
        { QStringLiteral("minecraft"), QStringLiteral("1.21.11") },
    };
    const QByteArray bytes = QJsonDocument(manifest).toJson(QJsonDocument::Indented);
    QFile file(staging + QStringLiteral("/snapshot.json"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("Cannot write snapshot manifest.");
    // A short write or a failed flush leaves a manifest readers must not trust:
    // the folder keeps its ".partial" name.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    // The error is read after close(), so a fault met while closing also counts.
    if (!written || file.error() != QFileDevice::NoError)
        return QStringLiteral("Cannot write snapshot manifest.");
    // Staging and final folder share one parent directory, so this step changes a name and copies
    // nothing.
    if (!QDir().rename(staging, backupsDir + QLatin1Char('/') + name))
        return QStringLiteral("Cannot finish snapshot.");
    return {};
}

}  // namespace Quorvale
