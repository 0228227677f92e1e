/*
 * Ties a widget page to one content kind, one platform and one instance, all handed over at
 * construction. The two descriptors answer what the page container asks, such as title, icon, id
 * and help page, so a derived page supplies data instead of overriding each getter. A derived
 * constructor sets the model and then runs attachModel(). Starting a search is left to the derived
 * class, which makes this one abstract. The form's widgets, the model and the selected version
 * index are protected state that derived pages can reach directly.
 */
#pragma once

#include "platforms/ModPlatform.h"
#include "ui/pages/BasePage.h"
#include "ui/pages/modplatform/ResourceModel.h"

#include <QIcon>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QWidget>

class SettingsObject;

class BaseInstance;
class ProgressWidget;
class ProjectDescriptionPage;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QSplitter;
class QVBoxLayout;
class ResourceFolderModel;
namespace Meta {
class MetaEnvironment;
}
namespace Net {
class Environment;
}

namespace ResourceDownload {

class ResourceDownloadDialog;

// What one content kind tells its pages.
struct ResourceKindInfo {
    // Handed out unchanged by ResourcePage::helpPage().
    QString helpPage;
    QString resourceName;
    QString resourcesName;
    // The two flags start out different: a kind that says nothing about them has no filtering but
    // does write metadata.
    bool supportsFiltering = false;
    bool writesMetadata = true;
    // Anchored pattern over a link's host and path -> the id of the page that shows it.
    QMap<QString, QString> urlHandlers;
};

// What one platform tells its pages.
struct ProviderDescriptor {
    QString displayName;
    QIcon icon;
    // Becomes the page's id(), so it is also what the values of urlHandlers have to match.
    QString id;
    QString metaEntryBase;
    QString debugName;
};

// The base of every page of the content library: search line, result list,
// description, version box and the button that selects a version through the dialog.
class ResourcePage : public QWidget, public BasePage {
    Q_OBJECT
public:
    // Plain pointers that the page does not own; whoever fills them keeps the objects alive for as
    // long as the page uses them.
    struct Services {
        Net::Environment* net = nullptr;
        Meta::MetaEnvironment* meta = nullptr;
        // The content settings (metadata, release types); null: their defaults.
        SettingsObject* settings = nullptr;
    };

    // Both descriptors are rvalue references, so a caller passes temporaries or uses std::move and
    // must not rely on the contents of a moved object afterwards.
    ResourcePage(Services services, ResourceDownloadDialog* parent, BaseInstance& instance, ResourceKindInfo&& kind,
                 ProviderDescriptor&& provider);
    ~ResourcePage() override;

    // These getters read the provider alone, so pages of different content kinds on the same
    // platform report the same name, icon and id.
    QString displayName() const override { return m_provider.displayName; }
    QIcon icon() const override { return m_provider.icon; }
    QString id() const override { return m_provider.id; }
    QString helpPage() const override { return m_kind.helpPage; }
    bool shouldDisplay() const override { return true; }
    void retranslate() override;
    void opened() override;

    QString getSearchTerm() const;
    void setSearchTerm(const QString& term);
    ModPlatform::IndexedPack::Ptr getCurrentPack() const;
    ResourceModel* getModelForTests() const { return m_model; }
    // A reference into the page: copy what has to outlive it.
    const ResourceKindInfo& kind() const { return m_kind; }
    // Stays -1 until a version is selected, so check it before using it as a position in a version
    // list.
    int selectedVersionIndex() const { return m_selectedVersionIndex; }

    // Static, so the label can depend on nothing but the version and the installed file id passed
    // in.
    static QString versionLabel(const ModPlatform::IndexedVersion& version, const QVariant& installedFileId);

public slots:
    virtual void updateUi(const QModelIndex& index);
    virtual void updateSelectionButton();
    virtual void versionListUpdated(const QModelIndex& index);
    // The version is a non-const reference: it has to be an existing object, and the call is
    // allowed to change it.
    void addResourceToDialog(ModPlatform::IndexedPack::Ptr pack, ModPlatform::IndexedVersion& version);
    void removeResourceFromDialog(const QString& packName);
    virtual void removeResourceFromPage(const QString& name);
    // Default arguments of a virtual method come from the static type of the caller's pointer. An
    // override must repeat the same defaults, or a call through the base and one through the
    // derived class would pass different reasons.
    virtual void addResourceToPage(ModPlatform::IndexedPack::Ptr pack, ModPlatform::IndexedVersion& version, ResourceFolderModel* folder,
                                   QString downloadReason = QStringLiteral("standalone"), QString dependentOn = QString());
    virtual void modelReset();
    QList<DownloadTaskPtr> selectedPacks() const;
    bool hasSelectedPacks() const;
    // A QVariant lets the id be a number or a text.
    virtual void openProject(QVariant projectID);
    void reloadCurrentVersions();
    // Stores the flag and does nothing else; a search that already runs is not touched by it.
    void setSuppressInitialSearch(bool suppress) { m_suppressInitialSearch = suppress; }
    virtual void triggerSearch() = 0;

protected slots:
    void onSelectionChanged(QModelIndex curr, QModelIndex prev);
    void onVersionSelectionChanged(int index);
    void onResourceSelected();
    void onResourceToggle(const QModelIndex& index);
    // Returns the map by value, so a caller that changes it does not change the page's own table.
    QMap<QString, QString> urlHandlers() const { return m_kind.urlHandlers; }
    void openUrl(const QUrl& url);
    void refreshVersionComboBox();
    void restoreSelectedVersion(ModPlatform::IndexedPack::Ptr currentPack);

protected:
    // Pointers to the form's widgets, all null until the form is built; code that runs earlier
    // must not follow them.
    struct Form {
        QVBoxLayout* verticalLayout = nullptr;
        QHBoxLayout* horizontalLayout = nullptr;
        QPushButton* resourceFilterButton = nullptr;
        QLineEdit* searchEdit = nullptr;
        QSplitter* splitter = nullptr;
        QWidget* filterWidget = nullptr;
        QListView* packView = nullptr;
        ProjectDescriptionPage* packDescription = nullptr;
        QGridLayout* gridLayout_4 = nullptr;
        QComboBox* versionSelectionBox = nullptr;
        QLabel* label = nullptr;
        QComboBox* sortByBox = nullptr;
        QPushButton* resourceSelectionButton = nullptr;
    };

    bool eventFilter(QObject* watched, QEvent* event) override;
    // The common tail of the derived constructors, once the model is set.
    void attachModel();
    // Clears the list's selection, the description and the version box.
    void clearForSearch();
    bool isOpen() const { return isCurrent; }

    Services m_services;
    // A reference, so it can never be rebound: the instance must outlive the page.
    BaseInstance& m_instance;
    Form* m_ui = nullptr;
    ResourceDownloadDialog* m_parentDialog = nullptr;
    // Null at first; the derived constructor has to set it before the common tail uses it.
    ResourceModel* m_model = nullptr;
    int m_selectedVersionIndex = -1;
    ProgressWidget* m_fetchProgress = nullptr;
    QTimer m_searchTimer;
    bool m_doNotJumpToProject = false;
    bool m_projectOpened = false;
    // A set, so queuing the same number twice leaves one entry.
    QSet<int> m_enableQueue;
    ResourceKindInfo m_kind;
    ProviderDescriptor m_provider;
    bool m_suppressInitialSearch = false;
    // "Reinstall" of the change-version form; null otherwise.
    QPointer<QPushButton> m_reinstallButton;

private:
    // Private and not virtual: derived pages can neither call nor replace these steps.
    void buildForm();
    void fillSortBox();
};

}  // namespace ResourceDownload
