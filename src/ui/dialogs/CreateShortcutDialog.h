#pragma once

#include <QDialog>
#include <QIcon>

class BaseInstance;
class FileChooser;
class InstanceServices;
class LaunchServices;
class ShortcutServices;

// Prepares a desktop shortcut that starts one instance, optionally joining a
// world or a server and with another account than the default.
class CreateShortcutDialog : public QDialog {
    Q_OBJECT
public:
    // Item data roles of the world box: the folder the game opens, and the
    // level name shown to the user.
    enum WorldRoles { WorldFolderRole = Qt::UserRole, WorldLevelNameRole };

    struct Services {
        // The instance icons; null: none.
        InstanceServices* instances = nullptr;
        // Whether the program runs sandboxed; null: not.
        ShortcutServices* shortcuts = nullptr;
        // The accounts offered; null: none.
        LaunchServices* launch = nullptr;
        // For the icon picker's own icons; null: none can be added.
        FileChooser* files = nullptr;
    };

    explicit CreateShortcutDialog(Services services, BaseInstance* instance, QWidget* parent = nullptr);
    ~CreateShortcutDialog() override;

    // Hands the request to the writer of the chosen location; call after an accepted run.
    void createShortcut();

    // Opens the dialog for the instance and returns at once; when accepted it
    // writes the shortcut. It closes unanswered when the instance goes.
    static CreateShortcutDialog* openFor(Services services, BaseInstance* instance, QWidget* parent);

private slots:
    void on_iconButton_clicked();
    void on_overrideAccountCheckbox_stateChanged(int state);
    void on_targetCheckbox_stateChanged(int state);
    void on_worldTarget_toggled(bool checked);
    void on_serverTarget_toggled(bool checked);
    void on_worldSelectionBox_currentIndexChanged(int index);
    void on_serverAddressBox_textChanged(const QString& text);

private:
    struct Form;

    void stateChanged();
    QIcon iconFor(const QString& key) const;

    Form* ui = nullptr;
    Services m_services;
    QString m_iconKey;
    BaseInstance* m_instance = nullptr;
    bool m_QuickJoinSupported = false;
};
