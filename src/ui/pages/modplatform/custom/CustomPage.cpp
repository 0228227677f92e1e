/*
 * Offers a new instance of one game version with a Fabric loader that the Fabric metadata service
 * lists as compatible. Two version lists drive it: a choice in the upper one reloads the lower
 * one, and a choice in either ends in suggestCurrent, which hands the dialog a task or withdraws
 * it. The set officialFabricVersions decides which loaders are visible; it is emptied and fetched
 * again on each opening, so the offer depends on a network reply that arrives later. All paths
 * must tolerate an empty selection in the meantime.
 */
#include "ui/pages/modplatform/custom/CustomPage.h"

#include "buildconfig/BuildConfig.h"
#include "net/BodyLimit.h"
#include "core/PinnedGame.h"
#include "game/MetadataAccess.h"
#include "game/VanillaCreationTask.h"
#include "launch/Fabric12111.h"
#include "meta/BaseVersionList.h"
#include "net/Environment.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/widgets/VersionSelectWidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Short names for the roles the two lists are filtered by. The roles are independent: the official
// Fabric set filters on versionRole, the tie to a game version on requiresRole.
constexpr int versionRole = BaseVersionList::VersionRole;
constexpr int requiresRole = BaseVersionList::ParentGameVersionRole;
constexpr int typeRole = BaseVersionList::TypeRole;

// Gives null while there is no metadata index, so callers test the result. The raw pointer carries
// no ownership and is good only as long as something else keeps the list.
BaseVersionList* listFor(const QString& uid)
{
    auto* index = metadataIndex();
    return index ? index->get(uid).get() : nullptr;
}

}  // namespace

// Holds the widgets and builds them. It is defined here and not in a header, so code that creates,
// deletes or looks into it has to live in this file.
struct CustomPage::Form {
    QVBoxLayout* verticalLayout_5 = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* content = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QHBoxLayout* minecraftLayout = nullptr;
    VersionSelectWidget* versionList = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QCheckBox* releaseFilter = nullptr;
    QCheckBox* snapshotFilter = nullptr;
    QCheckBox* betaFilter = nullptr;
    QCheckBox* alphaFilter = nullptr;
    QCheckBox* experimentsFilter = nullptr;
    QPushButton* refreshBtn = nullptr;
    QFrame* line = nullptr;
    QHBoxLayout* loaderLayout = nullptr;
    VersionSelectWidget* loaderVersionList = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QLabel* loaderLabel = nullptr;
    QRadioButton* noneFilter = nullptr;
    QRadioButton* neoForgeFilter = nullptr;
    QRadioButton* forgeFilter = nullptr;
    QRadioButton* fabricFilter = nullptr;
    QRadioButton* quiltFilter = nullptr;
    QRadioButton* liteLoaderFilter = nullptr;
    QButtonGroup* loaderBtnGroup = nullptr;
    QPushButton* loaderRefreshBtn = nullptr;

    // Creates a widget and names it in one step. The parent owns the result; with a null parent
    // the caller has to find an owner for it.
    template <class T>
    static T* named(QWidget* parent, const char* name)
    {
        auto* widget = new T(parent);
        widget->setObjectName(QLatin1String(name));
        return widget;
    }

