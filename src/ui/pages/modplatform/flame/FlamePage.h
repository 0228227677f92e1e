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

namespace Flame {
class ListModel;
}

// The CurseForge modpacks of the new instance dialog: search, a pack's
// description and its 1.21.11 Fabric files; the chosen file is offered as an
// import named after the pack, with its logo.
class FlamePage : public QWidget, public ModpackProviderBasePage {
    Q_OBJECT
public:
    FlamePage(NewInstanceDialog* dialog, QWidget* parent = nullptr);
    ~FlamePage() override;

    QString id() const override { return QStringLiteral("flame"); }
    QString displayName() const override { return QStringLiteral("CurseForge"); }
    QIcon icon() const override;
    bool shouldDisplay() const override { return true; }
    QString helpPage() const override { return QStringLiteral("Flame-platform"); }
    void opened() override;
    void retranslate() override;

    void setSearchTerm(QString term) override;
    QString getSearchTerm() override;

    Flame::ListModel* model() const { return packModel; }

public slots:
    void triggerSearch();
    void onSelectionChanged(QModelIndex current, QModelIndex previous);
    void onVersionSelectionChanged(int index);
    void createFilterWidget();

private:
    void suggestCurrent();
    void showPackDetails();
    void versionsLoaded(QList<ModPlatform::IndexedVersion>& versions, QModelIndex current, QVariant projectId);
    void retranslateForm();

    ModpackPageForm* ui = nullptr;
    NewInstanceDialog* newInstanceDialog = nullptr;
    Flame::ListModel* packModel = nullptr;
    ModPlatform::IndexedPack::Ptr currentPack;
    int selectedVersionIndex = -1;
    ProgressWidget fetchProgress;
    QTimer searchTimer;
    ModFilterWidget* filterWidget = nullptr;
    Task::Ptr categoriesJob;
    Task::Ptr versionsJob;
    Task::Ptr detailsJob;
};
