/*
 * Builds the filter column of a search page and keeps one shared Filter record in step with its
 * controls. The constructor chains the version models, builds the widgets through Form, connects
 * the slots, seeds boxes and record from the instance and finally pins game version and loader.
 * From then on a changed filter box runs a slot that rebuilds its part of the record, stores it
 * and emits filterChanged(), in several slots only when the value differs. Readers fetch the
 * record through currentFilter(), which pins it again. The version list may arrive later through a
 * load task, and the version boxes refill then.
 */
#include "ui/widgets/ModFilterWidget.h"

#include "core/Json.h"
#include "core/PinnedGame.h"
#include "core/settings/SettingsObject.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "meta/MetaEnvironment.h"
#include "meta/MetaIndex.h"
#include "meta/MetaVersionList.h"
#include "ui/models/VersionProxyModel.h"
#include "ui/widgets/CheckComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QAbstractListModel>
#include <QCoreApplication>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Both numbers lie above Qt::UserRole (256), in the range Qt leaves to models. They have to match
// the roles the version list answers to, and the compiler cannot check that.
constexpr int TypeRole = 262;
constexpr int VersionIdRole = 258;

// The version list's ids, as display and user role.
class VersionBasicModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Both roles give the same id, so the text shown in a box can be used directly as a
        // version. Other roles get nothing, which keeps icons, tooltips and the like of the source
        // out of the boxes.
        if (role == Qt::DisplayRole || role == Qt::UserRole)
            return QIdentityProxyModel::data(index, VersionIdRole);
        return {};
    }
};

// The version ids under an "All Versions" row. A list of its own over the
// source: a sorting proxy cannot hold a row that maps to no source row.
class AllVersionProxyModel : public QAbstractListModel {
public:
    explicit AllVersionProxyModel(QObject* parent) : QAbstractListModel(parent) {}

    // Source row n is row n + 1 here, since row 0 is the "All Versions" row. The connections are
    // added to whatever is already connected; the constructor of the panel calls this once.
    void setSourceModel(QAbstractItemModel* source)
    {
        beginResetModel();
        m_source = source;
        endResetModel();
        // Any change below is a new list here: the box reselects as after a load.
        connect(source, &QAbstractItemModel::modelReset, this, &AllVersionProxyModel::refresh);
        connect(source, &QAbstractItemModel::layoutChanged, this, &AllVersionProxyModel::refresh);
        connect(source, &QAbstractItemModel::rowsInserted, this, &AllVersionProxyModel::refresh);
        connect(source, &QAbstractItemModel::rowsRemoved, this, &AllVersionProxyModel::refresh);
        // Changed data keeps the rows, so it is passed on without a reset, shifted by one: source
        // rows 0 to 2 are reported as rows 1 to 3.
        connect(source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& from, const QModelIndex& to) {
                    emit dataChanged(index(from.row() + 1), index(to.row() + 1));
                });
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        if (parent.isValid())
            return 0;
        // Without a source the list still has its one fixed row. The checks in data() and flags()
        // rely on this.
        return (m_source ? m_source->rowCount() : 0) + 1;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Also guards m_source below: with no source rowCount() is 1, so a row above 0 is turned
        // away here before the pointer is used.
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        if (index.row() == 0) {
            if (role == Qt::DisplayRole)
                return QCoreApplication::translate("AllVersionProxyModel", "All Versions");
            // A fixed key beside the translated label. onVersionFilterTextChanged() tests this
            // value, so the choice is recognised in every language.
            if (role == Qt::UserRole)
                return QStringLiteral("all");
            return {};
        }
        return m_source->index(index.row() - 1, 0).data(role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return Qt::NoItemFlags;
        if (index.row() == 0)
            return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        return m_source->flags(m_source->index(index.row() - 1, 0));
    }

private:
    // An empty reset is enough because nothing is cached: views ask again, and rowCount() and
    // data() read the source at that moment.
    void refresh()
    {
        beginResetModel();
        endResetModel();
    }

    // Becomes null by itself if the source is destroyed, and the list then shrinks to the "All
    // Versions" row.
    QPointer<QAbstractItemModel> m_source;
};

