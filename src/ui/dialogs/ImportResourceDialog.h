#pragma once

#include "core/ModPlatformHashes.h"

#include <QDialog>
#include <QItemSelection>

class InstanceProxyModel;
class InstanceServices;
class QDialogButtonBox;
class QLabel;
class QListView;
class QVBoxLayout;

// Asks which instance a dropped or opened content file goes into. It only
// chooses; the caller imports.
class ImportResourceDialog : public QDialog {
    Q_OBJECT
public:
    struct Services {
        // The instances to choose among; null: none.
        InstanceServices* instances = nullptr;
    };

    ImportResourceDialog(const QString& file_path, ModPlatform::ResourceType type, Services services,
                         QWidget* parent = nullptr);
    ~ImportResourceDialog() override;

    // The chosen instance's id; empty when OK was pressed without a choice.
    QString chosenInstanceId;
    // Also called selectedInstanceKey where a dropped file goes to an instance.
    const QString& selectedInstanceKey() const { return chosenInstanceId; }

public slots:
    void selectionChanged(QItemSelection selected, QItemSelection deselected);
    void activated(QModelIndex index);

private:
    struct Ui {
        QVBoxLayout* verticalLayout;
        QLabel* label;
        QLabel* label_file_path;
        QListView* instanceView;
        QDialogButtonBox* buttonBox;
    };

    Ui* ui;
    ModPlatform::ResourceType resourceType;
    QString fileName;
    InstanceProxyModel* instanceModel = nullptr;
};
