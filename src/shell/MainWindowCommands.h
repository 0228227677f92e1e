#pragma once

#include "shell/MainWindow.h"

#include <QCoreApplication>
#include <QObject>

#include <functional>
#include <memory>

// The main window's instance and group commands: create, launch, stop, edit,
// rename, regroup, change icon, copy, export, shortcut, delete and its undo,
// and the group renames and deletions.
class DownloadCenterOpener;
class ProgressDialog;

class MainWindowCommands : public QObject {
    Q_DECLARE_TR_FUNCTIONS(MainWindow)
public:
    struct Services {
        InstanceList* instances = nullptr;
        IconList* icons = nullptr;
        std::function<bool(BaseInstance*)> launch;
        std::function<bool(BaseInstance*)> kill;
        std::function<bool(const QString& path, bool create)> openPath;
        // Asked before an instance that others link to is removed; empty: go on.
        std::function<void(const QString& id, QWidget* parent, const QString& verb, QObject* context,
                           std::function<void(bool proceed)> answer)>
            confirmLinkedInstances;
        // The windows it opens and hands on.
        UiServices ui;
    };

    // The frame's services this part uses.
    static Services servicesFrom(const MainWindow::Services& services);

    MainWindowCommands(MainWindow* window, Services services);

    // Opens the new-instance dialog at page (empty: the first).
    void addInstance(const QString& url = QString(), const QMap<QString, QString>& extraInfo = {}, const QString& page = QString());
    // The same from an action whose data may carry the "group" to create in.
    void addInstanceFromAction();
    void launchSelected();
    void killSelected();
    void editInstance(BaseInstance* instance);
    void deleteSelected();
    void undoTrashInstance();
    void changeIcon();
    void renameGroup(const QString& group);
    void deleteGroup(const QString& group);
    // After an instance's name changed: offers to rename its folder and keeps it selected.
    void instanceRenamed(const QString& oldName, const QString& newName);
    // The list follows a renamed folder; an empty root leaves it as it is.
    void instanceFolderRenamed(const QString& oldId, const QString& root);

    static ProgressDialog* runModalTask(std::unique_ptr<Task> task, QWidget* parent, DownloadCenterOpener* downloads);
    static void checkInstancePathForProblems(QWidget* parent, const QString& instanceDir, const QString& displayName);

    // The selected instance's commands, reached through the window's actions.
    void editSelected();
    void copySelected();
    void exportSelected();
    void exportModrinthPack();
    void exportCurseForgePack();
    void createShortcut();
    void openSelectedFolder();
    void renameSelected();
    void changeGroup();

private:
    // Asks without waiting; onYes runs on Yes, never once this part is gone.
    void ask(const QString& title, const QString& text, std::function<void()> onYes);
    void renameGroupTo(const QString& group, const QString& answer);
    BaseInstance* selected() const;

    MainWindow* m_window;
    Ui::MainWindow* ui;
    const Services m_services;
};
