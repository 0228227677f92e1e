#pragma once

#include "core/tasks/Task.h"
#include "platforms/ModPlatform.h"
#include "ui/pages/modplatform/ModpackProviderBasePage.h"
#include "ui/widgets/ProgressWidget.h"

#include <QTimer>
#include <QWidget>

class ModFilterWidget;
class NewInstanceDialog;
struct ModpackPageForm;

namespace Modrinth {
class ModpackListModel;
}

// The Modrinth modpacks of the new instance dialog: search, a pack's
// description and its 1.21.11 Fabric versions; the chosen version is offered
// as an import named after the pack, with its logo.
class ModrinthPage : public QWidget, public ModpackProviderBasePage {
    Q_OBJECT
public:
    ModrinthPage(NewInstanceDialog* dialog, QWidget* parent = nullptr);
    ~ModrinthPage() override;

    QString id() const override { return QStringLiteral("modrinth"); }
    QString displayName() const override { return tr("Modrinth"); }
    QIcon icon() const override;
    QString helpPage() const override { return QStringLiteral("Modrinth-platform"); }
    void opened() override;
    void retranslate() override;

    void setSearchTerm(QString term) override;
    QString getSearchTerm() override;

    Modrinth::ModpackListModel* model() const { return packModel; }

public slots:
    void onSelectionChanged(QModelIndex curr, QModelIndex prev);
    void onVersionSelectionChanged(int index);
    void triggerSearch();
    void createFilterWidget();

private:
    void suggestCurrent();
    void showPackDetails();
    void versionsLoaded(QList<ModPlatform::IndexedVersion>& versions, QModelIndex curr, QVariant projectId);
    void infoLoaded(const ModPlatform::IndexedPack& info, QModelIndex curr, QVariant projectId);
    void selectLookupResult(const QString& term);
    void retranslateForm();

    ModpackPageForm* ui = nullptr;
    NewInstanceDialog* newInstanceDialog = nullptr;
    Modrinth::ModpackListModel* packModel = nullptr;
    ModPlatform::IndexedPack::Ptr currentPack;
    QString selectedVersion;
    ProgressWidget fetchProgress;
    QTimer searchTimer;
    ModFilterWidget* filterWidget = nullptr;
    Task::Ptr categoriesJob;
    Task::Ptr detailsJob;
    Task::Ptr versionsJob;
};
