#pragma once

#include "modpacks/ftb_app/FTBAppModpack.h"

#include <QAbstractListModel>
#include <QList>

class InstanceServices;

namespace FTBImportAPP {

// The FTB App instances of the chosen folder and of the one the FTB App uses.
class ListModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Services {
        InstanceServices* instances = nullptr;
    };

    explicit ListModel(Services services, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void reload();
    void setPath(QString folder);
    QString instancesPath() const;

private:
    void scan(const QString& folder);
    QString instancesSettingText() const;

    Services m_services;
    QList<Modpack> m_modpacks;
    const QString m_detectedPath;
};

}  // namespace FTBImportAPP
