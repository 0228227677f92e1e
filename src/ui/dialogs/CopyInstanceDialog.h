#pragma once

#include "core/FileClone.h"
#include "instances/InstanceCopyOptions.h"

#include <QDialog>
#include <QIcon>

#include <functional>

class BaseInstance;
class FileChooser;
class InstanceServices;

// Prepares a copy of one instance: name, group, icon, what is taken over and
// whether files are copied, linked or cloned. It copies nothing itself.
class CopyInstanceDialog : public QDialog {
    Q_OBJECT
public:
    // The kind of file system that holds a path; FS::statFS's by default.
    using VolumeKind = std::function<FS::FilesystemType(const QString& path)>;

    struct Services {
        // The icons and groups offered; null: none.
        InstanceServices* instances = nullptr;
        // For the icon picker's own icons; null: none can be added.
        FileChooser* files = nullptr;
    };

    explicit CopyInstanceDialog(Services services, BaseInstance* original, QWidget* parent = nullptr,
                                VolumeKind volumeKind = {});
    ~CopyInstanceDialog() override;

    QString instName() const;
    QString instGroup() const;
    QString iconKey() const;
    const InstanceCopyOptions& copyOptions() const;

private slots:
    void help();
    void on_iconButton_clicked();
    void on_instNameTextBox_textChanged(const QString& arg1);
    void on_selectAllCheckbox_stateChanged(int state);
    void on_copySavesCheckbox_stateChanged(int state);
    void on_keepPlaytimeCheckbox_stateChanged(int state);
    void on_copyGameOptionsCheckbox_stateChanged(int state);
    void on_copyResPacksCheckbox_stateChanged(int state);
    void on_copyShaderPacksCheckbox_stateChanged(int state);
    void on_copyServersCheckbox_stateChanged(int state);
    void on_copyModsCheckbox_stateChanged(int state);
    void on_copyScreenshotsCheckbox_stateChanged(int state);
    void on_symbolicLinksCheckbox_stateChanged(int state);
    void on_hardLinksCheckbox_stateChanged(int state);
    void on_recursiveLinkCheckbox_stateChanged(int state);
    void on_dontLinkSavesCheckbox_stateChanged(int state);
    void on_useCloneCheckbox_stateChanged(int state);

private:
    struct Form;

    void checkAllCheckboxes(bool on);
    void updateSelectAllCheckbox();
    void updateUseCloneCheckbox();
    void updateLinkOptions();

    QIcon iconFor(const QString& key) const;

    Form* ui = nullptr;
    Services m_services;
    QString m_selectedIconKey;
    BaseInstance* m_original = nullptr;
    InstanceCopyOptions m_selectedOptions;
    bool m_cloneSupported = false;
    bool m_linkSupported = false;
};