// Predicate for the proxy's TypeRole filter. The match is exact and case sensitive, so a row with
// any other type text is dropped.
bool releaseOnly(const QString& type)
{
    return type == QLatin1String("release");
}

} // namespace

// Plain pointers to the panel's widgets. The widgets belong to their Qt parents, so deleting a
// Form frees none of them.
struct ModFilterWidget::Form {
    QVBoxLayout* verticalLayout_2 = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* scrollAreaWidgetContents = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* categoryGroup = nullptr;
    QGroupBox* loaderGroup = nullptr;
    QCheckBox* neoForge = nullptr;
    QCheckBox* forge = nullptr;
    QCheckBox* fabric = nullptr;
    QCheckBox* quilt = nullptr;
    QPushButton* showMoreButton = nullptr;
    QWidget* extendedModLoadersWidget = nullptr;
    QCheckBox* liteLoader = nullptr;
    QCheckBox* babric = nullptr;
    QCheckBox* btaBabric = nullptr;
    QCheckBox* legacyFabric = nullptr;
    QCheckBox* ornithe = nullptr;
    QCheckBox* rift = nullptr;
    QGroupBox* minecraftVersionGroup = nullptr;
    QCheckBox* showAllVersions = nullptr;
    CheckComboBox* versions = nullptr;
    QComboBox* version = nullptr;
    QGroupBox* environmentGroup = nullptr;
    QCheckBox* clientSide = nullptr;
    QCheckBox* serverSide = nullptr;
    QCheckBox* hideInstalled = nullptr;
    QCheckBox* openSource = nullptr;
    QGroupBox* releaseGroup = nullptr;
    QCheckBox* releaseCb = nullptr;
    QCheckBox* betaCb = nullptr;
    QCheckBox* alphaCb = nullptr;
    QCheckBox* unknownCb = nullptr;
    QGroupBox* disclosureGroup = nullptr;
    QList<QCheckBox*> disclosures;

    // Makes a check box, names it and appends it to the layout. The order of the calls is
    // therefore the order on screen.
    static QCheckBox* box(QWidget* parent, QLayout* layout, const char* name, const QString& text)
    {
        auto* check = new QCheckBox(text, parent);
        check->setObjectName(QString::fromLatin1(name));
        layout->addWidget(check);
        return check;
    }

    // The group comes without a layout. setupUi() adds one to each group except categoryGroup,
    // whose layout is made by freshLayout() once the categories are known or have failed.
    static QGroupBox* group(QWidget* parent, const char* name, const QString& title)
    {
        auto* box = new QGroupBox(title, parent);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    }

    void setupUi(QTabWidget* panel)
    {
        if (panel->objectName().isEmpty())
            panel->setObjectName(QStringLiteral("ModFilterWidget"));
        panel->resize(310, 600);
        panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        panel->setMinimumWidth(275);
        panel->setMaximumWidth(310);
        panel->setWindowTitle(tr("Form"));
        // The layout sits directly on the tab widget, which gets no tabs: the scroll area fills
        // the whole panel.
        verticalLayout_2 = new QVBoxLayout(panel);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->setContentsMargins(0, 0, 0, 0);
        scrollArea = new QScrollArea(panel);
        scrollArea->setObjectName(QStringLiteral("scrollArea"));
        scrollArea->setMinimumWidth(275);
        scrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContentsOnFirstShow);
        scrollArea->setWidgetResizable(true);
        scrollAreaWidgetContents = new QWidget();
        scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
        verticalLayout = new QVBoxLayout(scrollAreaWidgetContents);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        QWidget* contents = scrollAreaWidgetContents;

        categoryGroup = group(contents, "categoryGroup", tr("Categories"));
        verticalLayout->addWidget(categoryGroup);

