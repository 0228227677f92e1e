#pragma once

#include <QDateTime>
#include <QString>

#include <expected>

// What the external updater leaves in its lock file while it works.
struct UpdateLockInfo {
    QDateTime timestamp;
    QString from;
    QString to;
    QString target;
    QString dataPath;
};

// Lines of key=value; unknown keys are ignored, the last of a repeated key wins.
UpdateLockInfo parseUpdateLock(const QByteArray& contents);
std::expected<UpdateLockInfo, QString> readUpdateLockFile(const QString& path);