    void setupUi(QWidget* page)
    {
        if (page->objectName().isEmpty())
            page->setObjectName(QStringLiteral("CustomPage"));
        page->resize(815, 607);
        verticalLayout_5 = new QVBoxLayout(page);
        verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
        verticalLayout_5->setContentsMargins(0, 0, 0, 0);
        scrollArea = named<QScrollArea>(page, "scrollArea");
        scrollArea->setWidgetResizable(true);
        // Has no parent yet; setWidget below hands it to the scroll area.
        content = named<QWidget>(nullptr, "content");
        content->resize(812, 604);
        verticalLayout_3 = new QVBoxLayout(content);
        verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));

        minecraftLayout = new QHBoxLayout();
        minecraftLayout->setObjectName(QStringLiteral("minecraftLayout"));
        versionList = named<VersionSelectWidget>(content, "versionList");
        versionList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        minecraftLayout->addWidget(versionList);
        verticalLayout = new QVBoxLayout();
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        label = named<QLabel>(content, "label");
        label->setAlignment(Qt::AlignCenter);
        verticalLayout->addWidget(label);
        releaseFilter = named<QCheckBox>(content, "releaseFilter");
        releaseFilter->setChecked(true);
        snapshotFilter = named<QCheckBox>(content, "snapshotFilter");
        betaFilter = named<QCheckBox>(content, "betaFilter");
        alphaFilter = named<QCheckBox>(content, "alphaFilter");
        experimentsFilter = named<QCheckBox>(content, "experimentsFilter");
        for (QCheckBox* box : { releaseFilter, snapshotFilter, betaFilter, alphaFilter, experimentsFilter })
            verticalLayout->addWidget(box);
        // The expanding spacer takes the spare height and pushes the refresh button to the bottom
        // of the column.
        verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        refreshBtn = named<QPushButton>(content, "refreshBtn");
        verticalLayout->addWidget(refreshBtn);
        minecraftLayout->addLayout(verticalLayout);
        verticalLayout_3->addLayout(minecraftLayout);

        line = named<QFrame>(content, "line");
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        verticalLayout_3->addWidget(line);

        loaderLayout = new QHBoxLayout();
        loaderLayout->setObjectName(QStringLiteral("loaderLayout"));
        loaderVersionList = named<VersionSelectWidget>(content, "loaderVersionList");
        loaderVersionList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        loaderLayout->addWidget(loaderVersionList);
        verticalLayout_2 = new QVBoxLayout();
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        loaderLabel = named<QLabel>(content, "loaderLabel");
        loaderLabel->setAlignment(Qt::AlignCenter);
        verticalLayout_2->addWidget(loaderLabel);
        // The group makes the radio buttons exclusive: checking one clears the one checked before.
        // It is not a widget and takes no place in a layout.
        loaderBtnGroup = new QButtonGroup(page);
        loaderBtnGroup->setObjectName(QStringLiteral("loaderBtnGroup"));
        noneFilter = named<QRadioButton>(content, "noneFilter");
        // Only the starting state of the form; the page's constructor moves the check to Fabric.
        noneFilter->setChecked(true);
        neoForgeFilter = named<QRadioButton>(content, "neoForgeFilter");
        forgeFilter = named<QRadioButton>(content, "forgeFilter");
        fabricFilter = named<QRadioButton>(content, "fabricFilter");
        quiltFilter = named<QRadioButton>(content, "quiltFilter");
        liteLoaderFilter = named<QRadioButton>(content, "liteLoaderFilter");
        for (QRadioButton* button : { noneFilter, neoForgeFilter, forgeFilter, fabricFilter, quiltFilter, liteLoaderFilter }) {
            loaderBtnGroup->addButton(button);
            verticalLayout_2->addWidget(button);
        }
        verticalLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        loaderRefreshBtn = named<QPushButton>(content, "loaderRefreshBtn");
        verticalLayout_2->addWidget(loaderRefreshBtn);
        loaderLayout->addLayout(verticalLayout_2);
        verticalLayout_3->addLayout(loaderLayout);

        // Comes after the layout of content is complete, since a layout added to it later would
        // not be shown properly by the scroll area.
        scrollArea->setWidget(content);
        verticalLayout_5->addWidget(scrollArea);

        QWidget::setTabOrder(releaseFilter, snapshotFilter);
        QWidget::setTabOrder(snapshotFilter, betaFilter);
        QWidget::setTabOrder(betaFilter, alphaFilter);
        QWidget::setTabOrder(alphaFilter, experimentsFilter);
        QWidget::setTabOrder(experimentsFilter, refreshBtn);
        retranslateUi();
    }

    // Form is not a QObject, so the texts go through CustomPage::tr and are looked up in that
    // class's translation context. Called at the end of setupUi and again on a language change, so
    // it must only set texts.
    void retranslateUi()
    {
        label->setText(CustomPage::tr("Filter"));
        releaseFilter->setText(CustomPage::tr("Releases"));
        snapshotFilter->setText(CustomPage::tr("Snapshots"));
        betaFilter->setText(CustomPage::tr("Betas"));
        alphaFilter->setText(CustomPage::tr("Alphas"));
        experimentsFilter->setText(CustomPage::tr("Experiments"));
        refreshBtn->setText(CustomPage::tr("Refresh"));
        refreshBtn->setAccessibleName(CustomPage::tr("Refresh the game versions"));
        loaderLabel->setText(CustomPage::tr("Mod Loader"));
        noneFilter->setText(CustomPage::tr("None"));
        neoForgeFilter->setText(CustomPage::tr("NeoForge"));
        forgeFilter->setText(CustomPage::tr("Forge"));
        fabricFilter->setText(CustomPage::tr("Fabric"));
        quiltFilter->setText(CustomPage::tr("Quilt"));
        liteLoaderFilter->setText(CustomPage::tr("LiteLoader"));
        loaderRefreshBtn->setText(CustomPage::tr("Refresh"));
        loaderRefreshBtn->setAccessibleName(CustomPage::tr("Refresh the loader versions"));
    }
};

