#pragma once

#include "tasks/Task.h"
#include "platforms/ModPlatform.h"
#include "ui/pages/BasePage.h"

#include <QUrl>
#include <QWidget>

class DownloadCenterOpener;

class BaseInstance;
namespace Net {
class Environment;
}
class FileChooser;
class InstanceServices;
class InstanceWindowServices;
class InstanceTask;
class ProjectDescriptionPage;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ResourceAPI;

// The pack an instance was made from: its facts, the versions its platform
// offers with their changelogs, and the in-place update to one of them, to a
// pack file, or, for a pack without a platform id, to an address.
class ManagedPackPage : public QWidget, public BasePage {
    Q_OBJECT
public:
    struct Ui {
        QGridLayout* gridLayout = nullptr;
        QGroupBox* packInformationBox = nullptr;
        QLabel* packNameLabel = nullptr;
        QLabel* packName = nullptr;
        QLabel* packVersionLabel = nullptr;
        QLabel* packVersion = nullptr;
        QLabel* packOriginLabel = nullptr;
        QLabel* packOrigin = nullptr;
        QFrame* line = nullptr;
        QLabel* updateToVersionLabel = nullptr;
        QComboBox* versionsComboBox = nullptr;
        QLineEdit* urlLine = nullptr;
        QPushButton* updateButton = nullptr;
        QPushButton* updateFromFileButton = nullptr;
        QGroupBox* changelogBox = nullptr;
        ProjectDescriptionPage* changelogTextBrowser = nullptr;
        QPushButton* reloadButton = nullptr;
    };

    struct Services {
        InstanceServices* instances = nullptr;
        InstanceWindowServices* instanceWindow = nullptr;
        FileChooser* files = nullptr;
        // Images in the change log; null: none are fetched.
        Net::Environment* net = nullptr;
        // The progress windows' Downloads button; null: disabled.
        DownloadCenterOpener* downloadCenter = nullptr;
    };

    // The page for a managed pack type; every type without a platform page
    // gets one that is never shown.
    // The updated instance's name: every occurrence of the installed pack
    // version's name (exactly, letter case and all) becomes the new one.
    static QString nameAfterUpdate(QString name, const QString& installed, const QString& version);

    static ManagedPackPage* createPage(BaseInstance* instance, QString type, Services services,
                                       QWidget* parent = nullptr);

    ManagedPackPage(BaseInstance* instance, QWidget* window, Services services, QWidget* parent = nullptr);
    ~ManagedPackPage() override;

    QString displayName() const override;
    QIcon icon() const override;
    QString helpPage() const override { return {}; }
    QString id() const override { return QStringLiteral("managed_pack"); }
    bool shouldDisplay() const override;
    void opened() override;
    bool apply() override { return true; }
    void retranslate() override;

    virtual void parseManagedPack() {}
    virtual QString url() const { return {}; }

    // The window a successful update closes.
    void setInstanceWindow(QWidget* window) { m_window = window; }
    const Ui* form() const { return ui; }

public slots:
    virtual void suggestVersion();
    virtual void update() {}
    virtual void updateFromFile() {}
    void setFailState();

protected:
    void handleUpdate(const QUrl& source, bool trusted, const QString& versionId, const QString& versionName);
    // Runs the update in a progress window without waiting; its end goes to
    // onUpdateTaskCompleted.
    void runUpdateTask(InstanceTask* task);
    void onUpdateTaskCompleted(bool success);
    // Opens a changelog link: only web addresses, directly or carried in "remoteUrl".
    void openChangelogLink(const QUrl& link);

    // The update once confirmed.
    void startUpdate(const QUrl& source, bool trusted, const QString& versionId, const QString& versionName);

    BaseInstance* m_instance;
    QWidget* m_window;
    Services m_services;
    Ui* ui;
    bool m_loaded = false;
};

class GenericManagedPackPage : public ManagedPackPage {
    Q_OBJECT
public:
    using ManagedPackPage::ManagedPackPage;
    bool shouldDisplay() const override { return false; }
};

// What the two platform pages share: the version request, the version list
// with the installed version marked, and the updates from it.
class PlatformManagedPackPage : public ManagedPackPage {
    Q_OBJECT
public:
    PlatformManagedPackPage(BaseInstance* instance, QWidget* window, Services services, QWidget* parent = nullptr);
    ~PlatformManagedPackPage() override;

    void parseManagedPack() override;
    void suggestVersion() override;
    void update() override;
    void updateFromFile() override;

    const ModPlatform::IndexedPack& pack() const { return *m_pack; }

protected:
    virtual const ResourceAPI& api() const = 0;
    virtual const char* parseLine() const = 0;
    virtual bool fetchingText() const { return false; }
    virtual bool isInstalled(const ModPlatform::IndexedVersion& version) const = 0;
    virtual void showChangelog(const ModPlatform::IndexedVersion& version) = 0;
    virtual QString packFileFilter() const = 0;
    void showChangelogHtml(const QString& html);
    // Translated in the platform page's own context.
    QString platformText(const char* source) const;

private:
    void fillVersions(const QList<ModPlatform::IndexedVersion>& versions);

    ModPlatform::IndexedPack::Ptr m_pack;
    Task::Ptr m_fetchTask;
};
