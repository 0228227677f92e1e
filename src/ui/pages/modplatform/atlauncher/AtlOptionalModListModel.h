#pragma once

#include "modpacks/atlauncher/PackManifest.h"
#include "net/NetJob.h"

#include <QAbstractListModel>
#include <QMap>
#include <QStringList>

#include <memory>

class QMessageBox;
class QWidget;
namespace Net {
class Environment;
}

// The optional mods of an ATLauncher pack version with their rules: a group's
// mods exclude each other, enabling a mod enables what it needs, disabling one
// disables what needs it and the hidden helpers nobody needs any more.
class AtlOptionalModListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Columns { EnabledColumn = 0, NameColumn = 1, DescriptionColumn = 2 };

    struct Services {
        Net::Environment* net = nullptr;
    };

    AtlOptionalModListModel(Services services, QWidget* parent, const ATLauncher::PackVersion& version,
                            QList<ATLauncher::VersionMod> mods);

    QStringList selectedModNames() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void useShareCode(const QString& code);
    // The question before a mod with a warning is enabled.
    static std::unique_ptr<QMessageBox> makeWarningBox(QWidget* parent, const QString& warning);
    // Whether a share-code request is in flight.
    bool shareCodeRunningForTests() const { return bool(shareCodeJob); }

public slots:
    void shareCodeSuccess(QByteArray* responsePtr);
    void shareCodeFailure(QString reason);
    void selectRecommended();
    void clearAll();

private:
    void toggleSelection(ATLauncher::VersionMod& mod, int index);
    void applySelection(ATLauncher::VersionMod& mod, int index, bool enable, bool notify);
    void notifyAll();

    Services m_services;
    QWidget* m_parent = nullptr;
    NetJob::Ptr shareCodeJob;
    ATLauncher::PackVersion m_version;
    QList<ATLauncher::VersionMod> m_mods;
    QMap<QString, bool> m_selection;
    QMap<QString, int> rowByName;
    QMap<QString, QStringList> dependants;
};
