#pragma once

#include "ui/pages/BasePage.h"

#include "core/TrashTask.h"
#include "tasks/QObjectPtr.h"
#include "launch/LogFileReader.h"
#include "ui/pages/instance/LogControls.h"

#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace Net {
class Environment;
}

class DownloadCenterOpener;

class BaseInstance;
class InstanceServices;
class InstanceWindowServices;
class LogFormatProxyModel;
class LogModel;
class LogView;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class ThemeServices;

// The log files of a set of folders, read from disk (plain or gzip) and shown
// like the game log; without an instance, the launcher's own logs with its
// live log as "Current logs".
class OtherLogsPage : public QWidget, public BasePage {
    Q_OBJECT
public:
    struct Services {
        InstanceServices* instances = nullptr;
        InstanceWindowServices* instanceWindow = nullptr;
        ThemeServices* themes = nullptr;
        // Pasting the log: the paste settings, the network and the progress window's Downloads button.
        Net::Environment* net = nullptr;
        DownloadCenterOpener* downloadCenter = nullptr;
    };

    OtherLogsPage(QString id, QString displayName, QString helpPage, Services services,
                  BaseInstance* instance = nullptr, QWidget* parent = nullptr);
    ~OtherLogsPage() override;

    QString id() const override { return m_id; }
    QString displayName() const override { return m_displayName; }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("log")); }
    QString helpPage() const override { return m_helpPage; }
    void opened() override;
    void closed() override;
    void retranslate() override;

    // Reads the chosen file on a worker; the view shows it when read.
    void reload();
    bool isReadingForTests() const;
    QStringList listLogFiles();
    void enableLogControls(bool enabled);
    void syncControlsFromModel();
    void syncModelFromControls();

    // Inflated bytes after which a gzip log stops being read.
    static constexpr qint64 maxInflatedBytes = 128LL * 1024 * 1024;

    // The shared view and controls, and the page's own widgets.
    struct Ui : LogControls::Panel {
        QGridLayout* gridLayout_2 = nullptr;
        QGridLayout* gridLayout = nullptr;
        QHBoxLayout* horizontalLayout = nullptr;
        QComboBox* selectLogBox = nullptr;
        QPushButton* btnDelete = nullptr;
        QPushButton* btnClean = nullptr;
        QHBoxLayout* horizontalLayout1 = nullptr;
        QPushButton* btnCopy = nullptr;
        QPushButton* btnPaste = nullptr;
        QPushButton* btnReload = nullptr;
    };

public slots:
    void populateSelectLogBox();

private slots:
    void on_selectLogBox_currentIndexChanged(int index);
    void on_btnReload_clicked();
    void on_btnPaste_clicked();
    void on_btnCopy_clicked();
    void on_btnDelete_clicked();
    void on_btnClean_clicked();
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
    void showMessageInView(const QString& message);
    void readEnded();
    void adoptModel(const std::shared_ptr<LogModel>& read);
    // Moves the log files named to the trash, on a worker.
    void trashLog(const QString& name);
    void trashLogs(const QStringList& files);

    QString m_id;
    QString m_displayName;
    QString m_helpPage;
    Ui* ui;
    Services m_services;
    BaseInstance* m_instance;
    QString m_basePath;
    QStringList m_logSearchPaths;
    QString m_currentFile;
    QFileSystemWatcher m_watcher;
    LogFormatProxyModel* m_proxy;
    LogModel* m_model = nullptr;
    // Holds m_model when it came from a read.
    std::shared_ptr<LogModel> m_readModel;
    QFutureWatcher<LogFileRead> m_reading;
    bool m_readPending = false;
    // The last trash move asked for; kept until the next.
    shared_qobject_ptr<TrashTask> m_trashTask;
};
