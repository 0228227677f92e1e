#pragma once

#include "instances/InstanceTask.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <expected>
#include <memory>

class NetJob;

namespace VRKZip {
class ArchiveReader;
}

namespace Technic {

// Installs a Technic pack published as one archive: download through the
// cache, unpack into "minecraft" off the GUI thread, fix permissions, process.
class SingleZipPackInstallTask : public InstanceTask {
    Q_OBJECT
public:
    SingleZipPackInstallTask(QUrl archiveUrl, QString gameVersion);
    ~SingleZipPackInstallTask() override;

    bool canAbort() const override { return true; }
    bool abort() override;

protected:
    void executeTask() override;

private slots:
    void downloadSucceeded();
    void downloadFailed(QString reason);
    void downloadProgressChanged(qint64 current, qint64 total);
    void extractFinished();
    void extractAborted();

private:
    bool downloadAbortable = false;
    QUrl archiveUrl;
    QString gameVersion;
    QString downloadPath;
    std::shared_ptr<NetJob> downloadJob;
    // Shared with the extraction's worker, which may outlive the task.
    std::shared_ptr<VRKZip::ArchiveReader> archiveReader;
    QFuture<std::expected<QStringList, QString>> extractionResult;
    QFutureWatcher<std::expected<QStringList, QString>> extractionWatcher;
};

}  // namespace Technic
