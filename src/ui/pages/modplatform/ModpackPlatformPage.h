#pragma once

#include "tasks/Task.h"
#include "platforms/ModPlatform.h"
#include "platforms/ResourceAPI.h"
#include "ui/pages/modplatform/ModpackProviderBasePage.h"
#include "ui/widgets/ProgressWidget.h"

#include <QModelIndex>
#include <QTimer>
#include <QWidget>

class ModFilterWidget;
class QLabel;
class ModpackListModelBase;
class NewInstanceDialog;
struct ModpackPageForm;
namespace Meta {
class MetaEnvironment;
}
namespace Net {
class Environment;
}

// What the CurseForge and Modrinth modpack pages of the new instance dialog
// share: the form with its search (350 ms after the last edit) and progress,
// the filter panel with the provider's categories, the version list of the
// chosen pack and the import offered with the pack's logo.
class ModpackPlatformPage : public QWidget, public ModpackProviderBasePage {
    Q_OBJECT
public:
    struct Services {
        Net::Environment* net = nullptr;
        Meta::MetaEnvironment* meta = nullptr;
    };

    ~ModpackPlatformPage() override;

    void opened() override;
    void closed() override;
    void retranslate() override;

    void setSearchTerm(QString term) override;
    QString getSearchTerm() override;

public slots:
    virtual void triggerSearch();
    virtual void onSelectionChanged(QModelIndex current, QModelIndex previous) = 0;
    virtual void onVersionSelectionChanged(int index) = 0;
    void createFilterWidget();

protected:
    ModpackPlatformPage(Services services, NewInstanceDialog* dialog, QWidget* parent);

    // The form named objectName (a note first when withNote) over the model,
    // the filter button's toggle and the shared wiring.
    // extendedFilter: the filter panel's extended form.
    void setupForm(const QString& objectName, bool withNote, ModpackListModelBase* model, int progressIndex,
                   const QString& metaEntry, bool extendedFilter);
    // Connects the sort box, the list's selection and the version box.
    void connectSelection();
    // The texts of the form both pages show.
    virtual void retranslateForm();
    // A text translated in the context of the page's own class, as the
    // page's other texts are.
    QString pageText(const char* source) const;
    virtual void suggestCurrent() = 0;
    virtual void applySearch(bool filterChanged) = 0;

    // The provider's client and its modpack categories.
    virtual const ResourceAPI& api() const = 0;
    virtual ResourceAPI::JobHandle<QByteArray> categoriesRequest() const = 0;
    virtual QList<ModPlatform::Category> readCategories(const QByteArray* reply) const = 0;

    // Fetches the current pack's versions; what arrives goes to versionsLoaded.
    void requestVersions(const QModelIndex& current);
    // The versions of the current pack (projectId) arrived: the filter's are
    // listed, each item holding versionData of its version, and cached in the row.
    void versionsLoaded(QList<ModPlatform::IndexedVersion>& versions, QModelIndex current, QVariant projectId);
    virtual QVariant versionData(const ModPlatform::IndexedVersion& version) const = 0;
    // After the loaded versions are listed, before the suggestion.
    virtual void versionsListed() {}
    // Offers the current pack's logo to the dialog as iconPrefix + its name.
    void offerLogo(const QString& iconPrefix);

    Services m_services;
    ModpackPageForm* ui = nullptr;
    NewInstanceDialog* newInstanceDialog = nullptr;
    ModpackListModelBase* listModel = nullptr;
    ModPlatform::IndexedPack::Ptr currentPack;
    ProgressWidget fetchProgress;
    QTimer searchTimer;
    ModFilterWidget* filterWidget = nullptr;
    Task::Ptr categoriesJob;
    Task::Ptr versionsJob;
    Task::Ptr detailsJob;
    bool m_extendedFilter = false;

private:
    QLabel* m_searchFailure = nullptr;
};
