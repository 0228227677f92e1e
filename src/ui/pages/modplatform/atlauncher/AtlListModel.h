#pragma once

#include "modpacks/atlauncher/PackIndex.h"
#include "net/NetJob.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QMap>
#include <QStringList>

#include <functional>

namespace Net {
class Environment;
}

namespace Atl {

// The packs of the ATLauncher index that can be offered (public, no system
// pack, with versions), one row each, with their cached logos.
class ListModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Services {
        Net::Environment* net = nullptr;
    };

    ListModel(Services services, QObject* parent);
    ~ListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Downloads the index and fills the rows.
    void request();
    // Calls back at once with the cached file of a loaded logo; otherwise
    // starts its download and never calls back.
    void getLogo(const QString& logo, const QString& logoUrl, std::function<void(QString)> callback);
    void requestLogo(QString file, QString url);

    // Whether the index download runs.
    bool loading() const { return bool(jobPtr); }
    // The row's pack, for the filter model's fast path.
    const ATLauncher::IndexedPack& packAt(int row) const { return modpacks.at(row); }
    // The address of a logo under the download server.
    static QString logoUrl(const QString& logoName);

private slots:
    void requestFinished(QByteArray* responsePtr);
    void requestFailed(QString reason);
    void logoFailed(QString logo);
    void logoLoaded(QString logo, QIcon out);

private:
    Services m_services;
    QList<ATLauncher::IndexedPack> modpacks;
    QStringList m_failedLogos;
    QStringList m_loadingLogos;
    QMap<QString, QIcon> m_logoMap;
    NetJob::Ptr jobPtr;
};

}  // namespace Atl
