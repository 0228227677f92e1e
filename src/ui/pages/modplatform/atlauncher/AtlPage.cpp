/*
 * Builds the pack page by hand and turns selections in it into install offers for the dialog. A
 * selection in the tree fills the version box, whose change signal stores selectedVersion, and
 * suggestCurrent then hands the dialog a new task or, with no version chosen, a null one. The
 * search field and sort box act on the filter model alone, which sits between the list model and
 * the tree. The index is requested on the first opening, not on construction.
 */
#include "ui/pages/modplatform/atlauncher/AtlPage.h"

#include "core/StringUtils.h"
#include "modpacks/atlauncher/PackInstallTask.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/pages/modplatform/atlauncher/AtlFilterModel.h"
#include "ui/pages/modplatform/atlauncher/AtlListModel.h"
#include "ui/pages/modplatform/atlauncher/AtlUserInteractionSupportImpl.h"
#include "ui/widgets/ProjectDescriptionPage.h"
#include "ui/widgets/ProjectItemDelegate.h"
#include "ui/widgets/ElidingComboBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTreeView>
#include <QVBoxLayout>

// The order matters in three places: the widgets exist before retranslateForm writes their texts,
// the models are set before the selection model is used, and the signals are connected last, so
// filling the controls here triggers none of the slots.
AtlPage::AtlPage(Services services, NewInstanceDialog* dialog, QWidget* parent)
    : QWidget(parent), m_services(services), ui(new Form), dialog(dialog)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("AtlPage"));
    resize(837, 685);
    ui->verticalLayout = new QVBoxLayout(this);
    ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    ui->label_2 = new QLabel(this);
    ui->label_2->setObjectName(QStringLiteral("label_2"));
    QFont italic = ui->label_2->font();
    italic.setItalic(true);
    ui->label_2->setFont(italic);
    ui->label_2->setAlignment(Qt::AlignCenter);
    ui->label_2->setWordWrap(true);
    ui->verticalLayout->addWidget(ui->label_2);
    ui->searchEdit = new QLineEdit(this);
    ui->searchEdit->setObjectName(QStringLiteral("searchEdit"));
    ui->searchEdit->setClearButtonEnabled(true);
    ui->searchEdit->setAccessibleName(tr("Search"));
    ui->verticalLayout->addWidget(ui->searchEdit);
    // Made without a parent; addLayout further down hands it to verticalLayout.
    ui->horizontalLayout = new QHBoxLayout();
    ui->horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    ui->packView = new QTreeView(this);
    ui->packView->setObjectName(QStringLiteral("packView"));
    ui->packView->setAccessibleName(tr("Packs"));
    ui->packView->setAlternatingRowColors(true);
    ui->packView->setIconSize(QSize(96, 48));
    ui->packView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ui->horizontalLayout->addWidget(ui->packView);
    // A view that reads no local file and opens web links only.
    ui->packDescription = new ProjectDescriptionPage({ .net = m_services.net }, this);
    ui->packDescription->setObjectName(QStringLiteral("packDescription"));
    ui->packDescription->setAccessibleName(tr("Pack description"));
    ui->horizontalLayout->addWidget(ui->packDescription);
    ui->verticalLayout->addLayout(ui->horizontalLayout);
    ui->horizontalLayout_2 = new QHBoxLayout();
    ui->horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    ui->sortByBox = new QComboBox(this);
    ui->sortByBox->setObjectName(QStringLiteral("sortByBox"));
    ui->sortByBox->setAccessibleName(tr("Sort order"));
    ui->horizontalLayout_2->addWidget(ui->sortByBox);
    ui->label = new QLabel(this);
    ui->label->setObjectName(QStringLiteral("label"));
    ui->label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui->horizontalLayout_2->addWidget(ui->label);
    ui->versionSelectionBox = new ElidingComboBox(this);
    ui->versionSelectionBox->setObjectName(QStringLiteral("versionSelectionBox"));
    // The box gets no accessible name of its own; the buddy label supplies one.
    ui->label->setBuddy(ui->versionSelectionBox);
    ui->horizontalLayout_2->addWidget(ui->versionSelectionBox);
    ui->verticalLayout->addLayout(ui->horizontalLayout_2);
    // Each call puts its second widget right after its first, so the pairs form one chain and have
    // to stay in this order.
    QWidget::setTabOrder(ui->searchEdit, ui->packView);
    QWidget::setTabOrder(ui->packView, ui->packDescription);
    QWidget::setTabOrder(ui->packDescription, ui->sortByBox);
    QWidget::setTabOrder(ui->sortByBox, ui->versionSelectionBox);
    retranslateForm();

    m_filterModel = new Atl::FilterModel(this);
    m_listModel = new Atl::ListModel({ .net = m_services.net }, this);
    // Indexes from packView belong to the filter model, not to the list model, so the slots must
    // read them through m_filterModel.
    m_filterModel->setSourceModel(m_listModel);
    ui->packView->setModel(m_filterModel);
    ui->packView->setSortingEnabled(true);
    ui->packView->header()->hide();
    ui->packView->setIndentation(0);

    ui->versionSelectionBox->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (auto* list = qobject_cast<QAbstractItemView*>(ui->versionSelectionBox->view()))
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    const auto choices = m_filterModel->sortingChoices();
    for (auto it = choices.cbegin(); it != choices.cend(); ++it)
        ui->sortByBox->addItem(QIcon(), it.key());
    // A reverse lookup: the map goes from shown text to sorting, and key() finds the text for the
    // filter model's present sorting.
    ui->sortByBox->setCurrentText(choices.key(m_filterModel->currentSorting()));

    connect(ui->searchEdit, &QLineEdit::textChanged, this, &AtlPage::triggerSearch);
    connect(ui->sortByBox, &QComboBox::currentTextChanged, this, &AtlPage::onSortingSelectionChanged);
    // setModel gives the view a new selection model, so this connection has to come after it; a
    // later setModel would leave it attached to the old one.
    connect(ui->packView->selectionModel(), &QItemSelectionModel::currentChanged, this, &AtlPage::onSelectionChanged);
    connect(ui->versionSelectionBox, &QComboBox::currentTextChanged, this, &AtlPage::onVersionSelectionChanged);
    ui->packView->setItemDelegate(new ProjectItemDelegate(this));
}

