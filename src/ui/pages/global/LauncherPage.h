#pragma once

#include "ui/pages/BasePage.h"

#include <QWidget>

#include <functional>

class FileChooser;
class SettingsServices;

// The "General" page of the launcher settings: sorting and renaming, folders,
// additional instance folders, content options, the updater, the console
// limit and the task and network limits.
class LauncherPage : public QWidget, public BasePage {
    Q_OBJECT
public:
    struct Services {
        SettingsServices* settings = nullptr;
        FileChooser* files = nullptr;
    };

    explicit LauncherPage(Services services, QWidget* parent = nullptr);
    ~LauncherPage() override;

    QString displayName() const override { return tr("General"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("settings")); }
    QString id() const override { return QStringLiteral("launcher-settings"); }
    QString helpPage() const override { return QStringLiteral("Launcher-settings"); }
    bool apply() override;
    void retranslate() override;

private slots:
    void on_instDirBrowseBtn_clicked();
    void on_addInstDirBtn_clicked();
    void on_removeInstDirBtn_clicked();
    void on_modsDirBrowseBtn_clicked();
    void on_iconsDirBrowseBtn_clicked();
    void on_downloadsDirBrowseBtn_clicked();
    void on_javaDirBrowseBtn_clicked();
    void on_skinsDirBrowseBtn_clicked();
    void on_metadataEnableBtn_clicked();

private:
    struct Form;

    void loadSettings();
    void applySettings();
    // Asks about a risky instance folder; true when it may be used.
    // Asks about a risky instance folder without waiting; onUsable runs when
    // the folder may be used (at once when nothing needs asking).
    void checkInstancePath(const QString& chosen, const QString& stored, std::function<void()> onUsable);
    void browseFolder(const QString& caption, class QLineEdit* target);

    Services m_services;
    Form* ui = nullptr;
};