// Sets up the form, fixes the choice to Fabric and connects the signals. No request is sent and no
// list is loaded here; that waits for opened().
CustomPage::CustomPage(Services services, NewInstanceDialog* dialog, QWidget* parent)
    : QWidget(parent), m_services(services), dialog(dialog), ui(new Form)
{
    // Checked in debug builds only. refreshOfficialFabricVersions uses the pointer without a test,
    // so it must not be null.
    Q_ASSERT(m_services.net);
    ui->setupUi(this);
    // Only 1.21.11 with Fabric is offered: the other choices stay hidden,
    // and so does the heading of the filters, which would head nothing.
    for (QWidget* hidden : std::initializer_list<QWidget*>{ ui->label, ui->releaseFilter, ui->snapshotFilter, ui->betaFilter,
                                                            ui->alphaFilter, ui->experimentsFilter, ui->noneFilter,
                                                            ui->neoForgeFilter, ui->forgeFilter, ui->quiltFilter,
                                                            ui->liteLoaderFilter })
        hidden->hide();
    // Unchecks noneFilter through the button group. As the toggled signals are connected further
    // down, this does not run loaderFilterChanged yet. It must stay checked for that method to
    // choose the Fabric list.
    ui->fabricFilter->setChecked(true);
    installLoaderFilter();

    connect(ui->versionList, &VersionSelectWidget::selectedVersionChanged, this, &CustomPage::setSelectedVersion);
    filterChanged();
    for (QCheckBox* box : { ui->releaseFilter, ui->snapshotFilter, ui->betaFilter, ui->alphaFilter, ui->experimentsFilter })
        connect(box, &QCheckBox::stateChanged, this, &CustomPage::filterChanged);
    connect(ui->refreshBtn, &QPushButton::clicked, this, [this] { ui->versionList->loadList(true); });
    connect(ui->loaderVersionList, &VersionSelectWidget::selectedVersionChanged, this, &CustomPage::setSelectedLoaderVersion);
    for (QRadioButton* button : { ui->noneFilter, ui->forgeFilter, ui->fabricFilter, ui->quiltFilter, ui->liteLoaderFilter })
        connect(button, &QRadioButton::toggled, this, &CustomPage::loaderFilterChanged);
    // With no loader chosen there is no list to reload, so the click does nothing.
    connect(ui->loaderRefreshBtn, &QPushButton::clicked, this, [this] {
        if (!ui->noneFilter->isChecked())
            ui->loaderVersionList->loadList(true);
    });
}

// Frees the struct; the widgets belong to the page and are deleted with it.
CustomPage::~CustomPage()
{
    delete ui;
}

QIcon CustomPage::icon() const
{
    return QIcon::fromTheme(QStringLiteral("minecraft"));
}

void CustomPage::retranslate()
{
    ui->retranslateUi();
}

// The predicate looks into officialFabricVersions at the time it is called, so it holds no copy of
// the set. A change to the set does not tell the list anything, which is why
// refreshOfficialFabricVersions calls this again after clearing and after filling it.
void CustomPage::installLoaderFilter()
{
    ui->loaderVersionList->setFilter(versionRole, [this](const QString& version) {
        return officialFabricVersions.contains(version);
    });
}

// Asks for the compatible loaders on each opening but attaches the game version list on the first
// one only. On that first opening the offer follows from the selection signals and from the reply;
// later openings renew it at once from the selection that is still there.
void CustomPage::opened()
{
    refreshOfficialFabricVersions();
    if (!initialized) {
        if (auto* list = listFor(QString(Fabric12111::minecraftUid)))
            ui->versionList->initialize(list, false);
        initialized = true;
    } else {
        suggestCurrent();
    }
}

// Empties the set, sends the request and returns; the lambda on finished does the rest. Until
// then, and after a failed request, the filter lets no loader through.
void CustomPage::refreshOfficialFabricVersions()
{
    // Emptied before the request so that loaders from an earlier answer are not offered while the
    // new one is pending.
    officialFabricVersions.clear();
    installLoaderFilter();
    QUrl url(BuildConfig.fabricMetaUrl);
    QString path = url.path();
    // Removes trailing slashes, so a base path of "/v2/" and one of "/v2" lead to the same address
    // once the list path is appended.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + Fabric12111::loaderListPath);
    QNetworkRequest request(url);
    QNetworkReply* reply = m_services.net->network()->get(request);
    Net::boundReply(reply, { Net::BodyKind::Index, tr("The Fabric loader list") });
    // finished is emitted for success and failure alike. With the page as context the lambda is
    // dropped when the page goes, so it does not run on a deleted one.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // On an error the body is not parsed and the set stays as it is, but the steps below still
        // run and bring the list and the offer in line with it.
        if (reply->error() == QNetworkReply::NoError)
            officialFabricVersions = Fabric12111::parseCompatibleLoaderVersions(reply->readAll());
        // The filter has to take in the new set before a version is picked from the list.
        installLoaderFilter();
        ui->loaderVersionList->selectRecommended();
        // Called directly as well, because selecting a version that is already selected need not
        // send a change signal.
        suggestCurrent();
        // The reply is still sending its signal here, so it is deleted from the event loop and not
        // on the spot.
        reply->deleteLater();
    });
    // A page gone before the reply leaves it to end on its own.
    connect(this, &QObject::destroyed, reply, [reply] { reply->deleteLater(); });
}

