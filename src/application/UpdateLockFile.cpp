/*
 * Turns the updater's key=value text into an UpdateLockInfo, from bytes in memory or from a path;
 * a failed read comes back as an error string, while lines it cannot use are skipped.
 */
#include "application/UpdateLockFile.h"

#include "core/FileSystem.h"

UpdateLockInfo parseUpdateLock(const QByteArray& contents)
{
    UpdateLockInfo info;
    const QStringList lines = QString::fromUtf8(contents).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).toLower();
        // Split at the first '=' only: "data_path=/a=b" gives "/a=b". The key ignores case, the
        // value is kept exactly as written.
        const QString value = line.mid(equals + 1);
        if (key == QLatin1String("timestamp"))
            info.timestamp = QDateTime::fromString(value, Qt::ISODate);
        else if (key == QLatin1String("from"))
            info.from = value;
        else if (key == QLatin1String("to"))
            info.to = value;
        else if (key == QLatin1String("target"))
            info.target = value;
        else if (key == QLatin1String("data_path"))
            info.dataPath = value;
    }
    return info;
}

std::expected<UpdateLockInfo, QString> readUpdateLockFile(const QString& path)
{
    auto contents = FS::read(path);
    if (!contents)
        return std::unexpected(QStringLiteral("Failed to read lock file: %1").arg(contents.error()));
    return parseUpdateLock(*contents);
}
