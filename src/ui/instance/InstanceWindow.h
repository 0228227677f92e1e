#pragma once

#include "instances/BaseInstance.h"
#include "ui/UiServices.h"
#include "ui/pages/BasePageContainer.h"

#include <QMainWindow>

class PageContainer;
class QPushButton;
class QToolButton;
class Task;

// One instance's own window: its pages in a page container with the
// workspace shell, and a footer that launches, restarts and stops the game
// and goes back to the launcher. The instance is changed only by its pages.
class InstanceWindow : public QMainWindow, public BasePageContainer {
    Q_OBJECT
public:
    // Its pages are handed what they use of `services`.
    InstanceWindow(BaseInstance* instance, const UiServices& services, QWidget* parent = nullptr);
    ~InstanceWindow() override = default;

    bool selectPage(const QString& pageId) override;
    BasePage* selectedPage() const override;
    BasePage* getPage(const QString&) override { return nullptr; }
    void refreshContainer() override;
    bool requestClose() override;

    // Every page applies; false at the first that refuses.
    bool saveAll();
    QString instanceId() const;

    PageContainer* container() const { return m_container; }

signals:
    void isClosing();

public slots:
    // The instance's signal carries the base task type.
    void instanceLaunchTaskChanged(Task* proc);
    void runningStateChanged(bool running);
    void restartInstance();
    void on_instanceStatusChanged(BaseInstance::Status, BaseInstance::Status newStatus);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape that no page or field took closes the window, as it does a dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateButtons();

    UiServices m_services;
    Task* m_launchTask = nullptr;
    BaseInstance* m_instance;
    bool m_doNotSave = false;
    bool m_restartPending = false;
    PageContainer* m_container = nullptr;
    QPushButton* m_backButton = nullptr;
    QToolButton* m_launchButton = nullptr;
    QPushButton* m_restartButton = nullptr;
    QPushButton* m_stopButton = nullptr;
};
