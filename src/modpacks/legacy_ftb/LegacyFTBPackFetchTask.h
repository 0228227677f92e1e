#pragma once

#include "modpacks/legacy_ftb/LegacyFTBModpack.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <memory>

class NetJob;
class QNetworkAccessManager;

namespace LegacyFTB {

// Downloads the public and third party pack lists, and private packs by code.
class PackFetchTask : public QObject {
    Q_OBJECT
public:
    explicit PackFetchTask(QNetworkAccessManager* network);
    ~PackFetchTask() override;

    void fetch();
    void fetchPrivate(const QStringList& codes);

    // Appends every "modpack" element of data to out; false when data is not
    // well-formed XML.
    static bool parsePackList(const QByteArray& data, PackSource source, ModpackList& out);

signals:
    void finished(LegacyFTB::ModpackList publicPacks, LegacyFTB::ModpackList thirdPartyPacks);
    void failed(QString reason);
    void aborted();
    void privateFileDownloadFinished(LegacyFTB::Modpack modpack);
    void privateFileDownloadFailed(QString reason, QString packCode);

protected slots:
    void fileDownloadFinished(QByteArray* publicResponse, QByteArray* thirdPartyResponse);
    void fileDownloadFailed(QString reason);
    void fileDownloadAborted();

private:
    QNetworkAccessManager* m_network;
    std::shared_ptr<NetJob> jobPtr;
    ModpackList publicPacks;
    ModpackList thirdPartyPacks;
};

}  // namespace LegacyFTB