// Form holds bare pointers, so this frees the struct and no widget. The widgets are children of
// the page and go with it.
AtlPage::~AtlPage()
{
    delete ui;
}

QIcon AtlPage::icon() const
{
    return QIcon::fromTheme(QStringLiteral("atlauncher"));
}

void AtlPage::retranslateForm()
{
    ui->label_2->setText(tr("Warning: This is still a work in progress. If you run into issues with the imported modpack, it may be a bug."));
    ui->searchEdit->setPlaceholderText(tr("Search and filter..."));
    ui->label->setText(tr("Version selected:"));
}

void AtlPage::retranslate()
{
    retranslateForm();
}

// The index is requested once per page, while the offer is renewed on each opening, because
// selections made while the page is not open reach suggestCurrent and are dropped there.
void AtlPage::opened()
{
    if (!initialized) {
        m_listModel->request();
        initialized = true;
    }
    suggestCurrent();
}

void AtlPage::setSearchTerm(QString term)
{
    ui->searchEdit->setText(term);
}

QString AtlPage::getSearchTerm()
{
    return ui->searchEdit->text();
}

void AtlPage::triggerSearch()
{
    m_filterModel->setSearchTerm(ui->searchEdit->text());
}

void AtlPage::onSortingSelectionChanged(QString data)
{
    // A text that is not among the choices falls back to ByPopularity.
    m_filterModel->setSorting(m_filterModel->sortingChoices().value(data, Atl::FilterModel::ByPopularity));
}

// Runs when the current row changes, including to no row at all, for example when a search leaves
// nothing to show.
void AtlPage::onSelectionChanged(QModelIndex first, QModelIndex)
{
    // Clearing first makes the box report an empty text, which resets selectedVersion. The first
    // version added afterwards then counts as a change even if the previous pack had one of the
    // same name.
    ui->versionSelectionBox->clear();
    if (!first.isValid()) {
        if (isOpened())
            dialog->setCreationTask(QString(), nullptr);
        return;
    }
    // Must be set before the versions are added: the first added item becomes current and leads
    // through onVersionSelectionChanged to suggestCurrent, which reads this pack.
    selected = m_filterModel->data(first, Qt::UserRole).value<ATLauncher::IndexedPack>();
    // HTML treats a line break as a space, so "a\nb" becomes "a<br>b" to keep the two lines apart.
    selected.description.replace(QStringLiteral("\n"), QStringLiteral("<br>"));
    ui->packDescription->setHtml(htmlListPatch(selected.description));
    for (const auto& version : std::as_const(selected.versions))
        ui->versionSelectionBox->addItem(QIcon(), version.version);
    suggestCurrent();
}

// An empty text comes from the box being cleared. It drops the version without touching the
// dialog; onSelectionChanged deals with the offer afterwards.
void AtlPage::onVersionSelectionChanged(QString data)
{
    if (data.isEmpty()) {
        selectedVersion.clear();
        return;
    }
    selectedVersion = data;
    suggestCurrent();
}

// Replaces the dialog's offer with one for the present pack and version. A page that is not open
// must stay silent, or it would overwrite the offer of the page the user is looking at.
void AtlPage::suggestCurrent()
{
    if (!isOpened())
        return;
    if (selectedVersion.isEmpty()) {
        dialog->setCreationTask(QString(), nullptr);
        return;
    }
    // Every suggestion makes its own interaction; the task owns it.
    auto* task = new ATLauncher::PackInstallTask(new AtlUserInteractionSupportImpl({ .net = m_services.net }, this), selected.name, selectedVersion,
                                                 ATLauncher::InstallMode::Install);
    dialog->setCreationTask(selected.name, selectedVersion, task);

    // The prefix keeps these icon keys apart from others: a safeName of "Foo" gives "atl_Foo".
    const QString iconKey = QStringLiteral("atl_") + selected.safeName;
    // The logo may arrive after the dialog is gone. The callback therefore holds a guarded
    // pointer, which turns null with the dialog, and does not capture the page.
    QPointer<NewInstanceDialog> target(dialog);
    m_listModel->getLogo(selected.safeName, Atl::ListModel::logoUrl(selected.safeName), [target, iconKey](const QString& path) {
        if (target)
            target->setIconFromFile(path, iconKey);
    });
}