        loaderGroup = group(contents, "loaderGroup", tr("Loaders"));
        auto* loaders = new QVBoxLayout(loaderGroup);
        loaders->setObjectName(QStringLiteral("verticalLayout_4"));
        neoForge = box(loaderGroup, loaders, "neoForge", tr("NeoForge"));
        forge = box(loaderGroup, loaders, "forge", tr("Forge"));
        fabric = box(loaderGroup, loaders, "fabric", tr("Fabric"));
        quilt = box(loaderGroup, loaders, "quilt", tr("Quilt"));
        showMoreButton = new QPushButton(tr("Show More"), loaderGroup);
        showMoreButton->setObjectName(QStringLiteral("showMoreButton"));
        loaders->addWidget(showMoreButton);
        extendedModLoadersWidget = new QWidget(loaderGroup);
        extendedModLoadersWidget->setObjectName(QStringLiteral("extendedModLoadersWidget"));
        // Hidden explicitly, so showing the panel does not reveal these loaders;
        // onShowMoreClicked() does.
        extendedModLoadersWidget->hide();
        auto* extended = new QVBoxLayout(extendedModLoadersWidget);
        extended->setObjectName(QStringLiteral("extendedModLoadersLayout"));
        extended->setContentsMargins(0, 0, 0, 0);
        liteLoader = box(extendedModLoadersWidget, extended, "liteLoader", tr("LiteLoader"));
        babric = box(extendedModLoadersWidget, extended, "babric", tr("Babric"));
        btaBabric = box(extendedModLoadersWidget, extended, "btaBabric", tr("BTA (Babric)"));
        legacyFabric = box(extendedModLoadersWidget, extended, "legacyFabric", tr("Legacy Fabric"));
        ornithe = box(extendedModLoadersWidget, extended, "ornithe", tr("Ornithe"));
        rift = box(extendedModLoadersWidget, extended, "rift", tr("Rift"));
        loaders->addWidget(extendedModLoadersWidget);
        verticalLayout->addWidget(loaderGroup);

        minecraftVersionGroup = group(contents, "minecraftVersionGroup", tr("Versions"));
        auto* versionLayout = new QVBoxLayout(minecraftVersionGroup);
        versionLayout->setObjectName(QStringLiteral("verticalLayout_3"));
        showAllVersions = box(minecraftVersionGroup, versionLayout, "showAllVersions", tr("Show all versions"));
        versions = new CheckComboBox(minecraftVersionGroup);
        versions->setObjectName(QStringLiteral("versions"));
        versionLayout->addWidget(versions);
        version = new QComboBox(minecraftVersionGroup);
        version->setObjectName(QStringLiteral("version"));
        versionLayout->addWidget(version);
        verticalLayout->addWidget(minecraftVersionGroup);

        environmentGroup = group(contents, "environmentGroup", tr("Environments"));
        auto* environment = new QVBoxLayout(environmentGroup);
        environment->setObjectName(QStringLiteral("verticalLayout_5"));
        clientSide = box(environmentGroup, environment, "clientSide", tr("Client"));
        serverSide = box(environmentGroup, environment, "serverSide", tr("Server"));
        verticalLayout->addWidget(environmentGroup);

        hideInstalled = box(contents, verticalLayout, "hideInstalled", tr("Hide installed items"));
        openSource = box(contents, verticalLayout, "openSource", tr("Open source only"));

        releaseGroup = group(contents, "releaseGroup", tr("Release type"));
        auto* release = new QVBoxLayout(releaseGroup);
        release->setObjectName(QStringLiteral("verticalLayout_6"));
        releaseCb = box(releaseGroup, release, "releaseCb", tr("Release"));
        betaCb = box(releaseGroup, release, "betaCb", tr("Beta"));
        alphaCb = box(releaseGroup, release, "alphaCb", tr("Alpha"));
        unknownCb = box(releaseGroup, release, "unknownCb", tr("Unknown"));
        verticalLayout->addWidget(releaseGroup);

