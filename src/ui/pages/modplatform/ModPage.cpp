/*
 * Joins a filter panel to a mod search model and runs the searches. The constructor creates the
 * model, installs the panel, hands over its filter and only then attaches the model. Later a
 * filterChanged signal leads to triggerSearch(), which either reloads the versions of the open
 * project or passes the current filter on and searches anew. Categories load in a task of their
 * own and go to whichever panel is installed when the reply comes.
 */
#include "ui/pages/modplatform/ModPage.h"

#include "ui/dialogs/ResourceDownloadDialog.h"
#include "ui/pages/modplatform/LinkPatterns.h"
#include "ui/pages/modplatform/ModModel.h"
#include "ui/widgets/ProgressWidget.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSplitter>

namespace ResourceDownload {

QMap<QString, QString> ModPage::modUrlHandlers()
{
    return linkPatterns(QStringLiteral("mod"), QStringLiteral("minecraft/mc-mods"));
}

ModPage::ModPage(Services services, ResourceDownloadDialog* dialog, BaseInstance& instance, ProviderDescriptor descriptor,
                 const ResourceAPI* api, ModFilterWidget* filterPanel)
    : ResourcePage(services, dialog, instance,
                   ResourceKindInfo{ QStringLiteral("Mod-platform"), tr("mod"), tr("mods"), true, true, modUrlHandlers() },
                   std::move(descriptor))
    , m_api(api)
{
    m_model = new ModModel({ .net = m_services.net }, instance, dialog->baseModel(), api, m_provider.debugName, m_provider.metaEntryBase);
    // The filter must be in place before attachModel connects anything that searches.
    installFilterPanel(filterPanel);
    // The cast holds because the constructor put a ModModel into the base class's pointer.
    static_cast<ModModel*>(m_model)->setFilter(m_filter);
    attachModel();
    connect(m_ui->resourceFilterButton, &QPushButton::clicked, this, &ModPage::filterMods);
}

ModPage::~ModPage()
{
    // The page's reference to the categories task goes first, since its handlers use the panel.
    // Deleting the panel also takes it out of its parent widget, so it is not deleted a second
    // time with the splitter.
    m_categoriesTask.reset();
    m_filter.reset();
    delete m_filterWidget;
}

void ModPage::installFilterPanel(ModFilterWidget* panel)
{
    // Cuts the old panel's signals to this page, so it can no longer trigger a search while it is
    // being replaced.
    if (m_filterWidget)
        disconnect(m_filterWidget, nullptr, this, nullptr);
    // replaceWidget() hands back the old widget without a parent, so it must be disposed of here.
    // On the first call that is the form's placeholder, which gets deleteLater(); a former panel
    // is deleted just below.
    auto* old = m_ui->splitter->replaceWidget(0, panel);
    if (old && old != m_filterWidget)
        old->deleteLater();
    delete m_filterWidget;
    m_filterWidget = panel;
    // Keeps the form's pointer from referring to the widget that has just been given up.
    if (old == m_ui->filterWidget)
        m_ui->filterWidget = panel;
    m_filter = panel->currentFilter();
    connect(panel, &ModFilterWidget::filterChanged, this, &ModPage::triggerSearch);
    loadCategories();
}

void ModPage::loadCategories()
{
    auto handle = m_api->getModCategories();
    m_categoriesTask = handle.job;
    auto* reply = handle.result;
    // Without a job there is nothing to connect or start.
    if (!m_categoriesTask)
        return;
    // The page is the context object, so the handler is disconnected when the page is destroyed.
    connect(m_categoriesTask.get(), &Task::succeeded, this, [this, reply] {
        if (m_filterWidget)
            m_filterWidget->setCategories(m_api->loadModCategories(reply));
    });
    connect(m_categoriesTask.get(), &Task::failed, this, [this](const QString& reason) {
        if (m_filterWidget)
            m_filterWidget->setCategoriesFailed(reason);
    });
    m_categoriesTask->start();
}

void ModPage::filterMods()
{
    m_filterWidget->setVisible(!m_filterWidget->isVisible());
}

void ModPage::openProject(QVariant projectID)
{
    ResourcePage::openProject(projectID);
    m_filterWidget->setCompactMode(true);
    m_ui->resourceFilterButton->show();
}

void ModPage::triggerSearch()
{
    // With a project open, a filter change concerns only its version list. This returns before
    // setFilter(), so the search results and the model's filter pointer stay as they are.
    if (m_projectOpened && getCurrentPack()) {
        reloadCurrentVersions();
        return;
    }
    const bool changed = m_filterWidget->changed();
    m_filter = m_filterWidget->currentFilter();
    static_cast<ModModel*>(m_model)->setFilter(m_filter);
    clearForSearch();
    m_model->searchWithTerm(getSearchTerm(), m_ui->sortByBox->currentData(Qt::UserRole).toUInt(), changed);
    // Asked for after the search call, so that the progress widget gets the task that call
    // started.
    m_fetchProgress->watch(m_model->activeSearchTask());
}

}  // namespace ResourceDownload
