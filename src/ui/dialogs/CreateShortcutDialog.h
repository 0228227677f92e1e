#pragma once

#include <QDialog>

class BaseInstance;

// Prepares a desktop shortcut that starts one instance, optionally joining a
// world or a server and with another account than the default.
class CreateShortcutDialog : public QDialog {
    Q_OBJECT
public:
    // Item data roles of the world box: the folder the game opens, and the
    // level name shown to the user.
    enum WorldRoles { WorldFolderRole = Qt::UserRole, WorldLevelNameRole };

    explicit CreateShortcutDialog(BaseInstance* instance, QWidget* parent = nullptr);
    ~CreateShortcutDialog() override;

    // Hands the request to the writer of the chosen location; call after an accepted run.
    void createShortcut();

    // Runs the dialog for the instance and, when accepted, writes the shortcut.
    static void execFor(BaseInstance* instance, QWidget* parent);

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

    Form* ui = nullptr;
    QString m_iconKey;
    BaseInstance* m_instance = nullptr;
    bool m_QuickJoinSupported = false;
};
