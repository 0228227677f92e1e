/*
 * Runs the window in which a user picks resources for an instance from one page per provider,
 * reviews the picks and confirms them. The pages hold the selection, and the dialog gathers it
 * from them anew whenever it needs it. The create functions at the end choose the pages for a kind
 * of resource, build the dialog and pass it the pages through setPages, which the rest of the
 * dialog depends on. Confirming runs an optional dependency check in a progress window, adds what
 * it found to the selection and opens the review box; none of these steps blocks, so each
 * continues in a callback. Declining the review takes the found dependencies out again, and
 * accepting it drops the unchecked entries and closes the dialog.
 */
#include "ui/dialogs/ResourceDownloadDialog.h"

#include "content/DataPackFolderModel.h"
#include "content/ModFolderModel.h"
#include "content/ResourcePackFolderModel.h"
#include "content/ShaderPackFolderModel.h"
#include "content/TexturePackFolderModel.h"
#include "content/ResourceFolderModel.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "meta/MetaEnvironment.h"
#include "net/Environment.h"
#include "platforms/FlameAPI.h"
#include "platforms/ModrinthAPI.h"
#include "platforms/Packwiz.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/dialogs/ReviewMessageBox.h"
#include "ui/pages/PageContainer.h"
#include "ui/pages/PageView.h"
#include "instances/InstanceServices.h"
#include "ui/pages/modplatform/ContentSettings.h"
#include "ui/pages/modplatform/ProviderPages.h"
#include "ui/pages/modplatform/ResourcePage.h"

#include <QButtonGroup>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace ResourceDownload {

// Sets up only what needs no pages; setPages has to follow before the dialog is used, as it makes
// the container and connects the buttons. The button box and the layout are held by value: as
// members they are destroyed before the QDialog base deletes its children, so neither is deleted
// twice.
ResourceDownloadDialog::ResourceDownloadDialog(QWidget* parent, ResourceFolderModel* baseModel, BaseInstance* instance,
                                               QString resourcesName, QString geometryKey, bool suppressInitialSearch,
                                               Services services)
    : QDialog(parent)
    , m_baseModel(baseModel)
    , m_buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help)
    , m_verticalLayout(this)
    , m_suppressInitialSearch(suppressInitialSearch)
    , m_instance(instance)
    , m_resourcesName(std::move(resourcesName))
    , m_geometryKey(std::move(geometryKey))
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("ResourceDownloadDialog"));
    // Without a parent the size is QSize(), which is -1 by -1, and the lower bounds below decide.
    const QSize parentSize = parent ? parent->size() : QSize();
    // Half the parent's width and three quarters of its height, at least 400 each: a 1600x1000
    // parent gives 800x750, no parent gives 400x400. The minimum size set in initializeContainer
    // later raises anything smaller than 850x620.
    resize(std::max(int(0.5 * parentSize.width()), 400), std::max(int(0.75 * parentSize.height()), 400));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("new")));

    m_buttons.setObjectName(QStringLiteral("buttonBox"));
    m_buttons.setContentsMargins(0, 0, 6, 6);
    auto* ok = m_buttons.button(QDialogButtonBox::Ok);
    // Nothing is selected yet; updateConfirmButton enables the button once a page holds a pick.
    ok->setEnabled(false);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    ok->setText(tr("Review and confirm"));
    ok->setShortcut(QKeySequence(tr("Ctrl+Return")));
    // QDialogButtonBox buttons may become the default when they get the focus; with this off,
    // Enter stays with the confirm button.
    for (auto which : { QDialogButtonBox::Cancel, QDialogButtonBox::Help }) {
        m_buttons.button(which)->setDefault(false);
        m_buttons.button(which)->setAutoDefault(false);
    }
    setWindowModality(Qt::WindowModal);
    setWindowTitle(dialogTitle());

    // Versions, loaders and the dependency check read the instance's
    // components: a load that failed or was cut short earlier is tried again.
    if (auto* game = dynamic_cast<MinecraftInstance*>(m_instance)) {
        // A failed reload is only logged: the dialog still opens, with whatever components are
        // known.
        if (auto reloaded = game->getPackProfile()->reloadIfUnresolved(Net::Mode::Online); !reloaded)
            qWarning() << "Could not load the components of" << game->name() << ":" << reloaded.error();
    }
}