        disclosureGroup = group(contents, "disclosureGroup", tr("Advanced exclusions"));
        auto* disclosure = new QVBoxLayout(disclosureGroup);
        disclosure->setObjectName(QStringLiteral("disclosureLayout"));
        // The order of these rows carries meaning: onDisclosureFilterChanged() turns the position
        // into a DisclosureType by adding 1. "aiContent" at index 0 becomes 1 and "archived" at
        // index 14 becomes 15. Inserting or moving a row shifts the values of those after it, so
        // the enum has to change along with it.
        const std::pair<const char*, QString> rows[] = {
            { "aiContent", tr("AI content") },
            { "aiContentCode", tr("AI content (code)") },
            { "aiContentAssets", tr("AI content (assets)") },
            { "aiContentText", tr("AI content (text)") },
            { "aiContentFunctionality", tr("AI content (functionality)") },
            { "advertisements", tr("Advertisements") },
            { "epilepsyTriggers", tr("Epilepsy triggers") },
            { "systemInteractions", tr("System interactions") },
            { "telemetry", tr("Telemetry") },
            { "telemetryOptIn", tr("Telemetry (opt-in)") },
            { "telemetryOptOut", tr("Telemetry (opt-out)") },
            { "telemetryAlwaysActive", tr("Telemetry (always active)") },
            { "derivativeWork", tr("Derivative work") },
            { "paidFeatures", tr("Paid features") },
            { "archived", tr("Archived") },
        };
        for (const auto& [name, text] : rows)
            disclosures << box(disclosureGroup, disclosure, name, text);
        verticalLayout->addWidget(disclosureGroup);
        // Takes up the spare height, so the groups stay together at the top when the panel is
        // taller than its contents.
        verticalLayout->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

        // The contents widget was made without a parent; the scroll area takes ownership of it
        // here.
        scrollArea->setWidget(scrollAreaWidgetContents);
        verticalLayout_2->addWidget(scrollArea);
    }

    // Form is no QObject and has no tr() of its own. Forwarding puts the strings in the
    // translation context of ModFilterWidget.
    static QString tr(const char* text) { return ModFilterWidget::tr(text); }
};

ModFilterWidget* ModFilterWidget::create(Services services, MinecraftInstance* instance, bool extended)
{
    return new ModFilterWidget(services, instance, extended);
}

ModFilterWidget::ModFilterWidget(Services services, MinecraftInstance* instance, bool extended)
    : QTabWidget(nullptr), m_services(services), ui(new Form), m_instance(instance), m_filter(std::make_shared<Filter>())
{
    // fetchGameVersionList() dereferences this pointer without a check, so the caller has to
    // supply it. The assertion tests it in debug builds only.
    Q_ASSERT(m_services.meta);
    m_versions_proxy = new VersionProxyModel(this);
    ui->setupUi(this);

    // The models form a chain: version list, release filter, ids only, and for the single-choice
    // box the "All Versions" row on top. The chain is built while still empty;
    // fetchGameVersionList() puts the list at its bottom when it is there, and the rows come
    // through to the box.
    m_versions_proxy->setFilter(TypeRole, releaseOnly);
    auto* basic = new VersionBasicModel(this);
    basic->setSourceModel(m_versions_proxy);
    // Both version boxes exist in either mode, but only one gets a model: the multiple-choice one
    // when extended, the single-choice one otherwise. The other stays empty and hidden.
    if (extended) {
        ui->versions->setSourceModel(basic);
        ui->versions->setSeparator(QStringLiteral(", "));
        ui->versions->setDefaultText(tr("All Versions"));
        ui->version->hide();
    } else {
        auto* all = new AllVersionProxyModel(this);
        all->setSourceModel(basic);
        ui->version->setModel(all);
        ui->versions->hide();
    }

    if (extended) {
        // Client and server can be filtered only on an extended panel that has an instance.
        if (!m_instance)
            ui->environmentGroup->hide();
    } else {
        ui->showAllVersions->hide();
        ui->environmentGroup->hide();
        ui->disclosureGroup->hide();
        ui->openSource->hide();
    }

    // Qt 6.4's check boxes report their state through stateChanged.
    connect(ui->showAllVersions, &QCheckBox::stateChanged, this, &ModFilterWidget::onShowAllVersionsChanged);
    connect(ui->versions, &QComboBox::currentIndexChanged, this, &ModFilterWidget::onVersionFilterChanged);
    // Ticking an entry need not change the current index, so both signals lead to the same slot.
    // The slot ignores its argument, and a second call with the same ticks finds no difference and
    // emits nothing.
    connect(ui->versions, &CheckComboBox::checkedItemsChanged, this, [this] { onVersionFilterChanged(0); });
    connect(ui->version, &QComboBox::currentTextChanged, this, &ModFilterWidget::onVersionFilterTextChanged);

    for (QCheckBox* box : loaderBoxes())
        connect(box, &QCheckBox::stateChanged, this, &ModFilterWidget::onLoadersFilterChanged);
    connect(ui->showMoreButton, &QAbstractButton::clicked, this, &ModFilterWidget::onShowMoreClicked);
    if (extended) {
        connect(ui->clientSide, &QCheckBox::stateChanged, this, &ModFilterWidget::onSideFilterChanged);
        connect(ui->serverSide, &QCheckBox::stateChanged, this, &ModFilterWidget::onSideFilterChanged);
    } else {
        // With the button gone, the six loaders of the extended widget cannot be reached on this
        // kind of panel.
        ui->showMoreButton->hide();
        ui->extendedModLoadersWidget->hide();
    }
    connect(ui->hideInstalled, &QCheckBox::stateChanged, this, &ModFilterWidget::onHideInstalledFilterChanged);
    connect(ui->openSource, &QCheckBox::stateChanged, this, &ModFilterWidget::onOpenSourceFilterChanged);
    for (QCheckBox* box : { ui->releaseCb, ui->betaCb, ui->alphaCb, ui->unknownCb })
        connect(box, &QCheckBox::stateChanged, this, &ModFilterWidget::onReleaseFilterChanged);
    for (QCheckBox* box : disclosureBoxes())
        connect(box, &QCheckBox::stateChanged, this, &ModFilterWidget::onDisclosureFilterChanged);

    // An explicit hide() outlasts the parent being shown: the panel appears only when someone
    // calls show() on it.
    hide();
    // The list comes before the seeding, so that a list already in memory has filled the box in
    // which seedFromInstance() looks for the instance's version. The slots are connected by now,
    // so seeding runs them and can leave the changed flag set; currentFilter() clears it.
    fetchGameVersionList();
    seedFromInstance();
    // currentFilter() overwrites game version and loaders, so a choice made in these two groups
    // would not survive the next read.
    ui->minecraftVersionGroup->hide();
    ui->loaderGroup->hide();
    // Has to follow the seeding, which stores the instance's own version and loaders in the
    // record.
    pin();
}