void CustomPage::filterChanged()
{
    // Whatever the hidden boxes hold, the list offers the 1.21.11 release alone.
    ui->versionList->setExactFilter(versionRole, QString(Fabric12111::gameVersion));
    ui->versionList->setExactFilter(typeRole, QStringLiteral("release"));
}

// Reduces the upper list's choice to the one supported game version or to nothing: "1.21.10", for
// example, is dropped and handled like an empty selection. The offer is updated first;
// loaderFilterChanged then reloads the loaders, and a new loader selection comes back through
// setSelectedLoaderVersion and updates the offer again.
void CustomPage::setSelectedVersion(BaseVersion::Ptr version)
{
    if (version && version->descriptor() != QLatin1String(Fabric12111::gameVersion))
        version.reset();
    m_selectedVersion = version;
    suggestCurrent();
    loaderFilterChanged();
}

// The version may be null when the list loses its selection; suggestCurrent then withdraws the
// offer.
void CustomPage::setSelectedLoaderVersion(BaseVersion::Ptr version)
{
    m_selectedLoaderVersion = version;
    suggestCurrent();
}

// Brings the loader list in line with the game version and the checked loader. It needs
// m_selectedVersion to be up to date, so setSelectedVersion stores that first.
void CustomPage::loaderFilterChanged()
{
    if (!m_selectedVersion) {
        // No loader is tied to a game version named "AAA", so this exact filter empties the list
        // and the message set below takes its place.
        ui->loaderVersionList->setExactFilter(requiresRole, QStringLiteral("AAA"));
        ui->loaderVersionList->setEmptyString(tr("No Minecraft version is selected."));
        ui->loaderVersionList->setEmptyMode(VersionListView::String);
        return;
    }
    if (ui->fabricFilter->isChecked()) {
        // Overwrites the "AAA" filter that the branch above may have left. The narrowing to
        // compatible loaders is done on versionRole by installLoaderFilter and is not affected.
        ui->loaderVersionList->setExactFilter(requiresRole, QString());
        m_selectedLoader = QString(Fabric12111::loaderUid);
    }
    // Without a metadata index there is no list to attach, and the widget keeps what it had.
    if (auto* list = listFor(m_selectedLoader))
        ui->loaderVersionList->initialize(list, false);
    // Must follow the filters and the list. A changed selection goes through
    // setSelectedLoaderVersion, which is how a game version choice alone leads to a complete
    // offer.
    ui->loaderVersionList->selectRecommended();
    ui->loaderVersionList->setEmptyString(
        tr("No versions are currently available for Minecraft %1").arg(m_selectedVersion->descriptor()));
}

// Takes the name from the checked button's label, so it is the text the user sees. It is empty if
// none of these buttons is checked, as with noneFilter.
QString CustomPage::selectedLoaderName() const
{
    for (QRadioButton* button : { ui->neoForgeFilter, ui->forgeFilter, ui->fabricFilter, ui->quiltFilter, ui->liteLoaderFilter }) {
        if (button->isChecked())
            return button->text();
    }
    return {};
}

// The one place that changes the dialog's offer. It does nothing while the page is not open, so
// late replies and list signals cannot replace another page's offer. A null task withdraws the
// offer; a real one needs both a game version and a loader version.
void CustomPage::suggestCurrent()
{
    if (!isOpened())
        return;
    if (!m_selectedVersion) {
        dialog->setCreationTask(QString(), nullptr);
        return;
    }
    // Asks the widget itself for the loader, so an offer is not built when the list shows no
    // selection.
    if (m_selectedVersion->descriptor() != QLatin1String(Fabric12111::gameVersion)
        || !ui->loaderVersionList->selectedVersion()) {
        dialog->setCreationTask(QString(), nullptr);
        dialog->setIconKey(QStringLiteral("default"));
        return;
    }
    // With Fabric checked this gives "1.21.11 Fabric". Both values go in by one arg() call, so a
    // percent sign in the first is not taken for a placeholder.
    const QString name = QStringLiteral("%1 %2").arg(m_selectedVersion->descriptor(), selectedLoaderName());
    // Each call makes a new task from the present selection and hands it to the dialog; a task
    // made earlier is not updated.
    dialog->setCreationTask(name, new VanillaCreationTask(m_selectedVersion, m_selectedLoader, m_selectedLoaderVersion));
    dialog->setIconKey(QStringLiteral("default"));
}