QString ResourceDownloadDialog::dialogTitle()
{
    return tr("Download %1").arg(m_resourcesName);
}

// Call once, after construction. The order matters: the header is built from m_pages,
// connectButtons needs the container for the help button, and the saved geometry comes last so
// that it replaces the constructor's size.
void ResourceDownloadDialog::setPages(QList<BasePage*> pages)
{
    m_pages = std::move(pages);
    initializeContainer();
    connectButtons();
    if (!m_geometryKey.isEmpty()) {
        // The geometry is stored as base64 text, the form saveGeometry() below writes; an empty
        // value means none was saved and the computed size stays.
        const QString saved = contentSetting(contentSettings(), m_geometryKey).toString();
        if (!saved.isEmpty())
            restoreGeometry(QByteArray::fromBase64(saved.toUtf8()));
    }
}

// Puts a header with one button per page above the container. The two are kept in step both ways:
// a click selects the page by its id, and a page change, whatever caused it, checks the matching
// button.
void ResourceDownloadDialog::initializeContainer()
{
    m_verticalLayout.setContentsMargins(0, 0, 0, 0);
    m_container = new PageContainer(this, QString(), this);
    m_container->setObjectName(QStringLiteral("pageContainer"));
    // Pages are switched from the header only.
    for (auto* list : m_container->findChildren<PageView*>())
        list->hide();

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("quorvaleHubHeader"));
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(24, 18, 24, 18);
    auto* title = new QLabel(tr("CONTENT LIBRARY"), header);
    title->setObjectName(QStringLiteral("quorvaleSummaryTitle"));
    headerLayout->addWidget(title);
    headerLayout->addWidget(new QLabel(tr("FABRIC 1.21.11  /  Browse releases, review dependencies, install"), header));
    auto* buttonRow = new QHBoxLayout();
    auto* group = new QButtonGroup(header);
    group->setExclusive(true);
    for (auto* page : std::as_const(m_pages)) {
        auto* button = new QPushButton(page->displayName(), header);
        // The page's id is part of the object name because the page change handler below finds the
        // button by it; change both together.
        button->setObjectName(QStringLiteral("pageButton_") + page->id());
        button->setCheckable(true);
        // Keeps Enter on the confirm button when a page button has the focus.
        button->setAutoDefault(false);
        group->addButton(button);
        // True only for the first button added, so the first page in m_pages starts out checked.
        if (group->buttons().size() == 1)
            button->setChecked(true);
        // Copied, as the click handler runs long after this loop has ended.
        const QString id = page->id();
        connect(button, &QPushButton::clicked, this, [this, id] { m_container->selectPage(id); });
        buttonRow->addWidget(button);
    }
    buttonRow->addStretch(1);
    headerLayout->addLayout(buttonRow);
    // The button of the page shown is the checked one, however the page was chosen.
    connect(m_container, &PageContainer::selectedPageChanged, header, [header](BasePage*, BasePage* selected) {
        // The container can report that no page is selected; the last checked button then stays as
        // it is.
        if (!selected)
            return;
        if (auto* button = header->findChild<QPushButton*>(QStringLiteral("pageButton_") + selected->id()))
            button->setChecked(true);
    });

    m_verticalLayout.addWidget(header);
    setWindowTitle(tr("Quorvale / Content library"));
    setMinimumSize(850, 620);
    m_container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    if (auto* layout = m_container->layout())
        layout->setContentsMargins(16, 12, 16, 12);
    m_verticalLayout.addWidget(m_container);
    m_container->addButtons(&m_buttons);
    // A second, separate listener for the same signal: this one carries the search text over, the
    // one above only updates the header.
    connect(m_container, &PageContainer::selectedPageChanged, this, &ResourceDownloadDialog::selectedPageChanged);
}