ModFilterWidget::~ModFilterWidget()
{
    // Frees only the struct of pointers; the widgets go afterwards, with the base class
    // destructor.
    delete ui;
}

// The order has to match the flags arrays in seedFromInstance() and onLoadersFilterChanged(),
// which are paired with this list by index. A box added here without a flag in both arrays would
// make them read past their end.
QList<QCheckBox*> ModFilterWidget::loaderBoxes() const
{
    return { ui->neoForge, ui->forge, ui->fabric, ui->quilt, ui->liteLoader,
             ui->babric, ui->btaBabric, ui->legacyFabric, ui->ornithe, ui->rift };
}

QList<QCheckBox*> ModFilterWidget::disclosureBoxes() const
{
    return ui->disclosures;
}

// Replaces both values in the record without touching the boxes, the changed flag or the signal.
// For a Forge instance the Forge box stays ticked while the record says Fabric.
void ModFilterWidget::pin()
{
    m_filter->gameVersions = { Version(QString(Fabric12111::gameVersion)) };
    m_filter->loaders = ModPlatform::Fabric;
}

// Hands out the live record, not a snapshot: later box changes show through a pointer fetched
// earlier. A caller that wants to compare old and new has to copy it. Pinning at each read undoes
// whatever the version and loader slots have stored since the last one.
std::shared_ptr<ModFilterWidget::Filter> ModFilterWidget::currentFilter()
{
    m_filter_changed = false;
    pin();
    return m_filter;
}

void ModFilterWidget::setCompactMode(bool compact)
{
    // Passing false does nothing; it does not bring the widgets back.
    if (!compact)
        return;
    // The casts give the list one element type, which the range loop needs to deduce it. The
    // constructor has already hidden the loader and version groups, so no filter control is left
    // visible unless one is shown again.
    for (QWidget* widget : { static_cast<QWidget*>(ui->categoryGroup), static_cast<QWidget*>(ui->environmentGroup),
                             static_cast<QWidget*>(ui->hideInstalled), static_cast<QWidget*>(ui->openSource),
                             static_cast<QWidget*>(ui->releaseGroup), static_cast<QWidget*>(ui->disclosureGroup) })
        widget->hide();
}

