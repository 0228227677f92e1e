#pragma once

#include "instances/InstanceTask.h"
#include "modpacks/legacy_ftb/LegacyFTBModpack.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QString>
#include <QStringList>

#include <expected>
#include <memory>

class MinecraftInstance;
class NetJob;
class QNetworkAccessManager;

namespace LegacyFTB {

// Turns one version of a legacy FTB pack into an instance: the version's
// archive into the download cache, unpacked into the staging folder, then a
// component list with its jar mods.
class PackInstallTask : public InstanceTask {
    Q_OBJECT
public:
    PackInstallTask(QNetworkAccessManager* network, Modpack pack, QString version);
    ~PackInstallTask() override;

    bool canAbort() const override { return true; }

public slots:
    bool abort() override;

protected:
    void executeTask() override;

private slots:
    void onUnzipFinished();
    void onUnzipCanceled();

private:
    void extractArchive();
    void buildInstance();

    QNetworkAccessManager* m_network;
    QFuture<std::expected<QStringList, QString>> m_extractFuture;
    QFutureWatcher<std::expected<QStringList, QString>> m_extractFutureWatcher;
    std::shared_ptr<NetJob> m_netJob;
    QString m_archivePath;
    std::unique_ptr<MinecraftInstance> m_instance;
    Modpack m_pack;
    QString m_version;
};

}  // namespace LegacyFTB