void ResourceDownloadDialog::connectButtons()
{
    auto* ok = m_buttons.button(QDialogButtonBox::Ok);
    ok->setToolTip(
        tr("Opens a new popup to review your selected %1 and confirm your selection. Shortcut: Ctrl+Return").arg(m_resourcesName));
    connect(ok, &QPushButton::clicked, this, &ResourceDownloadDialog::confirm);
    connect(m_buttons.button(QDialogButtonBox::Cancel), &QPushButton::clicked, this, &ResourceDownloadDialog::reject);
    connect(m_buttons.button(QDialogButtonBox::Help), &QPushButton::clicked, m_container, &PageContainer::help);
}

SettingsObject* ResourceDownloadDialog::contentSettings() const
{
    // Null when the dialog was made without instance services.
    return m_services.ui.instances ? m_services.ui.instances->settings() : nullptr;
}

// Hides the QWidget method of the same name, hence the qualified call inside: an unqualified one
// would call this method again. Without a key nothing is stored.
void ResourceDownloadDialog::saveGeometry()
{
    if (!m_geometryKey.isEmpty())
        setContentSetting(contentSettings(), m_geometryKey, QString::fromUtf8(QDialog::saveGeometry().toBase64()));
}

void ResourceDownloadDialog::accept()
{
    saveGeometry();
    QDialog::accept();
}