// Finds the list of game versions and hangs it under the proxy, at once if it is loaded and
// otherwise when its task finishes. If there is no list or no task, the proxy stays without a
// source.
void ModFilterWidget::fetchGameVersionList()
{
    m_version_list = m_services.meta->metadataIndex()->get(QStringLiteral("net.minecraft"));
    if (!m_version_list)
        return;
    if (m_version_list->isLoaded()) {
        m_versions_proxy->setSourceModel(m_version_list.get());
        return;
    }
    Task::Ptr task = m_version_list->getLoadTask(false);
    if (!task)
        return;
    // Without a list there is nothing to choose from, so the multiple-choice box and its switch
    // are greyed out.
    connect(task.get(), &Task::failed, this, [this] {
        ui->versions->setEnabled(false);
        ui->showAllVersions->setEnabled(false);
    });
    connect(task.get(), &Task::finished, this, [this] {
        // The boxes refill as the list arrives; that is not the user changing the filter.
        const QSignalBlocker blockVersion(ui->version);
        // The blockers silence only what the boxes themselves emit. The boxes still hear their
        // models and refill, but onVersionFilterTextChanged() does not run and overwrite the
        // stored version. Both are lifted when the lambda ends.
        const QSignalBlocker blockVersions(ui->versions);
        m_versions_proxy->setSourceModel(m_version_list.get());
        m_version_load.reset();
    });
    // The list hands out its load task without keeping it: held here until it ends.
    m_version_load = task;
    // A task that is already running is only listened to. Starting comes last: with the slots
    // connected and m_version_load set, a task that ends inside start() is still noticed, and its
    // reset() is not undone by a later assignment.
    if (!task->isRunning())
        task->start();
}

