#pragma once

#include "tasks/QObjectPtr.h"
#include "modpacks/ftb/FTBPackManifest.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QList>
#include <QMap>

#include <functional>

class NetJob;
namespace Net {
class Environment;
}

namespace Ftb {

// The FTB catalogue, filled one pack record at a time as they arrive; a row's
// square logo is fetched into the download cache the first time it is shown.
class ListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using LogoCallback = std::function<void(QString)>;

    struct Services {
        Net::Environment* net = nullptr;
    };

    explicit ListModel(Services services, QObject* parent = nullptr);
    ~ListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void requestList();
    void abortRequest();
    bool wasAborted() const { return m_aborted; }
    // True while the catalogue or a pack record is being fetched.
    bool isFetching() const { return !m_currentJob.isNull(); }

    void getLogo(QString logo, QString url, LogoCallback callback);

private slots:
    void requestFinished(QByteArray* responsePtr);
    void requestFailed(QString reason);
    void requestPack();
    void packRequestFinished(QByteArray* responsePtr);
    void packRequestFailed(QString reason);
    void logoFailed(QString logo);
    void logoLoaded(QString logo);

private:
    Services m_services;

    struct LogoEntry {
        QString fullpath;
        shared_qobject_ptr<NetJob> downloadJob;
        QIcon result;
    };

    // A pack record's job, made before its turn and started when it comes.
    struct PackJob {
        shared_qobject_ptr<NetJob> job;
        int packId = 0;
    };

    void requestLogo(QString logo, QString url);
    void startJob(const QString& name, const QString& path, void (ListModel::*onSuccess)(QByteArray*),
                  void (ListModel::*onFailure)(QString));
    PackJob makePackJob(int packId);
    // Makes the job of the record after the current one, if there is one.
    void prepareNextPack();
    // A record's job came to its end: it goes, or waits for a later record.
    void jobEnded(NetJob* job);
    // Lists the pack record; false when it could not be read.
    bool readPack(const QByteArray& response);

    bool m_aborted = false;
    QList<FTB::Modpack> m_modpacks;
    QMap<QString, LogoEntry> m_logoMap;
    shared_qobject_ptr<NetJob> m_currentJob;
    int m_currentPackId = 0;
    QList<int> m_pendingPackIds;
    PackJob m_nextPack;
    // Jobs whose record came, kept until they end a turn later.
    QList<shared_qobject_ptr<NetJob>> m_endingJobs;
    // Ended jobs that never had to try again, each as good as a new one for
    // a later record of the same fill: making and deleting a job per record
    // cost more than the record's reading.
    QList<shared_qobject_ptr<NetJob>> m_idleJobs;
};

}  // namespace Ftb