// Cancel, Esc and the title bar's close all end up here, since QDialog sends the last two to the
// virtual reject(). With nothing selected the dialog closes at once; otherwise it stays open while
// the question is shown and closes only on Yes.
void ResourceDownloadDialog::reject()
{
    const auto selected = collectDownloadTasks().size();
    if (selected == 0) {
        saveGeometry();
        QDialog::reject();
        return;
    }
    auto* box = makeSelectableMessageBox(this, tr("Confirmation Needed"),
                                         tr("You have %n selected resource(s).\nAre you sure you want to close this dialog?",
                                            nullptr, int(selected)),
                                         QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // Returns without waiting for the answer, so reject() ends here with the dialog still open.
    openGuardedDialog(
        box, this,
        [this](int answer) {
            if (answer != QMessageBox::Yes)
                return;
            saveGeometry();
            // The base method is called directly: this class's reject() would find the same
            // selection and ask again.
            QDialog::reject();
        },
        {});
}

// Carries the search text from the page left to the page entered, so that switching provider keeps
// the search.
void ResourceDownloadDialog::selectedPageChanged(BasePage* previous, BasePage* selected)
{
    // The first page shown has no predecessor to take a text from.
    if (!previous)
        return;
    auto* prev = dynamic_cast<ResourcePage*>(previous);
    if (!prev) {
        qCritical() << "Page '" << previous->displayName() << "' in ResourceDownloadDialog is not a ResourcePage!";
        return;
    }
    if (auto* next = dynamic_cast<ResourcePage*>(selected))
        next->setSearchTerm(prev->getSearchTerm());
}

// Builds the dependency check for the current selection. Null means there is nothing to check,
// because the setting turns it off or the dialog's folder is not a mod folder; confirm() then goes
// straight to the review.
std::shared_ptr<GetModDependenciesTask> ResourceDownloadDialog::getModDependenciesTask()
{
    if (contentSetting(contentSettings(), QStringLiteral("ModDependenciesDisabled"), false).toBool())
        return nullptr;
    auto* mods = qobject_cast<ModFolderModel*>(m_baseModel);
    if (!mods)
        return nullptr;
    QList<GetModDependenciesTask::PackDependencyPtr> chosen;
    for (const auto& task : collectDownloadTasks()) {
        auto dependency = std::make_shared<GetModDependenciesTask::PackDependency>();
        dependency->pack = task->getPack();
        dependency->version = task->getVersion();
        chosen.append(dependency);
    }
    // The custom deleter defers the deletion to the event loop. The last reference may be dropped
    // while a signal of the task is still being delivered, and a plain delete would then destroy
    // the sender under its own emission.
    return std::shared_ptr<GetModDependenciesTask>(
        new GetModDependenciesTask(dynamic_cast<MinecraftInstance*>(m_instance), mods, chosen),
        [](GetModDependenciesTask* task) { task->deleteLater(); });
}

// Leads to review() either directly or through the dependency check. This method returns as soon
// as the progress window is open; the rest happens in the handler of ended().
void ResourceDownloadDialog::confirm()
{
    // Made before the check starts because it is also the context object of the connection below:
    // if the box is destroyed first, the handler no longer runs.
    auto* box = ReviewMessageBox::make(this, tr("Confirm %1 to download").arg(m_resourcesName));
    box->setKindTexts(m_resourcesName);
    auto task = getModDependenciesTask();
    if (!task) {
        review(box, {}, {});
        return;
    }
    // Not kept or deleted here: the window deletes itself after it has emitted ended().
    auto* progress = new ProgressDialog(this);
    progress->setDownloadCenter(m_services.ui.downloadCenter);
    progress->setSkipButton(true, tr("Abort"));
    progress->setWindowTitle(tr("Checking for dependencies..."));
    progress->setOutcomeBoxes(tr("Error"), tr("Warnings"));
    // The handler's copy of the shared pointer keeps the task alive after confirm() has returned,
    // as the progress window holds only a raw pointer. Capturing task.get() instead would let the
    // task go while it is running.
    connect(progress, &ProgressDialog::ended, box, [this, box, task, progress](bool succeeded) {
        if (!succeeded) {
            // The review will not take place, so its box is dropped. An aborted check raises no
            // failure box and takes the second branch below. The close goes through reject(),
            // which still asks when there are picks, and it is queued so that it runs after the
            // current signal has been handled.
            box->deleteLater();
            // The close question waits until the failure has been read.
            if (QDialog* failure = progress->outcomeBox())
                connect(failure, &QDialog::finished, this,
                        [this] { QMetaObject::invokeMethod(this, "reject", Qt::QueuedConnection); });
            else
                QMetaObject::invokeMethod(this, "reject", Qt::QueuedConnection);
            return;
        }
        const auto usage = task->usageByProject();
        QStringList addedNames;
        for (const auto& dependency : task->foundDependencies()) {
            const auto info = usage.value(dependency->version.projectId.toString());
            // Found dependencies join the ordinary selection, so review() lists them and accepting
            // downloads them like the user's own picks. The first version that requires one is
            // recorded with it, or an empty string when none is known.
            addResource(dependency->pack, dependency->version, QStringLiteral("dependency"),
                        info.requiredByVersionIds().isEmpty() ? QString() : info.requiredByVersionIds().first());
            // Remembered so that declining the review can take out exactly these entries.
            addedNames.append(dependency->pack->name);
        }
        review(box, usage, addedNames);
    });
    // Started last, when the title, the boxes and the handler are in place. A task that has
    // already ended also reports through the event loop, so the handler never runs inside this
    // call.
    progress->runTask(task.get());
}

// Fills the box with one row per selected resource and opens it. Both usage and addedNames are
// empty when no dependency check was made.
void ResourceDownloadDialog::review(ReviewMessageBox* box,
                                    const QHash<QString, GetModDependenciesTask::DependencyUsage>& usage,
                                    const QStringList& addedNames)
{
    auto tasks = collectDownloadTasks();
    // Sorts a local list for display; the order on the pages is untouched. Ignoring case puts
    // \"apple\" before \"Banana\", which a plain comparison would turn round.
    std::sort(tasks.begin(), tasks.end(), [](const DownloadTaskPtr& a, const DownloadTaskPtr& b) {
        return QString::compare(a->getName(), b->getName(), Qt::CaseInsensitive) < 0;
    });
    for (const auto& task : tasks) {
        const auto& pack = task->getPack();
        // A project without an entry gets a default-constructed one, so no row needs a special
        // case.
        const auto info = usage.value(pack->projectId.toString());
        const auto type = task->getVersion().versionType;
        QString typeText;
        // Types that compare above Alpha leave the text empty.
        if (type <= ModPlatform::IndexedVersionType::Alpha)
            typeText = ModPlatform::versionTypeName(type);
        box->addResourceRow({ pack->name, task->getFilename(), QString::fromLatin1(ModPlatform::providerId(pack->provider)),
                              info.neededBy, typeText, !info.possiblyInstalled });
    }

    openGuardedDialog(
        box, this,
        [this, box, addedNames](int result) {
            // Only what the check added is removed. The user's own picks stay and the dialog
            // remains open, so the selection can be changed and confirmed again, with a new check.
            if (result != QDialog::Accepted) {
                for (const auto& name : addedNames)
                    removeResource(name);
                return;
            }
            // Each name is removed from every page, not just the one shown: dependencies were
            // added to the page selected at the time, while the user's picks can be spread over
            // several. This has to come before accept(), as the pages' selection is the result of
            // the dialog.
            const auto unchecked = box->uncheckedNames();
            for (auto* page : m_container->getPages()) {
                if (auto* resourcePage = dynamic_cast<ResourcePage*>(page)) {
                    for (const auto& name : unchecked)
                        resourcePage->removeResourceFromPage(name);
                }
            }
            accept();
        },
        {});
}

// Turns the dialog into a version chooser for one known project: it selects the provider's page,
// hides the button box and opens the project there. Call it after setPages, since it uses the
// container. A provider other than CurseForge is taken to the Modrinth page.
void ResourceDownloadDialog::setResourceMetadata(const std::shared_ptr<Packwiz::V1::Mod>& meta)
{
    if (!meta)
        return;
    selectPage(meta->provider == ModPlatform::ResourceProvider::CurseForge ? QStringLiteral("curseforge") : QStringLiteral("modrinth"));
    setWindowTitle(tr("Change %1 version").arg(meta->name));
    for (auto* list : m_container->findChildren<PageView*>())
        list->hide();
    m_buttons.hide();
    if (auto* page = selectedPage())
        page->openProject(meta->projectId);
}

// Null before setPages, and also when the page shown is not a ResourcePage.
ResourcePage* ResourceDownloadDialog::selectedPage()
{
    return m_container ? dynamic_cast<ResourcePage*>(m_container->selectedPage()) : nullptr;
}

bool ResourceDownloadDialog::selectPage(const QString& pageId)
{
    return m_container && m_container->selectPage(pageId);
}

// Finds the folder a resource belongs in, which can differ from the one the dialog was opened for.
// In a dialog for mods, a dependency that is a resource pack gets the instance's resource pack
// folder, while a mod gets m_baseModel.
ResourceFolderModel* ResourceDownloadDialog::folderForType(ModPlatform::ResourceType type)
{
    auto* instance = dynamic_cast<MinecraftInstance*>(m_instance);
    // Only a Minecraft instance has the separate folders looked up below.
    if (!instance)
        return m_baseModel;
    ResourceFolderModel* folder = nullptr;
    switch (type) {
        case ModPlatform::ResourceType::Mod:
            folder = instance->loaderModList();
            break;
        case ModPlatform::ResourceType::ResourcePack:
            folder = instance->resourcePackList();
            break;
        case ModPlatform::ResourceType::ShaderPack:
            folder = instance->shaderPackList();
            break;
        case ModPlatform::ResourceType::DataPack:
            folder = instance->dataPackList();
            break;
        case ModPlatform::ResourceType::TexturePack:
            folder = instance->texturePackList();
            break;
        default:
            break;
    }
    // Compared by id, not by pointer: when both models have the same id, the one the dialog was
    // given is used. An unlisted type, or a folder the instance does not have, falls back to it as
    // well.
    if (folder && m_baseModel && folder->id() != m_baseModel->id())
        return folder;
    return m_baseModel;
}

// Adds the pack to the page currently shown, with the folder that suits its type.
void ResourceDownloadDialog::addResource(ModPlatform::IndexedPack::Ptr pack, ModPlatform::IndexedVersion& version,
                                         QString downloadReason, QString dependentOn)
{
    // Removing the name from every page first keeps a pack from being selected twice, for instance
    // in another version or from another provider; the new choice replaces the old one.
    removeResource(pack->name);
    if (auto* page = selectedPage())
        page->addResourceToPage(pack, version, folderForType(pack->resourceType), downloadReason, dependentOn);
    updateConfirmButton();
}

// Matches by pack name on every page, so the caller need not know which page holds it.
void ResourceDownloadDialog::removeResource(const QString& name)
{
    if (m_container) {
        for (auto* page : m_container->getPages()) {
            if (auto* resourcePage = dynamic_cast<ResourcePage*>(page))
                resourcePage->removeResourceFromPage(name);
        }
    }
    updateConfirmButton();
}

// Joins the selections of all pages, in page order, into a new list. It is empty before setPages.
ResourceDownloadDialog::DownloadTaskList ResourceDownloadDialog::collectDownloadTasks()
{
    DownloadTaskList tasks;
    if (!m_container)
        return tasks;
    for (auto* page : m_container->getPages()) {
        if (auto* resourcePage = dynamic_cast<ResourcePage*>(page))
            tasks.append(resourcePage->selectedPacks());
    }
    return tasks;
}

// Asks the pages again instead of keeping a count, so the button cannot drift from the selection.
// Code that changes a page's selection directly has to call this afterwards if the dialog stays
// open.
void ResourceDownloadDialog::updateConfirmButton()
{
    bool any = false;
    if (m_container) {
        for (auto* page : m_container->getPages()) {
            if (auto* resourcePage = dynamic_cast<ResourcePage*>(page); resourcePage && resourcePage->hasSelectedPacks())
                any = true;
        }
    }
    m_buttons.button(QDialogButtonBox::Ok)->setEnabled(any);
}

namespace {

using PageMaker = ResourcePage* (*)(const ResourcePage::Services&, ResourceDownloadDialog*, BaseInstance&);

// Shared by all create functions: makes the dialog, then its pages, which need the dialog, and
// joins the two with setPages.
ResourceDownloadDialog* makeDialog(const UiServices& services, QWidget* parent, ResourceFolderModel* model,
                                   BaseInstance* instance, const QString& plural, const QString& geometryKey, bool suppress,
                                   const QList<PageMaker>& makers)
{
    auto* dialog = new ResourceDownloadDialog(parent, model, instance, plural, geometryKey, suppress, { services });
    QList<BasePage*> pages;
    // The makers take the instance by reference, so without one no pages are made. setPages is
    // still called, and the dialog has its container and working buttons.
    if (instance) {
        const ResourcePage::Services pageServices{ .net = services.net,
                                                   .meta = services.meta,
                                                   .settings = services.instances ? services.instances->settings() : nullptr };
        for (auto maker : makers) {
            auto* page = maker(pageServices, dialog, *instance);
            // Set before setPages, while no container can have opened the page yet.
            page->setSuppressInitialSearch(suppress);
            pages.append(page);
        }
    }
    dialog->setPages(pages);
    return dialog;
}

// False also when there is no network environment.
bool supportsFlame(const UiServices& services)
{
    return services.net && services.net->supportsFlame();
}

// Modrinth comes first and is offered in any case; the order here is the order of the header's
// buttons, and the first one starts checked.
QList<PageMaker> packMakers(const UiServices& services, PageMaker modrinth, PageMaker curseForge)
{
    QList<PageMaker> makers{ modrinth };
    if (supportsFlame(services))
        makers.append(curseForge);
    return makers;
}

}  // namespace

// Unlike the pack dialogs below, a provider is offered only if its API accepts the instance's mod
// loaders. When neither does, the dialog opens without pages.
ResourceDownloadDialog* createModDownloadDialog(const UiServices& services, QWidget* parent, ModFolderModel* model,
                                                BaseInstance* instance, bool suppressInitialSearch)
{
    ModPlatform::ModLoaderTypes loaders;
    if (auto* minecraft = dynamic_cast<MinecraftInstance*>(instance)) {
        for (auto* list : minecraft->resourceLists()) {
            // Lists that already have rows are left alone; only the empty ones are set to watch
            // their folders.
            if (list && list->rowCount() == 0)
                list->startWatching();
        }
        // When the supported loaders cannot be determined, an empty set is used, and the checks
        // below decide what that allows.
        loaders = minecraft->getPackProfile()->getSupportedModLoaders().value_or(ModPlatform::ModLoaderTypes());
    }
    QList<PageMaker> makers;
    if (ModrinthAPI::validateModLoaders(loaders))
        makers.append(&createModrinthModPage);
    if (supportsFlame(services) && FlameAPI::validateModLoaders(loaders))
        makers.append(&createCurseForgeModPage);
    // The geometry key is the name the window's size is stored under, a separate one for each kind
    // of resource. Renaming it loses the size users have saved.
    return makeDialog(services, parent, model, instance, QObject::tr("mods"), QStringLiteral("ModDownloadGeometry"),
                      suppressInitialSearch, makers);
}

// This and the functions below differ only in their texts, geometry keys and page makers. Packs do
// not depend on a mod loader here, so packMakers looks only at whether CurseForge can be used.
ResourceDownloadDialog* createResourcePackDownloadDialog(const UiServices& services, QWidget* parent, ResourceFolderModel* model, BaseInstance* instance,
                                                         bool suppressInitialSearch)
{
    return makeDialog(services, parent, model, instance, QObject::tr("resource packs"), QStringLiteral("RPDownloadGeometry"),
                      suppressInitialSearch, packMakers(services, &createModrinthResourcePackPage, &createCurseForgeResourcePackPage));
}

ResourceDownloadDialog* createTexturePackDownloadDialog(const UiServices& services, QWidget* parent, ResourceFolderModel* model, BaseInstance* instance,
                                                        bool suppressInitialSearch)
{
    return makeDialog(services, parent, model, instance, QObject::tr("texture packs"), QStringLiteral("TPDownloadGeometry"),
                      suppressInitialSearch, packMakers(services, &createModrinthTexturePackPage, &createCurseForgeTexturePackPage));
}

ResourceDownloadDialog* createShaderPackDownloadDialog(const UiServices& services, QWidget* parent, ResourceFolderModel* model, BaseInstance* instance,
                                                       bool suppressInitialSearch)
{
    return makeDialog(services, parent, model, instance, QObject::tr("shader packs"), QStringLiteral("ShaderDownloadGeometry"),
                      suppressInitialSearch, packMakers(services, &createModrinthShaderPackPage, &createCurseForgeShaderPackPage));
}

ResourceDownloadDialog* createDataPackDownloadDialog(const UiServices& services, QWidget* parent, ResourceFolderModel* model, BaseInstance* instance,
                                                     bool suppressInitialSearch)
{
    return makeDialog(services, parent, model, instance, QObject::tr("data packs"), QStringLiteral("DataPackDownloadGeometry"),
                      suppressInitialSearch, packMakers(services, &createModrinthDataPackPage, &createCurseForgeDataPackPage));
}

}  // namespace ResourceDownload
