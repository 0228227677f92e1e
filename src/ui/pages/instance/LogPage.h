#pragma once

#include "tasks/QObjectPtr.h"
#include "ui/pages/BasePage.h"
#include "ui/pages/instance/LogControls.h"

#include <QWidget>

namespace Net {
class Environment;
}

class InstanceServices;

class DownloadCenterOpener;

class BaseInstance;
class InstanceWindowServices;
class LaunchTask;
class LogFormatProxyModel;
class LogModel;
class LogView;
class QCheckBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class Task;
class ThemeServices;

// The game's live log: follows the instance's current launch and shows its
// log model, with copy, upload, clear and find.
class LogPage : public QWidget, public BasePage {
    Q_OBJECT
public:
    struct Services {
        InstanceWindowServices* instanceWindow = nullptr;
        ThemeServices* themes = nullptr;
        // Pasting the log: the paste settings, the network and the progress window's Downloads button.
        InstanceServices* instances = nullptr;
        Net::Environment* net = nullptr;
        DownloadCenterOpener* downloadCenter = nullptr;
    };

    LogPage(BaseInstance* instance, Services services, QWidget* parent = nullptr);
    ~LogPage() override;

    QString displayName() const override { return tr("Minecraft Log"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("log")); }
    QString id() const override { return QStringLiteral("console"); }
    QString helpPage() const override { return QStringLiteral("Minecraft-Logs"); }
    void retranslate() override;

    void attachLaunchTask(LaunchTask* task, bool initial);
    void syncControlsFromModel();
    void syncModelFromControls();

    // The shared view and controls, and the page's own widgets.
    struct Ui : LogControls::Panel {
        QGridLayout* gridLayout = nullptr;
        QHBoxLayout* horizontalLayout = nullptr;
        QPushButton* btnCopy = nullptr;
        QPushButton* btnPaste = nullptr;
        QPushButton* btnClear = nullptr;
    };

public slots:
    // The instance's signal carries the base task type.
    void onInstanceLaunchTaskChanged(Task* proc);

private slots:
    void on_btnPaste_clicked();
    void on_btnCopy_clicked();
    void on_btnClear_clicked();
    void on_btnBottom_clicked();
    void on_trackLogCheckbox_clicked(bool checked);
    void on_wrapCheckbox_clicked(bool checked);
    void on_colorCheckbox_clicked(bool checked);
    void on_findButton_clicked();
    void findActivated();
    void findNextActivated();
    void findPreviousActivated();

private:
    void applyFormTexts();

    Ui* ui;
    BaseInstance* m_instance;
    Services m_services;
    LaunchTask* m_process = nullptr;
    LogFormatProxyModel* m_proxy;
    shared_qobject_ptr<LogModel> m_model;
};
