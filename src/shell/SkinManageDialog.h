#pragma once

#include "auth/MinecraftAccount.h"
#include "shell/SkinList.h"
#include "shell/SkinProvider.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QItemSelection>

#include <functional>

class DownloadCenterOpener;

class AuthEnvironment;
class FileChooser;
class InstanceServices;
class LaunchServices;
class NetJob;
class QAction;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class SkinOpenGLWindow;
class Task;

namespace Net {
class Environment;
}

// The skins folder of one Microsoft account: import, preview in 3-D with a
// cape, rename, delete, reset, and upload the chosen skin on OK.
class SkinManageDialog : public QDialog, public SkinProvider {
    Q_OBJECT
public:
    struct Services {
        InstanceServices* instances = nullptr;
        FileChooser* files = nullptr;
        Net::Environment* net = nullptr;
        AuthEnvironment* auth = nullptr;
        LaunchServices* launch = nullptr;
        // The progress windows' Downloads button; null: disabled.
        DownloadCenterOpener* downloadCenter = nullptr;
    };

    SkinManageDialog(Services services, QWidget* parent, MinecraftAccountPtr account);
    ~SkinManageDialog() override;

    SkinModel* getSelectedSkin() override;
    QHash<QString, QImage> capes() override { return m_capeImages; }

    static QPixmap capePreview(const QImage& cape, bool elytra);
    const QString& selectedSkinName() const { return m_selectedSkinName; }
    SkinList& skinList() { return m_skinList; }
    SkinOpenGLWindow* skinView() const { return m_skinView; }

public slots:
    void selectionChanged(QItemSelection selected, QItemSelection deselected);
    void activated(QModelIndex index);
    void on_openDirBtn_clicked();
    void on_fileBtn_clicked();
    void on_urlBtn_clicked();
    void on_userBtn_clicked();
    void accept() override;
    void on_capeCombo_currentIndexChanged(int index);
    void on_steveBtn_toggled(bool checked);
    void on_resetBtn_clicked();
    void show_context_menu(QPoint pos);
    void on_action_Rename_Skin_triggered();
    void on_action_Delete_Skin_triggered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildModelAndCapeBoxes(QVBoxLayout* selected);
    void buildButtonRow(QVBoxLayout* layout);
    void setupCapes();
    void refreshPreview(SkinModel* skin);
    void redrawCapeImage();
    // A box over the dialog; then runs once it is closed (never after the dialog went).
    void showMessage(const QString& title, const QString& text, bool critical, std::function<void()> then = {});
    // Runs job in a progress window over the dialog without waiting; then
    // follows its end unless the dialog went first (which stops the job).
    void runJob(shared_qobject_ptr<Task> job, std::function<void(bool succeeded)> then);
    void loadCapeImages();
    void failUserImport(const QString& name, const QString& reason);
    void fetchUserProfile(const QString& name, const QString& id);
    void downloadUserSkin(const QString& name, const MinecraftProfile& profile);
    QString capesFolder() const;

    Services m_services;
    MinecraftAccountPtr m_account;
    SkinList m_skinList;
    QString m_selectedSkinName;
    QHash<QString, QImage> m_capeImages;
    QHash<QString, int> m_capeRows;
    SkinOpenGLWindow* m_skinView = nullptr;
    QLabel* m_flatPreview = nullptr;

    QAction* m_deleteAction = nullptr;
    QAction* m_renameAction = nullptr;
    QVBoxLayout* m_skinLayout = nullptr;
    QRadioButton* m_steveBtn = nullptr;
    QRadioButton* m_alexBtn = nullptr;
    QCheckBox* m_elytraCB = nullptr;
    QComboBox* m_capeCombo = nullptr;
    QLabel* m_capeImage = nullptr;
    QListView* m_listView = nullptr;
    QLineEdit* m_urlLine = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
};