// Sets the starting values from the instance. Loaders come from its own download setting if that
// is switched on, otherwise from its pack profile, and with neither the mask stays empty.
void ModFilterWidget::seedFromInstance()
{
    m_filter->openSourceOnly = false;
    if (!m_instance) {
        ui->hideInstalled->hide();
        return;
    }
    m_filter->environment = ModPlatform::Side::None;
    m_filter->hideInstalledItems = false;

    ModPlatform::ModLoaderTypes mask;
    auto settings = m_instance->settings();
    if (settings && settings->get(QStringLiteral("OverrideModDownloadLoaders")).toBool()) {
        const QStringList names =
            stringListFromJsonString(settings->get(QStringLiteral("ModDownloadLoaders")).toString());
        for (const QString& name : names)
            mask |= ModPlatform::modLoaderFromName(name);
    } else if (auto* profile = m_instance->getPackProfile()) {
        mask = profile->getSupportedModLoaders().value_or(ModPlatform::ModLoaderTypes());
    }
    const ModPlatform::ModLoaderType flags[] = { ModPlatform::NeoForge,  ModPlatform::Forge,     ModPlatform::Fabric,
                                                 ModPlatform::Quilt,     ModPlatform::LiteLoader, ModPlatform::Babric,
                                                 ModPlatform::BtaBabric, ModPlatform::LegacyFabric,
                                                 ModPlatform::Ornithe,   ModPlatform::Rift };
    const QList<QCheckBox*> boxes = loaderBoxes();
    // Each box that changes runs onLoadersFilterChanged(), which stores the boxes ticked so far. A
    // mask of Fabric and Quilt ticks boxes 2 and 3 and passes through Fabric alone.
    for (int i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(mask.testFlag(flags[i]));
    // Stores the whole mask once more, so a flag without a box would be kept too.
    m_filter->loaders = mask;

    if (auto* profile = m_instance->getPackProfile()) {
        const QString gameVersion = profile->getComponentVersion(QStringLiteral("net.minecraft"));
        if (!gameVersion.isEmpty()) {
            m_filter->gameVersions.push_back(Version(gameVersion));
            ui->versions->setCheckedItems({ gameVersion });
            // The box is searched by its text. The row stays -1, meaning no selection, if the list
            // has not arrived yet or if the release filter hides the version, as it does for a
            // snapshot.
            int row = -1;
            for (int i = 0; i < ui->version->count(); ++i) {
                if (ui->version->itemText(i) == gameVersion) {
                    row = i;
                    break;
                }
            }
            ui->version->setCurrentIndex(row);
        }
    }
}

namespace {

// The group's old boxes go with their layout's widgets, so a second call leaves one set.
QVBoxLayout* freshLayout(QGroupBox* group)
{
    // A widget that has a layout does not accept another, so the old one must be deleted first.
    // takeAt() hands over the item but not its widget, hence the two deletes. The boxes die at
    // once, so this must not run from a signal of one of them.
    if (QLayout* old = group->layout()) {
        while (QLayoutItem* item = old->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        delete old;
    }
    return new QVBoxLayout(group);
}

}  // namespace

void ModFilterWidget::setCategoriesFailed(const QString& reason)
{
    // A background list says so where its boxes would be, never in a box of its own.
    auto* layout = freshLayout(ui->categoryGroup);
    auto* label = new QLabel(tr("The categories could not be loaded: %1").arg(reason), ui->categoryGroup);
    label->setObjectName(QStringLiteral("categoriesFailedLabel"));
    // The reason is shown letter for letter, even if it contains something that looks like markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label);
}

void ModFilterWidget::setCategories(const QList<ModPlatform::Category>& categories)
{
    auto* layout = freshLayout(ui->categoryGroup);
    for (const ModPlatform::Category& category : categories) {
        QString name = category.name;
        name.replace(QLatin1Char('-'), QLatin1Char(' '));
        // A single & in a check box text marks a shortcut key and is not drawn; doubled, it shows
        // as one. "food&drink-items" becomes "food&&drink items" and reads "Food&drink Items" with
        // the font set below.
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* box = new QCheckBox(name, ui->categoryGroup);
        QFont font = box->font();
        font.setCapitalization(QFont::Capitalize);
        box->setFont(font);
        layout->addWidget(box);
        // Copied, since the lambda outlives the loop. The record gets the id, not the altered
        // name.
        const QString id = category.id;
        // toggled comes only when the state really changes, so an id is added once per tick and
        // taken out once. The list therefore differs after each toggle, and no comparison is
        // needed before emitting.
        connect(box, &QAbstractButton::toggled, this, [this, id](bool on) {
            if (on)
                m_filter->selectedCategoryIds.append(id);
            else
                m_filter->selectedCategoryIds.removeOne(id);
            m_filter_changed = true;
            emit filterChanged();
        });
    }
}

void ModFilterWidget::onVersionFilterChanged(int)
{
    QStringList texts = ui->versions->checkedItems();
    // A fixed order lets the lists be compared place by place, whatever the order of ticking. It
    // is text order, not version order: "1.21.11" comes before "1.21.2".
    texts.sort(Qt::CaseSensitive);
    std::vector<Version> chosen;
    for (const QString& text : std::as_const(texts))
        chosen.emplace_back(text);
    // Unequal sizes settle it, and the loop is then skipped, so the index never runs past the
    // shorter list. Two ticked versions against the one pinned version differ at once.
    bool differs = chosen.size() != m_filter->gameVersions.size();
    for (size_t i = 0; !differs && i < chosen.size(); ++i)
        differs = chosen[i].compare(m_filter->gameVersions[i]) != 0;
    m_filter_changed = differs;
    m_filter->gameVersions = std::move(chosen);
    if (differs)
        emit filterChanged();
}

// Stores the one chosen id, or an empty list for the "All Versions" row. Nothing is compared, so
// each change of text counts as a change of the filter.
void ModFilterWidget::onVersionFilterTextChanged(const QString& text)
{
    m_filter->gameVersions.clear();
    if (ui->version->currentData(Qt::UserRole).toString() != QLatin1String("all"))
        m_filter->gameVersions.emplace_back(text);
    m_filter_changed = true;
    emit filterChanged();
}

void ModFilterWidget::onLoadersFilterChanged()
{
    const ModPlatform::ModLoaderType flags[] = { ModPlatform::NeoForge,  ModPlatform::Forge,     ModPlatform::Fabric,
                                                 ModPlatform::Quilt,     ModPlatform::LiteLoader, ModPlatform::Babric,
                                                 ModPlatform::BtaBabric, ModPlatform::LegacyFabric,
                                                 ModPlatform::Ornithe,   ModPlatform::Rift };
    ModPlatform::ModLoaderTypes loaders;
    const QList<QCheckBox*> boxes = loaderBoxes();
    for (int i = 0; i < boxes.size(); ++i) {
        if (boxes[i]->isChecked())
            loaders |= flags[i];
    }
    // The comparison has to come before the store, or old and new would be the same.
    m_filter_changed = loaders != m_filter->loaders;
    m_filter->loaders = loaders;
    if (m_filter_changed)
        emit filterChanged();
}

void ModFilterWidget::onSideFilterChanged()
{
    // Client is bit 1 and server bit 2, which gives the codes of ModPlatform::Side: both ticked is
    // 3, server alone 2, neither 0.
    const int code = (ui->clientSide->isChecked() ? 1 : 0) | (ui->serverSide->isChecked() ? 2 : 0);
    const auto side = ModPlatform::Side(code);
    m_filter_changed = side != m_filter->environment;
    m_filter->environment = side;
    if (m_filter_changed)
        emit filterChanged();
}

void ModFilterWidget::onHideInstalledFilterChanged()
{
    const bool hide = ui->hideInstalled->isChecked();
    m_filter_changed = hide != m_filter->hideInstalledItems;
    m_filter->hideInstalledItems = hide;
    if (m_filter_changed)
        emit filterChanged();
}

// Changes only which rows the version models let through and writes nothing to the record itself.
// The boxes are not blocked here, so a selection that changes with the rows reaches the version
// slots.
void ModFilterWidget::onShowAllVersionsChanged()
{
    if (ui->showAllVersions->isChecked())
        m_versions_proxy->clearFilters();
    else
        m_versions_proxy->setFilter(TypeRole, releaseOnly);
}

void ModFilterWidget::onOpenSourceFilterChanged()
{
    const bool open = ui->openSource->isChecked();
    m_filter_changed = open != m_filter->openSourceOnly;
    m_filter->openSourceOnly = open;
    if (m_filter_changed)
        emit filterChanged();
}

void ModFilterWidget::onReleaseFilterChanged()
{
    std::vector<ModPlatform::IndexedVersionType> types;
    // The types are collected in the order of this table, not of the clicks, so the same ticks
    // give an equal vector. Release and Alpha always give { Release, Alpha }; with no box ticked
    // the vector is empty.
    const std::pair<QCheckBox*, ModPlatform::IndexedVersionType> boxes[] = {
        { ui->releaseCb, ModPlatform::IndexedVersionType::Release },
        { ui->betaCb, ModPlatform::IndexedVersionType::Beta },
        { ui->alphaCb, ModPlatform::IndexedVersionType::Alpha },
        { ui->unknownCb, ModPlatform::IndexedVersionType::Unknown },
    };
    for (const auto& [box, type] : boxes) {
        if (box->isChecked())
            types.push_back(type);
    }
    m_filter_changed = types != m_filter->releaseTypes;
    m_filter->releaseTypes = std::move(types);
    if (m_filter_changed)
        emit filterChanged();
}

void ModFilterWidget::onShowMoreClicked()
{
    ui->extendedModLoadersWidget->show();
    ui->showMoreButton->hide();
}

void ModFilterWidget::onDisclosureFilterChanged()
{
    std::vector<ModPlatform::DisclosureType> excluded;
    const QList<QCheckBox*> boxes = disclosureBoxes();
    for (int i = 0; i < boxes.size(); ++i) {
        // The enum is counted from 1 in the order of the boxes: "telemetry" at index 8 gives 9.
        // The value 0 is never produced here.
        if (boxes[i]->isChecked())
            excluded.push_back(ModPlatform::DisclosureType(i + 1));
    }
    m_filter_changed = excluded != m_filter->excludedDisclosures;
    // types of this kind are moved from, so the comparison above must be finished first.
    m_filter->excludedDisclosures = std::move(excluded);
    if (m_filter_changed)
        emit filterChanged();
}
