/*
 * Declares a list model for packs whose logos arrive later than the rows, so logo names are
 * tracked as loading, loaded or failed.
 */
#pragma once

#include "modpacks/legacy_ftb/LegacyFTBModpack.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QMap>
#include <QStringList>

#include <functional>

namespace Net {
class Environment;
}

namespace LegacyFTB {

// One tab's legacy FTB packs, with their logos fetched once into the
// download cache.
class ListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using LogoCallback = std::function<void(QString)>;

    struct Services {
        // Required and not owned: the constructor asserts it, and both the downloads and the cache
        // are reached through it.
        Net::Environment* net = nullptr;
    };

    explicit ListModel(Services services, QObject* parent = nullptr);
    ~ListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void fill(ModpackList modpacks);
    void addPack(const Modpack& modpack);
    void removePack(int row);
    Modpack packAt(int row) const;

    void getLogo(const QString& logo, LogoCallback callback);
    void requestLogo(QString logo);

private slots:
    void logoLoaded(QString logo, QIcon out);
    void logoFailed(QString logo);

private:
    Services m_services;
    ModpackList modpacks;
    // Names given up on; requestLogo ignores them for the life of the model.
    QStringList m_failedLogos;
    QStringList m_loadingLogos;
    // Icons by logo name, so packs with the same logo share one entry.
    QMap<QString, QIcon> m_logoMap;
    QMap<QString, LogoCallback> waitingCallbacks;
};

}  // namespace LegacyFTB
