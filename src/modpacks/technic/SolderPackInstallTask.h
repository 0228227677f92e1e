#pragma once

#include "instances/InstanceTask.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <expected>
#include <memory>

class NetJob;
class QNetworkAccessManager;

namespace Technic {

// Installs a Technic pack served by a Solder API: reads the chosen build,
// downloads its archives into a temporary folder, unpacks them in the build's
// order into "minecraft", fixes permissions and processes the pack.
class SolderPackInstallTask : public InstanceTask {
    Q_OBJECT
public:
    SolderPackInstallTask(QNetworkAccessManager* network, const QUrl& solderBaseUrl, const QString& pack,
                          const QString& version, const QString& gameVersion);
    ~SolderPackInstallTask() override;

    bool canAbort() const override { return true; }
    bool abort() override;

protected:
    void executeTask() override;

private slots:
    void fileListSucceeded(QByteArray* response);
    void downloadSucceeded();
    void downloadFailed(QString reason);
    void downloadProgressChanged(qint64 current, qint64 total);
    void downloadAborted();
    void extractFinished();
    void extractAborted();

private:
    bool downloadAbortable = false;
    QNetworkAccessManager* network;
    std::shared_ptr<NetJob> downloadJob;
    QUrl solderBaseUrl;
    QString packSlug;
    QString buildVersion;
    QString gameVersion;
    // Shared with the extraction's worker, which may outlive the task.
    std::shared_ptr<QTemporaryDir> archiveFolder = std::make_shared<QTemporaryDir>();
    int archiveCount = 0;
    QFuture<std::expected<void, QString>> extractionResult;
    QFutureWatcher<std::expected<void, QString>> extractionWatcher;
};

}  // namespace Technic
