#pragma once

#include "ui/pages/BasePage.h"

#include <QFileInfo>
#include <QItemSelection>
#include <QList>
#include <QMainWindow>
#include <QString>

#include <memory>

class DownloadCenterOpener;

class FilterModel;
class InstanceServices;
class NewestFirstModel;
class InstanceWindowServices;
class QAction;
class QHBoxLayout;
class QListView;
class ScreenshotsFSModel;
class WideBar;
namespace Net {
class Environment;
}

// The instance's screenshots as a grid of thumbnails, newest first, with
// upload, copy, rename and delete on the selected files.
class ScreenshotsPage : public QMainWindow, public BasePage {
    Q_OBJECT
public:
    struct Services {
        InstanceServices* instances = nullptr;
        InstanceWindowServices* instanceWindow = nullptr;
        Net::Environment* net = nullptr;
        // The progress windows' Downloads button; null: disabled.
        DownloadCenterOpener* downloadCenter = nullptr;
    };

    ScreenshotsPage(QString folder, Services services, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
    ~ScreenshotsPage() override;

    QMenu* createPopupMenu() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void opened() override;
    QString displayName() const override { return tr("Screenshots"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("screenshots")); }
    QString id() const override { return QStringLiteral("screenshots"); }
    QString helpPage() const override { return QStringLiteral("Screenshots-management"); }
    // Refused while an upload runs.
    bool apply() override { return !m_uploadActive; }
    void retranslate() override;

    FilterModel* displayModelForTests() const { return m_filterModel.get(); }

private slots:
    void on_actionUpload_triggered();
    void on_actionCopy_Image_triggered();
    void on_actionCopy_File_s_triggered();
    void on_actionDelete_triggered();
    void on_actionRename_triggered();
    void on_actionView_Folder_triggered();
    void onItemActivated(const QModelIndex& index);
    void onCurrentSelectionChanged(const QItemSelection& selected);
    void showContextMenu(const QPoint& pos);

private:
    struct Ui {
        QAction* actionUpload;
        QAction* actionDelete;
        QAction* actionRename;
        QAction* actionView_Folder;
        QAction* actionCopy_Image;
        QAction* actionCopy_File_s;
        QWidget* centralwidget;
        QHBoxLayout* horizontalLayout;
        QListView* listView;
        WideBar* toolBar;
    };

    void setupUi();
    // The selected items; empty while the view has no model, so nothing acts on files.
    QModelIndexList selection() const;
    QString filePathOf(const QModelIndex& index) const;
    QFileInfo fileOf(const QModelIndex& index) const;
    void uploadFinished(const QString& link, bool album);
    // Sends the files in a progress window that follows the upload.
    void upload(const QList<QFileInfo>& files);

    Ui* ui;
    Services m_services;
    std::shared_ptr<ScreenshotsFSModel> m_model;
    // The folder's files newest first, between the folder and the display model.
    std::shared_ptr<NewestFirstModel> m_order;
    std::shared_ptr<FilterModel> m_filterModel;
    QString m_folder;
    bool m_valid = false;
    bool m_uploadActive = false;
};
